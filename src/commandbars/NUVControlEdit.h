// CNUVControlEdit: an edit box on a bar.
#pragma once

#include "commandbars/NUVControl.h"

// Type 6. Holds the text and the box's options; the bar draws it (with the caption as a label when
// HasLabel is set). Changing the text runs the command.
class CNUVControlEdit : public CNUVControl
{
    DECLARE_DYNCREATE(CNUVControlEdit)
public:
    CNUVControlEdit();

    CString GetEditText() const { return m_strEditText; }
    void SetEditText(LPCTSTR pszText);
    BOOL HasLabel() const { return m_bHasLabel; }
    void ShowLabel(BOOL bShow);
    BOOL IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly; }
    BOOL IsSpinButtons() const { return m_bShowSpinButtons; }
    void ShowSpinButtons(BOOL bShow) { m_bShowSpinButtons = bShow; }
    int GetTextLimit() const { return m_nTextLimit; }
    void SetTextLimit(int nLimit) { m_nTextLimit = nLimit > 0 ? nLimit : 0; }

    int GetMinWidth() const override { return 40; }
    void DoPropExchange(CNUVPropExchange* pPX) override;
    void Copy(CNUVControl* pSource, BOOL bRecursive) override;

protected:
    ~CNUVControlEdit() override = default;

    BOOL m_bHasLabel = FALSE;
    BOOL m_bReadOnly = FALSE;
    CString m_strEditHint;
    DWORD m_dwShellAutoCompleteFlags = 0;
    DWORD m_dwEditStyle = 0;
    BOOL m_bShowSpinButtons = FALSE;
    int m_nTextLimit = 0;
    CString m_strEditText;
};
