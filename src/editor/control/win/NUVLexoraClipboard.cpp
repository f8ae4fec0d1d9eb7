#include "editor/control/win/NUVLexoraClipboard.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace
{
// The data of a clipboard item locked for reading, with its size.
class CNUVLockedClip
{
public:
    explicit CNUVLockedClip(UINT nFormat) : m_hData(::GetClipboardData(nFormat))
    {
        if (!m_hData)
            return;
        m_pData = ::GlobalLock(m_hData);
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

HGLOBAL CopyToGlobal(const void* pData, size_t nBytes)
{
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
    if (!hMem)
        return nullptr;
    void* p = ::GlobalLock(hMem);
    if (!p)
    {
        ::GlobalFree(hMem);
        return nullptr;
    }
    std::memcpy(p, pData, nBytes);
    ::GlobalUnlock(hMem);
    return hMem;
}

// Hands an item to the clipboard, which then owns it; frees it when the clipboard refused.
BOOL PutItem(UINT nFormat, HGLOBAL hMem)
{
    if (!hMem)
        return FALSE;
    if (::SetClipboardData(nFormat, hMem))
        return TRUE;
    ::GlobalFree(hMem);
    return FALSE;
}

UINT GetColumnFormat()
{
    static const UINT s_nFormat = ::RegisterClipboardFormatA(NUV_CLIPBOARD_COLUMN_FORMAT);
    return s_nFormat;
}
}   // namespace

BOOL NUVOpenClipboard(HWND hWnd)
{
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
    // Both forms are made before the clipboard is touched, so that a failure leaves it alone.
    std::vector<char> arAnsi(text.begin(), text.end());
    arAnsi.push_back('\0');
    std::vector<wchar_t> arWide;
    if (text.size() < static_cast<size_t>(INT_MAX))
    {
        const int nWide = ::MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        arWide.resize(static_cast<size_t>(nWide) + 1, L'\0');
        if (nWide > 0)
            ::MultiByteToWideChar(nCodePage, 0, text.data(), static_cast<int>(text.size()), arWide.data(), nWide);
    }
    HGLOBAL hAnsi = CopyToGlobal(arAnsi.data(), arAnsi.size());
    HGLOBAL hWide = arWide.empty() ? nullptr : CopyToGlobal(arWide.data(), arWide.size() * sizeof(wchar_t));
    const BYTE byMark = 1;
    HGLOBAL hMark = bColumn ? CopyToGlobal(&byMark, 1) : nullptr;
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
    if (!::IsClipboardFormatAvailable(CF_TEXT) && !::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return FALSE;
    if (!NUVOpenClipboard(hWnd))
        return FALSE;
    BOOL bFound = FALSE;
    if (::IsClipboardFormatAvailable(CF_UNICODETEXT))
    {
        CNUVLockedClip clip(CF_UNICODETEXT);
        if (clip.GetData())
        {
            const auto* pWide = static_cast<const wchar_t*>(clip.GetData());
            const size_t nUnits = wcsnlen(pWide, clip.GetSize() / sizeof(wchar_t));
            if (nUnits < static_cast<size_t>(INT_MAX / 2))
            {
                const int nBytes =
                    ::WideCharToMultiByte(nCodePage, 0, pWide, static_cast<int>(nUnits), nullptr, 0, nullptr, nullptr);
                if (nBytes > 0)
                {
                    char* p = strText.GetBufferSetLength(nBytes);
                    ::WideCharToMultiByte(nCodePage, 0, pWide, static_cast<int>(nUnits), p, nBytes, nullptr, nullptr);
                    strText.ReleaseBuffer(nBytes);
                }
                bFound = TRUE;
            }
        }
    }
    if (!bFound)
    {
        CNUVLockedClip clip(CF_TEXT);
        if (clip.GetData())
        {
            const auto* pText = static_cast<const char*>(clip.GetData());
            strText = CString(std::string_view(pText, strnlen(pText, clip.GetSize())));
            bFound = TRUE;
        }
    }
    if (bFound && ::IsClipboardFormatAvailable(GetColumnFormat()))
    {
        CNUVLockedClip mark(GetColumnFormat());
        bColumn = mark.GetData() && mark.GetSize() > 0;
    }
    ::CloseClipboard();
    return bFound;
}
