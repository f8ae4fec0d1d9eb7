// Colours through the real program: a C++ file is parsed in the background and its rows are drawn in
// the colours of the built-in scheme and theme; a reload after an outside change colours the new text.
#include <windows.h>

#include "support/E2ETest.h"

using namespace NUVE2E;

namespace
{
constexpr COLORREF kCommentColor = RGB(0x00, 0x82, 0x00);   // comments in the Default theme
constexpr COLORREF kKeywordColor = RGB(0x00, 0x00, 0xFF);   // keywords ("int" is one)

// Pixels of a colour in the active document's view, waiting up to the time for at least nAtLeast
// (or, with nAtLeast 0, for none); returns the last count.
int WaitForColorInView(HWND hMain, COLORREF clr, int nAtLeast, DWORD dwTimeoutMs = 10000)
{
    const DWORD dwStart = ::GetTickCount();
    int nCount = -1;
    for (;;)
    {
        const std::vector<HWND> arDocs = GetDocumentWindows(hMain);
        if (!arDocs.empty())
        {
            const HWND hView = FindFirstPane(arDocs.front());
            const Screenshot shot = CaptureWindow(hMain);
            nCount = shot.CountColor(ChildRectIn(hMain, hView), clr);
            if (nAtLeast > 0 ? nCount >= nAtLeast : nCount == 0)
                return nCount;
        }
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return nCount;
        ::Sleep(100);
    }
}
}

class ColouringTest : public CE2ETest
{
protected:
    void SetUp() override
    {
        CE2ETest::SetUp();
        m_strFolder = MakeTempFolder("ColouringTest");
    }
    void TearDown() override
    {
        CE2ETest::TearDown();
        RemoveTree(m_strFolder);
    }

    std::string m_strFolder;
};

TEST_F(ColouringTest, ACppFileShowsItsCommentsAndKeywordsInTheirColoursAndAReloadRecolours)
{
    ASSERT_TRUE(WriteAppDword("Settings", "AutoReload", 1));
    const std::string strPath = m_strFolder + "\\colours.cpp";
    ASSERT_TRUE(WriteFileBytes(strPath, "// a comment that is long enough to show\r\nint value;\r\n"));
    ASSERT_TRUE(m_app.Start());
    const HWND hDialog = m_app.WaitForWindow("#32770", "Open");
    ASSERT_NE(hDialog, nullptr);
    ASSERT_TRUE(AnswerFileDialog(hDialog, m_strFolder, "colours.cpp"));
    const HWND hMain = m_app.WaitForMainWindow();
    ASSERT_NE(hMain, nullptr);
    ASSERT_TRUE(WaitForDocumentCount(hMain, 1));
    Activate(hMain);

    EXPECT_GE(WaitForColorInView(hMain, kCommentColor, 50), 50) << "the comment is not drawn in its colour";
    EXPECT_GE(WaitForColorInView(hMain, kKeywordColor, 10), 10) << "the keyword is not drawn in its colour";

    // Another program turns the comment into code: after Yes to the reload question no comment
    // colour is left, and the keyword colour stays.
    ASSERT_TRUE(WriteFileBytes(strPath, "int a_first_line_of_code_long_enough;\r\nint value;\r\n"));
    ASSERT_TRUE(SetLastWriteFromNow(strPath, 10));

    // Under Wine the program now and then misses its activation when the foreground comes back
    // (no WM_ACTIVATEAPP, no WM_ACTIVATE): the round trip is repeated until the question comes.
    HWND hBox = nullptr;
    for (int nTry = 0; nTry < 3 && !hBox; nTry++)
    {
        Activate(GetDriverWindow());
        Activate(hMain);
        hBox = WaitForMessageBox(m_app, 4000);
    }
    ASSERT_NE(hBox, nullptr) << "no reload question";
    Activate(hBox);
    PressKey('Y');
    EXPECT_EQ(WaitForColorInView(hMain, kCommentColor, 0), 0) << "the old comment colour stayed after the reload";
    EXPECT_GE(WaitForColorInView(hMain, kKeywordColor, 20), 20);

    // Tools > ReloadSyntax2IniMode: a configuration file that cannot serve is refused with the
    // reason, and the colours stay; a good one takes over (its scheme draws C++ text orange).
    constexpr COLORREF kOrange = RGB(0xFF, 0x80, 0x00);
    ASSERT_TRUE(WriteFileBytes(m_strFolder + "\\empty.ini", ""));
    ASSERT_TRUE(WriteFileBytes(m_strFolder + "\\lost.ini", "[Schemes]\r\nCPP = gone\\cpp.schclass\r\n"));
    ASSERT_TRUE(WriteFileBytes(m_strFolder + "\\orange.schclass",
                               "lexClass:\r\nname = c_Orange\r\nparent:file = <*.cpp>\r\ntxt:colorFG = 0xFF8000\r\n"));
    ASSERT_TRUE(WriteFileBytes(m_strFolder + "\\good.ini", "[Schemes]\r\nOrange = orange.schclass\r\n[Themes]\r\n"));
    const struct
    {
        const char* pszIni;
        const char* pszReason;
    } arRefused[] = {{"empty.ini", "The file is empty."}, {"lost.ini", "None of the scheme files it lists exists:"}};
    for (const auto& refused : arRefused)
    {
        Activate(hMain);
        ::PostMessageA(hMain, WM_COMMAND, 32812, 0);
        const HWND hOpen = m_app.WaitForWindow("#32770", "Open");
        ASSERT_NE(hOpen, nullptr) << refused.pszIni;
        ASSERT_TRUE(AnswerFileDialog(hOpen, m_strFolder, refused.pszIni));
        hBox = WaitForMessageBox(m_app);
        ASSERT_NE(hBox, nullptr) << refused.pszIni;
        const std::string strMessage = GetMessageBoxText(hBox);
        EXPECT_NE(strMessage.find("cannot be used"), std::string::npos) << strMessage;
        EXPECT_NE(strMessage.find(refused.pszReason), std::string::npos) << strMessage;
        Activate(hBox);
        PressKey(VK_RETURN);
        EXPECT_GE(WaitForColorInView(hMain, kKeywordColor, 20), 20) << "the colours stay after " << refused.pszIni;
    }
    Activate(hMain);
    ::PostMessageA(hMain, WM_COMMAND, 32812, 0);
    const HWND hOpen = m_app.WaitForWindow("#32770", "Open");
    ASSERT_NE(hOpen, nullptr);
    ASSERT_TRUE(AnswerFileDialog(hOpen, m_strFolder, "good.ini"));
    EXPECT_GE(WaitForColorInView(hMain, kOrange, 50), 50) << "the chosen configuration colours the text";
    EXPECT_EQ(WaitForColorInView(hMain, kKeywordColor, 0), 0);
    EXPECT_EQ(WaitForMessageBox(m_app, 500), nullptr);
}
