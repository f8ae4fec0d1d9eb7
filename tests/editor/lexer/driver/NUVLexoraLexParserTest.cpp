// The parser driver: options, the worker thread, the quiet period, interruption and resumption,
// the relay of parse events, and the law that background parsing ends in a full parse's blocks.
#include "editor/lexer/driver/NUVLexoraLexParser.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "common/NUVNotifyThreadDispatcher.h"
#include "editor/lexer/ConfigTestSupport.h"
#include "support/RandomEdits.h"

using namespace NUVLexoraLexAnalyser;
using namespace configtest;

namespace
{
// Repetitions of the random laws: NUV_PARSER_SEEDS sets them for long runs.
int SeedCount(int nDefault)
{
    // Any value that atoi does not read as a positive number, including one that is missing or not
    // numeric, falls back to the default.
    const char* psz = std::getenv("NUV_PARSER_SEEDS");
    return psz && std::atoi(psz) > 0 ? std::atoi(psz) : nDefault;
}

// Every golden C/C++ sample, one after the other, nTimes over (about 70 rows each time).
std::string Repeat(int nTimes)
{
    // Built once on the first call and shared by every later call. Files are read in binary so
    // their CRLF line ends stay, and a CRLF separates one file from the next.
    static const std::string s_strSamples = [] {
        std::string str;
        for (const char* pszName : {"braces.cpp", "comments.cpp", "includes_afx.cpp", "keywords.cpp", "strings.cpp"})
        {
            std::ifstream in(std::string(NUV_TEST_DATA_DIR) + "/lexer/golden/" + pszName, std::ios::binary);
            str.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            str += "\r\n";
        }
        return str;
    }();
    std::string str;
    for (int i = 0; i < nTimes; i++)
        str += s_strSamples;
    return str;
}

// Built once from the built-in scheme text, taking its "CPP" schema. Every PARSED_TEXT gives this
// same object to its parser as the template.
CNUVLexoraLexTextSchemaPtr BuiltInTemplate()
{
    static CNUVLexoraLexTextSchemaPtr s_ptr = NUVLexTestSchema(CScrivoraBuiltInConfig::GetSchemeText().View(), "CPP");
    return s_ptr;
}

// Only the quiet period and the worker's idle lifetime are set; an idle lifetime of 60000 ms keeps
// the worker alive throughout a test.
CNUVLexoraLexParserSchemaOptions ShortWaits(int nQuietMs, int nIdleMs = 60000)
{
    CNUVLexoraLexParserSchemaOptions options;
    options.m_nEditReparceTimeout_ms = nQuietMs;
    options.m_nParserThreadIdleLifeTime_ms = nIdleMs;
    return options;
}

std::string FreshBlocks(CNUVLexoraBufferManager& buffer)
{
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrFresh, buffer);
    return NUVLexTestDumpBlocks(*ptrFresh);
}

// A parser with the built-in scheme over a buffer, as a buffer's link drives it.
struct PARSED_TEXT
{
    CBufferPtr ptrBuffer;
    // Adopt takes over the reference that new gives the parser.
    CNUVLexoraLexParserPtr ptrParser = CNUVLexoraLexParserPtr::Adopt(new CNUVLexoraLexParser());

    // A null pOptions sets no override.
    explicit PARSED_TEXT(const std::string& strText, const CNUVLexoraLexParserSchemaOptions* pOptions = nullptr)
        : ptrBuffer(NUVLexTestBuffer(strText))
    {
        ptrParser->SetOptionsOverride(pOptions);
        ptrParser->SetTextSchema(BuiltInTemplate().Get());
    }
    // The destructor body runs before the members are destroyed, so the parser is closed while the
    // buffer it parses is still alive.
    ~PARSED_TEXT() { ptrParser->Close(); }

    // Follows the order a buffer's link uses: BeginEdit, change the text, then OnTextChanged,
    // which closes the edit begun here.
    void Insert(const char* pszText, int nRow, int nCol)
    {
        ptrParser->BeginEdit();
        NUV_EDIT_POSITION posEnd;
        ASSERT_TRUE(ptrBuffer->InsertText(pszText, nRow, nCol, FALSE, &posEnd));
        ptrParser->OnTextChanged(NUV_EDIT_POSITION(nRow, nCol), posEnd, nuvTextInserted, ptrBuffer.Get());
    }
    // When the delete fails nothing changed, so the edit is closed with EndEdit instead of a
    // report and FALSE is returned.
    BOOL Delete(int nRow, int nCol, int nToRow, int nToCol)
    {
        ptrParser->BeginEdit();
        if (!ptrBuffer->DeleteText(nRow, nCol, nToRow, nToCol, FALSE))
        {
            ptrParser->EndEdit();
            return FALSE;
        }
        // Reports the deleted range by its positions before the delete.
        ptrParser->OnTextChanged(NUV_EDIT_POSITION(nRow, nCol), NUV_EDIT_POSITION(nToRow, nToCol), nuvTextDeleted, ptrBuffer.Get());
        return TRUE;
    }
    std::string Blocks() { return NUVLexTestDumpBlocks(*ptrParser->GetTextSchema()); }
};

