// Line marks: the lists, their parameters, their movement with inserted and deleted rows, navigation,
// and marks following the text through the buffer's edits, undo and redo.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "editor/text/BufferTestSupport.h"
#include "editor/text/NUVEditRowsBlock.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "support/FakeDbcsCodePage.h"
#include "support/RandomEdits.h"

namespace
{
using CMarksPtr = CNUVSmartPtrInternalT<CNUVLexoraLineMarksManager>;
using Rows = std::vector<int>;

// The rows of a kind's marks, in iteration order.
Rows RowsOf(const CNUVLexoraLineMarksManager& marks, LPCTSTR pszName)
{
    // GetFirstLineMarkPos gives 0 for a kind never used, so the loop is skipped. It gives -1 for a
    // kind whose list is empty; there the first GetNextLineMark returns null and breaks.
    // GetNextLineMark returns the mark at nPos and moves nPos on, setting it to 0 after the last
    // mark.
    Rows ar;
    int nPos = marks.GetFirstLineMarkPos(pszName);
    while (nPos != 0)
    {
        const NUV_EDIT_LMDATA* pMark = marks.GetNextLineMark(nPos, pszName);
        if (!pMark)
            break;
        ar.push_back(pMark->m_nRow);
    }
    return ar;
}

// Marks whose integer parameter names the row they were set on, so that a test sees which mark
// survived.
CMarksPtr MarksOn(const Rows& arRows, LPCTSTR pszName = NUV_LINEMARK_BOOKMARK)
{
    // Each mark's int parameter is the row it was set on, so after marks move, OriginsOf tells
    // which mark ended where.
    CMarksPtr ptr = NUVMakeShared<CNUVLexoraLineMarksManager>();
    for (const int nRow : arRows)
    {
        NUV_EDIT_LMPARAM param;
        param.SetInt(nRow);
        ptr->AddLineMark(nRow, pszName, &param);
    }
    return ptr;
}

// The origin of each mark: the row it was set on (from its parameter).
Rows OriginsOf(const CNUVLexoraLineMarksManager& marks, LPCTSTR pszName = NUV_LINEMARK_BOOKMARK)
{
    Rows ar;
    // FindLineMark takes a 1-based ordinal, not a row: among marks on 3, 5 and 12, FindLineMark(2)
    // is the mark on row 5. The loop stops at the first ordinal with no mark.
    for (int i = 1; const NUV_EDIT_LMDATA* pMark = marks.FindLineMark(i, pszName); i++)
        ar.push_back(pMark->m_Param.GetInt());
    return ar;
}

// Each call's row pair and flags go to ReapplyLineMarks in order. arRows are the marks' rows
// afterwards and arOrigins the rows they were set on.
struct ReapplyCase
{
    const char* pszName;
    Rows arBefore;
    std::vector<std::vector<int>> arCalls;   // row A, row B, flags
    Rows arRows;
    Rows arOrigins;
};
void PrintTo(const ReapplyCase& c, std::ostream* os) { *os << c.pszName; }
class LineMarksReapplyTest : public ::testing::TestWithParam<ReapplyCase> {};

TEST_P(LineMarksReapplyTest, MovesAndDropsMarksByTheFlags)
{
    const ReapplyCase& c = GetParam();
    CMarksPtr ptr = MarksOn(c.arBefore);
    for (const std::vector<int>& call : c.arCalls)
        ptr->ReapplyLineMarks(call[0], call[1], call[2]);
    EXPECT_EQ(RowsOf(*ptr, NUV_LINEMARK_BOOKMARK), c.arRows);
    EXPECT_EQ(OriginsOf(*ptr), c.arOrigins);
}

// Deleting rows 4 to 7 from marks on 3, 5 and 9 drops the mark on 5, keeps 3, and lifts 9 by three
// rows to 6. Inserting between rows 3 and 5 moves the mark on 5 down by two to 7 and leaves 3; the
// rows may come in either order. Marks that would end above row 1 are dropped. An empty range such
// as 2 to 2 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Flags, LineMarksReapplyTest,
    ::testing::Values(
        ReapplyCase{"DeletedRowsDropTheirMarksAndLaterOnesMoveUp", {3, 5, 9}, {{4, 7, 2}}, {3, 6}, {3, 9}},
        ReapplyCase{"RowDeletionKeepsTheFollowingRowsMark", {3, 4}, {{3, 4, 0x12}, {3, 4, 2}}, {3}, {4}},
        ReapplyCase{"TextDeletionKeepsTheFirstRowsMark", {3, 4}, {{3, 4, 2}}, {3}, {3}},
        ReapplyCase{"JoinedRowTakesTheMarkOfAnUnmarkedFirstRow", {2, 6}, {{3, 6, 2}}, {2, 3}, {2, 6}},
        ReapplyCase{"InsertedRowsMoveLaterMarksDown", {3, 5}, {{5, 3, 1}}, {3, 7}, {3, 5}},
        ReapplyCase{"InsertedRowsCarryTheFirstRowsMarkAlong", {3, 5}, {{3, 5, 0x41}}, {5, 7}, {3, 5}},
        ReapplyCase{"DroppingTheLastRowMovesNothing", {2, 3, 4, 9}, {{3, 4, 0x20}}, {2, 3, 9}, {2, 3, 9}},
        ReapplyCase{"DroppingBothEndRowsOfTheLastRows", {1, 4, 5}, {{4, 5, 0x32}, {4, 5, 2}}, {1}, {1}},
        ReapplyCase{"RowsInTheOrderGivenEitherWay", {1, 2, 8}, {{6, 2, 2}}, {1, 2, 4}, {1, 2, 8}},
        ReapplyCase{"MarksNeverLeaveTheFirstRow", {1, 2}, {{-3, 1, 2}}, {}, {}},
        ReapplyCase{"NothingChangesForAnEmptyRange", {1, 2}, {{2, 2, 2}, {2, 2, 1}}, {1, 2}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(LineMarksTest, AddingOnAMarkedRowReplacesTheParameter)
{
    CMarksPtr ptr = MarksOn({4});
    NUV_EDIT_LMPARAM param;
    param.SetInt(77);
    // Adding on a marked row keeps the count at one and replaces the parameter. Adding without a
    // parameter leaves one of type none, and row 0 is refused.
    EXPECT_TRUE(ptr->AddLineMark(4, NUV_LINEMARK_BOOKMARK, &param));
    EXPECT_EQ(ptr->GetLineMarksCount(NUV_LINEMARK_BOOKMARK), 1);
    NUV_EDIT_LMPARAM out;
    ASSERT_TRUE(ptr->IsRowMarked(4, NUV_LINEMARK_BOOKMARK, &out));
    EXPECT_EQ(out.GetInt(), 77);
    EXPECT_FALSE(ptr->AddLineMark(0, NUV_LINEMARK_BOOKMARK));
    EXPECT_TRUE(ptr->AddLineMark(4, NUV_LINEMARK_BOOKMARK));
    ASSERT_TRUE(ptr->IsRowMarked(4, NUV_LINEMARK_BOOKMARK, &out));
    EXPECT_EQ(out.m_eType, nuvLMParamNone);
}

TEST(LineMarksTest, KindsAreSeparateAndNamedCaseSensitively)
{
    CMarksPtr ptr = MarksOn({2, 7});
    ptr->AddLineMark(7, NUV_LINEMARK_BREAKPOINT);
    // Kinds keep separate lists. A kind never used counts 0, has first position 0 and last row -1.
    // A kind cleared by RemoveAllLineMarks keeps its list and reports -1.
    EXPECT_FALSE(ptr->IsRowMarked(2, "bookmark"));
    EXPECT_EQ(ptr->GetLineMarksCount("bookmark"), 0);
    EXPECT_EQ(ptr->GetFirstLineMarkPos("bookmark"), 0);
    EXPECT_EQ(ptr->GetLastLineMarkRow("bookmark"), -1);
    EXPECT_EQ(RowsOf(*ptr, NUV_LINEMARK_BREAKPOINT), Rows{7});
    ptr->RemoveAllLineMarks(NUV_LINEMARK_BOOKMARK);
    EXPECT_EQ(ptr->GetLineMarksCount(NUV_LINEMARK_BOOKMARK), 0);
    EXPECT_EQ(ptr->GetFirstLineMarkPos(NUV_LINEMARK_BOOKMARK), -1) << "the kind keeps its (empty) list";
    EXPECT_TRUE(ptr->IsRowMarked(7, NUV_LINEMARK_BREAKPOINT));
}

TEST(LineMarksTest, ToggleDeleteAndLookups)
{
    CMarksPtr ptr = MarksOn({3, 8, 12});
    // ToggleLineMark returns TRUE when it adds a mark and FALSE when it removes one.
    // DeleteLineMark on an unmarked row returns FALSE.
    EXPECT_TRUE(ptr->ToggleLineMark(5, NUV_LINEMARK_BOOKMARK));
    EXPECT_FALSE(ptr->ToggleLineMark(8, NUV_LINEMARK_BOOKMARK));
    EXPECT_FALSE(ptr->DeleteLineMark(8, NUV_LINEMARK_BOOKMARK));
    EXPECT_EQ(RowsOf(*ptr, NUV_LINEMARK_BOOKMARK), (Rows{3, 5, 12}));
    int nRow = 4;
    // FindNextLineMark accepts a mark on the row itself, and FindPrevLineMark from 11 finds 5. A
    // miss sets the row to -1.
    EXPECT_TRUE(ptr->FindNextLineMark(nRow, NUV_LINEMARK_BOOKMARK));
    EXPECT_EQ(nRow, 5);
    nRow = 5;
    EXPECT_TRUE(ptr->FindNextLineMark(nRow, NUV_LINEMARK_BOOKMARK));
    EXPECT_EQ(nRow, 5);
    nRow = 13;
    EXPECT_FALSE(ptr->FindNextLineMark(nRow, NUV_LINEMARK_BOOKMARK));
    EXPECT_EQ(nRow, -1);
    nRow = 11;
    EXPECT_TRUE(ptr->FindPrevLineMark(nRow, NUV_LINEMARK_BOOKMARK));
    EXPECT_EQ(nRow, 5);
    nRow = 2;
    EXPECT_FALSE(ptr->FindPrevLineMark(nRow, NUV_LINEMARK_BOOKMARK));
    EXPECT_EQ(nRow, -1);
    EXPECT_EQ(ptr->GetLastLineMarkRow(NUV_LINEMARK_BOOKMARK), 12);
    EXPECT_EQ(ptr->FindLineMark(2, NUV_LINEMARK_BOOKMARK)->m_nRow, 5);
    EXPECT_EQ(ptr->FindLineMark(4, NUV_LINEMARK_BOOKMARK), nullptr);
    EXPECT_EQ(ptr->FindLineMark(0, NUV_LINEMARK_BOOKMARK), nullptr);
    // A position is also a 1-based ordinal: position 3 is the mark on row 12, the last one, so
    // nPos becomes 0. Position 9 has no mark and also ends at 0.
    int nPos = 3;
    EXPECT_EQ(ptr->GetNextLineMark(nPos, NUV_LINEMARK_BOOKMARK)->m_nRow, 12);
    EXPECT_EQ(nPos, 0);
    nPos = 9;
    EXPECT_EQ(ptr->GetNextLineMark(nPos, NUV_LINEMARK_BOOKMARK), nullptr);
    EXPECT_EQ(nPos, 0);
}

struct NavigateCase
{
    const char* pszName;
    Rows arMarks;
    int nCaretRow;
    BOOL bForward;
    Rows arHiddenWithCaret;   // rows shown on the caret's screen row besides the caret row
    int nTarget;
};
void PrintTo(const NavigateCase& c, std::ostream* os) { *os << c.pszName; }
class LineMarksNavigateTest : public ::testing::TestWithParam<NavigateCase> {};

TEST_P(LineMarksNavigateTest, GoesToTheNextShownMarkAndWraps)
{
    const NavigateCase& c = GetParam();
    CMarksPtr ptr = MarksOn(c.arMarks);
    // The predicate tells FindLineMarkToGo which rows share the caret's screen row, such as the
    // rows of a collapsed block.
    auto isOnCaretRow = [&c](int nRow) {
        return nRow == c.nCaretRow || std::find(c.arHiddenWithCaret.begin(), c.arHiddenWithCaret.end(), nRow) != c.arHiddenWithCaret.end();
    };
    EXPECT_EQ(ptr->FindLineMarkToGo(c.nCaretRow, NUV_LINEMARK_BOOKMARK, c.bForward, isOnCaretRow), c.nTarget);
}

// Marks on the caret's screen row are never targets. From 5, with rows 6 to 8 hidden with it, the
// next mark is 12, and when only such marks exist the result is -1. The search wraps at both ends,
// including from beyond the last mark and back from row 1.
INSTANTIATE_TEST_SUITE_P(
    Bookmarks, LineMarksNavigateTest,
    ::testing::Values(NavigateCase{"NextAfterTheCaret", {2, 5, 9}, 5, TRUE, {}, 9},
                      NavigateCase{"NextWrapsToTheFirst", {2, 5, 9}, 9, TRUE, {}, 2},
                      NavigateCase{"NextPastTheLastMarkWraps", {2, 5}, 30, TRUE, {}, 2},
                      NavigateCase{"NextSkipsMarksInsideTheCaretsCollapsedBlock", {2, 6, 7, 12}, 5, TRUE, {6, 7, 8}, 12},
                      NavigateCase{"NextWithOnlyHiddenMarksWrapsToTheFirst", {2, 6}, 5, TRUE, {6}, 2},
                      NavigateCase{"OnlyMarkOnTheCaretRowStays", {5}, 5, TRUE, {}, -1},
                      NavigateCase{"OnlyMarksOnTheCaretsScreenRowStay", {5, 6}, 5, FALSE, {6}, -1},
                      NavigateCase{"NoMarksStay", {}, 5, TRUE, {}, -1},
                      NavigateCase{"PrevBeforeTheCaret", {2, 5, 9}, 5, FALSE, {}, 2},
                      NavigateCase{"PrevWrapsToTheLast", {2, 5, 9}, 2, FALSE, {}, 9},
                      NavigateCase{"PrevFromRowOneWraps", {1, 4}, 1, FALSE, {}, 4}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Counts the records the deleter frees.
int g_nFreedRecords = 0;
// Counts each call and then frees with NUV_EDIT_COLLAPSEDBLOCK::Delete, so the checks see when the
// last holder of a record lets go.
void FreeRecord(void* p)
{
    g_nFreedRecords++;
    NUV_EDIT_COLLAPSEDBLOCK::Delete(p);
}

TEST(LineMarksParamTest, CollapsedParameterSharesItsRecordAndFreesItWithTheLastCopy)
{
    // The counter is global, so it is reset before counting.
    g_nFreedRecords = 0;
    {
        CMarksPtr ptr = NUVMakeShared<CNUVLexoraLineMarksManager>();
        NUV_EDIT_LMPARAM param;
        auto* pRecord = new NUV_EDIT_COLLAPSEDBLOCK;
        pRecord->collBlock.lcStart = NUV_EDIT_POSITION(4, 2);
        pRecord->collBlock.lcEnd = NUV_EDIT_POSITION(9, 0);
        param.SetPtr(pRecord, &FreeRecord);
        EXPECT_EQ(param.m_eType, nuvLMParamObject);
        // The mark takes its own share of the record, so clearing param afterwards frees nothing.
        ptr->AddLineMark(4, NUV_LINEMARK_COLLAPSED, &param);
        param.Clear();
        EXPECT_EQ(param.GetPtr(), nullptr);
        EXPECT_EQ(g_nFreedRecords, 0) << "the mark still holds the record";

        // A painter's copy reaches the record of the mark.
        NUV_EDIT_LMPARAM copy;
        // IsRowMarked hands out a copy sharing the record, so a change made through one copy is
        // seen through the next.
        ASSERT_TRUE(ptr->IsRowMarked(4, NUV_LINEMARK_COLLAPSED, &copy));
        static_cast<NUV_EDIT_COLLAPSEDBLOCK*>(copy.GetPtr())->rcCollapsedText = CRect(1, 2, 3, 4);
        NUV_EDIT_LMPARAM again;
        ASSERT_TRUE(ptr->IsRowMarked(4, NUV_LINEMARK_COLLAPSED, &again));
        EXPECT_EQ(static_cast<NUV_EDIT_COLLAPSEDBLOCK*>(again.GetPtr())->rcCollapsedText.right, 3);

        // The mark moves with inserted rows and keeps its record.
        ptr->ReapplyLineMarks(2, 5, NUV_LINEMARKS_ROWSINSERTED);
        ASSERT_TRUE(ptr->IsRowMarked(7, NUV_LINEMARK_COLLAPSED, &again));
        EXPECT_EQ(again.GetPtr(), copy.GetPtr());

        // Deleting its row drops the mark; the copies keep the record alive.
        ptr->ReapplyLineMarks(6, 8, NUV_LINEMARKS_ROWSDELETED);
        EXPECT_EQ(ptr->GetLineMarksCount(NUV_LINEMARK_COLLAPSED), 0);
        EXPECT_EQ(g_nFreedRecords, 0);
        copy.Clear();
        again = NUV_EDIT_LMPARAM();
        EXPECT_EQ(g_nFreedRecords, 1);

        // A record still on a mark goes with the manager.
        param.SetPtr(new NUV_EDIT_COLLAPSEDBLOCK, &FreeRecord);
        ptr->AddLineMark(2, NUV_LINEMARK_COLLAPSED, &param);
        param.SetInt(5);
        EXPECT_EQ(param.GetPtr(), nullptr);
        EXPECT_EQ(param.GetInt(), 5);
    }
    EXPECT_EQ(g_nFreedRecords, 2);
}

TEST(LineMarksParamTest, ValuesAndObjectsWithoutADeleter)
{
    NUV_EDIT_LMPARAM param;
    // SetValue8 holds all 64 bits, and GetInt answers 0 for a parameter that is not an int. An
    // object parameter may be empty.
    param.SetValue8(0x1122334455667788LL);
    EXPECT_EQ(param.GetValue8(), 0x1122334455667788LL);
    EXPECT_EQ(param.GetInt(), 0);
    param.SetPtr(nullptr, nullptr);
    EXPECT_EQ(param.m_eType, nuvLMParamObject);
    EXPECT_FALSE(param.m_ptrObject);
    // Without a deleter the holder releases the memory itself.
    param.SetPtr(::operator new(32), nullptr);
    // Copies share one object; clearing one leaves the copy holding it.
    NUV_EDIT_LMPARAM copy = param;
    EXPECT_EQ(copy.GetPtr(), param.GetPtr());
    param.Clear();
    EXPECT_EQ(param.m_eType, nuvLMParamNone);
    EXPECT_NE(copy.GetPtr(), nullptr);
}

TEST(LineMarksBufferTest, BufferOwnsItsMarksAndKeepsThemOverLoading)
{
    CBufferPtr ptr = LoadBytes("a\r\nb\r\nc");
    // Loading new text and RemoveAll both leave the buffer's marks manager, and its marks, in
    // place.
    CNUVLexoraLineMarksManager* pMarks = ptr->GetMarksManager();
    ASSERT_NE(pMarks, nullptr);
    pMarks->AddLineMark(2, NUV_LINEMARK_BOOKMARK);
    LoadInto(*ptr, "x\r\ny\r\nz");
    EXPECT_TRUE(pMarks->IsRowMarked(2, NUV_LINEMARK_BOOKMARK));
    ptr->RemoveAll();
    EXPECT_TRUE(pMarks->IsRowMarked(2, NUV_LINEMARK_BOOKMARK));
}

// Undo and redo move the marks with the text step by step; what the edit control reports for its
// own edits follows the same rules.
TEST(LineMarksBufferTest, LineBreakAtColumnOneCarriesTheMarkThroughUndoAndRedo)
{
    CBufferPtr ptr = LoadBytes("one\r\ntwo\r\nthree");
    CNUVLexoraLineMarksManager& marks = *ptr->GetMarksManager();
    CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
    marks.AddLineMark(2, NUV_LINEMARK_BOOKMARK);
    NUV_EDIT_POSITION posEnd;
    ASSERT_TRUE(ptr->InsertText("\r\n", 2, 1, TRUE, &posEnd));
    // MoveLineMarks is called right after the edit, with its start and reported end, as the edit
    // control does. A line break at column 1 of row 2 pushes "two" and its mark down to row 3, and
    // undo and redo move the mark back and forth with the text.
    ptr->MoveLineMarks(NUV_EDIT_POSITION(2, 1), posEnd, nuvTextInserted);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BOOKMARK), Rows{3});
    NUV_EDIT_POSITION a, b;
    undo.Undo(a, b, nullptr);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BOOKMARK), Rows{2});
    undo.Redo(a, b, nullptr);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BOOKMARK), Rows{3});
    EXPECT_EQ(ptr->GetLineView(3), "two");
}

