/*
 * Keeps a text schema's class schema, the run table built from it and the stored parsed blocks,
 * and runs parses over a text iterator: a full one from the file root, or one resumed at a clean
 * block before a change. m_lockParse orders rebuilds, parses of the stored list and edit shifts;
 * m_lockData guards the blocks, the statistics and the unfinished region, and painting waits for
 * it at most c_nPaintWaitMs. ShiftBlocksAfterEdit moves the blocks after an edit or marks them
 * stale, which forces a full parse. Painting reads runs and fold ranges from the stored list or
 * from an on-screen parse.
 */
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"

#include <algorithm>
#include <climits>

#include "editor/lexer/schema/NUVLexoraLexClass_file.h"
#include "editor/lexer/parse/NUVLexoraLexParseEngine.h"
#include "editor/lexer/parse/NUVLexoraLexRowRuns.h"
#include "editor/lexer/parse/NUVLexoraLexRunTable.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/TickSource.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
// Event flags: post, retry, direct on the listener's own thread; a progress event replaces one
// still waiting.
constexpr DWORD c_dwEventFlags = 0xE0000000;
constexpr DWORD c_dwProgressFlags = 0xA0000000 | nuvEventReplacePending;
// Completed blocks between two looks at the clock.
constexpr int c_nProgressCheckBlocks = 1024;

// The block's end as painting and folding see it: an open block ends at the end of the text.
NUV_EDIT_POSITION EffectiveEnd(const NUV_LEX_BLOCKREC& rec, const NUV_EDIT_POSITION& posTextEnd)
{
    return rec.IsOpen() ? posTextEnd : rec.GetEnd();
}
}

// Turns completed blocks into progress events, not more often than the interval. A newer event
// replaces one still waiting (SendCompleted).
class CNUVLexoraLexTextSchema::CProgress : public INUVLexoraLexParseObserver
{
public:
    CProgress(CNUVLexoraLexTextSchema& schema, BOOL bSend) : m_schema(schema), m_bSend(bSend)
    {
        m_dwLast = NUVGetTickCount();
    }
    // Widens the pending report's row range with each completed block and returns TRUE only when a
    // report is due; with bSend FALSE it never is.
    BOOL OnBlockCompleted(const NUV_LEX_BLOCKREC& rec) override
    {
        if (!m_bSend)
            return FALSE;
        // Rows are 1-based, so 0 marks a range that has no block yet.
        if (m_nFromRow == 0)
            m_nFromRow = rec.nStartLine;
        // The range ends at the furthest end row seen, whatever order the blocks complete in.
        m_nToRow = std::max(m_nToRow, rec.nEndLine);
        // With an interval set, the clock is read only on every 1024th block: blocks 1 to 1023
        // return here. With an interval of 0, every block is reported.
        if (m_schema.m_dwProgressIntervalMs > 0 && ++m_nSince < c_nProgressCheckBlocks)
            return FALSE;
        m_nSince = 0;
        const DWORD dwNow = NUVGetTickCount();
        if (m_schema.m_dwProgressIntervalMs > 0 && dwNow - m_dwLast < m_schema.m_dwProgressIntervalMs)
            return FALSE;
        m_dwLast = dwNow;
        return TRUE;
    }
    // Sends the report and empties the range, so the next report covers only later blocks.
    void OnProgress(const NUV_LEX_BLOCKREC& rec, BOOL) override
    {
        m_schema.SendCompleted(rec, m_nFromRow, m_nToRow);
        m_nFromRow = 0;
        m_nToRow = 0;
    }

private:
    CNUVLexoraLexTextSchema& m_schema;
    BOOL m_bSend;
    DWORD m_dwLast = 0;
    int m_nSince = 0;
    int m_nFromRow = 0;
    int m_nToRow = 0;
};

CNUVLexoraLexTextSchema::CNUVLexoraLexTextSchema(const CString& strName)
    : m_strName(strName),
      m_ptrClassSchema(NUVMakeShared<CNUVLexoraLexClassSchema>()),
      m_ptrTable(std::make_unique<CNUVLexoraLexRunTable>()),
      m_ptrConnection(NUVMakeShared<CNUVNotifyConnectionMT>())
{
}

CNUVLexoraLexTextSchema::~CNUVLexoraLexTextSchema() = default;

// Takes the parse lock before the data lock, the order of every method that takes both, so no
// parse or painter meets blocks of the replaced table.
BOOL CNUVLexoraLexTextSchema::LoadClasses(const CNUVLexoraLexClassInfoArray& arInfos)
{
    CSingleLock lockParse(&m_lockParse, TRUE);
    CSingleLock lockData(&m_lockData, TRUE);
    // Stored blocks hold entry indexes into the run table that Prepare replaces, so they cannot
    // outlive it.
    m_blocks.RemoveAll();
    const BOOL bLoaded = m_ptrClassSchema->LoadClasses(arInfos);
    Prepare();
    return bLoaded;
}

BOOL CNUVLexoraLexTextSchema::Build()
{
    CSingleLock lockParse(&m_lockParse, TRUE);
    CSingleLock lockData(&m_lockData, TRUE);
    m_blocks.RemoveAll();
    const BOOL bBuilt = m_ptrClassSchema->Build();
    Prepare();
    return bBuilt;
}

