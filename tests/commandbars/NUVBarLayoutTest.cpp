// Toolbar and menu-bar layout: rows wrapped at groups, the hide mode, the floating shape searches,
// vertical bars and the expand button of a docked toolbar.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "commandbars/NUVBarLayout.h"

namespace
{
// Borders 3 on every side, 2 pixels between controls of a group, 1 between rows, 8 for a group.
NUV_BAR_LAYOUT_METRICS Metrics()
{
    NUV_BAR_LAYOUT_METRICS metrics;
    metrics.rcBorders = CRect(3, 3, 3, 3);
    metrics.szSpacing = CSize(2, 1);
    metrics.nSeparator = 8;
    return metrics;
}

// Buttons of 20 x 20; the characters of pszKinds say which begin a group ('|'), force a row
// ('/') or are hidden ('-'); '.' is a plain button.
std::vector<NUV_BAR_LAYOUT_ITEM> Buttons(const char* pszKinds)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems;
    for (const char* p = pszKinds; *p; p++)
    {
        NUV_BAR_LAYOUT_ITEM item;
        item.sz = CSize(20, 20);
        item.bBeginGroup = *p == '|';
        item.bWrapRow = *p == '/';
        item.bVisible = *p != '-';
        arItems.push_back(item);
    }
    return arItems;
}

// The rows as text: "0 1 | 2 3" lists the shown items by row; hidden ones are left out.
std::string Rows(const std::vector<NUV_BAR_LAYOUT_ITEM>& arItems)
{
    std::string str;
    int nRow = -1;
    for (size_t i = 0; i < arItems.size(); i++)
    {
        if (arItems[i].nRow < 0)
            continue;
        if (nRow >= 0)
            str += arItems[i].nRow != nRow ? " | " : " ";
        nRow = arItems[i].nRow;
        str += std::to_string(i);
    }
    return str;
}

NUV_BAR_LAYOUT_REQUEST Docked(int nLength, DWORD dwExtra = 0)
{
    NUV_BAR_LAYOUT_REQUEST request;
    request.nLength = nLength;
    request.dwMode = NUV_LM_HORZ | NUV_LM_HORZDOCK | NUV_LM_COMMIT | dwExtra;
    return request;
}

struct WrapCase
{
    const char* pszName;
    const char* pszKinds;
    NUV_BAR_LAYOUT_REQUEST request;
    const char* pszRows;
    int cx;
    int cy;
    DWORD dwResult;
};
void PrintTo(const WrapCase& c, std::ostream* os)
{
    *os << c.pszName;
}
class BarWrapTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(BarWrapTest, PlacesRowsAndMeasuresTheBar)
{
    const WrapCase& c = GetParam();
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons(c.pszKinds);
    DWORD dwResult = 0;
    const CSize sz = CNUVBarLayout(arItems, Metrics()).Calc(c.request, &dwResult);
    EXPECT_EQ(Rows(arItems), c.pszRows);
    EXPECT_EQ(sz.cx, c.cx);
    EXPECT_EQ(sz.cy, c.cy);
    EXPECT_EQ(dwResult, c.dwResult);
}

