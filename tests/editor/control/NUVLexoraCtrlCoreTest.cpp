// The edit control without a window: options, gutter, scrolling, caret moves, notifications, parser events.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "editor/control/CtrlTestSupport.h"
#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/control/NUVLexoraPaintManager.h"

namespace
{
// Virtual keys of the caret keys.
constexpr UINT kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
// Scroll-bar requests.
constexpr int kLineDown = 1, kPageDownRequest = 3, kThumbTrack = 5;

// Joins nRows rows, each pszRow followed by its number, with CRLF and no line break after the
// last, so NumberedRows(3) is "row1\r\nrow2\r\nrow3". A count of 0 or less gives an empty text.
std::string NumberedRows(int nRows, const char* pszRow = "row")
{
    std::string str;
    for (int i = 1; i <= nRows; i++)
        str += (i > 1 ? "\r\n" : "") + std::string(pszRow) + std::to_string(i);
    return str;
}

// Hides the fixture's Make so each test starts with a focused control whose making notifications
// are already taken, leaving TakeCodes and Last to see only what the test itself causes.
class CtrlCoreTest : public CCtrlFixture
{
protected:
    // A focused control showing the text, the notifications of its making forgotten.
    CNUVLexoraCtrlCore& Make(std::string_view text) { return MakeFocused(text); }
};

TEST_F(CtrlCoreTest, AControlWithNothingInTheProfileHasTheDefaultOptions)
{
    // The fixture's in-memory profile is a member, so each test starts without any of its entries
    // written.
    CNUVLexoraCtrlCore& ctrl = Make("");
    const CNUVLexoraCtrlOptions& options = ctrl.GetOptions();
    EXPECT_TRUE(options.m_bEnableLineNumbers && options.m_bEnableCollapsibleNodes && options.m_bEnableSelMargin &&
                options.m_bEnableVertScrollBar && options.m_bEnableHorzScrollBar && options.m_bEnableSyntaxColor &&
                options.m_bEnableAutoIndent && options.m_bEnableWideCaret && options.m_bUseParentScrollBars);
    EXPECT_FALSE(options.m_bTabWithSpace || options.m_bEnableVirtualSpace || options.m_bViewWhiteSpace || options.m_bReadOnly ||
                 options.m_bOleDragEnabled);
    EXPECT_EQ(1, ctrl.GetTopRow());
    EXPECT_EQ(1, ctrl.GetCurrentRow());
    EXPECT_EQ(1, ctrl.GetCurrentCol());
    // m_vert holds whatever the control last passed to SetScrollBar. An empty buffer still has row
    // 1, which fits in the 10-row window.
    EXPECT_FALSE(m_host.m_vert.bEnabled) << "an empty buffer leaves nothing to scroll";
}

TEST_F(CtrlCoreTest, TheProfileValuesAreReadWhenTheControlIsMade)
{
    // The entries are written before Make because a control reads the profile only when it is
    // made, so a later write would not reach this control.
    m_profile.WriteProfileInt("Settings", "LineNumbers", 0);
    m_profile.WriteProfileInt("Settings", "VirtualSpace", 1);
    // 7 is not 1, yet the margin comes on, so any non-zero value reads as on.
    m_profile.WriteProfileInt("Settings", "SelMargin", 7);
    const BYTE arBytes[3] = {1, 2, 3};
    // A binary entry under a key that is read as a number is the "not a number" case checked at
    // the end.
    m_profile.WriteProfileBinary("Settings", "WideCaret", arBytes, sizeof(arBytes));
    CNUVLexoraCtrlCore& ctrl = Make("x");
    EXPECT_FALSE(ctrl.GetLineNumbers());
    EXPECT_TRUE(ctrl.GetVirtualSpace());
    EXPECT_TRUE(ctrl.GetSelMargin());
    EXPECT_TRUE(ctrl.GetWideCaret()) << "a value that is not a number keeps the default";
}

TEST_F(CtrlCoreTest, ASetterWritesTheProfileAndTheNextControlStartsWithIt)
{
    // GetEditSpace is the gutter's width and the left edge of the text area, so it shrinks when
    // the line numbers go.
    CNUVLexoraCtrlCore& ctrl = Make("x");
    const int nWide = ctrl.GetEditSpace();
    // TRUE as the second argument asks the setter to write the profile. The read uses a default of
    // 1, which would show if nothing were stored.
    EXPECT_TRUE(ctrl.SetLineNumbers(FALSE, TRUE));
    EXPECT_EQ(0, m_profile.GetProfileInt("Settings", "LineNumbers", 1));
    EXPECT_LT(ctrl.GetEditSpace(), nWide) << "the gutter narrows at once";
    // Make replaces m_ptrCtrl and so destroys the first control, which means ctrl must not be used
    // from here on.
    CNUVLexoraCtrlCore& next = Make("x");
    EXPECT_FALSE(next.GetLineNumbers());
}

TEST_F(CtrlCoreTest, ASetterWhoseProfileWriteFailsAppliesItsEffectAndReturnsFalse)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(5));
    // A read-only profile makes every write fail, and each setter below still changes the control
    // but returns FALSE.
    m_profile.SetReadOnly(TRUE);
    const int nWide = ctrl.GetEditSpace();
    EXPECT_FALSE(ctrl.SetLineNumbers(FALSE, TRUE));
    EXPECT_FALSE(ctrl.GetLineNumbers());
    EXPECT_LT(ctrl.GetEditSpace(), nWide);
    EXPECT_FALSE(ctrl.SetSelMargin(FALSE, TRUE));
    EXPECT_EQ(0, ctrl.GetMarginRect().Width());
    EXPECT_FALSE(ctrl.SetSyntaxColor(FALSE, TRUE));
    EXPECT_FALSE(ctrl.GetTextBuffer()->IsParsingEnabled());
    EXPECT_FALSE(ctrl.SetScrollBars(FALSE, FALSE, TRUE));
    EXPECT_FALSE(m_host.m_bHorzShown || m_host.m_bVertShown);
    EXPECT_FALSE(ctrl.SetTabSize(8, TRUE));
    EXPECT_EQ(8, ctrl.GetTabSize());
    EXPECT_FALSE(ctrl.SetVirtualSpace(TRUE, TRUE));
    EXPECT_TRUE(ctrl.GetVirtualSpace());
    // Without the update flag nothing is written and the setter succeeds.
    EXPECT_TRUE(ctrl.SetLineNumbers(TRUE, FALSE));
    // Without any profile the write fails the same way.
    AfxSetProfile(nullptr);
    // With no profile set at all, the effect is still applied and only the result shows the failed
    // write.
    EXPECT_FALSE(ctrl.SetAutoIndent(FALSE, TRUE));
    EXPECT_FALSE(ctrl.GetAutoIndent());
}