// One parameter case: the global lines added to a file class, and the options and waits expected
// from them.
struct OPTIONS_CASE
{
    const char* pszName;
    const char* pszGlobals;   // "global:" lines of the file class
    BOOL bEditInThread;
    int nQuietMs;
    // nIdleMs is the expected m_nParserThreadIdleLifeTime_ms in milliseconds; the two DWORD fields
    // are the expected GetIdleWaitMs and GetQuietWaitMs.
    int nIdleMs;
    DWORD dwIdleWait;
    DWORD dwQuietWait;
};
// Lets gtest name a failing case by pszName rather than by its bytes.
void PrintTo(const OPTIONS_CASE& c, std::ostream* os) { *os << c.pszName; }
class ParserOptionsTest : public ::testing::TestWithParam<OPTIONS_CASE> {};
}

TEST_P(ParserOptionsTest, ReadFromTheFileClassAndClamped)
{
    const OPTIONS_CASE& c = GetParam();
    // A scheme for *.t with the case's global lines appended to its file class.
    auto ptrTemplate = NUVLexTestSchema(SchemeText("c_T", "*.t", "0x112233", c.pszGlobals));
    auto ptrParser = CNUVLexoraLexParserPtr::Adopt(new CNUVLexoraLexParser());
    ptrParser->SetTextSchema(ptrTemplate.Get());
    // ".T" is asked for while the class accepts *.t. The cases that differ from the defaults pass
    // only if extensions match regardless of case.
    const CNUVLexoraLexParserSchemaOptions options = ptrParser->GetParserOptions(".T");
    EXPECT_EQ(options.m_bEditReparceInSeparateThread, c.bEditInThread);
    EXPECT_EQ(options.m_nEditReparceTimeout_ms, c.nQuietMs);
    EXPECT_EQ(options.m_nParserThreadIdleLifeTime_ms, c.nIdleMs);
    EXPECT_EQ(options.GetIdleWaitMs(), c.dwIdleWait);
    EXPECT_EQ(options.GetQuietWaitMs(), c.dwQuietWait);
    // An extension no file class accepts has the defaults.
    EXPECT_EQ(ptrParser->GetParserOptions(".other").m_nParserThreadIdleLifeTime_ms, 60000);
    ptrParser->Close();
}

