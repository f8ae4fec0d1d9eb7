// Files through the real program: the start-up dialog, a second start with arguments, Save As, New
// then Save, and the question after another program changed an open file.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "support/E2ETest.h"

using namespace NUVE2E;

namespace
{
constexpr int kFilterCombo = 0x470;   // the "Files of type" box of the file dialogs
constexpr DWORD kAllFilesFilter = 5;

std::vector<std::string> TitlesOf(const std::vector<HWND>& arWindows)
{
    std::vector<std::string> arTitles;
    for (HWND h : arWindows)
        arTitles.push_back(GetWindowTextOf(h));
    return arTitles;
}

bool WaitForFile(const std::string& strPath, DWORD dwTimeoutMs = 10000)
{
    const DWORD dwStart = ::GetTickCount();
    while (::GetFileAttributesA(strPath.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        ::Sleep(50);
    }
    ::Sleep(200);
    return true;
}

// A window title without the parse trace the program may add after " :.: ".
std::string WithoutTrace(const std::string& strTitle)
{
    const size_t nTrace = strTitle.find(" :.: ");
    return nTrace == std::string::npos ? strTitle : strTitle.substr(0, nTrace);
}

HWND ActiveDocument(HWND hMain)
{
    return reinterpret_cast<HWND>(::SendMessageA(FindChildByClass(hMain, "MDIClient"), WM_MDIGETACTIVE, 0, 0));
}

std::string ActiveTitle(HWND hMain)
{
    return WithoutTrace(GetWindowTextOf(ActiveDocument(hMain)));
}

// What the active document's first view shows on the screen.
std::vector<COLORREF> ActiveViewPixels(HWND hMain)
{
    std::vector<COLORREF> arPixels;
    const HWND hView = FindFirstPane(ActiveDocument(hMain));
    if (!hView)
        return arPixels;
    const Screenshot shot = CaptureWindow(hMain);
    const RECT rc = ChildRectIn(hMain, hView);
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            arPixels.push_back(shot.GetPixel(x, y));
    return arPixels;
}

// The tab strip drawn above the document windows, found on the screen. Points are in the MDI
// client's client coordinates, where the strip lies above 0.
struct TabStrip
{
    std::vector<POINT> arTabs;   // the middle of each tab, left to right
    POINT ptActiveFiles = {};    // the active-files button
};

TabStrip FindTabStrip(HWND hClient)
{
    TabStrip strip;
    RECT rcWindow = {};
    ::GetWindowRect(hClient, &rcWindow);
    POINT ptOrigin = {0, 0};
    ::ClientToScreen(hClient, &ptOrigin);
    RECT rcClient = {};
    ::GetClientRect(hClient, &rcClient);
    const int nEdge = ptOrigin.x - rcWindow.left;
    const int nHeight = ptOrigin.y - rcWindow.top - nEdge;
    if (nHeight < 10)
        return strip;
    const Screenshot shot = CaptureWindow(hClient);
    const int yMiddle = -nHeight / 2;
    // A tab ends with a line of the shadow colour down its right side.
    const COLORREF clrShadow = ::GetSysColor(COLOR_3DSHADOW);
    const COLORREF clrShadowPixel = RGB(GetBValue(clrShadow), GetGValue(clrShadow), GetRValue(clrShadow));
    int nTabStart = 0;
    bool bInLine = false;
    for (int x = 0; x < rcClient.right; x++)
    {
        bool bLine = true;
        for (int y = nEdge + nHeight / 2 - 4; y <= nEdge + nHeight / 2 + 4 && bLine; y++)
            bLine = shot.GetPixel(x + nEdge, y) == clrShadowPixel;
        if (bLine && !bInLine)
            strip.arTabs.push_back(POINT{(nTabStart + x) / 2, yMiddle});
        if (!bLine && bInLine)
            nTabStart = x;
        bInLine = bLine;
    }
    // The button's glyph is the rightmost text-coloured drawing of the strip.
    const COLORREF clrText = ::GetSysColor(COLOR_BTNTEXT);
    const COLORREF clrTextPixel = RGB(GetBValue(clrText), GetGValue(clrText), GetRValue(clrText));
    for (int x = rcClient.right - 1; x >= 0 && strip.ptActiveFiles.y == 0; x--)
    {
        for (int y = nEdge; y < nEdge + nHeight; y++)
        {
            if (shot.GetPixel(x + nEdge, y) == clrTextPixel)
            {
                strip.ptActiveFiles = POINT{x - 2, yMiddle};
                break;
            }
        }
    }
    return strip;
}

// The text the program's tab tooltip shows, or empty.
std::string GetTabToolTip(HWND hClient)
{
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hClient, &dwProcessId);
    for (HWND h = ::FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); h; h = ::FindWindowExA(nullptr, h, TOOLTIPS_CLASSA, nullptr))
    {
        DWORD dwOwner = 0;
        ::GetWindowThreadProcessId(h, &dwOwner);
        if (dwOwner == dwProcessId && ::IsWindowVisible(h))
            return GetWindowTextOf(h);
    }
    return std::string();
}

