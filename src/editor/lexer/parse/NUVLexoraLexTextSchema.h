// CNUVLexoraLexTextSchema: a text scheme bound to one text: its class trees, its blocks, the parse.
#pragma once

#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/NUVNotifyConnectionMT.h"
#include "editor/text/NUVEditTextBlock.h"
#include "editor/lexer/parse/NUVLexoraLexBlockList.h"
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"
#include "editor/lexer/parse/NUVLexoraLexParseEngine.h"
#include "editor/lexer/parse/NUVLexoraLexTextBlock.h"
#include "editor/text/NUVEditRowsBlock.h"
#include "editor/text/NUVLexoraLexerLink.h"
#include "framework/base/CriticalSection.h"
#include "framework/base/Event.h"

class CNUVLexoraTextIterator;

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraColorTheme;
class CNUVLexoraLexRunTable;

// The result of an on-screen parse: the blocks of a few rows, parsed with the full class trees
// (ParseOnScreen classes included), kept apart from the text's block list. The painter hands it
// back to GetRowRuns and GetFoldableBlocks for those rows. Reference counted.
class CNUVLexoraLexOnScreenParseCnt : public CNUVLexoraScreenParse
{
public:
    CNUVLexoraLexOnScreenParseCnt() = default;

    NUV_EDIT_POSITION m_posStartBlock;   // where the parse started (the first row's start)
    CNUVLexoraLexBlockList m_blocks;

protected:
    ~CNUVLexoraLexOnScreenParseCnt() override = default;
};
using CNUVLexoraLexOnScreenParseCntPtr = CNUVSmartPtrInternalT<CNUVLexoraLexOnScreenParseCnt>;

// What one parse did, for statistics.
struct NUV_LEX_PARSESTATS
{
    int nResult = 0;
    BOOL bFull = FALSE;
    NUV_EDIT_POSITION posResume;   // where the parse started
    NUV_EDIT_POSITION posStop;     // where it stopped
    int nNewBlocks = 0;            // blocks it made
};

// One text scheme bound to one text (a document's copy of a template, see Clone). Owns its class
// schema and the text's blocks, parses the text read through a text iterator into blocks, keeps
// them current after edits by re-parsing as little as possible, and answers the painter: the
// coloured runs of a row and the blocks that may be collapsed.
//
// Positions are those of the text iterator: 1-based line, 0-based character column (the buffer's
// 1-based column minus one). A parse's result equals a full parse of the same text, however the
// text came about: after an edit, ShiftBlocksAfterEdit moves the blocks and ParseRange re-parses
// from a little before the edit until its blocks meet the old ones again.
//
// Locks, taken in this order: the parse lock (held for a whole parse and for changes of the
// classes) and the data lock (held for short steps: blocks joined to the list, rows read). The
// painter's calls wait at most c_nPaintWaitMs for the data lock. The break event (manual reset)
// stops a running parse at its next check; the caller resets it.
class CNUVLexoraLexTextSchema : public CCmdTarget
{
public:
    static constexpr DWORD c_nPaintWaitMs = 30;
    static constexpr DWORD c_nShiftWaitMs = 5000;
    // Least time between two progress events (event 2) of one parse.
    static constexpr DWORD c_nProgressIntervalMs = 100;
    // Event codes and flags sent on the connection.
    static constexpr DWORD c_nEventParseStarted = nuvLexEventParseStarted;
    static constexpr DWORD c_nEventBlockCompleted = nuvLexEventBlockCompleted;
    static constexpr DWORD c_nEventParseFinished = nuvLexEventParseFinished;

    explicit CNUVLexoraLexTextSchema(const CString& strName = CString());

    const CString& GetName() const { return m_strName; }
    // Empties the class schema and loads one class per description. FALSE when there is none.
    BOOL LoadClasses(const CNUVLexoraLexClassInfoArray& arInfos);
    // Builds the class trees (see CNUVLexoraLexClassSchema::Build) and prepares them for parsing.
    BOOL Build();
    // The same name and a copy of the classes and trees, without blocks.
    [[nodiscard]] CNUVSmartPtrInternalT<CNUVLexoraLexTextSchema> Clone() const;
    // Under both locks: drops every block.
    void Close();
    CNUVLexoraLexClassSchema* GetClassSet() const { return m_ptrClassSchema.Get(); }

