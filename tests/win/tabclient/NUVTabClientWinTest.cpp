// The tab client in a small MDI frame under Wine: a tab per document window with its caption,
// activation both ways (also of maximized windows created hidden, as the program makes them), new
// tabs first, the active-files list and popup, closing from the strip and by a middle click,
// hiding while previewing, tooltips, and activation while something is dragged over a tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandbars/win/NUVCommandBarsSite.h"
#include "framework/win/MDIFrameWnd.h"
#include "support/win/WinTestSupport.h"
#include "tabclient/win/NUVTabClientWnd.h"

#include <commctrl.h>

namespace
{
// A document window as the program's: created hidden by the document template, then shown
// maximized when it is the topmost window.
class CMaximizedChild : public CMDIChildWnd
{
public:
    void ActivateFrame(int nCmdShow = -1) override
    {
        CMDIFrameWnd* pFrame = GetMDIFrame();
        const HWND hFirst = pFrame ? ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD) : nullptr;
        CMDIChildWnd::ActivateFrame(hFirst == m_hWnd ? SW_SHOWMAXIMIZED : nCmdShow);
    }
};

class CTabTestFrame : public CNUVMDIFrameWnd
{
public:
    CNUVTabClientWnd m_wndTabClient;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CNUVMDIFrameWnd::OnCreate(lpcs) == -1 || !SetUpCommandBars())
            return -1;
        if (!m_wndTabClient.Attach(this, FALSE))
            return -1;
        return 0;
    }
};

class TabClientWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CTabTestFrame;
        const RECT rc = {0, 0, 800, 500};
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Tabs", WS_OVERLAPPEDWINDOW, rc, nullptr, nullptr, 0, nullptr));
        m_pFrame->ShowWindow(SW_SHOWNA);
        PumpMessages();
        Client().m_nNewTabPlace = 1;
        Client().SetFlags(15);
    }
    void TearDown() override
    {
        if (m_pFrame && m_pFrame->IsWindow())
            m_pFrame->DestroyWindow();
        PumpMessages();
    }
    CNUVTabClientWnd& Client() const { return m_pFrame->m_wndTabClient; }
    CNUVTabClientWnd::CWorkspace& Strip() const { return *Client().GetWorkspace(0); }
    CMDIChildWnd* OpenChild(const char* pszTitle)
    {
        auto* pChild = new CMDIChildWnd;
        if (!pChild->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_pFrame))
            return nullptr;
        pChild->SetWindowText(pszTitle);
        pChild->ActivateFrame(SW_SHOW);
        Idle();
        return pChild;
    }
    // Opened as the document template opens a file: created hidden, then activated.
    CMDIChildWnd* OpenDocumentWindow(const char* pszTitle)
    {
        auto* pChild = new CMaximizedChild;
        if (!pChild->LoadFrame(0, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, m_pFrame))
            return nullptr;
        pChild->SetWindowText(pszTitle);
        pChild->ActivateFrame(-1);
        return pChild;
    }
    void Idle()
    {
        PumpMessages();
        ::SendMessageA(m_pFrame->m_hWndMDIClient, 0x0363, TRUE, 0);   // the idle update
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> ar;
        for (int i = 0; i < Strip().GetItemCount(); i++)
            ar.push_back(Strip().GetItem(i)->m_strCaption.GetString());
        return ar;
    }
    HWND Active() const { return reinterpret_cast<HWND>(::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0)); }
    void ClickAt(CPoint ptClient)
    {
        const LPARAM lParam = MAKELPARAM(ptClient.x, ptClient.y);
        ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
        ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_LBUTTONUP, 0, lParam);
        PumpMessages();
    }
    static CPoint Center(const CRect& rc) { return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

    CTabTestFrame* m_pFrame = nullptr;
};
}

