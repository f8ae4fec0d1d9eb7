// The colour table, the blend formula, the colour-scheme detection and the command-bar font rules.
#include <gtest/gtest.h>

#include "commandbars/NUVColorManager.h"

// Each case blends clrA into clrB channel by channel. The cases show that weights below 100 act as
// percentages and weights from 100 up act as tenths of a percent, so 100 gives 10 percent of A
// (200 * 100/1000 + 100 * 900/1000 = 110). Halves round up, as 255 * 0.5 = 127.5 becomes 128.
struct BlendCase
{
    const char* pszName;
    COLORREF clrA;
    COLORREF clrB;
    int nWeight;
    COLORREF clrResult;
};
// Names the case in failure output by its name field rather than by the raw bytes of the struct.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.pszName; }
class ColorBlendTest : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(ColorBlendTest, WeighsEachChannelAndRounds)
{
    const BlendCase& c = GetParam();
    EXPECT_EQ(CNUVColorManager::BlendColors(c.clrA, c.clrB, c.nWeight), c.clrResult);
}

// PerMille333 traces as 255 * 333 / 1000 = 84.915, which rounds to 85 in each channel;
// PercentNinetyNine gives 198 + 1 = 199.
INSTANTIATE_TEST_SUITE_P(Weights, ColorBlendTest, ::testing::Values(
    BlendCase{"PercentHalf", NUVRgb(255, 0, 100), NUVRgb(0, 255, 0), 50, NUVRgb(128, 128, 50)},
    BlendCase{"PercentRoundsHalfUp", NUVRgb(1, 0, 0), NUVRgb(0, 0, 0), 50, NUVRgb(1, 0, 0)},
    BlendCase{"PercentZeroIsB", NUVRgb(10, 20, 30), NUVRgb(40, 50, 60), 0, NUVRgb(40, 50, 60)},
    BlendCase{"PercentNinetyNine", NUVRgb(200, 0, 0), NUVRgb(100, 0, 0), 99, NUVRgb(199, 0, 0)},
    BlendCase{"PerMilleFrom100", NUVRgb(200, 0, 0), NUVRgb(100, 0, 0), 100, NUVRgb(110, 0, 0)},
    BlendCase{"PerMilleWhole", NUVRgb(7, 8, 9), NUVRgb(1, 2, 3), 1000, NUVRgb(7, 8, 9)},
    BlendCase{"PerMille333", NUVRgb(255, 255, 255), NUVRgb(0, 0, 0), 333, NUVRgb(85, 85, 85)}),
    [](const auto& info) { return std::string(info.param.pszName); });

namespace
{
// Puts the requested index in the red channel, so each lookup shows which system index was read;
// only index 15 gives grey, and that is the only way the button-face checks below can be met.
COLORREF TestColors(int nIndex)
{
    return nIndex == 15 ? NUVRgb(200, 200, 200) : NUVRgb(static_cast<BYTE>(nIndex), 0, 0);
}
}

// The manager is a shared instance, so this test undoes its custom colour and its colour source at
// the end, keeping other tests from seeing them.
TEST(ColorManagerTest, IndexesAreBlackTheSystemColoursAndDerivedOnesAndCustomValuesWin)
{
    CNUVColorManager& colors = CNUVColorManager::Get();
    colors.SetSystemColorSource(&TestColors);
    EXPECT_EQ(colors.GetColor(0), 0u);
    EXPECT_EQ(colors.GetColor(8), NUVRgb(8, 0, 0));
    EXPECT_EQ(colors.GetColor(NUV_COLOR_BTNFACE), NUVRgb(200, 200, 200));
    EXPECT_EQ(colors.GetColor(NUV_COLOR_FRAME_FACE), NUVRgb(200, 200, 200));
    // The hot border is derived from the highlight entry, so both must come back equal.
    EXPECT_EQ(colors.GetColor(NUV_COLOR_HOT_BORDER), colors.GetColor(NUV_COLOR_HIGHLIGHT));
    EXPECT_EQ(colors.GetColor(0x00123456), 0x00123456u);   // above 62: the value itself
    colors.SetCustomColor(NUV_COLOR_HOT_FACE, NUVRgb(1, 2, 3));
    EXPECT_EQ(colors.GetColor(NUV_COLOR_HOT_FACE), NUVRgb(1, 2, 3));
    // A refresh rebuilds the derived colours but must not drop a value set with SetCustomColor.
    colors.RefreshColors();
    EXPECT_EQ(colors.GetColor(NUV_COLOR_HOT_FACE), NUVRgb(1, 2, 3));   // kept over a refresh
    // NUV_COLOR_NOTSET clears the custom entry; this and the next line put the shared instance
    // back as it was.
    colors.SetCustomColor(NUV_COLOR_HOT_FACE, NUV_COLOR_NOTSET);
    colors.SetSystemColorSource(nullptr);
}