TEST_F(CtrlCoreTest, TheLineNumberColumnWidensWhenTheRowCountReachesTen)
{
    // The column holds one character more than the digits of the row count, plus 2 pixels. 9 rows
    // give 2*7+2 = 16, 10 rows give 3*7+2 = 23, and 100000 rows give 7*7+2 = 51.
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(9));
    // Two average characters and 2 pixels; the gutter: margin 20, numbers, nodes 10, 4.
    EXPECT_EQ(2 * 7 + 2, ctrl.GetLineNumWidth());
    EXPECT_EQ(20 + 16 + 10 + 4, ctrl.GetEditSpace());
    EXPECT_EQ(ctrl.GetEditSpace(), ctrl.GetTextRect().left);
    SetLines(ctrl, NumberedRows(10));
    ctrl.UpdateGutterWidth();
    EXPECT_EQ(3 * 7 + 2, ctrl.GetLineNumWidth());
    SetLines(ctrl, NumberedRows(100000));
    ctrl.UpdateGutterWidth();
    EXPECT_EQ(7 * 7 + 2, ctrl.GetLineNumWidth());
    // A format that holds a width makes at least that many digits; any other format is "%d".
    ctrl.GetPaintManager()->SetLineNumberFormat("%08d");
    ctrl.UpdateGutterWidth();
    // 8 digits plus the one spare character: 9*7+2 = 65.
    EXPECT_EQ(9 * 7 + 2, ctrl.GetLineNumWidth());
    ctrl.GetPaintManager()->SetLineNumberFormat("%s %08d");
    ctrl.UpdateGutterWidth();
    // Text before the number makes the format fall back to "%d", which gives the 6 digits of
    // 100000 again.
    EXPECT_EQ(7 * 7 + 2, ctrl.GetLineNumWidth());
    // Every part switched off leaves no gutter.
    ctrl.SetLineNumbers(FALSE, FALSE);
    ctrl.SetSelMargin(FALSE, FALSE);
    ctrl.SetCollapsibleNodes(FALSE, FALSE);
    EXPECT_EQ(0, ctrl.GetEditSpace());
}

TEST_F(CtrlCoreTest, TheVerticalScrollBarCountsRowsAndIsDisabledWhenTheTextFits)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(100));
    // The 10 in the expected record matches the rows that fit in the 160-pixel client area at 16
    // pixels a row.
    EXPECT_EQ((NUV_SCROLLBAR_INFO{1, 100, 10, 1, TRUE}), m_host.m_vert);
    // A page down moves the top by one page of 10 rows, from 1 to 11, and the line down after it
    // adds one, from 11 to 12.
    ctrl.HandleVScroll(kPageDownRequest, 0);
    EXPECT_EQ(11, ctrl.GetTopRow());
    EXPECT_EQ(11, m_host.m_vert.nPos);
    ctrl.HandleVScroll(kLineDown, 0);
    EXPECT_EQ(12, ctrl.GetTopRow());
    EXPECT_EQ(NUV_VIEWCHANGED_ROWS, m_host.Last(NUV_ECN_VIEWCHANGED)->a);
    // A text that fits: from the top, and the bar disabled.
    SetLines(ctrl, NumberedRows(6));
    ctrl.UpdateScrollBars();
    EXPECT_EQ(1, ctrl.GetTopRow());
    EXPECT_FALSE(m_host.m_vert.bEnabled);
}

