// Buffers with their lexer link: the shared configuration, the scheme chosen by extension, edits
// parsed in the background, configuration events passed on, and closing while the worker runs.
#include "editor/lexer/driver/NUVLexoraBufferLexerLink.h"

#include <atomic>
#include <random>
#include <thread>

#include "editor/lexer/ConfigTestSupport.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"

using namespace NUVLexoraLexAnalyser;
using namespace configtest;

namespace
{
// Each test runs with the buffer lexer link installed as the factory and ends by checking that no
// shared configuration manager is left once the test's buffers are gone.
class BufferParsingTest : public ::testing::Test
{
protected:
    // Install comes before any buffer is made, which ParserOf relies on when it casts a buffer's
    // parser to the link.
    void SetUp() override { CNUVLexoraBufferLexerLink::Install(); }
    void TearDown() override
    {
        // The factory is cleared first. The check then holds only if every buffer of the test was
        // released, since the shared manager stays while any buffer holds it (see
        // BuffersShareOneConfigurationManager).
        NUVSetLexerLinkFactory(nullptr);
        EXPECT_FALSE(CNUVLexoraBufferLexerLink::GetSharedManager()) << "the last buffer drops the manager";
    }

    // The cast is unchecked, so it is valid only for buffers created while the link factory was
    // installed.
    static CNUVLexoraLexParser* ParserOf(CNUVLexoraBufferManager& buffer)
    {
        return static_cast<CNUVLexoraBufferLexerLink*>(buffer.GetParser())->GetLexParser();
    }
    // Gives the shared manager the built-in configuration, scheme and theme texts instead of
    // files. A buffer must already be alive, because GetSharedManager returns nothing once no
    // buffer holds the manager.
    static void UseBuiltInConfig()
    {
        CNUVLexoraBufferLexerLink::GetSharedManager()->SetInMemoryConfig(
            CScrivoraBuiltInConfig::GetConfigText(), CScrivoraBuiltInConfig::GetSchemeText(), CScrivoraBuiltInConfig::GetThemeText());
    }
    // Reference result: a separate schema parses the buffer's current text from scratch. Its block
    // dump is what the buffer's own parser must reach through its incremental and background
    // parses.
    static std::string FreshBlocks(CNUVLexoraBufferManager& buffer)
    {
        auto ptrFresh = NUVLexTestBuiltInSchema();
        NUVLexTestParse(*ptrFresh, buffer);
        return NUVLexTestDumpBlocks(*ptrFresh);
    }
    // Read only after WaitUntilIdle in the tests, so the worker no longer changes the blocks being
    // dumped.
    static std::string Blocks(CNUVLexoraBufferManager& buffer) { return NUVLexTestDumpBlocks(*ParserOf(buffer)->GetTextSchema()); }

    // Each copy adds three CRLF-ended lines: a block comment, a line with braces, a string and a
    // line comment, and an include. Sample(50) therefore adds 150 lines.
    static std::string Sample(int nCopies)
    {
        std::string str;
        for (int i = 0; i < nCopies; i++)
            str += "/* block " + std::to_string(i) + " */\r\nint f() { return \"s\"[0]; } // end\r\n#include <x.h>\r\n";
        return str;
    }
};
}

TEST_F(BufferParsingTest, BuffersShareOneConfigurationManager)
{
    // The first buffer brings the shared manager into being.
    auto ptrFirst = NUVLexTestBuffer("int x;");
    auto ptrManager = CNUVLexoraBufferLexerLink::GetSharedManager();
    ASSERT_TRUE(ptrManager);
    {
        // This second buffer is released at the end of the scope; the manager survives because the
        // first buffer still holds it.
        auto ptrSecond = NUVLexTestBuffer("int y;");
        EXPECT_EQ(CNUVLexoraBufferLexerLink::GetSharedManager(), ptrManager);
    }
    EXPECT_EQ(CNUVLexoraBufferLexerLink::GetSharedManager(), ptrManager);
    // Releasing the last buffer drops the manager from the link. ptrManager still keeps the
    // object, so its empty scheme list can show that it was closed.
    ptrFirst.Release();
    EXPECT_FALSE(CNUVLexoraBufferLexerLink::GetSharedManager());
    EXPECT_EQ(ptrManager->GetSchemeNames().GetSize(), 0) << "closed by the last buffer";
}

