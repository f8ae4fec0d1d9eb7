// The edit control's notifications to its parent: codes, what-changed values and record layouts.
#pragma once

#include <cstdint>

#include "framework/base/Geometry.h"
#include "framework/base/Types.h"

// Codes of the WM_NOTIFY messages the edit control sends to its parent window. Each record below
// starts with a header laid out like the platform's NMHDR (the Windows glue checks the layout).
enum : int
{
    NUV_ECN_TEXTCHANGING = -951,     // before a change of the text; a nonzero answer forbids it
    NUV_ECN_TEXTCHANGED = -950,      // NUV_ECN_TEXTCHANGED_INFO
    NUV_ECN_MODIFIEDSTATE = -949,    // NUV_ECN_MODIFIED_INFO
    NUV_ECN_PAINTMARGIN = -948,      // NUV_ECN_PAINTMARGIN_INFO; nonzero: the parent drew the marks
    NUV_ECN_CARETMOVED = -947,       // NUV_ECN_ROWCOL_INFO (row, display column)
    NUV_ECN_INSERTPRESSED = -943,    // header only
    NUV_ECN_SELECTIONRESET = -942,   // header only
    NUV_ECN_DRAGSTART = -941,        // header only
    NUV_ECN_MARGINCLICK = -940,      // NUV_ECN_ROWCOL_INFO; nonzero: handled
    NUV_ECN_VIEWCHANGED = -939,      // NUV_ECN_VIEWCHANGED_INFO
    NUV_ECN_PARSERSTATE = -938,      // NUV_ECN_PARSERSTATE_INFO
    NUV_ECN_MOUSELDOWN = -937,       // NUV_ECN_MOUSE_INFO, the six mouse codes
    NUV_ECN_MOUSELDOUBLE = -936,
    NUV_ECN_MOUSELUP = -935,
    NUV_ECN_MOUSERDOWN = -934,
    NUV_ECN_MOUSERUP = -933,
    NUV_ECN_MOUSEMOVED = -932,
    NUV_ECN_SCROLLBARSTATE = -931    // NUV_ECN_SCROLLBARSTATE_INFO
};

// What NUV_ECN_VIEWCHANGED reports.
enum : int
{
    NUV_VIEWCHANGED_ROWS = 1,
    NUV_VIEWCHANGED_COLUMNS = 2,
    NUV_VIEWCHANGED_BOTH = 3,
    NUV_VIEWCHANGED_TEXT = 7         // text and position
};

// Action bits of NUV_ECN_TEXTCHANGED.
enum : int
{
    NUV_TEXTCHANGED_ROWSINSERTED = 1,
    NUV_TEXTCHANGED_ROWSDELETED = 2,
    NUV_TEXTCHANGED_ROWTEXT = 4,
    NUV_TEXTCHANGED_CARETATSTART = 16   // with 1, after Enter: the caret ended at column 1 of the new row
};

// Bits of NUV_ECN_SCROLLBARSTATE: the scroll-bar styles of a window.
enum : DWORD
{
    NUV_SCROLLBAR_HORZ = 0x00100000,   // WS_HSCROLL
    NUV_SCROLLBAR_VERT = 0x00200000    // WS_VSCROLL
};

// Laid out like NMHDR: the sending window, its child id, the code.
struct NUV_NMHDR
{
    void* hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    UINT code = 0;
};

struct NUV_ECN_TEXTCHANGED_INFO
{
    NUV_NMHDR hdr;
    int nRowFrom = 0;
    int nRowTo = 0;
    int nAction = 0;
};

struct NUV_ECN_MODIFIED_INFO
{
    NUV_NMHDR hdr;
    int bModified = 0;
};

// The device context is the platform's handle of the picture being painted.
struct NUV_ECN_PAINTMARGIN_INFO
{
    NUV_NMHDR hdr;
    void* hDC = nullptr;
    NUV_RECT rcRow{};
    int nRow = 0;
};

struct NUV_ECN_ROWCOL_INFO
{
    NUV_NMHDR hdr;
    int nRow = 0;
    int nCol = 0;
};

struct NUV_ECN_VIEWCHANGED_INFO
{
    NUV_NMHDR hdr;
    int nWhatChanged = 0;
};

// One parser event: 1 a parse started, 2 progress (wParam the completed block, read through the
// row fields), 3 a parse ended (wParam the result flags). The row fields are set for event 2 only:
// the rows parsed since the previous report and the row where the completed block starts.
struct NUV_ECN_PARSERSTATE_INFO
{
    NUV_NMHDR hdr;
    int nEvent = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int nParsedFromRow = 0;
    int nParsedToRow = 0;
    int nBlockStartRow = 0;
};

struct NUV_ECN_MOUSE_INFO
{
    NUV_NMHDR hdr;
    int nReserved[3] = {0, 0, 0};
    NUV_POINT pt{};
};

struct NUV_ECN_SCROLLBARSTATE_INFO
{
    NUV_NMHDR hdr;
    DWORD dwScrollBars = 0;   // NUV_SCROLLBAR_HORZ and/or NUV_SCROLLBAR_VERT
    DWORD dwState = 0;        // the same bits: shown
};
