/*
 * Tests colour themes read from INI-style text and the manager that holds them by name. A theme
 * keeps its sections by case-insensitive name. In each section the first value given for a key
 * wins, and lines without "=" are dropped. A child theme names its parent under [Main]
 * ParentSchema, and lookups with TRUE fall back to that parent for unset keys and for missing
 * sections. The manager finds parents and themes by name without regard to case, and it rebuilds
 * every theme read from a file when that file is reloaded. GetThemePart cuts one theme's text out
 * of a text that marks several themes with SchemaName lines.
 */
#include "editor/lexer/schema/NUVLexoraColorTheme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"

using namespace NUVLexoraLexAnalyser;
namespace fs = std::filesystem;

namespace
{
// Copies a CStringArray into std::string values in order, so that lists of names can be compared
// with EXPECT_EQ.
std::vector<std::string> Names(const CStringArray& arNames)
{
    std::vector<std::string> ar;
    for (int i = 0; i < arNames.GetSize(); i++)
        ar.push_back(arNames[i].Str());
    return ar;
}

// The "orphan" line stands before any section and belongs to none. "[C_URL]" and "[c_url]" name
// the same section. "ColorFG" repeats "colorFG" with different case, and the "no assignment" line
// has no "=".
const char* const c_pszDefault =
    "; a comment\r\n"
    "orphan=1\r\n"
    "[c_CPP]\r\n"
    "colorBK=0xFFFFFF\r\n"
    "colorFG=0x000000\r\n"
    "[C_URL]\r\n"
    "  colorFG = 0x0000FF  \r\n"
    "italic=1\r\n"
    "ColorFG=0x123456\r\n"
    "no assignment here\r\n"
    "[c_url]\r\n"
    "Underline=1\r\n";

TEST(ColorThemeTest, ReadsSectionsFirstOccurrenceWinning)
{
    CNUVLexoraColorThemesManager themes;
    const CNUVLexoraColorThemePtr ptr = themes.AddThemeFromText("Default", c_pszDefault);
    // Only [c_CPP] and [C_URL] count; "orphan=1" makes no section.
    EXPECT_EQ(ptr->GetSectionCount(), 2);
    const CNUVLexoraColorInfo* pUrl = ptr->GetColorInfo("c_url", FALSE);
    ASSERT_NE(pUrl, nullptr);
    // The value is trimmed of its blanks, and the key is matched without regard to case.
    EXPECT_EQ(pUrl->GetValue("COLORFG", FALSE), "0x0000FF");
    EXPECT_EQ(pUrl->GetValue("Underline", FALSE), "") << "the repeated section is not read";
    // The two entries are colorFG and italic. The repeated ColorFG and the line without "=" add
    // nothing.
    EXPECT_EQ(pUrl->GetEntries(FALSE).size(), 2u);
    EXPECT_EQ(ptr->GetColorInfo("orphan", FALSE), nullptr);
    EXPECT_EQ(ptr->GetParentName(), "");
}

TEST(ColorThemeTest, ChildThemeInheritsWhatItLeavesUnset)
{
    CNUVLexoraColorThemesManager themes;
    themes.AddThemeFromText("Default", c_pszDefault);
    const CNUVLexoraColorThemePtr ptr =
        themes.AddThemeFromText("Child", "[Main]\r\nParentSchema = Default\r\n[c_CPP]\r\ncolorFG=0xAA1100\r\n");
    EXPECT_EQ(ptr->GetParentName(), "Default");
    const CNUVLexoraColorInfo* pCpp = ptr->GetColorInfo("c_CPP", TRUE);
    ASSERT_NE(pCpp, nullptr);
    // With TRUE the child's own colorFG is used, while colorBK comes from Default. With FALSE the
    // child does not see Default's colorBK.
    EXPECT_EQ(pCpp->GetHexValue("colorFG", TRUE), 0xAA1100u);
    EXPECT_EQ(pCpp->GetHexValue("colorBK", TRUE), 0xFFFFFFu);
    EXPECT_EQ(pCpp->GetValue("colorBK", FALSE), "");
    // Merged entries list the child's own values first and skip the parent's colorFG, which the
    // child overrides.
    EXPECT_EQ(pCpp->GetEntries(TRUE).size(), 2u);
    EXPECT_EQ(pCpp->GetEntries(TRUE)[0].second, "0xAA1100");
    // A section only the parent has.
    const CNUVLexoraColorInfo* pUrl = ptr->GetColorInfo("c_URL", TRUE);
    ASSERT_NE(pUrl, nullptr);
    // A section found only in the parent belongs to the parent theme. Looking up "default" in
    // lower case still finds it.
    EXPECT_EQ(pUrl->GetTheme(), themes.GetTheme("default").Get());
    EXPECT_EQ(ptr->GetColorInfo("c_URL", FALSE), nullptr);
    // Main is never inherited.
    EXPECT_EQ(ptr->GetColorInfo("main", TRUE)->GetValue("SchemaName", TRUE), "");
}

TEST(ColorThemeTest, SelfAndCyclicParentsDoNotLoop)
{
    CNUVLexoraColorThemesManager themes;
    const CNUVLexoraColorThemePtr ptrSelf =
        themes.AddThemeFromText("Self", "[Main]\r\nParentSchema=self\r\n[c_A]\r\ncolorFG=1\r\n");
    // A theme naming itself as parent gets no parent, so lookups with TRUE end at the theme
    // itself.
    EXPECT_EQ(ptrSelf->GetParentTheme(), nullptr);
    EXPECT_EQ(ptrSelf->GetColorInfo("c_B", TRUE), nullptr);
    EXPECT_EQ(ptrSelf->GetColorInfo("c_A", TRUE)->GetValue("colorBK", TRUE), "");

    // A and B name each other as parents. A lookup from B reaches A's c_X, and the lookups for c_Y
    // and colorBK still return instead of going round the cycle.
    themes.AddThemeFromText("A", "[Main]\r\nParentSchema=B\r\n[c_X]\r\ncolorFG=1\r\n");
    const CNUVLexoraColorThemePtr ptrB = themes.AddThemeFromText("B", "[Main]\r\nParentSchema=A\r\n");
    EXPECT_EQ(ptrB->GetColorInfo("c_Y", TRUE), nullptr);
    const CNUVLexoraColorInfo* pX = ptrB->GetColorInfo("c_X", TRUE);
    ASSERT_NE(pX, nullptr);
    EXPECT_EQ(pX->GetValue("colorBK", TRUE), "");
    EXPECT_EQ(pX->GetEntries(TRUE).size(), 1u);
}

// ParseHex trims blanks and takes an optional 0x or 0X prefix. It stops at the first character
// that is not a hex digit, so "12g" gives 0x12, and no digits at all give 0. Ten F digits still
// give 0xFFFFFFFF.
TEST(ColorThemeTest, ReadsHexadecimalWithOrWithoutPrefix)
{
    struct
    {
        const char* pszValue;
        DWORD dwExpected;
    } arCases[] = {{"0xAA1100", 0xAA1100}, {"AA1100", 0xAA1100}, {" 0Xff ", 0xFF}, {"zz", 0},
                   {"", 0},                {"12g", 0x12},         {"0x", 0},        {"FFFFFFFFFF", 0xFFFFFFFF}};
    for (const auto& c : arCases)
        EXPECT_EQ(CNUVLexoraColorInfo::ParseHex(c.pszValue), c.dwExpected) << c.pszValue;
}

TEST(ColorThemesManagerTest, ReplacesThemesByNameAndReloadsFiles)
{
    const fs::path dir = fs::path(::testing::TempDir()) / "lexer_themes";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string strPath = (dir / "Theme.ini").string();
    std::ofstream(strPath, std::ios::binary) << "[c_A]\r\ncolorFG=0x010203\r\n";

    CNUVLexoraColorThemesManager themes;
    const CNUVLexoraColorThemePtr ptrOld = themes.AddThemeFromFile("File", strPath.c_str());
    EXPECT_EQ(ptrOld->GetColorInfo("c_A", FALSE)->GetHexValue("colorFG", FALSE), 0x010203u);
    EXPECT_EQ(ptrOld->GetSourcePath(), CString(strPath.c_str()));

    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << "[c_A]\r\ncolorFG=0x0A0B0C\r\n";
    CString strUpper(strPath.c_str());
    strUpper.MakeUpper();
    // ReloadTheme returns the names of the themes bound to that path. The lookup of "FILE" that
    // follows shows that theme names are matched without regard to case.
    EXPECT_EQ(Names(themes.ReloadTheme(strPath.c_str())), (std::vector<std::string>{"File"}));
    EXPECT_EQ(themes.GetTheme("FILE")->GetColorInfo("c_A", FALSE)->GetHexValue("colorFG", FALSE), 0x0A0B0Cu);
    // Reloading builds a new theme object rather than changing the old one in place.
    EXPECT_EQ(ptrOld->GetColorInfo("c_A", FALSE)->GetHexValue("colorFG", FALSE), 0x010203u)
        << "a holder of the old theme keeps it unchanged";
    // A path that no theme was read from reloads nothing and adds no theme.
    EXPECT_TRUE(themes.ReloadTheme((dir / "other.ini").string().c_str()).IsEmpty());
    EXPECT_EQ(themes.GetThemeNames().GetSize(), 1);

    // A file that cannot be read still registers a theme, but one without sections.
    const CNUVLexoraColorThemePtr ptrMissing = themes.AddThemeFromFile("Missing", (dir / "none.ini").string().c_str());
    EXPECT_EQ(ptrMissing->GetSectionCount(), 0);
    EXPECT_EQ(themes.GetThemeNames().GetSize(), 2);
    fs::remove_all(dir);
}

TEST(ColorThemesManagerTest, EveryThemeReadFromAChangedFileIsReloaded)
{
    const fs::path dir = fs::path(::testing::TempDir()) / "lexer_themes_shared";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string strPath = (dir / "t.theme").string();
    std::ofstream(strPath, std::ios::binary) << "[c_A]\r\ncolorFG=0x000001\r\n";
    CNUVLexoraColorThemesManager themes;
    themes.AddThemeFromFile("T1", strPath.c_str());
    themes.AddThemeFromFile("T2", strPath.c_str());
    themes.AddThemeFromFile("T1", strPath.c_str());   // read again: still one binding

    std::ofstream(strPath, std::ios::binary | std::ios::trunc) << "[c_A]\r\ncolorFG=0x000002\r\n";
    // Both names bound to the file are reloaded and returned in the order they were first added.
    EXPECT_EQ(Names(themes.ReloadTheme(strPath.c_str())), (std::vector<std::string>{"T1", "T2"}));
    for (const char* pszName : {"T1", "T2"})
        EXPECT_EQ(themes.GetTheme(pszName)->GetColorInfo("c_A", FALSE)->GetHexValue("colorFG", FALSE), 2u) << pszName;
    fs::remove_all(dir);
}

struct ThemePartCase
{
    const char* pszName;
    const char* pszText;
    const char* pszTheme;
    const char* pszPart;
};
// PrintTo lets gtest show the case name in its failure messages instead of the struct's bytes.
void PrintTo(const ThemePartCase& c, std::ostream* os) { *os << c.pszName; }
class ThemePartTest : public ::testing::TestWithParam<ThemePartCase>
{
};

// A text holding several themes gives each theme its own part; the first theme also owns what
// stands before its mark.
TEST_P(ThemePartTest, ATextOfSeveralThemesGivesEachItsPart)
{
    const ThemePartCase& c = GetParam();
    EXPECT_EQ(std::string(CNUVLexoraColorThemesManager::GetThemePart(c.pszText, c.pszTheme)), c.pszPart);
}

// The last argument names each instance after pszName. The cases show that a SchemaName line marks
// a theme even inside a "; " comment and that names match without regard to case. A part runs to
// the next mark, the first part also takes the text before its mark, an unknown name gets the
// whole text, and a key such as SchemaNames is no mark.
INSTANTIATE_TEST_SUITE_P(
    Texts, ThemePartTest,
    ::testing::Values(
        ThemePartCase{"FirstThemeByCommentMark", "; top\r\n; SchemaName=A\r\n[c_X]\r\nSchemaName = B\r\n[c_Y]\r\n", "a",
                      "; top\r\n; SchemaName=A\r\n[c_X]\r\n"},
        ThemePartCase{"SecondThemeToTheEnd", "; SchemaName=A\r\n[c_X]\r\nSchemaName = B\r\n[c_Y]\r\n", "B",
                      "SchemaName = B\r\n[c_Y]\r\n"},
        ThemePartCase{"MiddleTheme", "SchemaName=A\n[a]\nSchemaName=B\n[b]\nSchemaName=C\n[c]\n", "B", "SchemaName=B\n[b]\n"},
        ThemePartCase{"UnmarkedNameReadsTheWholeText", "SchemaName=A\r\n[a]\r\n", "Other", "SchemaName=A\r\n[a]\r\n"},
        ThemePartCase{"TextWithoutMarks", "[a]\r\ncolorFG=1\r\n", "A", "[a]\r\ncolorFG=1\r\n"},
        ThemePartCase{"OtherKeysAreNoMarks", "[Main]\r\nParentSchema=B\r\nSchemaNames=B\r\n", "B",
                      "[Main]\r\nParentSchema=B\r\nSchemaNames=B\r\n"}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(ColorThemesManagerTest, ThemesOutlivingTheManagerStopLookingForParents)
{
    CNUVLexoraColorThemePtr ptrChild;
    {
        CNUVLexoraColorThemesManager themes;
        themes.AddThemeFromText("Parent", "[c_A]\r\ncolorBK=1\r\n");
        ptrChild = themes.AddThemeFromText("Child", "[Main]\r\nParentSchema=Parent\r\n[c_A]\r\ncolorFG=2\r\n");
        EXPECT_EQ(ptrChild->GetColorInfo("c_A", TRUE)->GetValue("colorBK", TRUE), "1");
    }
    // The parent is looked up through the manager, so once the manager is gone the child has no
    // parent and no inherited values.
    EXPECT_EQ(ptrChild->GetParentTheme(), nullptr);
    EXPECT_EQ(ptrChild->GetColorInfo("c_A", TRUE)->GetValue("colorBK", TRUE), "");
}
}
