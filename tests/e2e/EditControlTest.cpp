// The edit control in the real program: colours and styles of C++ text, the gutter, caret keys,
// clicks and the wheel with the position panes following, and options read from the registry.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/E2ETest.h"

using namespace NUVE2E;

namespace
{
// The Default theme's and the built-in scheme's colours.
constexpr COLORREF kKeyword = RGB(0x00, 0x00, 0xFF);
constexpr COLORREF kDataType = RGB(0x99, 0x00, 0x99);
constexpr COLORREF kString = RGB(0xE0, 0x00, 0x00);
constexpr COLORREF kComment = RGB(0x00, 0x82, 0x00);
constexpr COLORREF kUrlBack = RGB(0xC0, 0xFF, 0xC0);
constexpr COLORREF kLineNumber = RGB(0x00, 0x82, 0x84);
constexpr int kStatusBarId = 0xE801;
constexpr int kRowColPane = 1;

// Of the pixels of a colour in rc, the share whose right neighbour has the colour too: the
// strokes of bold letters are two pixels wide, those of regular letters mostly one.
double PairedShare(const Screenshot& shot, const RECT& rc, COLORREF clr, int& nPixels)
{
    nPixels = 0;
    int nPaired = 0;
    for (int y = rc.top; y < rc.bottom; y++)
    {
        for (int x = rc.left; x + 1 < rc.right; x++)
        {
            if (shot.GetPixel(x, y) != clr)
                continue;
            nPixels++;
            nPaired += shot.GetPixel(x + 1, y) == clr;
        }
    }
    return nPixels ? static_cast<double>(nPaired) / nPixels : 0.0;
}

// The rows of a picture part that hold a colour: the first and the last such row.
bool RowsWithColor(const Screenshot& shot, const RECT& rc, COLORREF clr, int& nTop, int& nBottom)
{
    nTop = -1;
    nBottom = -1;
    for (int y = rc.top; y < rc.bottom; y++)
    {
        for (int x = rc.left; x < rc.right; x++)
        {
            if (shot.GetPixel(x, y) == clr)
            {
                nTop = nTop < 0 ? y : nTop;
                nBottom = y;
                break;
            }
        }
    }
    return nTop >= 0;
}

// The sample file's first rows; fillers follow up to row 300, and an empty row 301 after the last line end.
const char* const g_arSampleRows[] = {
    "// a comment that links http://example.com/page here",
    "int value = TRUE; while (value) {}",
    "const char* text = \"a string of text\";",
    "    indented(row, four);"};

std::string SampleText()
{
    std::string str;
    for (const char* pszRow : g_arSampleRows)
        str += std::string(pszRow) + "\r\n";
    for (int i = 5; i <= 300; i++)
        str += "filler(" + std::to_string(i) + ");\r\n";
    return str;
}

// "Ln <row>, Col <col>".
std::string Position(int nRow, int nCol)
{
    return "Ln " + std::to_string(nRow) + ", Col " + std::to_string(nCol);
}

int EndColumnOf(int nRow)
{
    return static_cast<int>(std::strlen(g_arSampleRows[nRow - 1])) + 1;
}
}

class EditControlTest : public CE2ETest
{
protected:
    void SetUp() override
    {
        CE2ETest::SetUp();
        m_strFolder = MakeTempFolder("EditControlTest");
    }
    void TearDown() override
    {
        CE2ETest::TearDown();
        RemoveTree(m_strFolder);
    }
    // Starts the program on a file with the text, opened through the start-up dialog, and finds its windows.
    bool StartWith(const std::string& strName, const std::string& strText)
    {
        m_strPath = m_strFolder + "\\" + strName;
        if (!WriteFileBytes(m_strPath, strText) || !m_app.Start())
            return false;
        const HWND hDialog = m_app.WaitForWindow("#32770", "Open");
        if (!hDialog || !AnswerFileDialog(hDialog, m_strFolder, strName))
            return false;
        m_hMain = m_app.WaitForMainWindow();
        if (!m_hMain || !WaitForDocumentCount(m_hMain, 1))
            return false;
        m_hChild = GetDocumentWindows(m_hMain).front();
        m_hView = FindFirstPane(m_hChild);
        m_hEdit = m_hView ? ::GetWindow(m_hView, GW_CHILD) : nullptr;
        Activate(m_hMain);
        return m_hEdit != nullptr && GetClassNameOf(m_hEdit) == "TamberlyLexoraor";
    }
    bool StartWithSample() { return StartWith("sample.cpp", SampleText()); }
    // Waits until both position panes show the text.
    bool WaitForPosition(const std::string& strText, DWORD dwTimeoutMs = 5000)
    {
        return WaitForPanes([&strText](const std::string& str) { return str == strText; }, dwTimeoutMs);
    }
    // Waits until both position panes show the row; the column shown, or 0 when they never did.
    int WaitForRow(int nRow, DWORD dwTimeoutMs = 5000)
    {
        const std::string strPrefix = "Ln " + std::to_string(nRow) + ", Col ";
        if (!WaitForPanes([&strPrefix](const std::string& str) { return str.rfind(strPrefix, 0) == 0; }, dwTimeoutMs))
            return 0;
        return std::atoi(m_strChildPane.c_str() + strPrefix.size());
    }
    template <class FN>
    bool WaitForPanes(FN fnGood, DWORD dwTimeoutMs)
    {
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            m_strChildPane = GetStatusBarPaneText(::GetDlgItem(m_hChild, kStatusBarId), kRowColPane);
            m_strMainPane = GetStatusBarPaneText(::GetDlgItem(m_hMain, kStatusBarId), kRowColPane);
            if (fnGood(m_strChildPane) && m_strMainPane == m_strChildPane)
                return true;
            if (::GetTickCount() - dwStart > dwTimeoutMs)
                return false;
            ::Sleep(50);
        }
    }
    // Saves with Ctrl+S and reads the file back.
    std::string SaveAndRead()
    {
        PressKey('S', /*bCtrl=*/true);
        Settle(m_app.GetProcess(), 300);
        std::string str;
        for (int i = 0; i < 20; i++)
        {
            if (ReadFileBytes(m_strPath, str) && str != m_strLastSaved)
                break;
            ::Sleep(100);
        }
        m_strLastSaved = str;
        return str;
    }
    Screenshot ShotOfEdit(RECT& rc)
    {
        const Screenshot shot = CaptureWindow(m_hMain);
        rc = ChildRectIn(m_hMain, m_hEdit);
        return shot;
    }

    std::string m_strFolder;
    std::string m_strPath;
    HWND m_hMain = nullptr;
    HWND m_hChild = nullptr;
    HWND m_hView = nullptr;
    HWND m_hEdit = nullptr;
    std::string m_strLastSaved;
    std::string m_strChildPane;
    std::string m_strMainPane;
};

