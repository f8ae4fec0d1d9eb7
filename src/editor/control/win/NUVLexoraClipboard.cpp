/*
 * Moves the control's 8-bit text to and from the Windows clipboard. Writing builds a CF_TEXT item,
 * a CF_UNICODETEXT item converted from the code page and, for column text, a one-byte item of a
 * registered format, all before the clipboard is opened. Reading prefers the Unicode item, falls
 * back to CF_TEXT, and reports column text only when the marker item is present and not empty.
 */
#include "editor/control/win/NUVLexoraClipboard.h"

#include <cstring>
#include <cwchar>
#include <climits>

namespace
{
// The data of a clipboard item locked for reading, with its size.
class CNUVLockedClip
{
public:
    // The handle belongs to the clipboard and is only locked and unlocked here, never freed. It is
    // usable only while the clipboard is open.
    explicit CNUVLockedClip(UINT nFormat) : m_hData(::GetClipboardData(nFormat))
    {
        if (!m_hData)
            return;
        m_pData = ::GlobalLock(m_hData);
        // GlobalSize may exceed the data written, so readers bound the text by its first NUL
        // within this size.
        m_nSize = m_pData ? ::GlobalSize(m_hData) : 0;
    }
    ~CNUVLockedClip()
    {
        if (m_pData)
            ::GlobalUnlock(m_hData);
    }
    CNUVLockedClip(const CNUVLockedClip&) = delete;
    CNUVLockedClip& operator=(const CNUVLockedClip&) = delete;

    const void* GetData() const { return m_pData; }
    size_t GetSize() const { return m_nSize; }

private:
    HANDLE m_hData;
    void* m_pData = nullptr;
    size_t m_nSize = 0;
};

// A movable memory block of nBytes, filled by fill(void*) while locked; null when it cannot be had
// or fill returns FALSE.
template <class TFill>
HGLOBAL MakeGlobal(size_t nBytes, TFill fill)
{
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
    if (!hMem)
        return nullptr;
    void* p = ::GlobalLock(hMem);
    // The block is unlocked before it is freed or returned, whether or not fill succeeded.
    const BOOL bFilled = p && fill(p);
    if (p)
        ::GlobalUnlock(hMem);
    if (!bFilled)
    {
        ::GlobalFree(hMem);
        return nullptr;
    }
    return hMem;
}

HGLOBAL CopyToGlobal(const void* pData, size_t nBytes)
{
    return MakeGlobal(nBytes, [&](void* p) {
        std::memcpy(p, pData, nBytes);
        return TRUE;
    });
}

// The text with a NUL after it, straight into the clipboard's memory.
HGLOBAL MakeAnsiItem(std::string_view text)
{
    return MakeGlobal(text.size() + 1, [&](void* p) {
        std::memcpy(p, text.data(), text.size());
        static_cast<char*>(p)[text.size()] = '\0';
        return TRUE;
    });
}

// The text converted from the code page, with a NUL after it, straight into the clipboard's memory.
HGLOBAL MakeWideItem(std::string_view text, UINT nCodePage)
{
    // MultiByteToWideChar takes an int length, so longer text is refused.
    if (text.size() >= static_cast<size_t>(INT_MAX))
        return nullptr;
    const int nChars = static_cast<int>(text.size());
    const int nWide = nChars ? ::MultiByteToWideChar(nCodePage, 0, text.data(), nChars, nullptr, 0) : 0;
    // Empty text skips the conversion and yields a block holding a single wide NUL.
    if (nChars && nWide <= 0)
        return nullptr;
    return MakeGlobal((static_cast<size_t>(nWide) + 1) * sizeof(wchar_t), [&](void* p) {
        auto* pWide = static_cast<wchar_t*>(p);
        // With an explicit length the conversion writes no terminator, hence the NUL added after
        // nWide units.
        if (nWide && ::MultiByteToWideChar(nCodePage, 0, text.data(), nChars, pWide, nWide) != nWide)
            return FALSE;
        pWide[nWide] = L'\0';
        return TRUE;
    });
}

// Hands an item to the clipboard, which then owns it; frees it when the clipboard refused.
BOOL PutItem(UINT nFormat, HGLOBAL hMem)
{
    if (!hMem)
        return FALSE;
    // Once SetClipboardData succeeds, the system owns the block, so it must not be freed here.
    if (::SetClipboardData(nFormat, hMem))
        return TRUE;
    ::GlobalFree(hMem);
    return FALSE;
}

UINT GetColumnFormat()
{
    // The format is registered once per process, and its id is cached for later calls.
    static const UINT s_nFormat = ::RegisterClipboardFormatA(NUV_CLIPBOARD_COLUMN_FORMAT);
    return s_nFormat;
}
}   // namespace

HGLOBAL NUVMakeAnsiTextGlobal(std::string_view text)
{
    return MakeAnsiItem(text);
}

