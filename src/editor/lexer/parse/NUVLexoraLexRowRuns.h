// CNUVLexoraLexRowRuns: the coloured runs of one row as class entries, painted block over block.
#pragma once

#include <vector>

#include "editor/text/NUVEditTextBlock.h"
#include "editor/lexer/schema/NUVLexoraLexClass.h"

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraLexRunTable;

// One run of a row: character columns [nPos, nNextBlockPos) coloured by the class of run-table
// entry nEntry, or by the painter's defaults when nEntry is -1.
struct NUV_LEX_ROWRUN
{
    int nPos;
    int nNextBlockPos;
    int nEntry;
};

// The runs of one row, sorted and apart, covering the columns given to Reset. Blocks are painted
// over them in the order they are visited: a run replaces the parts of earlier runs it covers and
// splits a run it falls inside, so that a block visited after its parent wins. Runs are never
// merged: two neighbours of one entry stay two runs. Both GetRowRuns and the whole-text walk build
// rows with it, which is what keeps their results equal.
class CNUVLexoraLexRowRuns
{
public:
    // One run of the defaults over [nFrom, nTo); no run when nTo <= nFrom.
    void Reset(int nFrom, int nTo);
    // Paints [nFrom, nTo) with the entry. The range must lie within the columns of Reset and not be
    // empty.
    void Overlay(int nFrom, int nTo, int nEntry);
    const std::vector<NUV_LEX_ROWRUN>& GetRuns() const { return m_arRuns; }

    // The runs as the painter receives them: the defaults, overlaid by the attributes of each
    // run's entry in the table.
    void GetTextBlocks(const CNUVLexoraLexRunTable& table, const NUV_EDIT_TEXTBLOCK& defaults,
                       CNUVEditTextBlockArray& arRuns) const;
    // The defaults overlaid by a class's text attributes: each of the four colours only where the
    // class sets it, the weight, italic and underline always (255 meaning the painter's own).
    static void ApplyAttributes(const NUV_EDIT_TEXTATTRIBUTES& attr, NUV_EDIT_TEXTBLOCK& run);

private:
    std::vector<NUV_LEX_ROWRUN> m_arRuns;   // invariant: sorted, apart, without gaps
};
}
