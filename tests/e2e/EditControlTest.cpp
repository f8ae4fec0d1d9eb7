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
    // Starts the program, opens the sample through the start-up dialog and finds its windows.
    bool StartWithSample()
    {
        const std::string strPath = m_strFolder + "\\sample.cpp";
        if (!WriteFileBytes(strPath, SampleText()) || !m_app.Start())
            return false;
        const HWND hDialog = m_app.WaitForWindow("#32770", "Open");
        if (!hDialog || !AnswerFileDialog(hDialog, m_strFolder, "sample.cpp"))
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
    Screenshot ShotOfEdit(RECT& rc)
    {
        const Screenshot shot = CaptureWindow(m_hMain);
        rc = ChildRectIn(m_hMain, m_hEdit);
        return shot;
    }

    std::string m_strFolder;
    HWND m_hMain = nullptr;
    HWND m_hChild = nullptr;
    HWND m_hView = nullptr;
    HWND m_hEdit = nullptr;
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
    EXPECT_TRUE(WaitForPosition(Position(5, 1))) << "a click in the line numbers: " << m_strChildPane;
    // Page Down: the caret keeps its place on the screen as the view moves a page.
    PressKey(VK_NEXT);
    Settle(m_app.GetProcess(), 200);
    const std::string strAfterPage = GetStatusBarPaneText(::GetDlgItem(m_hChild, kStatusBarId), kRowColPane);
    EXPECT_NE(strAfterPage, Position(5, 1));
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