TEST_F(CtrlCoreTest, ThumbTrackingUsesTheWholeTrackPositionPastSixtyFiveThousandRows)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(100000, "r"));
    // 70000 is past the 65535 that a 16-bit position can hold, so the full value must be used.
    // 99991 is the last top row, since rows 99991 to 100000 fill the 10 visible rows.
    ctrl.HandleVScroll(kThumbTrack, 70000);
    EXPECT_EQ(70000, ctrl.GetTopRow());
    ctrl.HandleVScroll(kThumbTrack, 99991);
    EXPECT_EQ(99991, ctrl.GetTopRow());
}

TEST_F(CtrlCoreTest, OneWheelMessageScrollsFourRowsWhateverItsDelta)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(100));
    // Only the sign of the delta counts. -360 and -1 each move the top down four rows (1 to 5,
    // then 5 to 9), and +120 moves it back up four (9 to 5).
    ctrl.HandleMouseWheel(-3 * 120);
    EXPECT_EQ(5, ctrl.GetTopRow());
    ctrl.HandleMouseWheel(-1);
    EXPECT_EQ(9, ctrl.GetTopRow());
    ctrl.HandleMouseWheel(120);
    EXPECT_EQ(5, ctrl.GetTopRow());
    EXPECT_EQ(NUV_VIEWCHANGED_ROWS, m_host.Last(NUV_ECN_VIEWCHANGED)->a);
    EXPECT_EQ(1, ctrl.GetCurrentRow()) << "the wheel leaves the caret where it is";
}

TEST_F(CtrlCoreTest, VerticalMovesKeepTheDisplayColumnAndTheCaretStandsWhereTypingLands)
{
    // Row 3 starts with a tab; the moves below show its span as display columns 1 to 4, which puts
    // its "c" at display column 5.
    CNUVLexoraCtrlCore& ctrl = Make("abcdefgh\r\nab\r\n\tcdefgh\r\n");
    // Column 7 on the first row is "g", at display column 7, and the down moves try to keep that
    // display column.
    ctrl.MoveCaretTo(1, 7, /*bNotify=*/FALSE, /*bEnsureVisible=*/FALSE);
    ctrl.HandleKeyDown(kDown, FALSE, FALSE);
    EXPECT_EQ(2, ctrl.GetCurrentRow());
    EXPECT_EQ(3, ctrl.GetCurrentCol()) << "after the last character of the short row";
    EXPECT_EQ(3, m_host.Last(NUV_ECN_CARETMOVED)->b) << "the position shown is where the caret stands";
    const int nCaretX = m_host.m_rcCaret.left;
    // Two characters of 7 pixels lie before the caret on "ab": 14.
    EXPECT_EQ(ctrl.GetTextRect().left + 14, nCaretX);
    ctrl.HandleKeyDown(kDown, FALSE, FALSE);
    EXPECT_EQ(3, ctrl.GetCurrentRow());
    // After the tab's four columns come c, d and e, so display column 7 is "e", character 4, while
    // the notification reports display column 7.
    EXPECT_EQ(4, ctrl.GetCurrentCol()) << "display column 7 is character 4 after the tab";
    EXPECT_EQ(7, m_host.Last(NUV_ECN_CARETMOVED)->b);
    // A column inside a tab's span: the caret stands before the tab, where a character would go.
    ctrl.MoveCaretTo(3, 2, FALSE, FALSE);
    EXPECT_EQ(1, ctrl.GetCurrentCol());
    ctrl.PlaceCaret();
    EXPECT_EQ(ctrl.GetTextRect().left, m_host.m_rcCaret.left);
    // With virtual space the column is kept on the short row too.
    ctrl.SetVirtualSpace(TRUE, FALSE);
    ctrl.MoveCaretTo(1, 7, FALSE, FALSE);
    ctrl.HandleKeyDown(kDown, FALSE, FALSE);
    EXPECT_EQ(7, ctrl.GetCurrentCol());
    // Display column 7 begins after six columns of 7 pixels, 42 pixels in.
    EXPECT_EQ(ctrl.GetTextRect().left + 6 * 7, m_host.m_rcCaret.left);
}