HGLOBAL NUVMakeUnicodeTextGlobal(std::string_view text, UINT nCodePage)
{
    return MakeWideItem(text, nCodePage);
}

BOOL NUVTextFromUnicodeBlock(const void* pData, size_t nBytes, UINT nCodePage, CString& strText)
{
    strText.Empty();
    if (!pData)
        return FALSE;
    const auto* pWide = static_cast<const wchar_t*>(pData);
    const size_t nUnits = wcsnlen(pWide, nBytes / sizeof(wchar_t));
    // Keeps the unit count and the converted size within int range for the two conversion calls.
    if (nUnits >= static_cast<size_t>(INT_MAX / 2))
        return FALSE;
    if (nUnits == 0)
        return TRUE;
    const int nOut = ::WideCharToMultiByte(nCodePage, 0, pWide, static_cast<int>(nUnits), nullptr, 0, nullptr, nullptr);
    if (nOut <= 0)
        return FALSE;
    char* p = strText.GetBufferSetLength(nOut);
    const int nDone = ::WideCharToMultiByte(nCodePage, 0, pWide, static_cast<int>(nUnits), p, nOut, nullptr, nullptr);
    // If the second conversion comes up short, the buffer is released at length 0, so the caller
    // gets an empty string along with FALSE.
    strText.ReleaseBuffer(nDone == nOut ? nOut : 0);
    return nDone == nOut;
}

BOOL NUVTextFromAnsiBlock(const void* pData, size_t nBytes, CString& strText)
{
    strText.Empty();
    if (!pData)
        return FALSE;
    const auto* pText = static_cast<const char*>(pData);
    strText = CString(std::string_view(pText, strnlen(pText, nBytes)));
    return TRUE;
}

BOOL NUVOpenClipboard(HWND hWnd)
{
    // Retries because another window may hold the clipboard open. Gives up after
    // NUV_CLIPBOARD_OPEN_TRIES attempts, pausing between them.
    for (int i = 0; i < NUV_CLIPBOARD_OPEN_TRIES; i++)
    {
        if (::OpenClipboard(hWnd))
            return TRUE;
        ::Sleep(NUV_CLIPBOARD_OPEN_PAUSE_MS);
    }
    return FALSE;
}

BOOL NUVSetClipboardText(HWND hWnd, std::string_view text, BOOL bColumn, UINT nCodePage)
{
    // Both forms are made before the clipboard is touched, so that a failure leaves it alone. Each
    // is written once, straight into the memory the clipboard takes over.
    HGLOBAL hAnsi = MakeAnsiItem(text);
    HGLOBAL hWide = hAnsi ? MakeWideItem(text, nCodePage) : nullptr;
    const BYTE byMark = 1;
    HGLOBAL hMark = bColumn ? CopyToGlobal(&byMark, 1) : nullptr;
    // Without the CF_TEXT item nothing is put. Every block already made is freed here, since none
    // was handed over.
    if (!hAnsi || !NUVOpenClipboard(hWnd))
    {
        for (HGLOBAL h : {hAnsi, hWide, hMark})
        {
            if (h)
                ::GlobalFree(h);
        }
        return FALSE;
    }
    ::EmptyClipboard();
    BOOL bDone = PutItem(CF_TEXT, hAnsi);
    // A Unicode or marker item that could not be made is skipped without failing. bDone turns
    // FALSE only when the clipboard refuses an item it was offered.
    if (hWide)
        bDone = PutItem(CF_UNICODETEXT, hWide) && bDone;
    if (hMark)
        bDone = PutItem(GetColumnFormat(), hMark) && bDone;
    ::CloseClipboard();
    return bDone;
}

BOOL NUVGetClipboardText(HWND hWnd, CString& strText, BOOL& bColumn, UINT nCodePage)
{
    strText.Empty();
    bColumn = FALSE;
    // Checked before opening, so that a clipboard without text is never held open.
    if (!::IsClipboardFormatAvailable(CF_TEXT) && !::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return FALSE;
    if (!NUVOpenClipboard(hWnd))
        return FALSE;
    BOOL bFound = FALSE;
    if (::IsClipboardFormatAvailable(CF_UNICODETEXT))
    {
        CNUVLockedClip clip(CF_UNICODETEXT);
        bFound = clip.GetData() && NUVTextFromUnicodeBlock(clip.GetData(), clip.GetSize(), nCodePage, strText);
    }
    if (!bFound)
    {
        CNUVLockedClip clip(CF_TEXT);
        bFound = clip.GetData() && NUVTextFromAnsiBlock(clip.GetData(), clip.GetSize(), strText);
    }
    // The marker is looked at only when text was read. Its content is ignored; only a non-empty
    // block counts.
    if (bFound && ::IsClipboardFormatAvailable(GetColumnFormat()))
    {
        CNUVLockedClip mark(GetColumnFormat());
        bColumn = mark.GetData() && mark.GetSize() > 0;
    }
    ::CloseClipboard();
    return bFound;
}
