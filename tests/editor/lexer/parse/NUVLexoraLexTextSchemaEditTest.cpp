// The text schema after edits, and what it tells the painter: moving blocks, re-parsing a region,
// breaking a parse off, row runs, collapsable blocks and the progress events.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "common/NUVNotifySinkImpl.h"
#include "common/NUVNotifySinkImplMT.h"
#include "common/NUVNotifyThreadDispatcher.h"
#include "common/NUVNotifyThreadWaker.h"
#include "editor/lexer/TextSchemaTestSupport.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
struct NUV_PARSED
{
    CBufferPtr ptrBuffer;
    CNUVLexoraLexTextSchemaPtr ptrSchema;
};

NUV_PARSED Parsed(std::string_view text)
{
    NUV_PARSED parsed{NUVLexTestBuffer(text), NUVLexTestBuiltInSchema()};
    NUVLexTestParse(*parsed.ptrSchema, *parsed.ptrBuffer);
    return parsed;
}

// The first block of the class, or null.
CNUVLexoraLexTextBlockPtr FindBlock(CNUVLexoraLexTextSchema& schema, const char* pszClass, int nSkip = 0)
{
    for (int i = 0; i < schema.GetBlockCount(); i++)
    {
        auto ptr = schema.GetBlock(i);
        if (ptr->GetClassName() == pszClass && nSkip-- == 0)
            return ptr;
    }
    return nullptr;
}

// Inserts text at a buffer position (iterator column), moves the blocks, parses the region.
int InsertAndParse(NUV_PARSED& parsed, int nRow, int nCol, const char* pszText)
{
    NUV_EDIT_POSITION posEnd;
    parsed.ptrBuffer->InsertText(pszText, nRow, nCol + 1, FALSE, &posEnd);
    const NUV_EDIT_POSITION posTo(posEnd.nLine, posEnd.nCol - 1);
    parsed.ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(nRow, nCol), posTo, nuvTextInserted);
    CNUVLexoraTextIterator iter(parsed.ptrBuffer.Get(), 256);
    return parsed.ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION(nRow, nCol), posTo, FALSE);
}

std::string LongText(int nFunctions)
{
    std::string str;
    for (int i = 0; i < nFunctions; i++)
        str += "int f" + std::to_string(i) + "() { return " + std::to_string(i) + "; } /* note " + std::to_string(i) + " */\r\n";
    return str;
}
}

TEST(TextSchemaEditTest, ShiftMovesBlocksWithTheirText)
{
    NUV_PARSED parsed = Parsed("a\r\nb /* c */ int\r\n");
    CNUVLexoraLexTextSchema& schema = *parsed.ptrSchema;
    ASSERT_EQ(NUV_EDIT_POSITION(2, 2), FindBlock(schema, "c_CPPCommentML")->m_posStart);
    // A line break in a row above moves the block down and leaves its columns.
    EXPECT_EQ(0, schema.ShiftBlocksAfterEdit(NUV_EDIT_POSITION(1, 1), NUV_EDIT_POSITION(2, 0), nuvTextInserted) & nuvParseEnded);
    EXPECT_EQ(NUV_EDIT_POSITION(3, 2), FindBlock(schema, "c_CPPCommentML")->m_posStart);
    EXPECT_EQ(NUV_EDIT_POSITION(3, 8), FindBlock(schema, "c_CPPCommentML")->m_posEnd);
    // Three characters earlier on the block's row move it three columns right.
    schema.ShiftBlocksAfterEdit(NUV_EDIT_POSITION(3, 0), NUV_EDIT_POSITION(3, 3), nuvTextInserted);
    EXPECT_EQ(NUV_EDIT_POSITION(3, 5), FindBlock(schema, "c_CPPCommentML")->m_posStart);
    EXPECT_EQ(NUV_EDIT_POSITION(3, 13), FindBlock(schema, "c_CPPKeywords")->m_posStart);
    // Typing inside the start tag empties the block; inside the end tag opens it.
    EXPECT_TRUE(schema.ShiftBlocksAfterEdit(NUV_EDIT_POSITION(3, 6), NUV_EDIT_POSITION(3, 7), nuvTextInserted) & nuvParseEnded);
    auto ptrEmptied = FindBlock(schema, "c_CPPCommentML");
    EXPECT_EQ(NUV_EDIT_POSITION(3, 4), ptrEmptied->m_posEnd);
    NUV_PARSED other = Parsed("/* c */");
    EXPECT_TRUE(other.ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(1, 6), NUV_EDIT_POSITION(1, 7), nuvTextInserted) & nuvParseEnded);
    EXPECT_FALSE(FindBlock(*other.ptrSchema, "c_CPPCommentML")->m_posEnd.IsValidData());
}