void CNUVLexoraLexTextSchema::Prepare()
{
    m_ptrTable = std::make_unique<CNUVLexoraLexRunTable>();
    m_ptrTable->Build(*m_ptrClassSchema);
    // A class of the full trees without a counterpart in the background trees is parsed on screen only.
    bool bScreenOnly = false;
    // The result is stored in an atomic because HasScreenOnlyClasses reads it without a lock.
    for (int i = 0; i < m_ptrTable->GetCount() && !bScreenOnly; i++)
        bScreenOnly = !m_ptrTable->Get(i).bBackground && m_ptrTable->Get(i).nBuddy < 0;
    m_bScreenOnlyClasses.store(bScreenOnly);
}

// Copies only the class schema and the progress interval, then prepares a new table; the parsed
// blocks are not copied.
CNUVSmartPtrInternalT<CNUVLexoraLexTextSchema> CNUVLexoraLexTextSchema::Clone() const
{
    auto ptrClone = NUVMakeShared<CNUVLexoraLexTextSchema>(m_strName);
    CSingleLock lockParse(&m_lockParse, TRUE);
    m_ptrClassSchema->Clone(*ptrClone->m_ptrClassSchema);
    ptrClone->m_dwProgressIntervalMs = m_dwProgressIntervalMs;
    ptrClone->Prepare();
    return ptrClone;
}

void CNUVLexoraLexTextSchema::Close()
{
    CSingleLock lockParse(&m_lockParse, TRUE);
    CSingleLock lockData(&m_lockData, TRUE);
    m_blocks.RemoveAll();
    m_bStale = false;
}

// Returns the first root, in schema order, that is a file class accepting the extension, or -1
// when none does. The table is replaced only under both locks, so a caller holding either one
// reads a steady table.
int CNUVLexoraLexTextSchema::FindRootEntry(const CString& strExt, BOOL bBackground) const
{
    for (int nEntry : m_ptrTable->GetRoots(bBackground))
    {
        const NUV_LEX_RUNCLASS& root = m_ptrTable->Get(nEntry);
        const CNUVLexoraLexClass_file* pFile = dynamic_cast<const CNUVLexoraLexClass_file*>(root.pClass);
        if (pFile && pFile->IsExtMatch(strExt))
            return nEntry;
    }
    return -1;
}

BOOL CNUVLexoraLexTextSchema::HasScreenOnlyClasses()
{
    return m_bScreenOnlyClasses.load() ? TRUE : FALSE;
}

CNUVLexoraLexClass* CNUVLexoraLexTextSchema::FindFileClass(const CString& strExt, BOOL bBackground) const
{
    CSingleLock lockData(&m_lockData, TRUE);
    const int nEntry = FindRootEntry(strExt, bBackground);
    return nEntry >= 0 ? m_ptrTable->Get(nEntry).pClass : nullptr;
}

// Copies a compact record into a standalone block; an entry outside the table leaves the class
// empty.
CNUVLexoraLexTextBlockPtr CNUVLexoraLexTextSchema::MakeBlock(const NUV_LEX_BLOCKREC& rec) const
{
    auto ptr = NUVMakeShared<CNUVLexoraLexTextBlock>();
    if (rec.nEntry < m_ptrTable->GetCount())
        ptr->m_ptrLexClass = CNUVLexoraLexClassPtr::AddRef(m_ptrTable->Get(rec.nEntry).pClass);
    ptr->m_posStart = rec.GetStart();
    ptr->m_posEnd = rec.GetEnd();
    ptr->m_bEndByParent = rec.IsEndByParent() ? 1 : 0;
    ptr->m_nStartTagLen = rec.nStartTagLen;
    ptr->m_nEndTagLen = rec.nEndTagLen;
    ptr->m_nDepth = rec.GetDepth();
    return ptr;
}

void CNUVLexoraLexTextSchema::SendCompleted(const NUV_LEX_BLOCKREC& rec, int nFromRow, int nToRow)
{
    CNUVLexoraLexTextBlockPtr ptrBlock = MakeBlock(rec);
    ptrBlock->m_nParsedFromRow = nFromRow;
    ptrBlock->m_nParsedToRow = nToRow;
    {
        // The newer block replaces one not taken yet, as its event replaces the waiting one: the
        // set never holds more than the newest block, whatever became of the older events.
        std::lock_guard<std::mutex> lock(m_mutexCompleted);
        m_mapCompleted.clear();
        m_mapCompleted[ptrBlock.Get()] = ptrBlock;
        m_ptrLastCompleted = ptrBlock;
    }
    // The event carries only the raw pointer. The listener passes it back to TakeCompletedBlock to
    // get a counted reference, and the map keeps the block alive until then.
    const BOOL bTaken = m_ptrConnection->SendEvent(c_nEventBlockCompleted, CNUVNotifyParam::Object(ptrBlock.Get()), 0,
                                                   c_dwProgressFlags);
    if (!bTaken)
    {
        // No one listens: nothing is kept for a listener.
        std::lock_guard<std::mutex> lock(m_mutexCompleted);
        m_mapCompleted.clear();
    }
}