TEST_F(CtrlCoreTest, HorizontalCaretKeysWrapRowsAndHomeIsSmart)
{
    // The second row has four spaces before "xy", so its first non-blank character is column 5 and
    // its end is column 7.
    CNUVLexoraCtrlCore& ctrl = Make("ab\r\n    xy");
    ctrl.MoveCaretTo(2, 1, FALSE, FALSE);
    ctrl.HandleKeyDown(kLeft, FALSE, FALSE);
    EXPECT_EQ(1, ctrl.GetCurrentRow());
    EXPECT_EQ(3, ctrl.GetCurrentCol()) << "to the end of the row above";
    ctrl.HandleKeyDown(kRight, FALSE, FALSE);
    EXPECT_EQ(2, ctrl.GetCurrentRow());
    EXPECT_EQ(1, ctrl.GetCurrentCol()) << "on to the next row's start";
    ctrl.HandleKeyDown(kHome, FALSE, FALSE);
    EXPECT_EQ(5, ctrl.GetCurrentCol()) << "the first character that is not blank";
    ctrl.HandleKeyDown(kHome, FALSE, FALSE);
    EXPECT_EQ(1, ctrl.GetCurrentCol());
    ctrl.HandleKeyDown(kHome, FALSE, FALSE);
    EXPECT_EQ(5, ctrl.GetCurrentCol());
    ctrl.HandleKeyDown(kEnd, FALSE, FALSE);
    EXPECT_EQ(7, ctrl.GetCurrentCol());
    ctrl.HandleKeyDown(kRight, FALSE, FALSE);
    EXPECT_EQ(2, ctrl.GetCurrentRow()) << "the last row ends the way";
    EXPECT_EQ(7, ctrl.GetCurrentCol());
    // With the first flag set, Home and End go to the text's first and last rows rather than the
    // ends of the row.
    ctrl.HandleKeyDown(kHome, TRUE, FALSE);
    EXPECT_EQ(1, ctrl.GetCurrentRow());
    ctrl.HandleKeyDown(kEnd, TRUE, FALSE);
    EXPECT_EQ(2, ctrl.GetCurrentRow());
    EXPECT_EQ(7, ctrl.GetCurrentCol());
    // In virtual space Right goes on past the end and Left stops at column 1.
    ctrl.SetVirtualSpace(TRUE, FALSE);
    ctrl.HandleKeyDown(kRight, FALSE, FALSE);
    EXPECT_EQ(8, ctrl.GetCurrentCol());
    ctrl.MoveCaretTo(2, 1, FALSE, FALSE);
    ctrl.HandleKeyDown(kLeft, FALSE, FALSE);
    EXPECT_EQ(2, ctrl.GetCurrentRow());
}

TEST_F(CtrlCoreTest, PageKeysMoveViewAndCaretByAPage)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(35));
    // The caret is on row 3, two rows below the top, and each page move keeps that offset while
    // the top moves by 10.
    ctrl.MoveCaretTo(3, 1, FALSE, FALSE);
    ctrl.HandleKeyDown(kPageDown, FALSE, FALSE);
    EXPECT_EQ(11, ctrl.GetTopRow());
    EXPECT_EQ(13, ctrl.GetCurrentRow()) << "the caret keeps its place on the screen";
    ctrl.HandleKeyDown(kPageDown, FALSE, FALSE);
    ctrl.HandleKeyDown(kPageDown, FALSE, FALSE);
    // The top goes 11, 21, 31, past 26, which is the first top that shows row 35 at the bottom, so
    // the last page may hold fewer than 10 rows.
    EXPECT_EQ(31, ctrl.GetTopRow());
    ctrl.HandleKeyDown(kPageDown, FALSE, FALSE);
    // The caret would go from 33 to 43, beyond the 35 rows, so it stops on row 35.
    EXPECT_EQ(35, ctrl.GetCurrentRow()) << "less than a page to go: the last row";
    ctrl.HandleKeyDown(kPageUp, FALSE, FALSE);
    EXPECT_EQ(21, ctrl.GetTopRow());
    ctrl.SetTopRow(6);
    // Top 6 less a page of 10 would fall below row 1, so both the top and the caret go to row 1.
    ctrl.HandleKeyDown(kPageUp, FALSE, FALSE);
    EXPECT_EQ(1, ctrl.GetTopRow()) << "within a page of row 1: the top";
    EXPECT_EQ(1, ctrl.GetCurrentRow());
    // Every move tells the parent where the caret is and that the view changed.
    const std::vector<int> arCodes = m_host.TakeCodes();
    ASSERT_GE(arCodes.size(), 2u);
    EXPECT_EQ(NUV_ECN_CARETMOVED, arCodes[arCodes.size() - 2]);
    EXPECT_EQ(NUV_ECN_VIEWCHANGED, arCodes.back());
}

TEST_F(CtrlCoreTest, ACaretMovedOutOfSightIsBroughtBackHorizontally)
{
    // 300 characters of 7 pixels make 2100 pixels, far wider than the 400-pixel client area.
    CNUVLexoraCtrlCore& ctrl = Make(std::string(300, 'x') + "\r\nshort\r\n");
    ctrl.HandleKeyDown(kEnd, FALSE, FALSE);
    CNUVLexoraDrawTextProcessor& proc = ctrl.GetDrawTextProcessor();
    EXPECT_GT(proc.GetScrollXOffset(), 0);
    EXPECT_TRUE(m_host.m_bCaretShown);
    EXPECT_GE(m_host.m_rcCaret.left, ctrl.GetTextRect().left);
    EXPECT_LT(m_host.m_rcCaret.right, ctrl.GetTextRect().right);
    ctrl.HandleKeyDown(kHome, FALSE, FALSE);
    EXPECT_EQ(0, proc.GetScrollXOffset());
}

