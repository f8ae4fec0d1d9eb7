// The saved bar layout: round trips through the registry-shaped and the ini profile, the values
// written, damaged profiles, dock lists naming a bar twice, and fitting to another screen.
#include <gtest/gtest.h>

#include <memory>

#include "commandbars/NUVBarLayoutState.h"
#include "common/NUVIniFileStore.h"
#include "common/NUVIniProfile.h"
#include "framework/base/Profile.h"
#include "support/TempFolder.h"

namespace
{
// The base of every section name: "-Summary", "-BarN" and "-DockBarN" are appended to it, and the
// status-bar values sit in the section of this name itself.
constexpr LPCTSTR kProfile = "CommandBars";

// Three bars. The menu bar keeps mostly default values. Toolbar 128 is hidden and last docked on
// dock bar 2. Dialog bar 1000 floats, with both client sizes set. The top dock list holds two
// rows, each ended by 0. The status bar is present, hidden and customizable, with two panes.
NUV_BAR_LAYOUT SampleLayout()
{
    NUV_BAR_LAYOUT layout;
    layout.szScreen = CSize(1600, 1200);
    NUV_BAR_STATE menu;
    menu.nBarID = 59392;
    menu.ptPos = CPoint(0, 0);
    menu.rcMRUDockPos = CRect(0, 0, 400, 24);
    NUV_BAR_STATE standard;
    standard.nBarID = 128;
    standard.bVisible = FALSE;
    standard.ptPos = CPoint(402, 0);
    standard.nMRUWidth = 250;
    standard.nMRUDockID = 2;
    standard.rcMRUDockPos = CRect(0, 30, 24, 300);
    standard.ptMRUFloatPos = CPoint(800, 600);
    NUV_BAR_STATE floating;
    floating.nBarID = 1000;
    floating.bFloating = TRUE;
    floating.ptPos = CPoint(800, 400);
    floating.ptMRUFloatPos = CPoint(800, 400);
    floating.bDialogBar = TRUE;
    floating.szDockingClient = CSize(150, 40);
    floating.szFloatingClient = CSize(300, 90);
    layout.arBars = {menu, standard, floating};
    layout.arDockLists[0] = {59392, 0, 128, 0};
    layout.statusBar.bPresent = TRUE;
    layout.statusBar.bVisible = FALSE;
    layout.statusBar.bAllowCustomize = TRUE;
    layout.statusBar.arPanes = {{59137, TRUE}, {59138, FALSE}};
    return layout;
}

// A layout with only the status bar's present and customize flags set, the same ones SampleLayout
// sets. Tests that compare the whole loaded layout with the saved one start from it.
NUV_BAR_LAYOUT AskForStatusBar()
{
    NUV_BAR_LAYOUT layout;
    layout.statusBar.bPresent = TRUE;
    layout.statusBar.bAllowCustomize = TRUE;
    return layout;
}

// An ini profile that owns its store; the store writes its file when the profile goes.
class COwningIniProfile : public CNUVIniProfile
{
public:
    // pStore.get() is taken before the move, so the base and m_pStore refer to the same store.
    // m_pStore is destroyed before the base.
    explicit COwningIniProfile(std::unique_ptr<CNUVIniFileStore> pStore) : CNUVIniProfile(pStore.get()), m_pStore(std::move(pStore)) {}

private:
    std::unique_ptr<CNUVIniFileStore> m_pStore;
};

// The two profile back ends: the registry's shape held in memory, and an ini file on disk that is
// read again from the file after every save.
struct ProfileBackEnd
{
    const char* pszName;
    BOOL bIniFile;
};
void PrintTo(const ProfileBackEnd& b, std::ostream* os) { *os << b.pszName; }

class BarLayoutBackEndTest : public ::testing::TestWithParam<ProfileBackEnd>
{
protected:
    void SetUp() override { Reopen(); }
    // For the ini back end, the old profile is released first, so its store writes the file; the
    // new profile then reads it back. The memory back end is made once and the same object is
    // returned on every call.
    INUVProfile& Reopen()
    {
        if (GetParam().bIniFile)
        {
            m_pProfile.reset();
            m_pProfile = std::make_shared<COwningIniProfile>(std::make_unique<CNUVIniFileStore>(m_folder.Path("Scrivora.ini").c_str()));
        }
        else if (!m_pProfile)
            m_pProfile = std::make_shared<CNUVMemoryProfile>();
        return *m_pProfile;
    }

    CTempFolder m_folder;
    std::shared_ptr<INUVProfile> m_pProfile;
};
}

TEST_P(BarLayoutBackEndTest, TheWholeLayoutRoundTrips)
{
    // Loaded through Reopen, so in the ini case everything comes back from the file on disk.
    const NUV_BAR_LAYOUT saved = SampleLayout();
    NUVBarLayout::Save(*m_pProfile, kProfile, saved);
    NUV_BAR_LAYOUT loaded = AskForStatusBar();
    ASSERT_TRUE(NUVBarLayout::Load(Reopen(), kProfile, loaded));
    EXPECT_EQ(loaded, saved);
}

