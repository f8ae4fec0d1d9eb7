#include "framework/base/CodePage.h"

#include <gtest/gtest.h>

#include "support/FakeDbcsCodePage.h"

TEST(CodePage1252Test, Utf16RoundTripOfEveryDefinedByte)
{
    std::string strAll;
    for (int i = 1; i < 256; i++)
        strAll.push_back(static_cast<char>(i));
    const CNUVCodePage1252 cp;
    const std::u16string wide = cp.ToUtf16(strAll, 0);
    EXPECT_EQ(wide[0x80 - 1], u'\x20AC');   // the euro sign
    EXPECT_EQ(cp.FromUtf16(wide, 0), strAll);
}

TEST(CodePage1252Test, UnmappableCharactersBecomeTheDefaultCharacter)
{
    const CNUVCodePage1252 cp;
    EXPECT_EQ(cp.FromUtf16(u"a\x4E2D" "b", 0), "a?b");
    EXPECT_EQ(cp.FromUtf16(u"\xD83D\xDE00", 0), "?");   // one character outside the code page
}

TEST(CodePageTest, CharCountCountsDoubleByteCharactersOnce)
{
    CFakeDbcsScope dbcs;
    const char sz[] = "a\x82\xA0" "b\x82";   // a, one double-byte character, b, a lone lead byte at the end
    EXPECT_EQ(NUVCharCount(sz, 5), 4u);
    EXPECT_EQ(NUVCharBytes(sz + 1, 4), 2u);
    EXPECT_EQ(NUVCharBytes(sz + 4, 1), 1u);
}