TEST_F(BufferParsingTest, LoadedTextIsParsedWithTheSchemeOfItsExtension)
{
    // This buffer is kept alive only so that a shared manager exists for UseBuiltInConfig. The
    // buffer loaded next then meets the built-in configuration already in force.
    auto ptrBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
    UseBuiltInConfig();
    auto ptrLoaded = NUVLexTestBuffer(Sample(50), ".cpp");
    CNUVLexoraLexParser* pParser = ParserOf(*ptrLoaded);
    ASSERT_TRUE(pParser->GetTextSchema());
    // The parser keeps its own text schema but records as its template the very schema object the
    // manager chooses for the extension.
    EXPECT_EQ(pParser->GetTemplate(), CNUVLexoraBufferLexerLink::GetSharedManager()->GetSchemaForExt(".cpp").Get());
    // Up to 30 s for the worker to finish the background parse of the loaded text.
    ASSERT_TRUE(pParser->WaitUntilIdle(30000));
    EXPECT_EQ(Blocks(*ptrLoaded), FreshBlocks(*ptrLoaded));
    // A file no scheme accepts gets none.
    auto ptrText = NUVLexTestBuffer("plain", ".txt");
    EXPECT_FALSE(ParserOf(*ptrText)->GetTextSchema());
}

// Edits as the edit control and the undo history make them: stop the parse, change, report.
TEST_F(BufferParsingTest, EditsAndUndoEndInTheBlocksOfAFullParse)
{
    // Kept alive, as in the test above, so that the built-in configuration is in force before the
    // edited buffer is loaded.
    auto ptrKeep = NUVMakeShared<CNUVLexoraBufferManager>();
    UseBuiltInConfig();
    auto ptrBuffer = NUVLexTestBuffer(Sample(40), ".cpp");
    CNUVLexoraLexParser* pParser = ParserOf(*ptrBuffer);
    CNUVLexoraLexParserSchemaOptions options;
    // A 1 ms quiet period, so background reparses start between and during the edits rather than
    // once at the end.
    options.m_nEditReparceTimeout_ms = 1;
    pParser->SetOptionsOverride(&options);
    std::mt19937 rng(7);
    for (int i = 0; i < 60; i++)
    {
        // A 1-based row drawn from the current row count, which grows as edits add lines; with 120
        // rows, rng() % 120 + 1 lies in 1..120.
        const int nRow = static_cast<int>(rng() % static_cast<unsigned>(ptrBuffer->GetRowCount())) + 1;
        // Same order as the edit control: stop the worker, change the text, then report the
        // change.
        ptrBuffer->StopBackgroundParse();
        NUV_EDIT_POSITION posEnd;
        // Two edits in three (i % 3 nonzero) open a block comment, and every third inserts a quote
        // and a line break. Both change how the rest of the text lexes, and bCanUndo puts each
        // edit in the undo history that is replayed below.
        ASSERT_TRUE(ptrBuffer->InsertText(i % 3 ? "/*" : "\"\r\n", nRow, 1, /*bCanUndo=*/TRUE, &posEnd));
        // Reports the range from the insertion point to the end position the insert returned.
        ptrBuffer->ReportTextChange(NUV_EDIT_POSITION(nRow, 1), posEnd, nuvTextInserted);
    }
    ASSERT_TRUE(pParser->WaitUntilIdle(30000));
    EXPECT_EQ(Blocks(*ptrBuffer), FreshBlocks(*ptrBuffer));
    NUV_EDIT_POSITION posStart, posEnd;
    // Undoes half of the 60 edits with no report from the test. The blocks match afterwards only
    // if the undo history's own changes reach the parser.
    for (int i = 0; i < 30; i++)
        ptrBuffer->GetUndoManager()->Undo(posStart, posEnd, nullptr);
    ASSERT_TRUE(pParser->WaitUntilIdle(30000));
    EXPECT_EQ(Blocks(*ptrBuffer), FreshBlocks(*ptrBuffer));
}

