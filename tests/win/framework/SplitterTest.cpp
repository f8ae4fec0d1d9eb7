// The dynamic splitter: panes of one document, shared scroll bars, split boxes and bars, pane cycling.
#include <gtest/gtest.h>

#include "TestDocView.h"
#include "framework/win/SplitterWnd.h"
#include "support/win/WinTestSupport.h"

namespace
{
// Splitter set-up of up to 2 x 2 panes, with 25 x 25 as the smallest pane the tests below accept.
class CSplitChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CSplitChildFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return m_wndSplitter.Create(this, 2, 2, CSize(25, 25), pContext);
    }
    CSplitterWnd m_wndSplitter;
};
IMPLEMENT_DYNCREATE(CSplitChildFrame, CMDIChildWnd)

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 400;

// Every test starts with one document open in a split child frame whose client, and so the
// splitter, is exactly 600 x 400.
class SplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_workspace.m_pTemplate->OpenDocumentFile(nullptr), nullptr);
        m_pFrame = dynamic_cast<CSplitChildFrame*>(m_workspace.m_pMainFrame->MDIGetActive());
        ASSERT_NE(m_pFrame, nullptr);
        // A frame whose client area (the splitter's) has a known size.
        RECT rc = {0, 0, kClientWidth, kClientHeight};
        ::AdjustWindowRectEx(&rc, m_pFrame->GetStyle(), FALSE, m_pFrame->GetExStyle());
        ::ShowWindow(m_pFrame->m_hWnd, SW_RESTORE);
        // AdjustWindowRectEx turned the wanted client rectangle into a window rectangle for the
        // frame's styles. The window is restored first and the layout recalculated so the splitter
        // takes the new client size.
        m_pFrame->MoveWindow(0, 0, rc.right - rc.left, rc.bottom - rc.top);
        m_pFrame->RecalcLayout();
        m_pSplitter = &m_pFrame->m_wndSplitter;
        CRect rcSplitter;
        m_pSplitter->GetClientRect(&rcSplitter);
        ASSERT_EQ(rcSplitter.Width(), kClientWidth);
        ASSERT_EQ(rcSplitter.Height(), kClientHeight);
    }

    // Null when the pane is not a CTestView.
    CTestView* Pane(int nRow, int nCol) const { return dynamic_cast<CTestView*>(m_pSplitter->GetPane(nRow, nCol)); }
    // The pane's rectangle in splitter client coordinates, comparable with the expected rectangles
    // below.
    CRect PaneRect(int nRow, int nCol) const
    {
        CRect rc;
        Pane(nRow, nCol)->GetWindowRect(&rc);
        m_pSplitter->ScreenToClient(&rc);
        return rc;
    }
    // Room left for panes beside the shared bars. If SM_CXVSCROLL were 17, InsideWidth would be
    // 600 - 17 = 583.
    int InsideWidth() const { return kClientWidth - ::GetSystemMetrics(SM_CXVSCROLL); }
    int InsideHeight() const { return kClientHeight - ::GetSystemMetrics(SM_CYHSCROLL); }
    // GetNextView advances pos, and the loop counts one view per step until pos becomes null.
    int CountViews() const
    {
        int n = 0;
        for (POSITION pos = Pane(0, 0)->GetDocument()->GetFirstViewPosition(); pos; n++)
            Pane(0, 0)->GetDocument()->GetNextView(pos);
        return n;
    }
    // Sends straight to the splitter in its client coordinates. Only button-down carries
    // MK_LBUTTON.
    void Mouse(UINT message, int x, int y) const { m_pSplitter->SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y)); }
    void Drag(CPoint ptFrom, CPoint ptTo) const
    {
        Mouse(WM_LBUTTONDOWN, ptFrom.x, ptFrom.y);
        Mouse(WM_MOUSEMOVE, ptTo.x, ptTo.y);
        Mouse(WM_LBUTTONUP, ptTo.x, ptTo.y);
    }
    // Gives a top row 100 pixels high and a left column 150 wide, as the expected rectangles of
    // the next test show.
    void SplitTwoByTwo() const
    {
        ASSERT_TRUE(m_pSplitter->SplitRow(100));
        ASSERT_TRUE(m_pSplitter->SplitColumn(150));
    }
    CView* ActiveView() const { return m_pFrame->GetActiveView(); }

    CTestWorkspace m_workspace{RUNTIME_CLASS(CSplitChildFrame)};
    CSplitChildFrame* m_pFrame = nullptr;
    CSplitterWnd* m_pSplitter = nullptr;
};
}

