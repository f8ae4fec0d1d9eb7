// CNUVLexoraGoToLineDlg: the modeless dialog that moves an edit control's caret to a row by its number.
#pragma once

#include "framework/win/Dialog.h"

class CNUVLexoraCtrl;

// Lives by value in the view that shows it; its window exists while the dialog is open and is
// destroyed when it closes. Remembers where the user left it, for the next time it opens.
class CNUVLexoraGoToLineDlg : public CDialog
{
public:
    static constexpr UINT c_nIDD = 9710;
    static constexpr int c_nIdLabel = 100;
    static constexpr int c_nIdNumber = 101;
    static constexpr int c_nIdGo = 102;
    static constexpr UINT c_nIdsLabel = 9746;   // "&Line number (1 - %d):"

    CNUVLexoraGoToLineDlg() = default;

    // Opens the dialog (or brings it back to the front) for the control: the label names the row
    // count, the field holds the caret row, selected. FALSE when the window could not be made.
    BOOL Show(CNUVLexoraCtrl* pCtrl, CWnd* pOwner);
    // The number in the field limited to 1..nRows (a field without a number gives 1).
    static int ClampRow(const CString& strNumber, int nRows);

    void OnOK() override;
    void OnCancel() override;
    void OnGo() { OnOK(); }

protected:
    void OnDestroy() override;
    void Fill();

    CNUVLexoraCtrl* m_pCtrl = nullptr;   // not owned: the control of the view that owns the dialog
    CWnd* m_pOwner = nullptr;            // not owned
    BOOL m_bPlaced = FALSE;              // the dialog has been shown and m_ptLast holds its place
    CPoint m_ptLast;                     // its top-left corner when it last closed (screen)

    DECLARE_MESSAGE_MAP()
};
