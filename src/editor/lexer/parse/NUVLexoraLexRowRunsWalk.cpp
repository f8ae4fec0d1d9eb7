#include "editor/lexer/parse/NUVLexoraLexRowRunsWalk.h"

#include <algorithm>

#include "editor/lexer/parse/NUVLexoraLexRunTable.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/text/NUVLexoraTextIterator.h"

namespace NUVLexoraLexAnalyser
{
CNUVLexoraLexRowRunsWalk::CNUVLexoraLexRowRunsWalk(CNUVLexoraLexTextSchema& schema, CNUVLexoraTextIterator& iter)
    : m_schema(schema), m_iter(iter), m_lockData(&schema.m_lockData, TRUE), m_list(schema.m_blocks)
{
    m_nRows = std::max(iter.GetLastPos(FALSE).nLine, 0);
    ReadNext();
}

CNUVLexoraLexRowRunsWalk::~CNUVLexoraLexRowRunsWalk() = default;

void CNUVLexoraLexRowRunsWalk::ReadNext()
{
    m_bHasNext = m_nNext < m_list.GetCount();
    if (m_bHasNext)
        m_recNext = m_list.Get(m_nNext++);
}

BOOL CNUVLexoraLexRowRunsWalk::NextRow()
{
    if (m_nRow >= m_nRows)
        return FALSE;
    m_nRow++;
    const NUV_EDIT_POSITION posRow(m_nRow, 0);
    // Each block read goes on the stack in place of those at its depth or deeper: what stays
    // below it is the nearest earlier block shallower than it, which is its parent.
    auto Push = [this](const NUV_LEX_BLOCKREC& rec) {
        while (!m_arStack.empty() && m_arStack.back().GetDepth() >= rec.GetDepth())
            m_arStack.pop_back();
        m_arStack.push_back(rec);
    };
    for (const NUV_LEX_BLOCKREC& rec : m_arOnRow)
        Push(rec);
    m_arOnRow.clear();
    for (; m_bHasNext && m_recNext.GetStart() < posRow; ReadNext())
        Push(m_recNext);
    for (; m_bHasNext && m_recNext.nStartLine == m_nRow; ReadNext())
        m_arOnRow.push_back(m_recNext);

    const int nRowLen = m_iter.GetRowCharCount(m_nRow, FALSE);
    m_runs.Reset(0, nRowLen);
    if (nRowLen <= 0)
        return TRUE;
    const int nEntries = m_schema.m_ptrTable->GetCount();
    // As GetRowRuns visits a block: the blocks that enclose the row's start, outermost first, then
    // those that start on the row.
    auto Visit = [&](const NUV_LEX_BLOCKREC& rec) {
        if (rec.nEntry >= nEntries)
            return;
        if (!rec.IsOpen() && rec.GetEnd() < posRow)
            return;
        const int nFrom = rec.nStartLine == m_nRow ? std::max(rec.nStartCol, 0) : 0;
        const int nTo = (!rec.IsOpen() && rec.nEndLine == m_nRow) ? std::min(rec.nEndCol + 1, nRowLen) : nRowLen;
        if (nFrom < nTo)
            m_runs.Overlay(nFrom, nTo, rec.nEntry);
    };
    // A block that covers the whole row paints over all visited before it: the visits start at the
    // innermost such block.
    size_t nFirst = m_arStack.size();
    while (nFirst > 0)
    {
        const NUV_LEX_BLOCKREC& rec = m_arStack[nFirst - 1];
        if (rec.nEntry < nEntries && (rec.IsOpen() || rec.nEndLine > m_nRow))
            break;
        nFirst--;
    }
    for (size_t i = nFirst > 0 ? nFirst - 1 : 0; i < m_arStack.size(); i++)
        Visit(m_arStack[i]);
    for (const NUV_LEX_BLOCKREC& rec : m_arOnRow)
        Visit(rec);
    return TRUE;
}

void CNUVLexoraLexRowRunsWalk::GetTextBlocks(const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns) const
{
    m_runs.GetTextBlocks(*m_schema.m_ptrTable, defaults, arRuns);
}

int CNUVLexoraLexRowRunsWalk::GetEntryCount() const
{
    return m_schema.m_ptrTable->GetCount();
}

const NUV_EDIT_TEXTATTRIBUTES* CNUVLexoraLexRowRunsWalk::GetAttributes(int nEntry) const
{
    if (nEntry < 0 || nEntry >= m_schema.m_ptrTable->GetCount())
        return nullptr;
    return &m_schema.m_ptrTable->Get(nEntry).attr;
}

CString CNUVLexoraLexRowRunsWalk::GetClassName(int nEntry) const
{
    if (nEntry < 0 || nEntry >= m_schema.m_ptrTable->GetCount() || !m_schema.m_ptrTable->Get(nEntry).pClass)
        return CString();
    return m_schema.m_ptrTable->Get(nEntry).pClass->GetName();
}
}
