// The edit control's keys, characters, mouse selection, clipboard, dragging and undo steps, without a window.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/FakeDbcsCodePage.h"
#include "editor/control/CtrlTestSupport.h"
#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/control/NUVLexoraEditRules.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "support/BufferBytes.h"

namespace
{
// Mouse flags for the button handlers. Alt with a drag makes a column (block) selection, and Shift
// on a click extends the selection from its anchor, as the tests below check.
constexpr UINT kShift = CNUVLexoraCtrlCore::c_nMouseShift;
constexpr UINT kAlt = CNUVLexoraCtrlCore::c_nMouseAlt;

// The buffer's text, its rows joined by CR LF.
std::string TextOf(CNUVLexoraCtrlCore& ctrl)
{
    // Rows are 1-based and joined with no CR LF after the last one. So a buffer whose last row is
    // empty, like "abc\r\n" (rows "abc" and ""), comes back with its trailing CR LF.
    std::string str;
    for (int i = 1; i <= ctrl.GetRowCount(); i++)
        str += (i > 1 ? "\r\n" : "") + std::string(ctrl.GetTextBuffer()->GetLineView(i));
    return str;
}

// Plays a script on the control as the window would get it: plain characters are typed; a name in
// braces is a key: {Enter} {Tab} {S-Tab} {BS} {C-BS} {Del} {C-Del} {Esc} {C-L} {Ins} and the caret
// keys {Left} {Right} {Up} {Down} {Home} {End} {PgUp} {PgDn}, each with the prefixes C- and S-.
void Play(CNUVLexoraCtrlCore& ctrl, std::string_view script)
{
    // Each key is sent as HandleKeyDown. When nChar is non-zero it is followed by HandleChar,
    // which mimics the WM_CHAR Windows sends after some key downs: 8 for Backspace, 27 for Escape,
    // 12 for Ctrl+L.
    struct KEY
    {
        const char* pszName;
        UINT nVk;
        UINT nChar;   // the WM_CHAR that follows, 0 for none
    };
    static const KEY arKeys[] = {
        {"Enter", NUV_VK_RETURN, '\r'}, {"Tab", NUV_VK_TAB, '\t'},  {"BS", NUV_VK_BACK, 8},     {"Del", NUV_VK_DELETE, 0},
        {"Esc", NUV_VK_ESCAPE, 27},     {"L", 'L', 12},             {"Ins", NUV_VK_INSERT, 0},  {"Left", NUV_VK_LEFT, 0},
        {"Right", NUV_VK_RIGHT, 0},     {"Up", NUV_VK_UP, 0},       {"Down", NUV_VK_DOWN, 0},   {"Home", NUV_VK_HOME, 0},
        {"End", NUV_VK_END, 0},         {"PgUp", NUV_VK_PRIOR, 0},  {"PgDn", NUV_VK_NEXT, 0},
    };
    // Characters outside braces reach the control only through HandleChar, with no key down, just
    // as a typed letter would.
    for (size_t i = 0; i < script.size(); i++)
    {
        if (script[i] != '{')
        {
            // The cast to BYTE keeps bytes above 0x7F from turning negative when they widen to the
            // character parameter.
            ctrl.HandleChar(static_cast<BYTE>(script[i]), FALSE, FALSE, FALSE);
            continue;
        }
        // ASSERT_NE in a void function returns from Play on failure, so the rest of a malformed
        // script is skipped rather than misread.
        const size_t nClose = script.find('}', i);
        ASSERT_NE(std::string_view::npos, nClose) << "an unclosed key name";
        std::string_view name = script.substr(i + 1, nClose - i - 1);
        // Moving i onto the closing brace lets the loop's i++ step past it to the next script
        // character.
        i = nClose;
        BOOL bCtrl = FALSE, bShift = FALSE;
        // Peels off any number of one-letter prefixes: C sets Ctrl and any other letter sets
        // Shift. For example "C-S-End" leaves bCtrl and bShift set and the name "End". The length
        // test keeps at least one character after the dash, so "C-L" still yields "L".
        while (name.size() > 2 && name[1] == '-')
        {
            (name[0] == 'C' ? bCtrl : bShift) = TRUE;
            name.remove_prefix(2);
        }
        const KEY* pKey = nullptr;
        // A linear scan over the table. The names are distinct, so at most one entry matches; an
        // unmatched name fails the test through the assertion below.
        for (const KEY& key : arKeys)
        {
            if (name == key.pszName)
                pKey = &key;
        }
        ASSERT_NE(nullptr, pKey) << "unknown key " << name;
        ctrl.HandleKeyDown(pKey->nVk, bCtrl, bShift);
        // The following character carries the same Ctrl and Shift state as the key, so "{C-BS}"
        // reaches the control as Ctrl+Backspace in both calls.
        if (pKey->nChar)
            ctrl.HandleChar(pKey->nChar, bCtrl, FALSE, bShift);
    }
}

// One row of the key table. Without virtual space, nCol is a character position on row nRow. With
// virtual space, it is reused as a display column that may lie past the row's end. The trailing
// flags default to FALSE, so each case names only the flags it needs, in order.
struct KeyCase
{
    const char* pszName;
    const char* pszText;
    int nRow;
    int nCol;   // character position of the caret
    const char* pszScript;
    const char* pszExpected;
    int nCaretDispCol;   // 0: not checked
    BOOL bTabWithSpace = FALSE;
    BOOL bOverwrite = FALSE;
    BOOL bVirtualSpace = FALSE;
};
// gtest uses this overload when it prints a parameter, so failure messages and listings show only
// the case name.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.pszName;
}