// Dark pixels (text) in the client area of the active document's view.
int CountTextPixels(HWND hMain)
{
    const std::vector<HWND> arDocs = GetDocumentWindows(hMain);
    if (arDocs.empty())
        return -1;
    const HWND hView = FindFirstPane(arDocs.front());
    const Screenshot shot = CaptureWindow(hMain);
    const RECT rc = ChildRectIn(hMain, hView);
    int nDark = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            nDark += GetRValue(shot.GetPixel(x, y)) < 96 ? 1 : 0;
    return nDark;
}
}

class DocumentFilesTest : public CE2ETest
{
protected:
    void SetUp() override
    {
        CE2ETest::SetUp();
        std::string strName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(strName.begin(), strName.end(), '/', '-');   // parameterised names hold a slash
        m_strFolder = MakeTempFolder(strName.c_str());
    }
    void TearDown() override
    {
        CE2ETest::TearDown();
        RemoveTree(m_strFolder);
    }
    std::string PathOf(const char* pszName) const { return m_strFolder + "\\" + pszName; }

    // Starts the program and opens the names (quoted as the dialog wants them) through its start-up dialog.
    HWND StartAndOpen(const std::string& strNames, size_t nExpected)
    {
        if (!m_app.Start())
            return nullptr;
        const HWND hDialog = m_app.WaitForWindow("#32770", "Open");
        if (!hDialog)
            return nullptr;
        if (!AnswerFileDialog(hDialog, m_strFolder, strNames))
            return nullptr;
        const HWND hMain = m_app.WaitForMainWindow();
        return hMain && WaitForDocumentCount(hMain, nExpected) ? hMain : nullptr;
    }

    std::string m_strFolder;
};

