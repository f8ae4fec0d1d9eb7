/*
 * Tests the archive on an in-memory file: typed values round-trip in little-endian order, string
 * length prefixes escape to wider fields, and counts use a 16-bit field below 0xFFFF. They also
 * check that a wide-string marker is converted on load and that short, over-long or
 * wrong-direction use throws CArchiveException.
 */
#include "framework/base/Archive.h"

#include <gtest/gtest.h>

#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"

namespace
{
std::vector<BYTE> Bytes(CMemFile& file)
{
    // Copies the file's current contents, so tests can compare exact bytes.
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

std::vector<BYTE> StoreString(const CString& str)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << str;
    return Bytes(file);
}
}

TEST(CArchiveTest, ValuesRoundTripInLittleEndian)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<DWORD>(0xDEADBEEF) << -5
           << 2.5 << static_cast<unsigned long long>(0x0102030405060708ull) << CString("text");
    }
    const std::vector<BYTE> bytes = Bytes(file);
    ASSERT_GE(bytes.size(), 7u);
    // The BYTE fills offset 0, so the WORD's low byte 0x34 sits at offset 1, and the DWORD starts
    // at offset 3 with its low byte 0xEF.
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[3], 0xEF);

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE b;
    WORD w;
    DWORD dw;
    int n;
    double d;
    unsigned long long ll;
    CString s;
    ar >> b >> w >> dw >> n >> d >> ll >> s;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(dw, 0xDEADBEEFu);
    EXPECT_EQ(n, -5);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(ll, 0x0102030405060708ull);
    EXPECT_EQ(s, "text");
}

struct LengthPrefixCase
{
    const char* pszName;
    int nLength;
    std::vector<BYTE> prefix;
};
// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const LengthPrefixCase& c, std::ostream* os) { *os << c.pszName; }
class StringLengthPrefixTest : public ::testing::TestWithParam<LengthPrefixCase> {};

TEST_P(StringLengthPrefixTest, WritesThePrefixAndReadsItBack)
{
    const LengthPrefixCase& c = GetParam();
    const CString str(std::string(static_cast<size_t>(c.nLength), 'x'));
    const std::vector<BYTE> bytes = StoreString(str);
    ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.nLength));
    // Only the prefix is compared; the 'x' bytes follow it directly.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);

    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CString strBack;
    ar >> strBack;
    EXPECT_EQ(strBack, str);
}

// Lengths up to 254 fit one byte. 0xFF escapes to a little-endian word, for example 255 becomes FF
// FF 00. A word of 0xFFFF escapes again to a dword. Because a word of 0xFFFE is the wide-string
// marker, 0xFFFE itself needs the dword form.
INSTANTIATE_TEST_SUITE_P(Prefixes, StringLengthPrefixTest, ::testing::Values(
    LengthPrefixCase{"Empty", 0, {0}},
    LengthPrefixCase{"LongestOneByte", 254, {254}},
    LengthPrefixCase{"ShortestWord", 255, {0xFF, 0xFF, 0x00}},
    LengthPrefixCase{"LongestWord", 0xFFFD, {0xFF, 0xFD, 0xFF}},
    LengthPrefixCase{"ShortestDword", 0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(CArchiveTest, CountsUseSixteenBitsBelow0xFFFF)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
    }
    // 0xFFFE fits the word as FE FF, while 0xFFFF is written as the word FF FF followed by the
    // dword FF FF 00 00.
    EXPECT_EQ(Bytes(file), (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
}

TEST(CArchiveTest, WideStringMarkerIsConverted)
{
    const BYTE arBytes[] = {0xFF, 0xFE, 0xFF, 2, 'h', 0, 0xAC, 0x20};   // "h€" stored as UTF-16
    // FF and then the word FE FF mark a wide string. Next comes a length of 2 in UTF-16 units,
    // then the units 'h',0 and AC,20, which load converts to the narrow bytes the test expects.
    CMemFile file(const_cast<BYTE*>(arBytes), sizeof(arBytes));
    CArchive ar(&file, CArchive::load);
    CString s;
    ar >> s;
    EXPECT_EQ(s, "h\x80");
}

TEST(CArchiveTest, TruncatedOrLyingInputThrowsEndOfFile)
{
    const BYTE arShort[] = {0x34};
    CMemFile fileShort(const_cast<BYTE*>(arShort), sizeof(arShort));
    CArchive arShortLoad(&fileShort, CArchive::load);
    WORD w;
    try
    {
        // A WORD needs two bytes but only one is present.
        arShortLoad >> w;
        FAIL() << "reading past the end must throw";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }

    // A string that claims four gigabytes in a file of a few bytes is refused before anything is allocated.
    const BYTE arLie[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    // The prefix is FF, then FF FF, then a dword of FF FF FF FF, followed by a single byte of
    // text.
    CMemFile fileLie(const_cast<BYTE*>(arLie), sizeof(arLie));
    CArchive arLie2(&fileLie, CArchive::load);
    CString s;
    EXPECT_THROW(arLie2 >> s, CArchiveException);
}

TEST(CArchiveTest, WrongDirectionThrows)
{
    CMemFile file;
    CArchive ar(&file, CArchive::load);
    // An archive opened for loading refuses to store.
    EXPECT_THROW(ar << 1, CArchiveException);
}