// The control (m_ptrCtrl) and the fake host (m_host, which holds the clipboard, cursor, timers,
// drag-menu reply and notifications) come from CCtrlFixture.
class CtrlEditTest : public CCtrlFixture
{
protected:
    // A focused control showing the text, the notifications of its making forgotten.
    CNUVLexoraCtrlCore& Make(std::string_view text) { return MakeFocused(text); }
    // A click in the text area at a row (1-based from the top) and a display column.
    CPoint At(int nRow, int nDispCol) const
    {
        // At turns a visible row and a display column into a pixel point, assuming cells 7 pixels
        // wide and 16 high. The +1 and +3 keep the point inside the cell rather than on its left
        // or top edge. For example, At(2, 4) gives (left + 22, top + 19).
        const CRect rc = m_ptrCtrl->GetTextRect();
        return CPoint(rc.left + (nDispCol - 1) * 7 + 1, rc.top + (nRow - 1) * 16 + 3);
    }

    // Held for the whole test, so the undo command texts compared below, such as "Paste" and
    // "Move", are read while it is in scope.
    CUndoStringsScope m_strings;
};

class KeySequenceTest : public CtrlEditTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeySequenceTest, GivesTheExpectedTextAndUndoAllRestoresIt)
{
    const KeyCase& c = GetParam();
    CNUVLexoraCtrlCore& ctrl = Make(c.pszText);
    ctrl.SetTabWithSpace(c.bTabWithSpace, FALSE);
    ctrl.SetVirtualSpace(c.bVirtualSpace, FALSE);
    ctrl.GetTextBuffer()->SetOverwriteMode(c.bOverwrite);
    // MoveCaretTo takes a display column, so the character position is converted first. In
    // "\tfoo", position 5 is display column 8 with the four-column tab stops these cases rely on.
    ctrl.MoveCaretTo(c.nRow, ctrl.CharPosToColumn(c.nRow, c.nCol), FALSE, FALSE);
    // With virtual space the caret is moved again, straight to the display column. In
    // DeleteBeyondTheEndFillsTheGap the caret sits at column 7 of "ab". Delete fills columns 3 to
    // 6 with a tab to column 5 and two spaces, then joins "cd", giving "ab\t  cd" with the caret
    // at 7.
    if (c.bVirtualSpace)
        ctrl.MoveCaretTo(c.nRow, c.nCol, FALSE, FALSE);   // a display column past the end
    Play(ctrl, c.pszScript);
    EXPECT_EQ(c.pszExpected, TextOf(ctrl));
    if (c.nCaretDispCol)
        EXPECT_EQ(c.nCaretDispCol, ctrl.GetCurrentDispCol());
    // 1000 is far more undo steps than any script here makes, so the whole history is undone and
    // the starting text must come back byte for byte.
    ctrl.Undo(1000);
    EXPECT_EQ(c.pszText, TextOf(ctrl)) << "undoing everything gives the text back";
}

