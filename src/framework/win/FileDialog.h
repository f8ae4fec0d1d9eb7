// CFileDialog: the system's Open and Save As dialogs, with multiple selection.
#pragma once

#include "framework/win/WinHeaders.h"

#include <vector>

#include "framework/base/Collections.h"
#include "framework/win/Dialog.h"

// Filters are given as "Name|*.ext|Name2|*.a;*.b||". With OFN_ALLOWMULTISELECT the selected
// paths are walked with GetStartPosition / GetNextPathName in the order the dialog returns them.
class CFileDialog
{
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR pszDefExt = nullptr, LPCTSTR pszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR pszFilter = nullptr,
                CWnd* pParentWnd = nullptr, DWORD dwSize = 0);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;
    // The record size for this system: the full record on current systems, the old one otherwise.
    static DWORD GetRecordSize();

    OPENFILENAMEA m_ofn{};

private:
    BOOL m_bOpenFileDialog;
    CString m_strFilter;        // '|' replaced by NUL
    CString m_strDefExt;
    std::vector<char> m_arFileBuffer;
};
