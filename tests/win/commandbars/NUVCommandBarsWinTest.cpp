// The command bars in a real frame under Wine: the manager with its dock bars, the menu bar from
// menu 128 and the "Standard" toolbar from toolbar 128 (the program's own resources), update
// handlers that disable buttons (drawn disabled, not clickable), repeat buttons, popup tracking
// (keys, a quit while tracking), the list of toolbars, the window list, preview mode, themes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Resource.h"
#include "commandbars/NUVCommandBarsRes.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVControlRecentFileList.h"
#include "commandbars/NUVControlWindowList.h"
#include "commandbars/NUVImageManager.h"
#include "commandbars/themes/NUVImageDraw.h"
#include "commandbars/themes/NUVPaintManager.h"
#include "commandbars/themes/NUVWhidbeyTheme.h"
#include "commandbars/win/NUVCommandBarsSite.h"
#include "commandbars/win/NUVMenuBar.h"
#include "commandbars/win/NUVMenuSourceWin32.h"
#include "commandbars/win/NUVPopupBar.h"
#include "framework/win/StatusBar.h"
#include "support/win/MessageLoop.h"
#include "support/win/WinTestSupport.h"

namespace
{
// A frame that builds the command bars when it is created and sends the edit commands to counters,
// so a test can tell whether a click or key actually ran a command.
class CBarsTestFrame : public CNUVMDIFrameWnd
{
public:
    CStatusBar m_wndStatusBar;
    CNUVMenuBar* m_pMenuBar = nullptr;
    CNUVToolBar* m_pStandard = nullptr;
    // Starts FALSE, so the first update pass disables every Cut button and entry until a test sets
    // it.
    BOOL m_bCutEnabled = FALSE;
    int m_nCut = 0;
    int m_nCopy = 0;
    int m_nNextBookmark = 0;

    void OnCut() { m_nCut++; }
    void OnUpdateCut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCutEnabled); }
    void OnCopy() { m_nCopy++; }
    // An empty handler is enough for Paste to count as enabled; commands with no handler at all,
    // such as Undo, come out of the update pass disabled.
    void OnPaste() {}
    void OnNextBookmark() { m_nNextBookmark++; }
    // Commands 1000 to 1999 of the test menus: enabled, and counted when run.
    void OnTestItem(UINT) { m_nTestItems++; }
    void OnUpdateTestItem(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    int m_nTestItems = 0;

protected:
    // Any failed step returns -1, so creating the frame fails and SetUp's assertion stops the test
    // before it runs against a half-built frame.
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CNUVMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // One separator indicator gives the status bar a single pane, pane 0, which the prompt
        // test reads for "Ready" and for a button's prompt.
        static const UINT s_arIndicators[] = {ID_SEPARATOR};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(s_arIndicators, 1))
            return -1;
        // Comes first because the next lines add bars through GetCommandBars(), whose result they
        // use without a check.
        if (!SetUpCommandBars())
            return -1;
        // Built from menu IDR_MAINFRAME; the first test checks that it becomes the bars' menu bar
        // and that m_nMenuID holds that id.
        m_pMenuBar = GetCommandBars()->SetMenu("Menu Bar", IDR_MAINFRAME);
        m_pStandard = GetCommandBars()->Add("Standard", nuvBarTop);
        // LoadToolBar is only reached when both bars exist; it fills Standard from toolbar
        // IDR_MAINFRAME, 16 buttons as the first test counts.
        if (!m_pMenuBar || !m_pStandard || !m_pStandard->LoadToolBar(IDR_MAINFRAME))
            return -1;
        // Lays the frame out once with the new bars, so the dock, client and status bar rectangles
        // compared in the first test are set before any idle time.
        RecalcLayout();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Cut, Copy and Next Bookmark are counted; the range 1000 to 1999 covers the items of menus the
// tests build at run time, all enabled and counted in m_nTestItems.
BEGIN_MESSAGE_MAP(CBarsTestFrame, CNUVMDIFrameWnd)
    ON_COMMAND(ID_EDIT_CUT, OnCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCut)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnPaste)
    ON_COMMAND(ID_EDIT_NEXT_BOOKMARK, OnNextBookmark)
    ON_COMMAND_RANGE(1000, 1999, OnTestItem)
    ON_UPDATE_COMMAND_UI_RANGE(1000, 1999, OnUpdateTestItem)
END_MESSAGE_MAP()

// What the program's idle time does for a frame.
void IdleUpdate(CFrameWnd* pFrame)
{
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    // The frame gets the update first, then its descendant windows; the floating toolbar test
    // checks that a bar outside the frame's child windows is updated too.
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

void PumpFor(DWORD dwMilliseconds)
{
    // Unsigned subtraction keeps the elapsed time right across the wrap of GetTickCount: a start
    // of 0xFFFFFF00 and a now of 0x100 give 0x200.
    const DWORD dwStart = ::GetTickCount();
    RunMessageLoopUntil([&] { return ::GetTickCount() - dwStart >= dwMilliseconds; });
}

// The colour of a pixel of a window's client area as drawn now.
COLORREF PixelOf(HWND hWnd, int x, int y)
{
    // Copies the one pixel from the window's DC into a 1x1 memory bitmap and reads it there; the
    // GDI objects made here are released in reverse order before returning.
    const HDC hDC = ::GetDC(hWnd);
    const HDC hMem = ::CreateCompatibleDC(hDC);
    const HBITMAP hBitmap = ::CreateCompatibleBitmap(hDC, 1, 1);
    const HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, 1, 1, hDC, x, y, SRCCOPY);
    const COLORREF clr = ::GetPixel(hMem, 0, 0);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hDC);
    return clr;
}

// The control's rect is taken as the bar's client coordinates, since the result goes as lParam of
// mouse messages posted to the bar. A rect from 24,2 to 47,24 gives the point 35,13.
LPARAM CenterOf(const CNUVControl* pControl)
{
    const CRect rc = pControl->GetRect();
    return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Each test gets a fresh 900x600 frame from SetUp and loses it in TearDown, so flags such as
// m_bCutEnabled or hidden bars do not carry over between tests.
class CommandBarsWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CBarsTestFrame;
        // A failed assertion in SetUp keeps the test body from running against a missing frame.
        ASSERT_TRUE(CreateTestFrame(m_pFrame, "Bars", 900, 600));
    }
    void TearDown() override
    {
        if (m_pFrame && m_pFrame->IsWindow())
            m_pFrame->DestroyWindow();   // the frame deletes itself
        // Runs the messages left by destroying the frame and by the test, so nothing queued here
        // reaches the next test.
        PumpMessages();
    }
    CNUVCommandBars* Bars() const { return m_pFrame->GetCommandBars(); }

    CBarsTestFrame* m_pFrame = nullptr;
};
}