TEST_F(TabClientWinTest, EveryDocumentWindowGetsATabAndTabsActivateBothWays)
{
    CMDIChildWnd* pOne = OpenChild("one.cpp");
    CMDIChildWnd* pTwo = OpenChild("two.h * :.: *** Parser Started");
    CMDIChildWnd* pThree = OpenChild("R&D.txt");
    ASSERT_TRUE(pOne && pTwo && pThree);
    // New tabs go first; the newest is selected; the parse trace is cut off.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"R&D.txt", "two.h *", "one.cpp"}));
    EXPECT_EQ(Strip().GetSelectedItem()->m_hTabWnd, pThree->m_hWnd);
    // The strip lies above the client area, inside the MDI client window.
    CRect rcStrip = Client().GetStripScreenRect();
    CRect rcClientWindow;
    ::GetWindowRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcClientWindow));
    POINT ptOrigin = {0, 0};
    ::ClientToScreen(m_pFrame->m_hWndMDIClient, &ptOrigin);
    EXPECT_EQ(rcStrip.bottom, ptOrigin.y);
    EXPECT_GE(rcStrip.top, rcClientWindow.top);
    EXPECT_EQ(rcStrip.Height(), Strip().GetStripThickness());

    // A click on a tab activates its window.
    ClickAt(Center(Strip().FindItem(pOne->m_hWnd)->m_rcTab));
    EXPECT_EQ(Active(), pOne->m_hWnd);
    EXPECT_EQ(Strip().GetSelectedItem()->m_hTabWnd, pOne->m_hWnd);
    // Activating a window selects its tab.
    pTwo->MDIActivate();
    Idle();
    EXPECT_EQ(Strip().GetSelectedItem()->m_hTabWnd, pTwo->m_hWnd);

    // A title that changes shows after the next idle update.
    pTwo->SetWindowText("renamed.h");
    Idle();
    EXPECT_EQ(Strip().FindItem(pTwo->m_hWnd)->m_strCaption, "renamed.h");

    // The active-files list names every window in tab order, '&' doubled for the menu.
    const std::vector<CString> arFiles = Client().GetActiveFilesList();
    ASSERT_EQ(arFiles.size(), 3u);
    EXPECT_EQ(arFiles[0], "R&&D.txt");
    EXPECT_EQ(arFiles[2], "one.cpp");
    CNUVTabManagerNavigateButton* pFilesButton = Strip().FindNavigateButton(nuvTabButtonActiveFiles);
    ASSERT_TRUE(pFilesButton->m_bShown);
    EXPECT_FALSE(Strip().FindNavigateButton(nuvTabButtonScrollLeft)->m_bShown);
    EXPECT_FALSE(Strip().FindNavigateButton(nuvTabButtonClose)->m_bShown);
    // Clicking the button opens the popup; Down, Down, Return chooses the third entry.
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    ClickAt(Center(pFilesButton->m_rcButton));
    EXPECT_EQ(Active(), pOne->m_hWnd);

    // Closing a window removes its tab; the framework's next window gets selected.
    pOne->MDIDestroy();
    Idle();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"R&D.txt", "renamed.h"}));
    ASSERT_NE(Strip().GetSelectedItem(), nullptr);
    EXPECT_EQ(Strip().GetSelectedItem()->m_hTabWnd, Active());
}

TEST_F(TabClientWinTest, DocumentsOpenedBeforeTheFrameShowsGetTheirTabsNewestFirst)
{
    // At start-up the files open while the main window is still hidden: the first idle update
    // after it shows finds all of them at once.
    m_pFrame->ShowWindow(SW_HIDE);
    CMDIChildWnd* pA = OpenDocumentWindow("a.txt");
    CMDIChildWnd* pB = OpenDocumentWindow("b.txt");
    CMDIChildWnd* pC = OpenDocumentWindow("c.txt");
    ASSERT_TRUE(pA && pB && pC);
    m_pFrame->ShowWindow(SW_SHOW);
    Idle();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(Strip().GetSelectedItem()->m_hTabWnd, pC->m_hWnd);
    // One more, opened while the frame shows, goes first too.
    CMDIChildWnd* pD = OpenDocumentWindow("d.txt");
    ASSERT_TRUE(pD);
    Idle();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"d.txt", "c.txt", "b.txt", "a.txt"}));
}

TEST_F(TabClientWinTest, TabsAndTheActiveFilesPopupActivateMaximizedDocumentWindows)
{
    m_pFrame->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(m_pFrame->m_hWnd);
    ::SetActiveWindow(m_pFrame->m_hWnd);
    CMDIChildWnd* pA = OpenDocumentWindow("a.txt");
    CMDIChildWnd* pB = OpenDocumentWindow("b.txt");
    CMDIChildWnd* pC = OpenDocumentWindow("c.txt");
    ASSERT_TRUE(pA && pB && pC);
    Idle();
    BOOL bMaximized = FALSE;
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized));
    ASSERT_TRUE(bMaximized);
    ASSERT_EQ(Active(), pC->m_hWnd);

    ClickAt(Center(Strip().FindItem(pA->m_hWnd)->m_rcTab));
    Idle();
    EXPECT_EQ(Active(), pA->m_hWnd);
    EXPECT_EQ(Strip().GetSelectedItem()->m_hTabWnd, pA->m_hWnd);
    EXPECT_TRUE(::IsZoomed(pA->m_hWnd));
    EXPECT_EQ(m_pFrame->GetActiveFrame(), pA);

    // The popup lists c, b, a; Down, Down, Return chooses b.
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    ClickAt(Center(Strip().FindNavigateButton(nuvTabButtonActiveFiles)->m_rcButton));
    Idle();
    EXPECT_EQ(Active(), pB->m_hWnd);
    EXPECT_EQ(Strip().GetSelectedItem()->m_hTabWnd, pB->m_hWnd);
}

