// Status-bar panes: fixed and measured widths, the stretching message pane, and the panes cut off
// at the right edge of a narrow frame.
#include <gtest/gtest.h>

#include "commandbars/NUVStatusBarLayout.h"

namespace
{
NUV_STATUSPANE_LAYOUT Pane(int nWidth, UINT nStyle = 0)
{
    NUV_STATUSPANE_LAYOUT pane;
    pane.nWidth = nWidth;
    pane.nStyle = nStyle;
    return pane;
}

// The main frame's panes: message, "Ln %d, Col %d" (75), CAP, NUM and SCRL (measured 30 each).
std::vector<NUV_STATUSPANE_LAYOUT> MainFramePanes()
{
    return {Pane(0, NUV_SBPS_NOBORDERS | NUV_SBPS_STRETCH), Pane(75), Pane(30), Pane(30), Pane(30)};
}
}

TEST(StatusBarLayoutTest, TheMessagePaneTakesWhatTheFixedPanesLeave)
{
    std::vector<NUV_STATUSPANE_LAYOUT> arPanes = MainFramePanes();
    NUVCalcStatusBarLayout(arPanes, CRect(0, 2, 500, 22), 0, 2);
    // Fixed: 77 + 3 x 32 = 173, spacing 4 x 2 = 8: the message pane gets 500 - 181 = 319.
    EXPECT_EQ(arPanes[0].rcPane, CRect(0, 2, 319, 22));
    EXPECT_EQ(arPanes[1].rcPane, CRect(321, 2, 398, 22));
    EXPECT_EQ(arPanes[4].rcPane, CRect(468, 2, 500, 22));
    for (const auto& pane : arPanes)
        EXPECT_FALSE(pane.bCutOff);
}

TEST(StatusBarLayoutTest, ANarrowBarCutsOffThePanesThatDoNotFitFromTheRight)
{
    std::vector<NUV_STATUSPANE_LAYOUT> arPanes = MainFramePanes();
    NUVCalcStatusBarLayout(arPanes, CRect(0, 0, 150, 20), 0, 2);
    EXPECT_EQ(arPanes[1].rcPane, CRect(2, 0, 79, 20));
    EXPECT_EQ(arPanes[2].rcPane, CRect(81, 0, 113, 20));
    EXPECT_FALSE(arPanes[3].bCutOff);   // ends at 147
    EXPECT_TRUE(arPanes[4].bCutOff);
    EXPECT_TRUE(arPanes[4].rcPane.IsRectEmpty());
    // Narrower still: once a pane is cut off, every pane after it is too, even one that fits.
    arPanes = MainFramePanes();
    arPanes[3].nWidth = 0;
    arPanes[3].nStyle = NUV_SBPS_NOBORDERS;
    NUVCalcStatusBarLayout(arPanes, CRect(0, 0, 100, 20), 0, 2);
    EXPECT_TRUE(arPanes[2].bCutOff);
    EXPECT_TRUE(arPanes[3].bCutOff);
}

TEST(StatusBarLayoutTest, AStretchingPaneIsClippedToTheEdgeNotCutOff)
{
    std::vector<NUV_STATUSPANE_LAYOUT> arPanes = {Pane(40), Pane(80, NUV_SBPS_STRETCH)};
    NUVCalcStatusBarLayout(arPanes, CRect(0, 0, 100, 20), 0, 2);
    EXPECT_FALSE(arPanes[1].bCutOff);
    EXPECT_EQ(arPanes[1].rcPane, CRect(44, 0, 100, 20));
}

TEST(StatusBarLayoutTest, TwoStretchingPanesShareTheFreeWidthAndTheOddPixelGoesToTheSecond)
{
    std::vector<NUV_STATUSPANE_LAYOUT> arPanes = {Pane(0, NUV_SBPS_STRETCH | NUV_SBPS_NOBORDERS), Pane(0, NUV_SBPS_STRETCH | NUV_SBPS_NOBORDERS)};
    arPanes[1].bSeparator = FALSE;
    NUVCalcStatusBarLayout(arPanes, CRect(0, 0, 101, 20), 0, 2);
    EXPECT_EQ(arPanes[0].rcPane.Width(), 50);
    EXPECT_EQ(arPanes[1].rcPane.Width(), 51);
}

TEST(StatusBarLayoutTest, HiddenPanesTakeNoPlaceAndMarginsAreKept)
{
    std::vector<NUV_STATUSPANE_LAYOUT> arPanes = {Pane(20), Pane(20), Pane(20)};
    arPanes[1].bVisible = FALSE;
    arPanes[2].rcMargins = CRect(3, 1, 0, 2);
    NUVCalcStatusBarLayout(arPanes, CRect(0, 0, 200, 20), 5, 2);
    EXPECT_EQ(arPanes[0].rcPane, CRect(5, 0, 27, 20));
    EXPECT_TRUE(arPanes[1].rcPane.IsRectEmpty());
    EXPECT_EQ(arPanes[2].rcPane, CRect(32, 1, 54, 18));
    EXPECT_EQ(arPanes[2].nIndex, 2);
}
