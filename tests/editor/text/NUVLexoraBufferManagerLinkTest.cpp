// The text buffer with its lexer side: scheme choice, parsing switch, configuration events.
#include <gtest/gtest.h>

#include "editor/text/BufferTestSupport.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/Exceptions.h"

namespace
{
using Log = std::vector<std::string>;

// The members are built before SetUp runs, so the lexer scope already exists when NewBuffer makes
// the buffer; the link fetched afterwards is the one the buffer uses (the first test asserts
// this), and it is given the two schemes the tests choose between.
class BufferLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ptrBuffer = NewBuffer();
        m_pLink = CFakeLexerLinkScope::Last();
        m_pLink->m_arSchemes = {&m_cpp, &m_text};
    }
    void TearDown() override { m_ptrBuffer.Release(); }

    // Declared first, so the scope is built before the schemes and the buffer and destroyed after
    // them.
    CFakeLexerLinkScope m_scope;
    CFakeScheme m_cpp{"CPP", {".cpp", ".h"}};
    CFakeScheme m_text{"Text", {".txt"}};
    CBufferPtr m_ptrBuffer;
    CFakeLexerLink* m_pLink = nullptr;
};

// With no link, every parser call must do nothing and fail nowhere: the extension is still stored,
// the configuration path reads empty and cannot be set.
TEST(BufferWithoutLinkTest, WorksAsAPlainTextStore)
{
    CBufferPtr ptr = NewBuffer();
    EXPECT_EQ(ptr->GetParser(), nullptr);
    EXPECT_EQ(ptr->GetConnection(), nullptr);
    ptr->SetFileExt(".cpp");
    EXPECT_EQ(ptr->GetFileExt(), ".cpp");
    ptr->SetParsing(FALSE);
    ptr->SetParsing(TRUE);
    ptr->OnConfigEvent(nuvLexEventConfigReloaded, 0, 0);
    EXPECT_EQ(ptr->GetConfigFile(), "");
    EXPECT_FALSE(ptr->SetConfigFile("Lexora.ini"));
    ptr->StopBackgroundParse();
    ptr->ReportTextChange({1, 1}, {1, 2}, nuvTextInserted);
}

TEST_F(BufferLinkTest, ExtensionChoosesTheSchemeOnlyWhenItChanges)
{
    ASSERT_EQ(m_ptrBuffer->GetParser(), m_pLink);
    // Only a change of extension, compared without case, makes the buffer ask for a scheme; an
    // extension no scheme lists gives "scheme none".
    m_ptrBuffer->SetFileExt(".cpp");
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"scheme CPP"}));
    m_ptrBuffer->SetFileExt(".CPP");
    EXPECT_EQ(m_pLink->TakeLog(), Log{}) << "the same extension ignoring case keeps the scheme";
    m_ptrBuffer->SetFileExt(".xyz");
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"scheme none"}));
    // Switching parsing off drops the scheme at once, and later extensions are only stored.
    // Switching it on picks the scheme for the stored ".txt" and starts a parse, while a second
    // switch-off logs nothing.
    m_ptrBuffer->SetParsing(FALSE);
    m_ptrBuffer->SetFileExt(".txt");
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"scheme none"})) << "switching off drops the scheme; the extension waits";
    EXPECT_EQ(m_ptrBuffer->GetFileExt(), ".txt");
    m_ptrBuffer->SetParsing(FALSE);
    EXPECT_EQ(m_pLink->TakeLog(), Log{});
    m_ptrBuffer->SetParsing(TRUE);
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"scheme Text", "parse .txt"}));
}

TEST_F(BufferLinkTest, LoadingAndSavingStopTheParserAndTakeTheExtension)
{
    // A load halts the parser before reading and resumes it with the new text afterwards. A scheme
    // line appears only when the extension changes, so the ".CPP" load has none, and a save
    // resumes without new text.
    LoadInto(*m_ptrBuffer, "int x;", 0, ".cpp");
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"halt", "scheme CPP", "resume new text"}));
    LoadInto(*m_ptrBuffer, "int y;", 0, ".CPP");
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"halt", "resume new text"})) << "a .CPP file keeps the scheme of .cpp";
    (void)SaveBytes(*m_ptrBuffer);
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"halt", "resume"}));
    m_ptrBuffer->SetParsing(FALSE);
    m_pLink->TakeLog();
    LoadInto(*m_ptrBuffer, "z", 0, ".txt");
    EXPECT_EQ(m_pLink->TakeLog(), Log{}) << "no parser to stop while parsing is off";
}