TEST_F(EditControlTest, ACppFileIsDrawnInItsColoursAndTheCaretKeysClickAndWheelMoveAsAPersonExpects)
{
    ASSERT_TRUE(StartWithSample());
    Settle(m_app.GetProcess(), 500);

    // Colours and styles, once the background parse has reached the screen.
    RECT rc = {};
    Screenshot shot = ShotOfEdit(rc);
    for (int i = 0; i < 50 && shot.CountColor(rc, kComment) < 30; i++)
    {
        ::Sleep(100);
        shot = ShotOfEdit(rc);
    }
    int nUrlTop = 0, nUrlBottom = 0;
    ASSERT_TRUE(RowsWithColor(shot, rc, kUrlBack, nUrlTop, nUrlBottom)) << "the URL's background";
    EXPECT_GT(shot.CountColor(rc, kComment), 30) << "the comment";
    EXPECT_GT(shot.CountColor(rc, kString), 30) << "the string";
    EXPECT_GT(shot.CountColor(rc, kDataType), 20) << "the data type";
    // Below the URL's row the keyword colour belongs to keywords only; their strokes are bold.
    const RECT rcBelowUrl = {rc.left, nUrlBottom + 1, rc.right, rc.bottom};
    int nKeywordPixels = 0, nCommentPixels = 0;
    const double dKeyword = PairedShare(shot, rcBelowUrl, kKeyword, nKeywordPixels);
    const double dComment = PairedShare(shot, rc, kComment, nCommentPixels);
    EXPECT_GT(nKeywordPixels, 30);
    EXPECT_GT(dKeyword, dComment + 0.15) << "keywords are drawn bold: " << dKeyword << " against " << dComment;
    // The gutter: line numbers in their colour, the selection margin a halftone.
    EXPECT_GT(shot.CountColor(RECT{rc.left + 20, rc.top, rc.left + 60, rc.bottom}, kLineNumber), 40);
    const RECT rcMargin = {rc.left, rc.top, rc.left + 19, rc.top + 40};
    const int nMarginWindow = shot.CountColor(rcMargin, ::GetSysColor(COLOR_WINDOW));
    const int nMarginFace = shot.CountColor(rcMargin, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(nMarginWindow, 200);
    EXPECT_GT(nMarginFace, 200);

    // A click on the first row, then keys; both panes follow the caret.
    ClickClient(m_hEdit, 200, 3);
    const int nCol = WaitForRow(1);
    ASSERT_GT(nCol, 10) << m_strChildPane << " / " << m_strMainPane;
    ASSERT_LT(nCol, EndColumnOf(4)) << "the click lands inside the text";
    for (int i = 0; i < 3; i++)
        PressKey(VK_DOWN);
    EXPECT_TRUE(WaitForPosition(Position(4, nCol))) << "the column is kept: " << m_strChildPane;
    PressKey(VK_END);
    EXPECT_TRUE(WaitForPosition(Position(4, EndColumnOf(4)))) << m_strChildPane;
    PressKey(VK_HOME);
    EXPECT_TRUE(WaitForPosition(Position(4, 5))) << "smart home: " << m_strChildPane;
    PressKey(VK_HOME);
    EXPECT_TRUE(WaitForPosition(Position(4, 1))) << m_strChildPane;
    PressKey(VK_UP);
    PressKey(VK_END);
    EXPECT_TRUE(WaitForPosition(Position(3, EndColumnOf(3)))) << m_strChildPane;
    PressKey(VK_RIGHT);
    EXPECT_TRUE(WaitForPosition(Position(4, 1))) << "past a row's end to the next row: " << m_strChildPane;

    // One wheel notch towards the user scrolls four rows: the first row on screen is row 5 now.
    TurnWheel(m_hEdit, 200, 50, -WHEEL_DELTA);
    Settle(m_app.GetProcess(), 200);
    EXPECT_TRUE(WaitForPosition(Position(4, 1))) << "the wheel leaves the caret: " << m_strChildPane;
    ClickClient(m_hEdit, 40, 3);
    EXPECT_TRUE(WaitForPosition(Position(6, 1))) << "a click in the line numbers selects row 5, the caret after it: " << m_strChildPane;
    // Page Down: the caret keeps its place on the screen as the view moves a page.
    PressKey(VK_NEXT);
    Settle(m_app.GetProcess(), 200);
    const std::string strAfterPage = GetStatusBarPaneText(::GetDlgItem(m_hChild, kStatusBarId), kRowColPane);
    EXPECT_NE(strAfterPage, Position(5, 1));
    ::Sleep(600);   // a second click at the same place within the double-click time would select a word
    ClickClient(m_hEdit, 40, 3);
    EXPECT_TRUE(WaitForPosition(strAfterPage)) << strAfterPage << " / " << m_strChildPane;
    // Ctrl+End goes to the last row, Ctrl+Home back to the first.
    PressKey(VK_END, /*bCtrl=*/true);
    EXPECT_TRUE(WaitForPosition(Position(301, 1))) << m_strChildPane;
    PressKey(VK_HOME, /*bCtrl=*/true);
    EXPECT_TRUE(WaitForPosition(Position(1, 1))) << m_strChildPane;

    // The title tells how long the parse took.
    std::string strTitle;
    for (int i = 0; i < 50 && strTitle.find(" :.:  Parsing time(") == std::string::npos; i++, ::Sleep(100))
        strTitle = GetWindowTextOf(m_hChild);
    EXPECT_NE(strTitle.find("sample.cpp :.:  Parsing time("), std::string::npos) << strTitle;

    // The split boxes at the ends of the scroll bars split the window into four panes.
    const HWND hSplitter = ::GetParent(m_hView);
    RECT rcSplitter = {};
    ::GetClientRect(hSplitter, &rcSplitter);
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    DragClient(hSplitter, rcSplitter.right - cxBar / 2, 2, rcSplitter.right - cxBar / 2, 160);
    DragClient(hSplitter, 2, rcSplitter.bottom - cyBar / 2, 320, rcSplitter.bottom - cyBar / 2);
    // Each new pane is a view with its own control: under load the split may take a moment, and
    // the panes get their places when the last one exists.
    HWND arPanes[2][2] = {};
    RECT rcPane = {};
    for (int nWait = 0; nWait < 50; nWait++, ::Sleep(100))
    {
        const HWND hLast = ::GetDlgItem(hSplitter, 0xE911);
        if (hLast && ::GetWindowRect(hLast, &rcPane) && rcPane.right > rcPane.left)
            break;
    }
    Settle(m_app.GetProcess(), 300);
    for (int nRow = 0; nRow < 2; nRow++)
        for (int nCol = 0; nCol < 2; nCol++)
        {
            arPanes[nRow][nCol] = ::GetDlgItem(hSplitter, 0xE900 + 16 * nRow + nCol);
            ASSERT_NE(arPanes[nRow][nCol], nullptr) << "pane " << nRow << "," << nCol;
        }
    ::GetWindowRect(arPanes[0][0], &rcPane);
    EXPECT_NEAR(rcPane.bottom - rcPane.top, 160, 8);
    EXPECT_NEAR(rcPane.right - rcPane.left, 320, 8);

    // Paging in the upper left pane moves its row's bar and its right neighbour, not the row below:
    // the gutters of the upper panes show the same line numbers, the lower one other numbers.
    ClickClient(::GetWindow(arPanes[0][0], GW_CHILD), 100, 20);
    PressKey(VK_NEXT);
    PressKey(VK_NEXT);
    Settle(m_app.GetProcess(), 300);
    const HWND hRowBar0 = ::GetDlgItem(hSplitter, 0xEA10);
    const HWND hRowBar1 = ::GetDlgItem(hSplitter, 0xEA11);
    EXPECT_GT(::SendMessageA(hRowBar0, SBM_GETPOS, 0, 0), ::SendMessageA(hRowBar1, SBM_GETPOS, 0, 0));
    const Screenshot shotPanes = CaptureWindow(m_hMain);
    auto GutterDiffers = [&shotPanes, this](HWND hA, HWND hB) {
        const RECT rcA = ChildRectIn(m_hMain, hA);
        const RECT rcB = ChildRectIn(m_hMain, hB);
        const int nHeight = std::min(rcA.bottom - rcA.top, rcB.bottom - rcB.top);
        int nDiffering = 0;
        for (int y = 0; y < nHeight; y++)
            for (int x = 0; x < 60; x++)
                nDiffering += shotPanes.GetPixel(rcA.left + x, rcA.top + y) != shotPanes.GetPixel(rcB.left + x, rcB.top + y);
        return nDiffering;
    };
    EXPECT_EQ(GutterDiffers(arPanes[0][0], arPanes[0][1]), 0) << "the same rows side by side";
    EXPECT_GT(GutterDiffers(arPanes[0][0], arPanes[1][0]), 50) << "the row below keeps its place";

    // A word dragged from the lower right pane into the lower left one moves there; the panes of
    // that row show the new text alike; one Ctrl+Z puts the file back as it was.
    const HWND hSource = ::GetWindow(arPanes[1][1], GW_CHILD);
    const HWND hTarget = ::GetWindow(arPanes[1][0], GW_CHILD);
    ClickClient(hSource, 300, 3);
    PressKey(VK_HOME, /*bCtrl=*/true);
    ASSERT_TRUE(WaitForPosition(Position(1, 1))) << m_strChildPane;
    int nRowHeight = 0;
    for (int y = 6; y < 60 && !nRowHeight; y += 2)
    {
        ::Sleep(600);   // no double click
        ClickClient(hSource, 300, y);
        Settle(m_app.GetProcess(), 50);
        if (WaitForRow(2, 300) > 0)
            nRowHeight = y;
    }
    ASSERT_GT(nRowHeight, 8) << m_strChildPane;
    auto RowY = [nRowHeight](int nRow) { return (nRow - 1) * nRowHeight + nRowHeight / 2; };
    const std::string strBaseline = SaveAndRead();
    const Screenshot shotBefore = CaptureWindow(m_hMain);
    ::Sleep(600);
    DoubleClickClient(hSource, 90, RowY(5));   // "filler" on row 5
    Settle(m_app.GetProcess(), 200);
    ::Sleep(600);   // past the double-click time
    DragClient(hSource, 90, RowY(5), 300, RowY(4), /*bAlt=*/false, hTarget);   // behind row 4's end
    // The move shows as the modified mark in the title; under load it may take a moment.
    for (int i = 0; i < 50 && (strTitle = GetWindowTextOf(m_hChild)).find('*') == std::string::npos; i++)
        ::Sleep(100);
    EXPECT_NE(strTitle.find(" *"), std::string::npos) << strTitle;
    std::string strExpected = strBaseline;
    strExpected.replace(strExpected.find("four);\r\nfiller(5);"), 18, "four);filler\r\n(5);");
    EXPECT_EQ(SaveAndRead(), strExpected) << "the word moved from one pane to the other";
    const Screenshot shotAfter = CaptureWindow(m_hMain);
    auto RowsDiffer = [this](const Screenshot& shotA, HWND hA, const Screenshot& shotB, HWND hB, int nTop, int nBottom) {
        const RECT rcA = ChildRectIn(m_hMain, hA);
        const RECT rcB = ChildRectIn(m_hMain, hB);
        int nDiffering = 0;
        for (int y = nTop; y < nBottom; y++)
            for (int x = 0; x < 200; x++)
                nDiffering += shotA.GetPixel(rcA.left + x, rcA.top + y) != shotB.GetPixel(rcB.left + x, rcB.top + y);
        return nDiffering;
    };
    EXPECT_EQ(RowsDiffer(shotAfter, hSource, shotAfter, hTarget, RowY(5) - nRowHeight / 2, RowY(8)), 0)
        << "both panes of the row show the moved text";
    EXPECT_GT(RowsDiffer(shotBefore, hSource, shotAfter, hSource, RowY(5) - nRowHeight / 2, RowY(8)), 20)
        << "the source pane repainted";
    PressKey('Z', /*bCtrl=*/true);
    Settle(m_app.GetProcess(), 200);
    EXPECT_EQ(SaveAndRead(), strBaseline) << "one Ctrl+Z undoes the whole move";
    // The modified mark follows undo and redo back to the saved state.
    auto WaitForMark = [this](bool bMarked) {
        std::string strNow;
        for (int i = 0; i < 50 && ((strNow = GetWindowTextOf(m_hChild)).find(" *") != std::string::npos) != bMarked; i++)
            ::Sleep(100);
        return strNow;
    };
    EXPECT_EQ(WaitForMark(false).find(" *"), std::string::npos) << "saved";
    PressKey('Y', /*bCtrl=*/true);
    EXPECT_NE(WaitForMark(true).find(" *"), std::string::npos) << "redone after the save";
    PressKey('Z', /*bCtrl=*/true);
    EXPECT_EQ(WaitForMark(false).find(" *"), std::string::npos) << "undone to the saved state";
    ClickClient(::GetWindow(arPanes[0][0], GW_CHILD), 100, 20);   // the upper row again

    // Back to the top in the upper row: all four panes show the first rows now.
    HWND arEdits[4] = {};
    for (int i = 0; i < 4; i++)
        arEdits[i] = ::GetWindow(arPanes[i / 2][i % 2], GW_CHILD);
    PressKey(VK_HOME, /*bCtrl=*/true);
    EXPECT_TRUE(WaitForPosition(Position(1, 1))) << m_strChildPane;
    Settle(m_app.GetProcess(), 300);
    // How many pixels of the band of rows (y0 to y1 of each pane, 200 pixels wide) differ
    // between two pictures, over the four panes; and whether the four panes show the same band.
    auto BandDiffers = [this, &arEdits](const Screenshot& a, const Screenshot& b, int y0, int y1, int nPane) {
        const RECT rc = ChildRectIn(m_hMain, arEdits[nPane]);
        int nDiffering = 0;
        for (int y = rc.top + y0; y < rc.top + y1; y++)
            for (int x = rc.left; x < rc.left + 200; x++)
                nDiffering += a.GetPixel(x, y) != b.GetPixel(x, y);
        return nDiffering;
    };
    auto PanesAlike = [this, &arEdits](const Screenshot& shot, int y0, int y1) {
        const RECT rc0 = ChildRectIn(m_hMain, arEdits[0]);
        for (int nPane = 1; nPane < 4; nPane++)
        {
            const RECT rc = ChildRectIn(m_hMain, arEdits[nPane]);
            for (int y = y0; y < y1; y++)
                for (int x = 0; x < 200; x++)
                    if (shot.GetPixel(rc0.left + x, rc0.top + y) != shot.GetPixel(rc.left + x, rc.top + y))
                        return false;
        }
        return true;
    };

    // Typing in the lower right pane shows in all four.
    const Screenshot shotBeforeEdit = CaptureWindow(m_hMain);
    ClickClient(arEdits[3], 100, 3);
    PressKey(VK_HOME);
    PressKey(VK_HOME);
    TypeText("XYZ ");
    PressKey(VK_DOWN);   // the caret leaves the first row
    EXPECT_TRUE(WaitForPosition(Position(2, 5), 15000)) << m_strChildPane;
    Settle(m_app.GetProcess(), 300);
    const Screenshot shotAfterEdit = CaptureWindow(m_hMain);
    for (int nPane = 0; nPane < 4; nPane++)
        EXPECT_GT(BandDiffers(shotBeforeEdit, shotAfterEdit, 0, 12, nPane), 20) << "the edit shows in pane " << nPane;
    EXPECT_TRUE(PanesAlike(shotAfterEdit, 0, 12)) << "every pane shows the same first row";

    // Ctrl+F2 sets bookmarks on rows 3 and 7 and F9 a breakpoint on row 5, drawn in every pane.
    constexpr COLORREF kBreakpointBack = 0x000080;
    PressKey(VK_DOWN);
    PressKey(VK_F2, /*bCtrl=*/true);
    for (int i = 0; i < 2; i++)
        PressKey(VK_DOWN);
    PressKey(VK_F9);
    for (int i = 0; i < 2; i++)
        PressKey(VK_DOWN);
    PressKey(VK_F2, /*bCtrl=*/true);
    EXPECT_TRUE(WaitForPosition(Position(7, 5))) << m_strChildPane;
    Settle(m_app.GetProcess(), 300);
    const Screenshot shotMarks = CaptureWindow(m_hMain);
    for (int nPane = 0; nPane < 4; nPane++)
    {
        const RECT rc = ChildRectIn(m_hMain, arEdits[nPane]);
        int nTop = 0, nBottom = 0;
        ASSERT_TRUE(RowsWithColor(shotMarks, rc, kBreakpointBack, nTop, nBottom)) << "the breakpoint's row, pane " << nPane;
        const int nRowHeight = (nBottom - nTop + 1);
        EXPECT_NEAR(nTop - rc.top, 4 * nRowHeight, 2) << "row 5, pane " << nPane;
        // The bookmarks change the margin of rows 3 and 7 and nothing of rows 1 and 2.
        const RECT rcMargin = {rc.left, rc.top, rc.left + 19, rc.top + 8 * nRowHeight};
        int nMarkPixels[8] = {};
        for (int y = rcMargin.top; y < rcMargin.bottom; y++)
            for (int x = rcMargin.left; x < rcMargin.right; x++)
                nMarkPixels[(y - rc.top) / nRowHeight] += shotMarks.GetPixel(x, y) != shotBeforeEdit.GetPixel(x, y);
        EXPECT_GT(nMarkPixels[2], 10) << "bookmark on row 3, pane " << nPane;
        EXPECT_GT(nMarkPixels[6], 10) << "bookmark on row 7, pane " << nPane;
        EXPECT_EQ(nMarkPixels[0] + nMarkPixels[1], 0) << "rows 1 and 2 unmarked, pane " << nPane;
    }
    // F2 visits the bookmarks in turn and wraps; Shift+F2 goes back.
    PressKey(VK_HOME, /*bCtrl=*/true);
    PressKey(VK_F2);
    EXPECT_TRUE(WaitForPosition(Position(3, 1))) << m_strChildPane;
    PressKey(VK_F2);
    EXPECT_TRUE(WaitForPosition(Position(7, 1))) << m_strChildPane;
    PressKey(VK_F2);
    EXPECT_TRUE(WaitForPosition(Position(3, 1))) << "wrapped: " << m_strChildPane;
    PressKey(VK_F2, /*bCtrl=*/false, /*bShift=*/true);
    EXPECT_TRUE(WaitForPosition(Position(7, 1))) << "back, wrapped: " << m_strChildPane;

    // Ctrl+Shift+8 in one pane shows white space in all four: the blank after "XYZ" gets ink.
    // Ink: the pixels of the first row's band that are not the white background.
    auto Ink = [](const Screenshot& shot, const RECT& rc) {
        int nInk = 0;
        for (int y = rc.top; y < rc.top + 12; y++)
            for (int x = rc.left; x < rc.left + 200; x++)
                nInk += shot.GetPixel(x, y) != RGB(0xFF, 0xFF, 0xFF);
        return nInk;
    };
    ClickClient(arEdits[0], 100, 40);   // the caret away from the first row
    Settle(m_app.GetProcess(), 300);
    const Screenshot shotPlain = CaptureWindow(m_hMain);
    PressKey('8', /*bCtrl=*/true, /*bShift=*/true);
    Settle(m_app.GetProcess(), 300);
    const Screenshot shotWhite = CaptureWindow(m_hMain);
    for (int nPane = 0; nPane < 4; nPane++)
    {
        const RECT rc = ChildRectIn(m_hMain, arEdits[nPane]);
        EXPECT_GT(Ink(shotWhite, rc), Ink(shotPlain, rc) + 4) << "white space shows in pane " << nPane;
    }
    EXPECT_TRUE(PanesAlike(shotWhite, 0, 12));

    // Another document does not show it: it gains ink only from its own Ctrl+Shift+8.
    PressKey('N', /*bCtrl=*/true);
    ASSERT_TRUE(WaitForDocumentCount(m_hMain, 2));
    Settle(m_app.GetProcess(), 300);
    TypeText("a b  c\n");   // the caret leaves the row looked at
    Settle(m_app.GetProcess(), 300);
    HWND hSecondEdit = nullptr;
    for (HWND hDoc : GetDocumentWindows(m_hMain))
        if (hDoc != m_hChild)
            hSecondEdit = ::GetWindow(FindFirstPane(hDoc), GW_CHILD);
    ASSERT_NE(hSecondEdit, nullptr);
    // Its picture counts once drawn: the band mostly white background.
    const RECT rcSecond = {0, 0, 200, 12};
    int nSecondPlain = Ink(CaptureWindow(hSecondEdit), rcSecond);
    for (int i = 0; i < 50 && nSecondPlain > 200 * 12 / 2; i++, ::Sleep(100))
        nSecondPlain = Ink(CaptureWindow(hSecondEdit), rcSecond);
    ASSERT_LT(nSecondPlain, 200 * 12 / 2) << "the new document is drawn";
    PressKey('8', /*bCtrl=*/true, /*bShift=*/true);
    int nSecondWhite = 0;
    for (int i = 0; i < 50 && nSecondWhite <= nSecondPlain + 4; i++, ::Sleep(100))
        nSecondWhite = Ink(CaptureWindow(hSecondEdit), rcSecond);
    EXPECT_GT(nSecondWhite, nSecondPlain + 4) << "the second document had no white space shown";
}

TEST_F(EditControlTest, LineNumbersAndTheFontFromTheRegistryChangeTheScreenAtTheNextStart)
{
    ASSERT_TRUE(WriteAppDword("Settings", "LineNumbers", 0));
    // A font twice as high as the default (the layout of the platform's LOGFONT, 60 bytes).
    LOGFONTA lf = {};
    lf.lfHeight = -26;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Courier New");
    ASSERT_TRUE(WriteAppBinary("Settings", "LogFont", &lf, sizeof(lf)));
    ASSERT_TRUE(StartWithSample());
    Settle(m_app.GetProcess(), 500);
    RECT rc = {};
    const Screenshot shot = ShotOfEdit(rc);
    EXPECT_EQ(0, shot.CountColor(rc, kLineNumber)) << "no line numbers";
    // Rows of about 30 pixels: 45 pixels down is the second row (the third at the default size).
    ClickClient(m_hEdit, 200, 45);
    EXPECT_GT(WaitForRow(2), 1) << m_strChildPane;

}

namespace
{
// Puts 8-bit text on the clipboard from this process, as another program would.
bool PutClipboardText(const std::string& strText)
{
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); i++)
        ::Sleep(20);
    ::EmptyClipboard();
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, strText.size() + 1);
    if (!hMem)
    {
        ::CloseClipboard();
        return false;
    }
    std::memcpy(::GlobalLock(hMem), strText.c_str(), strText.size() + 1);
    ::GlobalUnlock(hMem);
    const bool bDone = ::SetClipboardData(CF_TEXT, hMem) != nullptr;
    ::CloseClipboard();
    return bDone;
}