TEST_F(CtrlCoreTest, GoingToTheEndOfAHugeRowLaysOutOnlyTheEnd)
{
    // Both passes measure through the host's measure, the one handed out as the layout measure:
    // first with a uniform advance, then with per-style widths.
    for (BOOL bUniform : {TRUE, FALSE})
    {
        m_host.m_measure.m_bUniform = bUniform;
        // Make destroys the previous pass's control, so each pass starts fresh.
        CNUVLexoraCtrlCore& ctrl = Make(std::string(5000000, 'q') + "\r\nshort");
        // The count is cleared after Make so only what the End key measures is counted. Fewer than
        // 20000 of the 5000000 bytes means the row was not laid out from its start.
        m_host.m_measure.m_nMeasuredBytes = 0;
        ctrl.HandleKeyDown(kEnd, FALSE, FALSE);
        EXPECT_EQ(5000001, ctrl.GetCurrentCol());
        EXPECT_LT(m_host.m_measure.m_nMeasuredBytes, 20000u) << "uniform " << bUniform;
        EXPECT_LT(ctrl.GetDrawTextProcessor().GetMemoryBytes(), 2000000u);
        // The caret stands in the text area, where the layout puts the row's end.
        EXPECT_TRUE(m_host.m_bCaretShown);
        EXPECT_GE(m_host.m_rcCaret.left, ctrl.GetTextRect().left);
        EXPECT_LT(m_host.m_rcCaret.right, ctrl.GetTextRect().right);
        int nRow = 0, nPos = 0, nVisible = 0, nCol = 0;
        // A hit test at the caret's own x, 3 pixels into the first row, must name the column the
        // caret stands on, so the partial layout and the caret agree.
        ctrl.HitTest(CPoint(m_host.m_rcCaret.left + 1, 3), -1, nRow, nPos, nVisible, nCol);
        EXPECT_EQ(5000001, nPos) << "a click on the caret puts it where it is";
        ctrl.HandleKeyDown(kHome, FALSE, FALSE);
        EXPECT_EQ(0, ctrl.GetDrawTextProcessor().GetScrollXOffset());
    }
}

TEST_F(CtrlCoreTest, APaintThatFindsTheParserBusyAsksOnceAndColoursTheRestLater)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(30));
    // While busy, the fake returns the defaults and FALSE for any row, acting as a parser that
    // holds its data.
    Link().m_bBusy = TRUE;
    Link().m_arRunQueries.clear();
    CRecordingCanvas canvas;
    ctrl.Draw(canvas, m_host.m_rcClient);
    // After the first FALSE the paint asks no more and draws the other rows in default colours.
    // The 10 texts are the 10 rows of the 160-pixel window.
    EXPECT_EQ(1u, Link().m_arRunQueries.size()) << "one wait, not one a row";
    size_t nTexts = 0;
    for (const NUV_PAINT_ITEM& item : canvas.m_arItems)
        nTexts += item.eOp == ENUVPaintOp::Text;
    EXPECT_EQ(10u, nTexts) << "every row is still drawn";
    EXPECT_EQ(1u, m_host.m_mapTimers.count(CNUVLexoraCtrlCore::c_nTimerParseRepaint)) << "a repaint follows";
    Link().m_bBusy = FALSE;
    Link().m_arRunQueries.clear();
    // Once the parser is free there is one query for each of the 10 visible rows. The canvas still
    // holds the first paint's items, which are not checked again.
    ctrl.Draw(canvas, m_host.m_rcClient);
    EXPECT_EQ(10u, Link().m_arRunQueries.size());
}

TEST_F(CtrlCoreTest, AClickPutsTheCaretOnTheCharacterBoundaryNearestThePoint)
{
    CNUVLexoraCtrlCore& ctrl = Make("one\r\n\tthree");
    const CRect rcText = ctrl.GetTextRect();
    ctrl.HandleLButtonDown(CPoint(rcText.left + 10, rcText.top + 16 + 3));
    EXPECT_EQ(2, ctrl.GetCurrentRow());
    EXPECT_EQ(1, ctrl.GetCurrentCol()) << "10 pixels lie before the middle of the tab's span";
    ctrl.HandleLButtonDown(CPoint(rcText.left + 16, rcText.top + 16 + 3));
    EXPECT_EQ(1, ctrl.GetCurrentCol()) << "still on the tab";
    ctrl.HandleLButtonDown(CPoint(rcText.left + 25, rcText.top + 16 + 3));
    EXPECT_EQ(2, ctrl.GetCurrentCol()) << "past the middle of the tab's last column";
    ctrl.HandleLButtonDown(CPoint(rcText.left + 300, rcText.top + 5));
    EXPECT_EQ(1, ctrl.GetCurrentRow());
    EXPECT_EQ(4, ctrl.GetCurrentCol()) << "right of the row's end: the end";
    const std::vector<int> arCodes = m_host.TakeCodes();
    EXPECT_NE(arCodes.end(), std::find(arCodes.begin(), arCodes.end(), NUV_ECN_CARETMOVED));
    EXPECT_EQ(NUV_ECN_MOUSELDOWN, arCodes.back()) << "the parent hears of the click last";
    // Below the last row the last row is taken.
    ctrl.HandleLButtonDown(CPoint(rcText.left + 3, rcText.bottom - 2));
    EXPECT_EQ(2, ctrl.GetCurrentRow());
}