TEST_F(CommandBarsWinTest, TheFrameGetsDockBarsAMenuBarFromMenu128AndTheStandardToolbar)
{
    CNUVCommandBars* pBars = Bars();
    ASSERT_NE(pBars, nullptr);
    // The four dock bar ids, in the order of the indexes 0 to 3 that GetDockBar takes.
    const UINT arIDs[4] = {0xE81B, 0xE81E, 0xE81C, 0xE81D};
    for (int i = 0; i < 4; i++)
    {
        CWnd* pDock = pBars->GetDockBar(i);
        ASSERT_NE(pDock, nullptr);
        char szClass[32] = {};
        ::GetClassNameA(pDock->m_hWnd, szClass, sizeof(szClass));
        EXPECT_STREQ(szClass, "NUVDockBar");
        EXPECT_EQ(static_cast<UINT>(pDock->GetDlgCtrlID()), arIDs[i]);
        EXPECT_EQ(::GetParent(pDock->m_hWnd), m_pFrame->m_hWnd);
    }
    // Only the menu bar and Standard count as bars; the dock bars are windows of the frame but not
    // in this count.
    EXPECT_EQ(pBars->GetCount(), 2);
    EXPECT_EQ(pBars->GetMenuBar(), m_pFrame->m_pMenuBar);
    EXPECT_EQ(pBars->FindBarById(IDR_MAINFRAME), m_pFrame->m_pStandard);
    // An id that no bar has yields null rather than some other bar.
    EXPECT_EQ(pBars->FindBarById(0), nullptr);
    EXPECT_EQ(pBars->m_nMenuID, static_cast<UINT>(IDR_MAINFRAME));

    // The menu bar shows the four menus of menu 128, each filled from its submenu.
    CNUVControls* pMenu = m_pFrame->m_pMenuBar->GetControls();
    // Menu 128 has four top-level menus; each becomes a popup control whose children are built
    // from its submenu.
    ASSERT_EQ(pMenu->GetCount(), 4);
    const char* arCaptions[] = {"&File", "&View", "&Tools", "&Help"};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(pMenu->GetAt(i)->GetCaption(), arCaptions[i]);
        EXPECT_EQ(pMenu->GetAt(i)->GetType(), nuvControlPopup);
    }
    CNUVControls* pFile = static_cast<CNUVControlPopup*>(pMenu->GetAt(0))->GetCommandBarControls();
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(pFile->GetAt(0)->GetID(), ID_FILE_NEW);
    EXPECT_EQ(pFile->GetAt(0)->GetCaption(), "&New");
    // The recent file list is found by the id of its first file; it must be the list control, not
    // a plain button, and start a group.
    CNUVControl* pRecent = pFile->FindControl(nuvControlButton, ID_FILE_MRU_FILE1, FALSE, FALSE);
    ASSERT_NE(pRecent, nullptr);
    EXPECT_TRUE(pRecent->IsKindOf(RUNTIME_CLASS(CNUVControlRecentFileList)));
    EXPECT_TRUE(pRecent->GetBeginGroup());
    EXPECT_TRUE(m_pFrame->m_pMenuBar->GetControls()->GetOriginalControls() != nullptr);

    // The toolbar: 16 buttons in 6 groups, with their pictures from bitmap 128.
    CNUVControls* pStandard = m_pFrame->m_pStandard->GetControls();
    ASSERT_EQ(pStandard->GetCount(), 16);
    // The first button starts the first group without a flag, so 6 groups show as 5 begin-group
    // flags.
    int nGroups = 0;
    for (int i = 0; i < pStandard->GetCount(); i++)
        nGroups += pStandard->GetAt(i)->GetBeginGroup() ? 1 : 0;
    EXPECT_EQ(nGroups, 5);
    EXPECT_EQ(pStandard->GetAt(1)->GetID(), ID_FILE_OPEN);
    // Pictures are looked up by command id and size 16 in the bars' own image manager or the
    // global one.
    CNUVImageManager* pImages = pBars->GetImageManagerOrGlobal();
    ASSERT_NE(pImages->GetImage(ID_FILE_OPEN, 16), nullptr);
    ASSERT_NE(pImages->GetImage(ID_APP_ABOUT, 16), nullptr);
    // The corner pixel of the Open picture is the bitmap's background; once loaded it must read 0.
    EXPECT_EQ(pImages->GetImage(ID_FILE_OPEN, 16)->GetImage().GetPixel(0, 0), 0u) << "magenta is transparent";

    // Both bars sit in the top dock bar; the client starts below it and the status bar is at the bottom.
    CRect rcDock;
    pBars->GetDockBar(nuvBarTop)->GetWindowRect(&rcDock);
    CRect rcClient;
    ::GetWindowRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcClient));
    CRect rcMenu;
    m_pFrame->m_pMenuBar->GetWindowRect(&rcMenu);
    CRect rcStandard;
    m_pFrame->m_pStandard->GetWindowRect(&rcStandard);
    // Taller than 30 pixels because Standard sits below the menu bar rather than beside it, as the
    // next checks show.
    EXPECT_GT(rcDock.Height(), 30);
    // The MDI client starts exactly at the dock bar's bottom edge and, below, ends exactly at the
    // status bar's top edge.
    EXPECT_EQ(rcClient.top, rcDock.bottom);
    EXPECT_EQ(rcStandard.top, rcMenu.bottom);
    CRect rcStatus;
    m_pFrame->m_wndStatusBar.GetWindowRect(&rcStatus);
    EXPECT_EQ(rcClient.bottom, rcStatus.top);
}

TEST_F(CommandBarsWinTest, AButtonDisabledByItsHandlerIsDrawnDisabledAndCannotBeClicked)
{
    CNUVControls* pStandard = m_pFrame->m_pStandard->GetControls();
    CNUVControl* pCut = pStandard->FindControl(nuvControlButton, ID_EDIT_CUT, FALSE, FALSE);
    CNUVControl* pUndo = pStandard->FindControl(nuvControlButton, ID_EDIT_UNDO, FALSE, FALSE);
    ASSERT_NE(pCut, nullptr);
    // Runs the update handlers, then paints Standard at once so the pixel read below sees the new
    // state.
    IdleUpdate(m_pFrame);
    m_pFrame->m_pStandard->UpdateWindow();
    EXPECT_FALSE(pCut->GetEnabled());
    // Undo has no update or command handler, and the update pass disables it as well.
    EXPECT_FALSE(pUndo->GetEnabled()) << "no handler at all";

    // A blue pixel of the scissors' handle is grey while disabled and blue when enabled.
    const HWND hBar = m_pFrame->m_pStandard->m_hWnd;
    const CRect rc = pCut->GetRect();
    // The 16x16 picture is centered in the button and (5,10) inside it lies on the scissors'
    // handle; a 23x22 button at 0,0 gives x 3+5=8 and y 3+10=13.
    const int x = rc.left + (rc.Width() - 16) / 2 + 5;
    const int y = rc.top + (rc.Height() - 16) / 2 + 10;
    const COLORREF clrDisabled = PixelOf(hBar, x, y);
    // Grey means red and blue are nearly equal, within 24 of each other.
    EXPECT_LT(std::abs(static_cast<int>(GetRValue(clrDisabled)) - static_cast<int>(GetBValue(clrDisabled))), 24) << std::hex << clrDisabled;

    ::PostMessageA(hBar, WM_LBUTTONDOWN, MK_LBUTTON, CenterOf(pCut));
    ::PostMessageA(hBar, WM_LBUTTONUP, 0, CenterOf(pCut));
    // The posted press and release are handled here; with Cut disabled the click must not reach
    // OnCut.
    PumpMessages();
    EXPECT_EQ(m_pFrame->m_nCut, 0);

    // Setting the flag alone changes nothing until the next update pass runs OnUpdateCut.
    m_pFrame->m_bCutEnabled = TRUE;
    IdleUpdate(m_pFrame);
    m_pFrame->m_pStandard->UpdateWindow();
    EXPECT_TRUE(pCut->GetEnabled());
    const COLORREF clrEnabled = PixelOf(hBar, x, y);
    // Enabled, the same pixel is clearly blue: its blue exceeds its red by more than 60.
    EXPECT_GT(static_cast<int>(GetBValue(clrEnabled)) - static_cast<int>(GetRValue(clrEnabled)), 60) << std::hex << clrEnabled;
    ::PostMessageA(hBar, WM_LBUTTONDOWN, MK_LBUTTON, CenterOf(pCut));
    ::PostMessageA(hBar, WM_LBUTTONUP, 0, CenterOf(pCut));
    PumpMessages();
    EXPECT_EQ(m_pFrame->m_nCut, 1);
}

TEST_F(CommandBarsWinTest, AFloatingToolbarFollowsTheUpdateHandlersThoughItIsNoChildOfTheFrame)
{
    // A floating bar is made without WS_CHILD, as the next line checks, so it lies outside the
    // frame's child windows.
    CNUVToolBar* pFloating = Bars()->Add("Floating", nuvBarFloating);
    ASSERT_NE(pFloating, nullptr);
    EXPECT_FALSE(::GetWindowLongA(pFloating->m_hWnd, GWL_STYLE) & WS_CHILD);
    CNUVControl* pCut = pFloating->GetControls()->Add(nuvControlButton, ID_EDIT_CUT);
    CNUVControl* pCopy = pFloating->GetControls()->Add(nuvControlButton, ID_EDIT_COPY);
    ASSERT_TRUE(pCut && pCopy);
    // New buttons start enabled; the update pass then turns Cut off while Copy, which has a
    // command handler, stays on.
    ASSERT_TRUE(pCut->GetEnabled());
    IdleUpdate(m_pFrame);
    EXPECT_FALSE(pCut->GetEnabled());
    EXPECT_TRUE(pCopy->GetEnabled());
    m_pFrame->m_bCutEnabled = TRUE;
    IdleUpdate(m_pFrame);
    EXPECT_TRUE(pCut->GetEnabled());
    Bars()->Remove(pFloating);
}