TEST_F(SplitterTest, OnePaneFillsTheSplitterBesideItsSharedScrollBars)
{
    ASSERT_NE(Pane(0, 0), nullptr);
    EXPECT_EQ(Pane(0, 0)->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(ActiveView(), Pane(0, 0));
    EXPECT_EQ(PaneRect(0, 0), CRect(0, 0, InsideWidth(), InsideHeight()));

    const HWND hVert = ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_VSCROLL_FIRST);
    const HWND hHorz = ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_HSCROLL_FIRST);
    ASSERT_NE(hVert, nullptr);
    ASSERT_NE(hHorz, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hVert));
    EXPECT_TRUE(::IsWindowVisible(hHorz));
    EXPECT_EQ(Pane(0, 0)->GetScrollBarCtrl(SB_VERT), hVert);
    EXPECT_EQ(Pane(0, 0)->GetScrollBarCtrl(SB_HORZ), hHorz);
    // The split boxes sit where the bars begin, and the bars make room for them.
    const CRect rcRowBox = m_pSplitter->GetRowSplitBoxRect();
    const CRect rcColBox = m_pSplitter->GetColumnSplitBoxRect();
    // Each split box is one splitter size long where its bar begins: the row box above the
    // vertical bar, the column box left of the horizontal bar.
    EXPECT_EQ(rcRowBox, CRect(InsideWidth(), 0, kClientWidth, m_pSplitter->GetSplitterSize()));
    EXPECT_EQ(rcColBox, CRect(0, InsideHeight(), m_pSplitter->GetSplitterSize(), kClientHeight));
    CRect rcVert;
    ::GetWindowRect(hVert, AsRECT(&rcVert));
    m_pSplitter->ScreenToClient(&rcVert);
    EXPECT_EQ(rcVert.top, rcRowBox.bottom);
    EXPECT_EQ(rcVert.bottom, InsideHeight());
}

TEST_F(SplitterTest, SplitsIntoTwoByTwoViewsOfOneDocumentAndJoinsAgain)
{
    SplitTwoByTwo();
    EXPECT_EQ(m_pSplitter->GetRowCount(), 2);
    EXPECT_EQ(m_pSplitter->GetColumnCount(), 2);
    EXPECT_EQ(CountViews(), 4);
    // Pane ids follow 0xE900 + 0x10 * row + column, and panes are one splitter size apart. For
    // example, pane (0,1) starts at 150 + nGap.
    const int nGap = m_pSplitter->GetSplitterSize();
    const struct
    {
        int nRow, nCol, nId;
        CRect rc;
    } arPanes[] = {
        {0, 0, 0xE900, CRect(0, 0, 150, 100)},
        {0, 1, 0xE901, CRect(150 + nGap, 0, InsideWidth(), 100)},
        {1, 0, 0xE910, CRect(0, 100 + nGap, 150, InsideHeight())},
        {1, 1, 0xE911, CRect(150 + nGap, 100 + nGap, InsideWidth(), InsideHeight())},
    };
    for (const auto& c : arPanes)
    {
        CTestView* pView = Pane(c.nRow, c.nCol);
        ASSERT_NE(pView, nullptr) << c.nRow << "," << c.nCol;
        EXPECT_EQ(pView->GetDlgCtrlID(), c.nId);
        EXPECT_EQ(pView->GetDocument(), Pane(0, 0)->GetDocument());
        EXPECT_EQ(PaneRect(c.nRow, c.nCol), c.rc) << c.nRow << "," << c.nCol;
        if (c.nRow || c.nCol)
            EXPECT_EQ(pView->m_strHints, "0;") << "a new pane gets its initial update";
        // Each row has its vertical bar, each column its horizontal one.
        EXPECT_EQ(pView->GetScrollBarCtrl(SB_VERT), ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_VSCROLL_FIRST + c.nRow));
        EXPECT_EQ(pView->GetScrollBarCtrl(SB_HORZ), ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_HSCROLL_FIRST + c.nCol));
    }
    // A third row is refused, and the row split box disappears.
    EXPECT_FALSE(m_pSplitter->SplitRow(50)) << "two rows at most";
    EXPECT_TRUE(m_pSplitter->GetRowSplitBoxRect().IsRectEmpty());

    // Removing the first row moves the second one up, with its ids and its bar.
    CTestView* pLowerRight = Pane(1, 1);
    // With (0,1) active, deleting row 0 keeps the activation in column 1. The former (1,1) moves
    // up, its id becomes 0xE901, and only the first vertical bar remains.
    m_pSplitter->SetActivePane(0, 1);
    m_pSplitter->DeleteRow(0);
    EXPECT_EQ(m_pSplitter->GetRowCount(), 1);
    EXPECT_EQ(CountViews(), 2);
    EXPECT_EQ(Pane(0, 1), pLowerRight);
    EXPECT_EQ(pLowerRight->GetDlgCtrlID(), 0xE901);
    EXPECT_EQ(ActiveView(), pLowerRight) << "the activation stays in the column";
    EXPECT_EQ(PaneRect(0, 1).top, 0);
    EXPECT_EQ(PaneRect(0, 1).bottom, InsideHeight());
    EXPECT_EQ(::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_VSCROLL_FIRST + 1), nullptr);
    EXPECT_EQ(pLowerRight->GetScrollBarCtrl(SB_VERT), ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_VSCROLL_FIRST));

    m_pSplitter->DeleteColumn(1);
    EXPECT_EQ(CountViews(), 1);
    EXPECT_EQ(ActiveView(), Pane(0, 0));
    EXPECT_EQ(PaneRect(0, 0), CRect(0, 0, InsideWidth(), InsideHeight()));
}