TEST(LineMarksBufferTest, UndoingARowDeletionPutsTheFollowingMarkBackOnItsText)
{
    CBufferPtr ptr = LoadBytes("r1\r\nr2\r\nr3\r\nr4");
    CNUVLexoraLineMarksManager& marks = *ptr->GetMarksManager();
    marks.AddLineMark(2, NUV_LINEMARK_BOOKMARK);
    marks.AddLineMark(3, NUV_LINEMARK_BREAKPOINT);
    // Deleting row 2 whole, as the edit control's row deletion does.
    ASSERT_TRUE(ptr->DeleteText(2, 1, 3, 1, TRUE));
    ptr->MoveLineMarks(NUV_EDIT_POSITION(2, 1), NUV_EDIT_POSITION(3, 1), nuvTextDeleted);
    EXPECT_EQ(marks.GetLineMarksCount(NUV_LINEMARK_BOOKMARK), 0);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BREAKPOINT), Rows{2});
    NUV_EDIT_POSITION a, b;
    ptr->GetUndoManager()->Undo(a, b, nullptr);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BREAKPOINT), Rows{3});
    EXPECT_EQ(ptr->GetLineView(3), "r3");
}

TEST(LineMarksBufferTest, OverwritingWithSeveralLinesInsertsRowsAndItsUndoRemovesThem)
{
    CBufferPtr ptr = LoadBytes("abcd\r\nnext");
    CNUVLexoraLineMarksManager& marks = *ptr->GetMarksManager();
    marks.AddLineMark(2, NUV_LINEMARK_BOOKMARK);
    ptr->SetOverwriteMode(TRUE);
    NUV_EDIT_POSITION posEnd;
    // Overwriting with "12\r\n34" at column 2 replaces "bc" and inserts a row, pushing "next" and
    // its mark from row 2 to 3.
    ASSERT_TRUE(ptr->InsertText("12\r\n34", 1, 2, TRUE, &posEnd));
    ptr->SetOverwriteMode(FALSE);
    ptr->MoveLineMarks(NUV_EDIT_POSITION(1, 2), posEnd, nuvTextInserted);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BOOKMARK), Rows{3});
    NUV_EDIT_POSITION a, b;
    CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
    // A replacement across rows reports rows inserted and deleted; its marks still move one way.
    EXPECT_EQ(undo.Undo(a, b, nullptr), 0x307);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BOOKMARK), Rows{2});
    EXPECT_EQ(undo.Redo(a, b, nullptr), 0x307);
    EXPECT_EQ(RowsOf(marks, NUV_LINEMARK_BOOKMARK), Rows{3});
    EXPECT_EQ(ptr->GetLineView(3), "next");
}