CNUVLexoraLexTextBlockPtr CNUVLexoraLexTextSchema::TakeCompletedBlock(const CNUVLexoraLexTextBlock* pBlock)
{
    std::lock_guard<std::mutex> lock(m_mutexCompleted);
    if (!pBlock)
        return m_ptrLastCompleted;
    auto it = m_mapCompleted.find(pBlock);
    // A block that was already taken, or was replaced by a newer one, yields null.
    if (it == m_mapCompleted.end())
        return nullptr;
    CNUVLexoraLexTextBlockPtr ptr = it->second;
    m_mapCompleted.erase(it);
    return ptr;
}

CNUVLexoraTextRegion CNUVLexoraLexTextSchema::GetUnfinishedRegion()
{
    CSingleLock lockData(&m_lockData, TRUE);
    return m_regionUnfinished;
}

NUV_LEX_PARSESTATS CNUVLexoraLexTextSchema::GetLastParseStats()
{
    CSingleLock lockData(&m_lockData, TRUE);
    return m_stats;
}

size_t CNUVLexoraLexTextSchema::GetBlocksMemoryBytes()
{
    CSingleLock lockData(&m_lockData, TRUE);
    return m_blocks.GetMemoryBytes();
}

int CNUVLexoraLexTextSchema::GetBlockCount()
{
    CSingleLock lockData(&m_lockData, TRUE);
    return m_blocks.GetCount();
}

CNUVLexoraLexTextBlockPtr CNUVLexoraLexTextSchema::GetBlock(int nIndex)
{
    CSingleLock lockData(&m_lockData, TRUE);
    if (nIndex < 0 || nIndex >= m_blocks.GetCount())
        return nullptr;
    return MakeBlock(m_blocks.Get(nIndex));
}

CNUVLexoraLexTextBlockPtr CNUVLexoraLexTextSchema::GetBlockAt(const NUV_EDIT_POSITION& pos)
{
    CSingleLock lockData(&m_lockData, TRUE);
    const int nIndex = m_blocks.FindAt(pos);
    return nIndex >= 0 ? MakeBlock(m_blocks.Get(nIndex)) : nullptr;
}

void CNUVLexoraLexTextSchema::ApplyTheme(const CNUVLexoraColorTheme* pTheme)
{
    CSingleLock lockData(&m_lockData, TRUE);
    m_ptrClassSchema->ApplyTheme(pTheme);
    m_ptrTable->RefreshAttributes();
}

// Chooses between a resumed parse and a full one, and brackets the parse with start and finish
// events when bSendEvents is set. The parse lock is held throughout, so parses run one at a time.
int CNUVLexoraLexTextSchema::ParseRange(BOOL bBackground, CNUVLexoraTextIterator* pIter, const NUV_EDIT_POSITION& posStart,
                                        const NUV_EDIT_POSITION& posEnd, BOOL bSendEvents)
{
    if (!pIter)
        return nuvParseError;
    CSingleLock lockParse(&m_lockParse, TRUE);
    // Completed blocks of an earlier parse are dropped before the start event, so a listener
    // cannot take them as this parse's blocks.
    if (bSendEvents)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutexCompleted);
            m_mapCompleted.clear();
            m_ptrLastCompleted = nullptr;
        }
        m_ptrConnection->SendEvent(c_nEventParseStarted, 0, 0, c_dwEventFlags);
    }
    {
        CSingleLock lockData(&m_lockData, TRUE);
        m_regionUnfinished = CNUVLexoraTextRegion();
    }
    CProgress progress(*this, bSendEvents);
    int nResult = 0;
    if (m_ptrTable->GetRoots(bBackground).empty())
    {
        nResult = nuvParseError;
    }
    else
    {
        // A full parse is used when the blocks are stale, missing or of the other forest (their
        // entries would not fit), or when the region runs from the beginning to the end of the
        // text.
        BOOL bFull = m_bStale || m_blocks.IsEmpty() || m_bBlocksBackground != bBackground ||
                     (posStart <= NUV_EDIT_POSITION::POS_BEGIN && !posEnd.IsValidData());
        if (!bFull)
        {
            nResult = ParseFrom(bBackground, pIter, posStart, posEnd, &progress);
            // ParseFrom reports nuvParseError when it finds no point to resume at, and the full
            // parse takes over; a break is not an error, so the parse ends here.
            bFull = (nResult & nuvParseError) != 0;
        }
        if (bFull)
            nResult = ParseFull(bBackground, pIter, &progress);
    }
    if (bSendEvents)
        m_ptrConnection->SendEvent(c_nEventParseFinished, nResult, 0, c_dwEventFlags);
    return nResult;
}