    // Parses the text of the iterator. A start at or before (1, 0) with no end, a text without
    // blocks, or blocks left stale by a failed shift give a full parse; otherwise the region is
    // what changed (for an insertion the inserted text, for a deletion the place where it was) and
    // the blocks from a little before it are parsed again until they meet the old ones. An end of
    // (0, 0) parses to the end of the text. bBackground chooses the background trees (without
    // ParseOnScreen classes). With bSendEvents: event 1 before, event 2 now and then as blocks
    // are completed (a newer one replaces one still waiting), event 3 after with the result.
    // Returns nuvParseFinished when the blocks are complete; nuvParseBreak when the break event
    // stopped it (GetUnfinishedRegion tells what to parse again); nuvParseError without an iterator
    // or trees. A text whose extension no file class accepts gets no blocks (nuvParseFinished).
    int ParseRange(BOOL bBackground, CNUVLexoraTextIterator* pIter, const NUV_EDIT_POSITION& posStart,
                   const NUV_EDIT_POSITION& posEnd, BOOL bSendEvents);
    // Parses rows nFirstRow..nLastRow with the full trees, starting from the blocks of the text that
    // enclose the first row, into a result of their own (the text's blocks are not changed). FALSE,
    // with no result, when the data lock was not had within c_nPaintWaitMs or there are no trees.
    BOOL ParseVisibleRows(CNUVLexoraTextIterator* pIter, int nFirstRow, int nLastRow,
                          CNUVLexoraLexOnScreenParseCntPtr& ptrResult);
    // Moves the blocks after text was inserted (it now lies between posStart and posEnd) or
    // deleted (it lay between them); positions are the iterator's. Blocks after the edit move with
    // their text (NUVMapPosAfterEdit); a block whose start tag was edited is emptied (its end the
    // column before its start), one whose end tag was edited is opened, blocks inside deleted text
    // are emptied at the deletion's start. Returns nuvParseEnded when a block was emptied or
    // opened, nuvParseEditBlockChanged when the block at the edit changed, and nuvParseStale when
    // the locks could not be had (the blocks were not moved; the next ParseRange is a full one).
    int ShiftBlocksAfterEdit(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd, NUVLexoraTextChange nChange);

    // The coloured runs of row nRow (1-based) between columns nFirstCol and nLastCol (0-based,
    // inclusive; -1: to the row's end), sorted and covering that range: the default attributes,
    // overlaid by every block on the row, inner blocks over outer ones. With pScreen, the blocks
    // of that on-screen parse are used. Only the defaults when the data lock was not had within
    // c_nPaintWaitMs. The row's length comes from the iterator.
    void GetRowRuns(CNUVLexoraTextIterator* pIter, int nRow, int nFirstCol, int nLastCol,
                    const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns,
                    const CNUVLexoraLexOnScreenParseCnt* pScreen = nullptr);
    // The same for a row of nRowChars characters; FALSE when the data lock was not had (the runs
    // are the defaults).
    BOOL GetRowRunsOfLength(int nRowChars, int nRow, int nFirstCol, int nLastCol, const NUV_EDIT_TEXTBLOCK& defaults,
                            CNUVEditTextBlockArray& arRuns, const CNUVLexoraLexOnScreenParseCnt* pScreen = nullptr);
    // TRUE when some class is parsed only on screen (ParseOnScreen): only then does an on-screen
    // parse show more than the text's own blocks.
    BOOL HasScreenOnlyClasses();
    // Appends the blocks that may be collapsed and that contain row nRow (every one with -1): not
    // file blocks, spanning more than one row, of a class with Collapsable 2, or 1 when the block
    // has its own end. An open block counts as ending at the last row. Nothing when the data lock
    // was not had within c_nPaintWaitMs.
    void GetFoldableBlocks(int nRow, CArray<NUV_EDIT_ROWSBLOCK>& arBlocks,
                           const CNUVLexoraLexOnScreenParseCnt* pScreen = nullptr);
    // A copy of the last block that starts at or before the position (among blocks with that start,
    // the outermost), or null.
    CNUVLexoraLexTextBlockPtr GetBlockAt(const NUV_EDIT_POSITION& pos);
    // A copy of block nIndex of the list (0: the file block), or null.
    CNUVLexoraLexTextBlockPtr GetBlock(int nIndex);
    int GetBlockCount();