// BadBars.rc: menus 300 (names itself) and 301/302 (name each other) through popups left empty,
// which the menu format cannot hold (what Windows makes of them is loaded), toolbar 310 without
// its bitmap, 311 shorter than its count, 312 of an unknown version.
TEST_F(CommandBarsWinTest, DamagedMenuAndToolbarResourcesLoadWhatTheyCanAndNeverHang)
{
    // Every bar this test adds is removed again and the missing menu makes none, so the count at
    // the end must equal this one.
    const int nBars = Bars()->GetCount();
    CNUVControls* pControls = m_pFrame->m_pStandard->GetControls();
    // Popup controls added with a menu id load that menu's items: 300 starts with "One" and 301
    // with "Two", though those menus name themselves or each other.
    for (const auto& c : {std::pair<int, const char*>{300, "One"}, {301, "Two"}})
    {
        CNUVControl* pPopup = pControls->Add(nuvControlPopup, c.first);
        ASSERT_NE(pPopup, nullptr);
        CNUVControls* pChildren = static_cast<CNUVControlPopup*>(pPopup)->GetCommandBarControls();
        // Finishing with at least one item shows the self and mutual references were followed
        // without looping forever.
        ASSERT_GE(pChildren->GetCount(), 1);
        EXPECT_EQ(pChildren->GetAt(0)->GetCaption(), c.second);
    }
    // A menu built at run time may hold an empty popup naming a menu: its items are loaded once.
    const HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 1, "Zero");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "More\t300");
    // Id 0 names no menu; the children are filled by LoadMenu from the run-time menu instead.
    CNUVControl* pRunTime = pControls->Add(nuvControlPopup, 0);
    CNUVControls* pRunTimeChildren = static_cast<CNUVControlPopup*>(pRunTime)->GetCommandBarControls();
    ASSERT_TRUE(pRunTimeChildren->LoadMenu(CNUVMenuSourceWin32::FromHandle(hMenu).get(), TRUE));
    ASSERT_EQ(pRunTimeChildren->GetCount(), 2);
    // The text after the tab is not part of the caption, so "More\t300" shows as "More".
    EXPECT_EQ(pRunTimeChildren->GetAt(1)->GetCaption(), "More");
    CNUVControls* pMore = static_cast<CNUVControlPopup*>(pRunTimeChildren->GetAt(1))->GetCommandBarControls();
    ASSERT_GE(pMore->GetCount(), 1);
    // The empty popup's items come from menu 300, whose first item is "One".
    EXPECT_EQ(pMore->GetAt(0)->GetCaption(), "One");
    ::DestroyMenu(hMenu);
    // Lays out and paints Standard with the popups added above, so drawing them runs too.
    m_pFrame->m_pStandard->Relayout();
    m_pFrame->m_pStandard->UpdateWindow();

    // A menu bar from a menu that names itself is made; one from a missing menu is not.
    CNUVMenuBar* pLoopBar = Bars()->SetMenu("Loop", 300);
    ASSERT_NE(pLoopBar, nullptr);
    EXPECT_EQ(pLoopBar->GetControls()->GetCount(), 1);
    Bars()->Remove(pLoopBar);
    // The module has no menu 4242, so no bar is made and, as the next line checks, none is added
    // to the list.
    EXPECT_EQ(Bars()->SetMenu("Missing", 4242), nullptr);
    EXPECT_EQ(Bars()->GetCount(), nBars);

    // Buttons without pictures still load and paint; short or unknown data loads nothing.
    CNUVToolBar* pBar = Bars()->Add("No pictures", nuvBarTop);
    ASSERT_NE(pBar, nullptr);
    // Toolbar 310 has no bitmap; its two buttons still load, the second starting a group, and the
    // bar paints without pictures.
    ASSERT_TRUE(pBar->LoadToolBar(310));
    ASSERT_EQ(pBar->GetControls()->GetCount(), 2);
    EXPECT_TRUE(pBar->GetControls()->GetAt(1)->GetBeginGroup());
    pBar->UpdateWindow();
    // Data shorter than its count, an unknown version and a missing resource each make LoadToolBar
    // return FALSE.
    EXPECT_FALSE(pBar->LoadToolBar(311));
    EXPECT_FALSE(pBar->LoadToolBar(312));
    EXPECT_FALSE(pBar->LoadToolBar(4242));
    EXPECT_EQ(pBar->GetControls()->GetCount(), 2) << "a failed load leaves the bar as it was";
    Bars()->Remove(pBar);
}

TEST_F(CommandBarsWinTest, UpdatesWithoutChangesDoNotRepaintTheBars)
{
    // One update and paint first, so the paints left from creating the frame are done before the
    // counts are taken.
    IdleUpdate(m_pFrame);
    m_pFrame->m_pStandard->UpdateWindow();
    m_pFrame->m_pMenuBar->UpdateWindow();
    const int nStandard = m_pFrame->m_pStandard->GetPaintCount();
    const int nMenu = m_pFrame->m_pMenuBar->GetPaintCount();
    // Twenty idle passes in which no handler's result changes must not repaint either bar.
    for (int i = 0; i < 20; i++)
    {
        IdleUpdate(m_pFrame);
        PumpMessages();
    }
    EXPECT_EQ(m_pFrame->m_pStandard->GetPaintCount(), nStandard);
    EXPECT_EQ(m_pFrame->m_pMenuBar->GetPaintCount(), nMenu);
    m_pFrame->m_bCutEnabled = TRUE;
    IdleUpdate(m_pFrame);
    PumpMessages();
    // Enabling Cut changes one button of Standard, and Standard repaints exactly once for it.
    EXPECT_EQ(m_pFrame->m_pStandard->GetPaintCount(), nStandard + 1);
}

TEST_F(CommandBarsWinTest, ARepeatButtonHeldDownRunsAtItsIntervalAndStopsOnRelease)
{
    CNUVControl* pNext = m_pFrame->m_pStandard->GetControls()->FindControl(nuvControlButton, ID_EDIT_NEXT_BOOKMARK, FALSE, FALSE);
    ASSERT_NE(pNext, nullptr);
    // The button repeats its command every 100 ms while held down.
    pNext->SetExecuteOnPressInterval(100);
    IdleUpdate(m_pFrame);
    const HWND hBar = m_pFrame->m_pStandard->m_hWnd;
    ::PostMessageA(hBar, WM_LBUTTONDOWN, MK_LBUTTON, CenterOf(pNext));
    // Pumped for one second with the button down; the bounds 6 to 12 allow about ten runs with
    // room for late timers.
    PumpFor(1000);
    const int nHeld = m_pFrame->m_nNextBookmark;
    EXPECT_GE(nHeld, 6);   // once on press and about every 100 ms after
    EXPECT_LE(nHeld, 12);
    ::PostMessageA(hBar, WM_LBUTTONUP, 0, CenterOf(pNext));
    // For 400 ms after the release, four intervals, the count must not grow, so the repeat has
    // stopped.
    PumpFor(400);
    EXPECT_EQ(m_pFrame->m_nNextBookmark, nHeld);
    EXPECT_FALSE(pNext->GetPressed());
}

TEST_F(CommandBarsWinTest, AContextMenuTrackedWithKeysReturnsTheChosenCommand)
{
    // The second submenu of menu IDR_SCRIVOTYPE is Edit, as the menu bar test lists, and serves
    // here as a context menu.
    const HMENU hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_SCRIVOTYPE));
    ASSERT_NE(hMenu, nullptr);
    const HMENU hEdit = ::GetSubMenu(hMenu, 1);
    // Undo and Redo have no handler and Cut is disabled: Down goes to Copy, Down again to Paste.
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    // The keys were posted before tracking starts, so the tracking loop reads them from the queue;
    // with TPM_RETURNCMD the chosen id comes back as the result.
    const int nResult = Bars()->TrackPopupMenu(hEdit, TPM_RETURNCMD | TPM_RIGHTBUTTON, 100, 100, m_pFrame);
    EXPECT_EQ(nResult, ID_EDIT_PASTE);
    EXPECT_FALSE(Bars()->IsTracking());

    // Without TPM_RETURNCMD the command goes to the frame.
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    // Down lands on Copy, the first enabled item; without TPM_RETURNCMD the result is 0 and Copy
    // runs through the frame's handler.
    EXPECT_EQ(Bars()->TrackPopupMenu(hEdit, 0, 100, 100, m_pFrame), 0);
    EXPECT_EQ(m_pFrame->m_nCopy, 1);

    // Escape closes the menu without a command.
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // Escape chooses nothing, so the result is 0.
    EXPECT_EQ(Bars()->TrackPopupMenu(hEdit, TPM_RETURNCMD, 100, 100, m_pFrame), 0);
    ::DestroyMenu(hMenu);
}

