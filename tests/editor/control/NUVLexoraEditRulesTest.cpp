// Word bounds, tab stops, indentation and drop places of the edit control.
#include <gtest/gtest.h>

#include <string>

#include "editor/control/NUVLexoraEditRules.h"

namespace
{
// One word-bounds query: positions are 1-based and the end is one past the run, so "foo.bar" to
// the right from 2 gives 1 to 4, the three letters. bWhite is expected TRUE for a run of blanks or
// for the line end.
struct WordCase
{
    const char* pszName;
    const char* pszText;
    int nDirection;
    int nPos;
    int nStart;
    int nEnd;
    BOOL bWhite;
};
void PrintTo(const WordCase& c, std::ostream* os)
{
    *os << c.pszName;
}
class WordBoundsTest : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(WordBoundsTest, FindsTheRunOfOneKind)
{
    const WordCase& c = GetParam();
    int nStart = 0, nEnd = 0;
    BOOL bWhite = FALSE;
    NUVGetWordBounds(c.pszText, c.nDirection, c.nPos, nStart, nEnd, bWhite);
    EXPECT_EQ(c.nStart, nStart);
    EXPECT_EQ(c.nEnd, nEnd);
    EXPECT_EQ(c.bWhite, bWhite);
}

// A position past the row end is limited to it, so "ab cd" leftward from 40 gives "cd", 4 to 6. A
// leftward run of blanks reaches back through the word before it, so "foo   " gives 1 to 7.
INSTANTIATE_TEST_SUITE_P(
    Words, WordBoundsTest,
    ::testing::Values(WordCase{"RightInAWord", "foo.bar", nuvWordRight, 2, 1, 4, FALSE},
                      WordCase{"RightOnDelimiters", "a+=b", nuvWordRight, 2, 2, 4, FALSE},
                      WordCase{"RightOnBlanksTakesTheRun", "a  \tb", nuvWordRight, 2, 2, 5, TRUE},
                      WordCase{"RightAtTheEndIsTheLineEnd", "ab", nuvWordRight, 3, 3, 3, TRUE},
                      WordCase{"LeftFromTheEnd", "foo.bar", nuvWordLeft, 8, 5, 8, FALSE},
                      WordCase{"LeftOverTheDelimiter", "foo.bar", nuvWordLeft, 5, 4, 5, FALSE},
                      WordCase{"LeftPassesBlanksToTheWord", "foo   ", nuvWordLeft, 7, 1, 7, TRUE},
                      WordCase{"LeftBlanksToTheRowStart", "   x", nuvWordLeft, 4, 1, 4, TRUE},
                      WordCase{"PositionPastTheEndIsLimited", "ab cd", nuvWordLeft, 40, 4, 6, FALSE},
                      WordCase{"UnderscoreAndDigitsAreWordCharacters", "a_1(", nuvWordRight, 1, 1, 4, FALSE}),
    [](const auto& info) { return std::string(info.param.pszName); });

// For size 4 the stops are 1, 5 and 9. Forward, a column on a stop moves to the next stop (5 to
// 9); backward, it moves to the one before (5 to 1). Column 1 has no stop before it and stays.
TEST(EditRulesTest, TabStopsAreOnePlusMultiplesOfTheTabSize)
{
    EXPECT_EQ(5, NUVNextTabStop(1, 4));
    EXPECT_EQ(5, NUVNextTabStop(3, 4));
    EXPECT_EQ(9, NUVNextTabStop(5, 4));
    EXPECT_EQ(1, NUVPrevTabStop(1, 4));
    EXPECT_EQ(1, NUVPrevTabStop(5, 4));
    EXPECT_EQ(5, NUVPrevTabStop(6, 4));
    EXPECT_EQ(5, NUVPrevTabStop(9, 4));
}

// A tab counts up to its stop and a space counts one, so "\t  foo" is 4 + 2 = 6 wide. The last
// flag writes the tab as tab-size spaces.
TEST(EditRulesTest, IndentationIsMeasuredUpToTheCaret)
{
    const NUV_INDENTATION ind = NUVMeasureIndentation("\t  foo", 4, 100);
    EXPECT_EQ(6, ind.nWidth);
    EXPECT_EQ(1, ind.nTabs);
    EXPECT_EQ(2, ind.nSpaces);
    EXPECT_EQ(2, NUVMeasureIndentation("    x", 4, 3).nWidth) << "only the blanks before the caret count";
    EXPECT_EQ("\t  ", NUVIndentationText(1, 2, 4, FALSE));
    EXPECT_EQ("      ", NUVIndentationText(1, 2, 4, TRUE));
}

// The first argument is the column after the blanks and the second is their count: 9 with 8 blanks
// spans 1 to 9 and meets stops 5 and 9.
TEST(EditRulesTest, SmartTabCountsTheStopsTheBlanksCross)
{
    EXPECT_EQ(1, NUVSmartTabCount(5, 2, 4)) << "ab and two blanks: one tab to column 5";
    EXPECT_EQ(1, NUVSmartTabCount(5, 1, 4)) << "abc and a blank ending on the stop";
    EXPECT_EQ(0, NUVSmartTabCount(4, 1, 4)) << "blanks that reach no stop";
    EXPECT_EQ(2, NUVSmartTabCount(9, 8, 4));
}

TEST(EditRulesTest, TheDropPlaceShiftsByTheMovedText)
{
    // Moving (1, 1)-(1, 4) and dropping at (1, 9): after the deletion that place is (1, 6).
    EXPECT_EQ(NUV_EDIT_POSITION(1, 6), NUVShiftDropPos(NUV_EDIT_POSITION(1, 9), NUV_EDIT_POSITION(1, 1), NUV_EDIT_POSITION(1, 4)));
    EXPECT_EQ(NUV_EDIT_POSITION(1, 2), NUVShiftDropPos(NUV_EDIT_POSITION(1, 2), NUV_EDIT_POSITION(1, 5), NUV_EDIT_POSITION(2, 1)))
        << "a place before the selection stays";
    // A place on a later row moves up by the rows removed and keeps its column, so (3, 3) becomes
    // (2, 3).
    EXPECT_EQ(NUV_EDIT_POSITION(2, 3), NUVShiftDropPos(NUV_EDIT_POSITION(3, 3), NUV_EDIT_POSITION(1, 5), NUV_EDIT_POSITION(2, 1)));
    // A place on a row of the block moves left by the block's columns (7 becomes 4); a place on
    // another row stays.
    EXPECT_EQ(NUV_EDIT_POSITION(2, 4), NUVShiftDropPosBlock(NUV_EDIT_POSITION(2, 7), 1, 3, 2, 5));
    EXPECT_EQ(NUV_EDIT_POSITION(4, 7), NUVShiftDropPosBlock(NUV_EDIT_POSITION(4, 7), 1, 3, 2, 5));
}

// Only the brackets, blanks, punctuation, quote and line ends listed break a group; letters,
// underscore, digits and operators do not.
TEST(EditRulesTest, TypingGroupsBreakAtTheirDelimitersOnly)
{
    for (char ch : std::string(" [{()}];.,\t\r\n\""))
        EXPECT_TRUE(NUVIsTypingGroupBreak(ch)) << ch;
    for (char ch : std::string("a_Z9+-*/"))
        EXPECT_FALSE(NUVIsTypingGroupBreak(ch)) << ch;
}
}   // namespace