// Binds the engine to the stored blocks, the data lock, the break event and the observer;
// ParseVisibleRows gives its own list and none of the rest.
CNUVLexoraLexParseEngine::SETUP CNUVLexoraLexTextSchema::MainSetup(CNUVLexoraTextIterator* pIter, CProgress* pProgress)
{
    CNUVLexoraLexParseEngine::SETUP setup;
    setup.pTable = m_ptrTable.get();
    setup.pIter = pIter;
    setup.pBreak = &m_evBreak;
    setup.pList = &m_blocks;
    setup.pDataLock = &m_lockData;
    setup.pObserver = pProgress;
    return setup;
}

// Discards all blocks and parses from the start with the root whose file class accepts the
// iterator's extension; without such a root the result is nuvParseFinished with no blocks.
int CNUVLexoraLexTextSchema::ParseFull(BOOL bBackground, CNUVLexoraTextIterator* pIter, CProgress* pProgress)
{
    {
        CSingleLock lockData(&m_lockData, TRUE);
        m_blocks.RemoveAll();
        m_bStale = false;
        m_bBlocksBackground = bBackground;
    }
    NUV_LEX_PARSESTATS stats;
    stats.bFull = TRUE;
    stats.posResume = NUV_EDIT_POSITION::POS_BEGIN;
    const int nRoot = FindRootEntry(pIter->GetFileExt(), bBackground);
    int nResult = nuvParseFinished;
    if (nRoot >= 0)
    {
        pIter->SeekBegin();
        CNUVLexoraLexParseEngine engine(MainSetup(pIter, pProgress));
        nResult = engine.Run(0, {}, nRoot, FALSE, NUV_EDIT_POSITION());
        stats.posStop = engine.GetStopPos();
        stats.nNewBlocks = engine.GetNewBlockCount();
        if (nResult & nuvParseBreak)
        {
            CSingleLock lockData(&m_lockData, TRUE);
            // An end of (0, 0) leaves the rest of the text to parse.
            m_regionUnfinished = CNUVLexoraTextRegion(engine.GetStopPos(), NUV_EDIT_POSITION());
        }
    }
    stats.nResult = nResult;
    CSingleLock lockData(&m_lockData, TRUE);
    m_stats = stats;
    return nResult;
}

// Fills arIndexes, outermost first, with the blocks that start before pos and are open or end at
// or after it. Example: file open, function (2,0)-(10,5), comment (3,2)-(3,8), pos (4,0). The
// comment starts last but ends before pos, so the result is [file, function].
void CNUVLexoraLexTextSchema::GetContainingBlocks(const CNUVLexoraLexBlockList& list, const NUV_EDIT_POSITION& pos,
                                                  std::vector<int>& arIndexes) const
{
    arIndexes.clear();
    int nIndex = list.FindFirstFrom(pos) - 1;
    // The last block that starts before the position, then its ancestors: those that reach it.
    while (nIndex >= 0)
    {
        const NUV_LEX_BLOCKREC rec = list.Get(nIndex);
        if (rec.IsOpen() || rec.GetEnd() >= pos)
            arIndexes.push_back(nIndex);
        nIndex = list.GetParent(nIndex);
    }
    std::reverse(arIndexes.begin(), arIndexes.end());
}

// Calls fn for the blocks enclosing the row at nFromCol, outermost first, then for the blocks
// starting on the row before nBeforeCol, in start order.
template <class FN>
void CNUVLexoraLexTextSchema::ForEachBlockOnRow(const CNUVLexoraLexBlockList& list, int nRow, FN&& fn, int nFromCol, int nBeforeCol) const
{
    const NUV_EDIT_POSITION posRow(nRow, nFromCol > 0 ? nFromCol : 0);
    std::vector<int> arOuter;
    GetContainingBlocks(list, posRow, arOuter);
    for (int nIndex : arOuter)
        fn(list.Get(nIndex));
    for (int i = list.FindFirstFrom(posRow); i < list.GetCount(); i++)
    {
        const NUV_LEX_BLOCKREC rec = list.Get(i);
        // The list is in start order: nothing further starts on the row before the column.
        if (rec.nStartLine != nRow || rec.nStartCol >= nBeforeCol)
            break;
        fn(rec);
    }
}