// Seconds become milliseconds. An idle lifetime of 0 stays 0, and -1 and -7 both become -1; each
// of these waits INFINITE. 2147484 s is 2147484000 ms, above INT_MAX (2147483647), so it saturates
// to INT_MAX. A quiet period of -5 is kept as -5 but waits 0.
INSTANTIATE_TEST_SUITE_P(
    Globals, ParserOptionsTest,
    ::testing::Values(
        OPTIONS_CASE{"Defaults", "", TRUE, 500, 60000, 60000, 500},
        OPTIONS_CASE{"SynchronousEdits", " global:EditReparceInSeparateThread = 0\r\n", FALSE, 500, 60000, 60000, 500},
        OPTIONS_CASE{"IdleZeroWaitsForEver", " global:ParserThreadIdleLifeTime_sec = 0\r\n", TRUE, 500, 0, INFINITE, 500},
        OPTIONS_CASE{"IdleMinusOneWaitsForEver", " global:ParserThreadIdleLifeTime_sec = -1\r\n", TRUE, 500, -1, INFINITE, 500},
        OPTIONS_CASE{"OtherNegativeIdleIsForEver", " global:ParserThreadIdleLifeTime_sec = -7\r\n", TRUE, 500, -1, INFINITE, 500},
        OPTIONS_CASE{"HugeIdleSaturates", " global:ParserThreadIdleLifeTime_sec = 2147484\r\n", TRUE, 500, INT_MAX, DWORD(INT_MAX), 500},
        OPTIONS_CASE{"NegativeQuietIsNoWait", " global:EditReparceTimeout_ms = -5\r\n", TRUE, -5, 60000, 60000, 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

// No schema is ever set on this parser.
TEST(LexParserTest, WithoutASchemeEveryOperationDoesNothing)
{
    auto ptrBuffer = NUVLexTestBuffer("int x;");
    auto ptrParser = CNUVLexoraLexParserPtr::Adopt(new CNUVLexoraLexParser());
    ptrParser->BeginEdit();
    ptrParser->OnTextChanged(NUV_EDIT_POSITION(1, 1), NUV_EDIT_POSITION(1, 2), nuvTextInserted, ptrBuffer.Get());
    // The same whole-text request that FullParseRequestReplacesTheQueue uses to replace the queue.
    ptrParser->QueueBackgroundParse(ptrBuffer.Get(), NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), 0, TRUE);
    EXPECT_EQ(ptrParser->StartFullParse(ptrBuffer.Get(), FALSE), 0);
    ptrParser->ApplyTheme(nullptr);
    EXPECT_FALSE(ptrParser->IsWorkerRunning());
    EXPECT_EQ(ptrParser->GetQueueLength(), 0);
    ptrParser->Close();
}

TEST(LexParserTest, SynchronousEditsAreParsedBeforeTheCallReturns)
{
    CNUVLexoraLexParserSchemaOptions options;
    options.m_bEditReparceInSeparateThread = FALSE;
    PARSED_TEXT text(Repeat(1), &options);
    // StartFullParse with FALSE returns flags, and nuvParseFinished among them shows the parse ran
    // to the end.
    EXPECT_TRUE(text.ptrParser->StartFullParse(text.ptrBuffer.Get(), FALSE) & nuvParseFinished);
    text.Insert("/* ", 2, 1);
    EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer));
    ASSERT_TRUE(text.Delete(2, 1, 2, 4));
    EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer));
    EXPECT_FALSE(text.ptrParser->IsWorkerRunning());
}

// A 300 ms quiet period. The 100 inserts at row 40, column 3, every seventh of them a line break
// (15 in all), are expected to take less than that.
TEST(LexParserTest, BurstOfEditsGivesOneBackgroundParseAfterTheQuietPeriod)
{
    const CNUVLexoraLexParserSchemaOptions options = ShortWaits(300);
    PARSED_TEXT text(Repeat(3), &options);
    text.ptrParser->StartFullParse(text.ptrBuffer.Get(), FALSE);
    for (int i = 0; i < 100; i++)
        text.Insert(i % 7 == 0 ? "\r\n" : "x", 40, 3);
    // The initial StartFullParse with FALSE is not counted as a worker parse, as this zero also
    // shows.
    EXPECT_EQ(text.ptrParser->GetWorkerParseCount(), 0) << "nothing before the quiet period";
    ASSERT_TRUE(text.ptrParser->WaitUntilIdle(20000));
    // The whole burst ends in exactly one worker parse.
    EXPECT_EQ(text.ptrParser->GetWorkerParseCount(), 1);
    EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer));
}

TEST(LexParserTest, FullParseRequestReplacesTheQueue)
{
    // A 60 s quiet period keeps the queued regions untouched by the worker while the test looks at
    // them.
    const CNUVLexoraLexParserSchemaOptions options = ShortWaits(60000);
    PARSED_TEXT text(Repeat(8), &options);
    text.ptrParser->StartFullParse(text.ptrBuffer.Get(), FALSE);
    text.Insert("x", 2, 1);
    text.Insert("y", 200, 1);
    text.Insert("z", 400, 1);
    EXPECT_EQ(text.ptrParser->GetQueueLength(), 3) << "regions far apart stay apart";
    // Column 2 of row 400 is right after the "z" just inserted, so this region joins that one.
    text.Insert("w", 400, 2);
    EXPECT_EQ(text.ptrParser->GetQueueLength(), 3) << "a region next to a queued one joins it";
    text.ptrParser->BeginEdit();   // the worker waits while the queue is looked at
    text.ptrParser->QueueBackgroundParse(text.ptrBuffer.Get(), NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), 0, TRUE);
    EXPECT_EQ(text.ptrParser->GetQueueLength(), 1);
    text.ptrParser->EndEdit();
    ASSERT_TRUE(text.ptrParser->WaitUntilIdle(20000));
    EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer));
}