TEST_F(CtrlCoreTest, FocusSendsTheCaretPositionAndEditsAreAllowedWhenNoParentCanBeAsked)
{
    CNUVLexoraCtrlCore& ctrl = Make("abc");
    ctrl.MoveCaretTo(1, 3, FALSE, FALSE);
    ctrl.HandleKillFocus();
    // Losing focus hides the caret; regaining focus shows it and sends the caret's place, row 1
    // and column 3, to the parent.
    EXPECT_FALSE(m_host.m_bCaretShown);
    ctrl.HandleSetFocus();
    ASSERT_NE(m_host.Last(NUV_ECN_CARETMOVED), nullptr);
    EXPECT_EQ(1, m_host.Last(NUV_ECN_CARETMOVED)->a);
    EXPECT_EQ(3, m_host.Last(NUV_ECN_CARETMOVED)->b);
    EXPECT_TRUE(m_host.m_bCaretShown);

    // No answer is set for NUV_ECN_TEXTCHANGING, so the fake parent answers 0 and the edit is
    // allowed, while an answer of 1 forbids it.
    EXPECT_TRUE(ctrl.QueryCanEdit());
    m_host.m_mapAnswers[NUV_ECN_TEXTCHANGING] = 1;
    EXPECT_FALSE(ctrl.QueryCanEdit()) << "the parent forbids it";
    m_host.m_bParent = FALSE;
    // Without a parent, SendNotifyToParent returns FALSE, and the control takes that as consent.
    EXPECT_TRUE(ctrl.QueryCanEdit()) << "a notification that cannot be sent allows the edit";
    ctrl.SetReadOnly(TRUE);
    m_host.m_bParent = TRUE;
    m_host.TakeCodes();
    EXPECT_FALSE(ctrl.QueryCanEdit());
    EXPECT_TRUE(m_host.TakeCodes().empty()) << "read-only decides without asking";
    NUV_NMHDR hdr;
    m_host.m_bParent = FALSE;
    // NotifyParent returns -1 when the host cannot send.
    EXPECT_EQ(-1, ctrl.NotifyParent(hdr, NUV_ECN_INSERTPRESSED));
}

TEST_F(CtrlCoreTest, ParserProgressRepaintsAtMostOnceAPaintThrottleAndTheEndRepaints)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(100));
    CNUVNotifyConnection* pParser = Link().GetParseConnection();
    // Ticks are set by hand: the parse starts at 10000 and the later times are measured against
    // it.
    m_ticks.Set(10000);
    pParser->SendEvent(nuvLexEventParseStarted);
    const int nRedraws = m_host.m_nRedrawsNow;
    // Within the throttle (1000 ms: three average paints of 333 ms) a visible progress waits.
    m_ticks.Set(10100);
    // Progress(3, 7) packs 3 << 16 | 7 = 196615, which the fake's GetParseProgressRows splits back
    // into rows 3 and 7, both on screen.
    pParser->SendEvent(nuvLexEventBlockCompleted, CNUVNotifyParam(CFakeColorLink::Progress(3, 7)));
    EXPECT_EQ(nRedraws, m_host.m_nRedrawsNow);
    ASSERT_EQ(1u, m_host.m_mapTimers.count(CNUVLexoraCtrlCore::c_nTimerParseRepaint));
    // The pending repaint's timer is 5000 ms here, five times the 1000 ms throttle; later it is
    // 30000 ms for a 6000 ms throttle.
    EXPECT_EQ(5000u, m_host.m_mapTimers[CNUVLexoraCtrlCore::c_nTimerParseRepaint]);
    const CFakeHost::NOTIFY* pState = m_host.Last(NUV_ECN_PARSERSTATE);
    ASSERT_NE(pState, nullptr);
    // a is event 2, and b and c are the first and last rows decoded from the payload.
    EXPECT_EQ(2, pState->a);
    EXPECT_EQ(3, pState->b);
    EXPECT_EQ(7, pState->c);
    // Later than the throttle: at once.
    m_ticks.Set(11500);
    // 1500 ms after the start is beyond the 1000 ms throttle, so there is one redraw now and the
    // pending timer is stopped.
    pParser->SendEvent(nuvLexEventBlockCompleted, CNUVNotifyParam(CFakeColorLink::Progress(5, 9)));
    EXPECT_EQ(nRedraws + 1, m_host.m_nRedrawsNow);
    EXPECT_EQ(0u, m_host.m_mapTimers.count(CNUVLexoraCtrlCore::c_nTimerParseRepaint));
    // Rows far below the screen do not repaint.
    m_ticks.Set(14000);
    // Rows 60 to 70 lie below the visible rows 1 to 10, so there is no repaint whatever the time.
    pParser->SendEvent(nuvLexEventBlockCompleted, CNUVNotifyParam(CFakeColorLink::Progress(60, 70)));
    EXPECT_EQ(nRedraws + 1, m_host.m_nRedrawsNow);
    // The end repaints.
    pParser->SendEvent(nuvLexEventParseFinished, CNUVNotifyParam(WPARAM(0x200)));
    EXPECT_EQ(nRedraws + 2, m_host.m_nRedrawsNow);
    // A slow paint raises the throttle: 3 x 2000 ms.
    for (int i = 0; i < 100; i++)
        ctrl.RecordPaintTime(2000);
    // After 100 paints of 2000 ms, the average the throttle is built on is 2000 ms, as the 30000
    // ms timer below shows.
    m_ticks.Set(20000);
    pParser->SendEvent(nuvLexEventParseStarted);
    m_ticks.Set(25000);
    // 5000 ms after this start is within the 6000 ms throttle, so the repaint waits on the timer.
    pParser->SendEvent(nuvLexEventBlockCompleted, CNUVNotifyParam(CFakeColorLink::Progress(1, 2)));
    EXPECT_EQ(30000u, m_host.m_mapTimers[CNUVLexoraCtrlCore::c_nTimerParseRepaint]);
}