TEST_F(BufferParsingTest, ConfigurationEventsReachTheBufferListenersWithTheirPayloads)
{
    // A temporary folder with one scheme for *.a and a theme that colours that scheme's class.
    CConfigFolder folder;
    folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    folder.Write("Default.thm", ThemeText("c_Alpha", "0x0000AA"));
    const std::string strIni = folder.Write("Lexora.ini", "[Schemes]\r\nAlpha = alpha.schclass\r\n[Themes]\r\nDefault = Default.thm\r\n");
    // The buffer is opened before any configuration is in force; it gets its scheme only with the
    // event 12 expected below.
    auto ptrBuffer = NUVLexTestBuffer("x /* y */", ".a");
    auto ptrManager = CNUVLexoraBufferLexerLink::GetSharedManager();
    CEventRecorder recorder;
    // Records only events 10, 11 and 12 that arrive on the buffer's connection.
    recorder.Advise(ptrBuffer->GetConnection(), {10, 11, 12});
    EXPECT_TRUE(ptrBuffer->SetConfigFile(strIni.c_str()));
    // Pumps until one event is recorded and expects exactly one, the 12 sent when the ini file is
    // put in force.
    ASSERT_EQ(recorder.PumpUntil(1), 1u);
    EXPECT_EQ(recorder.TakeCodes(), std::vector<DWORD>{12});
    CNUVLexoraLexParser* pParser = ParserOf(*ptrBuffer);
    ASSERT_TRUE(pParser->GetTextSchema()) << "event 12 gave the buffer its scheme";
    ASSERT_TRUE(pParser->WaitUntilIdle(30000));
    // The effective colour of the first run of row 1 as the buffer's schema paints it, or
    // NUV_COLOR_NOTSET when the row has no runs.
    auto Colour = [&] {
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        NUV_EDIT_TEXTBLOCK defaults;
        CNUVEditTextBlockArray arRuns;
        pParser->GetTextSchema()->GetRowRuns(&iter, 1, 0, -1, defaults, arRuns);
        return arRuns.empty() ? NUV_COLOR_NOTSET : arRuns[0].clrBlock[0].GetEffective();
    };
    EXPECT_EQ(Colour(), NUVRgb(0, 0, 0xAA));

    // The theme file changes: the buffer's copy takes the current theme, the event is passed on.
    folder.Write("Default.thm", ThemeText("c_Alpha", "0xBB00"));
    // Makes the manager check its files at once, so that the rewritten theme is seen within the
    // test.
    ptrManager->CheckFilesNow();
    ASSERT_EQ(recorder.PumpUntil(1), 1u);
    auto arEvents = recorder.Take();
    EXPECT_EQ(arEvents[0].dwEvent, 11u);
    EXPECT_EQ(arEvents[0].strName, "Default");
    EXPECT_EQ(Colour(), NUVRgb(0, 0xBB, 0));

    // The scheme file changes: the buffer takes the new template and parses again.
    folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a", "0xCC"));   // another size: seen at once
    ptrManager->CheckFilesNow();
    ASSERT_EQ(recorder.PumpUntil(1), 1u);
    arEvents = recorder.Take();
    EXPECT_EQ(arEvents[0].dwEvent, 10u);
    // The event carries the manager's new schema for Alpha, and the parser's template is that same
    // object.
    EXPECT_EQ(arEvents[0].ptrObject.Get(), ptrManager->GetSchema("Alpha").Get());
    EXPECT_EQ(pParser->GetTemplate(), ptrManager->GetSchema("Alpha").Get());
    ASSERT_TRUE(pParser->WaitUntilIdle(30000));
    EXPECT_EQ(Colour(), NUVRgb(0, 0xBB, 0)) << "the theme still wins over the scheme's colour";

    // A scheme no longer accepting the extension leaves the buffer without one.
    folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.other"));
    ptrManager->CheckFilesNow();
    ASSERT_EQ(recorder.PumpUntil(1), 1u);
    EXPECT_EQ(recorder.TakeCodes(), std::vector<DWORD>{10});
    // Once the scheme no longer lists *.a, the buffer's parser holds no schema.
    EXPECT_FALSE(pParser->GetTextSchema());
}

TEST_F(BufferParsingTest, SettingTheConfigurationInForceDoesNotReparseOpenDocuments)
{
    auto ptrBuffer = NUVLexTestBuffer(Sample(5), ".cpp");
    // Putting the built-in configuration in force after the buffer exists gives that buffer its
    // scheme and a parse. The recorder is advised only after this, so that event is not counted.
    UseBuiltInConfig();
    CEventRecorder recorder;
    recorder.Advise(ptrBuffer->GetConnection(), {12});
    CNUVLexoraLexParser* pParser = ParserOf(*ptrBuffer);
    ASSERT_TRUE(pParser->WaitUntilIdle(30000));
    CNUVLexoraLexTextSchema* pCopy = pParser->GetTextSchema();
    const int nParses = pParser->GetWorkerParseCount();
    // Each round opens a new window, sets the same configuration again, and releases the window at
    // the end of the round.
    for (int i = 0; i < 3; i++)
    {
        auto ptrNewWindow = NUVMakeShared<CNUVLexoraBufferManager>();
        UseBuiltInConfig();   // what every new window does
    }
    // Gives any late event up to 100 ms to arrive before checking that none did.
    recorder.PumpUntil(1, std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.Take().size(), 0u);
    // The open buffer keeps the same schema object and gets no further worker parse.
    EXPECT_EQ(pParser->GetTextSchema(), pCopy);
    EXPECT_EQ(pParser->GetWorkerParseCount(), nParses);
}

namespace
{
// A buffer that counts the instances alive, so that a test can see every one of them go.
class CCountedBuffer : public CNUVLexoraBufferManager
{
public:
    CCountedBuffer() { s_nAlive++; }
    // Atomic because the last release of a buffer may happen on the worker thread that still held
    // it.
    static std::atomic<int> s_nAlive;

protected:
    // Protected, so an instance ends only through its reference count, never by a direct delete.
    ~CCountedBuffer() override { s_nAlive--; }
};
std::atomic<int> CCountedBuffer::s_nAlive{0};
}

