// The "Content editor": a dialog built in memory that edits one text.
#include <gtest/gtest.h>

#include "support/win/WinTestSupport.h"
#include "editor/control/win/NUVLexoraStringDlg.h"

namespace
{
// Acts as the user once the dialog is up: types a text, sizes the dialog, then ends it.
class CScriptedStringDlg : public CNUVLexoraStringDlg
{
public:
    using CNUVLexoraStringDlg::CNUVLexoraStringDlg;

    BOOL OnInitDialog() override
    {
        CNUVLexoraStringDlg::OnInitDialog();
        m_strShown = GetDlgItemText(c_nIdEdit);
        m_strCaption = GetWindowText();
        for (WORD wId : {WORD(IDOK), WORD(IDCANCEL), c_nIdCut, c_nIdCopy, c_nIdPaste, c_nIdUndo})
            m_nButtons += ::GetDlgItem(m_hWnd, wId) != nullptr;
        // Select all, cut it, and undo the cut through the dialog's buttons.
        ::SendDlgItemMessageA(m_hWnd, c_nIdEdit, EM_SETSEL, 0, -1);
        SendMessage(WM_COMMAND, MAKEWPARAM(c_nIdCut, BN_CLICKED), 0);
        m_strAfterCut = GetDlgItemText(c_nIdEdit);
        SendMessage(WM_COMMAND, MAKEWPARAM(c_nIdUndo, BN_CLICKED), 0);
        m_strAfterUndo = GetDlgItemText(c_nIdEdit);
        if (m_pszTyped)
            SetDlgItemText(c_nIdEdit, m_pszTyped);
        // A bigger dialog: the edit fills the width, the buttons go down with the bottom.
        SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
        CRect rcClient;
        GetClientRect(&rcClient);
        RECT rcEdit = {};
        ::GetWindowRect(::GetDlgItem(m_hWnd, c_nIdEdit), &rcEdit);
        m_szEdit = CSize(rcEdit.right - rcEdit.left, rcEdit.bottom - rcEdit.top);
        m_szClient = CSize(rcClient.Width(), rcClient.Height());
        RECT rcOk = {};
        ::GetWindowRect(::GetDlgItem(m_hWnd, IDOK), &rcOk);
        POINT ptOk = {rcOk.left, rcOk.top};
        ::ScreenToClient(m_hWnd, &ptOk);
        m_nOkTop = ptOk.y;
        PostMessage(WM_COMMAND, m_bConfirm ? IDOK : IDCANCEL);
        return TRUE;
    }

    const char* m_pszTyped = nullptr;
    BOOL m_bConfirm = TRUE;
    CString m_strShown, m_strCaption, m_strAfterCut, m_strAfterUndo;
    int m_nButtons = 0;
    CSize m_szEdit, m_szClient;
    int m_nOkTop = 0;
};
}

TEST(NUVLexoraStringDlgTest, ShowsTheTextAndGivesBackTheEditedTextOnlyOnOk)
{
    // Longer than an edit takes by default: nothing may be cut off.
    CString strLong;
    for (int i = 0; i < 5000; i++)
        strLong += "lexClass: name = c_Long\r\n";
    CScriptedStringDlg dlg(strLong);
    dlg.m_pszTyped = "edited\r\ntext";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strCaption, "Content editor");
    EXPECT_EQ(dlg.m_nButtons, 6);
    EXPECT_EQ(dlg.m_strShown, strLong);
    EXPECT_EQ(dlg.m_strAfterCut, "") << "Cut acts on the edit";
    EXPECT_EQ(dlg.m_strAfterUndo, strLong) << "and Undo brings it back";
    EXPECT_EQ(dlg.m_strText, "edited\r\ntext");
    EXPECT_EQ(dlg.m_szEdit.cx, dlg.m_szClient.cx);
    EXPECT_EQ(dlg.m_szEdit.cy, dlg.m_szClient.cy - CNUVLexoraStringDlg::c_nEditBottomGap);
    EXPECT_EQ(dlg.m_nOkTop, dlg.m_szClient.cy - CNUVLexoraStringDlg::c_nButtonsFromBottom);

    CScriptedStringDlg cancelled("as built");
    cancelled.m_pszTyped = "thrown away";
    cancelled.m_bConfirm = FALSE;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_strText, "as built");
}