// Five buttons "..|.|" are 3 + 20+2+20 + 8+20+2+20 + 8+20 + 3 = 126 pixels wide in one row.
INSTANTIATE_TEST_SUITE_P(Bars, BarWrapTest, ::testing::Values(
    WrapCase{"OneRowWhenEverythingFits", "..|.|", Docked(200), "0 1 2 3 4", 126, 26, 0},
    WrapCase{"BreaksAtTheGroupThatDoesNotFit", "..|.|", Docked(100), "0 1 2 3 | 4", 98, 54, NUV_LAYOUT_WRAPPED},
    WrapCase{"BreaksAtTheNearestEarlierGroup", "..|.|", Docked(70), "0 1 | 2 3 | 4", 48, 82, NUV_LAYOUT_WRAPPED},
    WrapCase{"BreaksAtTheControlWithoutGroups", ".....", Docked(70), "0 1 2 | 3 4", 70, 47, NUV_LAYOUT_WRAPPED},
    WrapCase{"ForcedRowStart", "../..", Docked(500), "0 1 | 2 3 4", 70, 47, 0},
    WrapCase{"HideModeDropsTheRest", "..|.|", Docked(70, NUV_LM_HIDEWRAP), "0 1", 48, 26, NUV_LAYOUT_HIDDEN},
    WrapCase{"HideModeStopsAtAForcedRow", "...../..", Docked(50, NUV_LM_HIDEWRAP), "0 1 | 5 6", 48, 47, NUV_LAYOUT_HIDDEN},
    WrapCase{"InvisibleControlsTakeNoPlace", ".-.", Docked(500), "0 2", 48, 26, 0},
    WrapCase{"EmptyBarKeepsTheSizeOfOneButton", "--", Docked(500), "", 29, 28, 0},
    WrapCase{"StretchTakesTheWholeLength", "..", Docked(300, NUV_LM_STRETCH), "0 1", 300, 26, 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(BarLayoutTest, ControlsThinnerThanTheRowAreCentredUnlessTheBarSaysNo)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons("..");
    arItems[1].sz = CSize(20, 10);
    CNUVBarLayout(arItems, Metrics()).Calc(Docked(200));
    EXPECT_EQ(arItems[1].rc, CRect(25, 8, 45, 18));
    NUV_BAR_LAYOUT_METRICS metrics = Metrics();
    metrics.bCenter = FALSE;
    CNUVBarLayout(arItems, metrics).Calc(Docked(200));
    EXPECT_EQ(arItems[1].rc, CRect(25, 3, 45, 13));
}

TEST(BarLayoutTest, VerticalBarsLayColumns)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons("...");
    arItems[0].sz = CSize(30, 20);   // a wide control in a column of narrower ones
    NUV_BAR_LAYOUT_REQUEST request;
    request.nLength = 200;
    request.dwMode = NUV_LM_VERTDOCK | NUV_LM_COMMIT;
    request.bVertical = TRUE;
    const CSize sz = CNUVBarLayout(arItems, Metrics()).Calc(request);
    EXPECT_EQ(sz, CSize(36, 68));
    EXPECT_EQ(arItems[0].rc, CRect(3, 3, 33, 23));
    EXPECT_EQ(arItems[1].rc, CRect(8, 24, 28, 44));
    // Too short: a second column.
    request.nLength = 50;
    CNUVBarLayout(arItems, Metrics()).Calc(request);
    EXPECT_EQ(Rows(arItems), "0 1 | 2");
    EXPECT_EQ(arItems[2].rc.left, 35);
}

TEST(BarLayoutTest, FloatingBarKeepsTheNarrowestWidthWithTheSameRowCount)
{
    // At 100 pixels four buttons fit in the first row: two rows. Three a row also give two rows,
    // and that is the narrowest.
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons(".....");
    NUV_BAR_LAYOUT_REQUEST request;
    request.nLength = 100;
    request.dwMode = NUV_LM_HORZ | NUV_LM_COMMIT;
    EXPECT_EQ(CNUVBarLayout(arItems, Metrics()).Calc(request), CSize(70, 47));
    EXPECT_EQ(Rows(arItems), "0 1 2 | 3 4");
    // The most-recent width wins over the length with that mode.
    request.dwMode |= NUV_LM_MRUWIDTH;
    request.nMRUWidth = 200;
    EXPECT_EQ(CNUVBarLayout(arItems, Metrics()).Calc(request), CSize(114, 26));
}

TEST(BarLayoutTest, LengthAsHeightFindsTheNarrowestBarThatFits)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons(".....");
    NUV_BAR_LAYOUT_REQUEST request;
    request.nLength = 50;   // two rows of 20 fit, three do not
    request.dwMode = NUV_LM_HORZ | NUV_LM_LENGTHY | NUV_LM_COMMIT;
    EXPECT_EQ(CNUVBarLayout(arItems, Metrics()).Calc(request), CSize(70, 47));
}

TEST(BarLayoutTest, BalanceModeMakesATallBarRoughlySquare)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons("........");
    NUV_BAR_LAYOUT_REQUEST request;
    request.dwMode = NUV_LM_HORZ | NUV_LM_BALANCE | NUV_LM_COMMIT;
    // One a row would be 26 x 173; three a row is the first shape at least as wide as tall.
    EXPECT_EQ(CNUVBarLayout(arItems, Metrics()).Calc(request), CSize(70, 68));
}

