// INUVLexoraCtrlHost: what the platform-free edit control asks of its window.
#pragma once

#include <string_view>

#include "editor/control/NUVLexoraCtrlNotify.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"
#include "framework/base/Types.h"

class INUVTextMeasure;

// The state of one scroll bar as the control wants it.
struct NUV_SCROLLBAR_INFO
{
    int nMin = 0;
    int nMax = 0;
    int nPage = 0;
    int nPos = 0;
    BOOL bEnabled = TRUE;

    friend bool operator==(const NUV_SCROLLBAR_INFO&, const NUV_SCROLLBAR_INFO&) = default;
};

// The mouse cursors the control shows.
enum class ENUVLexoraCursor
{
    Arrow,
    IBeam,
    LineSelect,   // over the line numbers and nodes: a click selects whole rows
    DragMove,
    DragCopy,
    No            // a drag outside the window: no drop here
};

// The window side of an edit control: the Win32 control implements it over its window; tests
// record what is asked. Every call comes on the user-interface thread.
class INUVLexoraCtrlHost
{
public:
    virtual ~INUVLexoraCtrlHost() = default;
    // TRUE while the control's window exists.
    virtual BOOL HasWindow() const = 0;
    // The client rectangle (0, 0, 100, 100 without a window).
    virtual CRect GetClientArea() const = 0;
    // Sends the record to the parent window as a notification, filling in the header's window and
    // child id; FALSE when there is no parent window (nothing was sent), else the answer in lResult.
    virtual BOOL SendNotifyToParent(NUV_NMHDR& hdr, LRESULT& lResult) = 0;
    // Repaints the whole window: at once, or when the window system gets to it.
    virtual void Redraw(BOOL bNow) = 0;
    virtual void SetScrollBar(BOOL bVert, const NUV_SCROLLBAR_INFO& info) = 0;
    // Which of the window's own scroll bars exist.
    virtual void ShowScrollBars(BOOL bHorz, BOOL bVert) = 0;
    // TRUE when the parent is a splitter whose scroll bars serve the control.
    virtual BOOL IsInSplitter() const { return FALSE; }
    virtual void StartTimer(UINT nId, UINT nElapseMs) = 0;
    virtual void StopTimer(UINT nId) = 0;
    // Shows the caret in the rectangle, or hides it (null).
    virtual void SetCaret(const CRect* pRect) = 0;
    // The editor font measured on the window's surface, for laying out rows outside a paint.
    virtual INUVTextMeasure* GetLayoutMeasure() = 0;
    // The mouse: the cursor shown, and the capture while a button is down.
    virtual void SetMouseCursor(ENUVLexoraCursor eCursor) { (void)eCursor; }
    virtual void CaptureMouse(BOOL bCapture) { (void)bCapture; }
    virtual BOOL HasMouseCapture() const { return FALSE; }
    // Gives the window the keyboard focus.
    virtual void TakeFocus() {}
    // Puts text on the clipboard, marked as a column block with bColumn. FALSE (and a message to
    // the user) when the clipboard could not be had; the clipboard is never waited for long.
    virtual BOOL SetClipboardText(std::string_view text, BOOL bColumn)
    {
        (void)text;
        (void)bColumn;
        return FALSE;
    }
    // The clipboard's text in the control's code page and whether it is a column block. FALSE when
    // there is no text or the clipboard could not be had.
    virtual BOOL GetClipboardText(CString& strText, BOOL& bColumn)
    {
        (void)strText;
        (void)bColumn;
        return FALSE;
    }
    // Shows the menu of a right-button drag at a client point; the command chosen, 0 for none.
    virtual UINT TrackDragMenu(const CPoint& pt)
    {
        (void)pt;
        return 0;
    }
    // Lets the user edit a configuration text in a dialog; TRUE when the text was confirmed.
    virtual BOOL EditConfigText(CString& strText)
    {
        (void)strText;
        return FALSE;
    }
};