// Two identical saves must leave the same values. A third save with one bar fewer must remove the
// Bar2 record: its BarID reads back as the default 0.
TEST_P(BarLayoutBackEndTest, SavingTwiceGivesTheSameValuesAndFewerBarsLeaveNoOldRecords)
{
    NUV_BAR_LAYOUT layout = SampleLayout();
    NUVBarLayout::Save(*m_pProfile, kProfile, layout);
    NUVBarLayout::Save(*m_pProfile, kProfile, layout);
    layout.arBars.pop_back();
    NUVBarLayout::Save(*m_pProfile, kProfile, layout);
    INUVProfile& profile = Reopen();
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Bar2", "BarID", 0), 0u);
    NUV_BAR_LAYOUT loaded = AskForStatusBar();
    ASSERT_TRUE(NUVBarLayout::Load(profile, kProfile, loaded));
    EXPECT_EQ(loaded, layout);
}

TEST_P(BarLayoutBackEndTest, OnlyValuesAwayFromTheirDefaultsAreWritten)
{
    NUVBarLayout::Save(*m_pProfile, kProfile, SampleLayout());
    INUVProfile& profile = Reopen();
    // A hidden toolbar says so; a visible one has no Visible value at all.
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Bar1", "Visible", 7), 0u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Bar0", "Visible", 7), 7u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Bar0", "MRUWidth", 7), 7u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Bar0", "DialogBarDockingClientCx", 7), 7u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Bar2", "DialogBarFloatingClientCy", 7), 90u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Summary", "Bars", 0), 3u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-DockBar0", "Bars", 0), 4u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-DockBar0", "Bar#2", 0), 128u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-DockBar1", "Bars", 7), 7u);
    EXPECT_EQ(profile.GetProfileInt("CommandBars", "StatusBar", 7), 0u);
    EXPECT_EQ(profile.GetProfileString("CommandBars", "StatusBarPanes", ""), "59137=1\n59138=0");
}

