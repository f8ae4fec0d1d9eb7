// The menu bar, the "Standard" toolbar, their popups and the status bar through the real program:
// one start from empty settings, used by keyboard and mouse as a person would.
#include <windows.h>

#include <algorithm>
#include <string>

#include "support/E2ETest.h"

using namespace NUVE2E;

namespace
{
constexpr int kStatusBarId = 0xE801;
constexpr int kMessagePane = 0;
constexpr int kRowColPane = 1;

// The docked bar with that title (the bars are children of the frame's dock bars).
HWND FindBar(HWND hMain, const char* pszTitle)
{
    struct Search
    {
        const char* pszTitle;
        HWND hFound;
    } search = {pszTitle, nullptr};
    ::EnumChildWindows(
        hMain,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            if (GetClassNameOf(hWnd) == "NUVToolBar" && GetWindowTextOf(hWnd) == pSearch->pszTitle)
            {
                pSearch->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

bool WaitForPaneText(HWND hStatus, int nPane, const std::string& strText)
{
    for (int i = 0; i < 100; i++)
    {
        if (GetStatusBarPaneText(hStatus, nPane) == strText)
            return true;
        ::Sleep(50);
    }
    return false;
}

// The open menu (a popup bar of the program), waiting up to a time for it to appear or go.
HWND WaitForPopup(const CScrivoraProcess& app, bool bShown, DWORD dwTimeoutMs = 5000)
{
    for (DWORD dwWaited = 0;; dwWaited += 50)
    {
        const HWND hPopup = app.FindWindow("NUVPopupBar", nullptr);
        if ((hPopup != nullptr) == bShown || dwWaited >= dwTimeoutMs)
            return hPopup;
        ::Sleep(50);
    }
}

bool IsDark(COLORREF clr)
{
    return GetRValue(clr) < 100 && GetGValue(clr) < 100 && GetBValue(clr) < 100;
}

// Dark (text or glyph) pixels of a window's picture inside a rectangle of its client area.
int CountDarkPixels(HWND hWnd, RECT rcClient)
{
    const Screenshot shot = CaptureWindow(hWnd);
    const RECT rcIn = ChildRectIn(hWnd, hWnd);   // the client area within the picture
    int nDark = 0;
    for (int y = rcClient.top; y < rcClient.bottom; y++)
        for (int x = rcClient.left; x < rcClient.right; x++)
            nDark += IsDark(shot.GetPixel(rcIn.left + x, rcIn.top + y)) ? 1 : 0;
    return nDark;
}

// The centre of the toolbar's nth button: buttons are the runs of columns whose middle differs
// from the bar's face at its right end (the gripper's dots are narrower than any icon).
POINT ButtonCentre(HWND hToolBar, int nButton)
{
    RECT rc = {};
    ::GetClientRect(hToolBar, &rc);
    const Screenshot shot = CaptureWindow(hToolBar);
    const RECT rcIn = ChildRectIn(hToolBar, hToolBar);
    const int yMid = rc.bottom / 2;
    int nRun = 0;
    int xStart = -1;
    for (int x = 0; x <= rc.right; x++)
    {
        bool bInk = false;
        for (int y = yMid - 4; x < rc.right && y <= yMid + 4; y++)
            bInk = bInk || shot.GetPixel(rcIn.left + x, rcIn.top + y) != shot.GetPixel(rcIn.left + rc.right - 2, rcIn.top + y);
        if (bInk && xStart < 0)
            xStart = x;
        if (!bInk && xStart >= 0)
        {
            if (x - xStart >= 8 && nRun++ == nButton)
                return POINT{(xStart + x) / 2, yMid};
            xStart = -1;
        }
    }
    return POINT{-1, -1};
}
}

class CommandBarsTest : public CE2ETest
{
protected:
    void SetUp() override
    {
        CE2ETest::SetUp();
        m_strFolder = MakeTempFolder("CommandBarsTest");
    }
    void TearDown() override
    {
        CE2ETest::TearDown();
        RemoveTree(m_strFolder);
    }
    std::string PathOf(const char* pszName) const { return m_strFolder + "\\" + pszName; }

    std::string m_strFolder;
};

TEST_F(CommandBarsTest, MenusToolbarAndStatusBarWorkByKeyboardAndMouse)
{
    ASSERT_TRUE(WriteFileBytes(PathOf("a.txt"), "alpha\r\n"));
    ASSERT_TRUE(WriteFileBytes(PathOf("b.txt"), "beta\r\n"));
    const HWND hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr);
    EXPECT_EQ(::GetMenu(hMain), nullptr) << "the frame still has a plain menu";

    // Cold start: the menu bar, the docked toolbar below it, the status bar with the caret pane.
    const HWND hMenuBar = FindBar(hMain, "Menu Bar");
    const HWND hToolBar = FindBar(hMain, "Standard");
    ASSERT_NE(hMenuBar, nullptr);
    ASSERT_NE(hToolBar, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hMenuBar) && ::IsWindowVisible(hToolBar));
    EXPECT_EQ(GetClassNameOf(::GetParent(hToolBar)), "NUVDockBar");
    RECT rcMenuBar = {};
    RECT rcToolBar = {};
    ::GetWindowRect(hMenuBar, &rcMenuBar);
    ::GetWindowRect(hToolBar, &rcToolBar);
    EXPECT_GE(rcToolBar.top, rcMenuBar.bottom) << "the toolbar is not in a row below the menu bar";
    EXPECT_GT(rcToolBar.right - rcToolBar.left, 200);
    const HWND hStatus = FindChildById(hMain, kStatusBarId);
    ASSERT_NE(hStatus, nullptr);
    EXPECT_EQ(GetStatusBarPaneText(hStatus, kRowColPane), "Ln 0, Col 0");
    EXPECT_TRUE(WaitForPaneText(hStatus, kMessagePane, "Ready")) << GetStatusBarPaneText(hStatus, kMessagePane);
    RECT rcMenuClient = {};
    ::GetClientRect(hMenuBar, &rcMenuClient);
    const RECT rcButtonsArea = {rcMenuClient.right - 60, 0, rcMenuClient.right, rcMenuClient.bottom};
    EXPECT_EQ(CountDarkPixels(hMenuBar, rcButtonsArea), 0) << "window buttons without a document";

    // Alt, then F: the File menu opens from the keyboard with its first item hot; Escape closes it.
    MovePointerAway();
    Activate(hMain);
    PressKey(VK_MENU);
    Settle(m_app.GetProcess(), 200);
    PressKey('F');
    const HWND hPopup = WaitForPopup(m_app, true);
    ASSERT_NE(hPopup, nullptr) << "Alt, F opened no menu";
    EXPECT_TRUE(WaitForPaneText(hStatus, kMessagePane, "Create a new document")) << GetStatusBarPaneText(hStatus, kMessagePane);
    // The items show their shortcuts from the frame's keys: "Ctrl+N" right of "New".
    RECT rcPopup = {};
    ::GetClientRect(hPopup, &rcPopup);
    const RECT rcShortcutOfNew = {rcPopup.right * 11 / 20, 4, rcPopup.right - 16, 24};
    EXPECT_GT(CountDarkPixels(hPopup, rcShortcutOfNew), 20) << "no shortcut text beside New";
    PressKey(VK_ESCAPE);
    Settle(m_app.GetProcess(), 200);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(WaitForPopup(m_app, false), nullptr) << "Escape left the menu open";
    EXPECT_TRUE(WaitForPaneText(hStatus, kMessagePane, "Ready")) << GetStatusBarPaneText(hStatus, kMessagePane);
    // No document yet: the menu has no Window menu, so Alt+W opens nothing.
    PressKey('W', false, false, true);
    Settle(m_app.GetProcess(), 300);
    EXPECT_EQ(m_app.FindWindow("NUVPopupBar", nullptr), nullptr) << "a Window menu without a document";
    PressKey(VK_ESCAPE);

    // A click on the toolbar's Open button shows the Open dialog; two files are opened with it.
    const POINT ptOpen = ButtonCentre(hToolBar, 1);
    ASSERT_GE(ptOpen.x, 0);
    ClickClient(hToolBar, ptOpen.x, ptOpen.y);
    const HWND hDialog = m_app.WaitForWindow("#32770", "Open");
    ASSERT_NE(hDialog, nullptr) << "the Open button showed no dialog";
    ASSERT_TRUE(AnswerFileDialog(hDialog, m_strFolder, "\"a.txt\" \"b.txt\""));
    ASSERT_TRUE(WaitForDocumentCount(hMain, 2));
    Activate(hMain);
    Settle(m_app.GetProcess(), 300);

    // A maximized document: the menu bar shows the document's menu and the window buttons.
    int nButtonPixels = 0;
    for (int i = 0; i < 50 && nButtonPixels <= 10; i++, ::Sleep(100))
        nButtonPixels = CountDarkPixels(hMenuBar, rcButtonsArea);
    EXPECT_GT(nButtonPixels, 10) << "no window buttons for the maximized document";
    PressKey('W', false, false, true);
    EXPECT_NE(WaitForPopup(m_app, true), nullptr) << "Alt+W opened no Window menu with a document open";
    EXPECT_TRUE(WaitForPaneText(hStatus, kMessagePane, "Open another window for the active document"))
        << GetStatusBarPaneText(hStatus, kMessagePane);
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(WaitForPopup(m_app, false), nullptr);

    // Ctrl+Shift+S reaches Save All through the frame's keys: with nothing modified, no file is
    // touched and the program goes on as before.
    PressKey('S', true, true);
    Settle(m_app.GetProcess(), 500);
    std::string strA;
    ASSERT_TRUE(ReadFileBytes(PathOf("a.txt"), strA));
    EXPECT_EQ(strA, "alpha\r\n");
    EXPECT_TRUE(m_app.IsRunning());

    // Text typed at the end of each document (Ctrl+Tab moves to the other one); one Ctrl+Shift+S
    // writes both files.
    const HWND hClient = FindChildByClass(hMain, "MDIClient");
    ASSERT_NE(hClient, nullptr);
    std::string strExpectA = "alpha\r\n";
    std::string strExpectB = "beta\r\n";
    const char* arTyped[2] = {"first", "second"};
    HWND hFirst = nullptr;
    for (const char* pszTyped : arTyped)
    {
        HWND hChild = reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0));
        if (hFirst)
        {
            PressKey(VK_TAB, /*bCtrl=*/true);
            for (int i = 0; i < 50 && (hChild == hFirst || !hChild); i++, ::Sleep(100))
                hChild = reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0));
            ASSERT_NE(hChild, hFirst) << "Ctrl+Tab did not move to the other document";
        }
        hFirst = hFirst ? hFirst : hChild;
        const HWND hView = FindFirstPane(hChild);
        const HWND hEdit = hView ? ::GetWindow(hView, GW_CHILD) : nullptr;
        ASSERT_NE(hEdit, nullptr);
        ClickClient(hEdit, 30, 8);
        PressKey(VK_END, /*bCtrl=*/true);
        TypeText(pszTyped);
        Settle(m_app.GetProcess(), 300);
        const bool bIsA = GetWindowTextOf(hChild).find("a.txt") != std::string::npos;
        (bIsA ? strExpectA : strExpectB) += pszTyped;
    }
    PressKey('S', /*bCtrl=*/true, /*bShift=*/true);
    std::string strB;
    for (int i = 0; i < 50; i++, ::Sleep(100))
    {
        if (ReadFileBytes(PathOf("a.txt"), strA) && ReadFileBytes(PathOf("b.txt"), strB) && strA == strExpectA && strB == strExpectB)
            break;
    }
    EXPECT_EQ(strA, strExpectA);
    EXPECT_EQ(strB, strExpectB);
    EXPECT_EQ(m_app.FindWindow("#32770", nullptr), nullptr) << "saving asked something";
    ASSERT_TRUE(m_app.Close());
}