// The clipboard's 8-bit text as this process reads it, and whether the column mark is there.
std::string GetClipboardText(bool& bColumn)
{
    std::string str;
    bColumn = false;
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); i++)
        ::Sleep(20);
    if (HANDLE hData = ::GetClipboardData(CF_TEXT))
    {
        str = static_cast<const char*>(::GlobalLock(hData));
        ::GlobalUnlock(hData);
    }
    bColumn = ::IsClipboardFormatAvailable(::RegisterClipboardFormatA("MSDEVColumnSelect")) != 0;
    ::CloseClipboard();
    return str;
}
}

class EditingTest : public EditControlTest
{
protected:
    // The column of a click at x on row 1, as the panes report it: a click on the row's start
    // first, so that the panes must change to report it.
    int ColumnAt(int x)
    {
        ::Sleep(600);   // no double click
        ClickClient(m_hEdit, 3, 3);
        if (!WaitForPosition(Position(1, 1)))
            return 0;
        ClickClient(m_hEdit, x, 3);
        if (!WaitForPanes([](const std::string& str) { return str.rfind("Ln 1, Col ", 0) == 0 && str != "Ln 1, Col 1"; }, 5000))
            return 0;
        return std::atoi(m_strChildPane.c_str() + 10);
    }
    // Learns where columns and rows are drawn from clicks on a long first row: the character
    // width from two clicks, the columns' places from the pixel where a click starts to land on
    // the next boundary, the row height from the first pixel that lands on row 2.
    bool Calibrate()
    {
        const int nCol200 = ColumnAt(200);
        const int nCol300 = ColumnAt(300);
        if (nCol200 < 2 || nCol300 <= nCol200)
            return false;
        m_nCharWidth = 100 / (nCol300 - nCol200);
        int x = 200;
        while (x < 200 + 2 * m_nCharWidth && ColumnAt(x + 1) == nCol200)
            x++;
        // Clicks from x + 1 on land on the boundary before column nCol200 + 1.
        m_nTextLeft = x + 1 + m_nCharWidth / 2 - nCol200 * m_nCharWidth;
        for (int y = 4; y < 60; y++)
        {
            ClickClient(m_hEdit, 200, y);
            Settle(m_app.GetProcess(), 50);
            if (GetStatusBarPaneText(::GetDlgItem(m_hChild, kStatusBarId), kRowColPane).rfind("Ln 2,", 0) == 0)
            {
                m_nRowHeight = y;
                return true;
            }
        }
        return false;
    }
    // The client point of a character boundary: before the column on the row.
    int X(int nCol) const { return m_nTextLeft + (nCol - 1) * m_nCharWidth; }
    int Y(int nRow) const { return (nRow - 1) * m_nRowHeight + m_nRowHeight / 2; }
    int m_nCharWidth = 8;
    int m_nTextLeft = 50;
    int m_nRowHeight = 16;
};

