// CNUVLexoraLexRowRunsWalk: the coloured runs of every row of a text, walking its blocks once.
#pragma once

#include <vector>

#include "editor/lexer/parse/NUVLexoraLexBlockList.h"
#include "editor/lexer/parse/NUVLexoraLexRowRuns.h"
#include "framework/base/CriticalSection.h"

class CNUVLexoraTextIterator;

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraLexTextSchema;

// Gives the rows of a text one after another, from row 1 to the iterator's last row, each with
// the runs that GetRowRuns gives for the whole row: the same columns, entries and order. Where
// GetRowRuns looks up a row's blocks afresh (the blocks that enclose the row through their
// parents, then those that start on it), the walk reads the block list once, in order, and keeps
// the enclosing blocks on a stack, so a row costs the same wherever it lies and however deeply
// the text nests. For writers of whole texts; the painter asks GetRowRuns for its few rows.
//
// Holds the text schema's data lock from construction to destruction: parses of the schema wait
// meanwhile, so the walk is for a text that is not being parsed. The schema and the iterator must
// outlive it. Runs use entries of the schema's run table; GetAttributes and GetClassName answer
// for them.
class CNUVLexoraLexRowRunsWalk
{
public:
    CNUVLexoraLexRowRunsWalk(CNUVLexoraLexTextSchema& schema, CNUVLexoraTextIterator& iter);
    ~CNUVLexoraLexRowRunsWalk();
    CNUVLexoraLexRowRunsWalk(const CNUVLexoraLexRowRunsWalk&) = delete;
    CNUVLexoraLexRowRunsWalk& operator=(const CNUVLexoraLexRowRunsWalk&) = delete;

    // Moves to the next row (the first call: row 1) and computes its runs. FALSE, with no row,
    // after the last row.
    BOOL NextRow();
    // The current row (0 before the first NextRow).
    int GetRow() const { return m_nRow; }
    // The current row's runs, sorted, covering its characters; none for an empty row.
    const std::vector<NUV_LEX_ROWRUN>& GetRuns() const { return m_runs.GetRuns(); }
    // The current row's runs as GetRowRuns hands them to the painter.
    void GetTextBlocks(const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns) const;

    // The run table's entries: their count, the text attributes of one (null for -1 or an entry
    // out of range), and the name of its class (empty for those).
    int GetEntryCount() const;
    const NUV_EDIT_TEXTATTRIBUTES* GetAttributes(int nEntry) const;
    CString GetClassName(int nEntry) const;

    // The blocks of the text in list order (lines real), for writers that list them.
    int GetBlockCount() const { return m_list.GetCount(); }
    NUV_LEX_BLOCKREC GetBlock(int nIndex) const { return m_list.Get(nIndex); }

private:
    // Reads block m_nNext into m_recNext (or marks the end of the list).
    void ReadNext();

    CNUVLexoraLexTextSchema& m_schema;
    CNUVLexoraTextIterator& m_iter;
    CSingleLock m_lockData;                 // the schema's data lock, held for the walk's life
    const CNUVLexoraLexBlockList& m_list;   // the schema's blocks (guarded by m_lockData)
    int m_nRows = 0;                        // the iterator's rows
    int m_nRow = 0;
    int m_nNext = 0;                        // the first block not yet read
    BOOL m_bHasNext = FALSE;                // m_recNext holds block m_nNext - 1, not yet taken
    NUV_LEX_BLOCKREC m_recNext{};
    // The block before the current row that started last, and its parents: each the nearest
    // earlier block shallower than the one above it, outermost at the bottom.
    std::vector<NUV_LEX_BLOCKREC> m_arStack;
    // The blocks that start on the current row, in list order; they join the stack for the next one.
    std::vector<NUV_LEX_BLOCKREC> m_arOnRow;
    CNUVLexoraLexRowRuns m_runs;
};
}
