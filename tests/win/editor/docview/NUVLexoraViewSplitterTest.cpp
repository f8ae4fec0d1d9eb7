// Editor views as panes of a splitter: shared scroll bars and scrolling kept in step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PaneTestFrames.h"
#include "support/win/WinTestSupport.h"
#include "editor/docview/win/NUVLexoraDoc.h"
#include "editor/docview/win/NUVLexoraView.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/SplitterWnd.h"

namespace
{
// Created by the document template; it adds nothing to the editor view beyond being creatable at
// run time.
class CPaneView : public CNUVLexoraView
{
    DECLARE_DYNCREATE(CPaneView)
};
IMPLEMENT_DYNCREATE(CPaneView, CNUVLexoraView)

// Rows long and many enough to scroll both ways in every pane.
std::string MakeWideText()
{
    std::string strText;
    // Each row is "row N" followed by 300 x characters, so 400 such rows scroll both ways in every
    // pane.
    for (int i = 1; i <= 400; i++)
        strText += "row " + std::to_string(i) + std::string(300, 'x') + "\r\n";
    return strText;
}
}

class LexoraViewSplitterTest : public ::testing::Test
{
protected:
    // Opens wide.txt, maximizes its frame and splits it at y = 200 and x = 300 into a 2 by 2 grid
    // of views on one document; pane (0, 0) is active.
    void SetUp() override
    {
        const std::string strFolder = MakeTestFolder("viewsplitter");
        CTestApp& app = GetTestApp();
        m_pTemplate = new CMultiDocTemplate(0, RUNTIME_CLASS(CNUVLexoraDoc), RUNTIME_CLASS(CPaneChildFrame), RUNTIME_CLASS(CPaneView));
        app.AddDocTemplate(m_pTemplate);
        m_pMain = new CPaneMainFrame;
        const RECT rc = {0, 0, 900, 700};
        m_pMain->Create(nullptr, "Panes", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, rc, nullptr, nullptr, 0, nullptr);
        m_pMain->ShowWindow(SW_SHOWNOACTIVATE);
        app.m_pMainWnd = m_pMain;

        const std::string strPath = strFolder + "\\wide.txt";
        WriteBytes(strPath, MakeWideText());
        ASSERT_NE(app.OpenDocumentFile(strPath.c_str()), nullptr);
        m_pFrame = dynamic_cast<CPaneChildFrame*>(m_pMain->MDIGetActive());
        ASSERT_NE(m_pFrame, nullptr);
        ::ShowWindow(m_pFrame->m_hWnd, SW_SHOWMAXIMIZED);
        m_pSplitter = &m_pFrame->m_wndSplitter;
        ASSERT_TRUE(m_pSplitter->SplitRow(200));
        ASSERT_TRUE(m_pSplitter->SplitColumn(300));
        m_pSplitter->SetActivePane(0, 0);
        PumpMessages();
    }
    void TearDown() override { CloseTestWorkspace(); }

    CNUVLexoraCtrl* Edit(int nRow, int nCol) const
    {
        return static_cast<CNUVLexoraView*>(m_pSplitter->GetPane(nRow, nCol))->GetEditCtrl();
    }
    // The shared bars are the splitter's child windows, with IDs counted from the first vertical
    // or horizontal bar ID. There is one vertical bar per pane row and one horizontal bar per pane
    // column.
    HWND Bar(BOOL bVert, int nIndex) const
    {
        return ::GetDlgItem(m_pSplitter->m_hWnd, (bVert ? AFX_IDW_VSCROLL_FIRST : AFX_IDW_HSCROLL_FIRST) + nIndex);
    }
    // A click on a shared bar: the bar tells the splitter.
    void ClickBar(BOOL bVert, int nIndex, UINT nCode) const
    {
        // lParam carries the bar's window handle, as a scroll bar control sends it, so the
        // splitter knows which bar scrolled.
        m_pSplitter->SendMessage(bVert ? WM_VSCROLL : WM_HSCROLL, nCode, reinterpret_cast<LPARAM>(Bar(bVert, nIndex)));
    }
    // SB_CTL reads the position of the bar control itself.
    int BarPos(BOOL bVert, int nIndex) const { return ::GetScrollPos(Bar(bVert, nIndex), SB_CTL); }

    CMultiDocTemplate* m_pTemplate = nullptr;
    CPaneMainFrame* m_pMain = nullptr;
    CPaneChildFrame* m_pFrame = nullptr;
    CSplitterWnd* m_pSplitter = nullptr;
};