TEST_F(BufferLinkTest, AReadThatFailsStillResumesTheParser)
{
    // A file that fails part way, as a disk that goes away does: the parser held for the load is
    // let go all the same, or the next background parse would wait for ever.
    class CFailingFile : public CMemFile
    {
    public:
        CFailingFile(BYTE* p, UINT n) : CMemFile(p, n) {}
        UINT Read(void* pBuffer, UINT nCount) override
        {
            // With 4-byte blocks the reads at 0 and 4 pass (4+4 is not above 8) and the read at 8
            // throws, since 8+4 exceeds 8.
            if (GetPosition() + nCount > 8)
                AfxThrowFileException(CFileException::hardIO);
            return CMemFile::Read(pBuffer, nCount);
        }
    };
    std::string s = "int a;\nint b;\nint c;\n";
    CFailingFile file(reinterpret_cast<BYTE*>(s.data()), static_cast<UINT>(s.size()));
    CArchive ar(&file, CArchive::load);
    m_ptrBuffer->SetReadBlockSize(4);
    EXPECT_THROW(m_ptrBuffer->TransferText(ar, 0, TRUE, 0xFFFFFFFF, ".cpp"), CFileException);
    // The parser is resumed even though the read threw, and no scheme line appears although ".cpp"
    // was passed.
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"halt", "resume new text"}));
}

TEST_F(BufferLinkTest, UndoAndRedoTellTheParserWhatChanged)
{
    LoadInto(*m_ptrBuffer, "abc", 0, "");
    m_pLink->TakeLog();
    // Inserting "XY" at column 2 of "abc" spans 1:2 to 1:4, the range the undo and redo entries
    // report.
    ASSERT_TRUE(m_ptrBuffer->InsertText("XY", 1, 2, TRUE));
    EXPECT_EQ(m_pLink->TakeLog(), Log{}) << "the primitives themselves tell nobody";
    NUV_EDIT_POSITION a, b;
    EXPECT_EQ(m_ptrBuffer->GetUndoManager()->Undo(a, b, nullptr), 0x204);
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"halt", "changed 1:2-1:4 2"}));
    EXPECT_EQ(m_ptrBuffer->GetUndoManager()->Redo(a, b, nullptr), 0x104);
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"halt", "changed 1:2-1:4 1"}));

    // A replacement is reported as the deletion of the old text and the insertion of the new.
    m_ptrBuffer->SetOverwriteMode(TRUE);
    // In overwrite mode "1" replaces the "a" at column 1, so the undo reports the span 1:1-1:2
    // twice, once per half of the replacement.
    ASSERT_TRUE(m_ptrBuffer->InsertText("1", 1, 1, TRUE));
    m_ptrBuffer->SetOverwriteMode(FALSE);
    EXPECT_EQ(Lines(*m_ptrBuffer), (std::vector<std::string>{"1XYbc"}));
    EXPECT_EQ(m_ptrBuffer->GetUndoManager()->Undo(a, b, nullptr), 0x304);
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"halt", "changed 1:1-1:2 2", "changed 1:1-1:2 1"}));
    EXPECT_EQ(Lines(*m_ptrBuffer), (std::vector<std::string>{"aXYbc"}));
}