TEST_F(DocumentFilesTest, TheStartupDialogOpensEveryChosenFileAndTheFilterIsRemembered)
{
    ASSERT_TRUE(WriteFileBytes(PathOf("a.txt"), "alpha\r\n"));
    ASSERT_TRUE(WriteFileBytes(PathOf("b.cpp"), "int b;\n"));
    ASSERT_TRUE(WriteFileBytes(PathOf("c.txt"), "gamma\r\n"));
    ASSERT_TRUE(m_app.Start());
    const HWND hDialog = m_app.WaitForWindow("#32770", "Open");
    ASSERT_NE(hDialog, nullptr);
    // Choose "All Files", the last filter, with the keyboard: from the name field Tab reaches the
    // filter list, and End picks its last entry without opening it.
    const HWND hFilter = FindChildById(hDialog, kFilterCombo);
    ASSERT_NE(hFilter, nullptr);
    for (int nAttempt = 0; nAttempt < 5 && ::IsWindow(hDialog) && ::SendMessageA(hFilter, CB_GETCURSEL, 0, 0) != kAllFilesFilter - 1; nAttempt++)
    {
        Settle(m_app.GetProcess(), 200);
        if (!FocusFileDialogNameField(hDialog))
            continue;
        PressKey(VK_TAB);
        Settle(m_app.GetProcess(), 100);
        PressKey(VK_END);
        Settle(m_app.GetProcess(), 200);
    }
    ASSERT_TRUE(::IsWindow(hDialog)) << "the Open dialog went away while the filter was chosen";
    ASSERT_EQ(::SendMessageA(hFilter, CB_GETCURSEL, 0, 0), static_cast<LRESULT>(kAllFilesFilter - 1));
    ASSERT_TRUE(AnswerFileDialog(hDialog, m_strFolder, "\"a.txt\" \"b.cpp\" \"c.txt\""));

    const HWND hMain = m_app.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    ASSERT_TRUE(WaitForDocumentCount(hMain, 3));
    std::vector<std::string> arTitles;
    for (const std::string& strTitle : TitlesOf(GetDocumentWindows(hMain)))
        arTitles.push_back(WithoutTrace(strTitle));
    std::sort(arTitles.begin(), arTitles.end());
    EXPECT_EQ(arTitles, (std::vector<std::string>{"a.txt", "b.cpp", "c.txt"}));

    // Every document has a tab, the newest first; its tooltip is the document's path.
    Activate(hMain);
    Settle(m_app.GetProcess(), 300);
    const HWND hClient = FindChildByClass(hMain, "MDIClient");
    const TabStrip strip = FindTabStrip(hClient);
    ASSERT_EQ(strip.arTabs.size(), 3u) << "one tab per document";
    const char* arNewestFirst[] = {"c.txt", "b.cpp", "a.txt"};
    for (size_t i = 0; i < 3; i++)
    {
        HoverClient(hClient, strip.arTabs[i].x, strip.arTabs[i].y);
        Settle(m_app.GetProcess(), 100);
        EXPECT_EQ(GetTabToolTip(hClient), PathOf(arNewestFirst[i])) << "tab " << i;
    }
    EXPECT_EQ(ActiveTitle(hMain), "c.txt");
    const std::vector<COLORREF> arViewBefore = ActiveViewPixels(hMain);
    // A click on a tab activates its document, and its text is what the view shows.
    ClickClient(hClient, strip.arTabs[1].x, strip.arTabs[1].y);
    Settle(m_app.GetProcess(), 300);
    EXPECT_EQ(ActiveTitle(hMain), "b.cpp");
    EXPECT_NE(ActiveViewPixels(hMain), arViewBefore) << "the view still shows the document before";
    EXPECT_EQ(WithoutTrace(GetWindowTextOf(GetDocumentWindows(hMain).front())), "b.cpp");
    // The active-files button lists the documents in tab order; the third entry is a.txt.
    ClickClient(hClient, strip.ptActiveFiles.x, strip.ptActiveFiles.y);
    ASSERT_NE(m_app.WaitForWindow("NUVPopupBar", nullptr, 5000), nullptr) << "the active-files button opened no list";
    for (int i = 0; i < 3; i++)
        PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    Settle(m_app.GetProcess(), 300);
    EXPECT_EQ(ActiveTitle(hMain), "a.txt");
    // A middle click on a tab closes its document.
    MiddleClickClient(hClient, strip.arTabs[0].x, strip.arTabs[0].y);
    ASSERT_TRUE(WaitForDocumentCount(hMain, 2)) << "the middle click closed no document";
    arTitles.clear();
    for (const std::string& strTitle : TitlesOf(GetDocumentWindows(hMain)))
        arTitles.push_back(WithoutTrace(strTitle));
    std::sort(arTitles.begin(), arTitles.end());
    EXPECT_EQ(arTitles, (std::vector<std::string>{"a.txt", "b.cpp"}));
    size_t nTabsLeft = 0;
    for (int nWait = 0; nWait < 20 && (nTabsLeft = FindTabStrip(hClient).arTabs.size()) != 2; nWait++)
        Settle(m_app.GetProcess(), 100);   // the strip draws again after the window went
    EXPECT_EQ(nTabsLeft, 2u);
    MovePointerAway();   // no tab tooltip for whatever comes next

    ASSERT_TRUE(m_app.Close());
    DWORD dwFilterIndex = 0;
    EXPECT_TRUE(ReadAppDword("Settings", "FilterIndex", dwFilterIndex));
    EXPECT_EQ(dwFilterIndex, kAllFilesFilter);
}

