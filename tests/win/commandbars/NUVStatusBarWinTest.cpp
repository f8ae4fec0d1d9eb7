// The toolkit's status bar in a real frame under Wine, with the main frame's panes and the
// program's strings: widths, the panes cut off in a narrow frame, the key indicators and the
// caret pane following the command route, prompts giving way to "Ready".
#include <gtest/gtest.h>

#include "app/Resource.h"
#include "commandbars/win/NUVStatusBar.h"
#include "framework/win/FrameWnd.h"
#include "support/win/MessageLoop.h"
#include "support/win/WinTestSupport.h"

namespace
{
const UINT s_arMainPanes[] = {ID_SEPARATOR, ID_INDICATOR_ROWCOL, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
constexpr int kRowCol = 1;
constexpr int kCaps = 2;
constexpr int kNum = 3;
constexpr int kScrl = 4;

class CStatusTestFrame : public CFrameWnd
{
public:
    CNUVStatusBar m_wndStatusBar;
    CString m_strRowCol;   // the caret pane's text from its update handler; empty: no text given
    BOOL m_bRowColChecked = FALSE;

    void OnUpdateRowCol(CCmdUI* pCmdUI)
    {
        if (!m_strRowCol.IsEmpty())
            pCmdUI->SetText(m_strRowCol);
        pCmdUI->SetCheck(m_bRowColChecked);
    }

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(s_arMainPanes, 5))
            return -1;
        m_wndStatusBar.SetPaneInfo(kRowCol, ID_INDICATOR_ROWCOL, 0, 75);
        RecalcLayout();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStatusTestFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_ROWCOL, OnUpdateRowCol)
END_MESSAGE_MAP()

// The thread's keyboard state with the toggle bit of a lock key set or cleared.
void SetToggled(BYTE nVirtualKey, bool bOn)
{
    BYTE arState[256] = {};
    ::GetKeyboardState(arState);
    arState[nVirtualKey] = bOn ? 0x01 : 0x00;
    ::SetKeyboardState(arState);
}

class StatusBarWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pFrame = new CStatusTestFrame;
        ASSERT_TRUE(CreateTestFrame(m_pFrame, "Status", 700, 300));
        ::GetKeyboardState(m_arKeys);
    }
    void TearDown() override
    {
        ::SetKeyboardState(m_arKeys);
        if (m_pFrame && m_pFrame->IsWindow())
            m_pFrame->DestroyWindow();   // the frame deletes itself
        PumpMessages();
    }
    CNUVStatusBar& Bar() const { return m_pFrame->m_wndStatusBar; }
    CNUVStatusBarPane* Pane(int nIndex) const { return Bar().GetPane(nIndex); }
    // What the program's idle time does.
    void IdleUpdate() const
    {
        m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    void ResizeFrame(int cx) const
    {
        m_pFrame->SetWindowPos(nullptr, 0, 0, cx, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        PumpMessages();
    }

    CStatusTestFrame* m_pFrame = nullptr;
    BYTE m_arKeys[256] = {};
};
}

TEST_F(StatusBarWinTest, ThePanesShowTheirStringsAndTheMessagePaneTakesTheRestOfTheWidth)
{
    ASSERT_EQ(Bar().GetPaneCount(), 5);
    const char* arTexts[] = {"", "ROWCOL", "CAP", "NUM", "SCRL"};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(CString(arTexts[i]), Bar().GetPaneText(i)) << i;
    EXPECT_EQ(Pane(0)->m_dwStyle, NUV_SBPS_NOBORDERS | NUV_SBPS_STRETCH);
    EXPECT_EQ(Bar().CommandToIndex(ID_INDICATOR_NUM), kNum);
    EXPECT_EQ(Bar().CommandToIndex(12345), -1);
    EXPECT_EQ(Bar().FindPane(12345), nullptr);
    EXPECT_FALSE(Bar().SetPaneText(5, "x"));
    EXPECT_FALSE(Bar().SetPaneText(-1, "x"));

    // Left to right without overlap inside the bar; the caret pane is 75 pixels plus its border,
    // and the message pane has all the rest.
    CRect rcClient;
    Bar().GetClientRect(&rcClient);
    EXPECT_EQ(Pane(kRowCol)->m_rcPane.Width(), 75 + NUV_STATUSPANE_BORDER);
    int nOthers = 0;
    for (int i = 0; i < 5; i++)
    {
        const CRect rc = Pane(i)->m_rcPane;
        EXPECT_FALSE(Pane(i)->m_bCutOff) << i;
        EXPECT_GT(rc.Width(), 0) << i;
        EXPECT_LE(rc.right, rcClient.right) << i;
        if (i > 0)
        {
            EXPECT_GE(rc.left, Pane(i - 1)->m_rcPane.right + Bar().m_nPaneSpacing) << i;
            nOthers += rc.Width() + Bar().m_nPaneSpacing;
        }
    }
    EXPECT_GT(Pane(0)->m_rcPane.Width(), rcClient.Width() - nOthers - 40) << "the message pane stretches";

    // A missing string fails and names no pane after it; the bar still lays out what it has.
    const UINT arBad[] = {ID_SEPARATOR, 12345, ID_INDICATOR_CAPS};
    EXPECT_FALSE(Bar().SetIndicators(arBad, 3));
    EXPECT_EQ(Bar().CommandToIndex(ID_INDICATOR_CAPS), -1);
    EXPECT_TRUE(Bar().SetIndicators(s_arMainPanes, 5));
    EXPECT_EQ(Bar().GetPaneCount(), 5);
}

