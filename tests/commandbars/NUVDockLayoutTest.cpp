// Rows of a dock bar: bars at their preferred places, pushed apart, compressed when the row is too
// long, and moved to a line of their own when nothing can shrink enough.
#include <gtest/gtest.h>

#include "commandbars/NUVBarLayout.h"
#include "commandbars/NUVDockLayout.h"

namespace
{
// A toolbar 26 pixels thick. One that can hide controls is as long as it is offered, between its
// smallest and its full length; the others always take their full length.
class FakeDockedBar : public INUVDockedBar
{
public:
    FakeDockedBar(int nFull, int nPreferredLeft, int nSmallest = 0, BOOL bStretch = FALSE)
        : m_nFull(nFull), m_nSmallest(nSmallest), m_nPreferredLeft(nPreferredLeft), m_bStretch(bStretch)
    {
    }
    CSize CalcBarLayout(int nLength, DWORD dwMode) override
    {
        int nBarLength = m_nSmallest > 0 ? std::max(std::min(nLength, m_nFull), m_nSmallest) : m_nFull;
        if (dwMode & NUV_LM_STRETCH)
            nBarLength = std::max(nBarLength, nLength);
        if (dwMode & NUV_LM_COMMIT)
            m_nCommitted = nBarLength;
        return (dwMode & NUV_LM_VERTDOCK) ? CSize(26, nBarLength) : CSize(nBarLength, 26);
    }
    BOOL CanHideControls() const override { return m_nSmallest > 0; }
    BOOL IsStretched() const override { return m_bStretch; }
    CRect GetPreferredRect() const override { return CRect(m_nPreferredLeft, 0, m_nPreferredLeft + m_nFull, 26); }

    int m_nCommitted = -1;

private:
    int m_nFull;
    int m_nSmallest;
    int m_nPreferredLeft;
    BOOL m_bStretch;
};

constexpr DWORD kTop = NUV_LM_HORZ | NUV_LM_HORZDOCK;

CRect PlaceOf(const std::vector<NUV_DOCK_PLACE>& arPlaces, const INUVDockedBar* pBar)
{
    for (const NUV_DOCK_PLACE& place : arPlaces)
    {
        if (place.pBar == pBar)
            return place.rc;
    }
    return CRect(-1, -1, -1, -1);
}
}

TEST(DockLayoutTest, BarsKeepTheirPlacesAndOverlapsArePushedRight)
{
    FakeDockedBar a(100, 0);
    FakeDockedBar b(100, 50);    // overlaps a: pushed to touch it
    FakeDockedBar c(50, 400);    // room enough where it wants to be
    std::vector<NUV_DOCK_PLACE> arPlaces;
    const CSize sz = NUVCalcDockBarLayout({nullptr, &a, &b, &c, nullptr}, 600, kTop, /*bCommit=*/TRUE, &arPlaces);
    EXPECT_EQ(sz, CSize(0, 26));
    EXPECT_EQ(PlaceOf(arPlaces, &a), CRect(0, 0, 100, 26));
    EXPECT_EQ(PlaceOf(arPlaces, &b), CRect(100, 0, 200, 26));
    EXPECT_EQ(PlaceOf(arPlaces, &c), CRect(400, 0, 450, 26));
    EXPECT_EQ(b.m_nCommitted, 100);
}

TEST(DockLayoutTest, ABarPastTheEndIsPushedBackLeft)
{
    FakeDockedBar a(100, 0);
    FakeDockedBar b(100, 550);
    std::vector<NUV_DOCK_PLACE> arPlaces;
    NUVCalcDockBarLayout({nullptr, &a, &b, nullptr}, 600, kTop, /*bCommit=*/TRUE, &arPlaces);
    EXPECT_EQ(PlaceOf(arPlaces, &b), CRect(500, 0, 600, 26));
}