TEST(TextSchemaEditTest, PositionsBeyondPackedKeysStayInOrder)
{
    // Columns past 4095 and lines past 1,048,575: the blocks of such rows are found and coloured.
    std::string strText(5000, ' ');
    strText += "int /* x */\r\n";
    NUV_PARSED parsed = Parsed(strText);
    EXPECT_EQ(NUV_EDIT_POSITION(1, 5000), FindBlock(*parsed.ptrSchema, "c_CPPKeywords")->m_posStart);
    parsed.ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(1, 4200), NUV_EDIT_POSITION(1, 4201), nuvTextInserted);
    EXPECT_EQ(NUV_EDIT_POSITION(1, 5001), FindBlock(*parsed.ptrSchema, "c_CPPKeywords")->m_posStart);
    // A line break far down: every later block moves by the whole count of lines inserted.
    parsed.ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(1, 0), NUV_EDIT_POSITION(1100001, 0), nuvTextInserted);
    EXPECT_EQ(NUV_EDIT_POSITION(1100001, 5001), FindBlock(*parsed.ptrSchema, "c_CPPKeywords")->m_posStart);
    EXPECT_EQ(NUV_EDIT_POSITION(1100001, 5005), FindBlock(*parsed.ptrSchema, "c_CPPCommentML")->m_posStart);
}

TEST(TextSchemaEditTest, TypingInACommentReparsesLittle)
{
    NUV_PARSED parsed = Parsed(LongText(2000));
    const int nBlocks = parsed.ptrSchema->GetBlockCount();
    // Row 1000: "int f999() { return 999; } /* note 999 */": type inside the comment.
    const int nResult = InsertAndParse(parsed, 1000, 34, "x");
    EXPECT_TRUE(nResult & nuvParseFinished);
    const NUV_LEX_PARSESTATS stats = parsed.ptrSchema->GetLastParseStats();
    EXPECT_FALSE(stats.bFull);
    EXPECT_LE(stats.posStop.nLine, 1020);
    EXPECT_LT(stats.nNewBlocks, 200);
    EXPECT_EQ(nBlocks, parsed.ptrSchema->GetBlockCount());
}

TEST(TextSchemaEditTest, DeletingAnEndTagReopensTheBlock)
{
    NUV_PARSED parsed = Parsed("/* a */ int\r\nint");
    parsed.ptrBuffer->DeleteText(1, 6, 1, 8, FALSE);
    parsed.ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(1, 5), NUV_EDIT_POSITION(1, 7), nuvTextDeleted);
    CNUVLexoraTextIterator iter(parsed.ptrBuffer.Get(), 256);
    parsed.ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION(1, 5), NUV_EDIT_POSITION(1, 5), FALSE);
    EXPECT_EQ("c_CPP 1:0-3:0 0/0\n  c_CPPCommentML 1:0-3:0 2/0 /p\n", NUVLexTestDumpBlocks(*parsed.ptrSchema));
}

TEST(TextSchemaEditTest, BreakEventStopsAFullParseAndKeepsItsBlocks)
{
    auto ptrBuffer = NUVLexTestBuffer(LongText(3000));
    auto ptrSchema = NUVLexTestBuiltInSchema();
    ptrSchema->GetBreakEvent().SetEvent();
    CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
    const int nResult = ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
    EXPECT_TRUE(nResult & nuvParseBreak);
    EXPECT_FALSE(nResult & nuvParseFinished);
    const CNUVLexoraLexTextBlockPtr ptrFile = ptrSchema->GetBlock(0);
    ASSERT_TRUE(ptrFile);
    EXPECT_FALSE(ptrFile->m_posEnd.IsValidData());   // still open
    const CNUVLexoraTextRegion region = ptrSchema->GetUnfinishedRegion();
    EXPECT_TRUE(region.posStart.IsValidData());
    // Going on from where it stopped completes the blocks.
    ptrSchema->GetBreakEvent().ResetEvent();
    CNUVLexoraTextIterator iter2(ptrBuffer.Get(), 256);
    EXPECT_TRUE(ptrSchema->ParseRange(TRUE, &iter2, region.posStart, region.posEnd, FALSE) & nuvParseFinished);
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrFresh, *ptrBuffer);
    EXPECT_EQ(NUVLexTestDumpBlocks(*ptrFresh), NUVLexTestDumpBlocks(*ptrSchema));
}