TEST_F(CtrlCoreTest, AfterShutDownNoEventReachesTheControl)
{
    CNUVLexoraCtrlCore& ctrl = Make("x");
    // The notifications up to here are taken, so only something sent for the later parser event
    // could show.
    ctrl.ShutDown();
    m_host.TakeCodes();
    Link().GetParseConnection()->SendEvent(nuvLexEventParseStarted);
    EXPECT_TRUE(m_host.TakeCodes().empty());
}

TEST_F(CtrlCoreTest, AConfigurationFileMustExistAndTheInMemoryModeHandsOverItsTexts)
{
    CNUVLexoraCtrlCore& ctrl = Make("x");
    // A missing file is refused and the control stays in config-file mode. A path that names a
    // folder is refused too.
    EXPECT_FALSE(ctrl.SetConfigFile("/nonexistent/folder/Lexora.ini", TRUE));
    EXPECT_TRUE(ctrl.IsConfigFileMode());
    EXPECT_FALSE(ctrl.SetConfigFile("/", TRUE)) << "a folder is not a configuration file";
    // Empty theme text: nothing happens at all.
    ctrl.UseBuiltInConfig("scheme", "", FALSE, FALSE);
    EXPECT_TRUE(ctrl.IsConfigFileMode());
    EXPECT_TRUE(Link().m_arInMemory.empty());
    ctrl.UseBuiltInConfig("scheme", "theme", FALSE, FALSE);
    EXPECT_FALSE(ctrl.IsConfigFileMode());
    ASSERT_EQ(1u, Link().m_arInMemory.size());
    // The link receives the built-in INI text, the scheme and the theme, which the fake joins with
    // "|".
    EXPECT_EQ(std::string(CNUVLexoraCtrlOptions::c_pszBuiltInIniText) + "|scheme|theme", Link().m_arInMemory[0]);
    // An empty path with FALSE succeeds without returning to file mode. UseConfigFile does return
    // to it and clears the stored INI text.
    EXPECT_TRUE(ctrl.SetConfigFile("", FALSE));
    EXPECT_FALSE(ctrl.IsConfigFileMode());
    ctrl.UseConfigFile();
    EXPECT_TRUE(ctrl.IsConfigFileMode());
    EXPECT_TRUE(ctrl.GetOptions().m_strConfigIniText.IsEmpty());
}

TEST_F(CtrlCoreTest, SelectionNeedsRowsOfTheTextAndTheTextRoundTrips)
{
    // The trailing CRLF makes a third, empty row; row 4 does not exist, so the first Select fails.
    CNUVLexoraCtrlCore& ctrl = Make("one\r\ntwo\r\n");
    EXPECT_FALSE(ctrl.Select(1, 1, 4, 1, FALSE));
    // The caret goes to the selection's end, row 2 column 3.
    EXPECT_TRUE(ctrl.Select(1, 2, 2, 3, FALSE));
    EXPECT_EQ(2, ctrl.GetCurrentRow());
    EXPECT_EQ(3, ctrl.GetCurrentCol());
    EXPECT_TRUE(ctrl.GetSelection().HasSelection());
    // Selecting leaves the text unchanged, and it comes back with its trailing line break.
    EXPECT_EQ("one\r\ntwo\r\n", std::string(ctrl.GetText().GetString()));
    ctrl.SetText("a\r\nb\r\nc");
    EXPECT_EQ(3, ctrl.GetRowCount());
    EXPECT_EQ("a\r\nb\r\nc", std::string(ctrl.GetText().GetString()));
}

TEST_F(CtrlCoreTest, CopySettingsTakesCaretColoursAndOptionsWithoutWritingTheProfile)
{
    CNUVLexoraCtrlCore& first = Make(NumberedRows(20));
    first.MoveCaretTo(12, 3, FALSE, FALSE);
    first.SetRowBkColor(4, 0x123456);
    first.SetLineNumbers(FALSE, FALSE);
    first.SetShowWhitespace(TRUE);
    CFakeHost hostOther;
    // A second control on its own host shares the first control's buffer. It is shut down by hand
    // at the end, since TearDown resets only m_ptrCtrl.
    CNUVLexoraCtrlCore second(&hostOther);
    second.InitializeControl();
    second.SetTextBuffer(first.GetTextBuffer());
    // Every setter above passed FALSE and CopySettings writes nothing either, so the profile gets
    // no LineNumbers entry.
    second.CopySettings(first);
    EXPECT_EQ(12, second.GetCurrentRow());
    EXPECT_EQ(3, second.GetCurrentCol());
    EXPECT_EQ(0x123456u, second.GetRowBkColor(4));
    EXPECT_FALSE(second.GetLineNumbers());
    EXPECT_TRUE(second.GetShowWhitespace());
    EXPECT_FALSE(m_profile.HasEntry("Settings", "LineNumbers"));
    second.ShutDown();
}