TEST_F(CommandBarsWinTest, AQuitWhileTrackingClosesThePopupsAndIsPostedAgain)
{
    const HMENU hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_SCRIVOTYPE));
    ::PostQuitMessage(7);
    // WM_QUIT is already queued when tracking starts, so the loop ends at once with result 0.
    EXPECT_EQ(Bars()->TrackPopupMenu(::GetSubMenu(hMenu, 1), TPM_RETURNCMD, 100, 100, m_pFrame), 0);
    EXPECT_FALSE(Bars()->IsTracking());
    MSG msg = {};
    // The quit is posted again with the same exit code 7, so the program's own loop still ends
    // after tracking.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    ::DestroyMenu(hMenu);
}

// The visible popup bar of this thread (an open menu); null when none is shown.
CNUVPopupBar* FindShownPopup()
{
    // Receives the handle through lParam from the callback; it stays null when no popup bar is
    // visible.
    HWND hFound = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            char szClass[32] = {};
            ::GetClassNameA(hWnd, szClass, sizeof(szClass));
            if (lstrcmpA(szClass, "NUVPopupBar") != 0 || !::IsWindowVisible(hWnd))
                return TRUE;
            *reinterpret_cast<HWND*>(lParam) = hWnd;
            // Returning FALSE stops the enumeration at the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&hFound));
    // Maps the handle to its permanent window object, which is the popup bar.
    return hFound ? static_cast<CNUVPopupBar*>(CWnd::FromHandlePermanent(hFound)) : nullptr;
}

// A hidden window whose posted messages run steps inside a tracking loop, in the order they were
// posted among the keys and mouse messages the steps post.
class CTrackingProbe
{
public:
    // The class is registered once per process; later probes' RegisterClassA fails, but the window
    // is still created from the class already there.
    CTrackingProbe()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "NuvTestTrackingProbe";
        ::RegisterClassA(&wc);
        // GWLP_USERDATA is set only after creation, so messages sent during CreateWindowExA find
        // no probe and go to DefWindowProcA.
        m_hWnd = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, this);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CTrackingProbe() { ::DestroyWindow(m_hWnd); }
    // Runs the step when the loop reaches this point of the queue.
    void Post(std::function<void()> fnStep)
    {
        // The step's index travels as wParam; steps are never removed, so an index stays valid for
        // the probe's life.
        m_arSteps.push_back(std::move(fnStep));
        ::PostMessageA(m_hWnd, WM_APP, m_arSteps.size() - 1, 0);
    }
    // Counts the steps that ran, so a test can tell whether each posted step was reached inside
    // the tracking loop.
    int m_nStepsRun = 0;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* pThis = reinterpret_cast<CTrackingProbe*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        // Other messages, or an index past the steps, fall through to default handling.
        if (message == WM_APP && pThis && wParam < pThis->m_arSteps.size())
        {
            pThis->m_nStepsRun++;
            // The copy keeps the callable alive while it runs, because a step that posts another
            // pushes onto m_arSteps, which may reallocate it.
            const std::function<void()> fnStep = pThis->m_arSteps[wParam];   // steps post more steps
            fnStep();
            return 0;
        }
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
    HWND m_hWnd = nullptr;
    std::vector<std::function<void()>> m_arSteps;
};

// TrackPopupMenu with TPM_RETURNCMD, ended after 20 s should the steps that drive it fail.
CNUVCommandBars* s_pBarsToClose = nullptr;
// The timer callback cannot capture, so the bars to close are handed to it through s_pBarsToClose.
int TrackWithLimit(CNUVCommandBars* pBars, HMENU hMenu, int x, int y, CWnd* pOwner)
{
    s_pBarsToClose = pBars;
    // A thread timer with no window; if it fires after 20000 ms it closes all popups, so a test
    // whose steps fail ends instead of waiting for keys forever.
    const UINT_PTR nTimer = ::SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) {
        if (s_pBarsToClose)
            s_pBarsToClose->CloseAllPopups();
    });
    const int nChosen = pBars->TrackPopupMenu(hMenu, TPM_RETURNCMD, x, y, pOwner);
    ::KillTimer(nullptr, nTimer);
    // Cleared so that the callback finds nothing to close after tracking ended.
    s_pBarsToClose = nullptr;
    return nChosen;
}

TEST_F(CommandBarsWinTest, AMenuTallerAndWiderThanTheScreenScrollsAndStaysOnTheWorkArea)
{
    // 300 items and one with a text of 3000 characters.
    const HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 1999, std::string(3000, 'W').c_str());
    // 301 items: the long one at index 0, then ids 1000 to 1299 at indexes 1 to 300.
    for (int i = 0; i < 300; i++)
        ::AppendMenuA(hMenu, MF_STRING, 1000 + i, ("Item " + std::to_string(i)).c_str());
    // The work area of the monitor at the tracking point bounds where the popup may go.
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoA(::MonitorFromPoint(POINT{100, 100}, MONITOR_DEFAULTTONEAREST), &mi);
    const CRect rcWork = ToCRect(mi.rcWork);
    const HWND hFrame = m_pFrame->m_hWnd;
    CTrackingProbe probe;
    CNUVPopupBar* pPopup = nullptr;
    CRect rcPopup;
    // Where the control is in the band between the scroll areas; empty when it is not all there.
    auto ShownRect = [&](int nIndex) {
        CRect rcClient;
        pPopup->GetClientRect(&rcClient);
        const CRect rc = pPopup->GetControls()->GetAt(nIndex)->GetRect();
        // A rect counts as shown only when it lies wholly between the top and bottom scroll areas,
        // each NUV_POPUP_SCROLLAREA high.
        const bool bInBand = rc.top >= NUV_POPUP_SCROLLAREA && rc.bottom <= rcClient.bottom - NUV_POPUP_SCROLLAREA;
        return bInBand ? rc : CRect();
    };
    // Runs once the popup is up; each step posts the keys for the next and then the next step, so
    // keys and steps are handled in queue order.
    probe.Post([&] {
        pPopup = FindShownPopup();
        ASSERT_NE(pPopup, nullptr);
        pPopup->GetWindowRect(&rcPopup);
        // With 301 items scrolling must be possible, and it starts at the top.
        EXPECT_GT(pPopup->GetScrollLimit(), 0);
        EXPECT_EQ(pPopup->GetScrollOffset(), 0);
        EXPECT_FALSE(ShownRect(0).IsRectEmpty()) << "the first item shows below the top scroll area";
        ::PostMessageA(hFrame, WM_KEYDOWN, VK_END, 0);
        probe.Post([&] {
            // End selects the last item and scrolls it into view.
            EXPECT_EQ(pPopup->GetSelected(), 300);
            EXPECT_EQ(pPopup->GetScrollOffset(), pPopup->GetScrollLimit());
            EXPECT_FALSE(ShownRect(300).IsRectEmpty());
            EXPECT_TRUE(ShownRect(0).IsRectEmpty());
            // The wheel over the popup scrolls it back up.
            const CPoint ptMiddle = rcPopup.CenterPoint();
            ::PostMessageA(pPopup->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 100 * WHEEL_DELTA), MAKELPARAM(ptMiddle.x, ptMiddle.y));
            // The wheel delta of 100 notches takes the offset back to 0 whatever the limit is.
            probe.Post([&] {
                EXPECT_EQ(pPopup->GetScrollOffset(), 0);
                // Home and Up wrap to the last item again; Enter runs it.
                ::PostMessageA(hFrame, WM_KEYDOWN, VK_HOME, 0);
                ::PostMessageA(hFrame, WM_KEYDOWN, VK_UP, 0);
                ::PostMessageA(hFrame, WM_KEYDOWN, VK_RETURN, 0);
            });
        });
    });
    // Returns only when the popup closes; all three steps run inside this call.
    const int nChosen = TrackWithLimit(Bars(), hMenu, 100, 100, m_pFrame);
    // Three steps show the tracking loop served every posted step before Enter ended it.
    EXPECT_EQ(probe.m_nStepsRun, 3);
    // Home selects index 0 and Up wraps to index 300, whose id is 1000+299 = 1299.
    EXPECT_EQ(nChosen, 1299);
    EXPECT_LE(rcPopup.Height(), rcWork.Height());
    EXPECT_LE(rcPopup.Width(), rcWork.Width());
    // The whole popup lies in the work area: the top-left corner inside it and neither the right
    // nor the bottom edge beyond it.
    EXPECT_TRUE(rcWork.PtInRect(rcPopup.TopLeft()) && rcPopup.bottom <= rcWork.bottom && rcPopup.right <= rcWork.right)
        << rcPopup.left << "," << rcPopup.top << " " << rcPopup.right << "," << rcPopup.bottom;
    EXPECT_FALSE(Bars()->IsTracking());
    EXPECT_EQ(FindShownPopup(), nullptr);
    PumpMessages();
    ::DestroyMenu(hMenu);
}