TEST(TextSchemaEditTest, RowRunsLetInnerBlocksWin)
{
    NUV_PARSED parsed = Parsed("x /* a http://b c */ int\r\n  more */\r\n");
    CNUVLexoraTextIterator iter(parsed.ptrBuffer.Get(), 256);
    NUV_EDIT_TEXTBLOCK defaults;
    defaults.clrBlock[0].SetStandardValue(0x111111);
    defaults.lf.lfWeight = 400;
    CNUVEditTextBlockArray arRuns;
    parsed.ptrSchema->GetRowRuns(&iter, 1, 0, -1, defaults, arRuns);
    std::string strRuns;
    for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
        strRuns += std::to_string(run.nPos) + "-" + std::to_string(run.nNextBlockPos) + ":" +
                   std::to_string(run.clrBlock[0].GetEffective()) + "/" + std::to_string(run.lf.lfWeight) + " ";
    // The file class, the comment (green), the URL (its own colours), the keyword (blue, bold).
    EXPECT_EQ("0-2:1118481/255 2-7:32768/255 7-15:32768/255 15-20:32768/255 20-21:1118481/255 21-24:16711680/700 ",
              strRuns);
    // Clipped to the columns asked for.
    parsed.ptrSchema->GetRowRuns(&iter, 1, 4, 8, defaults, arRuns);
    ASSERT_EQ(2u, arRuns.size());
    EXPECT_EQ(4, arRuns[0].nPos);
    EXPECT_EQ(9, arRuns[1].nNextBlockPos);
}

TEST(TextSchemaEditTest, FoldableBlocks)
{
    NUV_PARSED parsed = Parsed("{\r\n /* a\r\n */ {\r\n }\r\n}\r\n{ }\r\n{\r\n");
    CArray<NUV_EDIT_ROWSBLOCK> arAll;
    parsed.ptrSchema->GetFoldableBlocks(-1, arAll);
    // Both multi-row brace blocks with their own ends, and the comment; not the unclosed brace.
    ASSERT_EQ(3, arAll.GetSize());
    EXPECT_EQ(NUV_EDIT_POSITION(1, 0), arAll[0].lcStart);
    EXPECT_EQ(NUV_EDIT_POSITION(5, 0), arAll[0].lcEnd);
    EXPECT_EQ("...", arAll[0].strCollapsedText);
    EXPECT_EQ("/**/", arAll[1].strCollapsedText);
    CArray<NUV_EDIT_ROWSBLOCK> arRow;
    parsed.ptrSchema->GetFoldableBlocks(4, arRow);
    ASSERT_EQ(2, arRow.GetSize());
    EXPECT_EQ(NUV_EDIT_POSITION(3, 4), arRow[1].lcStart);
}

namespace
{
class CProgressListener
{
public:
    explicit CProgressListener(CNUVLexoraLexTextSchema& schema) : m_schema(schema), m_sink(this)
    {
        m_sink.AdviseHandler(schema.GetConnection(), 2, &CProgressListener::OnProgress);
        m_sink.AdviseHandler(schema.GetConnection(), 3, &CProgressListener::OnEnd);
    }
    void OnProgress(DWORD, WPARAM wParam, LPARAM)
    {
        m_nEvents++;
        if (m_bTake && m_schema.TakeCompletedBlock(reinterpret_cast<CNUVLexoraLexTextBlock*>(wParam)))
            m_nTaken++;
    }
    void OnEnd(DWORD, WPARAM wParam, LPARAM) { m_nResult = static_cast<int>(wParam); }