    // Applies the colours of a theme (null: the scheme's own) to the classes.
    void ApplyTheme(const CNUVLexoraColorTheme* pTheme);
    CNUVNotifyConnectionMT* GetConnection() const { return m_ptrConnection.Get(); }
    // The break event: signalled, a running parse stops at its next check. Manual reset.
    CEvent& GetBreakEvent() { return m_evBreak; }
    // Takes a block reported by event 2 out of the set of completed blocks: the block when it was
    // still there (the set holds only the newest block reported), else null. Without a block: the
    // last completed block reported (left in place).
    CNUVLexoraLexTextBlockPtr TakeCompletedBlock(const CNUVLexoraLexTextBlock* pBlock = nullptr);
    // After a parse that stopped at the break event: the region to parse again (empty otherwise).
    CNUVLexoraTextRegion GetUnfinishedRegion();
    NUV_LEX_PARSESTATS GetLastParseStats();
    // Bytes held for the blocks.
    size_t GetBlocksMemoryBytes();
    // The file class chosen for a file extension (with its dot): the first root whose masks accept
    // it, or null.
    CNUVLexoraLexClass* FindFileClass(const CString& strExt, BOOL bBackground) const;
    // Progress events no more often than this (tests set 0 for one per completion).
    void SetProgressInterval(DWORD dwMs) { m_dwProgressIntervalMs = dwMs; }
    // How long ShiftBlocksAfterEdit waits for each lock (c_nShiftWaitMs unless a test sets less).
    void SetShiftWait(DWORD dwMs) { m_dwShiftWaitMs = dwMs; }

protected:
    ~CNUVLexoraLexTextSchema() override;

private:
    class CProgress;
    friend class CProgress;
    friend class CNUVLexoraLexRowRunsWalk;   // reads the blocks and the run table under the data lock

    // Prepares the run table from the class schema (both locks held).
    void Prepare();
    int FindRootEntry(const CString& strExt, BOOL bBackground) const;
    // How a parse of the text's own blocks is set up.
    CNUVLexoraLexParseEngine::SETUP MainSetup(CNUVLexoraTextIterator* pIter, CProgress* pProgress);
    int ParseFull(BOOL bBackground, CNUVLexoraTextIterator* pIter, CProgress* pProgress);
    int ParseFrom(BOOL bBackground, CNUVLexoraTextIterator* pIter, const NUV_EDIT_POSITION& posStart,
                  const NUV_EDIT_POSITION& posEnd, CProgress* pProgress);
    CNUVLexoraLexTextBlockPtr MakeBlock(const NUV_LEX_BLOCKREC& rec) const;
    // Blocks of the list that contain the position, outermost first (list indices).
    void GetContainingBlocks(const CNUVLexoraLexBlockList& list, const NUV_EDIT_POSITION& pos,
                             std::vector<int>& arIndexes) const;
    // Calls fn with every block that reaches into row nRow, in list order.
    // Calls fn for every block that encloses column nFromCol of the row (outer ones first) and for
    // the blocks that start on the row from that column on and before column nBeforeCol.
    template <class FN>
    void ForEachBlockOnRow(const CNUVLexoraLexBlockList& list, int nRow, FN&& fn, int nFromCol = 0, int nBeforeCol = INT_MAX) const;
    void SendCompleted(const NUV_LEX_BLOCKREC& rec, int nFromRow, int nToRow);

    CString m_strName;
    CNUVSmartPtrInternalT<CNUVLexoraLexClassSchema> m_ptrClassSchema;
    std::unique_ptr<CNUVLexoraLexRunTable> m_ptrTable;
    std::atomic<bool> m_bScreenOnlyClasses{false};   // set with the table
    CNUVLexoraLexBlockList m_blocks;
    BOOL m_bBlocksBackground = TRUE;   // the forest the blocks' entries belong to
    std::atomic<bool> m_bStale{false}; // a shift failed: the next parse is full (set without the locks)
    DWORD m_dwShiftWaitMs = c_nShiftWaitMs;
    mutable CCriticalSection m_lockData;
    mutable CCriticalSection m_lockParse;
    CEvent m_evBreak{FALSE, TRUE};
    CNUVSmartPtrInternalT<CNUVNotifyConnectionMT> m_ptrConnection;
    DWORD m_dwProgressIntervalMs = c_nProgressIntervalMs;

    std::mutex m_mutexCompleted;
    std::map<const CNUVLexoraLexTextBlock*, CNUVLexoraLexTextBlockPtr> m_mapCompleted;   // under m_mutexCompleted
    CNUVLexoraLexTextBlockPtr m_ptrLastCompleted;                                        // under m_mutexCompleted
    CNUVLexoraTextRegion m_regionUnfinished;                                             // under m_lockData
    NUV_LEX_PARSESTATS m_stats;                                                          // under m_lockData
};
using CNUVLexoraLexTextSchemaPtr = CNUVSmartPtrInternalT<CNUVLexoraLexTextSchema>;
}
