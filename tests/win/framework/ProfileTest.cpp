// The application profile in the registry, and the recent-file list kept there.
#include <gtest/gtest.h>

#include "support/win/WinTestSupport.h"

// Each test starts and ends with the section deleted. A null entry passed to WriteProfileString
// removes the whole section, as the last steps of the first test check.
class WinProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTestApp& app = GetTestApp();
        app.SetRegistryKey("Nuv Framework Tests");
        app.WriteProfileString("Section", nullptr, nullptr);
    }
    void TearDown() override
    {
        CTestApp& app = GetTestApp();
        app.WriteProfileString("Section", nullptr, nullptr);
        app.WriteProfileString("Recent File List", nullptr, nullptr);
    }
};

TEST_F(WinProfileTest, ValuesRoundTripThroughTheRegistryByType)
{
    CTestApp& app = GetTestApp();
    EXPECT_EQ(app.GetProfileInt("Section", "Number", 42), 42u);
    ASSERT_TRUE(app.WriteProfileInt("Section", "Number", -3));
    // GetProfileInt returns an unsigned value, so -3 is checked after a cast back to int.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Section", "Number", 0)), -3);

    ASSERT_TRUE(app.WriteProfileString("Section", "Text", "C:\\some folder"));
    EXPECT_EQ(app.GetProfileString("Section", "Text"), "C:\\some folder");
    // A value of another type reads as missing.
    EXPECT_EQ(app.GetProfileInt("Section", "Text", 5), 5u);

    const BYTE arData[] = {0, 1, 0x1F, 0xFF};
    ASSERT_TRUE(app.WriteProfileBinary("Section", "Blob", arData, sizeof(arData)));
    std::vector<BYTE> data;
    ASSERT_TRUE(app.GetProfileBinary("Section", "Blob", data));
    EXPECT_EQ(data, std::vector<BYTE>(arData, arData + sizeof(arData)));

    // A null value deletes one entry, so the string's default comes back.
    ASSERT_TRUE(app.WriteProfileString("Section", "Text", nullptr));
    EXPECT_EQ(app.GetProfileString("Section", "Text", "gone"), "gone");
    ASSERT_TRUE(app.WriteProfileString("Section", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Section", "Number", 9), 9u);
}

TEST_F(WinProfileTest, RecentFilesMoveToTheTopKeepTheLimitAndSurviveARestart)
{
    CTestApp& app = GetTestApp();
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    for (const char* psz : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt", "c:\\B.TXT"})
        list.Add(psz);
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list[0], "c:\\B.TXT");
    EXPECT_EQ(list[1], "C:\\e.txt");
    EXPECT_EQ(list[3], "C:\\c.txt");
    list.WriteList(app);

    CRecentFileList listAgain(0, "Recent File List", "File%d", 4);
    listAgain.ReadList(app);
    ASSERT_EQ(listAgain.GetSize(), 4);
    EXPECT_EQ(listAgain[0], "c:\\B.TXT");
    // Entries are written as File1 to File4 with the top entry first, so File4 holds the oldest,
    // c.txt.
    EXPECT_EQ(app.GetProfileString("Recent File List", "File4"), "C:\\c.txt");
}