// A top-level window that counts the clicks it gets.
int s_nOtherClicks = 0;
// Counts left button presses in s_nOtherClicks and leaves every message to default handling.
LRESULT CALLBACK CountsClicks(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN)
        s_nOtherClicks++;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST_F(CommandBarsWinTest, AMenuClosesCleanlyWhenAClickTheFocusOrTheApplicationGoElsewhere)
{
    const HMENU hMenu = ::CreatePopupMenu();
    for (int i = 0; i < 5; i++)
        ::AppendMenuA(hMenu, MF_STRING, 1000 + i, ("Item " + std::to_string(i)).c_str());
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CountsClicks;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "NuvTestOtherWindow";
    ::RegisterClassA(&wc);
    // Shown at 600,400, away from the popup opened at 100,100, as a separate target for a click,
    // activation and focus.
    const HWND hOther = ::CreateWindowExA(0, wc.lpszClassName, "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 200, 150,
                                          nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hOther, nullptr);
    // Reset here, since it is checked once after all five cases.
    s_nOtherClicks = 0;
    const struct
    {
        const char* pszName;
        std::function<void()> fnElsewhere;
    } arCases[] = {
        {"a click in another window", [&] { ::PostMessageA(hOther, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50)); }},
        {"another window of the program activated", [&] { ::SetActiveWindow(hOther); }},
        {"the focus taken by another window", [&] { ::SetFocus(hOther); }},
        {"the application deactivated", [&] { m_pFrame->SendMessage(WM_ACTIVATEAPP, FALSE, 0); }},
        {"the frame told to cancel modes", [&] { m_pFrame->SendMessage(WM_CANCELMODE); }},
    };
    // For each way input leaves the menu, tracking must end with no command and the queued Enter
    // must go to the frame, not to a menu item.
    for (const auto& elsewhere : arCases)
    {
        // A new probe for each case; its window is destroyed at the end of the iteration.
        CTrackingProbe probe;
        bool bWasTracking = false;
        probe.Post([&] {
            // Confirms the menu really was open and tracking when the first step ran.
            bWasTracking = Bars()->IsTracking() && FindShownPopup() != nullptr;
            // Down makes the first item hot; then the input goes elsewhere; Enter would run the item.
            ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
            probe.Post([&] {
                elsewhere.fnElsewhere();
                ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
            });
        });
        // The item counter before tracking; it must not move, since Enter must not run the hot
        // item.
        const int nOldItems = m_pFrame->m_nTestItems;
        const int nChosen = TrackWithLimit(Bars(), hMenu, 100, 100, m_pFrame);
        EXPECT_TRUE(bWasTracking) << elsewhere.pszName;
        EXPECT_EQ(probe.m_nStepsRun, 2) << elsewhere.pszName;
        EXPECT_FALSE(Bars()->IsTracking()) << elsewhere.pszName;
        EXPECT_EQ(FindShownPopup(), nullptr) << elsewhere.pszName;
        PumpMessages();   // the key left over goes to the frame, not to a menu
        // Nothing chosen: the menu ended before Enter came.
        EXPECT_EQ(nChosen, 0) << elsewhere.pszName;
        EXPECT_EQ(m_pFrame->m_nTestItems, nOldItems) << elsewhere.pszName;
        // Gives the frame activation back for the next case, since several cases move it to the
        // other window.
        m_pFrame->SetActiveWindow();
    }
    // Only the first case clicks, so a count of one shows that click was passed on rather than
    // swallowed by the menu.
    EXPECT_EQ(s_nOtherClicks, 1) << "the click that ended the menu reached its window";

    // The bars stay usable: the next menu tracks and runs its item.
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    // Down makes item 0 hot and Enter returns its id, 1000.
    EXPECT_EQ(TrackWithLimit(Bars(), hMenu, 100, 100, m_pFrame), 1000);
    ::DestroyWindow(hOther);
    ::DestroyMenu(hMenu);
}

TEST_F(CommandBarsWinTest, AddOrRemoveButtonsInTheExpandPopupHidesAButtonOfTheBar)
{
    CNUVToolBar* pBar = m_pFrame->m_pStandard;
    // Standard shows its expand button, whose popup this test drives.
    ASSERT_TRUE(pBar->IsExpandButtonShown());
    CNUVControl* pFirst = pBar->GetControls()->GetAt(0);
    // Kept to see the second button move left once the first is hidden.
    const CRect rcSecondBefore = pBar->GetControls()->GetAt(1)->GetRect();
    const HWND hFrame = m_pFrame->m_hWnd;
    CTrackingProbe probe;
    CString strAddRemove;
    int nItems = 0;
    bool bFirstChecked = false;
    bool bFirstUnchecked = false;
    probe.Post([&] {
        CNUVPopupBar* pPopup = FindShownPopup();
        ASSERT_NE(pPopup, nullptr);
        CNUVControls* pControls = pPopup->GetControls();
        // The last item of the expand popup is the entry checked below to be "&Add or Remove
        // Buttons".
        strAddRemove = pControls->GetAt(pControls->GetCount() - 1)->GetCaption();
        // End, Right: the submenu of the bar's buttons; Down, Enter: the first one is hidden.
        for (const WPARAM nKey : {VK_END, VK_RIGHT})
            ::PostMessageA(hFrame, WM_KEYDOWN, nKey, 0);
        // pControls is a local of the outer step and ends when that step returns, so it is
        // captured by value; the test's locals are captured by reference.
        probe.Post([&, pControls] {
            auto* pAddRemove = DYNAMIC_DOWNCAST(CNUVControlPopup, pControls->GetAt(pControls->GetCount() - 1));
            ASSERT_NE(pAddRemove, nullptr);
            // The submenu of that entry, opened by End and Right.
            auto* pSub = static_cast<CNUVPopupBar*>(pAddRemove->GetCommandBar());
            ASSERT_TRUE(pSub && pSub->IsShown());
            nItems = pSub->GetControls()->GetCount();
            ASSERT_GT(nItems, 0);
            // Buttons shown on the bar are checked in the list, so the first starts checked.
            bFirstChecked = pSub->GetControls()->GetAt(0)->GetChecked();
            ::PostMessageA(hFrame, WM_KEYDOWN, VK_RETURN, 0);
            // pSub is captured by value for the same reason as pControls.
            probe.Post([&, pSub] {
                // Enter must uncheck the first item while the submenu stays open, unlike an
                // ordinary command that closes the menus.
                bFirstUnchecked = !pSub->GetControls()->GetAt(0)->GetChecked() && pSub->IsShown();
                // Escape three times closes the open popups so that ShowExpandPopup returns.
                for (int i = 0; i < 3; i++)
                    ::PostMessageA(hFrame, WM_KEYDOWN, VK_ESCAPE, 0);
            });
        });
    });
    s_pBarsToClose = Bars();
    // Tracks like a menu and returns only when its popups close; the probe's steps run inside it.
    pBar->ShowExpandPopup();
    s_pBarsToClose = nullptr;
    EXPECT_EQ(probe.m_nStepsRun, 3);
    EXPECT_EQ(strAddRemove, CString("&Add or Remove Buttons"));
    EXPECT_EQ(nItems, pBar->GetControls()->GetCount()) << "one item per button of the bar";
    EXPECT_TRUE(bFirstChecked);
    EXPECT_TRUE(bFirstUnchecked) << "the item is unchecked and the submenu stays open";
    // Hiding through the list sets NUV_HIDE_CUSTOMIZE on the button, makes it invisible and marks
    // the bars' options dirty.
    EXPECT_TRUE(pFirst->GetHideFlags() & NUV_HIDE_CUSTOMIZE);
    EXPECT_FALSE(pFirst->IsVisible());
    EXPECT_TRUE(Bars()->GetCommandBarsOptions()->m_bDirty);
    PumpMessages();
    // After the pending layout runs, the second button has moved left into the space the first one
    // left.
    EXPECT_LT(pBar->GetControls()->GetAt(1)->GetRect().left, rcSecondBefore.left) << "the bar closes the gap";
    EXPECT_FALSE(Bars()->IsTracking());
}