TEST_F(DocumentFilesTest, ASecondStartOpensItsArgumentsInOrderAndActivatesOpenDocuments)
{
    for (const char* psz : {"one.txt", "two.txt", "three.txt"})
        ASSERT_TRUE(WriteFileBytes(PathOf(psz), std::string(psz) + "\r\n"));
    const HWND hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr);

    // The last argument is relative: it names a file of the second start's folder.
    CScrivoraProcess second;
    ASSERT_TRUE(second.Start("\"" + PathOf("one.txt") + "\" \"" + PathOf("two.txt") + "\" three.txt", m_strFolder));
    EXPECT_NE(second.WaitForExit(15000), STILL_ACTIVE);
    ASSERT_TRUE(WaitForDocumentCount(hMain, 3));
    // The most recently opened is on top: the reverse of the argument order.
    EXPECT_EQ(TitlesOf(GetDocumentWindows(hMain)), (std::vector<std::string>{"three.txt", "two.txt", "one.txt"}));

    // A path of an open document, in other letter case, activates that document.
    std::string strUpper = PathOf("one.txt");
    std::transform(strUpper.begin(), strUpper.end(), strUpper.begin(), ::toupper);
    CScrivoraProcess third;
    ASSERT_TRUE(third.Start("\"" + strUpper + "\""));
    EXPECT_NE(third.WaitForExit(15000), STILL_ACTIVE);
    Settle(m_app.GetProcess(), 300);
    const std::vector<HWND> arDocs = GetDocumentWindows(hMain);
    ASSERT_EQ(arDocs.size(), 3u);
    EXPECT_EQ(GetWindowTextOf(arDocs.front()), "one.txt");
}

struct SaveAsCase
{
    const char* pszName;
    std::string strBytes;
};
void PrintTo(const SaveAsCase& c, std::ostream* os) { *os << c.pszName; }

class SaveAsTest : public DocumentFilesTest, public ::testing::WithParamInterface<SaveAsCase>
{
};

TEST_P(SaveAsTest, SaveAsWritesTheBytesItRead)
{
    const SaveAsCase& c = GetParam();
    ASSERT_TRUE(WriteFileBytes(PathOf("source.txt"), c.strBytes));
    const HWND hMain = StartAndOpen("\"source.txt\"", 1);
    ASSERT_NE(hMain, nullptr);

    Activate(hMain);
    PressKey('F', false, false, true);   // the File menu
    PressKey('A');                        // Save As...
    const HWND hSave = m_app.WaitForWindow("#32770", "Save As");
    ASSERT_NE(hSave, nullptr);
    ASSERT_TRUE(AnswerFileDialog(hSave, "", PathOf("copy.txt")));
    ASSERT_TRUE(WaitForFile(PathOf("copy.txt")));
    std::string strWritten;
    ASSERT_TRUE(ReadFileBytes(PathOf("copy.txt"), strWritten));
    EXPECT_EQ(strWritten, c.strBytes);
    EXPECT_TRUE(WaitForTitle(GetDocumentWindows(hMain).front(), "copy.txt"));
}