// Re-parses from a clean block before posStart, with that block's ancestors open as context;
// returns nuvParseError whenever a full parse is needed instead.
int CNUVLexoraLexTextSchema::ParseFrom(BOOL bBackground, CNUVLexoraTextIterator* pIter, const NUV_EDIT_POSITION& posStart,
                                       const NUV_EDIT_POSITION& posEnd, CProgress* pProgress)
{
    // Decisions at a position look this far ahead: parsing again from here covers every decision
    // the edit can change.
    NUV_EDIT_POSITION posBack = posStart;
    if (!posBack.IsValidData())
        posBack = NUV_EDIT_POSITION::POS_BEGIN;
    // The empty loop steps posBack back by up to look-ahead plus one positions: 4 for a look-ahead
    // of 3, fewer when StepPosBack fails.
    for (int i = 0; i <= m_ptrTable->GetMaxLookAhead() && pIter->StepPosBack(posBack); i++)
    {
    }
    // A block that started in a clean state, whose state the parse can take up again.
    int nResume = m_blocks.FindAt(posBack);
    // Each try goes to the first block of the run sharing the start and passes the take-over
    // blocks there. The next block at that start must be clean and deeper than the file block;
    // otherwise the search moves one block earlier.
    for (;;)
    {
        if (nResume <= 0)
            return nuvParseError;   // from the start: a full parse
        nResume = m_blocks.GetRunStart(nResume);
        int j = nResume;
        const NUV_EDIT_POSITION posRun = m_blocks.GetStart(nResume);
        while (j < m_blocks.GetCount() && m_blocks.GetStart(j) == posRun && m_blocks.Get(j).IsTakeOver())
            j++;
        if (j < m_blocks.GetCount() && m_blocks.GetStart(j) == posRun && m_blocks.Get(j).IsClean() && m_blocks.Get(j).GetDepth() > 0)
            break;
        nResume--;
    }
    // The ancestors, outermost first, form the open context; with none, a full parse is needed.
    std::vector<int> arContext;
    for (int nParent = m_blocks.GetParent(nResume); nParent >= 0; nParent = m_blocks.GetParent(nParent))
        arContext.push_back(nParent);
    std::reverse(arContext.begin(), arContext.end());
    if (arContext.empty())
        return nuvParseError;
    const NUV_EDIT_POSITION posResume = m_blocks.GetStart(nResume);

    // Tests look this far behind: the old blocks may be taken up again only past it.
    int nBehind = m_ptrTable->GetMaxLookBehind();
    if (nBehind < 0 || nBehind > pIter->GetLookBehindLimit())
        nBehind = pIter->GetLookBehindLimit();
    // An end of (0, 0): to the end of the text.
    BOOL bResync = posEnd.IsValidData();
    // The resync point lies look-behind plus one positions past the changed region, so no test
    // there looks back into changed text; a failed step drops the resync.
    NUV_EDIT_POSITION posResync = std::max(posStart, posEnd);
    if (bResync && !pIter->StepPosForward(posResync, nBehind + 1))
        bResync = FALSE;

    // A seek stopped by the break event leaves the whole region unfinished and returns
    // nuvParseBreak, which ParseRange does not turn into a full parse; any other failure does.
    if (!pIter->SeekPos(posResume, &m_evBreak))
    {
        if (m_evBreak.IsSignalled())
        {
            CSingleLock lockData(&m_lockData, TRUE);
            m_regionUnfinished = CNUVLexoraTextRegion(posStart, posEnd);
            return nuvParseBreak;
        }
        return nuvParseError;
    }
    CNUVLexoraLexParseEngine engine(MainSetup(pIter, pProgress));
    const int nResult = engine.Run(nResume, arContext, -1, bResync, posResync);
    NUV_LEX_PARSESTATS stats;
    stats.nResult = nResult;
    stats.posResume = posResume;
    stats.posStop = engine.GetStopPos();
    stats.nNewBlocks = engine.GetNewBlockCount();
    CSingleLock lockData(&m_lockData, TRUE);
    m_stats = stats;
    if (nResult & nuvParseBreak)
        m_regionUnfinished = engine.IsDiscarded() ? CNUVLexoraTextRegion(posStart, posEnd)
                                                  : CNUVLexoraTextRegion(engine.GetStopPos(), posEnd);
    (void)bBackground;
    return nResult;
}

