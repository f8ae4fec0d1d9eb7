/*
 * Tests CString: clamping of indexes, searches that respect double-byte characters, case rules of
 * the code page, replacing, trimming and tokenizing, formatting long output, direct buffer access,
 * assigning from its own buffer, and loading and formatting strings through a replaceable loader.
 */
#include "framework/base/String.h"

#include <gtest/gtest.h>

#include "support/FakeDbcsCodePage.h"

TEST(CStringTest, SubstringsClampOutOfRangeIndexes)
{
    const CString s("abcdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    EXPECT_EQ(s.Mid(4, 100), "ef");
    // The start of -3 clamps to 0 and the count stays 2, which gives "ab".
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(10), "abcdef");
    // Index 6 equals the length and reads the terminator.
    EXPECT_EQ(s.GetAt(6), '\0');
}

TEST(CStringTest, FindNeverMatchesInsideADoubleByteCharacter)
{
    // Installs the fake double-byte code page for the length of this test.
    CFakeDbcsScope dbcs;
    // 0x81 0x5C is one character whose trail byte is a backslash.
    const CString s("a\x81\x5C" "b\\");
    // The bytes are a, 81 5C, b and a backslash. The backslash at index 2 is a trail byte, so the
    // first real one is at index 4.
    EXPECT_EQ(s.Find('\\'), 4);
    EXPECT_EQ(s.ReverseFind('\\'), 4);
    EXPECT_EQ(s.FindOneOf("\\"), 4);
    // "\x5Cb" occurs in the raw bytes at index 2, but it begins inside a character, so it is not a
    // match.
    EXPECT_EQ(s.Find("\x5C" "b"), -1);
}

TEST(CStringTest, CaseRulesFollowTheCodePage)
{
    CString s("Gr\xFC\xDF" "e \xFF");   // Windows-1252 bytes
    s.MakeUpper();
    // ü (FC) becomes Ü (DC) and ÿ (FF) becomes Ÿ (9F). ß (DF) has no single-byte capital and
    // stays.
    EXPECT_EQ(s, CString("GR\xDC\xDF" "E \x9F"));
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
}

TEST(CStringTest, ReplaceTrimTokenize)
{
    CString s("  a--b--c  ");
    s.Trim();
    EXPECT_EQ(s.Replace("--", "+"), 2);
    EXPECT_EQ(s, "a+b+c");
    // An empty search string replaces nothing and returns 0.
    EXPECT_EQ(s.Replace("", "x"), 0);

    int nPos = 0;
    const CString strList("x|y||z");
    CString arTokens[4];
    int n = 0;
    // Tokenize sets nPos below zero once no token is left. The empty field between "||" yields no
    // token, so the tokens are x, y and z.
    for (CString t = strList.Tokenize("|", nPos); nPos >= 0 && n < 4; t = strList.Tokenize("|", nPos))
        arTokens[n++] = t;
    ASSERT_EQ(n, 3);
    EXPECT_EQ(arTokens[2], "z");
}

TEST(CStringTest, FormatHandlesLongOutput)
{
    CString s;
    s.Format("Ln %d, Col %d", 12, 345);
    EXPECT_EQ(s, "Ln 12, Col 345");
    const std::string strLong(5000, 'q');
    // 5001 characters of output are expected in full.
    s.Format("%s!", strLong.c_str());
    EXPECT_EQ(s.GetLength(), 5001);
}

TEST(CStringTest, GetBufferAndReleaseBuffer)
{
    CString s;
    // GetBuffer(10) leaves room for 10 characters plus the terminator, hence the limit of 11.
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "hello");
    // With no length given, ReleaseBuffer takes the length from the terminator.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    s.GetBufferSetLength(2);
    // Releasing with length 2 cuts the string to "he".
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "he");
}

TEST(CStringTest, AssignFromItsOwnBuffer)
{
    CString s("abcdef");
    // The source points into s's own buffer, two characters in.
    s = s.GetString() + 2;
    EXPECT_EQ(s, "cdef");
}

TEST(CStringTest, FormatString1ReplacesOnlyTheArgument)
{
    // The loader knows only ID 9749. Every other ID reports failure, as LoadString(1) shows below.
    AfxSetStringLoader([](UINT nID, CString& str) -> BOOL {
        if (nID != 9749)
            return FALSE;
        str = "File '%s' is modified by outside source!\nDo you want to reload?";
        return TRUE;
    });
    // The "%" in the argument is copied as it is: only the %s of the template is replaced.
    EXPECT_EQ(AfxFormatString1(9749, "C:\\100%.txt"),
              "File 'C:\\100%.txt' is modified by outside source!\nDo you want to reload?");
    CString strMissing;
    EXPECT_FALSE(strMissing.LoadString(1));
    // Removes the loader so later tests do not see it.
    AfxSetStringLoader(nullptr);
}
