// Row layout: characters, display columns and pixels, with tabs, virtual space and double-byte text.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "editor/control/CtrlTestSupport.h"
#include "editor/control/NUVLexoraDrawTextProcessor.h"
#include "support/FakeDbcsCodePage.h"

namespace
{
// A control showing one row, laid out as a paint lays it out (visible row 0).
class CLaidOutRow
{
public:
    CLaidOutRow(std::string_view text, int nTabSize, BOOL bVirtual, BOOL bUniform = FALSE)
        : m_ctrl(&m_host)
    {
        m_host.m_measure.m_bUniform = bUniform;
        m_ctrl.InitializeControl();
        // A second row, so that an empty first row exists too.
        SetLines(m_ctrl, std::string(text) + "\r\nnext");
        m_ctrl.SetTabSize(nTabSize, FALSE);
        m_ctrl.SetVirtualSpace(bVirtual, FALSE);
        m_ctrl.LayoutAreas();
        m_ctrl.LayoutRow(0, 1);
    }
    CNUVLexoraDrawTextProcessor& Proc() { return m_ctrl.GetDrawTextProcessor(); }

    CFakeColorLinkScope m_links;
    CFakeHost m_host;
    CNUVLexoraCtrlCore m_ctrl;
};

struct ConversionCase
{
    const char* pszName;
    const char* pszRow;
    int nTabSize;
    BOOL bVirtual;
    int nCharPos;      // 0-based
    int nDisplayCol;   // 0-based, where the character starts
    int nBackToChar;   // DisplayColToCharPos of that column
};
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class ConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(ConversionTest, CharacterAndDisplayColumnMapBothWays)
{
    const ConversionCase& c = GetParam();
    CLaidOutRow row(c.pszRow, c.nTabSize, c.bVirtual);
    EXPECT_EQ(c.nDisplayCol, row.Proc().CharPosToDisplayCol(0, c.nCharPos, c.bVirtual));
    EXPECT_EQ(c.nBackToChar, row.Proc().DisplayColToCharPos(0, c.nDisplayCol, c.bVirtual));
    // The control's 1-based conversions agree with the layout.
    EXPECT_EQ(c.nDisplayCol + 1, row.m_ctrl.CharPosToColumn(1, c.nCharPos + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConversionTest,
    ::testing::Values(ConversionCase{"PlainRow", "abcdef", 4, FALSE, 3, 3, 3},
                      ConversionCase{"TabAtRowStart", "\tx", 4, FALSE, 1, 4, 1},
                      ConversionCase{"TabBeforeStop", "ab\tx", 4, FALSE, 3, 4, 3},
                      ConversionCase{"TabOnStop", "abcd\tx", 4, FALSE, 5, 8, 5},
                      ConversionCase{"TabSizeThree", "a\t\tb", 3, FALSE, 3, 6, 3},
                      ConversionCase{"RowEnd", "ab\t", 4, FALSE, 3, 4, 3},
                      ConversionCase{"PastEndWithoutVirtualSpaceIsTheEnd", "ab", 4, FALSE, 5, 2, 2},
                      ConversionCase{"PastEndWithVirtualSpace", "ab", 4, TRUE, 5, 5, 5},
                      ConversionCase{"PastTabEndWithVirtualSpace", "\t", 4, TRUE, 3, 6, 3},
                      ConversionCase{"EmptyRowVirtual", "", 4, TRUE, 4, 4, 4},
                      ConversionCase{"EmptyRowNoVirtual", "", 4, FALSE, 4, 0, 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Every position maps to a column and back to itself (without virtual space, positions past the
// end to the end), and every column maps to the character covering it.
TEST(DrawTextProcessorLaws, ConversionsAreExactInversesAlsoPastTheRowEnd)
{
    CFakeDbcsScope dbcs;
    const char* const arRows[] = {"", "abc", "\t\tx", "a\tb\tcd", "\x82\xA0x\t\x82\xA1", " \t \t"};
    for (const char* pszRow : arRows)
    {
        for (BOOL bVirtual : {FALSE, TRUE})
        {
            CLaidOutRow row(pszRow, 4, bVirtual);
            CNUVLexoraDrawTextProcessor& proc = row.Proc();
            const int nChars = static_cast<int>(NUVCharCount(pszRow, std::strlen(pszRow)));
            const int nWidth = proc.CharPosToDisplayCol(0, nChars, bVirtual);
            for (int k = 0; k <= nChars + 3; k++)
            {
                const int d = proc.CharPosToDisplayCol(0, k, bVirtual);
                EXPECT_EQ(bVirtual ? k : std::min(k, nChars), proc.DisplayColToCharPos(0, d, bVirtual)) << pszRow << " k=" << k;
                EXPECT_EQ(d, row.m_ctrl.CharPosToColumn(1, k + 1) - 1) << pszRow << " k=" << k;
                EXPECT_EQ(bVirtual ? k : std::min(k, nChars), row.m_ctrl.ColumnToCharPos(1, d + 1) - 1) << pszRow << " k=" << k;
            }
            for (int d = 0; d <= nWidth + 3; d++)
            {
                // The character covering a column starts at or before it; past the end, the end.
                const int k = proc.DisplayColToCharPos(0, d, bVirtual);
                const int nStart = proc.CharPosToDisplayCol(0, k, bVirtual);
                EXPECT_LE(nStart, bVirtual ? d : std::min(d, nWidth)) << pszRow << " d=" << d;
                EXPECT_EQ(k + 1, row.m_ctrl.ColumnToCharPos(1, d + 1)) << pszRow << " d=" << d;
            }
        }
    }
}

TEST(DrawTextProcessorBadInput, BinaryBytesFarTabsHugeWidthsAndAbsurdTabSizesGiveAUsableRow)
{
    // Every byte but the line ends: each is one column, the tab up to its stop.
    std::string strBinary;
    for (int b = 1; b < 256; b++)
    {
        if (b != '\r' && b != '\n')
            strBinary.push_back(static_cast<char>(b));
    }
    {
        CLaidOutRow row(strBinary, 4, FALSE);
        const int nChars = static_cast<int>(strBinary.size());
        EXPECT_EQ(nChars + 3, row.Proc().CharPosToDisplayCol(0, nChars, FALSE));
        for (int k = 0; k <= nChars; k++)
            ASSERT_EQ(k, row.Proc().DisplayColToCharPos(0, row.Proc().CharPosToDisplayCol(0, k, FALSE), FALSE)) << k;
    }
    // A tab after a million characters spans to its stop, far out.
    {
        CLaidOutRow row(std::string(1000001, 'x') + "\tz", 8, FALSE);
        EXPECT_EQ(1000008, row.Proc().CharPosToDisplayCol(0, 1000002, FALSE));
        EXPECT_EQ(1000009, row.m_ctrl.CharPosToColumn(1, 1000003));
    }
    // Tabs whose columns pass the range of an int: the conversions saturate, the screen is drawn.
    {
        CLaidOutRow row(std::string(34000000, '\t'), 64, TRUE);
        EXPECT_EQ(INT_MAX, row.Proc().CharPosToDisplayCol(0, 34000000, TRUE));
        CRecordingCanvas canvas;
        row.m_ctrl.Draw(canvas, row.m_host.m_rcClient);
        EXPECT_FALSE(canvas.TextsAt(0).empty());
    }
    // Tab sizes out of range are 4.
    CLaidOutRow row("a\tb", 4, FALSE);
    for (int nTab : {0, -5, 65, 100000})
    {
        row.m_ctrl.SetTabSize(nTab, FALSE);
        EXPECT_EQ(4, row.m_ctrl.GetTabSize()) << nTab;
    }
}

TEST(DrawTextProcessorLaws, ATabMapsItsSpanToItselfAndAlignsPastIt)
{
    // "\tx" with tab size 4: display column 2 falls on the tab; character 2 is at column 5.
    CLaidOutRow row("\tx", 4, FALSE);
    EXPECT_EQ(1, row.m_ctrl.ColumnToCharPos(1, 2));
    EXPECT_EQ(5, row.m_ctrl.CharPosToColumn(1, 2));
    EXPECT_EQ(5, row.m_ctrl.AlignColumn(1, 2));
    EXPECT_EQ(4, row.Proc().AlignDisplayCol(0, 1, FALSE));
    EXPECT_EQ(5, row.Proc().AlignDisplayCol(0, 5, FALSE));
    EXPECT_EQ(5, row.Proc().AlignDisplayCol(0, 9, FALSE)) << "without virtual space the row's width is the limit";
    EXPECT_EQ(9, row.Proc().AlignDisplayCol(0, 9, TRUE));
}

TEST(DrawTextProcessorLaws, DoubleByteCharactersTakeOneColumnAndOneExtentEach)
{
    CFakeDbcsScope dbcs;
    CLaidOutRow row("\x82\xA0\x82\xA1z", 4, FALSE);
    CNUVLexoraDrawTextProcessor& proc = row.Proc();
    const CNUVLexoraDrawTextProcessor::CNUVRowInfo& info = *proc.FindRowInfo(0);
    ASSERT_EQ(3u, info.m_arCharX.size());
    EXPECT_EQ(14, info.m_arCharX[0]);
    EXPECT_EQ(28, info.m_arCharX[1]);
    EXPECT_EQ(35, info.m_arCharX[2]);
    EXPECT_EQ(2, proc.CharPosToDisplayCol(0, 2, FALSE));
    const int nLeft = proc.GetTextRect().left;
    // Each character's middle decides between the boundaries before and after it.
    const int arX[] = {5, 8, 20, 22, 30};
    const int arCol[] = {0, 1, 1, 2, 2};
    for (size_t i = 0; i < NUV_COUNTOF(arX); i++)
    {
        int nCol = -1;
        EXPECT_TRUE(proc.HitTestCol(0, nLeft + arX[i], nCol, FALSE));
        EXPECT_EQ(arCol[i], nCol) << "x " << arX[i];
    }
}

TEST(DrawTextProcessorLaws, PixelsAndColumnsBeyondTheRowEnd)
{
    CLaidOutRow row("ab", 4, TRUE);
    CNUVLexoraDrawTextProcessor& proc = row.Proc();
    const int nLeft = proc.GetTextRect().left;
    int nWidth = 0;
    EXPECT_EQ(nLeft + 14, proc.GetColPosX(0, 2, &nWidth, TRUE));
    EXPECT_EQ(7, nWidth) << "one space beyond the end";
    EXPECT_EQ(nLeft + 14 + 3 * 7, proc.GetColPosX(0, 5, &nWidth, TRUE));
    EXPECT_EQ(nLeft + 14, proc.GetColPosX(0, 5, &nWidth, FALSE)) << "without virtual space the end";
    int nCol = 0;
    EXPECT_FALSE(proc.HitTestCol(0, nLeft + 14 + 3 * 7 + 2, nCol, TRUE));
    EXPECT_EQ(5, nCol);
    EXPECT_FALSE(proc.HitTestCol(0, nLeft + 14 + 3 * 7 + 2, nCol, FALSE));
    EXPECT_EQ(2, nCol);
    EXPECT_FALSE(proc.HitTestCol(0, nLeft - 1, nCol, TRUE));
    EXPECT_EQ(0, nCol);
}

TEST(DrawTextProcessorLaws, ARowWiderThanTheScreenIsLaidOutOnlyWhereItCanBeSeen)
{
    const std::string strLong(1000000, 'x');
    for (BOOL bUniform : {FALSE, TRUE})
    {
        CLaidOutRow row(strLong, 4, FALSE, bUniform);
        const CNUVLexoraDrawTextProcessor::CNUVRowInfo& info = *row.Proc().FindRowInfo(0);
        EXPECT_FALSE(info.m_bToEnd);
        EXPECT_LT(info.m_arStrToDisp.size(), 2000u) << "bUniform " << bUniform;
        EXPECT_LT(row.m_host.m_measure.m_nMeasuredBytes, 2000u);
        // Conversions past the laid-out part still answer for the whole row.
        EXPECT_EQ(999999, row.Proc().CharPosToDisplayCol(0, 999999, FALSE));
        EXPECT_EQ(1000000, row.Proc().CharPosToDisplayCol(0, 1000005, FALSE));
        EXPECT_EQ(1000005, row.Proc().DisplayColToCharPos(0, 1000005, TRUE));
    }
}

TEST(DrawTextProcessorLaws, WithAUniformAdvanceAScrolledRowStartsAtTheFirstVisibleColumn)
{
    std::string strLong;
    for (int i = 0; i < 100000; i++)
        strLong += (i % 10 == 0) ? '\t' : 'y';
    CLaidOutRow row(strLong, 4, FALSE, /*bUniform=*/TRUE);
    row.m_ctrl.GetDrawTextProcessor().SetScrollXOffset(700000);
    row.m_host.m_measure.m_nMeasuredBytes = 0;
    row.m_ctrl.LayoutRow(0, 1);
    const CNUVLexoraDrawTextProcessor::CNUVRowInfo& info = *row.Proc().FindRowInfo(0);
    EXPECT_GT(info.m_nFirstChar, 0);
    EXPECT_LE(info.m_nFirstX, 700000);
    EXPECT_GT(info.m_nFirstX, 700000 - 7 * 4);
    EXPECT_LT(row.m_host.m_measure.m_nMeasuredBytes, 2000u);
    // The column under the text area's left edge, found by the hit test, is the one at 700000
    // pixels (or the boundary of a tab's span next to it).
    int nCol = 0;
    EXPECT_TRUE(row.Proc().HitTestCol(0, row.Proc().GetTextRect().left, nCol, FALSE));
    EXPECT_NEAR(100000, nCol, 3);
    const int k = row.Proc().DisplayColToCharPos(0, nCol, FALSE);
    EXPECT_EQ(row.m_ctrl.ColumnToCharPos(1, nCol + 1) - 1, k);
}
}