TEST_F(LexoraViewSplitterTest, PanesOfARowScrollTogetherVerticallyAndPanesOfAColumnHorizontally)
{
    for (int nRow = 0; nRow < 2; nRow++)
        for (int nCol = 0; nCol < 2; nCol++)
        {
            EXPECT_TRUE(Edit(nRow, nCol)->UsesParentScrollBars());
            EXPECT_FALSE(Edit(nRow, nCol)->GetStyle() & (WS_VSCROLL | WS_HSCROLL)) << "the splitter's bars serve the panes";
            EXPECT_EQ(Edit(nRow, nCol)->GetTopRow(), 1);
        }

    // Page down on the bar of pane row 0.
    ClickBar(TRUE, 0, SB_PAGEDOWN);
    const int nTop = Edit(0, 0)->GetTopRow();
    EXPECT_GT(nTop, 1);
    EXPECT_EQ(Edit(0, 1)->GetTopRow(), nTop) << "same row: vertical scrolling is shared";
    EXPECT_EQ(Edit(1, 0)->GetTopRow(), 1) << "another row keeps its place";
    EXPECT_EQ(Edit(1, 1)->GetTopRow(), 1);
    EXPECT_GT(BarPos(TRUE, 0), BarPos(TRUE, 1)) << "each row's bar shows its own place";

    // Page right on the bar of pane column 0.
    ClickBar(FALSE, 0, SB_PAGERIGHT);
    const int nOffset = Edit(0, 0)->GetScrollXOffset();
    EXPECT_GT(nOffset, 0);
    EXPECT_EQ(Edit(1, 0)->GetScrollXOffset(), nOffset) << "same column: horizontal scrolling is shared";
    EXPECT_EQ(Edit(0, 1)->GetScrollXOffset(), 0);
    EXPECT_EQ(Edit(1, 1)->GetScrollXOffset(), 0);
    EXPECT_GT(BarPos(FALSE, 0), BarPos(FALSE, 1));

    // The second row's bar scrolls the first pane of that row, and its neighbour follows.
    ClickBar(TRUE, 1, SB_LINEDOWN);
    // One line down from the top moves the top row from 1 to 2 in both panes of pane row 1.
    EXPECT_EQ(Edit(1, 0)->GetTopRow(), 2);
    EXPECT_EQ(Edit(1, 1)->GetTopRow(), 2);
    EXPECT_EQ(Edit(0, 0)->GetTopRow(), nTop);
}

TEST_F(LexoraViewSplitterTest, TheScrollBarOptionsOfAViewShowOrHideTheSharedBars)
{
    auto* pView = static_cast<CNUVLexoraView*>(m_pSplitter->GetPane(1, 1));
    // Horizontal bar off and vertical bar on, applied now but not written to the profile.
    pView->SetScrollBars(/*bHorz=*/FALSE, /*bVert=*/TRUE, /*bUpdateProfile=*/FALSE, /*bApply=*/TRUE);
    EXPECT_FALSE(pView->GetEditCtrl()->GetStyle() & WS_HSCROLL) << "the control never shows its own bars in a splitter";
    // The setting lands on the splitter, whose one style serves every pane, so both horizontal
    // bars hide, not only the one under this pane.
    EXPECT_EQ(m_pSplitter->GetScrollStyle(), DWORD(WS_VSCROLL));
    EXPECT_FALSE(::IsWindowVisible(Bar(FALSE, 0)));
    EXPECT_FALSE(::IsWindowVisible(Bar(FALSE, 1)));
    EXPECT_TRUE(::IsWindowVisible(Bar(TRUE, 0)));
    pView->SetScrollBars(TRUE, TRUE, FALSE, TRUE);
    EXPECT_EQ(m_pSplitter->GetScrollStyle(), DWORD(WS_VSCROLL | WS_HSCROLL));
    EXPECT_TRUE(::IsWindowVisible(Bar(FALSE, 1)));
}

namespace
{
CString LineOf(CNUVLexoraCtrl* pEdit, int nRow)
{
    CString strText;
    pEdit->GetTextBuffer()->GetLineText(nRow, strText);
    return strText;
}

// The state a command's update handler of the view gives it.
CCmdUI UpdateOf(CView* pView, UINT nID)
{
    // DoUpdate runs the view's update handler for nID and does not force disabling when there is
    // no handler; the copy returned holds what the handler set.
    CCmdUI state(nID);
    state.DoUpdate(pView, /*bDisableIfNoHandler=*/FALSE);
    return state;
}

// Empties the clipboard and, when text is given, puts a null-terminated copy there in the given
// format; null text leaves the clipboard empty. Returns FALSE when the clipboard cannot be opened
// or the data is refused.
BOOL PutClipboard(UINT nFormat, const char* pszText)
{
    if (!::OpenClipboard(nullptr))
        return FALSE;
    ::EmptyClipboard();
    BOOL bDone = TRUE;
    if (pszText)
    {
        const size_t nBytes = std::strlen(pszText) + 1;
        HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
        std::memcpy(::GlobalLock(hMem), pszText, nBytes);
        ::GlobalUnlock(hMem);
        bDone = ::SetClipboardData(nFormat, hMem) != nullptr;
    }
    ::CloseClipboard();
    return bDone;
}
}