TEST_F(CtrlCoreTest, AutoScrollZonesLieAlongTheTextAreaAndTheSpeedGrowsWithTheDepth)
{
    CNUVLexoraCtrlCore& ctrl = Make(NumberedRows(50));
    // Depth into a zone counts from its inner edge: 16 pixels in from the top or bottom and 7 from
    // the left or right. The count is the depth divided by half a zone (8 for rows, 3 for
    // columns), plus one.
    const CRect rc = ctrl.GetTextRect();   // zones: one row (16) high, one character (7) wide
    const CPoint ptMiddle = rc.CenterPoint();
    int nRows = 0, nCols = 0;
    // The codes are 0x100 for top, 0x1000 for bottom and 0x10 for right. A corner combines them,
    // with 0x101 for top and left, so left is 0x1.
    EXPECT_EQ(0, ctrl.AutoScrollHitTest(ptMiddle, nRows, nCols));
    // top+15 lies 1 pixel in from top+16, so 1/8 + 1 gives 1 row up.
    EXPECT_EQ(0x100, ctrl.AutoScrollHitTest(CPoint(ptMiddle.x, rc.top + 15), nRows, nCols));
    EXPECT_EQ(-1, nRows);
    // top-20 lies 36 pixels in from top+16, so 36/8 + 1 gives 5 rows up.
    EXPECT_EQ(0x100, ctrl.AutoScrollHitTest(CPoint(ptMiddle.x, rc.top - 20), nRows, nCols));
    EXPECT_EQ(-5, nRows) << "36 pixels into the zone: four half zones and one";
    // bottom-1 lies 15 pixels in from bottom-16, so 15/8 + 1 gives 2 rows down.
    EXPECT_EQ(0x1000, ctrl.AutoScrollHitTest(CPoint(ptMiddle.x, rc.bottom - 1), nRows, nCols));
    EXPECT_EQ(2, nRows);
    // right+10 lies 17 pixels in from right-7, so 17/3 + 1 gives 6 columns.
    EXPECT_EQ(0x10, ctrl.AutoScrollHitTest(CPoint(rc.right + 10, ptMiddle.y), nRows, nCols));
    EXPECT_EQ(6, nCols);
    // The left edge is 7 pixels in from left+7, so 7/3 + 1 gives 3 columns left. The row count of
    // the top zone is not checked here.
    EXPECT_EQ(0x101, ctrl.AutoScrollHitTest(CPoint(rc.left, rc.top), nRows, nCols));
    EXPECT_EQ(-3, nCols);
}

TEST_F(CtrlCoreTest, InsertTellsTheParentAndThenFlipsOverwriteWhichWidensTheCaret)
{
    CNUVLexoraCtrlCore& ctrl = Make("abc");
    // 0x2D is the Insert virtual key. The parent hears of it only once, and the overwrite mode
    // flips.
    ctrl.HandleKeyDown(0x2D, FALSE, FALSE);
    EXPECT_EQ(std::vector<int>{NUV_ECN_INSERTPRESSED}, m_host.TakeCodes());
    EXPECT_TRUE(ctrl.GetTextBuffer()->IsOverwriteMode());
    // 7 is the average character width from the fake measure.
    EXPECT_EQ(7, m_host.m_rcCaret.Width()) << "the wide caret is one average character in overwrite mode";
    ctrl.SetWideCaret(FALSE, FALSE);
    // Without the wide caret it is 2 pixels wide, even in overwrite mode.
    EXPECT_EQ(2, m_host.m_rcCaret.Width());
    ctrl.HandleKeyDown(0x2D, FALSE, FALSE);
    EXPECT_FALSE(ctrl.GetTextBuffer()->IsOverwriteMode());
}

TEST_F(CtrlCoreTest, RowColourOverridesIgnoreWhiteBackgroundsAndBlackTexts)
{
    CNUVLexoraCtrlCore& ctrl = Make("x");
    // A white background and a black text are not stored at all, so neither override exists
    // afterwards.
    ctrl.SetRowBkColor(3, 0xFFFFFF);
    ctrl.SetRowColor(3, 0);
    EXPECT_FALSE(ctrl.HasRowBkColor(3) || ctrl.HasRowColor(3));
    ctrl.SetRowBkColor(3, 0x80);
    ctrl.SetRowColor(3, 0xFF);
    EXPECT_EQ(0x80u, ctrl.GetRowBkColor(3));
    EXPECT_EQ(0xFFu, ctrl.GetRowColor(3));
    // Row -1 clears the background overrides, so row 3 reads white again while its text colour
    // stays.
    ctrl.SetRowBkColor(-1, 0);
    EXPECT_EQ(0xFFFFFFu, ctrl.GetRowBkColor(3));
    EXPECT_EQ(0xFFu, ctrl.GetRowColor(3));
}
}
