/*
 * Tests the checks that decide whether an edited configuration or scheme text may replace the one
 * in use. NUVCheckConfigText sorts a text into a single problem kind and lists the schemes it
 * names that are not found, and it asks an injected function whether each scheme path is a file.
 * NUVCheckConfigFile reads a file from disk and adds the file-level cases (missing path, a folder,
 * too large). NUVSchemeTextCoversExt tells whether a scheme text still has a file class for a
 * document's extension.
 */
#include "editor/lexer/config/NUVLexoraConfigCheck.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/config/NUVLexoraSectionManager.h"
#include "support/TempFolder.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
struct ConfigCase
{
    const char* pszName;
    std::string strText;
    ENUVConfigFileProblem eProblem;
    int nMissing;
};
// Google Test prints a failing parameter through this overload, so a case shows by its name rather
// than as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os)
{
    *os << c.pszName;
}

// Scheme files that exist in the checks below: cpp.schclass and html.schclass beside the file.
BOOL FakeIsFile(const CString& strPath)
{
    // Scheme names resolve beside the configuration file, so with "/cfg/Lexora.ini" the entry
    // "cpp.schclass" is looked up as "/cfg/cpp.schclass", and an absolute path such as
    // "/elsewhere/b.schclass" is found in neither entry.
    static const std::set<std::string> s_setFiles = {"/cfg/cpp.schclass", "/cfg/html.schclass"};
    return s_setFiles.count(std::string(strPath.GetString())) != 0;
}

class ConfigTextCheckTest : public ::testing::TestWithParam<ConfigCase>
{
};
}

TEST_P(ConfigTextCheckTest, TellsWhetherTheFileCanReplaceTheConfiguration)
{
    const ConfigCase& c = GetParam();
    // FakeIsFile replaces the disk lookup, so the outcome rests only on the text and the two paths
    // in the set.
    const NUV_CONFIG_FILE_CHECK check = NUVCheckConfigText(c.strText, "/cfg/Lexora.ini", FakeIsFile);
    EXPECT_EQ(check.eProblem, c.eProblem);
    EXPECT_EQ(check.arMissing.GetSize(), c.nMissing);
    // A file is usable even when some schemes are missing, as long as at least one is found.
    EXPECT_EQ(check.IsUsable(), c.eProblem == nuvConfigFileUsable || c.eProblem == nuvConfigFileSomeSchemesMissing);
}

// The lambda turns each case's name into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Configurations, ConfigTextCheckTest,
    ::testing::Values(
        ConfigCase{"EverySchemeThere", "[Schemes]\r\nCPP = cpp.schclass\r\nHTML = html.schclass\r\n[Themes]\r\n", nuvConfigFileUsable, 0},
        ConfigCase{"OneSchemeMissing", "[Schemes]\r\nCPP = cpp.schclass\r\nNSI = nsi.schclass\r\n", nuvConfigFileSomeSchemesMissing, 1},
        ConfigCase{"EverySchemeMissing", "[Schemes]\r\nA = a.schclass\r\nB = /elsewhere/b.schclass\r\n", nuvConfigFileNoSchemeFound, 2},
        ConfigCase{"NoBytes", "", nuvConfigFileEmpty, 0},
        ConfigCase{"BlanksOnly", " \r\n\t\r\n", nuvConfigFileEmpty, 0},
        ConfigCase{"NulBytes", std::string("[Schemes]\r\nCPP = cpp.schclass\0\x01\x02", 32), nuvConfigFileBinary, 0},
        ConfigCase{"ControlCharacters", "MZ\x90\x03\x04 [Schemes]\r\nCPP = cpp.schclass\r\n", nuvConfigFileBinary, 0},
        ConfigCase{"NoSchemesSection", "[Themes]\r\nDefault = default.ini\r\n", nuvConfigFileNoSchemes, 0},
        ConfigCase{"EmptySchemesSection", "[Schemes]\r\n; nothing yet\r\n[Themes]\r\n", nuvConfigFileNoSchemes, 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

// A missing path, a folder and an empty path all report nuvConfigFileMissing.
TEST(ConfigFileCheckTest, ReadsTheFileAndRefusesMissingFoldersAndOversizedFiles)
{
    CTempFolder folder;
    EXPECT_EQ(NUVCheckConfigFile(folder.Path("none.ini").c_str()).eProblem, nuvConfigFileMissing);
    EXPECT_EQ(NUVCheckConfigFile(folder.GetPath().string().c_str()).eProblem, nuvConfigFileMissing) << "a folder";
    EXPECT_EQ(NUVCheckConfigFile("").eProblem, nuvConfigFileMissing);

    folder.Write("cpp.schclass", "lexClass:\r\n");
    folder.Write("Lexora.ini", "[Schemes]\r\nCPP = cpp.schclass\r\nGone = gone.schclass\r\n");
    const NUV_CONFIG_FILE_CHECK check = NUVCheckConfigFile(folder.Path("Lexora.ini").c_str());
    EXPECT_EQ(check.eProblem, nuvConfigFileSomeSchemesMissing);
    ASSERT_EQ(check.arMissing.GetSize(), 1);
    // Each missing entry is held as a path, so the test only checks that it contains the scheme's
    // file name.
    EXPECT_NE(std::string(check.arMissing[0].GetString()).find("gone.schclass"), std::string::npos);

    // The file is spaces only, which the text rules would call empty, so getting
    // nuvConfigFileTooLarge at one byte over the limit shows that the size is checked before the
    // content.
    folder.Write("big.ini", std::string(static_cast<size_t>(CNUVLexoraSectionManager::c_nMaxConfigBytes) + 1, ' '));
    EXPECT_EQ(NUVCheckConfigFile(folder.Path("big.ini").c_str()).eProblem, nuvConfigFileTooLarge);
}

TEST(SchemeTextCheckTest, AnEditedSchemeMustStillColourTheDocumentsExtension)
{
    // Passing TRUE reads the built-in text afresh instead of reusing a text read earlier.
    const CString strBuiltIn = CScrivoraBuiltInConfig::GetSchemeText(/*bReload=*/TRUE);
    EXPECT_TRUE(NUVSchemeTextCoversExt(strBuiltIn.View(), ".cpp"));
    EXPECT_TRUE(NUVSchemeTextCoversExt(strBuiltIn.View(), ".H")) << "extensions compare without case";
    EXPECT_FALSE(NUVSchemeTextCoversExt(strBuiltIn.View(), ".txt"));
    EXPECT_FALSE(NUVSchemeTextCoversExt("", ".cpp"));
    EXPECT_FALSE(NUVSchemeTextCoversExt("this is no scheme at all", ".cpp"));
    // The length of 11 is passed explicitly so that the leading NUL byte stays in the view; these
    // control bytes before "lexClass:" make the text fail.
    EXPECT_FALSE(NUVSchemeTextCoversExt(std::string_view("\x00\x01lexClass:", 11), ".cpp"));
    // A class that is no file class does not make the scheme usable.
    EXPECT_FALSE(NUVSchemeTextCoversExt("lexClass:\r\nname = c_Words\r\ntoken:tag = 'a'\r\n", ".cpp"));
    // Half of the text cut away: the file class at the top still stands.
    EXPECT_TRUE(NUVSchemeTextCoversExt(strBuiltIn.Left(strBuiltIn.GetLength() / 2).View(), ".cpp"));
}
