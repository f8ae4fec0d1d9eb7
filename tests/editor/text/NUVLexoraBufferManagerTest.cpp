// The text buffer: text access, column arithmetic, edit primitives, settings.
#include <gtest/gtest.h>

#include <random>

#include "editor/text/BufferTestSupport.h"
#include "editor/text/NUVLexoraBufferCommand.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/Profile.h"
#include "support/FakeDbcsCodePage.h"

namespace
{
using Strings = std::vector<std::string>;

// Builds a buffer from lines joined by CRLF, with none after the last line, so {"abc", "", "de"}
// loads as "abc\r\n\r\nde". A lone empty line gets an empty insert at row 1, column 1 with
// bCanUndo FALSE. That insert creates the row, as EmptyTextCreatesTheRowAndRecordsNoDeletion
// shows, so the EmptyLine column case has a row 1 to convert on and no undo step is left behind.
CBufferPtr BufferOf(const Strings& arLines)
{
    std::string s;
    for (size_t i = 0; i < arLines.size(); i++)
        s += (i ? "\r\n" : "") + arLines[i];
    CBufferPtr ptr = LoadBytes(s);
    if (arLines.size() == 1 && arLines[0].empty())
        (void)ptr->InsertText("", 1, 1, FALSE);
    return ptr;
}

// The range as written to a file; the text made at its exact size must hold the same bytes.
std::string Range(const CNUVLexoraBufferManager& buffer, NUV_EDIT_POSITION a, NUV_EDIT_POSITION b, BOOL bColumn,
                  BOOL bForceCRLF = FALSE)
{
    // GetBuffer must succeed in writing the range into the memory file. Its bytes are then
    // compared with GetRangeText for the same arguments, so every call checks both paths at once
    // and returns the bytes written.
    CMemFile file;
    EXPECT_TRUE(buffer.GetBuffer(a, b, &file, bColumn, bForceCRLF));
    std::string strWritten(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
    const CString strText = buffer.GetRangeText(a, b, bColumn, bForceCRLF);
    EXPECT_EQ(std::string(strText.View()), strWritten);
    return strWritten;
}

// The command the last edit recorded.
const CNUVLexoraCommand* LastCommand(const CNUVLexoraBufferManager& buffer)
{
    return buffer.GetUndoManager()->GetCurrentCommand();
}

TEST(EditPositionTest, OrdersLineFirstAndCombinesComponents)
{
    // Positions order by line first, so (3, 20) sorts before (5, 10) despite its larger column.
    const NUV_EDIT_POSITION a(5, 10), b(3, 20);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(NUV_EDIT_POSITION(3, 2) < NUV_EDIT_POSITION(3, 3));
    EXPECT_TRUE(a >= a && a <= a && a == a);
    EXPECT_EQ(NUV_EDIT_POSITION::MinComponents(a, b), NUV_EDIT_POSITION(3, 10));
    EXPECT_EQ(NUV_EDIT_POSITION::MaxComponents(a, b), NUV_EDIT_POSITION(5, 20));
    // The packed key shifts the line left by 12 and keeps only the low 12 bits of the column: (2,
    // 0x1003) gives 2 << 12 | 3, so columns 0x1003 and 3 share a key.
    EXPECT_EQ(NUV_EDIT_POSITION(2, 0x1003).GetPackedKey(), (2u << 12) | 3u);
    EXPECT_TRUE(NUV_EDIT_POSITION::POS_BEGIN.IsValidData());
    EXPECT_FALSE(NUV_EDIT_POSITION::MINPOS.IsValidData());
    NUV_EDIT_POSITION c = a;
    c.Clear();
    EXPECT_EQ(c, NUV_EDIT_POSITION::MINPOS);
    // Lines above 65535 still compare below MAXPOS, so comparisons do not cut lines to 16 bits.
    EXPECT_TRUE(NUV_EDIT_POSITION(70000, 1) < NUV_EDIT_POSITION::MAXPOS);
}

// One edit and one probe: bInserted tells whether the text from posA to posB was inserted or
// deleted, pos is a position before the edit, and posAfter is where it must end up.
struct MapCase
{
    const char* pszName;
    bool bInserted;
    NUV_EDIT_POSITION posA, posB, pos, posAfter;
};
// gtest calls PrintTo to show a parameter in failure output, so only the case name is printed.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.pszName; }
class EditPositionMapTest : public ::testing::TestWithParam<MapCase>
{
};

// The one rule by which marks, blocks and queued parse regions follow an edit.
TEST_P(EditPositionMapTest, PositionsFollowTheirText)
{
    const MapCase& c = GetParam();
    EXPECT_EQ(NUVMapPosAfterEdit(c.pos, c.posA, c.posB, c.bInserted), c.posAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditPositionMapTest,
    ::testing::Values(
        MapCase{"BeforeAnInsertStays", true, {3, 5}, {3, 8}, {3, 4}, {3, 4}},
        MapCase{"AtAnInsertMovesAlong", true, {3, 5}, {3, 8}, {3, 5}, {3, 8}},
        MapCase{"SameLineAfterAnInsertMovesByColumns", true, {3, 5}, {3, 8}, {3, 9}, {3, 12}},
        MapCase{"SameLineAfterALineBreakGoesDown", true, {3, 5}, {5, 2}, {3, 9}, {5, 6}},
        MapCase{"LaterLineGoesDownByTheLines", true, {3, 5}, {5, 2}, {7, 1}, {9, 1}},
        MapCase{"BeforeADeletionStays", false, {3, 5}, {4, 2}, {2, 9}, {2, 9}},
        MapCase{"InsideADeletionGoesToItsStart", false, {3, 5}, {4, 2}, {3, 9}, {3, 5}},
        MapCase{"DeletionsLastLineJoinsItsFirst", false, {3, 5}, {4, 2}, {4, 6}, {3, 9}},
        MapCase{"LaterLineGoesUpByTheLines", false, {3, 5}, {6, 2}, {9, 4}, {6, 4}},
        MapCase{"UnsetPositionStays", true, {1, 0}, {4, 0}, {0, 0}, {0, 0}},
        MapCase{"FarLineSaturates", true, {1, 0}, {4, 0}, {2147483647, 3}, {2147483647, 3}}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Character indexes start at 0 and display columns at 1, so index 0 is column 1 on any line.
// nProbeCol is an independent column converted the other way.
struct ColumnCase
{
    const char* pszName;
    const char* pszLine;
    int nTabSize;
    int nCharIndex;
    int nDisplayCol;   // CharIndexToDisplayCol(nCharIndex)
    int nProbeCol;
    int nProbeIndex;   // DisplayColToCharIndex(nProbeCol)
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.pszName; }

class BufferColumnTest : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(BufferColumnTest, ConvertsBetweenCharacterIndexesAndDisplayColumns)
{
    const ColumnCase& c = GetParam();
    CBufferPtr ptr = BufferOf({c.pszLine});
    ptr->SetTabSize(c.nTabSize);
    EXPECT_EQ(ptr->CharIndexToDisplayCol(1, c.nCharIndex), c.nDisplayCol);
    EXPECT_EQ(ptr->DisplayColToCharIndex(1, c.nProbeCol), c.nProbeIndex);
}

// With tab size 4 the stops are columns 1, 5, 9 and so on. In "ab\tc" the tab at index 2 fills
// columns 3 and 4: column 3 maps to the tab, column 4 to index 3 after it. Past the end each index
// takes one column, so index 6 is column 8. In "\t\tx" with size 8, index 2 is column 17, and
// column 10 inside the second tab maps to index 2.
INSTANTIATE_TEST_SUITE_P(
    Tabs, BufferColumnTest,
    ::testing::Values(ColumnCase{"TabAtLineStart", "\tab", 4, 1, 5, 3, 1},
                      ColumnCase{"InsideTabMapsAfterIt", "ab\tc", 4, 3, 5, 4, 3},
                      ColumnCase{"AtTheTabsStart", "ab\tc", 4, 2, 3, 3, 2},
                      ColumnCase{"AfterTheTab", "ab\tc", 4, 4, 6, 5, 3},
                      ColumnCase{"BeyondTheEnd", "ab\tc", 4, 6, 8, 8, 6},
                      ColumnCase{"EmptyLine", "", 4, 3, 4, 4, 3},
                      ColumnCase{"TabOnAStop", "abcd\tx", 4, 5, 9, 9, 5},
                      ColumnCase{"TabSizeEight", "\t\tx", 8, 2, 17, 10, 2},
                      ColumnCase{"PlainLine", "abcdef", 4, 4, 5, 3, 2},
                      ColumnCase{"ColumnZero", "abc", 4, 0, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(BufferColumnTest, DoubleByteCharactersCountOnce)
{
    // Under the fake double-byte code page each pair is one character and one display column, so
    // the line holds 5 characters in 7 bytes.
    CFakeDbcsScope dbcs;
    CBufferPtr ptr = BufferOf({"a\x82\xA0" "b\t\x83\x40"});
    EXPECT_EQ(ptr->GetLineCharCount(1), 5);
    EXPECT_EQ(ptr->GetLineByteLength(1), 7);
    // 'b' at index 2 is on column 3, after the pair on column 2. The tab at index 3 starts on
    // column 4 and reaches only the stop at 5, where the second pair stands. Past the end, column
    // 7 is index 6.
    EXPECT_EQ(ptr->CharIndexToDisplayCol(1, 2), 3);
    EXPECT_EQ(ptr->CharIndexToDisplayCol(1, 4), 5);
    EXPECT_EQ(ptr->DisplayColToCharIndex(1, 3), 2);
    EXPECT_EQ(ptr->DisplayColToCharIndex(1, 5), 4);
    EXPECT_EQ(ptr->DisplayColToCharIndex(1, 7), 6);
}

TEST(BufferColumnTest, ConversionsRoundTripOnRandomLines)
{
    CFakeDbcsScope dbcs;
    // A fixed seed makes the 200 random lines the same on every run. They mix letters, spaces,
    // tabs and double-byte pairs under tab sizes 1 to 8.
    std::mt19937 rng(99);
    const char* arPieces[] = {"a", " ", "\t", "\x82\xA0", "\x9F\x41"};
    for (int nRound = 0; nRound < 200; nRound++)
    {
        std::string strLine;
        for (int i = static_cast<int>(rng() % 12); i > 0; i--)
            strLine += arPieces[rng() % 5];
        CBufferPtr ptr = BufferOf({strLine});
        ptr->SetTabSize(1 + static_cast<int>(rng() % 8));
        const int nChars = ptr->GetLineCharCount(1);
        int nLastCol = 0;
        // Every index up to three past the line end is checked. Columns must rise strictly with
        // the index and convert back to exactly that index, so no two indexes share a column.
        for (int i = 0; i <= nChars + 3; i++)
        {
            const int nCol = ptr->CharIndexToDisplayCol(1, i);
            ASSERT_GT(nCol, nLastCol) << strLine;
            ASSERT_EQ(ptr->DisplayColToCharIndex(1, nCol), i) << strLine << " index " << i;
            nLastCol = nCol;
        }
    }
}

TEST(BufferColumnTest, LongPlainLineAnswersWithoutWalking)
{
    // The line is 10 MiB of 'x' with no tab, so IsPlain holds and a column is simply the index
    // plus one, even millions of characters in.
    std::string strLine(10u << 20, 'x');
    CBufferPtr ptr = BufferOf({strLine});
    ASSERT_TRUE(ptr->GetStrings().IsPlain(1));
    EXPECT_EQ(ptr->CharIndexToDisplayCol(1, 9000000), 9000001);
    EXPECT_EQ(ptr->DisplayColToCharIndex(1, 9000001), 9000000);
    // The largest column maps to index 2147483646, and the largest index maps to 2147483647 rather
    // than wrapping past the int range.
    EXPECT_EQ(ptr->DisplayColToCharIndex(1, 2147483647), 2147483646);
    EXPECT_EQ(ptr->CharIndexToDisplayCol(1, 2147483647), 2147483647);   // saturates
    // Column 5000001 puts the tab at index 5000000 on display column 5000001, which is a tab stop.
    // The tab fills four columns, so index 5000001 lands on 5000005.
    ASSERT_TRUE(ptr->InsertText("\t", 1, 5000001, FALSE));
    EXPECT_FALSE(ptr->GetStrings().IsPlain(1));
    EXPECT_EQ(ptr->CharIndexToDisplayCol(1, 5000001), 5000005);
    ASSERT_TRUE(ptr->DeleteText(1, 5000001, 1, 5000002, FALSE));
    EXPECT_TRUE(ptr->GetStrings().IsPlain(1)) << "a line without tabs is plain again";
}

TEST(BufferTextTest, CreatedByItsRunTimeClassWithoutLines)
{
    // A buffer created through its MFC runtime class starts with no rows, tab size 4, line end
    // style 0, unmodified, not wide, and with parsing enabled.
    CObject* pObject = RUNTIME_CLASS(CNUVLexoraBufferManager)->CreateObject();
    ASSERT_NE(pObject, nullptr);
    ASSERT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    CBufferPtr ptr = CBufferPtr::Adopt(static_cast<CNUVLexoraBufferManager*>(pObject));
    EXPECT_EQ(ptr->GetRowCount(), 0);
    EXPECT_EQ(ptr->GetTabSize(), 4);
    EXPECT_EQ(ptr->GetLineEndStyle(), 0);
    EXPECT_FALSE(ptr->IsModified());
    EXPECT_FALSE(ptr->IsWideFile());
    EXPECT_TRUE(ptr->IsParsingEnabled());
}

TEST(BufferTextTest, LinesAndLineEnds)
{
    CBufferPtr ptr = BufferOf({"abc", "", "de"});
    CString str;
    ptr->GetLineText(1, str);
    EXPECT_EQ(str, "abc");
    // TRUE appends the line end in the current style. The fourth argument picks style 2, which is
    // "\n". A row past the end gives an empty string.
    ptr->GetLineText(1, str, TRUE);
    EXPECT_EQ(str, "abc\r\n");
    ptr->GetLineText(3, str, TRUE, 2);
    EXPECT_EQ(str, "de\n");
    ptr->GetLineText(99, str, FALSE);
    EXPECT_EQ(str, "");
    // Three characters plus the two-byte CRLF make 5. The empty row 2 with a style 2 line end
    // counts one character, and row 0 counts none.
    EXPECT_EQ(ptr->GetLineByteLength(1, TRUE), 5);
    EXPECT_EQ(ptr->GetLineCharCount(2, TRUE, 2), 1);
    EXPECT_EQ(ptr->GetLineCharCount(0), 0);

    // Style 0 is "\r\n", 1 is "\n\r" and 2 is "\n". Setting 7 is ignored and leaves style 1, and
    // GetLineEndText with the out-of-range 9 answers "\n\r" as well.
    ptr->SetLineEndStyle(1);
    EXPECT_STREQ(ptr->GetLineEndText(), "\n\r");
    ptr->SetLineEndStyle(7);
    EXPECT_EQ(ptr->GetLineEndStyle(), 1);
    EXPECT_STREQ(ptr->GetLineEndText(9), "\n\r");
    EXPECT_STREQ(ptr->GetLineEndText(0), "\r\n");

    // Under style 1 the pointer at +2 starts "\n\r", while +3 starts nothing. With bEndsAt, +3
    // matches because it holds the last character of that line end; +4 does not.
    const char szText[] = "ab\n\rcd";
    EXPECT_TRUE(ptr->IsLineEndAt(szText + 2));
    EXPECT_FALSE(ptr->IsLineEndAt(szText + 3));
    EXPECT_TRUE(ptr->IsLineEndAt(szText + 3, /*bEndsAt=*/TRUE));
    EXPECT_FALSE(ptr->IsLineEndAt(szText + 4, TRUE));
}

TEST(BufferTextTest, GetBufferInStreamAndColumnMode)
{
    CBufferPtr ptr = BufferOf({"abcdef", "xy"});
    // Column mode cuts the same columns from each row, ends each with a line end, and pads a short
    // row: "xy" gives "y " for columns 2 and 3. Swapped corners give the same block.
    EXPECT_EQ(Range(*ptr, {1, 2}, {2, 4}, TRUE), "bc\r\ny \r\n");
    EXPECT_EQ(Range(*ptr, {2, 4}, {1, 2}, TRUE), "bc\r\ny \r\n");
    // In stream mode the end is exclusive and the corners may come in either order. An end beyond
    // the row, as (1, 30), stops at the row's end.
    EXPECT_EQ(Range(*ptr, {1, 2}, {2, 2}, FALSE), "bcdef\r\nx");
    EXPECT_EQ(Range(*ptr, {2, 2}, {1, 2}, FALSE), "bcdef\r\nx");
    EXPECT_EQ(Range(*ptr, {1, 5}, {1, 2}, FALSE), "bcd");
    EXPECT_EQ(Range(*ptr, {1, 3}, {1, 30}, FALSE), "cdef");
    // Style 2 writes "\n" between rows unless bForceCRLF asks for "\r\n".
    ptr->SetLineEndStyle(2);
    EXPECT_EQ(Range(*ptr, {1, 6}, {2, 9}, FALSE), "f\nxy");
    EXPECT_EQ(Range(*ptr, {1, 6}, {2, 9}, FALSE, TRUE), "f\r\nxy");

    CBufferPtr ptrShort = BufferOf({"abcdef", "x"});
    EXPECT_EQ(Range(*ptrShort, {1, 2}, {2, 4}, TRUE), "bc\r\n  \r\n");
    // Rows past the text are empty lines: a stream range ends with their line ends, a column block
    // is padded on each of them.
    EXPECT_EQ(Range(*ptrShort, {2, 1}, {4, 1}, FALSE), "x\r\n\r\n");
    EXPECT_EQ(Range(*ptrShort, {1, 2}, {3, 4}, TRUE), "bc\r\n  \r\n  \r\n");
    EXPECT_EQ(Range(*ptrShort, {3, 2}, {4, 4}, TRUE), "  \r\n  \r\n");
}

TEST(BufferTextTest, EstimatesRangesInWholeKilobytes)
{
    // Estimates come in whole kilobytes: one row gives 1024 and 100 rows give 3072, in either
    // order. The widest span stops at 2147483647 instead of overflowing.
    CBufferPtr ptr = NewBuffer();
    EXPECT_EQ(ptr->EstimateRangeBytes(1, 1), 1024);
    EXPECT_EQ(ptr->EstimateRangeBytes(1, 100), 3072);
    EXPECT_EQ(ptr->EstimateRangeBytes(100, 1), 3072);
    EXPECT_EQ(ptr->EstimateRangeBytes(1, 2147483647), 2147483647);   // saturated, not wrapped
}

// pszText is inserted at row nRow, 1-based character column nCol, with bOverwrite as the mode.
// posEnd is where the inserted text ends.
struct InsertCase
{
    const char* pszName;
    Strings arBefore;
    const char* pszText;
    int nRow;
    int nCol;
    BOOL bOverwrite;
    Strings arAfter;
    NUV_EDIT_POSITION posEnd;
    const char* pszReplaced;   // null: an insert command is recorded
};
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.pszName; }

class BufferInsertTest : public ::testing::TestWithParam<InsertCase>
{
};

// Inserting gives the lines and end position given, records the right command, and undoing it
// gives the lines back exactly.
TEST_P(BufferInsertTest, InsertsRecordsAndUndoes)
{
    const InsertCase& c = GetParam();
    CBufferPtr ptr = BufferOf(c.arBefore);
    const Strings arBefore = Lines(*ptr);
    // Overwrite mode is a buffer setting that InsertText reads. The checks below also require that
    // neither the insert nor its undo changes it.
    ptr->SetOverwriteMode(c.bOverwrite);
    NUV_EDIT_POSITION posEnd;
    ASSERT_TRUE(ptr->InsertText(c.pszText, c.nRow, c.nCol, /*bCanUndo=*/TRUE, &posEnd));
    EXPECT_EQ(Lines(*ptr), c.arAfter);
    EXPECT_EQ(posEnd, c.posEnd);
    const CNUVLexoraCommand* pCommand = LastCommand(*ptr);
    ASSERT_NE(pCommand, nullptr);
    if (c.pszReplaced)
    {
        ASSERT_TRUE(pCommand->IsKindOf(RUNTIME_CLASS(CNUVLexoraReplaceStringCommand)));
        EXPECT_EQ(static_cast<const CNUVLexoraReplaceStringCommand*>(pCommand)->GetReplacedText(), c.pszReplaced);
    }
    else
        EXPECT_TRUE(pCommand->IsKindOf(RUNTIME_CLASS(CNUVLexoraInsertStringCommand)));
    EXPECT_EQ(ptr->IsOverwriteMode(), c.bOverwrite);

    NUV_EDIT_POSITION a, b;
    // Undo and redo return nonzero when they changed something. Undo must give back the exact
    // lines and redo the edited ones.
    ASSERT_NE(ptr->GetUndoManager()->Undo(a, b, nullptr), 0);
    EXPECT_EQ(Lines(*ptr), arBefore);
    EXPECT_EQ(ptr->IsOverwriteMode(), c.bOverwrite) << "undo keeps the user's overwrite mode";
    ASSERT_NE(ptr->GetUndoManager()->Redo(a, b, nullptr), 0);
    EXPECT_EQ(Lines(*ptr), c.arAfter);
}

// Inserting past a row end pads with spaces: "abc" ends before column 4, so column 6 needs two.
// Row 3 of a one-row buffer creates an empty row 2 and pads row 3 with one space. Overwriting
// covers only as many characters as the text's first line holds, stopping at the row end: "1\r\n2"
// over "abcdef" at column 2 replaces only "b". When nothing is covered, a plain insert command is
// recorded.
INSTANTIATE_TEST_SUITE_P(
    Edits, BufferInsertTest,
    ::testing::Values(
        InsertCase{"SplitsARow", {"xyz"}, "ab\r\ncd", 1, 2, FALSE, {"xab", "cdyz"}, {2, 3}, nullptr},
        InsertCase{"EndsWithALineEnd", {"xyz"}, "a\n", 1, 2, FALSE, {"xa", "yz"}, {2, 1}, nullptr},
        InsertCase{"ManyLines", {"<>", "end"}, "1\n2\n3\n4", 1, 2, FALSE, {"<1", "2", "3", "4>", "end"}, {4, 2}, nullptr},
        InsertCase{"PadsWithSpaces", {"abc"}, "x", 1, 6, FALSE, {"abc  x"}, {1, 7}, nullptr},
        InsertCase{"CreatesRows", {"a"}, "z", 3, 2, FALSE, {"a", "", " z"}, {3, 3}, nullptr},
        InsertCase{"OverwriteInside", {"abcd"}, "12", 1, 2, TRUE, {"a12d"}, {1, 4}, "bc"},
        InsertCase{"OverwriteAtTheLastCharacter", {"abcd"}, "12", 1, 4, TRUE, {"abc12"}, {1, 6}, "d"},
        InsertCase{"OverwriteAfterTheEnd", {"abcd"}, "12", 1, 5, TRUE, {"abcd12"}, {1, 7}, nullptr},
        InsertCase{"OverwriteSeveralLines", {"abcdef"}, "1\r\n2", 1, 2, TRUE, {"a1", "2cdef"}, {2, 2}, "b"}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(BufferEditTest, OverwriteNeverSplitsADoubleByteCharacter)
{
    CFakeDbcsScope dbcs;
    CBufferPtr ptr = BufferOf({"a\x82\xA0" "b"});
    ptr->SetOverwriteMode(TRUE);
    // Column 2 is the double-byte pair. One character overwrites both its bytes, and the recorded
    // replaced text holds the whole pair, so undo restores it.
    ASSERT_TRUE(ptr->InsertText("1", 1, 2, TRUE));
    EXPECT_EQ(Lines(*ptr), (Strings{"a1b"}));
    const auto* pCommand = static_cast<const CNUVLexoraReplaceStringCommand*>(LastCommand(*ptr));
    EXPECT_EQ(pCommand->GetReplacedText(), "\x82\xA0");
    NUV_EDIT_POSITION a, b;
    ptr->GetUndoManager()->Undo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"a\x82\xA0" "b"}));
    ptr->GetUndoManager()->Redo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"a1b"}));
}

TEST(BufferEditTest, EmptyTextCreatesTheRowAndRecordsNoDeletion)
{
    CBufferPtr ptr = NewBuffer();
    NUV_EDIT_POSITION posEnd;
    // An empty insert into a buffer with no rows still creates row 1 and ends at (1, 1).
    ASSERT_TRUE(ptr->InsertText("", 1, 1, FALSE, &posEnd));
    EXPECT_EQ(Lines(*ptr), (Strings{""}));
    EXPECT_EQ(posEnd, NUV_EDIT_POSITION(1, 1));

    CBufferPtr ptrText = BufferOf({"abc"});
    // On an existing row the reported end is the row's end, (1, 4) for "abc", and no undo step is
    // recorded. Row 0 is refused outright.
    ASSERT_TRUE(ptrText->InsertText("", 1, 2, TRUE, &posEnd));
    EXPECT_EQ(posEnd, NUV_EDIT_POSITION(1, 4));
    EXPECT_FALSE(ptrText->GetUndoManager()->CanUndo()) << "undoing nothing must not delete the rest of the row";
    EXPECT_FALSE(ptrText->InsertText("x", 0, 1, TRUE));
}

TEST(BufferEditTest, DeletesRangesInEitherOrder)
{
    struct Case
    {
        const char* pszName;
        int r1, c1, r2, c2;
        BOOL bDisplay;
        Strings arAfter;
    };
    // Each case gives the row and column of both ends, so AcrossRows keeps "a" from row 1 and "hi"
    // from row 3. An end past the last row is clipped to the text. A start past a row's end joins
    // the next row onto it. With bDisplay the columns are display columns.
    const Case arCases[] = {
        {"AcrossRows", 1, 2, 3, 2, FALSE, {"ahi"}},
        {"Reversed", 3, 2, 1, 2, FALSE, {"ahi"}},
        {"OneRowReversed", 2, 3, 2, 1, FALSE, {"abc", "f", "ghi"}},
        {"WholeRows", 1, 1, 3, 1, FALSE, {"ghi"}},
        {"PastTheEnd", 2, 2, 9, 9, FALSE, {"abc", "d"}},
        {"BeyondRowEnds", 1, 9, 2, 1, FALSE, {"abcdef", "ghi"}},
        {"DisplayColumns", 3, 1, 3, 3, TRUE, {"abc", "def", "i"}},
    };
    for (const Case& c : arCases)
    {
        SCOPED_TRACE(c.pszName);
        CBufferPtr ptr = BufferOf({"abc", "def", "ghi"});
        // Each case is undone and must give the three rows back, so each deletion records exactly
        // what it removed.
        ASSERT_TRUE(ptr->DeleteText(c.r1, c.c1, c.r2, c.c2, TRUE, c.bDisplay));
        EXPECT_EQ(Lines(*ptr), c.arAfter);
        NUV_EDIT_POSITION a, b;
        ptr->GetUndoManager()->Undo(a, b, nullptr);
        EXPECT_EQ(Lines(*ptr), (Strings{"abc", "def", "ghi"}));
    }
}

TEST(BufferEditTest, EmptyRangeDeletesNothingAndRecordsNothing)
{
    CBufferPtr ptr = BufferOf({"abc", "def"});
    // Ranges holding no text, whether empty, past a row end or past the last row, return FALSE,
    // leave the lines alone and record nothing to undo.
    EXPECT_FALSE(ptr->DeleteText(1, 2, 1, 2, TRUE));
    EXPECT_FALSE(ptr->DeleteText(1, 7, 1, 9, TRUE));   // beyond the end of the row
    EXPECT_FALSE(ptr->DeleteText(5, 1, 6, 1, TRUE));   // beyond the last row
    EXPECT_FALSE(ptr->GetUndoManager()->CanUndo());
    EXPECT_EQ(Lines(*ptr), (Strings{"abc", "def"}));
}

TEST(BufferEditTest, DeletedTextIsHeldInTheCurrentLineEndStyle)
{
    CBufferPtr ptr = LoadBytes("ab\ncd\nef");
    // With "\n" line ends loaded, the command holds the deleted text with "\n" between its rows
    // and keeps both ends of the range as given.
    ASSERT_TRUE(ptr->DeleteText(1, 2, 3, 2, TRUE));
    const auto* pCommand = static_cast<const CNUVLexoraBufferCommand*>(LastCommand(*ptr));
    EXPECT_EQ(pCommand->GetText(), "b\ncd\ne");
    EXPECT_EQ(pCommand->GetFrom(), NUV_EDIT_POSITION(1, 2));
    EXPECT_EQ(pCommand->GetTo(), NUV_EDIT_POSITION(3, 2));
}

TEST(BufferEditTest, ChangesCaseBetweenDisplayColumns)
{
    CBufferPtr ptr = BufferOf({"\thello world"});
    // The tab fills display columns 1 to 4, so display columns 5 to 10 cover "hello", characters 2
    // to 6. The command records character columns, (1, 2) to the exclusive (1, 7).
    ASSERT_TRUE(ptr->ChangeCase(1, 5, 10, TRUE, TRUE));
    EXPECT_EQ(Lines(*ptr), (Strings{"\tHELLO world"}));
    const auto* pCommand = static_cast<const CNUVLexoraReplaceStringCommand*>(LastCommand(*ptr));
    EXPECT_EQ(pCommand->GetText(), "HELLO");
    EXPECT_EQ(pCommand->GetReplacedText(), "hello");
    EXPECT_EQ(pCommand->GetFrom(), NUV_EDIT_POSITION(1, 2));
    EXPECT_EQ(pCommand->GetTo(), NUV_EDIT_POSITION(1, 7));
    // The reversed range 100 to 1 lowers the whole row back. Two undos then step back through the
    // two changes in turn.
    ASSERT_TRUE(ptr->ChangeCase(1, 100, 1, FALSE, TRUE));
    EXPECT_EQ(Lines(*ptr), (Strings{"\thello world"}));
    NUV_EDIT_POSITION a, b;
    ptr->GetUndoManager()->Undo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"\tHELLO world"}));
    ptr->GetUndoManager()->Undo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"\thello world"}));
}