TEST_F(TabClientWinTest, TheCloseButtonClosesTheActiveWindowAndPreviewHidesTheStrip)
{
    Client().SetFlags(0x01);   // arrows when needed, close button when needed
    CMDIChildWnd* pOne = OpenChild("one.cpp");
    CMDIChildWnd* pTwo = OpenChild("two.cpp");
    ASSERT_TRUE(pOne && pTwo);
    CNUVTabManagerNavigateButton* pClose = Strip().FindNavigateButton(nuvTabButtonClose);
    ASSERT_TRUE(pClose->m_bShown);
    ClickAt(Center(pClose->m_rcButton));
    Idle();
    EXPECT_EQ(Captions(), std::vector<std::string>{"one.cpp"});
    EXPECT_EQ(Active(), pOne->m_hWnd);

    // A middle click closes the window of the tab clicked, not the active one.
    CMDIChildWnd* pFour = OpenChild("four.cpp");
    ASSERT_TRUE(pFour);
    pOne->MDIActivate();
    Idle();
    const CPoint ptFour = Center(Strip().FindItem(pFour->m_hWnd)->m_rcTab);
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(ptFour.x, ptFour.y));
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MBUTTONUP, 0, MAKELPARAM(ptFour.x, ptFour.y));
    Idle();
    EXPECT_EQ(Captions(), std::vector<std::string>{"one.cpp"});
    EXPECT_EQ(Active(), pOne->m_hWnd);

    // Print preview: the strip goes and the client area grows; afterwards it is back, same tabs.
    CRect rcBefore;
    ::GetClientRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcBefore));
    Client().ShowTabStrip(FALSE);
    CRect rcHidden;
    ::GetClientRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcHidden));
    EXPECT_EQ(rcHidden.Height(), rcBefore.Height() + Strip().GetStripThickness());
    EXPECT_TRUE(Client().GetStripScreenRect().IsRectEmpty());
    OpenChild("three.cpp");   // no tab appears while hidden
    EXPECT_EQ(Strip().GetItemCount(), 1);
    Client().ShowTabStrip(TRUE);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"three.cpp", "one.cpp"}));
}

TEST_F(TabClientWinTest, TooltipsAndDraggingOverATabActivateAndShowTheirText)
{
    Strip().GetPaintManager()->m_nTipMode = 1;   // as the program: a tooltip on every tab
    CMDIChildWnd* pOne = OpenChild("one.cpp");
    CMDIChildWnd* pTwo = OpenChild("two.cpp");
    ASSERT_TRUE(pOne && pTwo);
    const CPoint ptOne = Center(Strip().FindItem(pOne->m_hWnd)->m_rcTab);
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MOUSEMOVE, 0, MAKELPARAM(ptOne.x, ptOne.y));
    char szText[256] = {};
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_pFrame->m_hWndMDIClient;
    ti.uId = 1;
    ti.lpszText = szText;
    ::SendMessageA(Client().GetToolTipWnd(), TTM_GETTEXTA, sizeof(szText), reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(szText, "one.cpp");   // no document: the caption

    // Something dragged over the first tab's window activates it.
    CRect rcScreen = Strip().FindItem(pOne->m_hWnd)->m_rcTab;
    POINT pt = {Center(rcScreen).x, Center(rcScreen).y};
    ::ClientToScreen(m_pFrame->m_hWndMDIClient, &pt);
    EXPECT_TRUE(Client().OnDragOverPoint(CPoint(pt.x, pt.y)));
    EXPECT_EQ(Active(), pOne->m_hWnd);
    EXPECT_FALSE(Client().OnDragOverPoint(CPoint(pt.x, pt.y + 300)));

    // Dragging a tab over the other reorders them.
    const CPoint ptFirst = Center(Strip().GetItem(0)->m_rcTab);
    const CPoint ptSecond = Center(Strip().GetItem(1)->m_rcTab);
    ASSERT_EQ(Strip().GetItem(0)->m_hTabWnd, pTwo->m_hWnd);
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptFirst.x, ptFirst.y));
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptSecond.x, ptSecond.y));
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_LBUTTONUP, 0, MAKELPARAM(ptSecond.x, ptSecond.y));
    PumpMessages();
    EXPECT_EQ(Strip().GetItem(1)->m_hTabWnd, pTwo->m_hWnd);
    EXPECT_EQ(Active(), pTwo->m_hWnd);
}

TEST_F(TabClientWinTest, AttachingTwiceOrWithGroupsFailsAndDetachGivesTheClientBack)
{
    EXPECT_FALSE(Client().Attach(m_pFrame, FALSE));
    CRect rcAttached;
    ::GetClientRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcAttached));
    Client().Detach();
    CRect rcDetached;
    ::GetClientRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcDetached));
    EXPECT_GT(rcDetached.Height(), rcAttached.Height());
    EXPECT_FALSE(Client().Attach(m_pFrame, TRUE));
    EXPECT_TRUE(Client().Attach(m_pFrame, FALSE));
}
