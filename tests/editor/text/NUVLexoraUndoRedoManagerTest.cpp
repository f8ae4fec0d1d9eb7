// The undo history: steps, batches, groups, merging, the size limit, the save mark, and the laws
// that undoing and redoing restore the text byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "editor/text/BufferTestSupport.h"
#include "editor/text/NUVLexoraBatchCommand.h"
#include "editor/text/NUVLexoraBufferCommand.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "support/FakeDbcsCodePage.h"
#include "support/RandomEdits.h"

namespace
{
using Log = std::vector<std::string>;
using Strings = std::vector<std::string>;

// A command that only logs what is done with it and claims a size.
class CFakeCommand : public CNUVLexoraCommand
{
public:
    // Fake for undo-manager tests; nLine sets the row that both Execute and Revert report, as the
    // range (nLine,1) to (nLine,3), so a batch's combined range can be checked; pLog may be null,
    // in which case nothing is logged.
    CFakeCommand(std::string strName, int64_t nSize, Log* pLog, int nLine = 1)
        : m_strName(std::move(strName)), m_nSize(nSize), m_pLog(pLog), m_nLine(nLine)
    {
    }
    // Logs "delete <name>", which lets tests see exactly when the manager destroys a command: a
    // dropped redo tail, Clear, or trimming to the size limit.
    ~CFakeCommand() override { Note("delete "); }
    int Execute(NUV_EDIT_POSITION& a, NUV_EDIT_POSITION& b, INUVLexoraCaretOwner*) override
    {
        Note("execute ");
        a = NUV_EDIT_POSITION(m_nLine, 1);
        b = NUV_EDIT_POSITION(m_nLine, 3);
        // Execute returns 0x104 and Revert returns 0x204, so a test can tell from the manager's
        // result which direction ran.
        return 0x104;
    }
    int Revert(NUV_EDIT_POSITION& a, NUV_EDIT_POSITION& b, INUVLexoraCaretOwner*) override
    {
        Note("revert ");
        a = NUV_EDIT_POSITION(m_nLine, 1);
        b = NUV_EDIT_POSITION(m_nLine, 3);
        return 0x204;
    }
    // Returns the claimed size rather than any real text size, so limit tests can drive trimming
    // with round numbers.
    int64_t GetByteSize() const override { return m_nSize; }

private:
    void Note(const char* pszWhat)
    {
        if (m_pLog)
            m_pLog->push_back(pszWhat + m_strName);
    }

    std::string m_strName;
    int64_t m_nSize;
    Log* m_pLog;
    int m_nLine;
};

class UndoManagerTest : public ::testing::Test
{
protected:
    std::unique_ptr<CFakeCommand> Cmd(const char* pszName, int64_t nSize = 1, int nLine = 1)
    {
        return std::make_unique<CFakeCommand>(pszName, nSize, &m_log, nLine);
    }
    int Undo() { return m_undo.Undo(m_a, m_b, nullptr); }
    int Redo() { return m_undo.Redo(m_a, m_b, nullptr); }
    // Hands back the log and leaves it empty, so each expectation sees only what happened since
    // the previous Take.
    Log Take() { return std::exchange(m_log, {}); }