// Buffers are edited and closed (or just released) at random moments of their worker's parse.
// Nothing crashes or hangs; afterwards every buffer is gone, and the shared configuration still
// serves a buffer that stayed.
TEST_F(BufferParsingTest, ClosingWhileTheWorkerParsesNeverCrashesOrHangs)
{
    auto ptrKeep = NUVMakeShared<CNUVLexoraBufferManager>();
    UseBuiltInConfig();
    std::mt19937 rng(11);
    for (int nRound = 0; nRound < 40; nRound++)
    {
        // A new counted buffer each round. Its text is moved in from a loaded buffer that the
        // inner scope releases at once.
        auto ptrBuffer = NUVMakeShared<CCountedBuffer>();
        {
            auto ptrLoaded = NUVLexTestBuffer(Sample(200 + static_cast<int>(rng() % 400)), ".cpp");
            // The extension is set before the text is taken, as the loaded buffer had it.
            ptrBuffer->SetFileExt(".cpp");
            ptrBuffer->TakeTextFrom(*ptrLoaded);
        }
        CNUVLexoraLexParserSchemaOptions options;
        // A quiet period of 0, 1 or 2 ms, so the worker may start during the edits or right after
        // them.
        options.m_nEditReparceTimeout_ms = static_cast<int>(rng() % 3);
        ParserOf(*ptrBuffer)->SetOptionsOverride(&options);
        for (int i = 0; i < static_cast<int>(rng() % 5); i++)
        {
            ptrBuffer->StopBackgroundParse();
            NUV_EDIT_POSITION posEnd;
            // Inserts at a row from 1 to 50, without undo, after the worker has been stopped.
            ptrBuffer->InsertText("{", 1 + static_cast<int>(rng() % 50), 1, FALSE, &posEnd);
            // The reported range starts at column 1 of the row where the insert ended.
            ptrBuffer->ReportTextChange(NUV_EDIT_POSITION(posEnd.nLine, 1), posEnd, nuvTextInserted);
        }
        // Sleeps up to 3 ms so that the close or release meets the worker at a random point of its
        // run.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        // Half of the rounds close the buffer explicitly before the release; the rest only release
        // it.
        if (rng() % 2)
            ptrBuffer->Close();
        ptrBuffer.Release();
        // Delivers the notifications queued for this thread, so they do not pile up across rounds.
        CNUVNotifyThreadDispatcher::PumpCurrentThread();
    }
    // A worker still parsing holds its buffer until its run ends.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (CCountedBuffer::s_nAlive.load() > 0 && std::chrono::steady_clock::now() < tEnd)
        CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(10);
    EXPECT_EQ(CCountedBuffer::s_nAlive.load(), 0);

    // The buffer that stayed must still get the .cpp scheme from the shared manager and end on the
    // blocks of a full parse.
    auto ptrLoaded = NUVLexTestBuffer(Sample(100), ".cpp");
    ptrKeep->SetFileExt(".cpp");
    ptrKeep->TakeTextFrom(*ptrLoaded);
    ASSERT_TRUE(ParserOf(*ptrKeep)->GetTextSchema());
    ASSERT_TRUE(ParserOf(*ptrKeep)->WaitUntilIdle(30000));
    EXPECT_EQ(Blocks(*ptrKeep), FreshBlocks(*ptrKeep));
}

TEST_F(BufferParsingTest, TakingTheTextOfABufferWhoseWorkerParsesLeavesBothParsedRight)
{
    // Kept alive so that the built-in configuration is in force for the buffers loaded below.
    auto ptrKeep = NUVMakeShared<CNUVLexoraBufferManager>();
    UseBuiltInConfig();
    auto ptrTarget = NUVLexTestBuffer(Sample(50), ".cpp");
    std::mt19937 rng(5);
    for (int nRound = 0; nRound < 20; nRound++)
    {
        // The source's worker starts on its freshly loaded text while the lines change hands.
        auto ptrSource = NUVLexTestBuffer(Sample(300 + nRound), ".cpp");
        // A random delay of up to 5 ms, so the text changes hands at a different point of the
        // source worker's run each round.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 5000));
        // The target takes the source's lines. Whatever the source holds afterwards, its own
        // parser must still end on a full parse's blocks.
        ptrTarget->TakeTextFrom(*ptrSource);
        ASSERT_TRUE(ParserOf(*ptrSource)->WaitUntilIdle(30000));
        EXPECT_EQ(Blocks(*ptrSource), FreshBlocks(*ptrSource));
    }
    // The target has taken text 20 times; once idle, its blocks must match a full parse of the
    // last text it took.
    ASSERT_TRUE(ParserOf(*ptrTarget)->WaitUntilIdle(30000));
    EXPECT_EQ(Blocks(*ptrTarget), FreshBlocks(*ptrTarget));
}
