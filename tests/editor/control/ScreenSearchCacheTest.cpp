// The screen cache: ranges parsed on screen, kept, cut and expired.
#include <gtest/gtest.h>

#include "editor/control/CtrlTestSupport.h"
#include "editor/control/ScreenSearchCache.h"
#include "framework/base/TickSource.h"

namespace
{
class ScreenSearchCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { AfxSetTickSource(&m_ticks); }
    void TearDown() override { AfxSetTickSource(nullptr); }

    std::vector<std::pair<int, int>> Ranges() const
    {
        std::vector<std::pair<int, int>> ar;
        for (const auto& block : m_cache.GetBlocks())
            ar.emplace_back(block.m_nStartRow, block.m_nEndRow);
        return ar;
    }
    const CNUVLexoraScreenParse* Lookup(int nRow, const std::vector<int>& arCollapsed = {}, int nLifetime = 180)
    {
        return m_cache.Lookup(nRow, 10, arCollapsed, nLifetime, &m_link);
    }

    CNUVManualTickSource m_ticks;
    CFakeColorLink m_link;
    CScreenSearchCache m_cache;
};

using RangeList = std::vector<std::pair<int, int>>;

TEST_F(ScreenSearchCacheTest, AMissParsesAPageFromTheRowAndLaterRowsOfItHit)
{
    const CNUVLexoraScreenParse* pParse = Lookup(5);
    ASSERT_NE(pParse, nullptr);
    EXPECT_EQ((RangeList{{5, 16}}), Ranges());
    EXPECT_EQ(pParse, Lookup(16));
    EXPECT_EQ(1u, m_link.m_arParses.size());
}

TEST_F(ScreenSearchCacheTest, ANewRangeStopsBeforeACachedOneAndAShortOneReachesBackAPage)
{
    Lookup(20);   // [20, 31]
    Lookup(18);   // [18, 19] is too short: it starts a page earlier
    EXPECT_EQ((RangeList{{20, 31}, {7, 19}}), Ranges());
    // Reaching back stops after the cached range below.
    m_cache.Clear();
    Lookup(1);    // [1, 12]
    Lookup(30);   // [30, 41]
    Lookup(28);   // [28, 29]: back to max(28 - 11, 13)
    EXPECT_EQ((RangeList{{1, 12}, {30, 41}, {17, 29}}), Ranges());
}

TEST_F(ScreenSearchCacheTest, ARangeStopsAtARowThatStartsACollapsedBlock)
{
    Lookup(3, {9});
    EXPECT_EQ((RangeList{{3, 9}}), Ranges());
}

TEST_F(ScreenSearchCacheTest, UnusedEntriesExpireAfterTheLifetime)
{
    Lookup(1);                  // [1, 12] used at 0
    m_ticks.Set(100000);
    Lookup(40);                 // [40, 51] used at 100 s
    m_ticks.Set(179999);
    Lookup(5);                  // used again just before 180 s: a hit, the entry stays
    m_ticks.Set(280000);
    Lookup(100);                // [40, 51] was last used 180 s ago: it goes
    EXPECT_EQ((RangeList{{1, 12}, {100, 111}}), Ranges());
    // With no lifetime nothing expires.
    m_ticks.Set(2000000000);
    Lookup(200, {}, 0);
    EXPECT_EQ(3u, m_cache.GetBlocks().size());
}

TEST_F(ScreenSearchCacheTest, ExpiryIsCheckedAtMostEveryLifetimeMilliseconds)
{
    // A lifetime of 180 s is checked at most every 180 ms.
    Lookup(1);                  // [1, 12] at 0
    m_ticks.Set(179990);
    Lookup(50);                 // checked: [1, 12] is younger than 180 s
    m_ticks.Set(180100);
    Lookup(100);                // 110 ms after the last check: not checked, [1, 12] survives
    EXPECT_EQ(3u, m_cache.GetBlocks().size());
    m_ticks.Set(180200);
    Lookup(150);                // checked again: [1, 12] goes
    EXPECT_EQ((RangeList{{50, 61}, {100, 111}, {150, 161}}), Ranges());
}

TEST_F(ScreenSearchCacheTest, InvalidatingARowCutsTheEntryHoldingItAndDropsLaterOnes)
{
    Lookup(1);
    Lookup(20);
    Lookup(40);
    m_cache.Invalidate(25);
    EXPECT_EQ((RangeList{{1, 12}, {20, 24}}), Ranges());
    m_cache.Invalidate(20);
    EXPECT_EQ((RangeList{{1, 12}}), Ranges()) << "an entry left without rows goes";
    m_cache.Invalidate(-1);
    EXPECT_TRUE(m_cache.GetBlocks().empty());
}

TEST_F(ScreenSearchCacheTest, NothingIsKeptWhenTheParseFailsOrThereIsNoScheme)
{
    m_link.m_bScreenParses = FALSE;
    EXPECT_EQ(nullptr, Lookup(1));
    EXPECT_TRUE(m_cache.GetBlocks().empty());
    m_link.m_bScheme = FALSE;
    m_link.m_arParses.clear();
    EXPECT_EQ(nullptr, Lookup(1));
    EXPECT_TRUE(m_link.m_arParses.empty());
}
}
