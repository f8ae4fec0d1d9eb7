// The saved controls of customized bars: packing with the "ZIP!" marker, damaged packed data, the
// profile value and the controls file beside it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "commandbars/NUVBarControlsStore.h"
#include "framework/base/Profile.h"
#include "support/TempFolder.h"

namespace
{
// Uses a linear congruential step from the seed, keeping values from 0 to 22. The same count and
// seed always give the same bytes, which lets a test compare against a second SomeBytes(100) call.
std::vector<BYTE> SomeBytes(size_t nCount, unsigned nSeed = 7)
{
    std::vector<BYTE> data(nCount);
    unsigned n = nSeed;
    for (BYTE& b : data)
    {
        n = n * 1103515245u + 12345u;
        b = static_cast<BYTE>((n >> 16) % 23);   // compressible, not trivially so
    }
    return data;
}

// Bytes that do not compress: every packed form is longer than the limit of the profile.
std::vector<BYTE> NoiseBytes(size_t nCount)
{
    // Takes the top byte of each step, so all 256 values appear. The fixed seed 99 makes equal
    // counts give equal bytes.
    std::vector<BYTE> data(nCount);
    unsigned n = 99;
    for (BYTE& b : data)
    {
        n = n * 1664525u + 1013904223u;
        b = static_cast<BYTE>(n >> 24);
    }
    return data;
}

// Overwrites bytes 4 to 7, the little-endian size after the "ZIP!" marker, and leaves the
// compressed data alone, so only the claimed size lies. For example, 3001 (0x0BB9) is written as
// B9 0B 00 00.
std::vector<BYTE> PackedWithSize(const std::vector<BYTE>& raw, DWORD nClaimed)
{
    std::vector<BYTE> packed = NUVBarControlsStore::Pack(raw);
    for (int i = 0; i < 4; i++)
        packed[4 + i] = static_cast<BYTE>(nClaimed >> (8 * i));
    return packed;
}

// A file that cannot be opened yields an empty vector.
std::vector<BYTE> ReadWhole(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

TEST(BarControlsStoreTest, PackedBytesStartWithTheMarkerAndTheSizeAndUnpackExactly)
{
    const std::vector<BYTE> raw = SomeBytes(5000);
    const std::vector<BYTE> packed = NUVBarControlsStore::Pack(raw);
    ASSERT_GT(packed.size(), 8u);
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "ZIP!");
    // Reassembles bytes 4 to 7, low byte first, into the original size.
    EXPECT_EQ(packed[4] | packed[5] << 8 | packed[6] << 16 | packed[7] << 24, 5000);
    EXPECT_LT(packed.size(), raw.size());
    std::vector<BYTE> unpacked;
    ASSERT_TRUE(NUVBarControlsStore::Unpack(packed, unpacked));
    EXPECT_EQ(unpacked, raw);
}

TEST(BarControlsStoreTest, FewBytesAndUnmarkedBytesAreKeptAsTheyAre)
{
    const std::vector<BYTE> few = SomeBytes(19);
    EXPECT_EQ(NUVBarControlsStore::Pack(few), few);
    std::vector<BYTE> out;
    ASSERT_TRUE(NUVBarControlsStore::Unpack(few, out));
    EXPECT_EQ(out, few);
    // "ZIP!" itself in bytes too short to hold a packed form is plain data.
    const std::vector<BYTE> marker = {'Z', 'I', 'P', '!', 1, 0, 0, 0, 9, 9, 9};
    ASSERT_TRUE(NUVBarControlsStore::Unpack(marker, out));
    EXPECT_EQ(out, marker);
}

// Packed data that lies about itself is refused, never trusted.
struct PackedDamage
{
    const char* pszName;
    std::function<std::vector<BYTE>()> make;
};
void PrintTo(const PackedDamage& c, std::ostream* os) { *os << c.pszName; }
class BarControlsUnpackDamageTest : public ::testing::TestWithParam<PackedDamage>
{
};

TEST_P(BarControlsUnpackDamageTest, IsRefused)
{
    // out starts non-empty to show that a refused Unpack also clears it.
    std::vector<BYTE> out = {1, 2, 3};
    EXPECT_FALSE(NUVBarControlsStore::Unpack(GetParam().make(), out));
    EXPECT_TRUE(out.empty());
}

// Each case breaks one thing about a packed form of 3000 bytes. Five lie about the size: near 4
// billion, one over the cap, one too many, one too few, or zero. Truncated cuts it in half, and
// NotZlibData fills everything after the 8-byte header with 0x5A.
INSTANTIATE_TEST_SUITE_P(Packed, BarControlsUnpackDamageTest, ::testing::Values(
    PackedDamage{"SizeInTheBillions", [] { return PackedWithSize(SomeBytes(3000), 0xFFFFFFF0u); }},
    PackedDamage{"SizeAboveTheCap", [] { return PackedWithSize(SomeBytes(3000), NUV_CONTROLS_MAX_BYTES + 1); }},
    PackedDamage{"SizeLargerThanTheData", [] { return PackedWithSize(SomeBytes(3000), 3001); }},
    PackedDamage{"SizeSmallerThanTheData", [] { return PackedWithSize(SomeBytes(3000), 2999); }},
    PackedDamage{"ZeroSize", [] { return PackedWithSize(SomeBytes(3000), 0); }},
    PackedDamage{"Truncated", [] { auto p = NUVBarControlsStore::Pack(SomeBytes(3000)); p.resize(p.size() / 2); return p; }},
    PackedDamage{"NotZlibData", [] { auto p = NUVBarControlsStore::Pack(SomeBytes(3000)); std::fill(p.begin() + 8, p.end(), 0x5A); return p; }}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(BarControlsStoreTest, UpToTheLimitTheBytesGoToTheProfile)
{
    CNUVMemoryProfile profile;
    const std::vector<BYTE> packed = SomeBytes(NUV_CONTROLS_MAX_PROFILE_BYTES);
    ASSERT_TRUE(NUVBarControlsStore::Store(profile, "CommandBars", packed, "unused"));
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Controls", "LoadFromFile", 7), 0u);
    std::vector<BYTE> loaded;
    ASSERT_TRUE(NUVBarControlsStore::Load(profile, "CommandBars", loaded));
    EXPECT_EQ(loaded, packed);
    NUVBarControlsStore::Clear(profile, "CommandBars");
    EXPECT_FALSE(NUVBarControlsStore::Load(profile, "CommandBars", loaded));
}

TEST(BarControlsStoreTest, BeyondTheLimitTheBytesGoToTheFileAndTheProfileHoldsItsPath)
{
    CTempFolder folder;
    CNUVMemoryProfile profile;
    const std::string strPath = folder.Path("CommandBars");
    const std::vector<BYTE> packed = NoiseBytes(NUV_CONTROLS_MAX_PROFILE_BYTES + 1);
    ASSERT_TRUE(NUVBarControlsStore::Store(profile, "CommandBars", packed, strPath.c_str()));
    EXPECT_EQ(profile.GetProfileInt("CommandBars-Controls", "LoadFromFile", 0), 1u);
    EXPECT_EQ(profile.GetProfileString("CommandBars-Controls", "Controls", ""), strPath.c_str());
    EXPECT_EQ(ReadWhole(strPath), packed);
    EXPECT_FALSE(std::filesystem::exists(strPath + ".new~"));
    std::vector<BYTE> loaded;
    ASSERT_TRUE(NUVBarControlsStore::Load(profile, "CommandBars", loaded));
    EXPECT_EQ(loaded, packed);

    // Back under the limit: the profile holds the bytes again.
    ASSERT_TRUE(NUVBarControlsStore::Store(profile, "CommandBars", SomeBytes(100), strPath.c_str()));
    ASSERT_TRUE(NUVBarControlsStore::Load(profile, "CommandBars", loaded));
    EXPECT_EQ(loaded, SomeBytes(100));
}

TEST(BarControlsStoreTest, AFileThatCannotBeWrittenKeepsTheOldFileAndTheProfileAsTheyWere)
{
    CTempFolder folder;
    CNUVMemoryProfile profile;
    const std::string strPath = folder.Path("CommandBars");
    const std::vector<BYTE> first = NoiseBytes(20000);
    ASSERT_TRUE(NUVBarControlsStore::Store(profile, "CommandBars", first, strPath.c_str()));

    // The temporary file's name is taken by a folder: the new bytes cannot be written.
    folder.MakeFolder("CommandBars.new~");
    EXPECT_FALSE(NUVBarControlsStore::Store(profile, "CommandBars", NoiseBytes(30000), strPath.c_str()));
    EXPECT_EQ(ReadWhole(strPath), first);
    std::vector<BYTE> loaded;
    ASSERT_TRUE(NUVBarControlsStore::Load(profile, "CommandBars", loaded));
    EXPECT_EQ(loaded, first);

    // A file in a folder that does not exist: the profile keeps pointing at the old file.
    const std::string strMissing = folder.Path("missing/CommandBars");
    EXPECT_FALSE(NUVBarControlsStore::Store(profile, "CommandBars", NoiseBytes(30000), strMissing.c_str()));
    EXPECT_EQ(profile.GetProfileString("CommandBars-Controls", "Controls", ""), strPath.c_str());
}

TEST(BarControlsStoreTest, AMissingOrOversizedFileLoadsNothing)
{
    CTempFolder folder;
    CNUVMemoryProfile profile;
    profile.WriteProfileInt("CommandBars-Controls", "LoadFromFile", 1);
    profile.WriteProfileString("CommandBars-Controls", "Controls", folder.Path("gone").c_str());
    std::vector<BYTE> loaded;
    EXPECT_FALSE(NUVBarControlsStore::Load(profile, "CommandBars", loaded));

    const std::string strBig = folder.Path("big");
    std::filesystem::resize_file(folder.Write("big", "x"), NUV_CONTROLS_MAX_BYTES + 1);
    profile.WriteProfileString("CommandBars-Controls", "Controls", strBig.c_str());
    EXPECT_FALSE(NUVBarControlsStore::Load(profile, "CommandBars", loaded));
    EXPECT_TRUE(loaded.empty());
}

TEST(BarControlsStoreTest, TheFileLivesInTheApplicationsFolderNamedByTheProfile)
{
    EXPECT_EQ(NUVBarControlsStore::GetFilePath("C:\\Users\\u\\AppData", "Scrivora", "C:\\p\\Scrivora.exe", "Bars\\Main"),
              "C:\\Users\\u\\AppData\\Scrivora\\Bars_Main");
    EXPECT_EQ(NUVBarControlsStore::GetFilePath("C:\\Data\\", "Scrivora", "C:\\p\\Scrivora.exe", "CommandBars"),
              "C:\\Data\\Scrivora\\CommandBars");
    EXPECT_EQ(NUVBarControlsStore::GetFilePath("", "Scrivora", "C:\\p\\Scrivora.exe", "CommandBars"),
              "C:\\p\\Scrivora.exe-CommandBars");
}
