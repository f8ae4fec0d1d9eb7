// The runs of a row as blocks are painted over them: later blocks win, runs split, none merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/lexer/parse/NUVLexoraLexRowRuns.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// A half-open column range [nFrom, nTo) painted with an entry, as the expected strings show: 0-3
// and 3-5 meet without overlap.
struct OVERLAY
{
    int nFrom;
    int nTo;
    int nEntry;
};

struct RowRunsCase
{
    const char* pszName;
    int nFrom;   // the columns given to Reset
    int nTo;
    std::vector<OVERLAY> arOverlays;
    const char* pszExpected;   // "from-to:entry" of each run
};
void PrintTo(const RowRunsCase& c, std::ostream* os) { *os << c.pszName; }

class RowRunsTest : public ::testing::TestWithParam<RowRunsCase>
{
};
}

// Paints the overlays in order and joins the runs as "from-to:entry". Entry -1 marks columns no
// overlay covered.
TEST_P(RowRunsTest, PaintsBlocksInTheOrderGiven)
{
    const RowRunsCase& c = GetParam();
    CNUVLexoraLexRowRuns runs;
    runs.Reset(c.nFrom, c.nTo);
    for (const OVERLAY& overlay : c.arOverlays)
        runs.Overlay(overlay.nFrom, overlay.nTo, overlay.nEntry);
    std::string str;
    for (const NUV_LEX_ROWRUN& run : runs.GetRuns())
        str += (str.empty() ? "" : " ") + std::to_string(run.nPos) + "-" + std::to_string(run.nNextBlockPos) + ":" +
               std::to_string(run.nEntry);
    EXPECT_EQ(c.pszExpected, str);
}

// In CoversSeveralRuns, 2-7:4 cuts run 0-3 down to 0-2, removes 3-6, and cuts 6-9 down to 7-9.
// 9-10 keeps -1 because no overlay reached it. NeighboursOfOneEntryStayApart shows that adjacent
// runs of entry 1 are not merged.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowRunsTest,
    ::testing::Values(RowRunsCase{"EmptyRowHasNoRun", 0, 0, {}, ""},
                      RowRunsCase{"DefaultsAlone", 2, 9, {}, "2-9:-1"},
                      RowRunsCase{"WholeRowReplaced", 0, 10, {{0, 10, 1}}, "0-10:1"},
                      RowRunsCase{"BlocksLeftToRight", 0, 10, {{0, 10, 1}, {0, 3, 2}, {5, 7, 3}, {8, 10, 4}},
                                  "0-3:2 3-5:1 5-7:3 7-8:1 8-10:4"},
                      RowRunsCase{"InnerBlockSplitsAnEarlierRun", 0, 10, {{0, 10, 1}, {2, 8, 2}, {0, 1, 3}, {4, 5, 4}},
                                  "0-1:3 1-2:1 2-4:2 4-5:4 5-8:2 8-10:1"},
                      RowRunsCase{"CoversSeveralRuns", 0, 10, {{0, 3, 1}, {3, 6, 2}, {6, 9, 3}, {2, 7, 4}},
                                  "0-2:1 2-7:4 7-9:3 9-10:-1"},
                      RowRunsCase{"NeighboursOfOneEntryStayApart", 0, 6, {{0, 3, 1}, {3, 6, 1}, {1, 2, 1}},
                                  "0-1:1 1-2:1 2-3:1 3-6:1"},
                      RowRunsCase{"SameRangeAgainWins", 0, 4, {{1, 3, 1}, {1, 3, 2}}, "0-1:-1 1-3:2 3-4:-1"}),
    [](const auto& info) { return std::string(info.param.pszName); });