    CNUVLexoraLexTextSchema& m_schema;
    CNUVNotifySinkImpl<CProgressListener> m_sink;
    BOOL m_bTake = TRUE;
    int m_nEvents = 0;
    int m_nTaken = 0;
    int m_nResult = 0;
};
}

TEST(TextSchemaEditTest, ProgressEventsKeepOnlyTheNewestBlock)
{
    auto ptrBuffer = NUVLexTestBuffer(LongText(50));
    auto ptrSchema = NUVLexTestBuiltInSchema();
    ptrSchema->SetProgressInterval(0);
    {
        CProgressListener listener(*ptrSchema);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), TRUE);
        // Taken at once: one event per completed block.
        EXPECT_EQ(ptrSchema->GetBlockCount(), listener.m_nEvents);
        EXPECT_EQ(listener.m_nEvents, listener.m_nTaken);
        EXPECT_TRUE(listener.m_nResult & nuvParseFinished);
    }
    {
        CProgressListener listener(*ptrSchema);
        listener.m_bTake = FALSE;
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), TRUE);
        // Never taken: each newer block replaced the one before it in the set.
        EXPECT_EQ(ptrSchema->GetBlockCount(), listener.m_nEvents);
        const CNUVLexoraLexTextBlockPtr ptrLast = ptrSchema->TakeCompletedBlock();
        ASSERT_TRUE(ptrLast);
        EXPECT_EQ(0, ptrLast->m_nDepth);   // the file block ends last
        EXPECT_EQ(ptrLast, ptrSchema->TakeCompletedBlock(ptrLast.Get()));
        EXPECT_FALSE(ptrSchema->TakeCompletedBlock(ptrLast.Get()));
    }
}

namespace
{
// A waker whose thread can never be woken: every post to it fails.
class CDeadWaker : public INUVNotifyThreadWaker
{
public:
    BOOL Wake() override { return FALSE; }
};

// Takes what event 2 brings, on the thread that created it (the user-interface thread's role).
class CThreadProgressListener
{
public:
    explicit CThreadProgressListener(CNUVLexoraLexTextSchema& schema) : m_schema(schema), m_sink(this)
    {
        m_sink.AdviseHandler(schema.GetConnection(), 2, &CThreadProgressListener::OnProgress);
    }
    void OnProgress(DWORD, WPARAM wParam, LPARAM)
    {
        m_nEvents++;
        m_ptrTaken = m_schema.TakeCompletedBlock(reinterpret_cast<CNUVLexoraLexTextBlock*>(wParam));
    }

    CNUVLexoraLexTextSchema& m_schema;
    CNUVNotifySinkImplMT<CThreadProgressListener> m_sink;
    int m_nEvents = 0;
    CNUVLexoraLexTextBlockPtr m_ptrTaken;
};

// A full parse with events on a thread of its own.
void ParseOnWorker(CNUVLexoraLexTextSchema& schema, CNUVLexoraBufferManager& buffer)
{
    std::thread worker([&] {
        CNUVLexoraTextIterator iter(&buffer, 256);
        schema.ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), TRUE);
    });
    worker.join();
}
}

TEST(TextSchemaEditTest, ProgressFromAWorkerWaitsAsOneEventPerListener)
{
    auto ptrBuffer = NUVLexTestBuffer(LongText(200));
    auto ptrSchema = NUVLexTestBuiltInSchema();
    ptrSchema->SetProgressInterval(0);
    CThreadProgressListener listener(*ptrSchema);
    ParseOnWorker(*ptrSchema, *ptrBuffer);
    // Hundreds of blocks completed while the listener's thread was busy: one event waits.
    auto ptrDispatcher = CNUVNotifyThreadDispatcher::GetForCurrentThread();
    ASSERT_TRUE(ptrDispatcher);
    EXPECT_EQ(1, ptrDispatcher->GetPendingCount());
    EXPECT_EQ(1, CNUVNotifyThreadDispatcher::PumpCurrentThread());
    EXPECT_EQ(1, listener.m_nEvents);
    // It brings the newest block, still in the set.
    ASSERT_TRUE(listener.m_ptrTaken);
    EXPECT_EQ(ptrSchema->TakeCompletedBlock(), listener.m_ptrTaken);
    EXPECT_EQ(0, listener.m_ptrTaken->m_nDepth);
}