INSTANTIATE_TEST_SUITE_P(Encodings, SaveAsTest, ::testing::Values(
    SaveAsCase{"LineFeedsTabsAndHighBytes", std::string("x\ty\n\xE9t\xE9\n\nlast")},
    SaveAsCase{"CarriageReturnLineFeed", std::string("one\r\ntwo\r\n")},
    SaveAsCase{"Utf16WithMark", std::string("\xFF\xFE" "h\0i\0\r\0\n\0\xAC\x20", 12)}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(DocumentFilesTest, NewThenSaveProposesTheTitleAndWritesAnEmptyFile)
{
    const HWND hMain = StartAndCancelOpenDialog(m_app);
    ASSERT_NE(hMain, nullptr);
    Activate(hMain);
    PressKey('N', true);
    ASSERT_TRUE(WaitForDocumentCount(hMain, 1));
    EXPECT_TRUE(WaitForTitle(GetDocumentWindows(hMain).front(), "Untitled1"));

    PressKey('S', true);
    const HWND hSave = m_app.WaitForWindow("#32770", "Save As");
    ASSERT_NE(hSave, nullptr);
    EXPECT_TRUE(WaitForTitle(GetFileDialogNameEdit(hSave), "Untitled1")) << "the proposed name";
    ASSERT_TRUE(AnswerFileDialog(hSave, "", PathOf("new.txt")));
    ASSERT_TRUE(WaitForFile(PathOf("new.txt")));
    std::string strWritten = "not read";
    ASSERT_TRUE(ReadFileBytes(PathOf("new.txt"), strWritten));
    EXPECT_EQ(strWritten, "");
    EXPECT_TRUE(WaitForTitle(GetDocumentWindows(hMain).front(), "new.txt"));
}

TEST_F(DocumentFilesTest, AFileChangedOutsideIsAskedAboutUntilReloaded)
{
    ASSERT_TRUE(WriteAppDword("Settings", "AutoReload", 1));
    MovePointerAway();   // a pointer left where the tabs appear would show a tooltip over the text
    const std::string strPath = PathOf("watch.txt");
    ASSERT_TRUE(WriteFileBytes(strPath, "one\r\n"));
    const HWND hMain = StartAndOpen("\"watch.txt\"", 1);
    ASSERT_NE(hMain, nullptr);
    Activate(hMain);
    Settle(m_app.GetProcess(), 300);
    const int nTextBefore = CountTextPixels(hMain);

    // Another program writes the file (later last-write time).
    std::string strMore;
    for (int i = 0; i < 30; i++)
        strMore += "a longer line of text written by another program " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(strPath, "one\r\n" + strMore));
    ASSERT_TRUE(SetLastWriteFromNow(strPath, 10));

    // Away and back: the question; No keeps the text and asks again next time.
    Activate(GetDriverWindow());
    Activate(hMain);
    HWND hBox = WaitForMessageBox(m_app);
    ASSERT_NE(hBox, nullptr);
    EXPECT_EQ(GetMessageBoxText(hBox), "File '" + strPath + "' is modified by outside source!\nDo you want to reload?");
    Activate(hBox);
    PressKey('N');
    Settle(m_app.GetProcess(), 300);
    EXPECT_EQ(CountTextPixels(hMain), nTextBefore);

    Activate(GetDriverWindow());
    Activate(hMain);
    hBox = WaitForMessageBox(m_app);
    ASSERT_NE(hBox, nullptr) << "No must ask again at the next activation";
    Activate(hBox);
    PressKey('Y');
    Settle(m_app.GetProcess(), 500);
    Activate(hMain);
    Settle(m_app.GetProcess(), 300);
    EXPECT_GT(CountTextPixels(hMain), nTextBefore * 3) << "the reloaded text is shown";

    // Reloaded: no more questions until the file changes again.
    Activate(GetDriverWindow());
    Activate(hMain);
    EXPECT_EQ(WaitForMessageBox(m_app, 1500), nullptr);
}

TEST_F(DocumentFilesTest, ChoosingAnOpenFileAgainInOtherLetterCaseActivatesIt)
{
    ASSERT_TRUE(WriteFileBytes(PathOf("first.txt"), "first\r\n"));
    ASSERT_TRUE(WriteFileBytes(PathOf("second.txt"), "second\r\n"));
    const HWND hMain = StartAndOpen("\"first.txt\" \"second.txt\"", 2);
    ASSERT_NE(hMain, nullptr);
    ASSERT_TRUE(WaitForTitle(GetDocumentWindows(hMain).front(), "second.txt"));

    Activate(hMain);
    PressKey('O', /*bCtrl=*/true);
    const HWND hOpen = m_app.WaitForWindow("#32770", "Open");
    ASSERT_NE(hOpen, nullptr);
    ASSERT_TRUE(AnswerFileDialog(hOpen, m_strFolder, "\"FIRST.TXT\""));
    Settle(m_app.GetProcess(), 500);
    const std::vector<HWND> arDocs = GetDocumentWindows(hMain);
    ASSERT_EQ(arDocs.size(), 2u) << "the file was opened a second time";
    EXPECT_EQ(GetWindowTextOf(arDocs.front()), "first.txt");
}