    Log m_log;   // outlives the manager's commands: declared first
    CNUVLexoraUndoRedoManager m_undo;
    NUV_EDIT_POSITION m_a, m_b;
};

TEST_F(UndoManagerTest, UndoAndRedoWalkTheHistory)
{
    EXPECT_FALSE(m_undo.CanUndo());
    EXPECT_EQ(Undo(), 0);
    EXPECT_EQ(Redo(), 0);
    m_undo.AddCommand(Cmd("A"));
    m_undo.AddCommand(Cmd("B"));
    EXPECT_TRUE(m_undo.CanUndo());
    EXPECT_FALSE(m_undo.CanRedo());
    // Two steps are undone newest first, B then A; the third Undo finds nothing left and returns
    // 0, as on an empty history.
    EXPECT_EQ(Undo(), 0x204);
    EXPECT_EQ(Undo(), 0x204);
    EXPECT_EQ(Undo(), 0);
    EXPECT_TRUE(m_undo.CanRedo());
    EXPECT_EQ(Redo(), 0x104);
    EXPECT_EQ(Take(), (Log{"revert B", "revert A", "execute A"}));
    // A new command drops the redo tail.
    m_undo.AddCommand(Cmd("C"));
    // After one redo the history is A done and B undone; adding C destroys B, leaving A and C,
    // hence a count of 2.
    EXPECT_EQ(Take(), (Log{"delete B"}));
    EXPECT_FALSE(m_undo.CanRedo());
    EXPECT_EQ(m_undo.GetCount(), 2);
    m_undo.Clear();
    // Clear destroys the steps newest first.
    EXPECT_EQ(Take(), (Log{"delete C", "delete A"}));
    EXPECT_FALSE(m_undo.CanUndo());
    EXPECT_FALSE(m_undo.CanRedo());
}

TEST_F(UndoManagerTest, GroupsUndoAsOneStepAndEmptyGroupsLeaveNothing)
{
    // A typing group opened and closed with nothing added records no step and does not mark the
    // text modified.
    m_undo.SetTypingGroup(TRUE);
    m_undo.SetTypingGroup(FALSE);
    EXPECT_EQ(m_undo.GetCount(), 0);
    EXPECT_FALSE(m_undo.IsModified());

    m_undo.SetTypingGroup(TRUE);
    m_undo.AddCommand(Cmd("a", 1, 5));
    m_undo.AddCommand(Cmd("b", 1, 6));
    m_undo.AddCommand(Cmd("c", 1, 7));
    m_undo.SetTypingGroup(FALSE);
    // The three commands added inside the group form one step whose size is their sum, 1 + 1 + 1 =
    // 3.
    EXPECT_EQ(m_undo.GetCount(), 1);
    EXPECT_EQ(m_undo.GetByteSize(), 3);
    EXPECT_EQ(Undo(), 0x204);
    // The batch reports the union of its parts: the start comes from row 5 (a), the earliest, and
    // the end from row 7 (c), the latest.
    EXPECT_EQ(m_a, NUV_EDIT_POSITION(5, 1));
    EXPECT_EQ(m_b, NUV_EDIT_POSITION(7, 3));
    // A batch reverts its parts in reverse order and re-executes them in forward order.
    EXPECT_EQ(Take(), (Log{"revert c", "revert b", "revert a"}));
    EXPECT_EQ(Redo(), 0x104);
    EXPECT_EQ(Take(), (Log{"execute a", "execute b", "execute c"}));

    CNUVLexoraBatchCommand empty;
    // An empty batch returns 0 and leaves the start at MAXPOS and the end at MINPOS, an inverted
    // range that any real part's range would narrow.
    EXPECT_EQ(empty.Execute(m_a, m_b, nullptr), 0);
    EXPECT_EQ(m_a, NUV_EDIT_POSITION::MAXPOS);
    EXPECT_EQ(m_b, NUV_EDIT_POSITION::MINPOS);
}

TEST_F(UndoManagerTest, AGroupNeverJoinsAnOlderStep)
{
    m_undo.SetTypingGroup(TRUE);
    m_undo.AddCommand(Cmd("word1"));
    m_undo.SetTypingGroup(FALSE);
    m_undo.SetTypingGroup(TRUE);
    m_undo.AddCommand(Cmd("word2"));
    // The group opened for word2 is still on when its batch is undone; word3 must then open a
    // fresh step. The undone word2 batch is dropped as a redo tail, leaving word1 and word3, so
    // the count is 2.
    ASSERT_EQ(Undo(), 0x204);   // the group is still on and its batch is undone
    m_undo.AddCommand(Cmd("word3"));
    m_undo.SetTypingGroup(FALSE);
    EXPECT_EQ(m_undo.GetCount(), 2);
    Take();
    EXPECT_EQ(Undo(), 0x204);
    EXPECT_EQ(Take(), (Log{"revert word3"})) << "word3 must not undo together with word1";
}

TEST_F(UndoManagerTest, MergeWithPreviousChainsSteps)
{
    // With zero steps and with one step there is nothing to merge into, so both calls leave the
    // count unchanged.
    m_undo.MergeWithPrevious();
    m_undo.AddCommand(Cmd("delete"));
    m_undo.MergeWithPrevious();
    EXPECT_EQ(m_undo.GetCount(), 1);
    m_undo.AddCommand(Cmd("insert"));
    m_undo.MergeWithPrevious();
    EXPECT_EQ(m_undo.GetCount(), 1);
    // Merging two plain commands wraps them in a batch command.
    EXPECT_TRUE(m_undo.GetCurrentCommand()->IsKindOf(RUNTIME_CLASS(CNUVLexoraBatchCommand)));
    m_undo.AddCommand(Cmd("more"));
    m_undo.MergeWithPrevious();
    // Merging into a step that is already a batch appends to that batch rather than nesting it, so
    // it holds three commands, not two.
    EXPECT_EQ(static_cast<CNUVLexoraBatchCommand*>(m_undo.GetCurrentCommand())->GetCommandsCount(), 3);
    Undo();
    EXPECT_EQ(Take(), (Log{"revert more", "revert insert", "revert delete"}));
}

TEST_F(UndoManagerTest, DescriptionsComeFromTheStringTable)
{
    CUndoStringsScope strings;
    CBufferPtr ptr = NewBuffer();
    EXPECT_EQ(CNUVLexoraInsertStringCommand(ptr.Get(), "abc", {1, 1}, {1, 4}).GetCommandText(), "Insert: abc");
    EXPECT_EQ(CNUVLexoraDeleteStringCommand(ptr.Get(), "x", {1, 1}, {1, 2}).GetCommandText(), "Delete: x");
    EXPECT_EQ(CNUVLexoraReplaceStringCommand(ptr.Get(), "12", "bc", {1, 2}, {1, 4}).GetCommandText(), "Multiple operations12");
    EXPECT_EQ(CNUVLexoraBatchCommand().GetCommandText(), "Multiple operations");
    m_undo.SetLastStepText(9719);   // nothing to describe: nothing happens
    m_undo.AddCommand(Cmd("A"));
    // Until a text is set, a step without its own description reports the table's undefined text;
    // setting the id on the last step replaces it.
    EXPECT_EQ(m_undo.GetCurrentCommand()->GetCommandText(), "Undefined command");
    m_undo.SetLastStepText(9719);
    EXPECT_EQ(m_undo.GetCurrentCommand()->GetCommandText(), "Paste");
}

TEST_F(UndoManagerTest, SaveMarkFollowsUndoAndRedo)
{
    EXPECT_FALSE(m_undo.IsModified());
    m_undo.AddCommand(Cmd("x"));
    m_undo.SetSavePoint();
    m_undo.AddCommand(Cmd("y"));
    EXPECT_TRUE(m_undo.IsModified());
    Undo();
    // Undoing y returns to the step where the save was taken, so the text counts as unmodified
    // again; going below x, or above it, counts as modified.
    EXPECT_FALSE(m_undo.IsModified());
    Redo();
    EXPECT_TRUE(m_undo.IsModified());
    Undo();
    Undo();
    EXPECT_TRUE(m_undo.IsModified());
    Redo();
    EXPECT_FALSE(m_undo.IsModified());
}

TEST_F(UndoManagerTest, SaveMarkOfADroppedStepCanNeverBeReachedAgain)
{
    m_undo.AddCommand(Cmd("A"));
    m_undo.AddCommand(Cmd("B"));
    m_undo.SetSavePoint();
    Undo();
    // With B dropped, no later history can return to the saved text. Undo and Redo bring the step
    // count back to 2, but that must not read as unmodified.
    m_undo.AddCommand(Cmd("C"));   // drops B: the saved state is gone
    EXPECT_TRUE(m_undo.IsModified());
    Undo();
    EXPECT_TRUE(m_undo.IsModified());
    Redo();
    EXPECT_TRUE(m_undo.IsModified()) << "a history of the same length is not the saved one";
    m_undo.SetSavePoint();
    EXPECT_FALSE(m_undo.IsModified());
    m_undo.Clear();
    EXPECT_TRUE(m_undo.IsModified()) << "after clearing, the text's relation to the save is unknown";
}

TEST_F(UndoManagerTest, GroupingAfterASaveMakesTheTextModified)
{
    m_undo.SetTypingGroup(TRUE);
    m_undo.AddCommand(Cmd("a"));
    m_undo.SetSavePoint();
    EXPECT_FALSE(m_undo.IsModified());
    // The save was taken inside an open group. Adding b extends the same batch, so that step no
    // longer matches the saved text.
    m_undo.AddCommand(Cmd("b"));   // joins the saved step's batch
    EXPECT_TRUE(m_undo.IsModified());
    m_undo.SetTypingGroup(FALSE);
    m_undo.SetSavePoint();
    m_undo.SetTypingGroup(TRUE);   // an empty group changes nothing
    EXPECT_FALSE(m_undo.IsModified());
    m_undo.SetTypingGroup(FALSE);
    EXPECT_FALSE(m_undo.IsModified());
    m_undo.AddCommand(Cmd("c"));
    m_undo.MergeWithPrevious();
    // Merging c into the saved step leaves no step whose end is the saved state. Undoing the
    // merged step goes back past the save, so the text stays modified.
    EXPECT_TRUE(m_undo.IsModified());
    Undo();
    EXPECT_TRUE(m_undo.IsModified()) << "the saved state lay inside the merged step";
}

TEST(UndoLimitTest, TrimsTheOldestStepsFirstAndKeepsTheNewest)
{
    Log log;
    CNUVLexoraUndoRedoManager undo;   // the real 50 MiB limit
    const int64_t nMiB = 1 << 20;
    for (int i = 0; i < 49; i++)
        undo.AddCommand(std::make_unique<CFakeCommand>("c" + std::to_string(i), nMiB, &log));
    undo.AddCommand(std::make_unique<CFakeCommand>("almost", nMiB - 100, &log));
    // The 49 steps of 1 MiB plus one of 1 MiB - 100 bytes total 50 MiB - 100 bytes, which is still
    // under the limit.
    EXPECT_EQ(undo.GetCount(), 50);
    log.clear();
    undo.AddCommand(std::make_unique<CFakeCommand>("new", nMiB, &log));
    // Adding 1 MiB more makes 51 MiB - 100 bytes. Dropping only the oldest step, c0, brings the
    // total back to 50 MiB - 100 bytes; the new step itself is kept.
    EXPECT_EQ(log, (Log{"delete c0"}));
    EXPECT_EQ(undo.GetByteSize(), 50 * nMiB - 100);
    EXPECT_LT(undo.GetByteSize(), undo.GetDataSizeLimit());
    NUV_EDIT_POSITION a, b;
    log.clear();
    EXPECT_NE(undo.Undo(a, b, nullptr), 0);
    EXPECT_EQ(log, (Log{"revert new"}));
}

TEST(UndoLimitTest, SavedStateStaysReachableAsTheNewBaseAndEarlierOnesDoNot)
{
    Log log;
    // Limit of 10 bytes: A + B = 8 fits, but adding C makes 12. Trimming A leaves 8 bytes in B and
    // C.
    CNUVLexoraUndoRedoManager undo(10);
    NUV_EDIT_POSITION a, b;
    undo.AddCommand(std::make_unique<CFakeCommand>("A", 4, &log));
    undo.SetSavePoint();
    undo.AddCommand(std::make_unique<CFakeCommand>("B", 4, &log));
    undo.AddCommand(std::make_unique<CFakeCommand>("C", 4, &log));   // A is trimmed away
    EXPECT_EQ(undo.GetCount(), 2);
    undo.Undo(a, b, nullptr);
    undo.Undo(a, b, nullptr);
    // The text after A, now the bottom of the history, was the saved one, so the save mark
    // survives the trimming of A.
    EXPECT_FALSE(undo.IsModified()) << "the state after A is where undoing now stops, and it was saved";

    CNUVLexoraUndoRedoManager undo2(10);
    undo2.AddCommand(std::make_unique<CFakeCommand>("A", 4, &log));
    undo2.AddCommand(std::make_unique<CFakeCommand>("B", 4, &log));
    undo2.AddCommand(std::make_unique<CFakeCommand>("C", 4, &log));   // the unmodified start is gone
    undo2.Undo(a, b, nullptr);
    undo2.Undo(a, b, nullptr);
    EXPECT_FALSE(undo2.CanUndo());
    // Without a save, the unmodified start went out with A, so the bottom of the history counts as
    // modified.
    EXPECT_TRUE(undo2.IsModified()) << "the first state left the history; the text is not the saved one";
}

TEST(UndoLimitTest, HistoryNeverHoldsMoreThanTheLimitPlusOneCommand)
{
    Log log;
    std::mt19937 rng(5);
    const int64_t nLimit = 1000;
    CNUVLexoraUndoRedoManager undo(nLimit);
    NUV_EDIT_POSITION a, b;
    for (int i = 0; i < 5000; i++)
    {
        // Random mix: about one action in ten undoes, one toggles the typing group, and the rest
        // add commands.
        const int nWhat = static_cast<int>(rng() % 10);
        if (nWhat == 0)
            undo.Undo(a, b, nullptr);
        else if (nWhat == 1)
            undo.SetTypingGroup(!undo.IsTypingGroup());
        else
        {
            // Only nWhat 9 draws sizes up to 1499, larger than the whole limit. The bound is
            // max(limit, size) because the newest command stays even when it alone exceeds the
            // limit.
            const int64_t nSize = static_cast<int64_t>(rng() % (nWhat == 9 ? 1500 : 60));
            undo.AddCommand(std::make_unique<CFakeCommand>("c", nSize, nullptr));
            ASSERT_LE(undo.GetByteSize(), std::max(nLimit, nSize)) << "step " << i;
        }
        // The recorded size must never go negative while steps are undone, dropped or grouped.
        ASSERT_GE(undo.GetByteSize(), 0);
    }
}

// What the law tests compare: the lines exactly.
Strings Snapshot(const CNUVLexoraBufferManager& buffer)
{
    return Lines(buffer);
}

// One random edit through the buffer's primitives, recorded as one undo step (or none).
// The texts the edits are made of; with bDbcs, double-byte characters too.
std::vector<std::string> EditPieces(BOOL bDbcs)
{
    // Pieces include every line-ending form, including the reversed "\n\r", so edits can split and
    // join lines in many ways.
    std::vector<std::string> ar{"a", "B", " ", "  ", "\t", "\r\n", "\n", "\r", "xyz", "\n\r"};
    if (bDbcs)
        ar.insert(ar.end(), {"\x82\xA0", "\x9F" "a", "\x82\xA0", "\x9F" "a"});
    return ar;
}

// One edit anywhere, places past the last row and the row ends included.
void RandomEdit(CNUVLexoraBufferManager& buffer, CNUVRandomEdits& edits)
{
    std::mt19937& rng = edits.Rng();
    auto text = [&]() { return CString(edits.AnyText(1 + static_cast<int>(edits.Below(5))).c_str()); };
    auto row = [&]() { return edits.AnyPlace(buffer, 2).nLine; };
    auto col = [&](int nRow) { return edits.AnyCol(buffer, nRow, 3); };
    CNUVLexoraUndoRedoManager& undo = *buffer.GetUndoManager();
    // Half the edits run inside a typing group, so their commands are recorded as one batch.
    const BOOL bGroup = rng() % 2;
    if (bGroup)
        undo.SetTypingGroup(TRUE);
    const int nRow = row();
    switch (rng() % 7)
    {
    case 0:
    case 1:
        // One insert in three runs in overwrite mode; the mode is reset afterwards so it does not
        // leak into later edits.
        buffer.SetOverwriteMode(rng() % 3 == 0);
        (void)buffer.InsertText(text(), nRow, col(nRow), TRUE);
        buffer.SetOverwriteMode(FALSE);
        break;
    case 2:
    {
        const int nRow2 = row();
        (void)buffer.DeleteText(nRow, col(nRow), nRow2, col(nRow2), TRUE, rng() % 2);
        break;
    }
    case 3:
        (void)buffer.ChangeCase(nRow, col(nRow), col(nRow), rng() % 2, TRUE);
        break;
    case 4:
        // Tab conversion is forced into a group because the model in RunLaws expects each edit to
        // record at most one step.
        if (!bGroup)
            undo.SetTypingGroup(TRUE);
        (void)buffer.ConvertIndentTabs(nRow, col(nRow), col(nRow) + 8, rng() % 2, TRUE);
        if (!bGroup)
            undo.SetTypingGroup(FALSE);
        break;
    case 5:
        (void)buffer.InsertColumnBlock(text(), nRow, col(nRow), TRUE);
        break;
    default:
        // Changing the tab size records no step and must leave the lines as they were.
        buffer.SetTabSize(1 + static_cast<int>(rng() % 6));
        break;
    }
    if (bGroup)
        undo.SetTypingGroup(FALSE);
}

// Checks random undo, redo, save and merge sequences against a model. In the model, arStates[i] is
// the text after step i, with arStates[0] the loaded text, nCurrent is the step the manager is at,
// and arSaved is the text at the last save.
void RunLaws(BOOL bDbcs, unsigned nSeed)
{
    CNUVRandomEdits edits(nSeed, EditPieces(bDbcs));
    std::mt19937& rng = edits.Rng();
    const char* const arStarts[] = {"abc\r\ndef\r\n\tghi", "x", "one\ntwo\nthree\n", "  lead\r\n\r\ntrail  "};
    for (int nRound = 0; nRound < 2000; nRound++)
    {
        CBufferPtr ptr = LoadBytes(arStarts[nRound % 4]);
        CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
        NUV_EDIT_POSITION a, b;
        // The model: the text after each done step, and the text at the last save.
        std::vector<Strings> arStates{Snapshot(*ptr)};
        size_t nCurrent = 0;
        Strings arSaved = arStates[0];
        for (int nStep = 0; nStep < 25; nStep++)
        {
            const unsigned nWhat = rng() % 10;
            // Undo is chosen only when the model has a done step and redo only when it has an
            // undone one, so every call must succeed.
            if (nWhat < 2 && nCurrent > 0)
            {
                const int nAction = undo.Undo(a, b, nullptr);
                ASSERT_NE(nAction, 0);
                ASSERT_LE(a, b);
                nCurrent--;
            }
            else if (nWhat < 3 && nCurrent + 1 < arStates.size())
            {
                ASSERT_NE(undo.Redo(a, b, nullptr), 0);
                nCurrent++;
            }
            else if (nWhat == 3)
            {
                undo.SetSavePoint();
                arSaved = arStates[nCurrent];
            }
            else if (nWhat == 4 && nCurrent >= 2)
            {
                undo.MergeWithPrevious();
                // Merging folds the current step into the one before it, so the state between them
                // disappears. For example, [s0, s1, s2] with nCurrent 2 becomes [s0, s2] with
                // nCurrent 1.
                arStates.erase(arStates.begin() + static_cast<std::ptrdiff_t>(nCurrent) - 1);
                nCurrent--;
            }
            else
            {
                const Strings arBefore = Snapshot(*ptr);
                RandomEdit(*ptr, edits);
                // A recorded step ends the history; opening a group drops the redo tail even when
                // nothing is recorded.
                if (!undo.CanRedo())
                    arStates.resize(nCurrent + 1);
                // The edit recorded a step only if nothing is redoable and the count reached
                // nCurrent + 1; otherwise it recorded nothing.
                if (!undo.CanRedo() && undo.GetCount() == static_cast<int>(nCurrent) + 1)
                {
                    arStates.push_back(Snapshot(*ptr));
                    nCurrent++;
                }
                else
                {
                    ASSERT_EQ(Snapshot(*ptr), arBefore) << "an edit that records nothing changes nothing";
                }
            }
            ASSERT_EQ(Snapshot(*ptr), arStates[nCurrent]) << "round " << nRound << " step " << nStep;
            if (!undo.IsModified())
            {
                // Only one direction is checked: unmodified implies the saved text, but the saved
                // text may still count as modified.
                ASSERT_EQ(Snapshot(*ptr), arSaved) << "unmodified means the saved text, round " << nRound;
            }
        }
        // Undo all restores the start; redo all the last text.
        while (undo.CanUndo())
            ASSERT_NE(undo.Undo(a, b, nullptr), 0);
        ASSERT_EQ(Snapshot(*ptr), arStates[0]) << "round " << nRound;
        // Undo-all left the manager at index 0, so the k-th redo must reproduce arStates[k].
        for (size_t k = 1; undo.CanRedo(); k++)
        {
            ASSERT_NE(undo.Redo(a, b, nullptr), 0);
            ASSERT_EQ(Snapshot(*ptr), arStates[k]) << "round " << nRound << ", redo " << k;
        }
    }
}

TEST(UndoLawTest, AnyEditsUndoAndRedoByteForByte)
{
    // Fixed seeds make any failing round and step reproducible.
    RunLaws(FALSE, 1234);
}

TEST(UndoLawTest, AnyEditsUndoAndRedoByteForByteWithDoubleByteText)
{
    CFakeDbcsScope dbcs;
    RunLaws(TRUE, 4321);
}

TEST(UndoTypingTest, WordsAndDelimitersAreStepsOfTheirOwn)
{
    CBufferPtr ptr = NewBuffer();
    (void)ptr->InsertText("", 1, 1, FALSE);
    CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
    // What the edit control does while typing in insert mode.
    int nCol = 1;
    for (const char ch : std::string("abc def"))
    {
        // A space turns the group off while letters keep it on, so "abc", " " and "def" become
        // three steps.
        undo.SetTypingGroup(ch != ' ');
        NUV_EDIT_POSITION posEnd;
        ASSERT_TRUE(ptr->InsertText(CString(ch), 1, nCol, TRUE, &posEnd));
        // posEnd gives the column just after the inserted character, where the next one goes.
        nCol = posEnd.nCol;
    }
    undo.SetTypingGroup(FALSE);
    EXPECT_EQ(undo.GetCount(), 3);
    NUV_EDIT_POSITION a, b;
    undo.Undo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"abc "}));
    // Undoing "def" reports its span: 'd' was at column 5, and the end after 'f' is column 8.
    EXPECT_EQ(a, NUV_EDIT_POSITION(1, 5));
    EXPECT_EQ(b, NUV_EDIT_POSITION(1, 8));
    undo.Undo(a, b, nullptr);
    EXPECT_EQ(Lines(*ptr), (Strings{"abc"}));
}