TEST(ExpandLayoutTest, NarrowDockedBarShowsTheButtonAndHidesWhatDoesNotFit)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons("..|..");
    // 80 pixels: 11 go to the button, 3 + 3 to the borders; 63 hold two buttons and not the group.
    const NUV_EXPAND_LAYOUT layout = NUVCalcExpandLayout(arItems, Metrics(), Docked(80), /*bAlways=*/FALSE);
    EXPECT_TRUE(layout.bExpandButton);
    EXPECT_EQ(Rows(arItems), "0 1");
    EXPECT_TRUE(arItems[2].bHidden && arItems[3].bHidden);
    EXPECT_EQ(layout.sz, CSize(59, 26));
    EXPECT_EQ(layout.rcExpand, CRect(45, 3, 56, 23));
    CRect rcOverlap;
    EXPECT_FALSE(rcOverlap.IntersectRect(layout.rcExpand, arItems[1].rc));
}

TEST(ExpandLayoutTest, WideDockedBarHasNoButtonUnlessAlwaysShown)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons("..|..");
    NUV_EXPAND_LAYOUT layout = NUVCalcExpandLayout(arItems, Metrics(), Docked(300), /*bAlways=*/FALSE);
    EXPECT_FALSE(layout.bExpandButton);
    EXPECT_EQ(layout.sz, CSize(120, 26));
    layout = NUVCalcExpandLayout(arItems, Metrics(), Docked(300), /*bAlways=*/TRUE);
    EXPECT_TRUE(layout.bExpandButton);
    EXPECT_EQ(layout.sz, CSize(131, 26));
    EXPECT_EQ(Rows(arItems), "0 1 2 3 4");
}

TEST(ExpandLayoutTest, MeasuringLeavesRoomForTheButtonBesideTheSmallestBar)
{
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems = Buttons("..");
    NUV_BAR_LAYOUT_REQUEST request = Docked(1);
    request.dwMode &= ~NUV_LM_COMMIT;
    // At length 1 nothing fits: the empty bar (29) plus the button (11).
    EXPECT_EQ(NUVCalcExpandLayout(arItems, Metrics(), request, /*bAlways=*/FALSE).sz, CSize(40, 28));
    // A single control needs no room for the button.
    arItems = Buttons(".");
    request.nLength = 200;
    EXPECT_EQ(NUVCalcExpandLayout(arItems, Metrics(), request, /*bAlways=*/FALSE).sz, CSize(26, 26));
}

TEST(BarLayoutTest, PlacedControlsNeverOverlapAndStayInsideTheBar)
{
    std::mt19937 random(7);
    for (int nRun = 0; nRun < 200; nRun++)
    {
        std::vector<NUV_BAR_LAYOUT_ITEM> arItems(static_cast<size_t>(random() % 12 + 1));
        for (auto& item : arItems)
        {
            item.sz = CSize(static_cast<int>(random() % 60 + 5), static_cast<int>(random() % 30 + 5));
            item.bBeginGroup = random() % 3 == 0;
            item.bWrapRow = random() % 9 == 0;
            item.bVisible = random() % 7 != 0;
        }
        NUV_BAR_LAYOUT_REQUEST request = Docked(static_cast<int>(random() % 300 + 1), random() % 2 ? NUV_LM_HIDEWRAP : 0);
        request.bVertical = random() % 2;
        const CSize sz = CNUVBarLayout(arItems, Metrics()).Calc(request);
        const CRect rcBar(0, 0, sz.cx, sz.cy);
        for (size_t i = 0; i < arItems.size(); i++)
        {
            if (arItems[i].nRow < 0)
                continue;
            CRect rcUnion;
            rcUnion.UnionRect(rcBar, arItems[i].rc);
            EXPECT_EQ(rcUnion, rcBar) << "run " << nRun << " item " << i;
            for (size_t j = i + 1; j < arItems.size(); j++)
            {
                CRect rcBoth;
                EXPECT_FALSE(arItems[j].nRow >= 0 && rcBoth.IntersectRect(arItems[i].rc, arItems[j].rc))
                    << "run " << nRun << " items " << i << " and " << j;
            }
        }
    }
}
}