// One visual-style probe: whether styles are active, the colour depth in bits, the style file, the
// colour name and the scheme expected.
struct SchemeCase
{
    const char* pszName;
    BOOL bActive;
    int nBits;
    const char* pszFile;
    const char* pszColor;
    int nScheme;
};
void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.pszName; }
class ColorSchemeTest : public ::testing::TestWithParam<SchemeCase>
{
};

TEST_P(ColorSchemeTest, FollowsTheVisualStyleOnlyWhenActiveAndColourful)
{
    const SchemeCase& c = GetParam();
    EXPECT_EQ(NUVDetectColorScheme(c.bActive, c.nBits, c.pszFile, c.pszColor, CNUVColorManager::Get()), c.nScheme);
}

// The first case passes a full upper-case path, so the file is matched by its name without regard
// to case or folder. A known file with an unknown colour, styles turned off, or 8 bits all give no
// scheme.
INSTANTIATE_TEST_SUITE_P(Styles, ColorSchemeTest, ::testing::Values(
    SchemeCase{"LunaBlue", TRUE, 32, "C:\\WINDOWS\\Resources\\Themes\\Luna\\LUNA.MSSTYLES", "NormalColor", nuvSchemeBlue},
    SchemeCase{"LunaOlive", TRUE, 32, "luna.msstyles", "HomeStead", nuvSchemeOlive},
    SchemeCase{"LunaSilver", TRUE, 32, "luna.msstyles", "Metallic", nuvSchemeSilver},
    SchemeCase{"LunaUnknownColour", TRUE, 32, "luna.msstyles", "pink", nuvSchemeNone},
    SchemeCase{"Royale", TRUE, 32, "Royale.msstyles", "NormalColor", nuvSchemeRoyale},
    SchemeCase{"Aero", TRUE, 32, "aero.msstyles", "NormalColor", nuvSchemeAero},
    SchemeCase{"OtherStyle", TRUE, 32, "light.msstyles", "", nuvSchemeNone},
    SchemeCase{"StylesOff", FALSE, 32, "luna.msstyles", "NormalColor", nuvSchemeNone},
    SchemeCase{"256Colours", TRUE, 8, "luna.msstyles", "NormalColor", nuvSchemeNone}),
    [](const auto& info) { return std::string(info.param.pszName); });

// AllowStyle changes the shared manager, so the style is allowed again at the end.
TEST(ColorSchemeTest, AStyleThatIsNotAllowedGivesNoScheme)
{
    CNUVColorManager& colors = CNUVColorManager::Get();
    colors.AllowStyle(nuvSchemeAero, FALSE);
    EXPECT_EQ(NUVDetectColorScheme(TRUE, 32, "aero.msstyles", "", colors), nuvSchemeNone);
    colors.AllowStyle(nuvSchemeAero, TRUE);
}

// Negative heights from -1 to -10 are raised to -11, while zero and positive heights pass through.
// A nonzero requested size replaces the menu height entirely: 12 and below give 13, 13 gives 16
// and 20 gives 25.
TEST(PaintManagerFontsTest, MenuFontHeightsAreAtLeastElevenPixelsOrTheRequestedSize)
{
    const struct
    {
        int nMenu;
        int nRequested;
        int nExpected;
    } arCases[] = {{-12, 0, -12}, {-11, 0, -11}, {-10, 0, -11}, {-1, 0, -11}, {0, 0, 0},
                   {14, 0, 14},   {-12, 13, 16}, {-12, 12, 13}, {-12, 1, 13},  {-12, 20, 25}};
    // Streams each case's pair, so a failure names the row of the table.
    for (const auto& c : arCases)
        EXPECT_EQ(NUVPaintManagerFonts::AdjustMenuFontHeight(c.nMenu, c.nRequested), c.nExpected) << c.nMenu << "/" << c.nRequested;
}

// If the first flag is off, the given face is kept. If the first flag is on, Tahoma is chosen only
// when the other two flags are also on, and Arial otherwise. With charset 134, SimSun is kept
// while MS Shell Dlg still becomes Tahoma.
TEST(PaintManagerFontsTest, TheVerticalFaceFallsBackWhenFacesAreMissing)
{
    EXPECT_EQ(NUVPaintManagerFonts::ChooseVerticalFace(TRUE, TRUE, TRUE, "MS Shell Dlg", 0), "Tahoma");
    EXPECT_EQ(NUVPaintManagerFonts::ChooseVerticalFace(TRUE, FALSE, TRUE, "MS Shell Dlg", 0), "Arial");
    EXPECT_EQ(NUVPaintManagerFonts::ChooseVerticalFace(TRUE, TRUE, FALSE, "MS Shell Dlg", 0), "Arial");
    EXPECT_EQ(NUVPaintManagerFonts::ChooseVerticalFace(FALSE, TRUE, TRUE, "MS Shell Dlg", 0), "MS Shell Dlg");
    EXPECT_EQ(NUVPaintManagerFonts::ChooseVerticalFace(TRUE, TRUE, TRUE, "SimSun", 134), "SimSun");
    EXPECT_EQ(NUVPaintManagerFonts::ChooseVerticalFace(TRUE, TRUE, TRUE, "MS Shell Dlg", 134), "Tahoma");
}
