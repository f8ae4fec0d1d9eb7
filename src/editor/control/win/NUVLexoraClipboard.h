// The clipboard for editor text: 8-bit and UTF-16 text, and the mark of a column block.
#pragma once

#include <string_view>

#include "framework/base/String.h"
#include "framework/win/WinHeaders.h"

// The registered format whose presence marks clipboard text as a column block.
constexpr const char* NUV_CLIPBOARD_COLUMN_FORMAT = "MSDEVColumnSelect";

// Opening the clipboard is retried this often, this far apart, while another program holds it;
// then the caller reports it. The program never waits longer than this.
constexpr int NUV_CLIPBOARD_OPEN_TRIES = 10;
constexpr DWORD NUV_CLIPBOARD_OPEN_PAUSE_MS = 15;

// Opens the clipboard for the window, retrying briefly; FALSE when another program keeps it.
BOOL NUVOpenClipboard(HWND hWnd);
// Puts the text on the clipboard as CF_TEXT and as CF_UNICODETEXT (converted from nCodePage, 0:
// the system's), with the column mark when bColumn. The system derives the OEM text itself.
// FALSE when the clipboard could not be opened or the memory not had.
BOOL NUVSetClipboardText(HWND hWnd, std::string_view text, BOOL bColumn, UINT nCodePage);
// The clipboard's text as 8-bit text of nCodePage: CF_UNICODETEXT converted when it is there (the
// characters the code page lacks become its default character), else CF_TEXT. The text ends at its
// first NUL and never reads past the clipboard item. bColumn: a non-empty column mark is there.
// FALSE when there is no text or the clipboard could not be opened.
BOOL NUVGetClipboardText(HWND hWnd, CString& strText, BOOL& bColumn, UINT nCodePage);