// The smallest pane is 25. A split 24 from either edge, or at 0, is refused, while exactly 25 from
// an edge is accepted. For example, InsideHeight() - nGap - 24 leaves 24 below the bar. The two
// accepted splits give 2 x 2 = 4 views.
TEST_F(SplitterTest, RefusesSplitsThatLeaveAPaneBelowItsMinimum)
{
    const int nGap = m_pSplitter->GetSplitterSize();
    const struct
    {
        BOOL bRow;
        int nBefore;
        BOOL bSplits;
    } arCases[] = {
        {TRUE, 24, FALSE},
        {TRUE, InsideHeight() - nGap - 24, FALSE},
        {FALSE, 0, FALSE},
        {FALSE, InsideWidth() - nGap - 24, FALSE},
        {TRUE, 25, TRUE},
        {FALSE, InsideWidth() - nGap - 25, TRUE},
    };
    for (const auto& c : arCases)
    {
        const BOOL bSplit = c.bRow ? m_pSplitter->SplitRow(c.nBefore) : m_pSplitter->SplitColumn(c.nBefore);
        EXPECT_EQ(bSplit, c.bSplits) << (c.bRow ? "row " : "column ") << c.nBefore;
    }
    EXPECT_EQ(CountViews(), 4);
}

TEST_F(SplitterTest, DraggingSplitBoxesSplitsAndDraggingABarToTheEdgeJoins)
{
    // Dragging the row box to y = 120 splits there, so the top pane ends at 120.
    const CPoint ptRowBox = m_pSplitter->GetRowSplitBoxRect().CenterPoint();
    Drag(ptRowBox, CPoint(ptRowBox.x, 120));
    ASSERT_EQ(m_pSplitter->GetRowCount(), 2);
    EXPECT_EQ(PaneRect(0, 0).bottom, 120);

    // The bar moves, then removes the row it squeezes below its minimum.
    const CPoint ptBar = m_pSplitter->GetRowBarRect().CenterPoint();
    Drag(ptBar, CPoint(200, 200));
    EXPECT_EQ(PaneRect(0, 0).bottom, 200);
    // Dropping the bar at InsideHeight() - 10 would leave the lower pane under 25 pixels, so that
    // row is removed.
    Drag(m_pSplitter->GetRowBarRect().CenterPoint(), CPoint(200, InsideHeight() - 10));
    EXPECT_EQ(m_pSplitter->GetRowCount(), 1);
    EXPECT_EQ(CountViews(), 1);

    // Escape and a lost capture end a drag without a split.
    const CPoint ptColBox = m_pSplitter->GetColumnSplitBoxRect().CenterPoint();
    Mouse(WM_LBUTTONDOWN, ptColBox.x, ptColBox.y);
    // Button-down on a split box starts a drag with the mouse captured by the splitter.
    EXPECT_EQ(::GetCapture(), m_pSplitter->m_hWnd);
    Mouse(WM_MOUSEMOVE, 300, ptColBox.y);
    m_pSplitter->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_NE(::GetCapture(), m_pSplitter->m_hWnd);
    Mouse(WM_LBUTTONUP, 300, ptColBox.y);
    EXPECT_EQ(m_pSplitter->GetColumnCount(), 1);

    Mouse(WM_LBUTTONDOWN, ptColBox.x, ptColBox.y);
    Mouse(WM_MOUSEMOVE, 300, ptColBox.y);
    // The main frame takes the capture mid-drag, so the splitter loses it and the button-up splits
    // nothing.
    m_workspace.m_pMainFrame->SetCapture();
    Mouse(WM_LBUTTONUP, 300, ptColBox.y);
    ::ReleaseCapture();
    EXPECT_EQ(m_pSplitter->GetColumnCount(), 1);

    // A drop too near the edge splits nothing.
    Drag(ptColBox, CPoint(10, ptColBox.y));
    // A drop at x = 10 would leave a left pane below the minimum, so there is still one column. At
    // 300 the new left pane ends exactly there.
    EXPECT_EQ(m_pSplitter->GetColumnCount(), 1);
    Drag(ptColBox, CPoint(300, ptColBox.y));
    EXPECT_EQ(m_pSplitter->GetColumnCount(), 2);
    EXPECT_EQ(PaneRect(0, 0).right, 300);
}