// Moves the stored blocks to the text after an insertion or deletion between posStart and posEnd.
// For each block, Decide picks one action: leave it, empty it at its start, open it, move its end,
// or move it whole. The block at the change and its ancestors go first, then the later blocks on
// the edited rows one by one; blocks past the last edited row move together by dL.
int CNUVLexoraLexTextSchema::ShiftBlocksAfterEdit(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd,
                                                  NUVLexoraTextChange nChange)
{
    // The parse lock too: a parse in progress holds positions of the text before the edit.
    CSingleLock lockParse(&m_lockParse);
    CSingleLock lockData(&m_lockData);
    const DWORD dwWait = m_dwShiftWaitMs;
    // Both waits are bounded by m_dwShiftWaitMs; failing either one marks the blocks stale, so the
    // next ParseRange is full.
    if (!lockParse.Lock(dwWait) || !lockData.Lock(dwWait))
    {
        m_bStale = true;
        return nuvParseFound | nuvParseStale;
    }
    if (m_blocks.IsEmpty() || (nChange != nuvTextInserted && nChange != nuvTextDeleted))
        return 0;
    const BOOL bInsert = nChange == nuvTextInserted;
    const NUV_EDIT_POSITION P1 = std::min(posStart, posEnd);
    const NUV_EDIT_POSITION P2 = std::max(posStart, posEnd);
    if (P1 == P2)
        return 0;
    const int nB0 = m_blocks.FindAt(P1);
    if (nB0 < 0)
        return 0;
    // Inserting from (5,3) to (7,0) gives 2; deleting that range gives -2.
    const int dL = bInsert ? P2.nLine - P1.nLine : P1.nLine - P2.nLine;
    // Where a position of the old text goes.
    auto Map = [&](const NUV_EDIT_POSITION& pos) { return NUVMapPosAfterEdit(pos, P1, P2, bInsert != FALSE); };
    const int64_t kP1 = NUVLexPosKey(P1);
    const int64_t kP2 = NUVLexPosKey(P2);
    enum { nuvLeave, nuvEmpty, nuvOpen, nuvShiftEnd, nuvShift };
    // The start tag spans the block's start to kTagEnd, and the end tag spans kEndFrom to kEndTo.
    // With end key k, an end tag length of 3 gives k-3 to k, and a length of -2 gives k to k+2. An
    // open block has end keys of INT64_MAX.
    auto Decide = [&](const NUV_LEX_BLOCKREC& rec, BOOL bWalk) {
        const NUV_EDIT_POSITION S = rec.GetStart();
        const int64_t kTagEnd = NUVLexPosKey(S.nLine, S.nCol + rec.nStartTagLen);
        const BOOL bOpen = rec.IsOpen();
        const int64_t kEnd = bOpen ? INT64_MAX : NUVLexPosKey(rec.GetEnd());
        const int64_t kEndFrom = bOpen ? INT64_MAX : kEnd - std::max<int>(rec.nEndTagLen, 0);
        const int64_t kEndTo = bOpen ? INT64_MAX : kEnd - std::min<int>(rec.nEndTagLen, 0);
        // For an insertion: one inside the start tag empties the block. One after the tag, up to
        // the end tag's start, moves the end of a block begun before it. One inside the end tag
        // opens the block. Walked blocks at or after the insertion move whole.
        if (bInsert)
        {
            if (S < P1 && kP1 < kTagEnd)
                return nuvEmpty;
            if (kP1 >= kTagEnd && kEndFrom >= kP1 && S < P1)
                return nuvShiftEnd;
            if (kEndFrom < kP1 && kP1 <= kEndTo)
                return nuvOpen;
            return bWalk && S >= P1 ? nuvShift : nuvLeave;
        }
        // For the block at the change and its ancestors: a block starting in the deleted text is
        // emptied. A deletion reaching the start tag or end tag leaves the block as it is, or
        // opens it when the deletion overlaps the end tag. Otherwise the block's end moves.
        if (!bWalk)
        {
            if (P1 <= S && S < P2)
                return nuvEmpty;
            if (kP1 < kTagEnd || kEndFrom < kP2)
                return kEndFrom < kP2 && kEndTo >= kP1 ? nuvOpen : nuvLeave;
            return nuvShiftEnd;
        }
        // When walking later blocks, the tests measure to P2, and a block starting at or after P2
        // moves whole.
        if (S < P2 && kP1 < kTagEnd)
            return nuvEmpty;
        if (kP1 >= kTagEnd && kEndFrom >= kP2 && S < P1)
            return nuvShiftEnd;
        if (kEndFrom < kP2 && kEndTo >= kP1 && S < P2)
            return nuvOpen;
        return S >= P2 ? nuvShift : nuvLeave;
    };
    int nResult = 0;
    auto Apply = [&](NUV_LEX_BLOCKREC& rec, int nWhat) {
        switch (nWhat)
        {
        // An empty block ends one column before its start: a block starting at (4,7) ends at
        // (4,6).
        case nuvEmpty:
        {
            NUV_EDIT_POSITION S = rec.GetStart();
            if (!bInsert && P1 <= S && S < P2)
                S = P1;   // its text is gone: it stays in order at the deletion's start
            rec.nStartLine = S.nLine;
            rec.nStartCol = S.nCol;
            rec.SetEnd(NUV_EDIT_POSITION(S.nLine, S.nCol - 1), rec.nEndTagLen, rec.IsEndByParent());
            nResult |= nuvParseEnded;
            break;
        }
        case nuvOpen:
            rec.nDepthFlags = static_cast<uint16_t>(rec.nDepthFlags | NUV_LEX_BLOCKREC::c_nOpen);
            nResult |= nuvParseEnded;
            break;
        case nuvShiftEnd:
            if (!rec.IsOpen())
            {
                NUV_EDIT_POSITION E = Map(rec.GetEnd());
                // An end mapped before the start, as when the whole content was deleted, leaves
                // the block empty.
                if (E < rec.GetStart())
                    E = NUV_EDIT_POSITION(rec.nStartLine, rec.nStartCol - 1);
                rec.SetEnd(E, rec.nEndTagLen, rec.IsEndByParent());
            }
            break;
        case nuvShift:
        {
            const NUV_EDIT_POSITION S = Map(rec.GetStart());
            rec.nStartLine = S.nLine;
            rec.nStartCol = S.nCol;
            if (!rec.IsOpen())
                rec.SetEnd(Map(rec.GetEnd()), rec.nEndTagLen, rec.IsEndByParent());
            break;
        }
        default:
            break;
        }
    };
    // The block at the edit and the blocks around it.
    BOOL bB0Changed = FALSE;
    for (int nBlock = nB0; nBlock >= 0; nBlock = m_blocks.GetParent(nBlock))
    {
        NUV_LEX_BLOCKREC rec = m_blocks.Get(nBlock);
        const int nWhat = Decide(rec, FALSE);
        if (nWhat == nuvLeave)
            continue;
        Apply(rec, nWhat);
        m_blocks.Set(nBlock, rec);
        if (nBlock == nB0)
            bB0Changed = TRUE;
    }
    if (bB0Changed)
        nResult |= nuvParseEditBlockChanged;
    // The blocks after it: those on the edited rows one by one, the rest with their pages.
    const int nLastRow = bInsert ? P1.nLine : P2.nLine;
    // If the block at the change was left alone, it is decided again by the walking rules.
    for (int i = bB0Changed ? nB0 + 1 : nB0; i < m_blocks.GetCount(); i++)
    {
        NUV_LEX_BLOCKREC rec = m_blocks.Get(i);
        // The list is in start order: past the last edited row, blocks only change line, so one
        // call moves them all by dL.
        if (rec.nStartLine > nLastRow)
        {
            m_blocks.ShiftLines(i, dL);
            break;
        }
        const int nWhat = Decide(rec, TRUE);
        if (nWhat == nuvLeave)
            continue;
        Apply(rec, nWhat);
        m_blocks.Set(i, rec);
    }
    return nResult;
}