TEST_F(CommandBarsWinTest, AMnemonicOnTheMenuBarOpensItsMenuAndEscapeClosesIt)
{
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // 'v' matches "&View"; HandleMnemonic opens View's popup and returns after the Escape queued
    // above closes it.
    EXPECT_TRUE(m_pFrame->m_pMenuBar->HandleMnemonic('v'));
    auto* pView = static_cast<CNUVControlPopup*>(m_pFrame->m_pMenuBar->GetControls()->GetAt(1));
    auto* pPopup = static_cast<CNUVPopupBar*>(pView->GetCommandBar());
    ASSERT_NE(pPopup, nullptr);
    // A window handle on the popup shows it was created and shown at some point; IsShown tells
    // that it is closed now.
    EXPECT_TRUE(pPopup->m_hWnd != nullptr) << "the View menu was shown";
    EXPECT_FALSE(pPopup->IsShown());
    EXPECT_EQ(m_pFrame->m_pMenuBar->GetTracking(), 0);
    // No top-level menu has q as its mnemonic, so nothing opens.
    EXPECT_FALSE(m_pFrame->m_pMenuBar->HandleMnemonic('q'));
}

TEST_F(CommandBarsWinTest, AltTakesTheMenuBarIntoKeyboardModeAndTheArrowsOpenAMenu)
{
    // Right moves from File to View, Down opens View, Escape closes it.
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    // SC_KEYMENU with lParam 0 is Alt alone: the bar enters keyboard mode and the queued keys are
    // handled inside that mode.
    m_pFrame->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
    auto* pFile = static_cast<CNUVControlPopup*>(m_pFrame->m_pMenuBar->GetControls()->GetAt(0));
    auto* pView = static_cast<CNUVControlPopup*>(m_pFrame->m_pMenuBar->GetControls()->GetAt(1));
    EXPECT_TRUE(static_cast<CNUVPopupBar*>(pView->GetCommandBar())->m_hWnd != nullptr) << "View was opened";
    EXPECT_TRUE(static_cast<CNUVPopupBar*>(pFile->GetCommandBar())->m_hWnd == nullptr) << "File was not";
    // Tracking 0 and no selected control: the bar left keyboard mode entirely after Escape.
    EXPECT_EQ(m_pFrame->m_pMenuBar->GetTracking(), 0);
    EXPECT_EQ(m_pFrame->m_pMenuBar->GetSelected(), -1);
    EXPECT_FALSE(Bars()->IsTracking());
}

// Pumps as the program's own loop does: the frame sees each message before it is dispatched.
void PumpThroughFrame(CFrameWnd* pFrame, DWORD dwMilliseconds)
{
    // The same wrap-safe tick arithmetic as in PumpFor.
    const DWORD dwStart = ::GetTickCount();
    while (::GetTickCount() - dwStart < dwMilliseconds)
    {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // PreTranslateMessage gets the first look, as in the program; a message it takes is
            // not dispatched.
            if (!pFrame->PreTranslateMessage(&msg))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
    }
}

// Alt as the keyboard state shows it; posted key messages do not change that state.
void SetAltHeld(bool bHeld)
{
    BYTE arState[256] = {};
    ::GetKeyboardState(arState);
    // The high bit 0x80 marks a key as down in the keyboard state; generic and left Alt are set
    // together.
    arState[VK_MENU] = arState[VK_LMENU] = bHeld ? 0x80 : 0;
    ::SetKeyboardState(arState);
}

// Counts the SC_KEYMENU commands of Alt alone (or F10) that windows of this thread receive.
int s_nKeyMenus = 0;
LRESULT CALLBACK CountKeyMenu(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The low four bits of WM_SYSCOMMAND's wParam are used by the system, hence the 0xFFF0 mask;
    // lParam 0 means the menu was asked for by keyboard without a character.
    if (nCode == HC_ACTION && pMsg->message == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_KEYMENU && pMsg->lParam == 0)
        s_nKeyMenus++;
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// A window that handles its mouse buttons itself, as the editor does.
LRESULT CALLBACK TakesItsClicks(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Left, right and middle button messages lie in this one range and are all swallowed, so
    // default handling never sees them.
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
        return 0;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST_F(CommandBarsWinTest, AClickWhileAltIsHeldKeepsTheReleaseOfAltFromWakingTheMenuBar)
{
    // Alt down, a click (an Alt+drag in the editor), Alt up. The editor keeps its clicks from the
    // default handling, which under Wine then still sends SC_KEYMENU when Alt goes up; the menu
    // bar must not take the keys that follow.
    const HWND hFrame = m_pFrame->m_hWnd;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &TakesItsClicks;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "NuvTestTakesClicks";
    ::RegisterClassA(&wc);
    // A child of the MDI client at 10,10; the posted clicks at 20,20 and 40,30 are in its own
    // client coordinates.
    const HWND hEditor = ::CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100,
                                           m_pFrame->m_hWndMDIClient, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hEditor, nullptr);
    auto* pView = static_cast<CNUVControlPopup*>(m_pFrame->m_pMenuBar->GetControls()->GetAt(1));
    // A call-window-procedure hook on this thread sees sent SC_KEYMENU commands before the window
    // handles them.
    const HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &CountKeyMenu, nullptr, ::GetCurrentThreadId());
    // Alt goes down, the editor may get a click, Alt goes up. Were the bar in keyboard mode then,
    // Right and Down would open View and Escape end it.
    auto PressAlt = [&](bool bClick)
    {
        s_nKeyMenus = 0;
        // Posted key messages do not change the key state, so Alt is set down by hand for any code
        // that asks whether it is held.
        SetAltHeld(true);
        ::PostMessageA(hFrame, WM_SYSKEYDOWN, VK_MENU, 0x20380001);   // scan code 0x38, Alt context
        if (bClick)
        {
            ::PostMessageA(hEditor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
            ::PostMessageA(hEditor, WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
        }
        // The frame sees the Alt press and the clicks through PreTranslateMessage, as in the
        // program.
        PumpThroughFrame(m_pFrame, 50);
        // Alt is released in the state before its key-up is posted, so the state and the message
        // agree; the key-up carries the same scan code.
        SetAltHeld(false);
        ::PostMessageA(hFrame, WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0380001u));
        for (const WPARAM nKey : {VK_RIGHT, VK_DOWN, VK_ESCAPE})
            ::PostMessageA(hFrame, WM_KEYDOWN, nKey, 0);
        // The key-up may bring SC_KEYMENU; Right, Down and Escape follow it in the queue and would
        // open and close View in keyboard mode.
        PumpThroughFrame(m_pFrame, 100);
    };

    PressAlt(/*bClick=*/true);
    EXPECT_GE(s_nKeyMenus, 1) << "the release of Alt reached the frame as SC_KEYMENU";
    EXPECT_TRUE(static_cast<CNUVPopupBar*>(pView->GetCommandBar())->m_hWnd == nullptr) << "View was not opened";
    EXPECT_EQ(m_pFrame->m_pMenuBar->GetTracking(), 0);
    EXPECT_FALSE(Bars()->IsTracking());

    // The next Alt pressed and released alone takes the bar into keyboard mode again.
    PressAlt(/*bClick=*/false);
    ::UnhookWindowsHookEx(hHook);
    ::DestroyWindow(hEditor);
    EXPECT_GE(s_nKeyMenus, 1);
    EXPECT_TRUE(static_cast<CNUVPopupBar*>(pView->GetCommandBar())->m_hWnd != nullptr) << "View was opened";
    EXPECT_FALSE(Bars()->IsTracking());
}

// The menu bar's controls as "caption|caption|...", window buttons by their ids.
std::string MenuBarCaptions(CNUVMenuBar* pBar)
{
    // Hidden controls are left out, and captions are joined with "|" between them.
    std::string strCaptions;
    CNUVControls* pControls = pBar->GetControls();
    for (int i = 0; i < pControls->GetCount(); i++)
    {
        const CNUVControl* pControl = pControls->GetAt(i);
        if (!pControl->IsVisible())
            continue;
        strCaptions += strCaptions.empty() ? "" : "|";
        // Temporary controls appear by their ids, other controls by their captions.
        strCaptions += pControl->IsTemporary() ? std::to_string(pControl->GetID()) : std::string(pControl->GetCaption().GetString());
    }
    return strCaptions;
}

TEST_F(CommandBarsWinTest, TheMenuBarFollowsTheDocumentMenuAndShowsTheButtonsOfAMaximizedDocument)
{
    CNUVMenuBar* pBar = m_pFrame->m_pMenuBar;
    // Set before any document, so the bar can show the controls of a maximized document.
    pBar->SetFlags(NUV_BARFLAG_SHOWMDISYSMENU);
    const HWND hClient = m_pFrame->m_hWndMDIClient;
    const std::string strFrameMenu = "&File|&View|&Tools|&Help";
    EXPECT_EQ(MenuBarCaptions(pBar), strFrameMenu);
    CNUVControls* pFrameControls = pBar->GetControls();

    // A document comes: the client is given the document type's menu, the bar shows it.
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    const HMENU hDocMenu = ::LoadMenuA(hInstance, MAKEINTRESOURCEA(IDR_SCRIVOTYPE));
    const HMENU hFrameMenu = ::LoadMenuA(hInstance, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ::SendMessageA(hClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hDocMenu), reinterpret_cast<LPARAM>(::GetSubMenu(hDocMenu, 4)));
    const std::string strDocMenu = "&File|&Edit|&View|&Tools|&Window|&Help";
    // Index 4 of the document menu is "&Window" in this list, the submenu given to the client
    // above as its window menu.
    EXPECT_EQ(MenuBarCaptions(pBar), strDocMenu);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), nullptr) << "the frame shows no menu of its own";
    CNUVControls* pDocControls = pBar->GetControls();

    WNDCLASSA wc = {};
    wc.lpfnWndProc = &::DefMDIChildProcA;
    wc.hInstance = hInstance;
    wc.lpszClassName = "NuvTestMDIDocument";
    ::RegisterClassA(&wc);
    // Created maximized, so the bar should gain the document's controls at both ends.
    MDICREATESTRUCTA mcs = {wc.lpszClassName, "doc.txt", hInstance, 0, 0, 300, 200,
                            WS_VISIBLE | WS_MAXIMIZE | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    const HWND hChild = reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(hChild, nullptr);
    // Four temporary controls around the document menu: one id before it and three after it.
    const std::string strWithButtons = "9154|" + strDocMenu + "|9153|9152|9151";
    // The bar follows through queued messages, so the loop runs until the captions match.
    ASSERT_TRUE(RunMessageLoopUntil([&] { return MenuBarCaptions(pBar) == strWithButtons; })) << MenuBarCaptions(pBar);
    // The icon first, the three buttons at the right end of the bar.
    CNUVControls* pControls = pBar->GetControls();
    CRect rcBar;
    pBar->GetClientRect(&rcBar);
    const CRect rcClose = pControls->GetAt(pControls->GetCount() - 1)->GetRect();
    // The close button ends within 12 pixels of the bar's right edge, and the first control starts
    // within 12 pixels of its left edge.
    EXPECT_GT(rcClose.right, rcBar.right - 12) << rcClose.right << " of " << rcBar.right;
    EXPECT_LT(pControls->GetAt(0)->GetRect().left, 12);

    // Restored, the document has no buttons on the bar; maximized again, they come back.
    ::SendMessageA(hClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hChild), 0);
    EXPECT_TRUE(RunMessageLoopUntil([&] { return MenuBarCaptions(pBar) == strDocMenu; })) << MenuBarCaptions(pBar);
    ::SendMessageA(hClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hChild), 0);
    EXPECT_TRUE(RunMessageLoopUntil([&] { return MenuBarCaptions(pBar) == strWithButtons; })) << MenuBarCaptions(pBar);

    // The close button closes the document; the frame's menu comes back, converted once per menu.
    EXPECT_TRUE(pBar->ExecuteWindowCommand(NUV_ID_MENUBAR_CLOSE));
    // Closing goes through messages; the loop waits until the child window is destroyed.
    ASSERT_TRUE(RunMessageLoopUntil([&] { return !::IsWindow(hChild); }));
    EXPECT_TRUE(RunMessageLoopUntil([&] { return MenuBarCaptions(pBar) == strDocMenu; })) << MenuBarCaptions(pBar);
    ::SendMessageA(hClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hFrameMenu), 0);
    // The frame menu loaded here is a handle the bar had not seen, so its controls are built anew
    // rather than the first ones reused.
    EXPECT_EQ(MenuBarCaptions(pBar), strFrameMenu);
    EXPECT_NE(pBar->GetControls(), pFrameControls) << "a menu handle the bar had not seen is converted";
    ::SendMessageA(hClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hDocMenu), 0);
    // Setting the document menu again reuses the controls built for it earlier.
    EXPECT_EQ(pBar->GetControls(), pDocControls) << "the document menu is kept";
    // With the document gone there is no window for the close command, which returns FALSE.
    EXPECT_FALSE(pBar->ExecuteWindowCommand(NUV_ID_MENUBAR_CLOSE)) << "no document window";
    ::DestroyMenu(hDocMenu);
    ::DestroyMenu(hFrameMenu);
}