// Each case's name is also its test name. In UnindentTakesATabOrUpToATabOfSpaces, "\tb" loses its
// tab, "      c" loses four of its six spaces, the empty row is left alone and " d" loses its
// single space. In SmartTabTurnsBlanksIntoTabs, the two blanks before the caret in "ab  " become a
// tab to column 5, and the Tab adds another to column 9.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySequenceTest,
    ::testing::Values(
        KeyCase{"EnterKeepsTheIndentationLazily", "\tfoo", 1, 5, "{Enter}", "\tfoo\r\n", 5},
        KeyCase{"ACharacterBringsThePendingIndentation", "\tfoo", 1, 5, "{Enter}b", "\tfoo\r\n\tb", 6},
        KeyCase{"UpDropsThePendingIndentation", "\tfoo", 1, 5, "{Enter}{Up}", "\tfoo\r\n", 0},
        KeyCase{"EnterInsideTheTextIndentsAtOnce", "\tfoobar", 1, 5, "{Enter}", "\tfoo\r\n\tbar", 5},
        KeyCase{"EnterWithTabWithSpaceIndentsWithSpaces", "\tfoobar", 1, 5, "{Enter}", "\tfoo\r\n    bar", 5, TRUE},
        KeyCase{"BackspaceShrinksThePendingIndentationSpaceFirst", "\t  foo", 1, 7, "{Enter}{BS}x", "\t  foo\r\n\t x", 0},
        KeyCase{"BackspaceTakesTheTabLast", "\t  foo", 1, 7, "{Enter}{BS}{BS}{BS}x", "\t  foo\r\nx", 0},
        KeyCase{"DeleteWritesThePendingIndentation", "\tfoo\r\nbar", 1, 5, "{Enter}{Del}", "\tfoo\r\n\tbar", 0},
        KeyCase{"TabWithSpaceFillsToTheNextStop", "ab", 1, 3, "{Tab}", "ab  ", 5, TRUE},
        KeyCase{"SmartTabTurnsBlanksIntoTabs", "ab  ", 1, 5, "{Tab}", "ab\t\t", 9},
        KeyCase{"SmartTabBlanksEndingOnAStop", "abc ", 1, 5, "{Tab}", "abc\t\t", 9},
        KeyCase{"APlainTab", "ab", 1, 3, "{Tab}", "ab\t", 5},
        KeyCase{"CtrlBackspaceDeletesAWord", "foo.bar", 1, 8, "{C-BS}", "foo.", 0},
        KeyCase{"CtrlBackspaceThenTheDelimiter", "foo.bar", 1, 8, "{C-BS}{C-BS}", "foo", 0},
        KeyCase{"CtrlBackspacePassesBlanksToTheWord", "x = 1;   ", 1, 10, "{C-BS}", "x = 1", 0},
        KeyCase{"CtrlDeleteDeletesTheWordAtTheCaret", "foo bar", 1, 1, "{C-Del}", " bar", 0},
        KeyCase{"CtrlDeleteTakesBlanksAsOneWord", "foo   bar", 1, 4, "{C-Del}", "foobar", 0},
        KeyCase{"BackspaceJoinsRows", "ab\r\ncd", 2, 1, "{BS}", "abcd", 3},
        KeyCase{"BackspaceAtTheStartDoesNothing", "ab", 1, 1, "{BS}", "ab", 1},
        KeyCase{"DeleteJoinsTheNextRow", "ab\r\ncd", 1, 3, "{Del}", "abcd", 3},
        KeyCase{"DeleteAtTheEndOfTheLastRowDoesNothing", "ab", 1, 3, "{Del}", "ab", 0},
        KeyCase{"DeleteBeyondTheEndFillsTheGap", "ab\r\ncd", 1, 7, "{Del}", "ab\t  cd", 7, FALSE, FALSE, TRUE},
        KeyCase{"CtrlLDeletesTheCaretRow", "a\r\nb\r\nc", 2, 1, "{C-L}", "a\r\nc", 0},
        KeyCase{"CtrlLOnTheLastEmptyRowDoesNothing", "abc\r\n", 2, 1, "{C-L}", "abc\r\n", 0},
        KeyCase{"CtrlLOnTheLastRowEmptiesIt", "abc", 1, 2, "{C-L}", "", 0},
        KeyCase{"IndentLeavesOutARowSelectedAtItsStart", "a\r\nb\r\nc\r\nd\r\ne", 2, 1, "{S-Down}{S-Down}{S-Down}{Tab}",
                "a\r\n\tb\r\n\tc\r\n\td\r\ne", 0},
        KeyCase{"IndentWithSpaces", "a\r\nb", 1, 1, "{S-Down}{S-End}{Tab}", "    a\r\n    b", 0, TRUE},
        KeyCase{"UnindentTakesATabOrUpToATabOfSpaces", "\tb\r\n      c\r\n\r\n d", 1, 1, "{C-S-End}{S-Tab}", "b\r\n  c\r\n\r\nd", 0},
        KeyCase{"ShiftTabWithoutSelectionMovesToThePreviousStop", "abcdefgh", 1, 7, "{S-Tab}x", "abcdxefgh", 0},
        KeyCase{"TypingReplacesTheSelection", "hello world", 1, 7, "{S-End}X", "hello X", 8},
        KeyCase{"OverwriteReplacesCharacters", "abc", 1, 1, "xy", "xyc", 3, FALSE, TRUE},
        KeyCase{"InsertSwitchesOverwriteOn", "abc", 1, 1, "{Ins}x", "xbc", 2},
        KeyCase{"EscapeUnselects", "abc", 1, 1, "{S-End}{Esc}x", "abcx", 5},
        KeyCase{"LeftWithASelectionStopsAtItsStart", "abcdef", 1, 2, "{S-Right}{S-Right}{Left}x", "axbcdef", 0},
        KeyCase{"RightWithASelectionStopsAtItsEnd", "abcdef", 1, 2, "{S-Right}{S-Right}{Right}x", "abcxdef", 0},
        KeyCase{"WordMovesRight", "foo bar.baz", 1, 1, "{C-Right}{C-Right}{C-Right}x", "foo barx.baz", 0},
        KeyCase{"WordMovesLeft", "foo bar.baz", 1, 12, "{C-Left}{C-Left}x", "foo barx.baz", 0},
        KeyCase{"HomeGoesToTheFirstNonBlankThenColumnOne", "    x", 1, 1, "{Home}a{Home}{Home}b", "b    ax", 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Typing "abc def" makes three undo steps: the word "def", the space on its own, then "abc".
// Redo(3) replays all three. The caret's character position 8 is just past the seventh character.
TEST_F(CtrlEditTest, ATypedWordUndoesInOneStepAndEachDelimiterAlone)
{
    CNUVLexoraCtrlCore& ctrl = Make("");
    Play(ctrl, "abc def");
    ASSERT_EQ("abc def", TextOf(ctrl));
    ctrl.Undo(1);
    EXPECT_EQ("abc ", TextOf(ctrl));
    ctrl.Undo(1);
    EXPECT_EQ("abc", TextOf(ctrl));
    ctrl.Undo(1);
    EXPECT_EQ("", TextOf(ctrl));
    ctrl.Redo(3);
    EXPECT_EQ("abc def", TextOf(ctrl));
    EXPECT_EQ(8, ctrl.GetCurrentCol()) << "the caret follows the redone text";
}

// "ab", then Left, then "c" gives "acb". One undo removes only "c", which shows that Left closed
// the group holding "ab".
TEST_F(CtrlEditTest, ACaretMoveEndsTheTypingGroup)
{
    CNUVLexoraCtrlCore& ctrl = Make("");
    Play(ctrl, "ab{Left}c");
    ASSERT_EQ("acb", TextOf(ctrl));
    ctrl.Undo(1);
    EXPECT_EQ("ab", TextOf(ctrl));
}

// Starting at row 2 column 1, three Shift+Down moves end the selection at the start of row 5, so
// rows 2 to 4 are indented. Each row operation is a single named undo step, and undoing the
// unindent brings the tabs back.
TEST_F(CtrlEditTest, RowOperationsAreOneDescribedUndoStep)
{
    CNUVLexoraCtrlCore& ctrl = Make("a\r\nb\r\nc\r\nd\r\ne");
    ctrl.MoveCaretTo(2, 1, FALSE, FALSE);
    Play(ctrl, "{S-Down}{S-Down}{S-Down}{Tab}");
    CNUVLexoraUndoRedoManager* pUndo = ctrl.GetTextBuffer()->GetUndoManager();
    EXPECT_EQ(CString("Indentation"), pUndo->GetCurrentCommand()->GetCommandText());
    EXPECT_EQ(2, ctrl.GetSelection().GetNormStart_str().nLine);
    EXPECT_EQ(5, ctrl.GetSelection().GetNormEnd_str().nLine) << "the selection covers the indented rows";
    Play(ctrl, "{S-Tab}");
    EXPECT_EQ(CString("Decrease Indent"), pUndo->GetCurrentCommand()->GetCommandText());
    EXPECT_EQ("a\r\nb\r\nc\r\nd\r\ne", TextOf(ctrl));
    ctrl.Undo(1);
    EXPECT_EQ("a\r\n\tb\r\n\tc\r\n\td\r\ne", TextOf(ctrl));
}

// The selection runs from character 5 of row 1 ("def") to just before character 4 of row 2, so
// "ghi" is included and "x" is not. Each call makes its own undo step, so two undos restore the
// original text.
TEST_F(CtrlEditTest, CaseChangeAndTabifyWalkTheSelectedColumns)
{
    CNUVLexoraCtrlCore& ctrl = Make("abc def\r\nghi        x");
    ctrl.Select(1, 5, 2, 4, FALSE);
    EXPECT_TRUE(ctrl.ChangeCase(TRUE));
    EXPECT_EQ("abc DEF\r\nGHI        x", TextOf(ctrl));
    ctrl.Select(2, 1, 2, 13, FALSE);
    EXPECT_TRUE(ctrl.Tabify(TRUE));
    EXPECT_EQ("abc DEF\r\nGHI\t\tx", TextOf(ctrl)) << "runs of four spaces become tabs";
    ctrl.Undo(1);
    ctrl.Undo(1);
    EXPECT_EQ("abc def\r\nghi        x", TextOf(ctrl));
}

// The copied block has one CR LF-ended line per selected row, and the host's column flag is set.
// Pasting it at display column 5 of row 2 (the end of "efgh") puts each line on the next row at
// the same column. All the block's rows form one "Paste" undo step.
TEST_F(CtrlEditTest, AColumnSelectionIsCopiedWithItsMarkerAndPastedAsABlock)
{
    CNUVLexoraCtrlCore& ctrl = Make("abcd\r\nefgh\r\nijkl");
    // Alt and a drag from (1, 2) to (2, 4): the columns 2 and 3 of rows 1 and 2.
    ctrl.HandleLButtonDown(At(1, 2), kAlt);
    ctrl.HandleMouseMove(At(2, 4), 0);
    ctrl.HandleLButtonUp(At(2, 4), 0);
    ASSERT_TRUE(ctrl.GetSelection().m_bBlockSelectionMode);
    EXPECT_TRUE(ctrl.Copy());
    EXPECT_EQ("bc\r\nfg\r\n", m_host.m_strClipboard);
    EXPECT_TRUE(m_host.m_bClipboardColumn);
    ctrl.MoveCaretTo(2, 5, FALSE, FALSE);
    ctrl.Unselect();
    EXPECT_TRUE(ctrl.Paste());
    EXPECT_EQ("abcd\r\nefghbc\r\nijklfg", TextOf(ctrl));
    EXPECT_EQ(CString("Paste"), ctrl.GetTextBuffer()->GetUndoManager()->GetCurrentCommand()->GetCommandText());
    ctrl.Undo(1);
    EXPECT_EQ("abcd\r\nefgh\r\nijkl", TextOf(ctrl)) << "the block's rows undo together";
}

// Without the column flag, the CR LF splits the caret row: "ab" + "X" stays on row 1, and "Y" +
// "cd" starts row 2. Paste inserts even in overwrite mode, which would otherwise have replaced
// "cd", and the mode is restored afterwards. The caret ends just after "Y".
TEST_F(CtrlEditTest, PasteWithoutTheMarkerIsAStreamAndOverwriteIsOffForIt)
{
    CNUVLexoraCtrlCore& ctrl = Make("abcd\r\nefgh");
    ctrl.GetTextBuffer()->SetOverwriteMode(TRUE);
    m_host.SetClipboardText("X\r\nY", FALSE);
    ctrl.MoveCaretTo(1, 3, FALSE, FALSE);
    EXPECT_TRUE(ctrl.Paste());
    EXPECT_EQ("abX\r\nYcd\r\nefgh", TextOf(ctrl));
    EXPECT_TRUE(ctrl.GetTextBuffer()->IsOverwriteMode()) << "overwrite mode comes back";
    EXPECT_EQ(2, ctrl.GetCurrentRow());
    EXPECT_EQ(2, ctrl.GetCurrentCol());
}

// Character positions 7 to 12 cover "world", ending before position 12. The delete and the insert
// of the replacement undo together.
TEST_F(CtrlEditTest, APasteThatReplacesTheSelectionUndoesInOneStep)
{
    CNUVLexoraCtrlCore& ctrl = Make("hello world");
    m_host.SetClipboardText("there", FALSE);
    ctrl.Select(1, 7, 1, 12, FALSE);
    EXPECT_TRUE(ctrl.Paste());
    EXPECT_EQ("hello there", TextOf(ctrl));
    ctrl.Undo(1);
    EXPECT_EQ("hello world", TextOf(ctrl));
}

// Paste reports FALSE both when the clipboard is empty and when it is busy. Cut copies before it
// deletes, so a failed copy leaves the selected text in place.
TEST_F(CtrlEditTest, ABusyOrEmptyClipboardChangesNothing)
{
    CNUVLexoraCtrlCore& ctrl = Make("abc");
    EXPECT_FALSE(ctrl.Paste()) << "nothing on the clipboard";
    m_host.SetClipboardText("x", FALSE);
    m_host.m_bClipboardBusy = TRUE;
    EXPECT_FALSE(ctrl.Paste());
    ctrl.SelectAll();
    EXPECT_FALSE(ctrl.Cut()) << "a cut whose copy failed deletes nothing";
    EXPECT_EQ("abc", TextOf(ctrl));
}

// The explicit length of 3 keeps the NUL inside the clipboard text. One undo must then remove all
// three bytes to bring back "ab".
TEST_F(CtrlEditTest, ClipboardTextWithNulBytesIsInsertedWithoutLoss)
{
    CNUVLexoraCtrlCore& ctrl = Make("ab");
    m_host.SetClipboardText(std::string_view("x\0y", 3), FALSE);
    ctrl.MoveCaretTo(1, 2, FALSE, FALSE);
    EXPECT_TRUE(ctrl.Paste());
    ctrl.Undo(1);
    EXPECT_EQ("ab", TextOf(ctrl));
}

// Typing, Enter, Backspace, Delete, Ctrl+L and Tab are all played against the read-only control.
// Paste, DeleteSelection and DragDrop also report FALSE. The buffer stays unmodified, yet the
// caret keys still move the caret.
TEST_F(CtrlEditTest, AReadOnlyControlRefusesEveryChangeButMovesTheCaret)
{
    CNUVLexoraCtrlCore& ctrl = Make("abc\r\ndef");
    ctrl.SetReadOnly(TRUE);
    m_host.SetClipboardText("x", FALSE);
    Play(ctrl, "x{Enter}{BS}{Del}{C-L}{Tab}");
    ctrl.SelectAll();
    EXPECT_FALSE(ctrl.Paste());
    EXPECT_FALSE(ctrl.DeleteSelection());
    ctrl.SetDropPos(NUV_EDIT_POSITION(2, 4));
    ctrl.Select(1, 1, 1, 2, FALSE);
    EXPECT_FALSE(ctrl.DragDrop(FALSE));
    EXPECT_EQ("abc\r\ndef", TextOf(ctrl));
    EXPECT_FALSE(ctrl.GetTextBuffer()->IsModified());
    Play(ctrl, "{Down}{End}");
    EXPECT_EQ(2, ctrl.GetCurrentRow());
}

// Pressing the button inside the selected "foo" starts a drag rather than a new selection. Display
// column 9 is the "b" of "baz". On release, "foo" is removed and then inserted where the pointer
// was, giving " bar foobaz". This is one "Move" undo step, and the moved text stays selected.
TEST_F(CtrlEditTest, DraggingMovesTheSelectionAsOneUndoStep)
{
    CNUVLexoraCtrlCore& ctrl = Make("foo bar baz");
    ctrl.Select(1, 1, 1, 4, FALSE);
    // Down on the selection, moved and let go after "bar ".
    ctrl.HandleLButtonDown(At(1, 2), 0);
    EXPECT_TRUE(ctrl.IsDragging());
    ctrl.HandleMouseMove(At(1, 9), 0);
    EXPECT_TRUE(ctrl.IsDropAllowed());
    EXPECT_EQ(ENUVLexoraCursor::DragMove, m_host.m_eCursor);
    ctrl.HandleLButtonUp(At(1, 9), 0);
    EXPECT_EQ(" bar foobaz", TextOf(ctrl)) << "the text lands where the user pointed once the selection is gone";
    EXPECT_EQ(CString("Move"), ctrl.GetTextBuffer()->GetUndoManager()->GetCurrentCommand()->GetCommandText());
    EXPECT_TRUE(ctrl.GetSelection().HasSelection()) << "the dropped text is selected";
    ctrl.Undo(1);
    EXPECT_EQ("foo bar baz", TextOf(ctrl));
}

// Display column 5 lies inside the selected "foo bar", so no drop is allowed there. A point with
// negative x is outside the control: the cursor becomes No, and releasing there ends the drag with
// the text unchanged.
TEST_F(CtrlEditTest, DroppingOnTheSelectionOrOutsideTheWindowDropsNothing)
{
    CNUVLexoraCtrlCore& ctrl = Make("foo bar baz");
    ctrl.Select(1, 1, 1, 8, FALSE);
    ctrl.HandleLButtonDown(At(1, 2), 0);
    ctrl.HandleMouseMove(At(1, 5), 0);
    EXPECT_FALSE(ctrl.IsDropAllowed());
    ctrl.HandleMouseMove(CPoint(-50, 5), 0);
    EXPECT_EQ(ENUVLexoraCursor::No, m_host.m_eCursor);
    ctrl.HandleLButtonUp(CPoint(-50, 5), 0);
    EXPECT_EQ("foo bar baz", TextOf(ctrl));
    EXPECT_FALSE(ctrl.IsDragging());
}

// A right button down on the selection starts a pending right drag. HandleDragMenu shows the
// host's menu, and m_nDragMenuAnswer chooses the reply. Copy Here inserts a copy of "foo" at the
// end as a "Copy" undo step. Cancel still returns TRUE because the menu was handled, but changes
// nothing.
TEST_F(CtrlEditTest, TheRightButtonDragMenuCopiesOrCancels)
{
    CNUVLexoraCtrlCore& ctrl = Make("foo bar");
    ctrl.Select(1, 1, 1, 4, FALSE);
    ctrl.HandleRButtonDown(At(1, 2), 0);
    EXPECT_TRUE(ctrl.IsRightDragPending());
    ctrl.HandleMouseMove(At(1, 8), 0);
    m_host.m_nDragMenuAnswer = CNUVLexoraCtrlCore::c_nCmdCopyHere;
    EXPECT_TRUE(ctrl.HandleDragMenu(At(1, 8), FALSE));
    EXPECT_EQ("foo barfoo", TextOf(ctrl));
    ASSERT_NE(nullptr, ctrl.GetTextBuffer()->GetUndoManager()->GetCurrentCommand());
    EXPECT_EQ(CString("Copy"), ctrl.GetTextBuffer()->GetUndoManager()->GetCurrentCommand()->GetCommandText());

    ctrl.Select(1, 1, 1, 4, FALSE);
    ctrl.HandleRButtonDown(At(1, 2), 0);
    ctrl.HandleMouseMove(At(1, 6), 0);
    m_host.m_nDragMenuAnswer = CNUVLexoraCtrlCore::c_nCmdCancel;
    EXPECT_TRUE(ctrl.HandleDragMenu(At(1, 6), FALSE));
    EXPECT_EQ("foo barfoo", TextOf(ctrl));
    // A right click that did not drag leaves the menu to the view.
    ctrl.HandleRButtonDown(At(1, 6), 0);
    EXPECT_FALSE(ctrl.HandleDragMenu(At(1, 6), FALSE));
}

// Once capture is lost the drag is over, so the later button up has nothing to drop.
TEST_F(CtrlEditTest, LosingTheCaptureMidDragEndsItWithoutADrop)
{
    CNUVLexoraCtrlCore& ctrl = Make("foo bar");
    ctrl.Select(1, 1, 1, 4, FALSE);
    ctrl.HandleLButtonDown(At(1, 2), 0);
    ctrl.HandleMouseMove(At(1, 7), 0);
    ctrl.HandleCaptureLost();
    EXPECT_FALSE(ctrl.IsDragging());
    ctrl.HandleLButtonUp(At(1, 7), 0);
    EXPECT_EQ("foo bar", TextOf(ctrl));
}

// The selection positions hold 1-based rows and 0-based character columns, so display column 2 of
// row 1 reads as (1, 1). Double-clicking the "w" of "two" selects from column 4 up to column 7.
TEST_F(CtrlEditTest, MouseSelectionByStreamWordsAndWholeRows)
{
    CNUVLexoraCtrlCore& ctrl = Make("one two three\r\nfour\r\nfive");
    ctrl.HandleLButtonDown(At(1, 2), 0);
    ctrl.HandleMouseMove(At(2, 3), 0);
    ctrl.HandleLButtonUp(At(2, 3), 0);
    EXPECT_EQ(NUV_EDIT_POSITION(1, 1), ctrl.GetSelection().GetNormStart_str());
    EXPECT_EQ(NUV_EDIT_POSITION(2, 2), ctrl.GetSelection().GetNormEnd_str());
    EXPECT_EQ(2, ctrl.GetCurrentRow());
    ctrl.HandleLButtonDown(At(1, 1), kShift);
    ctrl.HandleLButtonUp(At(1, 1), kShift);
    EXPECT_EQ(NUV_EDIT_POSITION(1, 0), ctrl.GetSelection().GetNormStart_str()) << "Shift extends from the anchor";

    ctrl.HandleLButtonDblClk(At(1, 6), 0);
    EXPECT_EQ(NUV_EDIT_POSITION(1, 4), ctrl.GetSelection().GetNormStart_str());
    EXPECT_EQ(NUV_EDIT_POSITION(1, 7), ctrl.GetSelection().GetNormEnd_str()) << "the word two";

    // A click in the line numbers and a move down: whole rows.
    const CRect rcNums = ctrl.GetLineNumbersRect();
    // Pressing in the line-number margin and moving one row down (16 pixels, as in At) selects
    // whole rows. The selection ends at the start of row 3, so rows 1 and 2 are covered.
    ctrl.HandleLButtonDown(CPoint(rcNums.left + 2, ctrl.GetTextRect().top + 3), 0);
    ctrl.HandleMouseMove(CPoint(rcNums.left + 2, ctrl.GetTextRect().top + 16 + 3), 0);
    ctrl.HandleLButtonUp(CPoint(rcNums.left + 2, ctrl.GetTextRect().top + 16 + 3), 0);
    EXPECT_EQ(NUV_EDIT_POSITION(1, 0), ctrl.GetSelection().GetNormStart_str());
    EXPECT_EQ(NUV_EDIT_POSITION(3, 0), ctrl.GetSelection().GetNormEnd_str());
}

TEST_F(CtrlEditTest, DraggingASelectionPastTheBottomScrollsOnTheTimer)
{
    // Forty "rowN" lines, each ending in CR LF, give more rows than the window shows, so the view
    // can scroll.
    std::string strText;
    for (int i = 1; i <= 40; i++)
        strText += "row" + std::to_string(i) + "\r\n";
    CNUVLexoraCtrlCore& ctrl = Make(strText);
    ctrl.HandleLButtonDown(At(1, 1), 0);
    // The button down starts the mouse-select timer. Each HandleTimer tick with the pointer below
    // the text area scrolls the view and extends the selection, and the button up stops the timer.
    EXPECT_EQ(1u, m_host.m_mapTimers.count(CNUVLexoraCtrlCore::c_nTimerMouseSelect));
    const CPoint ptBelow(ctrl.GetTextRect().left + 5, ctrl.GetTextRect().bottom + 20);
    ctrl.HandleMouseMove(ptBelow, 0);
    for (int i = 0; i < 5; i++)
        ctrl.HandleTimer(CNUVLexoraCtrlCore::c_nTimerMouseSelect);
    EXPECT_GT(ctrl.GetTopRow(), 1);
    EXPECT_GT(ctrl.GetSelection().GetNormEnd_str().nLine, 10) << "the selection follows the scrolled rows";
    ctrl.HandleLButtonUp(ptBelow, 0);
    EXPECT_EQ(0u, m_host.m_mapTimers.count(CNUVLexoraCtrlCore::c_nTimerMouseSelect));
}

TEST_F(CtrlEditTest, ALeadByteWaitsForItsTrailByte)
{
    // While dbcs is in scope the fake code page is active: the control holds back 0x82 until the
    // next byte arrives, then inserts the pair as one character. Both the caret position and
    // Backspace treat the pair as a single unit.
    CFakeDbcsScope dbcs;
    CNUVLexoraCtrlCore& ctrl = Make("ab");
    ctrl.MoveCaretTo(1, 2, FALSE, FALSE);
    ctrl.HandleChar(0x82, FALSE, FALSE, FALSE);
    EXPECT_EQ("ab", TextOf(ctrl)) << "nothing until the second byte comes";
    ctrl.HandleChar(0xA0, FALSE, FALSE, FALSE);
    EXPECT_EQ("a\x82\xA0" "b", TextOf(ctrl));
    EXPECT_EQ(3, ctrl.GetCurrentCol()) << "the pair is one character";
    Play(ctrl, "{BS}");
    EXPECT_EQ("ab", TextOf(ctrl)) << "Backspace takes the whole pair";
}

TEST_F(CtrlEditTest, TheParentHearsOfTextChangesAndTheModifiedState)
{
    CNUVLexoraCtrlCore& ctrl = Make("ab");
    Play(ctrl, "x{Enter}");
    // Make clears the notifications sent while the control was built, so everything found here
    // comes from the typed "x" and Enter.
    const CFakeHost::NOTIFY* pChanged = m_host.Last(NUV_ECN_TEXTCHANGED);
    ASSERT_NE(nullptr, pChanged);
    const std::vector<int> arCodes = m_host.TakeCodes();
    EXPECT_NE(arCodes.end(), std::find(arCodes.begin(), arCodes.end(), NUV_ECN_MODIFIEDSTATE));
    EXPECT_TRUE(ctrl.GetTextBuffer()->IsModified());
}

TEST_F(CtrlEditTest, LineMarksMoveWithInsertedAndDeletedRows)
{
    CNUVLexoraCtrlCore& ctrl = Make("a\r\nb\r\nc");
    // A bookmark on row 3 ("c"). Enter at the end of "a" inserts an empty row 2, which pushes the
    // mark to row 4. Ctrl+L on that empty row removes it, and the mark returns to row 3.
    ctrl.ToggleBookmark(3);
    ctrl.MoveCaretTo(1, 2, FALSE, FALSE);
    Play(ctrl, "{Enter}");
    CNUVLexoraLineMarksManager* pMarks = ctrl.GetTextBuffer()->GetMarksManager();
    EXPECT_TRUE(pMarks->IsRowMarked(4, NUV_LINEMARK_BOOKMARK));
    ctrl.MoveCaretTo(2, 1, FALSE, FALSE);
    Play(ctrl, "{C-L}");
    EXPECT_TRUE(pMarks->IsRowMarked(3, NUV_LINEMARK_BOOKMARK));
}

// Law: random keys, characters, clicks, clipboard and undo steps keep the caret and the selection
// inside the text, and undoing everything then redoing everything gives back the exact bytes.
TEST_F(CtrlEditTest, RandomEditingKeepsTheCaretInsideAndUndoRedoRoundTrips)
{
    // The scripts that Play may pick. Thirteen of the twenty operation codes play one of these, so
    // typing and keys make up most of the steps.
    const char* arScripts[] = {"a",        "b",     "x y",     "(",      ".",      "\t",      "{Enter}", "{Tab}",
                               "{S-Tab}",  "{BS}",  "{C-BS}",  "{Del}",  "{C-Del}", "{C-L}",  "{Left}",  "{Right}",
                               "{Up}",     "{Down}", "{Home}", "{End}",  "{C-Home}", "{C-End}", "{S-Left}", "{S-Down}",
                               "{S-End}",  "{C-Left}", "{C-Right}", "{PgDn}", "{PgUp}", "{Esc}", "{Ins}",   "{S-Up}"};
    // Each seed drives its own mt19937, so the seed and step in a failure message are enough to
    // replay the same run.
    for (unsigned nSeed = 1; nSeed <= 16; nSeed++)
    {
        std::mt19937 rng(nSeed);
        const std::string strStart = "int main()\r\n{\r\n\treturn 0;\r\n}\r\n  x = a.b + c;";
        CNUVLexoraCtrlCore& ctrl = Make(strStart);
        // Tab-with-space is on when the seed is a multiple of 3, and virtual space when it is a
        // multiple of 4, so seed 12 has both.
        ctrl.SetTabWithSpace(nSeed % 3 == 0, FALSE);
        ctrl.SetVirtualSpace(nSeed % 4 == 0, FALSE);
        for (int nStep = 0; nStep < 300; nStep++)
        {
            const int nOp = static_cast<int>(rng() % 20);
            if (nOp < 13)
                Play(ctrl, arScripts[rng() % (sizeof(arScripts) / sizeof(arScripts[0]))]);
            else if (nOp == 13)
            {
                const CPoint pt = At(static_cast<int>(rng() % 8) + 1, static_cast<int>(rng() % 20) + 1);
                // Alt comes with a chance of 1/3, Shift with 2/9 (1/3 of the remaining 2/3), and
                // no flag with 4/9. The button is released at the press point, not at the moved-to
                // point.
                const UINT nFlags = (rng() % 3 == 0) ? kAlt : ((rng() % 3 == 0) ? kShift : 0);
                ctrl.HandleLButtonDown(pt, nFlags);
                ctrl.HandleMouseMove(At(static_cast<int>(rng() % 8) + 1, static_cast<int>(rng() % 20) + 1), 0);
                ctrl.HandleLButtonUp(pt, 0);
            }
            else if (nOp == 14)
                ctrl.Copy();
            else if (nOp == 15)
                ctrl.Paste();
            else if (nOp == 16)
                ctrl.Cut();
            else if (nOp == 17)
                ctrl.Undo(1);
            else if (nOp == 18)
                ctrl.Redo(1);
            else
            {
                // A random drop position on rows 1 to 8 and characters 1 to 12. The position may
                // lie past the text's end, and DragDrop is called whether or not anything is
                // selected.
                ctrl.SetDropPos(NUV_EDIT_POSITION(static_cast<int>(rng() % 8) + 1, static_cast<int>(rng() % 12) + 1));
                ctrl.DragDrop(rng() % 2 == 0);
            }
            // max keeps the upper row bound at least 1.
            const int nRows = std::max(1, ctrl.GetRowCount());
            ASSERT_GE(ctrl.GetCurrentRow(), 1) << "seed " << nSeed << " step " << nStep;
            ASSERT_LE(ctrl.GetCurrentRow(), nRows) << "seed " << nSeed << " step " << nStep;
            // Virtual space and a pending indentation both let the caret stand past the row's end;
            // EnterKeepsTheIndentationLazily leaves it at display column 5 on an empty row. So the
            // column bound is checked only when neither applies.
            if (!ctrl.GetVirtualSpace() && ctrl.GetAutoIndentCol() == 0)
                ASSERT_LE(ctrl.GetCurrentCol(), ctrl.GetTextBuffer()->GetLineCharCount(ctrl.GetCurrentRow()) + 1)
                    << "seed " << nSeed << " step " << nStep;
            // Both raw ends of the selection are checked, not only the normalized ones, so an
            // anchor left on a deleted row would fail here.
            for (const NUV_EDIT_POSITION& pos : {ctrl.GetSelection().GetStart_str(), ctrl.GetSelection().GetEnd_str()})
            {
                ASSERT_GE(pos.nLine, 1) << "seed " << nSeed << " step " << nStep;
                ASSERT_LE(pos.nLine, nRows) << "seed " << nSeed << " step " << nStep;
                ASSERT_GE(pos.nCol, 0) << "seed " << nSeed << " step " << nStep;
            }
        }
        CNUVLexoraBufferManager& buffer = *ctrl.GetTextBuffer();
        // Redo-all comes back to the newest state of the history, past steps undone at the end.
        while (buffer.GetUndoManager()->CanRedo())
            ctrl.Redo(1);
        // Redoing first makes strFinal the newest state of the history, even when the random run
        // ended with some steps undone.
        const std::string strFinal = SaveBytes(buffer, 0, FALSE, -1);
        while (buffer.GetUndoManager()->CanUndo())
            ctrl.Undo(1);
        // Undoing the whole history must give back the starting bytes exactly. Redoing it all must
        // then rebuild strFinal.
        EXPECT_EQ(strStart, SaveBytes(buffer, 0, FALSE, -1)) << "seed " << nSeed;
        while (buffer.GetUndoManager()->CanRedo())
            ctrl.Redo(1);
        EXPECT_EQ(strFinal, SaveBytes(buffer, 0, FALSE, -1)) << "seed " << nSeed;
    }
}
}   // namespace