// The law: marks follow their rows' text through any edits, undos and redos. The model keeps an
// identity for each row and moves marks with identities: an insertion at column 1 moves the row's
// identity below the inserted rows, elsewhere the new rows get new identities; a deletion removes
// the identities of the rows it covers whole, and the rest of its last row joins the first row (the
// first row's marks win, and from column 1 the last row's identity takes the first row's place).
class CMarksModel
{
public:
    // Each row starts with its own id, 1 to nRows. m_nNextId keeps counting, so no id is ever
    // reused.
    explicit CMarksModel(int nRows)
    {
        for (int i = 0; i < nRows; i++)
            m_arIds.push_back(m_nNextId++);
    }
    void Insert(int nRow, int nCol, int nNewRows)
    {
        if (nNewRows == 0)
            return;
        std::vector<int> arNew;
        for (int i = 0; i < nNewRows; i++)
            arNew.push_back(m_nNextId++);
        // From column 1 the new ids go before the row and push its id below them; elsewhere they
        // go after it. With ids [1, 2, 3], Insert(2, 1, 1) gives [1, 4, 2, 3] and Insert(2, 3, 1)
        // gives [1, 2, 4, 3].
        const size_t nAt = static_cast<size_t>(nCol <= 1 ? nRow - 1 : nRow);
        m_arIds.insert(m_arIds.begin() + static_cast<std::ptrdiff_t>(nAt), arNew.begin(), arNew.end());
    }
    void Delete(int nRow1, int nCol1, int nRow2)
    {
        // A deletion within one row changes no ids and no marks.
        if (nRow1 == nRow2)
            return;
        auto idAt = [this](int nRow) { return m_arIds[static_cast<size_t>(nRow - 1)]; };
        const int nFirst = idAt(nRow1);
        const int nLast = idAt(nRow2);
        // Within each kind, marks on fully covered middle rows go. The first row's marks also go
        // when the deletion starts at column 1; otherwise a marked first row wins over the last
        // row's mark.
        for (auto& [strKind, setIds] : m_mapMarks)
        {
            for (int nRow = nRow1 + 1; nRow < nRow2; nRow++)
                setIds.erase(idAt(nRow));
            if (nCol1 <= 1)
                setIds.erase(nFirst);
            else if (setIds.count(nFirst))
                setIds.erase(nLast);
        }
        // The joined row keeps the last row's identity from column 1, else the first row's (and
        // takes over the last row's marks where it has none).
        for (auto& [strKind, setIds] : m_mapMarks)
        {
            // Any last-row mark still left moves onto the first row's id.
            if (nCol1 > 1 && setIds.erase(nLast))
                setIds.insert(nFirst);
        }
        // From column 1, rows nRow1 to nRow2 - 1 are erased, so the last row's id takes row nRow1;
        // otherwise rows nRow1 + 1 to nRow2 go. For ids [1, 2, 3, 4] with a mark on id 3,
        // Delete(1, 3, 3) moves the mark to id 1 and leaves [1, 4], with the mark on row 1.
        m_arIds.erase(m_arIds.begin() + (nCol1 <= 1 ? nRow1 - 1 : nRow1), m_arIds.begin() + (nCol1 <= 1 ? nRow2 - 1 : nRow2));
    }
    void Toggle(int nRow, const std::string& strKind)
    {
        std::set<int>& setIds = m_mapMarks[strKind];
        const int nId = m_arIds[static_cast<size_t>(nRow - 1)];
        // erase returns 0 when the id had no mark, and then the mark is added.
        if (!setIds.erase(nId))
            setIds.insert(nId);
    }
    // The marked rows of a kind, ascending.
    Rows RowsOf(const std::string& strKind) const
    {
        Rows ar;
        const auto it = m_mapMarks.find(strKind);
        // Walking the ids in row order yields ascending rows. A kind never toggled gives none.
        for (size_t i = 0; it != m_mapMarks.end() && i < m_arIds.size(); i++)
        {
            if (it->second.count(m_arIds[i]))
                ar.push_back(static_cast<int>(i) + 1);
        }
        return ar;
    }
    size_t GetRowCount() const { return m_arIds.size(); }

private:
    std::vector<int> m_arIds;
    std::map<std::string, std::set<int>> m_mapMarks;
    int m_nNextId = 1;
};

