// Start-up, the main window, the registry and a second start, through the real program.
#include <windows.h>

#include "support/E2ETest.h"

using namespace NUVE2E;

namespace
{
constexpr int kMessagePane = 0;
constexpr int kRowColPane = 1;
constexpr int kStatusBarId = 0xE801;

// Polls the pane up to 100 times, 50 ms apart, so for about five seconds, because the program
// changes the message pane on its own time and not at once.
bool WaitForPaneText(HWND hStatus, int nPane, const std::string& strText)
{
    for (int i = 0; i < 100; i++)
    {
        if (GetStatusBarPaneText(hStatus, nPane) == strText)
            return true;
        Sleep(50);
    }
    return false;
}
}

class StartupTest : public CE2ETest
{
};

TEST_F(StartupTest, CancellingTheOpenDialogShowsTheEmptyMainWindow)
{
    const HWND hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr) << "the main window did not appear after Cancel";
    EXPECT_EQ(GetClassNameOf(hMain), kMainClass);
    EXPECT_EQ(GetWindowTextOf(hMain), "Tamberly Scrivora");

    const HWND hStatus = FindChildById(hMain, kStatusBarId);
    ASSERT_NE(hStatus, nullptr);
    EXPECT_EQ(GetClassNameOf(hStatus), "NUVStatusBar");
    // With no document open the row and column pane must show zeros.
    EXPECT_EQ(GetStatusBarPaneText(hStatus, kRowColPane), "Ln 0, Col 0");

    // No document: the MDI client shows its empty work space.
    const HWND hClient = FindChildByClass(hMain, "MDIClient");
    ASSERT_NE(hClient, nullptr);
    // No child under the MDI client means no document window at all, visible or hidden.
    EXPECT_EQ(::GetWindow(hClient, GW_CHILD), nullptr);
    Activate(hMain);
    // The capture copies what the screen shows, so the window must be in front and painted before
    // it is taken.
    Settle(m_app.GetProcess(), 300);
    RECT rcClient = {};
    ::GetWindowRect(hClient, &rcClient);
    RECT rcMain = {};
    ::GetWindowRect(hMain, &rcMain);
    const Screenshot shot = CaptureWindow(hMain);
    // The capture's coordinates start at the main window's top-left corner: a client from 100 to
    // 500 inside a window at 60 gives x = 300 - 60 = 240.
    const int x = (rcClient.left + rcClient.right) / 2 - rcMain.left;
    const int y = (rcClient.top + rcClient.bottom) / 2 - rcMain.top;
    EXPECT_EQ(shot.GetPixel(x, y), ::GetSysColor(COLOR_APPWORKSPACE));

    // The message pane says "Ready" at idle time, a command's prompt while a menu rests on it, and
    // "Ready" again once the menu closes.
    EXPECT_TRUE(WaitForPaneText(hStatus, kMessagePane, "Ready")) << GetStatusBarPaneText(hStatus, kMessagePane);
    // Alt+F opens a menu. The keys go to the foreground window, which Activate made the main
    // window above.
    PressKey('F', false, false, true);
    EXPECT_TRUE(WaitForPaneText(hStatus, kMessagePane, "Create a new document")) << GetStatusBarPaneText(hStatus, kMessagePane);
    // The first Escape closes the open menu, and the second leaves the menu bar. Only then is the
    // program idle again and shows "Ready".
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitForPaneText(hStatus, kMessagePane, "Ready")) << GetStatusBarPaneText(hStatus, kMessagePane);
}

TEST_F(StartupTest, EscapeCancelsTheDialogAndClosingWritesTheOpenDialogSettings)
{
    ASSERT_TRUE(m_app.Start());
    const HWND hDialog = m_app.WaitForWindow("#32770", "Open");
    ASSERT_NE(hDialog, nullptr);
    Activate(hDialog);
    PressKey(VK_ESCAPE);
    const HWND hMain = m_app.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);

    // The settings checked below are written when the program closes, so the registry is read only
    // after it has ended with exit code 0.
    ASSERT_TRUE(m_app.Close());
    EXPECT_EQ(m_app.WaitForExit(0), 0u);
    // These start values are not the expected ones, so a passing check shows that the read
    // overwrote them.
    DWORD dwFilterIndex = 99;
    EXPECT_TRUE(ReadAppDword("Settings", "FilterIndex", dwFilterIndex));
    EXPECT_EQ(dwFilterIndex, 0u);
    std::string strInitialDir = "unset";
    EXPECT_TRUE(ReadAppString("Settings", "InitialDir", strInitialDir));
    EXPECT_EQ(strInitialDir, "");
}

TEST_F(StartupTest, ASecondStartWithoutArgumentsOnlyRaisesTheFirst)
{
    const HWND hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr);

    CScrivoraProcess second;
    ASSERT_TRUE(second.Start());
    // The second start must end by itself within 15 s; STILL_ACTIVE here means the time-out
    // passed.
    EXPECT_NE(second.WaitForExit(15000), STILL_ACTIVE) << "the second instance kept running";
    EXPECT_TRUE(m_app.IsRunning());
    // The second process showed no top-level window, and the first MDI client is still empty.
    EXPECT_EQ(second.FindWindow(nullptr, nullptr), nullptr);
    EXPECT_EQ(::GetWindow(FindChildByClass(hMain, "MDIClient"), GW_CHILD), nullptr) << "a document was opened";
}
