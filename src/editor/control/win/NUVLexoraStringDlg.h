// CNUVLexoraStringDlg: a modal dialog that edits one text, built in memory (no dialog resource).
#pragma once

#include "framework/win/Dialog.h"

// "Content editor": a multi-line edit over the whole dialog with OK and Cancel, and Cut, Copy,
// Paste and Undo buttons that act on the edit. The text goes into the edit when the dialog opens
// and m_strText takes the edit's text only when the user confirms with OK. The dialog can be
// sized; the edit keeps the client width and the buttons stay at the bottom.
class CNUVLexoraStringDlg : public CDialog
{
    DECLARE_DYNAMIC(CNUVLexoraStringDlg)
public:
    static constexpr WORD c_nIdEdit = 1009;
    static constexpr WORD c_nIdCut = 57635;
    static constexpr WORD c_nIdCopy = 57634;
    static constexpr WORD c_nIdPaste = 57637;
    static constexpr WORD c_nIdUndo = 57643;
    // The edit leaves this many pixels below it; the buttons stand this far above the bottom.
    static constexpr int c_nEditBottomGap = 40;
    static constexpr int c_nButtonsFromBottom = 35;

    explicit CNUVLexoraStringDlg(const CString& strText, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;

    CString m_strText;

private:
    // The controls' places for a client size.
    void LayoutControls(int cx, int cy);
};
