/*
 * Tests the in-memory profile: typed values with defaults, names that ignore case, binary entries,
 * deleting a section with a null entry, and refusing writes once it is read-only.
 */
#include "framework/base/Profile.h"

#include <gtest/gtest.h>

TEST(MemoryProfileTest, ValuesByTypeWithCaseInsensitiveNames)
{
    CNUVMemoryProfile profile;
    // A missing entry returns the caller's default.
    EXPECT_EQ(profile.GetProfileInt("Settings", "TabSize", 4), 4u);
    ASSERT_TRUE(profile.WriteProfileInt("Settings", "TabSize", 8));
    // Section and entry names match regardless of case.
    EXPECT_EQ(profile.GetProfileInt("SETTINGS", "tabsize", 4), 8u);

    ASSERT_TRUE(profile.WriteProfileString("Settings", "InitialDir", "C:\\src"));
    EXPECT_EQ(profile.GetProfileString("Settings", "InitialDir"), "C:\\src");
    EXPECT_EQ(profile.GetProfileString("Settings", "Missing", "dflt"), "dflt");

    const BYTE arData[] = {1, 2, 0, 255};
    ASSERT_TRUE(profile.WriteProfileBinary("CommandBars", "Blob", arData, 4));
    std::vector<BYTE> data;
    ASSERT_TRUE(profile.GetProfileBinary("CommandBars", "Blob", data));
    EXPECT_EQ(data, std::vector<BYTE>(arData, arData + 4));
    // An entry written as an integer cannot be read back as binary.
    EXPECT_FALSE(profile.GetProfileBinary("Settings", "TabSize", data));
}

TEST(MemoryProfileTest, NullEntryDeletesTheSectionAndReadOnlyRefusesWrites)
{
    CNUVMemoryProfile profile;
    profile.WriteProfileInt("A", "x", 1);
    profile.WriteProfileInt("AB", "x", 2);
    // A null entry name deletes the whole section "A".
    profile.WriteProfileString("A", nullptr, nullptr);
    EXPECT_FALSE(profile.HasEntry("A", "x"));
    // Section "AB" survives, so deletion matches the whole section name, not a prefix of it.
    EXPECT_TRUE(profile.HasEntry("AB", "x"));
    profile.SetReadOnly(TRUE);
    // Once read-only, writes return FALSE.
    EXPECT_FALSE(profile.WriteProfileInt("A", "x", 1));
}
