/*
 * Keeps one row's runs as a vector of column ranges tagged with run-table entries, and turns them
 * into painter text blocks. Reset lays one default run over the row. Each Overlay then cuts its
 * range out of the runs it covers and leaves at most three runs in their place, so a later call
 * wins over an earlier one. GetTextBlocks reads the finished runs against a run table.
 */
#include "editor/lexer/parse/NUVLexoraLexRowRuns.h"

#include <algorithm>

#include "editor/lexer/parse/NUVLexoraLexRunTable.h"

namespace NUVLexoraLexAnalyser
{
// When nTo <= nFrom the vector stays empty, and every later Overlay then finds no run and does
// nothing.
void CNUVLexoraLexRowRuns::Reset(int nFrom, int nTo)
{
    m_arRuns.clear();
    if (nTo > nFrom)
        m_arRuns.push_back(NUV_LEX_ROWRUN{nFrom, nTo, -1});
}

void CNUVLexoraLexRowRuns::Overlay(int nFrom, int nTo, int nEntry)
{
    // Fast path for nFrom inside the last run. Runs cover only Reset's columns, so nTo cannot pass
    // that run's end. Example: [0,10) of -1 overlaid with [3,5) of e gives [0,3) -1, [3,5) e,
    // [5,10) -1.
    if (!m_arRuns.empty() && nFrom >= m_arRuns.back().nPos && nFrom < m_arRuns.back().nNextBlockPos)
    {
        // Within the last run, as most blocks of a row come: that run is split in place.
        NUV_LEX_ROWRUN& last = m_arRuns.back();
        // The tail is taken before last is changed, because it needs last's old end and entry.
        const NUV_LEX_ROWRUN tail{nTo, last.nNextBlockPos, last.nEntry};
        if (last.nPos < nFrom)
        {
            // Here nFrom lies past last's start: last keeps its head, and the new run follows it.
            last.nNextBlockPos = nFrom;
            m_arRuns.push_back(NUV_LEX_ROWRUN{nFrom, nTo, nEntry});
        }
        else
        {
            last = NUV_LEX_ROWRUN{nFrom, nTo, nEntry};
        }
        if (tail.nNextBlockPos > nTo)
            m_arRuns.push_back(tail);
        return;
    }
    // The first run that reaches past nFrom, and the last one that begins before nTo.
    const auto it = std::upper_bound(m_arRuns.begin(), m_arRuns.end(), nFrom,
                                     [](int n, const NUV_LEX_ROWRUN& run) { return n < run.nNextBlockPos; });
    // nFrom lies at or past the end of every run, for example after an empty Reset, so nothing is
    // painted.
    if (it == m_arRuns.end())
        return;
    const size_t nFirst = static_cast<size_t>(it - m_arRuns.begin());
    size_t nLast = nFirst;
    // Extends the span over each following run that begins before nTo; these runs are covered
    // wholly or in part.
    while (nLast + 1 < m_arRuns.size() && m_arRuns[nLast + 1].nPos < nTo)
        nLast++;
    const NUV_LEX_ROWRUN first = m_arRuns[nFirst];
    const NUV_LEX_ROWRUN last = m_arRuns[nLast];
    // The result has at most three pieces: the first run's left remnant, the new run, and the last
    // run's right remnant. Example: [0,4) a, [4,8) b, [8,12) c overlaid with [2,9) e becomes [0,2)
    // a, [2,9) e, [9,12) c, which is three old runs replaced by three.
    NUV_LEX_ROWRUN arNew[3];
    size_t nNew = 0;
    if (first.nPos < nFrom)
        arNew[nNew++] = NUV_LEX_ROWRUN{first.nPos, nFrom, first.nEntry};
    arNew[nNew++] = NUV_LEX_ROWRUN{nFrom, nTo, nEntry};
    if (last.nNextBlockPos > nTo)
        arNew[nNew++] = NUV_LEX_ROWRUN{nTo, last.nNextBlockPos, last.nEntry};
    const size_t nOld = nLast - nFirst + 1;
    const auto itFirst = m_arRuns.begin() + static_cast<std::ptrdiff_t>(nFirst);
    // The old span is grown or shrunk to nNew slots before the copy, so the runs after it shift
    // and the vector stays sorted and without gaps.
    if (nNew > nOld)
        m_arRuns.insert(itFirst, nNew - nOld, NUV_LEX_ROWRUN{});
    else if (nNew < nOld)
        m_arRuns.erase(itFirst, itFirst + static_cast<std::ptrdiff_t>(nOld - nNew));
    std::copy(arNew, arNew + nNew, m_arRuns.begin() + static_cast<std::ptrdiff_t>(nFirst));
}

void CNUVLexoraLexRowRuns::ApplyAttributes(const NUV_EDIT_TEXTATTRIBUTES& attr, NUV_EDIT_TEXTBLOCK& run)
{
    if (attr.clrFG != NUV_COLOR_NOTSET)
        run.clrBlock[0].SetCustomValue(attr.clrFG);
    if (attr.clrBK != NUV_COLOR_NOTSET)
        run.clrBlock[1].SetCustomValue(attr.clrBK);
    if (attr.clrSelFG != NUV_COLOR_NOTSET)
        run.clrBlock[3].SetCustomValue(attr.clrSelFG);
    if (attr.clrSelBK != NUV_COLOR_NOTSET)
        run.clrBlock[4].SetCustomValue(attr.clrSelBK);
    run.lf.lfWeight = attr.nWeight;
    run.lf.lfItalic = static_cast<BYTE>(attr.nItalic);
    run.lf.lfUnderline = static_cast<BYTE>(attr.nUnderline);
}

void CNUVLexoraLexRowRuns::GetTextBlocks(const CNUVLexoraLexRunTable& table, const NUV_EDIT_TEXTBLOCK& defaults,
                                         CNUVEditTextBlockArray& arRuns) const
{
    arRuns.clear();
    arRuns.reserve(m_arRuns.size());
    for (const NUV_LEX_ROWRUN& piece : m_arRuns)
    {
        NUV_EDIT_TEXTBLOCK& run = arRuns.emplace_back(defaults);
        run.nPos = piece.nPos;
        run.nNextBlockPos = piece.nNextBlockPos;
        // Entry -1 and any entry beyond the table keep the defaults as they are.
        if (piece.nEntry >= 0 && piece.nEntry < table.GetCount())
            ApplyAttributes(table.Get(piece.nEntry).attr, run);
    }
}
}
