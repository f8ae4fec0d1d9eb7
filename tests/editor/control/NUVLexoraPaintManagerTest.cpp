// Paint plans of rows: coloured runs at their measured positions, selection, marks, gutter, profile values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "editor/control/CtrlTestSupport.h"
#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/control/NUVLexoraPaintManager.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "framework/base/Profile.h"

namespace
{
constexpr COLORREF kBlue = NUVRgb(0, 0, 255);
constexpr COLORREF kGreen = NUVRgb(0, 130, 0);

// Paint draws the whole client area onto a new recording canvas each time and drops the previous
// one, so a canvas reference from one Paint must not be used after the next.
class PaintPlanTest : public CCtrlFixture
{
protected:
    // An active control showing the text.
    CNUVLexoraCtrlCore& Make(std::string_view text)
    {
        CNUVLexoraCtrlCore& ctrl = CCtrlFixture::Make(text);
        ctrl.SetActive(TRUE);
        return ctrl;
    }
    CRecordingCanvas& Paint()
    {
        m_ptrCanvas = std::make_unique<CRecordingCanvas>();
        m_ptrCtrl->Draw(*m_ptrCanvas, m_host.m_rcClient);
        return *m_ptrCanvas;
    }
    const NUV_EDIT_COLORSET& Colors() { return m_ptrCtrl->GetPaintManager()->GetColors(); }
    // The steps of a kind within the row band at y.
    std::vector<const NUV_PAINT_ITEM*> Steps(ENUVPaintOp eOp, int y)
    {
        std::vector<const NUV_PAINT_ITEM*> ar;
        for (const NUV_PAINT_ITEM& item : m_ptrCanvas->m_arItems)
        {
            // Text steps carry their position in x and y, other steps in rc; rows are 16 pixels
            // high, so the band from y to y + 16 holds one row.
            const int nTop = eOp == ENUVPaintOp::Text ? item.y : item.rc.top;
            if (item.eOp == eOp && nTop >= y && nTop < y + 16)
                ar.push_back(&item);
        }
        return ar;
    }