// One edit of the text as the model sees it, and its inverse.
struct NUV_MODEL_EDIT
{
    // TRUE when the text from (nRow, nCol) to row nRow2 was inserted, FALSE when it was deleted.
    BOOL bInsert;
    int nRow;
    int nCol;
    int nRow2;   // the last row of the inserted text, or of the deleted range
};

// The inverse of an insertion is a deletion from the same start to nRow2, and the inverse of a
// deletion is an insertion of nRow2 - nRow rows at the same start. From column 1, Insert(2, 1, 2)
// turns [1, 2, 3] into [1, 4, 5, 2, 3], and Delete(2, 1, 4) erases ids 4 and 5 again.
void Apply(CMarksModel& model, const NUV_MODEL_EDIT& edit, BOOL bInverse)
{
    if (edit.bInsert != bInverse)
        model.Insert(edit.nRow, edit.nCol, edit.nRow2 - edit.nRow);
    else
        model.Delete(edit.nRow, edit.nCol, edit.nRow2);
}

void RunMarksLaw(BOOL bDbcs, unsigned nSeed)
{
    // The pieces give random text with line breaks and tabs, plus a double-byte pair when bDbcs
    // asks for one.
    std::vector<std::string> arPieces{"a", "bc", "\r\n", "\t", "xyz", "\r\n"};
    if (bDbcs)
        arPieces.push_back("\x82\xA0");
    CNUVRandomEdits edits(nSeed, arPieces);
    std::mt19937& rng = edits.Rng();
    const char* const arKinds[] = {NUV_LINEMARK_BOOKMARK, NUV_LINEMARK_BREAKPOINT, NUV_LINEMARK_COLLAPSED};
    // Each of the 1500 rounds reloads the same seven rows and runs 40 random steps. After every
    // step it compares the row count and each kind's marked rows with the model.
    for (int nRound = 0; nRound < 1500; nRound++)
    {
        CBufferPtr ptr = LoadBytes("alpha\r\n\r\nbeta gamma\r\ndelta\r\n\r\nepsilon\r\nzeta");
        CNUVLexoraLineMarksManager& marks = *ptr->GetMarksManager();
        CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
        CMarksModel model(ptr->GetRowCount());
        // The model's history: the edits of each step, and how many steps are done.
        std::vector<std::vector<NUV_MODEL_EDIT>> arSteps;
        size_t nDone = 0;
        NUV_EDIT_POSITION a, b;
        auto anyRow = [&] { return edits.AnyPlace(*ptr).nLine; };
        auto anyCol = [&](int nRow) { return edits.AnyCol(*ptr, nRow); };
        auto text = [&] { return CString(edits.AnyText(1 + static_cast<int>(edits.Below(4))).c_str()); };
        // An edit of the text as the edit control makes it: the primitive, then the marks.
        // (Overwriting ends a group, so a group holds insertions and deletions only.)
        auto edit = [&](std::vector<NUV_MODEL_EDIT>& arEdits, BOOL bGroup) {
            const int nRow = anyRow();
            const int nCol = anyCol(nRow);
            if (rng() % 2)
            {
                NUV_EDIT_POSITION posEnd;
                // Overwrite mode is drawn only outside a group, one time in four, and reset right
                // after the insert.
                ptr->SetOverwriteMode(!bGroup && rng() % 4 == 0);
                (void)ptr->InsertText(text(), nRow, nCol, TRUE, &posEnd);
                ptr->SetOverwriteMode(FALSE);
                ptr->MoveLineMarks(NUV_EDIT_POSITION(nRow, nCol), posEnd, nuvTextInserted);
                // The model records the insertion from its start down to the row where InsertText
                // reported its end.
                const NUV_MODEL_EDIT e{TRUE, nRow, nCol, posEnd.nLine};
                Apply(model, e, FALSE);
                arEdits.push_back(e);
            }
            else
            {
                // The deletion ends up to two rows further down, clipped to the last row. On a
                // single row, an end not after the start moves past the row's last character.
                int nRow2 = nRow + static_cast<int>(rng() % 3);
                nRow2 = std::min(nRow2, ptr->GetRowCount());
                int nCol2 = anyCol(nRow2);
                if (nRow2 == nRow && nCol2 <= nCol)
                    nCol2 = ptr->GetLineCharCount(nRow) + 1;
                // A deletion that removes nothing returns FALSE and is left out of the model as
                // well as the undo history.
                if (!ptr->DeleteText(nRow, nCol, nRow2, nCol2, TRUE))
                    return;
                ptr->MoveLineMarks(NUV_EDIT_POSITION(nRow, nCol), NUV_EDIT_POSITION(nRow2, nCol2), nuvTextDeleted);
                const NUV_MODEL_EDIT e{FALSE, nRow, nCol, nRow2};
                Apply(model, e, FALSE);
                arEdits.push_back(e);
            }
        };
        for (int nStep = 0; nStep < 40; nStep++)
        {
            // 0 to 2 toggle a mark, 3 and 4 undo, 5 redoes, 6 makes an in-place change, and the
            // rest edit. An undo or redo with no step to take falls through to a later branch.
            const unsigned nWhat = rng() % 12;
            if (nWhat < 3)
            {
                const int nRow = anyRow();
                const char* pszKind = arKinds[rng() % 3];
                NUV_EDIT_LMPARAM param;
                // Collapsed marks get a record freed by NUV_EDIT_COLLAPSEDBLOCK::Delete, so
                // records are shared and released through all the moves.
                if (pszKind == NUV_LINEMARK_COLLAPSED)
                    param.SetPtr(new NUV_EDIT_COLLAPSEDBLOCK, &NUV_EDIT_COLLAPSEDBLOCK::Delete);
                marks.ToggleLineMark(nRow, pszKind, &param);
                model.Toggle(nRow, pszKind);
            }
            else if (nWhat < 5 && nDone > 0)
            {
                ASSERT_NE(undo.Undo(a, b, nullptr), 0);
                const std::vector<NUV_MODEL_EDIT>& arEdits = arSteps[--nDone];
                // A step's edits are undone in reverse order, each one inverted.
                for (auto it = arEdits.rbegin(); it != arEdits.rend(); ++it)
                    Apply(model, *it, TRUE);
            }
            else if (nWhat < 6 && nDone < arSteps.size())
            {
                ASSERT_NE(undo.Redo(a, b, nullptr), 0);
                for (const NUV_MODEL_EDIT& e : arSteps[nDone++])
                    Apply(model, e, FALSE);
            }
            else if (nWhat < 7)
            {
                // Rows whose text changes in place: nothing moves.
                const int nRow = anyRow();
                // ChangeCase and a one-row column block "q" change text only, and the group makes
                // them one undo step.
                undo.SetTypingGroup(TRUE);
                (void)ptr->ChangeCase(nRow, 1, 100, rng() % 2, TRUE);
                (void)ptr->InsertColumnBlock("q", nRow, anyCol(nRow), TRUE);
                undo.SetTypingGroup(FALSE);
                // A step recorded (or a group opened) drops the redo tail.
                if (!undo.CanRedo())
                {
                    arSteps.resize(nDone);
                    if (undo.GetCount() == static_cast<int>(nDone) + 1)
                    {
                        arSteps.emplace_back();
                        nDone++;
                    }
                }
            }
            else
            {
                // One edit, or several in a group that undoes as one step.
                const BOOL bGroup = rng() % 3 == 0;
                std::vector<NUV_MODEL_EDIT> arEdits;
                if (bGroup)
                    undo.SetTypingGroup(TRUE);
                for (int i = bGroup ? 3 : 1; i > 0; i--)
                    edit(arEdits, bGroup);
                if (bGroup)
                    undo.SetTypingGroup(FALSE);
                // The history is kept in step with the undo manager the same way as for the
                // in-place change, but the entry holds this step's model edits.
                if (!undo.CanRedo())
                {
                    arSteps.resize(nDone);
                    if (undo.GetCount() == static_cast<int>(nDone) + 1)
                    {
                        arSteps.push_back(arEdits);
                        nDone++;
                    }
                }
            }
            // Row counts must agree before the marks are compared row by row for each of the three
            // kinds.
            ASSERT_EQ(static_cast<size_t>(ptr->GetRowCount()), model.GetRowCount()) << "round " << nRound << " step " << nStep;
            for (const char* pszKind : arKinds)
            {
                ASSERT_EQ(RowsOf(marks, pszKind), model.RowsOf(pszKind)) << pszKind << ", round " << nRound << " step " << nStep;
            }
        }
    }
}

TEST(LineMarksLawTest, MarksFollowTheirTextThroughEditsUndoAndRedo)
{
    // Each seed fixes the random rounds, so a failure repeats with the same round and step
    // numbers.
    RunMarksLaw(FALSE, 321);
}

TEST(LineMarksLawTest, MarksFollowTheirTextThroughEditsUndoAndRedoWithDoubleByteText)
{
    // The fake code page makes the double-byte pair one character while this run lasts.
    CFakeDbcsScope dbcs;
    RunMarksLaw(TRUE, 322);
}
}