TEST_F(CommandBarsTest, TheBarLayoutComesBackAtTheNextStartAndADamagedOneGivesTheDefaultLayout)
{
    // Closing the program stores the layout of its bars.
    HWND hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr);
    ASSERT_NE(FindBar(hMain, "Standard"), nullptr);
    ASSERT_TRUE(m_app.Close());
    DWORD dwBars = 0;
    ASSERT_TRUE(ReadAppDword("CommandBars-Summary", "Bars", dwBars));
    ASSERT_GE(dwBars, 1u);
    DWORD dwBarId = 0;
    int nStandard = -1;
    for (DWORD i = 0; i < dwBars && nStandard < 0; i++)
        if (ReadAppDword(("CommandBars-Bar" + std::to_string(i)).c_str(), "BarID", dwBarId) && dwBarId == 128)
            nStandard = static_cast<int>(i);
    ASSERT_GE(nStandard, 0) << "the \"Standard\" toolbar's record";
    const std::string strRecord = "CommandBars-Bar" + std::to_string(nStandard);

    // A hidden "Standard" stays hidden at the next start...
    ASSERT_TRUE(WriteAppDword(strRecord.c_str(), "Visible", 0));
    hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr);
    const HWND hHidden = FindBar(hMain, "Standard");
    EXPECT_TRUE(!hHidden || !::IsWindowVisible(hHidden)) << "the stored layout hides the toolbar";
    ASSERT_TRUE(m_app.Close());

    // ... and a damaged layout is refused as a whole: the resources' layout comes back.
    ASSERT_TRUE(WriteAppDword(strRecord.c_str(), "Visible", 0));
    ASSERT_TRUE(WriteAppDword("CommandBars-Summary", "Bars", 2000000000u));
    hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr);
    const HWND hShown = FindBar(hMain, "Standard");
    ASSERT_NE(hShown, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hShown));
    EXPECT_TRUE(m_app.Close());
}
