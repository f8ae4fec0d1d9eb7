/*
 * Runs a modeless go-to-line dialog for an edit control. Show creates the window on the first call
 * and reuses it after that. It refills the label and the field from the control, and centres the
 * dialog over the editor the first time, placing it where it was last left afterwards. OnOK clamps
 * the typed number, closes the dialog and moves the caret, while OnDestroy records the window's
 * corner for the next Show.
 */
#include "editor/control/win/NUVLexoraGoToLineDlg.h"

#include <algorithm>
#include <cstdlib>

#include "editor/control/win/NUVLexoraCtrl.h"

BEGIN_MESSAGE_MAP(CNUVLexoraGoToLineDlg, CDialog)
    ON_COMMAND(CNUVLexoraGoToLineDlg::c_nIdGo, OnGo)
END_MESSAGE_MAP()

BOOL CNUVLexoraGoToLineDlg::Show(CNUVLexoraCtrl* pCtrl, CWnd* pOwner)
{
    m_pCtrl = pCtrl;
    m_pOwner = pOwner;
    if (!m_hWnd && !Create(c_nIDD, pOwner))
        return FALSE;
    Fill();
    CRect rc;
    GetWindowRect(&rc);
    if (!m_bPlaced)
    {
        // The first time: centred over the editor.
        CRect rcEditor;
        // The dialog is centred over the control's window, or else over the owner's; with neither,
        // it stays where it was created. Example: an editor centre of (500, 400) and a 200 by 100
        // dialog give a corner of (400, 350).
        const HWND hWndOver = pCtrl && pCtrl->m_hWnd ? pCtrl->m_hWnd : (pOwner ? pOwner->m_hWnd : nullptr);
        if (hWndOver && ::GetWindowRect(hWndOver, AsRECT(&rcEditor)))
            m_ptLast = CPoint(rcEditor.CenterPoint().x - rc.Width() / 2, rcEditor.CenterPoint().y - rc.Height() / 2);
        else
            m_ptLast = rc.TopLeft();
        m_bPlaced = TRUE;
    }
    ::SetWindowPos(m_hWnd, HWND_TOP, m_ptLast.x, m_ptLast.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetFocus(::GetDlgItem(m_hWnd, c_nIdNumber));
    ::SendDlgItemMessageA(m_hWnd, c_nIdNumber, EM_SETSEL, 0, -1);
    return TRUE;
}

void CNUVLexoraGoToLineDlg::Fill()
{
    const int nRows = m_pCtrl ? std::max(1, m_pCtrl->GetRowCount()) : 1;
    CString strFormat;
    if (!strFormat.LoadString(c_nIdsLabel))
        strFormat = "&Line number (1 - %d):";
    CString strCount;
    strCount.Format("%d", nRows);
    CString strLabel = strFormat;
    // Only the first %d is replaced, so a label loaded from the resources without one is shown
    // unchanged.
    const int nAt = strLabel.Find("%d");
    if (nAt >= 0)
        strLabel = strLabel.Left(nAt) + strCount + strLabel.Mid(nAt + 2);
    SetDlgItemText(c_nIdLabel, strLabel);
    CString strRow;
    strRow.Format("%d", m_pCtrl ? m_pCtrl->GetCurrentRow() : 1);
    SetDlgItemText(c_nIdNumber, strRow);
}

int CNUVLexoraGoToLineDlg::ClampRow(const CString& strNumber, int nRows)
{
    const long long n = std::strtoll(strNumber.GetString(), nullptr, 10);
    // Parsing into long long lets numbers beyond int clamp instead of wrapping: with 120 rows,
    // "250" gives 120, while "0" or "abc" gives 1.
    return static_cast<int>(std::clamp<long long>(n, 1, std::max(1, nRows)));
}

void CNUVLexoraGoToLineDlg::OnOK()
{
    if (!m_pCtrl || !m_pCtrl->m_hWnd)
    {
        OnCancel();
        return;
    }
    // A number out of range is corrected, not refused.
    const int nRow = ClampRow(GetDlgItemText(c_nIdNumber), m_pCtrl->GetRowCount());
    CString strRow;
    strRow.Format("%d", nRow);
    SetDlgItemText(c_nIdNumber, strRow);
    // The control pointer is copied before EndDialog, and the caret is moved only after the dialog
    // has closed.
    CNUVLexoraCtrl* pCtrl = m_pCtrl;
    EndDialog(IDOK);
    pCtrl->GoToRow(nRow, 1, /*bKeepSelection=*/FALSE, /*bEnsureVisible=*/TRUE);
    pCtrl->SetFocus();
}

void CNUVLexoraGoToLineDlg::OnCancel()
{
    CNUVLexoraCtrl* pCtrl = m_pCtrl;
    EndDialog(IDCANCEL);
    if (pCtrl && pCtrl->m_hWnd)
        pCtrl->SetFocus();
}

void CNUVLexoraGoToLineDlg::OnDestroy()
{
    CRect rc;
    // The place is read while the window still exists, before the base class handles the
    // destruction.
    if (m_hWnd && ::GetWindowRect(m_hWnd, AsRECT(&rc)))
        m_ptLast = rc.TopLeft();
    CDialog::OnDestroy();
}