TEST(BufferEditTest, ChangeCaseLeavesDoubleByteCharactersAlone)
{
    CFakeDbcsScope dbcs;
    CBufferPtr ptr = BufferOf({"a\x82\x61" "b"});
    // With character columns the single-byte letters change case and the double-byte pair stays as
    // it was.
    ASSERT_TRUE(ptr->ChangeCase(1, 1, 10, TRUE, FALSE));
    EXPECT_EQ(Lines(*ptr), (Strings{"A\x82\x61" "B"}));
}

TEST(BufferEditTest, TabifyAndUntabifyAreTextual)
{
    struct Case
    {
        const char* pszName;
        const char* pszLine;
        int nTabSize;
        BOOL bTabify;
        int nFrom, nTo;
        const char* pszAfter;
    };
    // Textual means spaces are counted, not columns: each full run of nTabSize spaces becomes one
    // tab and the rest stay. So six spaces after "a" become a tab and two spaces, although "a"
    // already used a column. Untabify likewise puts nTabSize spaces for each tab, so "a\tb" with
    // size 2 becomes "a  b". Only spaces between nFrom and nTo change.
    const Case arCases[] = {
        {"SixSpacesAfterALetter", "a      b", 4, TRUE, 1, 100, "a\t  b"},
        {"EightSpaces", "        x", 4, TRUE, 1, 9, "\t\tx"},
        {"RunsAreCountedPerRun", "  x    y", 2, TRUE, 1, 100, "\tx\t\ty"},
        {"OnlyInsideTheRange", "        x", 4, TRUE, 5, 9, "    \tx"},
        {"Untabify", "\tx\t", 4, FALSE, 1, 100, "    x    "},
        {"UntabifyTabSizeTwo", "a\tb", 2, FALSE, 1, 100, "a  b"},
    };
    for (const Case& c : arCases)
    {
        SCOPED_TRACE(c.pszName);
        CBufferPtr ptr = BufferOf({c.pszLine});
        ptr->SetTabSize(c.nTabSize);
        // The typing group makes the deletion and insertion of a conversion undo as one step.
        ptr->GetUndoManager()->SetTypingGroup(TRUE);
        ASSERT_TRUE(ptr->ConvertIndentTabs(1, c.nFrom, c.nTo, c.bTabify, TRUE));
        ptr->GetUndoManager()->SetTypingGroup(FALSE);
        EXPECT_EQ(Lines(*ptr), (Strings{c.pszAfter}));
        NUV_EDIT_POSITION a, b;
        EXPECT_EQ(ptr->GetUndoManager()->Undo(a, b, nullptr), 0x304);   // a deletion and an insertion in one row
        EXPECT_EQ(Lines(*ptr), (Strings{c.pszLine}));
    }
}