TEST_F(StatusBarWinTest, ANarrowFrameCutsOffThePanesThatDoNotFitFromTheRight)
{
    ResizeFrame(200);
    CRect rcClient;
    Bar().GetClientRect(&rcClient);
    int nFirstCut = -1;
    for (int i = 1; i < 5; i++)
    {
        if (Pane(i)->m_bCutOff && nFirstCut < 0)
            nFirstCut = i;
        if (nFirstCut >= 0)
        {
            EXPECT_TRUE(Pane(i)->m_bCutOff) << "every pane after the first cut off is cut off too: " << i;
            EXPECT_TRUE(Pane(i)->m_rcPane.IsRectEmpty()) << i;
        }
        else
            EXPECT_LE(Pane(i)->m_rcPane.right, rcClient.right) << i;
    }
    EXPECT_GT(nFirstCut, kRowCol) << "the caret pane fits in 200 pixels, the indicators do not";
    EXPECT_FALSE(Pane(0)->m_bCutOff) << "the message pane is clipped, never cut off";
    EXPECT_GE(Pane(0)->m_rcPane.Width(), 0);
    // Text for a pane that is cut off goes nowhere and breaks nothing.
    EXPECT_TRUE(Bar().SetPaneText(kScrl, "SCRL"));

    ResizeFrame(700);
    for (int i = 0; i < 5; i++)
        EXPECT_FALSE(Pane(i)->m_bCutOff) << "wide again: " << i;
}

TEST_F(StatusBarWinTest, IndicatorsAndTheCaretPaneFollowTheCommandRouteAndPromptsGiveWayToReady)
{
    SetToggled(VK_CAPITAL, true);
    SetToggled(VK_NUMLOCK, false);
    m_pFrame->m_strRowCol = "Ln 12, Col 7";
    IdleUpdate();
    EXPECT_TRUE(Pane(kCaps)->m_bEnabled);
    EXPECT_FALSE(Pane(kCaps)->m_dwStyle & NUV_SBPS_DISABLED);
    EXPECT_FALSE(Pane(kNum)->m_bEnabled) << "NUM is off";
    EXPECT_TRUE(Pane(kNum)->m_dwStyle & NUV_SBPS_DISABLED);
    EXPECT_EQ(CString("NUM"), Bar().GetPaneText(kNum)) << "a disabled pane keeps its text and draws none";
    EXPECT_EQ(CString("Ln 12, Col 7"), Bar().GetPaneText(kRowCol));
    EXPECT_EQ(Pane(kRowCol)->m_rcPane.Width(), 75 + NUV_STATUSPANE_BORDER) << "a fixed width keeps for any text";

    // The same state again draws nothing; a change draws.
    PumpMessages();
    const int nPaints = Bar().GetPaintCount();
    IdleUpdate();
    PumpMessages();
    EXPECT_EQ(Bar().GetPaintCount(), nPaints);
    SetToggled(VK_CAPITAL, false);
    m_pFrame->m_bRowColChecked = TRUE;
    IdleUpdate();
    PumpMessages();
    EXPECT_FALSE(Pane(kCaps)->m_bEnabled);
    EXPECT_TRUE(Pane(kRowCol)->m_dwStyle & NUV_SBPS_POPOUT) << "a checked pane pops out";
    EXPECT_GT(Bar().GetPaintCount(), nPaints);

    // A command's prompt shows in the message pane until idle time brings back "Ready".
    m_pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(CString("Ready"), Bar().GetPaneText(0));
    m_pFrame->SetMessageText(ID_FILE_NEW);
    EXPECT_EQ(CString("Create a new document"), Bar().GetPaneText(0));
    m_pFrame->SetMessageText("Saving...");
    EXPECT_EQ(CString("Saving..."), Bar().GetPaneText(0));
    IdleUpdate();
    EXPECT_EQ(CString("Ready"), Bar().GetPaneText(0));

    // Readers of status bars see the panes through the system's messages.
    char szText[64] = {};
    ::SendMessageA(Bar().m_hWnd, SB_GETTEXTA, kRowCol, reinterpret_cast<LPARAM>(szText));
    EXPECT_STREQ(szText, "Ln 12, Col 7");
    EXPECT_EQ(::SendMessageA(Bar().m_hWnd, SB_GETPARTS, 0, 0), 5);
}