TEST_F(EditingTest, TypingDraggingTheClipboardAndGoToLineAsAPersonUsesThem)
{
    const std::string strLong = "delta 0123456789012345678901234567890123456789012345678901234567890123456789";
    ASSERT_TRUE(StartWith("edit.cpp", strLong + "\r\ngamma\r\nalpha beta\r\n"));
    Settle(m_app.GetProcess(), 300);
    ASSERT_TRUE(Calibrate()) << m_strChildPane;

    // Typing with automatic indentation: the new row takes the tab when its first character comes.
    PressKey(VK_END, /*bCtrl=*/true);
    ASSERT_TRUE(WaitForPosition(Position(4, 1))) << m_strChildPane;
    PressKey(VK_TAB);
    TypeText("foo");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitForPosition(Position(5, 5))) << "the caret stands at the pending indentation: " << m_strChildPane;
    TypeText("bar");
    EXPECT_TRUE(WaitForPosition(Position(5, 8))) << m_strChildPane;

    // Ctrl+G to row 3, then End and a character there.
    PressKey('G', /*bCtrl=*/true);
    const HWND hGoTo = m_app.WaitForWindow("#32770", "Go To Line");
    ASSERT_NE(hGoTo, nullptr);
    EXPECT_EQ("&Line number (1 - 5):", GetWindowTextOf(::GetDlgItem(hGoTo, 100)));
    EXPECT_EQ("5", GetWindowTextOf(::GetDlgItem(hGoTo, 101))) << "the caret row, selected";
    TypeText("3");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitForPosition(Position(3, 1))) << m_strChildPane;
    EXPECT_FALSE(::IsWindow(hGoTo)) << "the dialog closes";
    PressKey(VK_END);
    TypeText("!");

    // A double click selects "alpha"; dragged behind "beta!" it moves there; Ctrl+Z takes it back.
    DoubleClickClient(m_hEdit, X(3), Y(3));
    ::Sleep(700);   // past the double-click time
    DragClient(m_hEdit, X(3), Y(3), X(12), Y(3));
    Settle(m_app.GetProcess(), 200);
    std::string strSaved = SaveAndRead();
    EXPECT_EQ(strLong + "\r\ngamma\r\n beta!alpha\r\n\tfoo\r\n\tbar", strSaved);
    PressKey('Z', /*bCtrl=*/true);
    Settle(m_app.GetProcess(), 200);
    strSaved = SaveAndRead();
    EXPECT_EQ(strLong + "\r\ngamma\r\nalpha beta!\r\n\tfoo\r\n\tbar", strSaved) << "one Ctrl+Z undoes the whole move";

    // Alt and a drag select a column block: columns 2 and 3 of rows 1 and 2.
    DragClient(m_hEdit, X(2), Y(1), X(4), Y(2), /*bAlt=*/true);
    Settle(m_app.GetProcess(), 200);
    // Releasing Alt after the drag leaves the menu bar asleep: Ctrl+C goes to the editor.
    PressKey('C', /*bCtrl=*/true);
    Settle(m_app.GetProcess(), 200);
    bool bColumn = false;
    std::string strCopied;
    for (int i = 0; i < 20 && strCopied.empty(); i++, ::Sleep(100))
        strCopied = GetClipboardText(bColumn);   // the copy may arrive late on a loaded machine
    EXPECT_EQ("el\r\nam\r\n", strCopied) << "other programs get plain text";
    EXPECT_TRUE(bColumn) << "with the column mark";
    // Pasted at the end of "gamma" the block goes into rows 2 and 3 at one column.
    ClickClient(m_hEdit, X(6) + m_nCharWidth * 4, Y(2));
    ASSERT_TRUE(WaitForPosition(Position(2, 6))) << m_strChildPane;
    PressKey('V', /*bCtrl=*/true);
    Settle(m_app.GetProcess(), 200);

    // Text from another program goes in at the caret.
    ASSERT_TRUE(PutClipboardText("ext"));
    ClickClient(m_hEdit, X(20), Y(5));
    ASSERT_TRUE(WaitForPosition(Position(5, 8))) << m_strChildPane;
    PressKey('V', /*bCtrl=*/true);
    Settle(m_app.GetProcess(), 200);

    strSaved = SaveAndRead();
    EXPECT_EQ(strLong + "\r\ngammael\r\nalphaam beta!\r\n\tfoo\r\n\tbarext", strSaved);

    // Reload Syntax with a scheme edited into something that colours nothing: the user is told,
    // and the scheme as built comes in with the reload theme, whose plain text is magenta.
    constexpr COLORREF kReloadPlainText = RGB(0xFF, 0x00, 0xFF);
    RECT rcText = {};
    EXPECT_EQ(ShotOfEdit(rcText).CountColor(rcText, kReloadPlainText), 0);
    ::PostMessageA(m_hMain, WM_COMMAND, 32811, 0);   // Tools > Reload Syntax
    HWND hEditor = m_app.WaitForWindow("#32770", "Content editor");
    ASSERT_NE(hEditor, nullptr);
    HWND hEditorText = ::GetDlgItem(hEditor, 1009);
    EXPECT_NE(GetWindowTextOf(hEditorText).find("lexClass:"), std::string::npos) << "the scheme text to edit";
    ClickChild(hEditorText);
    PressKey(VK_HOME, /*bCtrl=*/true);
    PressKey(VK_END, /*bCtrl=*/true, /*bShift=*/true);
    TypeText("not a scheme");
    ClickChild(::GetDlgItem(hEditor, IDOK));
    HWND hBox = WaitForMessageBox(m_app);
    ASSERT_NE(hBox, nullptr);
    EXPECT_NE(GetMessageBoxText(hBox).find("colours no '.cpp' file"), std::string::npos) << GetMessageBoxText(hBox);
    Activate(hBox);
    PressKey(VK_RETURN);
    // Then the theme, kept as built with Cancel.
    const HWND hSchemeEditor = hEditor;
    for (int i = 0; i < 100 && (hEditor == hSchemeEditor || !hEditor); i++, ::Sleep(100))
        hEditor = m_app.FindWindow("#32770", "Content editor");
    ASSERT_NE(hEditor, nullptr);
    EXPECT_NE(GetWindowTextOf(::GetDlgItem(hEditor, 1009)).find("SchemaName=Default"), std::string::npos) << "the theme text to edit";
    ClickChild(::GetDlgItem(hEditor, IDCANCEL));
    int nMagenta = 0;
    for (int i = 0; i < 50 && nMagenta < 50; i++, ::Sleep(100))
        nMagenta = ShotOfEdit(rcText).CountColor(rcText, kReloadPlainText);
    EXPECT_GE(nMagenta, 50) << "the reload scheme and theme colour the text";

    // ReloadSyntaxMode: the scheme confirmed as it is, then tab size 5 and tabs typed as spaces,
    // both kept in the registry; the next Tab types spaces to column 6.
    ::PostMessageA(m_hMain, WM_COMMAND, 32813, 0);   // Tools > ReloadSyntaxMode
    hEditor = m_app.WaitForWindow("#32770", "Content editor");
    ASSERT_NE(hEditor, nullptr);
    ClickChild(::GetDlgItem(hEditor, IDOK));
    DWORD dwTabSize = 0, dwTabWithSpace = 0;
    for (int i = 0; i < 50 && !(dwTabSize == 5 && dwTabWithSpace == 1); i++, ::Sleep(100))
    {
        ReadAppDword("Settings", "TabSize", dwTabSize);
        ReadAppDword("Settings", "TabWithSpace", dwTabWithSpace);
    }
    EXPECT_EQ(dwTabSize, 5u);
    EXPECT_EQ(dwTabWithSpace, 1u);
    EXPECT_EQ(m_app.FindWindow("#32770", nullptr), nullptr) << "no message: the scheme was good";
    Activate(m_hMain);
    ClickClient(m_hEdit, X(3), Y(1));
    PressKey(VK_HOME, /*bCtrl=*/true);
    ASSERT_TRUE(WaitForPosition(Position(1, 1))) << m_strChildPane;
    PressKey(VK_TAB);
    EXPECT_TRUE(WaitForPosition(Position(1, 6))) << m_strChildPane;
    EXPECT_EQ("     " + strLong + "\r\ngammael\r\nalphaam beta!\r\n\tfoo\r\n\tbarext", SaveAndRead());
}

