/*
 * Tests the section reader. ReadIniSection takes the first section whose name matches regardless
 * of case and splits "name = path ; description" lines, joining relative paths to the given
 * folder. ReadMemorySection lists bare names up to the next section, while ReadFileSection and
 * GetFolderOf cover files and folders.
 */
#include "editor/lexer/config/NUVLexoraSectionManager.h"

#include <gtest/gtest.h>

using namespace NUVLexoraLexAnalyser;

TEST(SectionManagerTest, IniSectionsGiveTrimmedEntriesWithPathsBesideTheConfiguration)
{
    const char* pszIni =
        "; configuration\r\n"
        "[themes]\r\n"
        "Default = themes\\default.ini ; the usual look\r\n"
        "[Schemes]\r\n"
        "  CPP =  cpp.schclass  \r\n"
        "; a comment line\r\n"
        "HTML=C:\\schemes\\html.schclass;markup\r\n"
        "line without an equals sign\r\n"
        "[Schemes]\r\n"
        "Ignored = second.schclass\r\n";
    // Comment lines and the line without "=" are skipped, and the second [Schemes] is ignored,
    // which leaves two entries.
    const CNUVLexoraSchemaFileInfoList schemes = CNUVLexoraSectionManager::ReadIniSection(pszIni, "SCHEMES", "C:\\cfg");
    ASSERT_EQ(schemes.size(), 2u);
    EXPECT_EQ(schemes[0].csName, "CPP");
    // A folder given without a trailing backslash gets one before the file name. The absolute path
    // at 608 is kept as it is.
    EXPECT_EQ(schemes[0].csValue, "C:\\cfg\\cpp.schclass");
    EXPECT_EQ(schemes[0].csDesc, "");
    EXPECT_EQ(schemes[1].csValue, "C:\\schemes\\html.schclass");
    EXPECT_EQ(schemes[1].csDesc, "markup");
    EXPECT_EQ(schemes[1].nResourceID, -1);

    // With a trailing backslash the separator is not doubled.
    const CNUVLexoraSchemaFileInfoList themes = CNUVLexoraSectionManager::ReadIniSection(pszIni, "Themes", "C:\\cfg\\");
    ASSERT_EQ(themes.size(), 1u);
    EXPECT_EQ(themes[0].csValue, "C:\\cfg\\themes\\default.ini");
    EXPECT_EQ(themes[0].csDesc, "the usual look");
    EXPECT_NE(themes.FindByName("DEFAULT"), nullptr);
    // Name and path lookups both ignore case.
    EXPECT_NE(themes.FindByValue("c:\\CFG\\themes\\default.ini"), nullptr);
}

TEST(SectionManagerTest, MemoryConfigurationListsNamesUpToTheNextSection)
{
    const char* pszText = "[Schemes]\r\nCPP\r\n[Themes]\r\nDefault\r\nAlternative\r\n";
    const CNUVLexoraSchemaFileInfoList schemes = CNUVLexoraSectionManager::ReadMemorySection(pszText, "Schemes");
    ASSERT_EQ(schemes.size(), 1u);
    EXPECT_EQ(schemes[0].csName, "CPP");
    EXPECT_EQ(schemes[0].csValue, "");
    const CNUVLexoraSchemaFileInfoList themes = CNUVLexoraSectionManager::ReadMemorySection(pszText, "themes");
    ASSERT_EQ(themes.size(), 2u);
    EXPECT_EQ(themes[1].csName, "Alternative");
    EXPECT_TRUE(CNUVLexoraSectionManager::ReadMemorySection("", "Schemes").empty());
}

TEST(SectionManagerTest, AMissingFileHasNoEntries)
{
    EXPECT_TRUE(CNUVLexoraSectionManager::ReadFileSection("no-such-folder/Lexora.ini", "Schemes").empty());
    EXPECT_EQ(CNUVLexoraSectionManager::GetFolderOf("C:\\a\\b.ini"), "C:\\a\\");
    // With no folder part the result is empty. Otherwise the folder keeps its trailing backslash.
    EXPECT_EQ(CNUVLexoraSectionManager::GetFolderOf("b.ini"), "");
}