TEST(DockLayoutTest, TheBarThatCanHideControlsShrinksFirst)
{
    FakeDockedBar a(200, 0);
    FakeDockedBar b(200, 200, /*nSmallest=*/40);
    std::vector<NUV_DOCK_PLACE> arPlaces;
    const CSize sz = NUVCalcDockBarLayout({nullptr, &a, &b, nullptr}, 300, kTop | NUV_LM_STRETCH, /*bCommit=*/TRUE, &arPlaces);
    EXPECT_EQ(sz, CSize(NUV_MAX_BAR_LENGTH, 26));
    EXPECT_EQ(PlaceOf(arPlaces, &a), CRect(0, 0, 200, 26));
    EXPECT_EQ(PlaceOf(arPlaces, &b), CRect(200, 0, 300, 26));
    EXPECT_EQ(b.m_nCommitted, 100);
}

TEST(DockLayoutTest, WhenNothingShrinksEnoughTheLaterBarGetsALineOfItsOwn)
{
    FakeDockedBar a(200, 0);
    FakeDockedBar b(200, 200);
    const std::vector<INUVDockedBar*> arBars = {nullptr, &a, &b, nullptr};
    std::vector<NUV_DOCK_PLACE> arPlaces;
    const CSize sz = NUVCalcDockBarLayout(arBars, 300, kTop, /*bCommit=*/TRUE, &arPlaces);
    EXPECT_EQ(sz.cy, 52);
    EXPECT_EQ(PlaceOf(arPlaces, &a), CRect(0, 0, 200, 26));
    EXPECT_EQ(PlaceOf(arPlaces, &b), CRect(100, 26, 300, 52));   // its own place, pushed back inside
    // Even when it is first in the row's places: the order of the row decides.
    FakeDockedBar c(200, 250);
    FakeDockedBar d(200, 0);
    NUVCalcDockBarLayout({nullptr, &c, &d, nullptr}, 300, kTop, /*bCommit=*/TRUE, &arPlaces);
    EXPECT_EQ(PlaceOf(arPlaces, &c).top, 0);
    EXPECT_EQ(PlaceOf(arPlaces, &d).top, 26);
}

TEST(DockLayoutTest, RowsStackAndAStretchedBarFillsItsRow)
{
    FakeDockedBar menu(150, 0, /*nSmallest=*/0, /*bStretch=*/TRUE);
    FakeDockedBar tools(120, 0);
    std::vector<NUV_DOCK_PLACE> arPlaces;
    const CSize sz = NUVCalcDockBarLayout({nullptr, &menu, nullptr, &tools, nullptr}, 640, kTop, /*bCommit=*/TRUE, &arPlaces);
    EXPECT_EQ(sz.cy, 52);
    EXPECT_EQ(PlaceOf(arPlaces, &menu), CRect(0, 0, 640, 26));
    EXPECT_EQ(menu.m_nCommitted, 640);
    EXPECT_EQ(PlaceOf(arPlaces, &tools), CRect(0, 26, 120, 52));
}

TEST(DockLayoutTest, VerticalDockBarsLayColumns)
{
    FakeDockedBar a(100, 0);
    FakeDockedBar b(100, 0);
    std::vector<NUV_DOCK_PLACE> arPlaces;
    const CSize sz = NUVCalcDockBarLayout({nullptr, &a, nullptr, &b, nullptr}, 400, NUV_LM_VERTDOCK | NUV_LM_STRETCH, /*bCommit=*/TRUE, &arPlaces);
    EXPECT_EQ(sz, CSize(52, NUV_MAX_BAR_LENGTH));
    EXPECT_EQ(PlaceOf(arPlaces, &a), CRect(0, 0, 26, 100));
    EXPECT_EQ(PlaceOf(arPlaces, &b), CRect(26, 0, 52, 100));
}

TEST(DockLayoutTest, AnEmptyDockBarIsNotThickAndMeasuringPlacesNothing)
{
    EXPECT_EQ(NUVCalcDockBarLayout({nullptr}, 500, kTop, /*bCommit=*/FALSE, nullptr), CSize(0, 0));
    FakeDockedBar a(100, 0);
    NUVCalcDockBarLayout({nullptr, &a, nullptr}, 500, kTop, /*bCommit=*/FALSE, nullptr);
    EXPECT_EQ(a.m_nCommitted, -1);
}
