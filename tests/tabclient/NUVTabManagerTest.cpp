// Tab strips: widths by their rules, placement (tables), tabs tiling the strip, scroll arrows and
// ScrollIntoView, navigate buttons held and released, keys, reordering by drag, tooltips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabclient/NUVTabCaption.h"
#include "tabclient/NUVTabManager.h"

namespace
{
// 7 pixels per character, 13 high; with room for 16-pixel images tabs are 23 high, strips 26.
class CFixedPitchMeasure : public INUVTabTextMeasure
{
public:
    // With a fixed pitch, expected sizes can be worked out by hand: "main.cpp" is 8 characters, so
    // 56 pixels.
    int GetTextWidth(const CString& strText) const override { return 7 * strText.GetLength(); }
    int GetTextHeight() const override { return 13; }
};

class CRecordingStrip : public CNUVTabManager
{
public:
    using CNUVTabManager::CNUVTabManager;
    // Each reported reorder is stored as an (old index, new index) pair for comparison.
    void OnItemMoved(CNUVTabManagerItem* pItem, int nOld, int nNew) override { m_arMoves.push_back({nOld, nNew}); }
    void OnNavigateButtonClick(CNUVTabManagerNavigateButton* pButton) override { m_arClicks.push_back(pButton->m_nID); }
    // A tab captioned "locked" refuses selection, so tests can check that such a tab is never
    // picked up for a drag.
    BOOL OnBeforeSelect(CNUVTabManagerItem* pItem) override { return pItem->m_strCaption != "locked"; }
    std::vector<std::pair<int, int>> m_arMoves;
    std::vector<int> m_arClicks;
};

class TabStripFixture
{
public:
    TabStripFixture() : m_pPaint(new CNUVTabPaintManager)
    {
        m_pPaint->SetTextMeasure(&m_measure);
        m_pStrip = std::make_unique<CRecordingStrip>(m_pPaint);
        // From here only the strip keeps the paint manager alive, which is why Paint() asks the
        // strip for it.
        m_pPaint->InternalRelease();   // the strip holds it now
    }
    CNUVTabPaintManager* Paint() const { return m_pStrip->GetPaintManager(); }
    CRecordingStrip& Strip() { return *m_pStrip; }
    // Index -1 puts each new tab after the others, so the tabs keep the order in which they are
    // given.
    void AddTabs(std::initializer_list<const char*> arCaptions)
    {
        for (const char* psz : arCaptions)
            m_pStrip->AddTab(-1, psz);
    }
    std::vector<std::string> Order() const
    {
        std::vector<std::string> ar;
        for (int i = 0; i < m_pStrip->GetItemCount(); i++)
            ar.push_back(m_pStrip->GetItem(i)->m_strCaption.GetString());
        return ar;
    }
    static CPoint Center(const CRect& rc) { return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

private:
    // Declared before m_pStrip, so it is destroyed after the strip, whose paint manager keeps a
    // pointer to it.
    CFixedPitchMeasure m_measure;
    CNUVTabPaintManager* m_pPaint;
    std::unique_ptr<CRecordingStrip> m_pStrip;
};

// nLayout is the paint manager's layout mode, nMin and nMax are the width limits (0 in a case sets
// no limit), nImage is the image index (-1 for none), nCloseMode is the strip's close-button mode
// and nWidth is the expected width.
struct WidthCase
{
    const char* pszName;
    int nLayout;
    int nMin;
    int nMax;
    int nImage;
    int nCloseMode;
    const char* pszCaption;
    int nWidth;
};
// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.pszName; }
class TabWidthTest : public ::testing::TestWithParam<WidthCase>
{
};
}

TEST_P(TabWidthTest, FollowsTheWidthRules)
{
    const WidthCase& c = GetParam();
    TabStripFixture f;
    f.Paint()->m_nLayoutMode = c.nLayout;
    f.Paint()->m_nWidthMin = c.nMin;
    f.Paint()->m_nWidthMax = c.nMax;
    f.Strip().m_nTabCloseMode = c.nCloseMode;
    f.Strip().AddTab(0, c.pszCaption, nullptr, c.nImage);
    // Setting the whole rect lays out the strip, which fills in both m_nTabWidth and m_rcTab.
    f.Strip().SetWholeRect(CRect(0, 0, 600, 300));
    EXPECT_EQ(f.Strip().GetItem(0)->m_nTabWidth, c.nWidth);
    EXPECT_EQ(f.Strip().GetItem(0)->m_rcTab.Width(), c.nWidth);
}

// Worked widths: "main.cpp" is 56 plus 12 padding = 68; an image adds 16 (84); a close button adds
// 14 plus a 3-pixel gap (85); the 40 minimum raises "a" from 19 to 40; the 50 maximum cuts the
// 22-character name from 166 to 50; fixed layout gives 70 whatever the caption, and 50 when
// capped; an empty caption leaves only the 12 of padding.
INSTANTIATE_TEST_SUITE_P(Rules, TabWidthTest, ::testing::Values(
    WidthCase{"CaptionAndPadding", 0, 0, 0, -1, 0, "main.cpp", 8 * 7 + 12},
    WidthCase{"ImageWhenItHasOne", 0, 0, 0, 3, 0, "main.cpp", 8 * 7 + 12 + 16},
    WidthCase{"OwnCloseButtonAndGap", 0, 0, 0, -1, 1, "main.cpp", 8 * 7 + 12 + 14 + 3},
    WidthCase{"LimitedBelow", 0, 40, 0, -1, 0, "a", 40},
    WidthCase{"LimitedAbove", 0, 0, 50, -1, 0, "a_rather_long_name.cpp", 50},
    WidthCase{"FixedLayout", 2, 0, 0, -1, 0, "main.cpp", 70},
    WidthCase{"FixedLayoutLimitedAbove", 2, 0, 50, -1, 0, "main.cpp", 50},
    WidthCase{"EmptyCaption", 0, 0, 0, -1, 0, "", 12}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(TabManagerTest, TabsTileTheHeaderOneAfterAnotherOnEverySide)
{
    for (int nSide : {nuvTabStripTop, nuvTabStripBottom, nuvTabStripLeft, nuvTabStripRight})
    {
        // Names the failing side in any failure report from this pass of the loop.
        SCOPED_TRACE(nSide);
        TabStripFixture f;
        f.Paint()->m_nStripSide = nSide;
        f.AddTabs({"one.cpp", "two.h", "hidden", "three.txt"});
        // A hidden tab gets an empty rectangle and takes no room, which the running position below
        // relies on.
        f.Strip().GetItem(2)->m_bVisible = FALSE;
        f.Strip().SetWholeRect(CRect(10, 20, 610, 420));
        const BOOL bHorizontal = f.Strip().IsHorizontal();
        const CRect rcStrip = f.Strip().GetStripRect();
        CRect rcUnion = rcStrip;
        rcUnion.UnionRect(rcStrip, f.Strip().GetBodyRect());
        EXPECT_EQ(rcUnion, CRect(10, 20, 610, 420));
        EXPECT_EQ(bHorizontal ? rcStrip.Height() : rcStrip.Width(), 26);
        EXPECT_TRUE(f.Strip().GetItem(2)->m_rcTab.IsRectEmpty());
        // The first visible tab starts 2 pixels past the strip's start, and each later one starts
        // exactly where the previous one ended, so tabs neither overlap nor leave gaps.
        int nNext = (bHorizontal ? rcStrip.left : rcStrip.top) + 2;
        for (int i : {0, 1, 3})
        {
            const CRect& rc = f.Strip().GetItem(i)->m_rcTab;
            EXPECT_EQ(bHorizontal ? rc.left : rc.top, nNext);
            EXPECT_TRUE(rcStrip.PtInRect(rc.TopLeft()));
            nNext = bHorizontal ? rc.right : rc.bottom;
        }
        // Lengths: "one.cpp" 49+12 = 61, "two.h" 35+12 = 47 and "three.txt" 63+12 = 75; the hidden
        // tab adds nothing.
        EXPECT_EQ(f.Strip().GetTotalTabLength(), 61 + 47 + 75);
    }
}

TEST(TabManagerTest, ArrowsAppearWhenTabsNoLongerFitAndScrollIntoViewLeavesTwoPixels)
{
    TabStripFixture f;
    f.AddTabs({"one.cpp", "two.h", "three.txt"});
    f.Strip().SetWholeRect(CRect(0, 0, 400, 300));
    CNUVTabManagerNavigateButton* pLeft = f.Strip().FindNavigateButton(nuvTabButtonScrollLeft);
    CNUVTabManagerNavigateButton* pRight = f.Strip().FindNavigateButton(nuvTabButtonScrollRight);
    EXPECT_FALSE(pLeft->m_bShown);
    EXPECT_FALSE(pRight->m_bShown);
    EXPECT_FALSE(f.Strip().IsOverflowing());

    // 150 pixels cannot hold the 183 pixels of tabs, so both arrows appear; the left one is
    // disabled because the strip is not yet scrolled.
    f.Strip().SetWholeRect(CRect(0, 0, 150, 300));   // the frame narrows
    EXPECT_TRUE(pLeft->m_bShown);
    EXPECT_TRUE(pRight->m_bShown);
    EXPECT_FALSE(pLeft->m_bEnabled);
    EXPECT_TRUE(pRight->m_bEnabled);
    // The right arrow ends 2 pixels inside the strip's right edge (150), and the header ends 28
    // pixels before that (120), leaving the space the two arrows take.
    EXPECT_EQ(pRight->m_rcButton.right, 148);
    EXPECT_EQ(f.Strip().GetHeaderRect().right, 148 - 28);
    CNUVTabManagerItem* pLast = f.Strip().GetItem(2);
    f.Strip().ScrollIntoView(pLast);
    // The last tab's right edge comes to rest at 118, 2 pixels before the header's end at 120.
    EXPECT_EQ(pLast->m_rcTab.right, f.Strip().GetHeaderRect().right - 2);
    EXPECT_TRUE(pLeft->m_bEnabled);
    // And back to the first: it starts at the header's start plus the leading margin.
    f.Strip().ScrollIntoView(f.Strip().GetItem(0));
    EXPECT_EQ(f.Strip().GetScrollOffset(), 0);

    // Sized to fit, the strip never scrolls.
    f.Paint()->m_nLayoutMode = nuvTabLayoutSizeToFit;
    // In size-to-fit mode the tabs shrink to the strip, so no arrow is needed and ScrollIntoView
    // keeps the offset at 0.
    f.Strip().Reposition();
    EXPECT_FALSE(pLeft->m_bShown);
    f.Strip().ScrollIntoView(pLast);
    EXPECT_EQ(f.Strip().GetScrollOffset(), 0);
}

TEST(TabManagerTest, ScrollArrowsMoveByTheirStepAndNeverPastTheStart)
{
    TabStripFixture f;
    f.AddTabs({"one.cpp", "two.h", "three.txt", "four.cpp"});
    f.Strip().SetWholeRect(CRect(0, 0, 150, 300));
    CNUVTabManagerNavigateButton* pLeft = f.Strip().FindNavigateButton(nuvTabButtonScrollLeft);
    CNUVTabManagerNavigateButton* pRight = f.Strip().FindNavigateButton(nuvTabButtonScrollRight);
    // The press must start a button track and show the button as pressed; releasing over the same
    // button runs its action.
    auto click = [&](CNUVTabManagerNavigateButton* pButton) {
        ASSERT_EQ(f.Strip().HandleClick(TabStripFixture::Center(pButton->m_rcButton)), nuvTabTrackButton);
        EXPECT_TRUE(pButton->m_bPressed);
        f.Strip().TrackEnd(TabStripFixture::Center(pButton->m_rcButton), FALSE);
    };
    click(pRight);
    // One step of the right arrow moves the offset by 20; scrolling towards the later tabs makes
    // the offset negative.
    EXPECT_EQ(f.Strip().GetScrollOffset(), -20);
    f.Strip().SetScrollOffset(-10);
    // From -10 a 20-pixel step would reach +10, but the offset stops at 0.
    click(pLeft);
    EXPECT_EQ(f.Strip().GetScrollOffset(), 0);
    // A disabled arrow does not even press.
    EXPECT_EQ(f.Strip().HandleClick(TabStripFixture::Center(pLeft->m_rcButton)), nuvTabTrackNone);
    // Released away from the button, or cancelled: nothing happens.
    ASSERT_EQ(f.Strip().HandleClick(TabStripFixture::Center(pRight->m_rcButton)), nuvTabTrackButton);
    // Moving away from a held button releases its pressed look, and the release that follows,
    // still away from it, does nothing.
    f.Strip().TrackMove(CPoint(5, 200));
    EXPECT_FALSE(pRight->m_bPressed);
    f.Strip().TrackEnd(CPoint(5, 200), FALSE);
    ASSERT_EQ(f.Strip().HandleClick(TabStripFixture::Center(pRight->m_rcButton)), nuvTabTrackButton);
    // TRUE cancels the track, so the arrow does not scroll.
    f.Strip().TrackEnd(TabStripFixture::Center(pRight->m_rcButton), TRUE);
    EXPECT_EQ(f.Strip().GetScrollOffset(), 0);
    // Positive offsets are clamped to 0 as well.
    f.Strip().SetScrollOffset(25);
    EXPECT_EQ(f.Strip().GetScrollOffset(), 0);
}

TEST(TabManagerTest, DraggingATabOverOthersSwapsThemAndReportsTheMove)
{
    TabStripFixture f;
    f.AddTabs({"first", "second", "third"});
    f.Strip().SetWholeRect(CRect(0, 0, 600, 300));
    const CRect rcFirst = f.Strip().GetItem(0)->m_rcTab;
    const CRect rcSecond = f.Strip().GetItem(1)->m_rcTab;
    const CRect rcThird = f.Strip().GetItem(2)->m_rcTab;
    // Pressing a tab selects it and starts a drag track.
    ASSERT_EQ(f.Strip().HandleClick(TabStripFixture::Center(rcFirst)), nuvTabTrackDrag);
    EXPECT_EQ(f.Strip().GetSelectedItem()->m_strCaption, "first");
    // Passing over "third" swaps it with the dragged tab directly; "second" stays where it was.
    f.Strip().TrackMove(TabStripFixture::Center(rcThird));
    EXPECT_EQ(f.Order(), (std::vector<std::string>{"third", "second", "first"}));
    f.Strip().TrackMove(TabStripFixture::Center(rcSecond));
    EXPECT_EQ(f.Order(), (std::vector<std::string>{"third", "first", "second"}));
    f.Strip().TrackEnd(TabStripFixture::Center(rcSecond), FALSE);
    EXPECT_EQ(f.Strip().GetSelectedItem()->m_strCaption, "first");
    // Only one move is reported: the net change from index 0 to index 1, not the two swaps made
    // during the drag.
    EXPECT_EQ(f.Strip().m_arMoves, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(f.Strip().GetItem(1)->m_nPos, 1);

    // A click without moving reports nothing; a tab that refuses selection is not held.
    ASSERT_EQ(f.Strip().HandleClick(TabStripFixture::Center(f.Strip().GetItem(0)->m_rcTab)), nuvTabTrackDrag);
    // Cancelling without moving leaves the order unchanged and reports nothing.
    f.Strip().TrackEnd(CPoint(0, 0), TRUE);
    EXPECT_EQ(f.Strip().m_arMoves.size(), 1u);
    f.Strip().GetItem(2)->m_strCaption = "locked";
    // Lays the strip out again after the caption change.
    f.Strip().Reposition();
    // OnBeforeSelect refuses "locked", so no track starts and "third", selected at position 0
    // after the drag, stays selected.
    EXPECT_EQ(f.Strip().HandleClick(TabStripFixture::Center(f.Strip().GetItem(2)->m_rcTab)), nuvTabTrackNone);
    EXPECT_EQ(f.Strip().GetSelectedItem()->m_strCaption, "third");
}

struct KeyCase
{
    const char* pszName;
    int nSide;
    BOOL bRightToLeft;
    // nSelected and nExpected are tab positions, m_nPos.
    int nSelected;   // before
    UINT nKey;
    BOOL bHandled;
    int nExpected;   // after
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.pszName; }
class TabKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(TabKeyTest, MovesTheSelectionAmongSelectableTabs)
{
    const KeyCase& c = GetParam();
    TabStripFixture f;
    f.Paint()->m_nStripSide = c.nSide;
    // Positions 0 to 4 hold a, hidden, b, disabled and c; only 0, 2 and 4 can be selected, so
    // every expected position is one of them.
    f.AddTabs({"a", "hidden", "b", "disabled", "c"});
    f.Strip().GetItem(1)->m_bVisible = FALSE;
    f.Strip().GetItem(3)->m_bEnabled = FALSE;
    f.Strip().SetWholeRect(CRect(0, 0, 600, 400));
    f.Strip().SelectTab(f.Strip().GetItem(c.nSelected));
    EXPECT_EQ(f.Strip().HandleTabKey(c.nKey, c.bRightToLeft), c.bHandled);
    EXPECT_EQ(f.Strip().GetSelectedItem()->m_nPos, c.nExpected);
}

// Right from 0 skips hidden position 1 and lands on 2, and from 2 it skips disabled position 3 and
// lands on 4. At either end the key is still handled but nothing moves. In right-to-left order,
// Left moves forward from 0 to 2. A key that runs across the strip's direction is consumed without
// moving, and a key that is not a navigation key (0x41) is not handled.
INSTANTIATE_TEST_SUITE_P(Keys, TabKeyTest, ::testing::Values(
    KeyCase{"RightSkipsHiddenTabs", nuvTabStripTop, FALSE, 0, NUV_TABKEY_RIGHT, TRUE, 2},
    KeyCase{"RightSkipsDisabledTabs", nuvTabStripTop, FALSE, 2, NUV_TABKEY_RIGHT, TRUE, 4},
    KeyCase{"RightStopsAtTheEnd", nuvTabStripTop, FALSE, 4, NUV_TABKEY_RIGHT, TRUE, 4},
    KeyCase{"LeftStopsAtTheStart", nuvTabStripTop, FALSE, 0, NUV_TABKEY_LEFT, TRUE, 0},
    KeyCase{"LeftInRightToLeftGoesOn", nuvTabStripTop, TRUE, 0, NUV_TABKEY_LEFT, TRUE, 2},
    KeyCase{"HomeAndEnd", nuvTabStripTop, FALSE, 2, NUV_TABKEY_END, TRUE, 4},
    KeyCase{"Home", nuvTabStripBottom, FALSE, 4, NUV_TABKEY_HOME, TRUE, 0},
    KeyCase{"DownIsConsumedOnAHorizontalStrip", nuvTabStripTop, FALSE, 2, NUV_TABKEY_DOWN, TRUE, 2},
    KeyCase{"DownMovesOnAVerticalStrip", nuvTabStripLeft, FALSE, 2, NUV_TABKEY_DOWN, TRUE, 4},
    KeyCase{"RightIsConsumedOnAVerticalStrip", nuvTabStripRight, FALSE, 2, NUV_TABKEY_RIGHT, TRUE, 2},
    KeyCase{"OtherKeysAreNotHandled", nuvTabStripTop, FALSE, 2, 0x41, FALSE, 2}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(TabManagerTest, TooltipsFollowTheTipModeAndButtonsShowTheirOwn)
{
    TabStripFixture f;
    f.AddTabs({"one.cpp", "a_very_long_name.cpp"});
    f.Strip().GetItem(0)->m_strToolTip = "C:\\src\\one.cpp";
    f.Strip().GetItem(1)->m_strToolTip = "C:\\src\\a_very_long_name.cpp";
    // In 160 pixels the 213 pixels of tabs overflow, so the long tab is cut off by the header's
    // end.
    f.Strip().SetWholeRect(CRect(0, 0, 160, 300));
    const CPoint ptOne = TabStripFixture::Center(f.Strip().GetItem(0)->m_rcTab);
    CRect rcShownOfLong;
    rcShownOfLong.IntersectRect(f.Strip().GetItem(1)->m_rcTab, f.Strip().GetHeaderRect());
    // The point is taken inside the part of the long tab that is shown, which is where its
    // rectangle meets the header.
    const CPoint ptLong = TabStripFixture::Center(rcShownOfLong);
    // With the default tip mode, only a tab whose caption is not fully shown gives its tooltip.
    EXPECT_EQ(f.Strip().GetToolTipAt(ptOne), "");   // fully shown
    EXPECT_EQ(f.Strip().GetToolTipAt(ptLong), "C:\\src\\a_very_long_name.cpp");
    // Tip mode 1 gives the tooltip of every tab, whether or not it is cut off.
    f.Paint()->m_nTipMode = 1;
    EXPECT_EQ(f.Strip().GetToolTipAt(ptOne), "C:\\src\\one.cpp");
    f.Paint()->m_nTipMode = 0;
    // With tip mode 0 even the cut-off tab gives no tooltip, so the default mode, which did give
    // it, is not 0.
    EXPECT_EQ(f.Strip().GetToolTipAt(ptLong), "");
    CNUVTabManagerNavigateButton* pRight = f.Strip().FindNavigateButton(nuvTabButtonScrollRight);
    pRight->m_strToolTip = "Scroll Right";
    // A navigate button gives its own tooltip whatever the tip mode is.
    EXPECT_EQ(f.Strip().GetToolTipAt(TabStripFixture::Center(pRight->m_rcButton)), "Scroll Right");
}

TEST(TabManagerTest, OwnerButtonsShowWhenTabsOverflowAndRunWhenClicked)
{
    TabStripFixture f;
    f.AddTabs({"one.cpp", "two.h"});
    CNUVTabManagerNavigateButton* pFiles = f.Strip().AddNavigateButton(
        std::make_unique<CNUVTabManagerNavigateButton>(nuvTabButtonActiveFiles, nuvTabButtonWhenNeeded, "Files"));
    // With the arrows hidden, the owner button is the only button that can take the end of the
    // strip.
    f.Strip().SetButtonVisibility(nuvTabButtonScrollLeft, nuvTabButtonHidden);
    f.Strip().SetButtonVisibility(nuvTabButtonScrollRight, nuvTabButtonHidden);
    f.Strip().SetWholeRect(CRect(0, 0, 400, 300));
    EXPECT_FALSE(pFiles->m_bShown);
    f.Strip().SetWholeRect(CRect(0, 0, 100, 300));
    ASSERT_TRUE(pFiles->m_bShown);
    // It ends 2 pixels inside the strip's right edge, which is at 100.
    EXPECT_EQ(pFiles->m_rcButton.right, 98);
    ASSERT_EQ(f.Strip().HandleClick(TabStripFixture::Center(pFiles->m_rcButton)), nuvTabTrackButton);
    f.Strip().TrackEnd(TabStripFixture::Center(pFiles->m_rcButton), FALSE);
    // The click reaches OnNavigateButtonClick with the button's ID.
    EXPECT_EQ(f.Strip().m_arClicks, std::vector<int>{nuvTabButtonActiveFiles});
}

TEST(TabManagerTest, RemovingTabsForgetsTheSelectionAndNewTabsGetColoursInTurn)
{
    TabStripFixture f;
    f.AddTabs({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    EXPECT_EQ(f.Strip().GetItem(0)->m_clrTab, NUV_TAB_AUTOCOLOR);
    // Automatic colours cycle through 8 values: tab 7 gets NUV_TAB_AUTOCOLOR + 7 and tab 8 starts
    // again at NUV_TAB_AUTOCOLOR.
    EXPECT_EQ(f.Strip().GetItem(7)->m_clrTab, NUV_TAB_AUTOCOLOR + 7);
    EXPECT_EQ(f.Strip().GetItem(8)->m_clrTab, NUV_TAB_AUTOCOLOR);
    // An index past the end appends the tab, and index 0 puts it first.
    f.Strip().AddTab(99, "end");
    f.Strip().AddTab(0, "start");
    EXPECT_EQ(f.Order().front(), "start");
    EXPECT_EQ(f.Order().back(), "end");
    f.Strip().SelectTab(f.Strip().GetItem(3));
    f.Strip().RemoveTab(3);
    // Removing the selected tab leaves no tab selected.
    EXPECT_EQ(f.Strip().GetSelectedItem(), nullptr);
    f.Strip().RemoveTab(-1);
    f.Strip().RemoveTab(100);
    // Out-of-range indexes are ignored: 9 + 2 - 1 = 10 tabs remain, renumbered from 0 without
    // gaps.
    EXPECT_EQ(f.Strip().GetItemCount(), 10);
    for (int i = 0; i < f.Strip().GetItemCount(); i++)
        EXPECT_EQ(f.Strip().GetItem(i)->m_nPos, i);
    f.Strip().RemoveAllTabs();
    EXPECT_EQ(f.Strip().GetItemCount(), 0);
    // With no tabs, even Home is not handled.
    EXPECT_FALSE(f.Strip().HandleTabKey(NUV_TABKEY_HOME));
}

TEST(TabCaptionTest, TheParseTraceIsCutOffAndTheModifiedMarkStays)
{
    EXPECT_EQ(NUVTabCaptionFromTitle("main.cpp"), "main.cpp");
    EXPECT_EQ(NUVTabCaptionFromTitle("main.cpp * "), "main.cpp *");
    // Everything from " :.:" on is cut off, with the trailing spaces, while the " *" modified mark
    // stays.
    EXPECT_EQ(NUVTabCaptionFromTitle("main.cpp * :.: *** Parser Started"), "main.cpp *");
    EXPECT_EQ(NUVTabCaptionFromTitle("main.cpp :.:  Parsed in 3 ms"), "main.cpp");
    // A ":.:" with no space before it stays part of the name.
    EXPECT_EQ(NUVTabCaptionFromTitle("odd:.:name.txt"), "odd:.:name.txt");
    EXPECT_EQ(NUVTabCaptionFromTitle(""), "");
    // Each '&' is doubled so that a menu shows it as text instead of making it a mnemonic.
    EXPECT_EQ(NUVTabCaptionForMenu("R&D & more.txt"), "R&&D && more.txt");
}

TEST(TabManagerTest, CaptionsAreMeasuredAgainOnlyWhenTheyOrTheFontChange)
{
    class CCountingMeasure : public CFixedPitchMeasure
    {
    public:
        int GetTextWidth(const CString& strText) const override
        {
            m_nCalls++;
            return CFixedPitchMeasure::GetTextWidth(strText);
        }
        // Mutable because GetTextWidth is const.
        mutable int m_nCalls = 0;
    };
    CCountingMeasure measure;
    TabStripFixture f;
    f.Paint()->SetTextMeasure(&measure);
    f.AddTabs({"one.cpp", "two.h"});
    f.Strip().SetWholeRect(CRect(0, 0, 400, 300));
    // Counts the measurements made by the first layout, so the checks below compare against them.
    const int nCalls = measure.m_nCalls;
    f.Strip().Reposition();
    f.Strip().SelectTab(f.Strip().GetItem(1));
    // Neither a new layout nor a change of selection measures again, so the widths of unchanged
    // captions are reused.
    EXPECT_EQ(measure.m_nCalls, nCalls);
    f.Strip().GetItem(0)->m_strCaption = "renamed.cpp";
    f.Strip().Reposition();
    EXPECT_EQ(measure.m_nCalls, nCalls + 1);
    // Only the renamed caption is measured again, once: "renamed.cpp" is 11 × 7 + 12 = 89.
    EXPECT_EQ(f.Strip().GetItem(0)->m_nTabWidth, 11 * 7 + 12);
    // Setting a measure again counts as a new font, so both captions are measured again, bringing
    // the total to nCalls + 3.
    f.Paint()->SetTextMeasure(&measure);   // another font
    f.Strip().Reposition();
    EXPECT_EQ(measure.m_nCalls, nCalls + 3);
}