TEST_F(CommandBarsWinTest, TheListOfToolbarsHidesAToolbarAndTheFrameLaysOutAgain)
{
    // Right-clicking the bar at 5,5 opens the list of toolbars; the keys posted after it are read
    // by that popup's loop.
    const HWND hBar = m_pFrame->m_pStandard->m_hWnd;
    CRect rcClientBefore;
    ::GetWindowRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcClientBefore));
    ::PostMessageA(hBar, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(m_pFrame->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    // Waits until the chosen entry has hidden Standard.
    ASSERT_TRUE(RunMessageLoopUntil([&] { return !m_pFrame->m_pStandard->IsVisible(); }));
    EXPECT_FALSE(::IsWindowVisible(hBar));
    CRect rcClientAfter;
    ::GetWindowRect(m_pFrame->m_hWndMDIClient, AsRECT(&rcClientAfter));
    // Without Standard the top dock bar shrinks and the client moves up.
    EXPECT_LT(rcClientAfter.top, rcClientBefore.top);
    EXPECT_TRUE(Bars()->GetCommandBarsOptions()->m_bDirty);
}

TEST_F(CommandBarsWinTest, TheWindowListShowsNineWindowsNumberedWithTheActiveOneChecked)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &::DefMDIChildProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "NuvTestMDIChild";
    ::RegisterClassA(&wc);
    // Eleven children, two more than the list shows.
    for (int i = 0; i < 11; i++)
    {
        // The first title holds an ampersand, to check it is doubled in the list rather than read
        // as a mnemonic.
        const CString strTitle = i == 0 ? CString("R&D.txt") : CString("doc") + CString(std::to_string(i));
        MDICREATESTRUCTA mcs = {"NuvTestMDIChild", strTitle, ::GetModuleHandleA(nullptr), 0, 0, 200, 100, WS_VISIBLE, 0};
        ASSERT_NE(::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)), 0);
    }
    // The third window is the active one.
    const HWND hActive = ::GetDlgItem(m_pFrame->m_hWndMDIClient, 0xFF02);
    ASSERT_NE(hActive, nullptr);
    ::SendMessageA(m_pFrame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hActive), 0);
    CNUVControls* pControls = m_pFrame->m_pStandard->GetControls();
    CNUVControl* pList = pControls->Add(nuvControlButton, ID_WINDOW_LIST);
    // Measuring the list control expands it into temporary entries placed right after it, while
    // the list control itself stays hidden.
    pList->OnMeasure();
    const int nList = pControls->IndexOf(pList);
    EXPECT_FALSE(pList->IsVisible());
    int nChecked = 0;
    for (int i = 1; i <= 9; i++)
    {
        CNUVControl* pItem = pControls->GetAt(nList + i);
        ASSERT_NE(pItem, nullptr);
        ASSERT_TRUE(pItem->IsTemporary());
        // Each entry starts with "&n " for n from 1 to 9.
        EXPECT_EQ(pItem->GetCaption().Left(3), CString("&") + CString(std::to_string(i)) + " ");
        if (pItem->GetChecked())
        {
            nChecked++;
            EXPECT_EQ(::GetDlgItem(m_pFrame->m_hWndMDIClient, pItem->GetID()), hActive);
        }
    }
    // Window "R&D.txt" is shown as "&1 R&&D.txt".
    EXPECT_EQ(pControls->GetAt(nList + 1)->GetCaption(), "&1 R&&D.txt");
    EXPECT_EQ(nChecked, 1);
    // The third entry is the window activated above, and it is the only checked one.
    EXPECT_TRUE(pControls->GetAt(nList + 3)->GetChecked());
    CNUVControl* pAfter = pControls->GetAt(nList + 10);
    // Position 10 is empty or an ordinary control, so the list stopped at nine.
    EXPECT_TRUE(pAfter == nullptr || !pAfter->IsTemporary()) << "only nine windows are listed";
}