TEST(TextSchemaEditTest, FailedProgressPostsKeepNothing)
{
    auto ptrBuffer = NUVLexTestBuffer(LongText(200));
    auto ptrSchema = NUVLexTestBuiltInSchema();
    ptrSchema->SetProgressInterval(0);
    CThreadProgressListener listener(*ptrSchema);
    auto ptrDispatcher = CNUVNotifyThreadDispatcher::GetForCurrentThread();
    ASSERT_TRUE(ptrDispatcher);
    ptrDispatcher->SetWaker(std::make_unique<CDeadWaker>());
    ParseOnWorker(*ptrSchema, *ptrBuffer);
    EXPECT_EQ(0, ptrDispatcher->GetPendingCount());
    EXPECT_EQ(0, CNUVNotifyThreadDispatcher::PumpCurrentThread());
    // The last block is remembered, but neither the set nor an event holds it.
    const CNUVLexoraLexTextBlockPtr ptrLast = ptrSchema->TakeCompletedBlock();
    ASSERT_TRUE(ptrLast);
    EXPECT_EQ(2, ptrLast->GetRefCount());
    EXPECT_FALSE(ptrSchema->TakeCompletedBlock(ptrLast.Get()));
}

TEST(TextSchemaEditTest, ShiftWithoutTheLocksLeavesTheBlocksAndAsksForAFullParse)
{
    NUV_PARSED parsed = Parsed(LongText(50));
    CNUVLexoraLexTextSchema& schema = *parsed.ptrSchema;
    const std::string strBefore = NUVLexTestDumpBlocks(schema);
    schema.SetShiftWait(20);
    // A parse on another thread holds the parse lock while its listener handles event 3.
    std::promise<void> inHandler;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    struct CBlocker
    {
        std::promise<void>* pIn;
        std::shared_future<void> done;
        void OnEnd(DWORD, WPARAM, LPARAM)
        {
            pIn->set_value();
            done.wait();
        }
    } blocker{&inHandler, released};
    CNUVNotifySinkImpl<CBlocker> sink(&blocker);
    sink.AdviseHandler(schema.GetConnection(), 3, &CBlocker::OnEnd);
    std::thread worker([&] {
        CNUVLexoraTextIterator iter(parsed.ptrBuffer.Get(), 256);
        schema.ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), TRUE);
    });
    inHandler.get_future().wait();

    // A line inserted at the top while the parse holds its lock.
    NUV_EDIT_POSITION posEnd;
    parsed.ptrBuffer->InsertText("/* new */\r\n", 1, 1, FALSE, &posEnd);
    const int nResult = schema.ShiftBlocksAfterEdit(NUV_EDIT_POSITION(1, 0), NUV_EDIT_POSITION(2, 0), nuvTextInserted);
    release.set_value();
    worker.join();
    sink.UnadviseAll();
    EXPECT_TRUE(nResult & nuvParseStale);
    EXPECT_EQ(strBefore, NUVLexTestDumpBlocks(schema));   // not moved

    // The parse of the edited region that follows is a full one, and right.
    CNUVLexoraTextIterator iter(parsed.ptrBuffer.Get(), 256);
    EXPECT_TRUE(schema.ParseRange(TRUE, &iter, NUV_EDIT_POSITION(1, 0), NUV_EDIT_POSITION(2, 0), FALSE) & nuvParseFinished);
    EXPECT_TRUE(schema.GetLastParseStats().bFull);
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrFresh, *parsed.ptrBuffer);
    EXPECT_EQ(NUVLexTestDumpBlocks(*ptrFresh), NUVLexTestDumpBlocks(schema));
    // With the locks free, blocks move again.
    parsed.ptrBuffer->InsertText("x", 30, 4, FALSE, &posEnd);
    EXPECT_EQ(0, schema.ShiftBlocksAfterEdit(NUV_EDIT_POSITION(30, 3), NUV_EDIT_POSITION(30, 4), nuvTextInserted) & nuvParseStale);
    const auto ptrBrace = schema.GetBlockAt(NUV_EDIT_POSITION(30, 11));
    EXPECT_EQ("c_CPPCodeBlock", ptrBrace->GetClassName());
    EXPECT_EQ(NUV_EDIT_POSITION(30, 11), ptrBrace->m_posStart);
}