TEST_F(BufferLinkTest, ConfigurationEventsReachTheParserAndListenersWhenTheyConcernTheFile)
{
    m_ptrBuffer->SetFileExt(".cpp");
    m_pLink->TakeLog();
    CFakeScheme cppNew{"cpp", {".cpp"}};
    CFakeScheme cppNoLonger{"Cpp", {".hpp"}};
    CFakeScheme other{"Other", {".xyz"}};
    const LPARAM lNew = reinterpret_cast<LPARAM>(&cppNew);
    struct Case
    {
        const char* pszName;
        int nEvent;
        LPARAM lParam;
        BOOL bConfigHasScheme;
        Log arLog;
    };
    // Reloaded schemes are matched to the one in use by name without case ("cpp" against "CPP"). A
    // match still listing ".cpp" is adopted and parsed, one no longer listing it drops the scheme,
    // and another name is ignored. A null scheme drops the scheme only when the configuration has
    // none left.
    const Case arCases[] = {
        {"ReloadedSchemeCoversTheFile", nuvLexEventSchemeReloaded, lNew, TRUE, {"scheme cpp", "parse .cpp", "send 10"}},
        {"SchemeInUseNoLongerCovers", nuvLexEventSchemeReloaded, reinterpret_cast<LPARAM>(&cppNoLonger), TRUE, {"scheme none", "send 10"}},
        {"AnotherSchemeIsDropped", nuvLexEventSchemeReloaded, reinterpret_cast<LPARAM>(&other), TRUE, {}},
        {"NoSchemeButConfigStillHasOne", nuvLexEventSchemeReloaded, 0, TRUE, {}},
        {"NoSchemeAndConfigHasNone", nuvLexEventSchemeReloaded, 0, FALSE, {"scheme none", "send 10"}},
        {"ConfigurationReloaded", nuvLexEventConfigReloaded, 0, TRUE, {"scheme CPP", "parse .cpp", "send 12"}},
        {"ConfigurationReloadedWithoutScheme", nuvLexEventConfigReloaded, 0, FALSE, {"scheme none", "send 12"}},
        {"ThemeWithScheme", nuvLexEventThemeReloaded, 0, TRUE, {"theme", "send 11"}},
        {"UnknownEvent", 13, 0, TRUE, {}},
    };
    for (const Case& c : arCases)
    {
        SCOPED_TRACE(c.pszName);
        // Each case starts from the same scheme in use and the same configuration list, so no case
        // depends on what the one before it left behind.
        m_pLink->m_pParserScheme = &m_cpp;
        m_pLink->m_arSchemes = c.bConfigHasScheme ? std::vector<CFakeScheme*>{&m_cpp} : std::vector<CFakeScheme*>{};
        m_ptrBuffer->OnConfigEvent(c.nEvent, 7, c.lParam);
        EXPECT_EQ(m_pLink->TakeLog(), c.arLog);
    }
    m_pLink->m_pParserScheme = nullptr;
    m_ptrBuffer->OnConfigEvent(nuvLexEventThemeReloaded, 0, 0);
    EXPECT_EQ(m_pLink->TakeLog(), Log{}) << "a theme without a scheme changes nothing";

    m_ptrBuffer->SetParsing(FALSE);
    m_pLink->TakeLog();
    m_ptrBuffer->OnConfigEvent(nuvLexEventConfigReloaded, 0, 0);
    EXPECT_EQ(m_pLink->TakeLog(), Log{}) << "ignored while parsing is off";
    m_ptrBuffer->SetParsing(TRUE);
    // Close is the last thing sent to the link, and from then on configuration events reach
    // neither the parser nor listeners.
    m_ptrBuffer->Close();
    EXPECT_EQ(m_pLink->TakeLog().back(), "close");
    m_ptrBuffer->OnConfigEvent(nuvLexEventConfigReloaded, 0, 0);
    EXPECT_EQ(m_pLink->TakeLog(), Log{}) << "a closed buffer follows no more events";
}

TEST_F(BufferLinkTest, ConfigurationFileRules)
{
    m_pLink->m_strConfigFile = "C:\\app\\Lexora.ini";
    EXPECT_EQ(m_ptrBuffer->GetConfigFile(), "C:\\app\\Lexora.ini");
    EXPECT_FALSE(m_ptrBuffer->SetConfigFile(""));
    // A path equal to the current one, ignoring case, still returns TRUE but reloads nothing; an
    // empty path is refused.
    EXPECT_TRUE(m_ptrBuffer->SetConfigFile("c:\\APP\\lexora.ini"));
    EXPECT_EQ(m_pLink->TakeLog(), Log{}) << "the same path ignoring case reloads nothing";
    EXPECT_TRUE(m_ptrBuffer->SetConfigFile("D:\\cfg\\Lexora.ini"));
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"reload D:\\cfg\\Lexora.ini"}));
    // With the link reporting no configuration file, the reload is handed an empty path even
    // though a non-empty one was given.
    m_pLink->m_bFromFile = FALSE;
    EXPECT_TRUE(m_ptrBuffer->SetConfigFile("E:\\x.ini"));
    EXPECT_EQ(m_pLink->TakeLog(), (Log{"reload "})) << "without a configuration file the manager is handed an empty path";
}

TEST_F(BufferLinkTest, DestructionClosesAndDestroysTheLink)
{
    Log arLog;
    // The log lives in the test rather than in the link, because the link is gone once the buffer
    // is released; closing must come before destruction.
    m_pLink->m_pOutliveLog = &arLog;
    m_ptrBuffer.Release();
    EXPECT_EQ(arLog, (Log{"close", "destroyed"}));
}
}