TEST_F(EditingTest, TabWithSpaceTypesSpacesToTheNextStop)
{
    ASSERT_TRUE(WriteAppDword("Settings", "TabWithSpace", 1));
    ASSERT_TRUE(StartWith("spaces.cpp", "ab\r\n"));
    PressKey(VK_HOME, /*bCtrl=*/true);
    PressKey(VK_END);
    ASSERT_TRUE(WaitForPosition(Position(1, 3))) << m_strChildPane;
    // The document window's last pane tells insert from overwrite; Insert switches.
    auto WaitForModePane = [this](const std::string& strMode) {
        std::string strShown;
        for (int i = 0; i < 50 && strShown != strMode; i++, ::Sleep(100))
            strShown = GetStatusBarPaneText(::GetDlgItem(m_hChild, kStatusBarId), 3);
        return strShown;
    };
    EXPECT_EQ(WaitForModePane("INS"), "INS");
    PressKey(VK_INSERT);
    EXPECT_EQ(WaitForModePane("OVR"), "OVR");
    PressKey(VK_INSERT);
    EXPECT_EQ(WaitForModePane("INS"), "INS");
    PressKey(VK_TAB);
    TypeText("x");
    EXPECT_TRUE(WaitForPosition(Position(1, 6))) << m_strChildPane;
    EXPECT_EQ("ab  x\r\n", SaveAndRead());

    // Shift+F10: the Edit menu opens as a popup inside the view; its Select All takes the whole text.
    PressKey(VK_F10, /*bCtrl=*/false, /*bShift=*/true);
    HWND hPopup = nullptr;
    for (int i = 0; i < 50 && !hPopup; i++, ::Sleep(100))
        hPopup = m_app.FindWindow("NUVPopupBar", nullptr);
    ASSERT_NE(hPopup, nullptr) << "no context menu";
    RECT rcPopup = {}, rcEdit = {};
    ::GetWindowRect(hPopup, &rcPopup);
    ::GetWindowRect(m_hEdit, &rcEdit);
    EXPECT_TRUE(rcPopup.left >= rcEdit.left && rcPopup.left < rcEdit.right && rcPopup.top >= rcEdit.top && rcPopup.top < rcEdit.bottom)
        << "the menu opens at the caret: " << rcPopup.left << "," << rcPopup.top;
    PressKey('A');
    for (int i = 0; i < 50 && ::IsWindowVisible(hPopup); i++)
        ::Sleep(100);
    PressKey('C', /*bCtrl=*/true);
    bool bColumn = true;
    std::string strCopied;
    for (int i = 0; i < 20 && strCopied != "ab  x\r\n"; i++, ::Sleep(100))
        strCopied = GetClipboardText(bColumn);
    EXPECT_EQ(strCopied, "ab  x\r\n");
}
