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

// Shared with OLE data transfer: the text as a movable global block of CF_TEXT (NUL ended) or of
// CF_UNICODETEXT (converted from nCodePage, NUL ended); null when the memory could not be had or
// the text is too long to convert.
HGLOBAL NUVMakeAnsiTextGlobal(std::string_view text);
HGLOBAL NUVMakeUnicodeTextGlobal(std::string_view text, UINT nCodePage);
// Text read from a CF_UNICODETEXT or CF_TEXT block of nBytes: it ends at its first NUL and never
// reads past the block; UTF-16 is converted to nCodePage (characters it lacks become its default
// character). FALSE, with strText empty, when the text cannot be had whole (too long to convert).
BOOL NUVTextFromUnicodeBlock(const void* pData, size_t nBytes, UINT nCodePage, CString& strText);
BOOL NUVTextFromAnsiBlock(const void* pData, size_t nBytes, CString& strText);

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