// Parses rows nFirstRow to nLastRow in the full forest into a new result, starting from the stored
// blocks that enclose the first row. Returns FALSE for bad rows, no iterator, a data lock not had
// in time, or no root; after a failed seek it returns the context alone.
BOOL CNUVLexoraLexTextSchema::ParseVisibleRows(CNUVLexoraTextIterator* pIter, int nFirstRow, int nLastRow,
                                               CNUVLexoraLexOnScreenParseCntPtr& ptrResult)
{
    ptrResult = nullptr;
    if (!pIter || nFirstRow < 1 || nLastRow < nFirstRow)
        return FALSE;
    CSingleLock lockData(&m_lockData);
    if (!lockData.Lock(c_nPaintWaitMs))
        return FALSE;
    const int nRoot = FindRootEntry(pIter->GetFileExt(), FALSE);
    if (nRoot < 0)
        return FALSE;
    auto ptr = NUVMakeShared<CNUVLexoraLexOnScreenParseCnt>();
    ptr->m_nFirstRow = nFirstRow;
    ptr->m_nLastRow = nLastRow;
    const NUV_EDIT_POSITION posFirst(nFirstRow, 0);
    ptr->m_posStartBlock = posFirst;

    // The blocks of the text that enclose the first row, in the full trees' terms, open.
    std::vector<int> arOuter;
    GetContainingBlocks(m_blocks, posFirst, arOuter);
    std::vector<NUV_LEX_BLOCKREC> arContext;
    BOOL bMapped = !arOuter.empty();
    for (int nIndex : arOuter)
    {
        NUV_LEX_BLOCKREC rec = m_blocks.Get(nIndex);
        int nEntry = rec.nEntry;
        // Background entries map to their buddy in the full forest. Each must be a child of the
        // previous context entry, or the stored context is dropped.
        if (m_ptrTable->Get(nEntry).bBackground)
            nEntry = m_ptrTable->Get(nEntry).nBuddy;
        if (nEntry < 0 || (!arContext.empty() && m_ptrTable->FindChildSlot(arContext.back().nEntry, nEntry) < 0))
        {
            bMapped = FALSE;
            break;
        }
        rec.nEntry = static_cast<uint16_t>(nEntry);
        rec.SetDepth(static_cast<int>(arContext.size()));
        rec.nDepthFlags |= NUV_LEX_BLOCKREC::c_nOpen;
        arContext.push_back(rec);
    }
    // Without a usable context, the parse starts from the file root opened at row 1.
    if (!bMapped || arContext.empty() || arContext.front().nEntry != nRoot)
    {
        arContext.clear();
        NUV_LEX_BLOCKREC rec{};
        rec.nStartLine = 1;
        rec.nEntry = static_cast<uint16_t>(nRoot);
        rec.nDepthFlags = NUV_LEX_BLOCKREC::c_nOpen;
        arContext.push_back(rec);
    }
    ptr->m_blocks.Append(arContext.data(), static_cast<int>(arContext.size()));
    std::vector<int> arIndexes;
    for (int i = 0; i < static_cast<int>(arContext.size()); i++)
        arIndexes.push_back(i);

    if (!pIter->SeekPos(posFirst))
    {
        ptrResult = ptr;
        return TRUE;
    }
    // No break event, data lock or observer are set: the data lock is already held, and the result
    // belongs to this call.
    CNUVLexoraLexParseEngine::SETUP setup;
    setup.pTable = m_ptrTable.get();
    setup.pIter = pIter;
    setup.pList = &ptr->m_blocks;
    setup.nLastRow = nLastRow;
    CNUVLexoraLexParseEngine engine(setup);
    engine.Run(ptr->m_blocks.GetCount(), arIndexes, -1, FALSE, NUV_EDIT_POSITION());
    ptrResult = ptr;
    return TRUE;
}

void CNUVLexoraLexTextSchema::GetRowRuns(CNUVLexoraTextIterator* pIter, int nRow, int nFirstCol, int nLastCol,
                                         const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns,
                                         const CNUVLexoraLexOnScreenParseCnt* pScreen)
{
    (void)GetRowRunsOfLength(pIter ? pIter->GetRowCharCount(nRow, FALSE) : 0, nRow, nFirstCol, nLastCol, defaults, arRuns, pScreen);
}