TEST(UndoTypingTest, BatchOfRowInsertionsReportsItsRowsOnUndo)
{
    CBufferPtr ptr = LoadBytes("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
    undo.SetTypingGroup(TRUE);
    for (int nRow = 5; nRow <= 7; nRow++)
        ASSERT_TRUE(ptr->InsertText("\t", nRow, 1, TRUE));
    undo.SetTypingGroup(FALSE);
    NUV_EDIT_POSITION a, b;
    // The batch's reported rows run from its first insertion, row 5, to its last, row 7.
    EXPECT_EQ(undo.Undo(a, b, nullptr), 0x204);
    EXPECT_EQ(a.nLine, 5);
    EXPECT_EQ(b.nLine, 7);
}

TEST(UndoTypingTest, CaretFollowsUndoAndRedo)
{
    struct CCaret : INUVLexoraCaretOwner
    {
        void SetCaretCharPos(const NUV_EDIT_POSITION& pos) override { m_pos = pos; }
        NUV_EDIT_POSITION m_pos;
    } caret;
    CBufferPtr ptr = LoadBytes("abc\r\ndef");
    // Deletes from row 1, column 2 to row 2, column 3, joining the rows into "af".
    ASSERT_TRUE(ptr->DeleteText(1, 2, 2, 3, TRUE));
    NUV_EDIT_POSITION a, b;
    EXPECT_EQ(ptr->GetUndoManager()->Undo(a, b, &caret), 0x105);
    // Undo moves the caret to the start of the restored text.
    EXPECT_EQ(caret.m_pos, NUV_EDIT_POSITION(1, 2));
    EXPECT_EQ(ptr->GetUndoManager()->Redo(a, b, &caret), 0x206);
    EXPECT_EQ(a, NUV_EDIT_POSITION(1, 2));
    EXPECT_EQ(b, NUV_EDIT_POSITION(2, 3));
}

TEST(UndoTypingTest, SaveUndoTypeLeavesTheBufferModified)
{
    CBufferPtr ptr = LoadBytes("text");
    ASSERT_TRUE(ptr->InsertText("x", 1, 1, TRUE));
    (void)SaveBytes(*ptr);
    EXPECT_FALSE(ptr->IsModified());
    NUV_EDIT_POSITION a, b;
    ptr->GetUndoManager()->Undo(a, b, nullptr);
    // Undo leaves the saved text "xtext", so the buffer is modified.
    EXPECT_TRUE(ptr->IsModified());
    ASSERT_TRUE(ptr->InsertText("y", 1, 1, TRUE));
    ptr->GetUndoManager()->Undo(a, b, nullptr);
    // The insert of "y" dropped the step whose end was saved. The text "text" left after undoing
    // it never was the saved one, so the buffer stays modified.
    EXPECT_TRUE(ptr->IsModified());
    EXPECT_EQ(Lines(*ptr), (Strings{"text"}));
    ptr->RemoveAll();
    EXPECT_FALSE(ptr->IsModified()) << "an emptied buffer starts over";
}
}