    // Holds the canvas of the latest Paint, which Steps and the tests read.
    std::unique_ptr<CRecordingCanvas> m_ptrCanvas;
};

// Each run is from, to (0-based, end excluded), colour and bold; normal characters measure 7, so
// the runs start 0, 3 × 8 = 24 and 24 + 4 × 7 = 52 pixels past the text left.
TEST_F(PaintPlanTest, AColouredRowIsDrawnRunByRunAtTheMeasuredWidthsOfItsStyles)
{
    CNUVLexoraCtrlCore& ctrl = Make("int x; // c\r\n");
    Link().m_mapRuns[1] = {{0, 3, kBlue, TRUE}, {3, 7, NUV_COLOR_NOTSET, FALSE}, {7, 11, kGreen, FALSE}};
    CRecordingCanvas& canvas = Paint();
    const int nLeft = ctrl.GetTextRect().left;
    const std::vector<const NUV_PAINT_ITEM*> arTexts = canvas.TextsAt(0);
    ASSERT_EQ(3u, arTexts.size());
    EXPECT_EQ("int", canvas.TextOf(arTexts[0]));
    EXPECT_EQ(nLeft, arTexts[0]->x);
    EXPECT_EQ(700, arTexts[0]->style.lfWeight);
    EXPECT_EQ(kBlue, arTexts[0]->clrFore);
    EXPECT_EQ(" x; ", canvas.TextOf(arTexts[1]));
    EXPECT_EQ(nLeft + 3 * 8, arTexts[1]->x) << "bold characters are 8 pixels wide";
    EXPECT_EQ(400, arTexts[1]->style.lfWeight);
    EXPECT_EQ(Colors().clrText.GetEffective(), arTexts[1]->clrFore);
    EXPECT_EQ("// c", canvas.TextOf(arTexts[2]));
    EXPECT_EQ(nLeft + 3 * 8 + 4 * 7, arTexts[2]->x);
    EXPECT_EQ(kGreen, arTexts[2]->clrFore);
    for (const NUV_PAINT_ITEM* pItem : arTexts)
    {
        EXPECT_TRUE(pItem->bOpaque);
        EXPECT_EQ(Colors().clrBack.GetEffective(), pItem->clrBack);
        EXPECT_EQ(ctrl.GetTextRect().right, pItem->rc.right);
    }
    // The hit test uses those widths: the middle of "t" (16..24) and of the first blank (24..31).
    int nRow = 0, nPos = 0, nVisible = 0, nCol = 0;
    // A point left of a character's middle gives the position before it: 19 is left of 20, the
    // middle of "t", giving 3, while 20 gives 4; 28 is past 27.5, the blank's middle, giving 5.
    ctrl.HitTest(CPoint(nLeft + 19, 3), -1, nRow, nPos, nVisible, nCol);
    EXPECT_EQ(3, nPos);
    ctrl.HitTest(CPoint(nLeft + 20, 3), -1, nRow, nPos, nVisible, nCol);
    EXPECT_EQ(4, nPos);
    ctrl.HitTest(CPoint(nLeft + 28, 3), -1, nRow, nPos, nVisible, nCol);
    EXPECT_EQ(5, nPos);
    // Only the characters of the row were asked for, on screen.
    ASSERT_FALSE(Link().m_arRunQueries.empty());
    // "int x; // c" has 11 characters, so the query covers 0-based columns 0 to 10.
    EXPECT_EQ(0, Link().m_arRunQueries.front().nFirstCol);
    EXPECT_EQ(10, Link().m_arRunQueries.front().nLastCol);
}

// With colouring off the supplied runs are ignored: the row becomes one text step at normal weight
// in the text colour.
TEST_F(PaintPlanTest, WithColouringOffARowIsOnePieceInTheTextColours)
{
    CNUVLexoraCtrlCore& ctrl = Make("int x;\r\n");
    Link().m_mapRuns[1] = {{0, 3, kBlue, TRUE}, {3, 6, NUV_COLOR_NOTSET, FALSE}};
    ctrl.SetSyntaxColor(FALSE, FALSE);
    CRecordingCanvas& canvas = Paint();
    const std::vector<const NUV_PAINT_ITEM*> arTexts = canvas.TextsAt(0);
    ASSERT_EQ(1u, arTexts.size());
    EXPECT_EQ("int x;", canvas.TextOf(arTexts[0]));
    EXPECT_EQ(Colors().clrText.GetEffective(), arTexts[0]->clrFore);
    EXPECT_EQ(400, arTexts[0]->style.lfWeight);
}

TEST_F(PaintPlanTest, ASelectionSplitsTheRunsAndShowsTheSelectedLineEnd)
{
    CNUVLexoraCtrlCore& ctrl = Make("abcdef\r\nxy\r\n");
    ctrl.Select(1, 2, 2, 2, FALSE);   // from before "b" to after "x"
    CRecordingCanvas& canvas = Paint();
    const int nLeft = ctrl.GetTextRect().left;
    std::vector<const NUV_PAINT_ITEM*> arTexts = canvas.TextsAt(0);
    ASSERT_EQ(2u, arTexts.size());
    EXPECT_EQ("a", canvas.TextOf(arTexts[0]));
    EXPECT_EQ("bcdef", canvas.TextOf(arTexts[1]));
    EXPECT_EQ(Colors().clrHiliteBack.GetEffective(), arTexts[1]->clrBack);
    EXPECT_EQ(Colors().clrHiliteText.GetEffective(), arTexts[1]->clrFore);
    // The selection leaves row 1: one space width of selection after its text.
    bool bLineEnd = false;
    for (const NUV_PAINT_ITEM* pFill : Steps(ENUVPaintOp::Fill, 0))
    {
        if (pFill->clrFore == Colors().clrHiliteBack.GetEffective())
        {
            // Six characters of 7 pixels end at 42, so the line-end fill takes the next 7 pixels,
            // one space.
            EXPECT_EQ(nLeft + 6 * 7, pFill->rc.left);
            EXPECT_EQ(nLeft + 7 * 7, pFill->rc.right);
            bLineEnd = true;
        }
    }
    EXPECT_TRUE(bLineEnd);
    // On row 2 the selection ends at column 2, so only "x" gets the highlight back.
    arTexts = canvas.TextsAt(16);
    ASSERT_EQ(2u, arTexts.size());
    EXPECT_EQ("x", canvas.TextOf(arTexts[0]));
    EXPECT_EQ(Colors().clrHiliteBack.GetEffective(), arTexts[0]->clrBack);
    EXPECT_EQ("y", canvas.TextOf(arTexts[1]));
    EXPECT_EQ(Colors().clrBack.GetEffective(), arTexts[1]->clrBack);
    // With virtual space the selection runs on to the right edge.
    ctrl.SetVirtualSpace(TRUE, FALSE);
    Paint();
    bool bToEdge = false;
    for (const NUV_PAINT_ITEM* pFill : Steps(ENUVPaintOp::Fill, 0))
        bToEdge = bToEdge || (pFill->clrFore == Colors().clrHiliteBack.GetEffective() && pFill->rc.right == ctrl.GetTextRect().right);
    EXPECT_TRUE(bToEdge);
}

TEST_F(PaintPlanTest, AColumnSelectionTakesTheSameDisplayColumnsOnEveryRow)
{
    CNUVLexoraCtrlCore& ctrl = Make("abcdef\r\nx\tyz\r\nab\r\n");
    CNUVLexoraSelection& sel = ctrl.GetSelection();
    // Reset_disp and SetEnd_disp take a row and a 1-based display column; end column 6 is
    // excluded, giving columns 2 to 5.
    sel.Reset_disp(1, 2);
    sel.m_bBlockSelectionMode = TRUE;
    sel.SetEnd_disp(3, 6);   // display columns 2 to 5
    CRecordingCanvas& canvas = Paint();
    const COLORREF clrSelected = Colors().clrHiliteBack.GetEffective();
    auto Selected = [&](int y) {
        std::string str;
        for (const NUV_PAINT_ITEM* pText : canvas.TextsAt(y))
        {
            if (pText->clrBack == clrSelected)
                str += canvas.TextOf(pText);
        }
        return str;
    };
    EXPECT_EQ("bcde", Selected(0));
    EXPECT_EQ("   y", Selected(16)) << "the tab covering columns 2 to 4 is selected whole, then y at 5";
    EXPECT_EQ("b", Selected(32)) << "a short row: its characters up to its end";
    bool bLineEnd = false;
    for (const NUV_PAINT_ITEM* pFill : Steps(ENUVPaintOp::Fill, 32))
        bLineEnd = bLineEnd || pFill->clrFore == clrSelected;
    EXPECT_FALSE(bLineEnd) << "a column selection does not select line ends";
}

TEST_F(PaintPlanTest, AnInactiveControlDrawsTheSystemSelectionInTheInactiveColours)
{
    CNUVLexoraCtrlCore& ctrl = Make("abc\r\n");
    ctrl.Select(1, 1, 1, 3, FALSE);
    ctrl.SetActive(FALSE);
    CRecordingCanvas& canvas = Paint();
    std::vector<const NUV_PAINT_ITEM*> arTexts = canvas.TextsAt(0);
    ASSERT_EQ(2u, arTexts.size());
    EXPECT_EQ(Colors().clrInactiveHiliteBack.GetEffective(), arTexts[0]->clrBack);
    EXPECT_EQ(Colors().clrInactiveHiliteText.GetEffective(), arTexts[0]->clrFore);
    // A customised selection colour keeps its colour.
    ctrl.GetPaintManager()->SetColorHiliteBack(NUVRgb(1, 2, 3), FALSE);
    arTexts = Paint().TextsAt(0);
    EXPECT_EQ(NUVRgb(1, 2, 3), arTexts[0]->clrBack);
}

TEST_F(PaintPlanTest, TabsAndBlanksShowTheirGlyphsOnlyWhenWhiteSpaceIsViewed)
{
    CNUVLexoraCtrlCore& ctrl = Make("\tx y\r\n");
    CRecordingCanvas& canvas = Paint();
    // Without the white-space view, the tab at column 1 is drawn as blanks up to the stop at 5,
    // joined with the rest into one text step.
    EXPECT_EQ("    x y", canvas.TextOf(canvas.TextsAt(0)[0]));
    ctrl.SetShowWhitespace(TRUE);
    CRecordingCanvas& shown = Paint();
    // With it, the tab is a glyph byte and three blanks and the blank is one glyph byte, so the
    // columns stay four and one.
    EXPECT_EQ("\xBB   x\xB7y", shown.TextOf(shown.TextsAt(0)[0]));
}

TEST_F(PaintPlanTest, ABreakpointRowIsWhiteOnDarkRedAndABookmarkShowsItsCaretImage)
{
    CNUVLexoraCtrlCore& ctrl = Make("one\r\ntwo\r\nthree\r\n");
    CNUVLexoraLineMarksManager* pMarks = ctrl.GetTextBuffer()->GetMarksManager();
    // Row 2 gets a breakpoint and rows 1 and 3 bookmarks; the caret moves to row 3, whose bookmark
    // image differs because of it.
    pMarks->AddLineMark(2, NUV_LINEMARK_BREAKPOINT);
    pMarks->AddLineMark(1, NUV_LINEMARK_BOOKMARK);
    pMarks->AddLineMark(3, NUV_LINEMARK_BOOKMARK);
    ctrl.MoveCaretTo(3, 1, FALSE, FALSE);
    CRecordingCanvas& canvas = Paint();
    ASSERT_EQ(1u, Steps(ENUVPaintOp::Image, 0).size());
    EXPECT_EQ(CNUVLexoraPaintManager::c_nImageBookmark, Steps(ENUVPaintOp::Image, 0)[0]->nImage);
    EXPECT_EQ(CNUVLexoraPaintManager::c_nImageBreakpoint, Steps(ENUVPaintOp::Image, 16)[0]->nImage);
    EXPECT_EQ(CNUVLexoraPaintManager::c_nImageBookmarkOnCaretRow, Steps(ENUVPaintOp::Image, 32)[0]->nImage);
    // The breakpoint row's text takes these fixed colours in place of the colour set.
    const NUV_PAINT_ITEM* pText = canvas.TextsAt(16)[0];
    EXPECT_EQ(0xFFFFFFu, pText->clrFore);
    EXPECT_EQ(0x000080u, pText->clrBack);
    EXPECT_EQ(Colors().clrText.GetEffective(), canvas.TextsAt(32)[0]->clrFore) << "the next row is drawn normally";
    EXPECT_FALSE(ctrl.HasRowBkColor(2)) << "the overrides last for the row's painting only";
    // A parent that draws the marks itself gets each row's margin and suppresses the images.
    m_host.m_mapAnswers[NUV_ECN_PAINTMARGIN] = 1;
    m_host.m_arNotifies.clear();
    CRecordingCanvas& parentDrawn = Paint();
    EXPECT_TRUE(Steps(ENUVPaintOp::Image, 16).empty());
    EXPECT_EQ(Colors().clrText.GetEffective(), parentDrawn.TextsAt(16)[0]->clrFore);
    ASSERT_NE(m_host.Last(NUV_ECN_PAINTMARGIN), nullptr);
    EXPECT_EQ(10, m_host.Last(NUV_ECN_PAINTMARGIN)->a) << "every row on screen, past the text too";
}

TEST_F(PaintPlanTest, TheGutterHasAHalftoneMarginLineNumbersAndADottedSeparator)
{
    CNUVLexoraCtrlCore& ctrl = Make("a\r\nb\r\n");
    Paint();
    const CNUVLexoraPaintManager& pm = *ctrl.GetPaintManager();
    // The margin halftone mixes the window and button-face colours and ends at x 20.
    const std::vector<const NUV_PAINT_ITEM*> arHalftones = Steps(ENUVPaintOp::Halftone, 0);
    ASSERT_EQ(1u, arHalftones.size());
    EXPECT_EQ(pm.GetSysColors().clrWindow, arHalftones[0]->clrFore);
    EXPECT_EQ(pm.GetSysColors().clrBtnFace, arHalftones[0]->clrBack);
    EXPECT_EQ(20, arHalftones[0]->rc.right);
    const std::vector<const NUV_PAINT_ITEM*> arNumbers = Steps(ENUVPaintOp::LineNumber, 16);
    ASSERT_EQ(1u, arNumbers.size());
    EXPECT_EQ("2", m_ptrCanvas->TextOf(arNumbers[0]));
    // Numbers are right-aligned 2 pixels inside the line-number area; the dotted separator runs 1
    // pixel inside its right edge.
    EXPECT_EQ(ctrl.GetLineNumbersRect().right - 2, arNumbers[0]->rc.right);
    EXPECT_EQ(NUV_LINENUMBER_TEXT_COLOR, arNumbers[0]->clrFore);
    const std::vector<const NUV_PAINT_ITEM*> arDots = Steps(ENUVPaintOp::DottedVLine, 0);
    ASSERT_EQ(1u, arDots.size());
    EXPECT_EQ(ctrl.GetLineNumbersRect().right - 1, arDots[0]->x);
    // Rows past the text: margin and background, an empty number column.
    EXPECT_TRUE(Steps(ENUVPaintOp::LineNumber, 48).empty());
    EXPECT_FALSE(Steps(ENUVPaintOp::Halftone, 48).empty());
    EXPECT_TRUE(m_ptrCanvas->TextsAt(48).empty());
}

TEST_F(PaintPlanTest, AReadOnlyControlDrawsTheReadOnlyBackgroundUnlessTheNumbersAreCustomised)
{
    CNUVLexoraCtrlCore& ctrl = Make("a\r\n");
    ctrl.SetReadOnly(TRUE);
    CRecordingCanvas& canvas = Paint();
    const COLORREF clrReadOnly = Colors().clrReadOnlyBack.GetEffective();
    // Read-only text is drawn on the read-only back colour, and the line-number area is filled
    // with it while its own colour is not custom.
    EXPECT_EQ(clrReadOnly, canvas.TextsAt(0)[0]->clrBack);
    bool bNumbersReadOnly = false;
    for (const NUV_PAINT_ITEM* pFill : Steps(ENUVPaintOp::Fill, 0))
        bNumbersReadOnly = bNumbersReadOnly || (pFill->rc.left == ctrl.GetLineNumbersRect().left && pFill->clrFore == clrReadOnly);
    EXPECT_TRUE(bNumbersReadOnly);
    // Once clrLineNumberBack is custom, the number area uses it even on a read-only control.
    ctrl.GetPaintManager()->GetColors().clrLineNumberBack.SetCustomValue(NUVRgb(9, 9, 9));
    Paint();
    bool bCustom = false;
    for (const NUV_PAINT_ITEM* pFill : Steps(ENUVPaintOp::Fill, 0))
        bCustom = bCustom || (pFill->rc.left == ctrl.GetLineNumbersRect().left && pFill->clrFore == NUVRgb(9, 9, 9));
    EXPECT_TRUE(bCustom);
}

TEST_F(PaintPlanTest, PrintingWrapsARowAtThePageWidthAndStopsWhereThePageEnds)
{
    CNUVLexoraCtrlCore& ctrl = Make("short\r\n" + std::string(100, 'w') + "\r\nafter");
    // All three rows are selected so the checks can show that paper gets no selection.
    ctrl.Select(1, 1, 3, 3, FALSE);
    CRecordingCanvas canvas;
    canvas.m_bPrinting = TRUE;
    // No margin on paper: numbers (3 rows: 16 pixels), nodes 10, 4; the text from 30 to 300.
    EXPECT_EQ(3, ctrl.PrintPage(canvas, CRect(0, 0, 300, 100)));
    EXPECT_TRUE(ctrl.GetSelMargin()) << "the margin comes back after printing";
    const std::vector<const NUV_PAINT_ITEM*> arFirst = canvas.TextsAt(0);
    ASSERT_EQ(1u, arFirst.size());
    EXPECT_EQ("short", canvas.TextOf(arFirst[0]));
    EXPECT_EQ(30, arFirst[0]->x);
    EXPECT_FALSE(arFirst[0]->bOpaque) << "no selection and no background on paper";
    // 250 pixels hold 35 characters; continuation lines are indented by three characters.
    const int arY[] = {16, 32, 48, 64};
    // 35 + 32 + 32 + 1 = 100, the whole long row; its four lines fill y 16 to 64, so "after"
    // prints at 80.
    const size_t arLength[] = {35, 32, 32, 1};
    for (int i = 0; i < 4; i++)
    {
        const std::vector<const NUV_PAINT_ITEM*> arLine = canvas.TextsAt(arY[i]);
        ASSERT_EQ(1u, arLine.size()) << i;
        EXPECT_EQ(arLength[i], canvas.TextOf(arLine[0]).size()) << i;
        // Continuation lines start 3 × 7 = 21 pixels right of the text left.
        EXPECT_EQ(i == 0 ? 30 : 30 + 21, arLine[0]->x) << i;
    }
    EXPECT_EQ("after", canvas.TextOf(canvas.TextsAt(80)[0]));
    int nWrapStrokes = 0, nNumbers = 0;
    for (const NUV_PAINT_ITEM& item : canvas.m_arItems)
    {
        // Each Line step is one stroke of a wrap mark; a row gets one number however many lines it
        // wraps to, and paper gets no halftone, separator or fill.
        nWrapStrokes += item.eOp == ENUVPaintOp::Line;
        nNumbers += item.eOp == ENUVPaintOp::LineNumber;
        EXPECT_NE(ENUVPaintOp::Halftone, item.eOp);
        EXPECT_NE(ENUVPaintOp::DottedVLine, item.eOp);
        EXPECT_NE(ENUVPaintOp::Fill, item.eOp);
    }
    EXPECT_EQ(3 * 4, nWrapStrokes) << "each of the three wraps has its mark";
    EXPECT_EQ(3, nNumbers);
    // A row whose wrapped lines do not fit goes to the next page.
    CRecordingCanvas small;
    small.m_bPrinting = TRUE;
    // At 40 pixels the first row fits, but the second needs four 16-pixel lines, so PrintPage
    // stops after one row and does not split it.
    EXPECT_EQ(1, ctrl.PrintPage(small, CRect(0, 0, 300, 40)));
    EXPECT_TRUE(small.TextsAt(16).empty());
}

struct FormatCase
{
    const char* pszName;
    const char* pszFormat;
    int nRow;
    const char* pszText;
};
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.pszName;
}
class LineNumberFormatTest : public ::testing::TestWithParam<FormatCase>
{
};
// The format is used only if it has exactly one integer conversion; otherwise the plain number is
// shown. "%%" is a literal, not a conversion, and a width pads but never cuts, as "%03d" on 1234
// gives "1234".
TEST_P(LineNumberFormatTest, OnlyAFormatWithOneIntegerConversionIsUsed)
{
    EXPECT_EQ(std::string(GetParam().pszText),
              CNUVLexoraPaintManager::FormatLineNumber(GetParam().pszFormat, GetParam().nRow).Str());
}
INSTANTIATE_TEST_SUITE_P(
    Formats, LineNumberFormatTest,
    ::testing::Values(FormatCase{"ZeroPaddedShortNumber", "%03d", 7, "007"}, FormatCase{"ZeroPaddedLongNumber", "%03d", 1234, "1234"},
                      FormatCase{"Plain", "%d", 42, "42"}, FormatCase{"Empty", "", 42, "42"},
                      FormatCase{"AStringConversion", "%3s", 42, "42"}, FormatCase{"TwoConversions", "%3d%3d", 42, "42"},
                      FormatCase{"NoConversion", "3", 42, "42"}, FormatCase{"WidthWithText", "%4d.", 42, "  42."},
                      FormatCase{"PercentLiteral", "%%%3d", 42, "% 42"}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(PaintManagerRules, SplittingARunBySelection)
{
    // A run from a to b and a selection from s to e, ends excluded; pszPieces lists the pieces in
    // order, with a star on the selected ones.
    struct CASE
    {
        int a, b, s, e;
        const char* pszPieces;
    };
    // A selection that only touches the run, as 10 to 12 on 0 to 10, selects none of it; at most
    // three pieces come out, so three slots suffice.
    const CASE arCases[] = {{0, 10, 3, 6, "0-3 3-6* 6-10"}, {0, 10, 0, 10, "0-10*"}, {0, 10, 12, 15, "0-10"},
                            {0, 10, 5, 20, "0-5 5-10*"}, {5, 10, 0, 7, "5-7* 7-10"}, {0, 10, 10, 12, "0-10"}};
    for (const CASE& c : arCases)
    {
        CNUVLexoraPaintManager::NUV_RUN_PIECE arPieces[3];
        const int n = CNUVLexoraPaintManager::SplitBySelection(c.a, c.b, c.s, c.e, arPieces);
        std::string str;
        for (int i = 0; i < n; i++)
            str += (i ? " " : "") + std::to_string(arPieces[i].nFrom) + "-" + std::to_string(arPieces[i].nTo) + (arPieces[i].bSelected ? "*" : "");
        EXPECT_EQ(c.pszPieces, str);
    }
}

TEST(PaintManagerRules, ADisabledControlShowsGreysFromHalfToAlmostWhite)
{
    // Black maps to mid-grey and white to almost white; a colour such as red becomes a grey with
    // red and green equal.
    EXPECT_EQ(NUVRgb(0x80, 0x80, 0x80), CNUVLexoraPaintManager::GetDisabledColor(NUVRgb(0, 0, 0)));
    EXPECT_EQ(NUVRgb(0xFA, 0xFA, 0xFA), CNUVLexoraPaintManager::GetDisabledColor(NUVRgb(255, 255, 255)));
    const COLORREF clr = CNUVLexoraPaintManager::GetDisabledColor(NUVRgb(255, 0, 0));
    EXPECT_EQ(NUVGetRValue(clr), NUVGetGValue(clr));
}

// Installs a memory profile as the global one before each test and removes it after; Load builds a
// new manager whose UpdateMetrics reads its settings from that profile.
class PaintManagerProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { AfxSetProfile(&m_profile); }
    void TearDown() override { AfxSetProfile(nullptr); }
    CNUVSmartPtrInternalT<CNUVLexoraPaintManager> Load()
    {
        auto ptr = NUVMakeShared<CNUVLexoraPaintManager>();
        ptr->UpdateMetrics();
        return ptr;
    }
    CNUVMemoryProfile m_profile;
};

TEST_F(PaintManagerProfileTest, ColourValuesThatAreNotColoursGiveTheDefaults)
{
    // An int with a zero top byte is kept as a colour. A value with the top byte set, -1, or a
    // binary value in place of an int falls back to the default, which is not custom.
    m_profile.WriteProfileInt("Settings", "ColorText", 0x00112233);
    m_profile.WriteProfileInt("Settings", "ColorBack", static_cast<int>(0xFF000000u));
    m_profile.WriteProfileInt("Settings", "ColorHiliteBack", -1);
    const BYTE arBytes[3] = {1, 2, 3};
    m_profile.WriteProfileBinary("Settings", "ColorLineNumberText", arBytes, sizeof(arBytes));
    // Stores exactly the system highlight-text colour.
    m_profile.WriteProfileInt("Settings", "ColorHiliteText", static_cast<int>(NUV_EDIT_SYSCOLORS().clrHighlightText));
    auto ptr = Load();
    const NUV_EDIT_COLORSET& colors = ptr->GetColors();
    EXPECT_EQ(0x00112233u, colors.clrText.GetEffective());
    EXPECT_FALSE(colors.clrBack.IsCustomValue());
    EXPECT_FALSE(colors.clrHiliteBack.IsCustomValue());
    EXPECT_FALSE(colors.clrLineNumberText.IsCustomValue());
    EXPECT_EQ(NUV_LINENUMBER_TEXT_COLOR, colors.clrLineNumberText.GetEffective());
    EXPECT_FALSE(colors.clrHiliteText.IsCustomValue()) << "a value equal to the system's is not a custom value";
}

TEST_F(PaintManagerProfileTest, ALogFontOfTheWrongSizeGivesTheDefaultAndGarbageIsMadeSafe)
{
    // Ten bytes do not match sizeof(NUV_LOGFONT), so the stored font is ignored and the default is
    // used.
    const BYTE arShort[10] = {1, 2, 3};
    m_profile.WriteProfileBinary("Settings", "LogFont", arShort, sizeof(arShort));
    EXPECT_EQ(CNUVLexoraPaintManager::GetDefaultLogFont(), Load()->GetLogFont());

    NUV_LOGFONT lf;
    std::memset(static_cast<void*>(&lf), 'A', sizeof(lf));   // no end to the face name, absurd sizes and angles
    m_profile.WriteProfileBinary("Settings", "LogFont", reinterpret_cast<const BYTE*>(&lf), sizeof(lf));
    const NUV_LOGFONT lfRead = Load()->GetLogFont();
    // The face name is ended within its field at 31 characters, and height, escapement and weight
    // are replaced by the values checked below.
    EXPECT_EQ(31u, std::strlen(lfRead.lfFaceName));
    EXPECT_EQ(-13, lfRead.lfHeight);
    EXPECT_EQ(0, lfRead.lfEscapement);
    EXPECT_EQ(400, lfRead.lfWeight);

    NUV_LOGFONT lfGood = CNUVLexoraPaintManager::GetDefaultLogFont();
    lfGood.lfHeight = -20;
    std::strcpy(lfGood.lfFaceName, "Liberation Mono");
    m_profile.WriteProfileBinary("Settings", "LogFont", reinterpret_cast<const BYTE*>(&lfGood), sizeof(lfGood));
    // A font of the right size with sane fields is read back unchanged.
    EXPECT_EQ(lfGood, Load()->GetLogFont());
}

TEST_F(PaintManagerProfileTest, FontAndColourSettersWriteTheProfileAndKeepTheirValueWhenItFails)
{
    auto ptr = Load();
    NUV_LOGFONT lf = CNUVLexoraPaintManager::GetDefaultLogFont();
    lf.lfHeight = -16;
    // TRUE makes the setter write the profile: the font as the whole NUV_LOGFONT bytes, the colour
    // as an int.
    EXPECT_TRUE(ptr->SetFont(&lf, TRUE));
    std::vector<BYTE> data;
    ASSERT_TRUE(m_profile.GetProfileBinary("Settings", "LogFont", data));
    EXPECT_EQ(sizeof(NUV_LOGFONT), data.size());
    EXPECT_TRUE(ptr->SetColorBack(NUVRgb(1, 2, 3), TRUE));
    EXPECT_EQ(NUVRgb(1, 2, 3), m_profile.GetProfileInt("Settings", "ColorBack", 0));
    // With the profile read-only the setters return FALSE, yet the manager keeps the new value.
    m_profile.SetReadOnly(TRUE);
    lf.lfHeight = -18;
    EXPECT_FALSE(ptr->SetFont(&lf, TRUE));
    EXPECT_EQ(-18, ptr->GetLogFont().lfHeight);
    EXPECT_FALSE(ptr->SetColorText(NUVRgb(4, 5, 6), TRUE));
    EXPECT_EQ(NUVRgb(4, 5, 6), ptr->GetColors().clrText.GetEffective());
}
}