// Quiet period 0, and a progress interval of 0 so that every completed block is reported.
TEST(LexParserTest, RelaysParseEventsOnItsOwnThreadInOrder)
{
    const CNUVLexoraLexParserSchemaOptions options = ShortWaits(0);
    PARSED_TEXT text(Repeat(1), &options);
    text.ptrParser->GetTextSchema()->SetProgressInterval(0);
    CEventRecorder recorder;
    // Records only events 1, 2 and 3 that arrive on the parser's connection.
    recorder.Advise(text.ptrParser->GetConnection(), {1, 2, 3});
    text.ptrParser->StartFullParse(text.ptrBuffer.Get(), TRUE);
    ASSERT_TRUE(text.ptrParser->WaitUntilIdle(20000));
    recorder.PumpUntil(3, std::chrono::milliseconds(200));
    const auto arEvents = recorder.Take();
    // Expects event 1 first, then a 2 carrying a named block for each completed block, then a 3
    // whose value has nuvParseFinished.
    ASSERT_GE(arEvents.size(), 2u);
    EXPECT_EQ(arEvents.front().dwEvent, 1u);
    EXPECT_EQ(arEvents.back().dwEvent, 3u);
    EXPECT_TRUE(arEvents.back().nValue & nuvParseFinished);
    for (size_t i = 1; i + 1 < arEvents.size(); i++)
    {
        EXPECT_EQ(arEvents[i].dwEvent, 2u);
        const auto* pBlock = static_cast<const CNUVLexoraLexTextBlock*>(arEvents[i].ptrObject.Get());
        ASSERT_NE(pBlock, nullptr);
        EXPECT_FALSE(pBlock->GetClassName().IsEmpty());
    }
}

// Holds the worker inside its parse (on the worker's thread) at its 20th block report until the
// break event is signalled, so that an edit is sure to meet a running parse. Takes each reported
// block, so that the next one is reported.
class CParseHolder
{
public:
    // Subscribes to the schema's block-completed event with a progress interval of 0, so that each
    // block is reported one at a time.
    explicit CParseHolder(CNUVLexoraLexTextSchema* pSchema) : m_pSchema(pSchema), m_sink(this)
    {
        pSchema->SetProgressInterval(0);
        m_sink.AdviseHandler(pSchema->GetConnection(), CNUVLexoraLexTextSchema::c_nEventBlockCompleted, &CParseHolder::OnBlock);
    }
    ~CParseHolder() { m_sink.UnadviseAll(); }
    BOOL WaitUntilHeld() { return m_evHeld.Lock(20000); }

private:
    // Runs on the worker thread, inside the parse.
    void OnBlock(DWORD, WPARAM wParam, LPARAM)
    {
        (void)m_pSchema->TakeCompletedBlock(reinterpret_cast<const CNUVLexoraLexTextBlock*>(wParam));
        if (++m_nBlocks != 20)
            return;
        m_evHeld.SetEvent();
        // Holds the worker for up to about 20 s in 1 ms sleeps, until the break event is
        // signalled; the test's BeginEdit is expected to signal it.
        for (int i = 0; i < 20000 && !m_pSchema->GetBreakEvent().IsSignalled(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    CNUVLexoraLexTextSchema* m_pSchema;
    std::atomic<int> m_nBlocks{0};
    CEvent m_evHeld{FALSE, TRUE};
    CNUVNotifySinkImpl<CParseHolder> m_sink;
};

// A full parse of a long text broken off by an edit goes on from where it stopped.
TEST(LexParserTest, BrokenFullParseResumesWhereItStopped)
{
    const CNUVLexoraLexParserSchemaOptions options = ShortWaits(0);
    // About 21000 rows (300 copies of about 70), far more than the 20 blocks after which the
    // holder stops the worker.
    PARSED_TEXT text(Repeat(300), &options);
    CNUVLexoraLexTextSchema* pSchema = text.ptrParser->GetTextSchema();
    CParseHolder holder(pSchema);
    text.ptrParser->StartFullParse(text.ptrBuffer.Get(), TRUE);
    ASSERT_TRUE(holder.WaitUntilHeld());
    // BeginEdit while the worker is held. The unfinished rest is then expected to form the single
    // queued request.
    text.ptrParser->BeginEdit();
    const CNUVLexoraTextRegion rest = pSchema->GetUnfinishedRegion();
    ASSERT_FALSE(rest.IsEmpty());
    EXPECT_GT(rest.posStart.nLine, 1);
    EXPECT_EQ(text.ptrParser->GetQueueLength(), 1);
    text.ptrParser->EndEdit();
    ASSERT_TRUE(text.ptrParser->WaitUntilIdle(60000));
    // The last parse is not a full one and resumed no later than where the broken parse had
    // stopped.
    const NUV_LEX_PARSESTATS stats = pSchema->GetLastParseStats();
    EXPECT_FALSE(stats.bFull) << "the rest is parsed, not the whole text again";
    EXPECT_LE(stats.posResume, rest.posStart);
    EXPECT_GT(stats.posResume.nLine, 1);
    EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer));
}

// The worker ends when idle and new requests arrive around that moment: none is lost.
TEST(LexParserTest, IdleExitNeverLosesARequest)
{
    for (int nSeed = 1; nSeed <= SeedCount(4); nSeed++)
    {
        std::mt19937 rng(static_cast<unsigned>(nSeed));
        // A 1 ms idle lifetime makes the worker exit almost as soon as its queue empties, so the
        // inserts race with its exit.
        const CNUVLexoraLexParserSchemaOptions options = ShortWaits(0, 1);
        PARSED_TEXT text(Repeat(1), &options);
        text.ptrParser->StartFullParse(text.ptrBuffer.Get(), FALSE);
        for (int i = 0; i < 60; i++)
        {
            // Inserts at a row from 1 to 40; every third insert opens a block comment.
            text.Insert(i % 3 ? "x" : "/*", static_cast<int>(rng() % 40) + 1, 1);
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
            // Every tenth edit waits for idle and compares the blocks with a full parse.
            if (i % 10 == 9)
            {
                ASSERT_TRUE(text.ptrParser->WaitUntilIdle(20000)) << "seed " << nSeed << " edit " << i;
                EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer)) << "seed " << nSeed << " edit " << i;
            }
        }
    }
}

