// CNUVControlComboBox: a drop-down list on a bar, with an optional edit part.
#pragma once

#include "commandbars/NUVControl.h"
#include "framework/base/Collections.h"

// Type 5. Holds the list's strings, the selection and the edit text; the bar draws it and shows
// the list. Changing the selection runs the command.
class CNUVControlComboBox : public CNUVControl
{
    DECLARE_DYNCREATE(CNUVControlComboBox)
public:
    CNUVControlComboBox();

    int AddString(LPCTSTR pszText);
    void ResetContent();
    int GetCount() const { return m_arItems.GetSize(); }
    CString GetItemText(int nIndex) const { return m_arItems.GetAt(nIndex); }
    int GetCurSel() const { return m_nCurSel; }
    // Selects an item (-1: none) and shows its text; FALSE when the index is out of range.
    BOOL SetCurSel(int nIndex);
    CString GetEditText() const { return m_strEditText; }
    void SetEditText(LPCTSTR pszText);
    BOOL GetDropDownStyle() const { return m_bDropDown; }
    void SetDropDownStyle(BOOL bDropDown) { m_bDropDown = bDropDown; }
    int GetDropDownItemCount() const { return m_nDropDownItemCount; }
    void SetDropDownItemCount(int nCount);
    const CString& GetEditHint() const { return m_strEditHint; }
    void SetEditHint(LPCTSTR pszHint) { m_strEditHint = pszHint; }

    int GetMinWidth() const override { return 40; }
    void DoPropExchange(CNUVPropExchange* pPX) override;
    void Copy(CNUVControl* pSource, BOOL bRecursive) override;

protected:
    ~CNUVControlComboBox() override = default;

    BOOL m_bDropDown = TRUE;            // a list only; FALSE: with an edit part
    DWORD m_dwComboStyle = 0;
    CString m_strEditHint;
    DWORD m_dwShellAutoCompleteFlags = 0;
    BOOL m_bAutoComplete = FALSE;
    int m_nEditIconId = 0;
    int m_nDropDownItemCount = 12;
    DWORD m_dwEditStyle = 0;
    int m_nTextLimit = 0;
    CStringArray m_arItems;
    int m_nCurSel = -1;
    CString m_strEditText;
};
