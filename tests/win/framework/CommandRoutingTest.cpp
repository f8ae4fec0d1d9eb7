// Commands, update rules, accelerators and notifications through frames, views, documents and the application.
#include <gtest/gtest.h>

#include "TestDocView.h"
#include "support/win/WinTestSupport.h"

namespace
{
// Handles NUV_TEST_NOTIFY_CODE when it is reflected back to itself. It logs "reflected;" and
// returns 11, a result distinct from the 7 the view's handler gives.
class CReflectingControl : public CWnd
{
public:
    void OnReflected(NMHDR*, LRESULT* pResult)
    {
        TestLog() += "reflected;";
        *pResult = 11;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingControl, CWnd)
    ON_NOTIFY_REFLECT(NUV_TEST_NOTIFY_CODE, OnReflected)
END_MESSAGE_MAP()

void SendCommand(CWnd* pWnd, UINT nID, UINT nSource = 0)
{
    // The command id goes in the low word of wParam and the source in the high word: 0 for a menu
    // and 1 for an accelerator in Win32.
    pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(nID, nSource), 0);
}
}

// Each case clears both logs, so exactly one handler's entry must appear. The first of view,
// document, child frame, main frame and application that handles the id ends the routing.
TEST(CommandRoutingTest, ActiveViewThenDocumentThenFramesThenApplication)
{
    CTestWorkspace workspace;
    ASSERT_NE(workspace.m_pTemplate->OpenDocumentFile(nullptr), nullptr);
    CTestMainFrame* pMain = workspace.m_pMainFrame;
    ASSERT_NE(pMain->MDIGetActive(), nullptr);

    struct Case
    {
        UINT nID;
        const char* pszExpected;
    } arCases[] = {
        {ID_TEST_VIEW_COMMAND, "view;"},   // the document has a handler too: the view comes first
        {ID_TEST_DOC_COMMAND, "doc;"},
        {ID_TEST_CHILD_COMMAND, "child;"},
        {ID_TEST_MAIN_COMMAND, "main;"},
        {ID_TEST_APP_COMMAND, "app;"},
    };
    for (const Case& c : arCases)
    {
        TestLog().Empty();
        GetTestApp().m_strLog.Empty();
        SendCommand(pMain, c.nID);
        EXPECT_EQ(TestLog() + GetTestApp().m_strLog, c.pszExpected) << "command " << c.nID;
    }
}

TEST(CommandRoutingTest, ADisabledCommandDoesNotRunFromAMenuOrAnAccelerator)
{
    CTestWorkspace workspace;
    CTestMainFrame* pMain = workspace.m_pMainFrame;
    ACCEL accel = {FVIRTKEY, VK_F12, ID_TEST_GUARDED_COMMAND};
    // F12 is mapped to the guarded command. The disabled pass expects an empty log. The enabled
    // pass expects one entry from the sent command and one from the accelerator.
    pMain->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
    // A key-down for F12 addressed to the main frame, fed to PreTranslateMessage as the message
    // loop would feed it.
    MSG msg = {pMain->m_hWnd, WM_KEYDOWN, VK_F12, 0, 0, {0, 0}};

    pMain->m_bGuardedEnabled = FALSE;
    SendCommand(pMain, ID_TEST_GUARDED_COMMAND, 0);
    EXPECT_TRUE(pMain->PreTranslateMessage(&msg)) << "the accelerator is still translated";
    EXPECT_EQ(TestLog(), "");

    pMain->m_bGuardedEnabled = TRUE;
    SendCommand(pMain, ID_TEST_GUARDED_COMMAND, 0);
    EXPECT_TRUE(pMain->PreTranslateMessage(&msg));
    EXPECT_EQ(TestLog(), "guarded;guarded;");
}

TEST(CommandRoutingTest, MenuItemsWithoutHandlersAreDisabledAndUpdateRulesApply)
{
    CTestWorkspace workspace;
    CTestMainFrame* pMain = workspace.m_pMainFrame;
    const HMENU hPopup = ::CreatePopupMenu();
    ::AppendMenuA(hPopup, MF_STRING, ID_TEST_MAIN_COMMAND, "Main");
    ::AppendMenuA(hPopup, MF_STRING, ID_TEST_GUARDED_COMMAND, "Guarded");
    ::AppendMenuA(hPopup, MF_STRING, 999, "Nobody");
    pMain->m_bGuardedEnabled = FALSE;
    // WM_INITMENUPOPUP runs the update pass over the popup. Item 0 has a handler and stays
    // enabled. Item 1 is grayed because the guard is FALSE. Item 2 (id 999) is grayed because
    // nothing handles it.
    pMain->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), 0);
    EXPECT_EQ(::GetMenuState(hPopup, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_NE(::GetMenuState(hPopup, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_NE(::GetMenuState(hPopup, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
    ::DestroyMenu(hPopup);
}

TEST(CommandRoutingTest, NotificationsReachTheViewAndReflectedOnesStayWithTheControl)
{
    CTestWorkspace workspace;
    ASSERT_NE(workspace.m_pTemplate->OpenDocumentFile(nullptr), nullptr);
    CFrameWnd* pChild = workspace.m_pMainFrame->GetActiveFrame();
    CView* pView = pChild->GetActiveView();
    ASSERT_NE(pView, nullptr);

    // The fields are hwndFrom, idFrom and code. With no source window, the notification is routed
    // to the view, whose handler returns 7.
    NMHDR header = {nullptr, 77, static_cast<UINT>(NUV_TEST_NOTIFY_CODE)};
    EXPECT_EQ(pChild->SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&header)), 7);
    EXPECT_EQ(TestLog(), "view-notify;");

    // A control that handles its own notification: its parent's handlers never see it.
    CReflectingControl control;
    const RECT rc = {0, 0, 10, 10};
    ASSERT_TRUE(control.Create("STATIC", "", WS_CHILD, rc, pView, 77));
    TestLog().Empty();
    NMHDR headerFromControl = {control.m_hWnd, 77, static_cast<UINT>(NUV_TEST_NOTIFY_CODE)};
    // hwndFrom is now the control, so the view reflects the notification to it. The result is the
    // control's 11 and only the control's entry is logged.
    EXPECT_EQ(pView->SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&headerFromControl)), 11);
    EXPECT_EQ(TestLog(), "reflected;");
    control.DestroyWindow();
}