// With (1,1) active, a bar sends its scroll to the active pane when that pane is in the bar's row
// or column, otherwise, as row 0 shows, to the row's first pane. Logs hold v or h and the SB_
// code: SB_LINEUP 0, SB_LINEDOWN 1, SB_PAGEDOWN 3.
TEST_F(SplitterTest, ScrollBarsServeTheActivePaneOfTheirRowOrColumn)
{
    SplitTwoByTwo();
    m_pSplitter->SetActivePane(1, 1);
    const HWND hRow0 = ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_VSCROLL_FIRST);
    const HWND hRow1 = ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_VSCROLL_FIRST + 1);
    const HWND hCol1 = ::GetDlgItem(m_pSplitter->m_hWnd, AFX_IDW_HSCROLL_FIRST + 1);
    m_pSplitter->SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(hRow1));
    m_pSplitter->SendMessage(WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(hRow0));
    m_pSplitter->SendMessage(WM_HSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(hCol1));
    m_pSplitter->SendMessage(WM_VSCROLL, SB_LINEUP, 0);   // not from a bar of the splitter: ignored
    EXPECT_EQ(Pane(1, 1)->m_strScrolls, "v1b;h0b;");
    EXPECT_EQ(Pane(0, 0)->m_strScrolls, "v3b;") << "the first pane of a row without the active pane";
    EXPECT_EQ(Pane(0, 1)->m_strScrolls, "");
    EXPECT_EQ(Pane(1, 0)->m_strScrolls, "");

    // Without shared bars the panes take their room and have no bars to use.
    m_pSplitter->DeleteRow(1);
    m_pSplitter->DeleteColumn(1);
    // Scroll style 0 drops the shared bars. RecalcLayout applies it, so the single pane takes the
    // full 600 x 400 and has no bar to use.
    m_pSplitter->SetScrollStyle(0);
    m_pSplitter->RecalcLayout();
    EXPECT_EQ(PaneRect(0, 0), CRect(0, 0, kClientWidth, kClientHeight));
    EXPECT_EQ(Pane(0, 0)->GetScrollBarCtrl(SB_VERT), nullptr);
    EXPECT_FALSE(::IsWindowVisible(hRow0));
    EXPECT_TRUE(m_pSplitter->GetRowSplitBoxRect().IsRectEmpty());
}

TEST_F(SplitterTest, NextAndPreviousPaneCommandsCycleInRowOrder)
{
    // Commands go through the main frame's routing, not straight to the splitter.
    auto SendCommand = [this](UINT nID) { m_workspace.m_pMainFrame->SendMessage(WM_COMMAND, nID, 0); };
    SendCommand(ID_NEXT_PANE);
    EXPECT_EQ(ActiveView(), Pane(0, 0)) << "one pane: nothing to move to";
    SplitTwoByTwo();
    m_pSplitter->SetActivePane(0, 0);
    CString strOrder;
    for (int i = 0; i < 4; i++)
    {
        SendCommand(ID_NEXT_PANE);
        strOrder.AppendFormat("%x;", ActiveView()->GetDlgCtrlID());
    }
    SendCommand(ID_PREV_PANE);
    strOrder.AppendFormat("%x;", ActiveView()->GetDlgCtrlID());
    // Ids are printed in lowercase hex. Next steps from 0xE900 to 0xE901, 0xE910 and 0xE911, then
    // wraps to 0xE900. Previous from there wraps back to 0xE911.
    EXPECT_EQ(strOrder, "e901;e910;e911;e900;e911;");
}