TEST_F(CommandBarsWinTest, CloseIsRefusedWhileCustomizingAndPreviewHidesExactlyTheVisibleBars)
{
    // While customizing, WM_CLOSE must leave the frame alive.
    Bars()->m_bCustomizing = TRUE;
    m_pFrame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(m_pFrame->IsWindow());
    Bars()->m_bCustomizing = FALSE;

    m_pFrame->m_pStandard->SetVisible(FALSE);
    // Preview hides the bars that are visible and turns the shortcuts off; Standard is already
    // hidden beforehand.
    m_pFrame->OnSetPreviewMode(TRUE);
    EXPECT_FALSE(m_pFrame->m_pMenuBar->IsVisible());
    EXPECT_TRUE(Bars()->GetShortcutManager()->IsDisabled());
    m_pFrame->OnSetPreviewMode(TRUE);   // the same state again changes nothing
    // Leaving preview restores only the bars it hid: the menu bar comes back and Standard stays
    // hidden.
    m_pFrame->OnSetPreviewMode(FALSE);
    EXPECT_TRUE(m_pFrame->m_pMenuBar->IsVisible());
    EXPECT_FALSE(m_pFrame->m_pStandard->IsVisible());
    EXPECT_FALSE(Bars()->GetShortcutManager()->IsDisabled());
}

TEST_F(CommandBarsWinTest, ALaterLayoutWaitsForIdleTimeAndPromptsGiveWayToReady)
{
    // TRUE delays the layout: it only sets idleLayout on the frame.
    Bars()->RelayoutFrame(TRUE);
    EXPECT_TRUE(m_pFrame->m_nIdleFlags & CFrameWnd::idleLayout);
    IdleUpdate(m_pFrame);
    // The update pass performs the delayed layout and clears the flag, leaving the status bar at
    // "Ready".
    EXPECT_FALSE(m_pFrame->m_nIdleFlags & CFrameWnd::idleLayout);
    EXPECT_EQ(m_pFrame->m_wndStatusBar.GetPaneText(0), "Ready");

    // Hovering a button shows its prompt; leaving the bar brings "Ready" back.
    CNUVControl* pOpen = m_pFrame->m_pStandard->GetControls()->FindControl(nuvControlButton, ID_FILE_OPEN, FALSE, FALSE);
    // Hovering Open shows its prompt, the same text GetMessageString gives for ID_FILE_OPEN.
    m_pFrame->m_pStandard->SendMessage(WM_MOUSEMOVE, 0, CenterOf(pOpen));
    CString strPrompt;
    m_pFrame->GetMessageString(ID_FILE_OPEN, strPrompt);
    EXPECT_FALSE(strPrompt.IsEmpty());
    EXPECT_EQ(m_pFrame->m_wndStatusBar.GetPaneText(0), strPrompt);
    // Leaving the bar puts "Ready" back in pane 0.
    m_pFrame->m_pStandard->SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(m_pFrame->m_wndStatusBar.GetPaneText(0), "Ready");
}

TEST(PaintManagerWinTest, ThemesAreChosenByNumberAndBuildTheirFonts)
{
    const struct
    {
        int nTheme;
        const char* pszClass;
    } arCases[] = {{0, "CNUVDefaultTheme"}, {1, "CNUVOfficeTheme"}, {2, "CNUVOffice2003Theme"}, {3, "CNUVNativeXPTheme"},
                   {4, "CNUVWhidbeyTheme"}, {5, "CNUVOffice2007Theme"}, {6, "CNUVRibbonTheme"},
                   {7, "CNUVVisualStudio2008Theme"}, {8, "CNUVDefaultTheme"}, {99, "CNUVDefaultTheme"}};
    for (const auto& c : arCases)
    {
        // Each number makes its own theme object that reports that number back; 8 and 99 give the
        // default theme yet still report the number asked for.
        CNUVPaintManager* pManager = CNUVPaintManager::CreateTheme(c.nTheme);
        EXPECT_STREQ(pManager->GetRuntimeClass()->m_lpszClassName, c.pszClass);
        EXPECT_EQ(pManager->GetThemeNumber(), c.nTheme);
        // CreateTheme hands out a new object each time, released here through its reference count.
        pManager->InternalRelease();
    }
    // SetTheme replaces the global paint manager, whose fonts are checked below.
    CNUVPaintManager::SetTheme(nuvThemeWhidbey);
    CNUVPaintManager* pGlobal = CNUVPaintManager::GetGlobal();
    EXPECT_TRUE(pGlobal->IsKindOf(RUNTIME_CLASS(CNUVWhidbeyTheme)));
    EXPECT_EQ(pGlobal->GetThemeNumber(), nuvThemeWhidbey);
    LOGFONTA lf = {};
    ASSERT_TRUE(pGlobal->m_fontRegular.GetLogFont(&lf));
    LOGFONTA lfBold = {};
    ASSERT_TRUE(pGlobal->m_fontRegularBold.GetLogFont(&lfBold));
    EXPECT_EQ(lfBold.lfWeight, FW_BOLD);
    LOGFONTA lfVert = {};
    ASSERT_TRUE(pGlobal->m_fontVert.GetLogFont(&lfVert));
    // Both values are in tenths of a degree, as LOGFONT defines them.
    EXPECT_EQ(lfVert.lfEscapement, 2700);
    EXPECT_EQ(lfVert.lfOrientation, 900);
    EXPECT_GT(pGlobal->GetTextHeight(), 6);
    // The button face colour follows the system colour.
    EXPECT_EQ(pGlobal->GetColor(NUV_COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));

    // A manager installed directly is reported as custom, even though it was made from a numbered
    // theme.
    CNUVPaintManager::InstallPaintManager(CNUVPaintManager::CreateTheme(nuvThemeOffice));
    EXPECT_EQ(CNUVPaintManager::GetGlobal()->GetThemeNumber(), nuvThemeCustom);
    // Back to the default theme, so later tests do not run under this one.
    CNUVPaintManager::SetTheme(nuvThemeDefault);
}

TEST(ImageDrawWinTest, TheProgramsBitmapsLoadWithTheirSizes)
{
    // Sixteen pictures of 16 pixels side by side.
    EXPECT_EQ(CNUVImageDraw::LoadBitmapResource(IDR_MAINFRAME).GetWidth(), 16 * 16);
    EXPECT_EQ(CNUVImageDraw::LoadBitmapResource(NUV_IDB_MDIBUTTONS).GetWidth(), 4 * 16);
    const CNUVImageManagerImage pictures = CNUVImageDraw::LoadBitmapResource(NUV_IDB_PICTURES);
    EXPECT_EQ(pictures.GetWidth(), 42 * 16);
    EXPECT_EQ(pictures.GetHeight(), 16);
    // A missing bitmap gives an empty image rather than a failure.
    EXPECT_TRUE(CNUVImageDraw::LoadBitmapResource(4242).IsEmpty());
    // An icon's mask makes its pixels transparent: here the top half.
    BYTE arMask[16 * 2] = {};
    // A 1-bit 16x16 bitmap has 2 bytes per row; rows 0 to 7 all ones mark the top half as
    // transparent in the icon's mask.
    for (int y = 0; y < 8; y++)
        arMask[2 * y] = arMask[2 * y + 1] = 0xFF;
    const HBITMAP hMask = ::CreateBitmap(16, 16, 1, 1, arMask);
    const HDC hScreen = ::GetDC(nullptr);
    // The colour part, compatible with the screen and filled red below.
    const HBITMAP hColor = ::CreateCompatibleBitmap(hScreen, 16, 16);
    const HDC hMem = ::CreateCompatibleDC(hScreen);
    const HGDIOBJ hOld = ::SelectObject(hMem, hColor);
    const RECT rcAll = {0, 0, 16, 16};
    const HBRUSH hRed = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(hMem, &rcAll, hRed);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    // An icon, not a cursor, with hotspot 0,0, then the mask and the colour bitmaps.
    ICONINFO info = {TRUE, 0, 0, hMask, hColor};
    const HICON hIcon = ::CreateIconIndirect(&info);
    const CNUVImageManagerImage icon = CNUVImageDraw::FromIcon(hIcon);
    ASSERT_FALSE(icon.IsEmpty());
    // Row 3 is in the masked half and reads 0; row 12 keeps the red fill.
    EXPECT_EQ(icon.GetPixel(3, 3), 0u);
    EXPECT_EQ(icon.GetPixel(3, 12), 0xFFFF0000u);
    ::DestroyIcon(hIcon);
    ::DeleteObject(hRed);
    ::DeleteObject(hMask);
    ::DeleteObject(hColor);
}