// Edits on this thread while the worker parses in the background, in any interleaving: once the
// parser is idle the blocks equal a full parse of the final text.
TEST(LexParserTest, BackgroundParsingEndsInTheBlocksOfAFullParse)
{
    for (int nSeed = 1; nSeed <= SeedCount(6); nSeed++)
    {
        // Edits drawn from a fixed seed and from code pieces, so a failing seed can be replayed.
        CNUVRandomEdits edits(static_cast<unsigned>(nSeed), NUVCodeEditPieces());
        const CNUVLexoraLexParserSchemaOptions options =
            ShortWaits(static_cast<int>(edits.Below(3)), 1 + static_cast<int>(edits.Below(20)));
        PARSED_TEXT text(Repeat(9), &options);
        // A background start, so the first edits already meet a running worker.
        text.ptrParser->StartFullParse(text.ptrBuffer.Get(), TRUE);
        for (int nEdit = 0; nEdit < 80; nEdit++)
        {
            const NUV_RANDOM_EDIT edit = edits.Next(*text.ptrBuffer);
            if (edit.bInsert)
                text.Insert(edit.strText.c_str(), edit.nRow, edit.nCol);
            else
                text.Delete(edit.nRow, edit.nCol, edit.nToRow, edit.nToCol);
            if (edits.OneIn(4))
                std::this_thread::sleep_for(std::chrono::microseconds(edits.Below(2000)));
            // Delivers the parse events relayed to this thread.
            CNUVNotifyThreadDispatcher::PumpCurrentThread();
        }
        ASSERT_TRUE(text.ptrParser->WaitUntilIdle(60000)) << "seed " << nSeed;
        EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer)) << "seed " << nSeed;
    }
}

TEST(LexParserTest, HaltEndsTheWorkerAndEmptiesTheQueue)
{
    // The 60 s quiet period keeps the insert's request waiting in the queue while the worker is
    // alive.
    const CNUVLexoraLexParserSchemaOptions options = ShortWaits(60000);
    PARSED_TEXT text(Repeat(2), &options);
    text.ptrParser->StartFullParse(text.ptrBuffer.Get(), FALSE);
    text.Insert("x", 3, 1);
    EXPECT_TRUE(text.ptrParser->IsWorkerRunning());
    text.ptrParser->HaltBackgroundParse();
    EXPECT_FALSE(text.ptrParser->IsWorkerRunning());
    EXPECT_EQ(text.ptrParser->GetQueueLength(), 0);
    // A new request starts a new worker.
    text.ptrParser->QueueBackgroundParse(text.ptrBuffer.Get(), NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), 0, TRUE);
    ASSERT_TRUE(text.ptrParser->WaitUntilIdle(20000));
    EXPECT_EQ(text.Blocks(), FreshBlocks(*text.ptrBuffer));
}