INSTANTIATE_TEST_SUITE_P(Profiles, BarLayoutBackEndTest,
    ::testing::Values(ProfileBackEnd{"Memory", FALSE}, ProfileBackEnd{"Ini", TRUE}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(BarLayoutTest, NothingSavedLoadsNothing)
{
    CNUVMemoryProfile profile;
    NUV_BAR_LAYOUT layout = SampleLayout();
    EXPECT_FALSE(NUVBarLayout::Load(profile, kProfile, layout));
    EXPECT_TRUE(layout.arBars.empty());
}

TEST(BarLayoutTest, ConsecutiveRowEndsAreWrittenOnceAndAnEmptyDockBarWritesNothing)
{
    CNUVMemoryProfile profile;
    NUV_BAR_LAYOUT layout = SampleLayout();
    layout.arDockLists[0] = {0, 59392, 0, 0, 128, 0};
    layout.arDockLists[3] = {0, 0};
    NUVBarLayout::Save(profile, kProfile, layout);
    EXPECT_EQ(profile.GetProfileInt("CommandBars-DockBar0", "Bars", 0), 5u);
    EXPECT_FALSE(profile.HasEntry("CommandBars-DockBar3", "Bars"));
    NUV_BAR_LAYOUT loaded;
    ASSERT_TRUE(NUVBarLayout::Load(profile, kProfile, loaded));
    EXPECT_EQ(loaded.arDockLists[0], (std::vector<UINT>{59392, 0, 128, 0}));
}

TEST(BarLayoutTest, ABarListedTwiceInTheDockListsIsPlacedOnce)
{
    CNUVMemoryProfile profile;
    NUVBarLayout::Save(profile, kProfile, SampleLayout());
    // Bar 128 again in the same list and in the bottom list; 59392 twice in one row.
    const int arTop[] = {59392, 59392, 0, 128, 0, 128, 0};
    for (int i = 0; i < 7; i++)
        profile.WriteProfileInt("CommandBars-DockBar0", CString("Bar#") + CString(std::to_string(i).c_str()), arTop[i]);
    profile.WriteProfileInt("CommandBars-DockBar0", "Bars", 7);
    profile.WriteProfileInt("CommandBars-DockBar1", "Bar#0", 128);
    profile.WriteProfileInt("CommandBars-DockBar1", "Bars", 1);
    NUV_BAR_LAYOUT loaded;
    ASSERT_TRUE(NUVBarLayout::Load(profile, kProfile, loaded));
    EXPECT_EQ(loaded.arDockLists[0], (std::vector<UINT>{59392, 0, 128, 0}));
    EXPECT_TRUE(loaded.arDockLists[1].empty());
}

// A damaged value in an otherwise good profile: the whole layout is refused.
struct DamageCase
{
    const char* pszName;
    const char* pszSection;
    const char* pszEntry;
    int nValue;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.pszName; }
class BarLayoutDamageTest : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(BarLayoutDamageTest, RefusesTheWholeLayout)
{
    const DamageCase& c = GetParam();
    CNUVMemoryProfile profile;
    NUVBarLayout::Save(profile, kProfile, SampleLayout());
    profile.WriteProfileInt(c.pszSection, c.pszEntry, c.nValue);
    NUV_BAR_LAYOUT loaded;
    EXPECT_FALSE(NUVBarLayout::Load(profile, kProfile, loaded));
    EXPECT_EQ(loaded, NUV_BAR_LAYOUT());
}

// MoreBarsThanRecords claims four bars where only Bar0 to Bar2 exist. SameBarTwice gives Bar2 the
// ID that Bar1 has. The remaining cases put a count, size, position, flag or ID out of its range.
INSTANTIATE_TEST_SUITE_P(Values, BarLayoutDamageTest, ::testing::Values(
    DamageCase{"BarCountInTheBillions", "CommandBars-Summary", "Bars", 2000000000},
    DamageCase{"NegativeBarCount", "CommandBars-Summary", "Bars", -1},
    DamageCase{"MoreBarsThanRecords", "CommandBars-Summary", "Bars", 4},
    DamageCase{"NegativeScreenSize", "CommandBars-Summary", "ScreenCX", -1600},
    DamageCase{"ZeroBarId", "CommandBars-Bar1", "BarID", 0},
    DamageCase{"BarIdOfAPopup", "CommandBars-Bar1", "BarID", 0x1000000},
    DamageCase{"SameBarTwice", "CommandBars-Bar2", "BarID", 128},
    DamageCase{"VisibleNotAFlag", "CommandBars-Bar0", "Visible", 5},
    DamageCase{"FloatingNotAFlag", "CommandBars-Bar0", "Floating", -1},
    DamageCase{"DockBarOutOfRange", "CommandBars-Bar1", "MRUDockID", 4},
    DamageCase{"PositionFarOffScreen", "CommandBars-Bar2", "XPos", 2000000000},
    DamageCase{"NegativeWidth", "CommandBars-Bar1", "MRUWidth", -5},
    DamageCase{"NegativeDialogSize", "CommandBars-Bar2", "DialogBarFloatingClientCx", -1},
    DamageCase{"DockListInTheBillions", "CommandBars-DockBar0", "Bars", 2000000000},
    DamageCase{"NegativeIdInDockList", "CommandBars-DockBar0", "Bar#0", -7}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(BarLayoutTest, PositionsScaleToTheCurrentScreenAndStayInsideTheWorkArea)
{
    NUV_BAR_LAYOUT layout = SampleLayout();
    NUVBarLayout::FitToScreen(layout, CSize(800, 600), CRect(0, 0, 800, 570));
    EXPECT_EQ(layout.arBars[2].ptPos, CPoint(400, 200));
    EXPECT_EQ(layout.arBars[2].ptMRUFloatPos, CPoint(400, 200));
    EXPECT_EQ(layout.arBars[1].ptMRUFloatPos, CPoint(400, 300));
    EXPECT_EQ(layout.arBars[1].rcMRUDockPos, CRect(0, 15, 12, 150));
    EXPECT_EQ(layout.arBars[0].ptPos, CPoint(0, 0));

    // Same screen: only what lies beyond the work area moves, to its edge.
    NUV_BAR_LAYOUT same = SampleLayout();
    // On the same screen nothing scales. x 5000 is outside the work area and is moved to its right
    // edge, 1600.
    same.arBars[2].ptPos = CPoint(5000, 300);
    NUVBarLayout::FitToScreen(same, CSize(1600, 1200), CRect(0, 0, 1600, 1170));
    EXPECT_EQ(same.arBars[2].ptPos, CPoint(1600, 300));
    EXPECT_EQ(same.arBars[1].ptPos, CPoint(402, 0));
}

TEST(BarLayoutTest, StatusBarPanesThatDoNotParseAreSkipped)
{
    CNUVMemoryProfile profile;
    NUVBarLayout::Save(profile, kProfile, SampleLayout());
    profile.WriteProfileString("CommandBars", "StatusBarPanes", "59137=0\nrubbish\n5=7\n59138=1x\n\n59140=1");
    NUV_BAR_LAYOUT loaded = AskForStatusBar();
    ASSERT_TRUE(NUVBarLayout::Load(profile, kProfile, loaded));
    EXPECT_EQ(loaded.statusBar.arPanes, (std::vector<std::pair<UINT, BOOL>>{{59137, FALSE}, {59140, TRUE}}));
}