// Splits columns nFirstCol to nLastCol (inclusive; a negative nLastCol means the row's end) into
// runs, laying each touching block over its columns. A row of length 40 with columns 10 to 19
// gives [10, 20). Returns FALSE when the lock timed out; the runs are then made with no block laid
// over.
BOOL CNUVLexoraLexTextSchema::GetRowRunsOfLength(int nRowLen, int nRow, int nFirstCol, int nLastCol,
                                                 const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns,
                                                 const CNUVLexoraLexOnScreenParseCnt* pScreen)
{
    arRuns.clear();
    const int nFrom = std::max(nFirstCol, 0);
    const int nTo = nLastCol < 0 ? nRowLen : std::min(nRowLen, nLastCol + 1);
    if (nRow < 1 || nTo <= nFrom)
        return TRUE;
    CNUVLexoraLexRowRuns pieces;
    pieces.Reset(nFrom, nTo);

    CSingleLock lockData(&m_lockData);
    const BOOL bLocked = lockData.Lock(c_nPaintWaitMs);
    if (bLocked)
    {
        const CNUVLexoraLexBlockList& list = pScreen ? pScreen->m_blocks : m_blocks;
        const NUV_EDIT_POSITION posRow(nRow, 0);
        auto Visit = [&](const NUV_LEX_BLOCKREC& rec) {
            if (rec.nEntry >= m_ptrTable->GetCount())
                return;
            // A block covers the row from its start column if it starts on this row, else from 0,
            // up to its end column plus one if it ends here, else to the row's end.
            const int a = rec.nStartLine == nRow ? rec.nStartCol : 0;
            const int b = (!rec.IsOpen() && rec.nEndLine == nRow) ? rec.nEndCol + 1 : nRowLen;
            // An empty block at column 0 ends at (row, -1), before the row, and covers nothing.
            if (!rec.IsOpen() && rec.GetEnd() < posRow)
                return;
            const int a2 = std::max(a, nFrom);
            const int b2 = std::min(b, nTo);
            if (a2 < b2)
                pieces.Overlay(a2, b2, rec.nEntry);
        };
        // A long row: blocks that end before the range or start after it cannot colour it.
        ForEachBlockOnRow(list, nRow, Visit, nFrom, nTo);
    }
    pieces.GetTextBlocks(*m_ptrTable, defaults, arRuns);
    return bLocked;
}

// Appends fold ranges: for nRow below 0 from every block, else from the blocks around or starting
// on nRow. Nothing is appended when the lock is not had in time.
void CNUVLexoraLexTextSchema::GetFoldableBlocks(int nRow, CArray<NUV_EDIT_ROWSBLOCK>& arBlocks,
                                                const CNUVLexoraLexOnScreenParseCnt* pScreen)
{
    CSingleLock lockData(&m_lockData);
    if (!lockData.Lock(c_nPaintWaitMs))
        return;
    const CNUVLexoraLexBlockList& list = pScreen ? pScreen->m_blocks : m_blocks;
    if (list.IsEmpty())
        return;
    // The end of the text: where the file block ends.
    const NUV_LEX_BLOCKREC first = list.Get(0);
    // An open file block puts the text's end past any row; an end at column 0 of a later row
    // counts as the previous row.
    NUV_EDIT_POSITION posTextEnd = first.IsOpen() ? NUV_EDIT_POSITION(INT_MAX / 2, 0) : first.GetEnd();
    if (posTextEnd.nCol == 0 && posTextEnd.nLine > 1)
        posTextEnd = NUV_EDIT_POSITION(posTextEnd.nLine - 1, 0);
    auto Consider = [&](const NUV_LEX_BLOCKREC& rec) {
        if (rec.nEntry >= m_ptrTable->GetCount())
            return;
        const NUV_LEX_RUNCLASS& cls = m_ptrTable->Get(rec.nEntry);
        if (cls.bFile || rec.GetDepth() == 0)
            return;
        NUV_EDIT_POSITION posEnd = EffectiveEnd(rec, posTextEnd);
        if (posEnd.nLine > posTextEnd.nLine)
            posEnd = posTextEnd;
        if (posEnd.nLine <= rec.nStartLine)
            return;
        const BOOL bOwnEnd = !rec.IsOpen() && !rec.IsEndByParent();
        // A collapsable value of 2 always folds; a value of 1 folds only when the block closed by
        // its own end, not open and not ended by its parent.
        if (!(cls.nCollapsable == 2 || (cls.nCollapsable == 1 && bOwnEnd)))
            return;
        NUV_EDIT_ROWSBLOCK block;
        block.lcStart = rec.GetStart();
        block.lcEnd = posEnd;
        block.strCollapsedText = cls.strCollapsedText;
        arBlocks.Add(block);
    };
    if (nRow < 0)
    {
        for (int i = 0; i < list.GetCount(); i++)
            Consider(list.Get(i));
        return;
    }
    ForEachBlockOnRow(list, nRow, Consider);
}
}