TEST(BufferEditTest, InsertsAColumnBlockAtOneDisplayColumn)
{
    CBufferPtr ptr = BufferOf({"abc", "d", "\tgh"});
    NUV_EDIT_POSITION posEnd;
    // The block goes in at display column 3 of each row. Row 2 "d" is padded with one space,
    // column 3 inside the tab of row 3 falls after the tab, and a fourth row is created and padded
    // with two spaces. The end lies after "78", at (4, 5).
    ASSERT_TRUE(ptr->InsertColumnBlock("12\r\n34\r\n56\r\n78", 1, 3, TRUE, &posEnd));
    EXPECT_EQ(Lines(*ptr), (Strings{"ab12c", "d 34", "\t56gh", "  78"}));
    EXPECT_EQ(posEnd, NUV_EDIT_POSITION(4, 5));
    // One undo step takes the whole block out again, the created row and the padding included.
    EXPECT_EQ(ptr->GetUndoManager()->GetCount(), 1);
    NUV_EDIT_POSITION a, b;
    ptr->GetUndoManager()->Undo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"abc", "d", "\tgh"}));
    ptr->GetUndoManager()->Redo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"ab12c", "d 34", "\t56gh", "  78"}));
}

TEST(BufferSettingsTest, TabSizeFromTheProfileIsCheckedAndStored)
{
    CNUVMemoryProfile profile;
    AfxSetProfile(&profile);
    const struct
    {
        int nStored;
        int nExpected;
    } arCases[] = {{8, 8}, {1, 1}, {64, 64}, {0, 4}, {65, 4}, {-3, 4}};
    for (const auto& c : arCases)
    {
        profile.WriteProfileInt("Settings", "TabSize", c.nStored);
        EXPECT_EQ(NewBuffer()->GetTabSize(), c.nExpected) << c.nStored;
    }
    CBufferPtr ptr = NewBuffer();
    // With bStore the size is written to the profile. A read-only profile makes the call return
    // FALSE, yet the new size takes effect.
    EXPECT_TRUE(ptr->SetTabSize(3, /*bStore=*/TRUE));
    EXPECT_EQ(profile.GetProfileInt("Settings", "TabSize", 0), 3u);
    profile.SetReadOnly(TRUE);
    EXPECT_FALSE(ptr->SetTabSize(6, TRUE));
    EXPECT_EQ(ptr->GetTabSize(), 6) << "in force although it could not be stored";
    // Zero is accepted and resets the size to 4.
    EXPECT_TRUE(ptr->SetTabSize(0));
    EXPECT_EQ(ptr->GetTabSize(), 4);
    // Without a profile new buffers take 4, and storing fails.
    AfxSetProfile(nullptr);
    EXPECT_EQ(NewBuffer()->GetTabSize(), 4);
    EXPECT_FALSE(ptr->SetTabSize(5, TRUE));
}
}