TEST_F(LexoraViewSplitterTest, TheEditCommandsFollowTheSelectionTheClipboardAndTheHistory)
{
    auto* pView = static_cast<CNUVLexoraView*>(m_pSplitter->GetPane(0, 0));
    CNUVLexoraCtrl* pEdit = pView->GetEditCtrl();
    for (UINT nID : {UINT(ID_EDIT_CUT), UINT(ID_EDIT_COPY), UINT(ID_EDIT_CLEAR), UINT(ID_EDIT_UNDO), UINT(ID_EDIT_REDO)})
        EXPECT_FALSE(UpdateOf(pView, nID).m_bEnabled) << nID << ": no selection, no history";
    // Columns 1 to 4 of row 1 select "row".
    ASSERT_TRUE(pEdit->Select(1, 1, 1, 4, FALSE));
    for (UINT nID : {UINT(ID_EDIT_CUT), UINT(ID_EDIT_COPY), UINT(ID_EDIT_CLEAR)})
        EXPECT_TRUE(UpdateOf(pView, nID).m_bEnabled) << nID << ": a selection";

    // Clear deletes the selection and can be undone; the undo can be redone.
    pView->SendMessage(WM_COMMAND, ID_EDIT_CLEAR);
    // Row 1 was "row 1xxx...", so deleting "row" leaves " 1xx" at its start.
    EXPECT_EQ(LineOf(pEdit, 1).Left(4), " 1xx");
    EXPECT_FALSE(UpdateOf(pView, ID_EDIT_CLEAR).m_bEnabled);
    EXPECT_TRUE(UpdateOf(pView, ID_EDIT_UNDO).m_bEnabled);
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(LineOf(pEdit, 1).Left(5), "row 1");
    EXPECT_TRUE(UpdateOf(pView, ID_EDIT_REDO).m_bEnabled);

    // Paste wants 8-bit text; a bitmap-only clipboard is no text.
    ASSERT_TRUE(PutClipboard(CF_TEXT, "pasted"));
    EXPECT_TRUE(UpdateOf(pView, ID_EDIT_PASTE).m_bEnabled);
    ASSERT_TRUE(PutClipboard(CF_TEXT, nullptr));
    EXPECT_FALSE(UpdateOf(pView, ID_EDIT_PASTE).m_bEnabled) << "an empty clipboard";

    // The overwrite pane, for every pane of the buffer.
    EXPECT_EQ(UpdateOf(pView, ID_INDICATOR_OVR).m_strText, "INS");
    // Overwrite mode is set on the text buffer, so pane (1, 1), which shares that buffer, reports
    // it too.
    pEdit->GetTextBuffer()->SetOverwriteMode(TRUE);
    EXPECT_EQ(UpdateOf(static_cast<CView*>(m_pSplitter->GetPane(1, 1)), ID_INDICATOR_OVR).m_strText, "OVR");
    pEdit->GetTextBuffer()->SetOverwriteMode(FALSE);
}

TEST_F(LexoraViewSplitterTest, ChangedOptionsReachTheOtherViewsFromTheProfile)
{
    CWinApp& app = GetTestApp();
    app.SetRegistryKey("Nuv Framework Tests");
    // The stored option turns line numbers off, while pane (1, 1) still shows them.
    ASSERT_TRUE(app.WriteProfileInt("Settings", "LineNumbers", 0));
    auto* pSender = static_cast<CNUVLexoraView*>(m_pSplitter->GetPane(0, 0));
    const int nGutter = Edit(1, 1)->GetEditSpace();
    ASSERT_TRUE(Edit(1, 1)->GetLineNumbers());
    // Scrolled, so the check below can see that the refresh keeps the top row.
    Edit(1, 1)->SetTopRow(30);
    // Passing the sender as the first argument leaves it out of the update; under the options hint
    // the other views reread their options from the profile.
    pSender->GetDocument()->UpdateAllViews(pSender, CNUVLexoraView::kHintOptions);
    // The entry is cleared only after UpdateAllViews returns, so what the views show below was
    // read during the update.
    app.WriteProfileString("Settings", "LineNumbers", nullptr);
    EXPECT_FALSE(Edit(1, 1)->GetLineNumbers());
    EXPECT_LT(Edit(1, 1)->GetEditSpace(), nGutter) << "the gutter narrows";
    EXPECT_EQ(Edit(1, 1)->GetTopRow(), 30) << "the refresh keeps the top row";
    EXPECT_TRUE(Edit(0, 0)->GetLineNumbers()) << "the sender keeps its own";
}
