/*
 * Wraps the system's Open and Save As dialogs. The constructor fills the public OPENFILENAMEA
 * record so that it points at the object's own file buffer, filter string and default extension.
 * DoModal re-points the file buffer before showing the dialog and turns any failure into IDCANCEL.
 * The getters then read the result back out of the same buffer. A POSITION is a raw address inside
 * that buffer, so positions stay valid only until the next DoModal or the object's destruction.
 */
#include "framework/win/FileDialog.h"

#include <cstring>

#include "framework/base/File.h"
#include "framework/win/WinApp.h"

namespace
{
// The buffer for multiple selection must hold the folder and every name. A larger selection makes
// DoModal show the "too many files" message.
constexpr size_t kMultiSelectBuffer = 65536;
}

DWORD CFileDialog::GetRecordSize()
{
    // The full record on systems of the NT family from version 5 on; the old one before.
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL bKnown = ::GetVersionExA(&info);
#pragma GCC diagnostic pop
    // If the version cannot be read, the full record is assumed.
    if (!bKnown || (info.dwPlatformId >= VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5))
        return sizeof(OPENFILENAMEA);
    return OPENFILENAME_SIZE_VERSION_400A;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR pszDefExt, LPCTSTR pszFileName, DWORD dwFlags,
                         LPCTSTR pszFilter, CWnd* pParentWnd, DWORD dwSize)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(pszDefExt)
{
    // The zero fill means a missing pszFileName shows an empty name. lstrcpynA truncates an
    // over-long initial name and keeps it NUL-terminated.
    m_arFileBuffer.assign((dwFlags & OFN_ALLOWMULTISELECT) ? kMultiSelectBuffer : MAX_PATH * 4, '\0');
    if (pszFileName)
        lstrcpynA(m_arFileBuffer.data(), pszFileName, static_cast<int>(m_arFileBuffer.size()));
    // A dwSize of 0 lets the record size follow the running system.
    m_ofn.lStructSize = dwSize ? dwSize : GetRecordSize();
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_ofn.hInstance = ::GetModuleHandleA(nullptr);
    m_ofn.lpstrFile = m_arFileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_arFileBuffer.size());
    // OFN_EXPLORER is always added. In the Explorer style, multiple selections come back
    // NUL-separated, which is the layout GetNextPathName parses.
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    // An empty extension becomes null, so the dialog appends none.
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
    if (pszFilter)
    {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
        m_strFilter = pszFilter;
        // The extra bar makes the list end in two NULs even when the caller gave one trailing bar:
        // "Text|*.txt|" becomes "Text\0*.txt\0\0".
        m_strFilter += '|';
        m_strFilter.Replace('|', '\0');
        m_ofn.lpstrFilter = m_strFilter.GetString();
    }
}

INT_PTR CFileDialog::DoModal()
{
    if (m_ofn.lpstrFilter == m_strFilter.GetString() && !m_strFilter.IsEmpty())
        m_ofn.lpstrFilter = m_strFilter.GetString();   // the string may have moved
    // The record is public, so the buffer pointer and size are set again before each show.
    m_ofn.lpstrFile = m_arFileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_arFileBuffer.size());
    const BOOL bOk = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    if (!bOk)
    {
        // A selection that does not fit the buffer reports an error instead of cancelling silently.
        if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            AfxMessageBox("Too many files were selected at once.", MB_OK | MB_ICONEXCLAMATION);
        // Cancel, other errors and a too-small buffer all return IDCANCEL.
        return IDCANCEL;
    }
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    // With multiple selection allowed, the path is the first selected file, already joined to its
    // folder.
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT)
    {
        POSITION pos = GetStartPosition();
        return pos ? GetNextPathName(pos) : CString();
    }
    return m_arFileBuffer.data();
}

CString CFileDialog::GetFileName() const
{
    return AfxGetFileName(GetPathName());
}

CString CFileDialog::GetFileExt() const
{
    CString strExt = AfxGetFileExt(GetPathName());
    // Drops the first character, so an extension returned as ".txt" yields "txt"; an empty one
    // stays empty.
    return strExt.IsEmpty() ? strExt : strExt.Mid(1);
}

POSITION CFileDialog::GetStartPosition() const
{
    // The start position is the buffer's own address; an empty first string means nothing was
    // selected.
    return m_arFileBuffer[0] ? reinterpret_cast<POSITION>(const_cast<char*>(m_arFileBuffer.data())) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const char* pStart = m_arFileBuffer.data();
    const char* p = reinterpret_cast<const char*>(pos);
    const char* pEnd = pStart + m_arFileBuffer.size();
    if (!p || p < pStart || p >= pEnd)
    {
        pos = nullptr;
        return CString();
    }
    const size_t nFirst = strnlen(pStart, m_arFileBuffer.size());
    // A second non-empty string after the first NUL means folder plus names. Example:
    // "C:\d\0a.txt\0b.txt\0\0" is multiple; "C:\d\a.txt\0\0" is a single full path.
    const BOOL bMulti = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && pStart + nFirst + 1 < pEnd && pStart[nFirst + 1] != 0;
    if (!bMulti)
    {
        // One file: the first string is its full path.
        pos = nullptr;
        return CString(pStart, static_cast<int>(nFirst));
    }
    // Several files: a folder, then names.
    if (p == pStart)
        p = pStart + nFirst + 1;
    const size_t nName = strnlen(p, static_cast<size_t>(pEnd - p));
    CString strFolder(pStart, static_cast<int>(nFirst));
    CString strName(p, static_cast<int>(nName));
    const char* pNext = p + nName + 1;
    // The next position is the following name, or null at the closing empty string or the end of
    // the buffer.
    pos = (pNext < pEnd && *pNext) ? reinterpret_cast<POSITION>(const_cast<char*>(pNext)) : nullptr;
    // A name starting with a drive ("X:") or a double backslash is returned as it stands.
    if (strName.GetLength() > 1 && (strName[1] == ':' || strName.Left(2) == "\\\\"))
        return strName;   // already a full path
    // A root such as "C:\" already ends with a backslash: "C:\" + "a.txt" gives "C:\a.txt", and
    // "C:\d" gives "C:\d\a.txt".
    if (strFolder.Right(1) != "\\")
        strFolder += '\\';
    return strFolder + strName;
}
