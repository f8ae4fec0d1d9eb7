// Dialogs built in memory, data exchange and validation.
#include <gtest/gtest.h>

#include "support/win/WinTestSupport.h"
#include "framework/win/Dialog.h"

namespace
{
// Control ids shared by the template and the data exchange.
constexpr WORD kEditText = 1001;
constexpr WORD kEditNumber = 1002;
constexpr WORD kCheck = 1003;

// Drives itself: it types values, ticks the box and posts IDOK, and with m_bCancelAfterwards also
// IDCANCEL, so DoModal returns without a user.
class CExchangeDlg : public CDialog
{
public:
    CExchangeDlg(const DLGTEMPLATE* pTemplate) { InitModalIndirect(pTemplate); }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Read after the base initialisation has written the members into the controls, so this is
        // m_strText as first shown.
        m_strShownText = GetDlgItemText(kEditText);
        // What the user types.
        SetDlgItemText(kEditText, m_pszTyped);
        SetDlgItemText(kEditNumber, m_pszNumberTyped);
        ::SendMessageA(::GetDlgItem(m_hWnd, kCheck), BM_SETCHECK, BST_CHECKED, 0);
        // Posted messages run in order after initialisation. IDOK reads the controls back, and if
        // a value is refused the dialog stays open for the posted IDCANCEL to close it.
        PostMessage(WM_COMMAND, IDOK);
        if (m_bCancelAfterwards)
            PostMessage(WM_COMMAND, IDCANCEL);
        return TRUE;
    }
    // The exchange runs in this order and stops at the first refused value, so a bad number leaves
    // m_nCheck untouched.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kEditText, m_strText);
        DDX_Text(pDX, kEditNumber, m_nNumber);
        // A typed "12" passes this check, while "65" is read into m_nNumber and then refused here.
        DDV_MinMaxInt(pDX, m_nNumber, 1, 64);
        DDX_Check(pDX, kCheck, m_nCheck);
    }

    CString m_strText = "before";
    int m_nNumber = 4;
    int m_nCheck = 0;
    CString m_strShownText;
    const char* m_pszTyped = "after";
    const char* m_pszNumberTyped = "12";
    BOOL m_bCancelAfterwards = FALSE;
};

CDialogTemplateBuilder MakeTemplate()
{
    CDialogTemplateBuilder builder("Content editor", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 376, 299,
                                   "MS Shell Dlg", 8);
    // Coordinates are in dialog units. The caller keeps the returned builder alive while a dialog
    // uses its template.
    builder.AddControl("EDIT", "", kEditText, ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 0, 1, 375, 120);
    builder.AddControl("EDIT", "", kEditNumber, WS_BORDER | WS_TABSTOP, 0, 130, 50, 14);
    builder.AddControl("BUTTON", "Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 150, 50, 14);
    builder.AddControl("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 257, 280, 50, 14);
    builder.AddControl("BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 320, 280, 50, 14);
    return builder;
}
}

TEST(DialogTest, MemoryTemplateShowsMembersAndOkReadsTheControlsBack)
{
    const CDialogTemplateBuilder builder = MakeTemplate();
    CExchangeDlg dlg(builder.GetTemplate());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strShownText, "before");
    EXPECT_EQ(dlg.m_strText, "after");
    EXPECT_EQ(dlg.m_nNumber, 12);
    EXPECT_EQ(dlg.m_nCheck, 1);
}

TEST(DialogTest, ARefusedValueKeepsTheDialogOpen)
{
    const CDialogTemplateBuilder builder = MakeTemplate();
    // Not a number: nothing is taken. Out of range: the number was read, but the dialog stays.
    const struct
    {
        const char* pszTyped;
        int nNumberAfter;
        const char* pszMessagePart;
    } arCases[] = {{"abc", 4, "whole number"}, {"65", 65, "between 1 and 64"}};
    for (const auto& c : arCases)
    {
        CExchangeDlg dlg(builder.GetTemplate());
        dlg.m_pszNumberTyped = c.pszTyped;
        dlg.m_bCancelAfterwards = TRUE;
        // Answers message boxes with IDOK while in scope and records their texts. Exactly one box,
        // naming the rule that failed, is expected.
        CMessageBoxAnswer answer(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.pszTyped;
        ASSERT_EQ(answer.m_arTexts.size(), 1u) << c.pszTyped;
        EXPECT_NE(answer.m_arTexts[0].find(c.pszMessagePart), std::string::npos) << c.pszTyped;
        EXPECT_EQ(dlg.m_nNumber, c.nNumberAfter) << c.pszTyped;
        EXPECT_EQ(dlg.m_nCheck, 0) << "the exchange stopped at the refused value";
    }
}
