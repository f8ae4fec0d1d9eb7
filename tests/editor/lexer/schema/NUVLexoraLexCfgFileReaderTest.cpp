/*
 * Tests the scheme reader: parsing scheme text into class descriptions, measuring where values
 * sit, decoding and encoding escaped values, reading from files, open files, strings and resources
 * into a cache, rewriting a file from edited descriptions, and reading from several threads. Most
 * parse results are checked as text made by NUVLexTestDumpInfos. In that text each class appears
 * as its name and a line range, followed by one {L<line> key=values} group per kept property, with
 * key parts joined by ':' and values by '|'. The table-driven suites name each case after pszName,
 * both in test names and through PrintTo. File tests run in a fresh folder per test.
 */
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/LexerTestSupport.h"
#include "framework/base/FileSystem.h"
#include "framework/base/MemFile.h"

using namespace NUVLexoraLexAnalyser;
namespace fs = std::filesystem;

namespace
{
// One parser case: the test's name, the scheme text to parse, and the dump the parse must give.
struct ParseCase
{
    const char* pszName;
    const char* pszText;
    const char* pszExpected;  // NUVLexTestDumpInfos of the parse
};
// Found by gtest through argument lookup, so a failing case prints its name and not the raw text.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.pszName; }

class SchemeParseTest : public ::testing::TestWithParam<ParseCase>
{
};

// Parse is static, so each case needs no reader object; an empty expectation means no class was
// kept.
TEST_P(SchemeParseTest, ReadsBlocksAndProperties)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(NUVLexTestDumpInfos(CNUVLexoraLexCfgFileReader::Parse(c.pszText)), c.pszExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, SchemeParseTest,
    ::testing::Values(
        ParseCase{"TextWithoutBlockKeywordHasNoClasses", "name = c_X\r\ntxt:colorFG = 1\r\n", ""},
        ParseCase{"TextBeforeFirstBlockIsIgnored", "x = 1\r\nlexClass: name = a\r\ny = 2\r\n",
                  "a[2-3]{L3 y=2}"},
        ParseCase{"LowerCaseKeywordIsAKeyWord", "lexClass:\r\nname = a\r\nlexclass: x = 1\r\n",
                  "a[1-3]{L3 lexclass:x=1}"},
        ParseCase{"KeyPartsAndHexValue", "lexClass:\r\nname = c_X\r\ntxt:colorFG = 0x990099\r\n",
                  "c_X[1-3]{L3 txt:colorFG=0x990099}"},
        ParseCase{"QuotedSeparatorsAndVariable",
                  "lexClass:\r\nname = a\r\ntoken:start:separators = ' ', '\\t', ':', @eol\r\n",
                  "a[1-3]{L3 token:start:separators=' '|'\\t'|':'|@eol}"},
        ParseCase{"MaskInBracketsIsOneValue", "lexClass:\r\nname = a\r\nparent:file = <*.c|*.cpp|*.h>\r\n",
                  "a[1-3]{L3 parent:file=<*.c|*.cpp|*.h>}"},
        ParseCase{"CommasAndBlanksSeparateAlike", "lexClass:\r\nname = a\r\nx = 1, 2 3\r\ny = 1 2,3\r\n",
                  "a[1-4]{L3 x=1|2|3}{L4 y=1|2|3}"},
        ParseCase{"SlashesInsideAStringAreText", "lexClass:\r\nname = a\r\nstart:tag = '//'\r\n",
                  "a[1-3]{L3 start:tag='//'}"},
        ParseCase{"UnquotedSlashStartsAComment", "lexClass:\r\nname = a\r\nx = 1 / 2\r\n", "a[1-3]{L3 x=1}"},
        ParseCase{"EscapedQuoteDecodesToAQuote", "lexClass:\r\nname = a\r\nx = '\\''\r\n", "a[1-3]{L3 x='''}"},
        // An even run of backslashes before a quote is escaped backslashes: the quote closes.
        ParseCase{"EscapedBackslashesBeforeTheClosingQuote", "lexClass:\r\nname = a\r\nx = '\\\\\\\\', 'b'\r\n",
                  "a[1-3]{L3 x='\\\\\\\\'|'b'}"},
        ParseCase{"EscapedBackslashThenEscapedQuote", "lexClass:\r\nname = a\r\nx = '\\\\\\''\r\n",
                  "a[1-3]{L3 x='\\\\''}"},
        ParseCase{"TwoLeadingQuotesDoNotMakeAnEmptyString", "lexClass:\r\nname = a\r\nx = ''ab'\r\n",
                  "a[1-3]{L3 x='ab'}"},
        ParseCase{"CharacterAfterClosingQuoteIsSkipped", "lexClass:\r\nname = a\r\nx = 'a'@eol\r\n",
                  "a[1-3]{L3 x='a'|eol}"},
        ParseCase{"LineWithoutAssignLendsItsWords", "lexClass:\r\nname = a\r\ntxt\r\ncolorFG = 1\r\n",
                  "a[1-4]{L4 txt:colorFG=1}"},
        ParseCase{"LastNameWins", "lexClass:\r\nname = a\r\nx = 1\r\nname = b\r\n", "b[1-4]{L3 x=1}"},
        ParseCase{"NameTakesItsLastValue", "lexClass:\r\nname = a b\r\n", "b[1-2]"},
        ParseCase{"BlockWithoutNameIsDropped", "lexClass:\r\nx = 1\r\nlexClass:\r\nname = b\r\n", "b[3-4]"},
        ParseCase{"PropertyWithoutValueIsDropped", "lexClass:\r\nname = a\r\nx =\r\ny = 2\r\n",
                  "a[1-4]{L4 y=2}"},
        ParseCase{"UnterminatedStringEndsAtTheLineEnd", "lexClass:\r\nname = a\r\nx = 'abc\r\ny = 2\r\n",
                  "a[1-4]{L3 x='abc}{L4 y=2}"},
        ParseCase{"QuoteBeforeLineEndKeepsTheLineEnd", "lexClass:\nname = a\nx = 'q'\ny = 2\n",
                  "a[1-4]{L3 x='q'}{L4 y=2}"},
        ParseCase{"FinalCharacterIsRead", "lexClass:\r\nname = abc", "abc[1-2]"},
        ParseCase{"FinalClosingQuoteIsRead", "lexClass:\r\nname = a\r\nx = 'q'", "a[1-3]{L3 x='q'}"},
        ParseCase{"NameLineCountsAsTheBlocksEnd", "lexClass:\r\nx = 1\r\n\r\nname = a\r\n", "a[1-4]{L2 x=1}"},
        ParseCase{"ColonOnItsOwnIsNotAKeyPart", "lexClass:\r\nname = a\r\nx : y = 1\r\n", "a[1-3]{L3 x:y=1}"},
        ParseCase{"OperatorRunIsAKeyPartNotAnAssign", "lexClass:\r\nname = a\r\nx := 1\r\n", "a[1-2]"},
        ParseCase{"EmptyText", "", ""}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(SchemeReaderTest, LineFeedTextReadsLikeCarriageReturnLineFeedText)
{
    const std::string strCrLf =
        "// scheme\r\nlexClass:\r\n\tname = c_S\r\n\tstart:Tag = '\"'\r\n\tskip:Tag = '\\\"', '\\\\\\r\\n'\r\n"
        "\tend:Tag = '\"', @eol\r\n\ttxt:colorFG = 0xE00000 // red\r\n\r\nlexClass: name = c_T\r\n"
        "\ttoken:tag = 'if'\r\n\ttoken:tag = 'else'\r\n";
    // Drops every carriage return and keeps all other bytes, so the two texts differ only in their
    // line ends.
    std::string strLf;
    for (char ch : strCrLf)
        if (ch != '\r')
            strLf += ch;
    const std::string strCrLfDump = NUVLexTestDumpInfos(CNUVLexoraLexCfgFileReader::Parse(strCrLf));
    EXPECT_EQ(NUVLexTestDumpInfos(CNUVLexoraLexCfgFileReader::Parse(strLf)), strCrLfDump);
    EXPECT_EQ(strCrLfDump,
              "c_S[2-7]{L4 start:Tag='\"'}{L5 skip:Tag='\\\\\"'|'\\\\\\r\\n'}{L6 end:Tag='\"'|@eol}"
              "{L7 txt:colorFG=0xE00000}c_T[9-11]{L10 token:tag='if'}{L11 token:tag='else'}");
}

// nOffset is the gap from the end of the previous value to the start of this one. For the first
// property, the previous value is the class name. The gap therefore includes blanks, comments and
// line ends. nLength runs from the first value's first character to the last value's last
// character, including the separators between them.
TEST(SchemeReaderTest, MeasuresOffsetAndLengthOfValues)
{
    const CNUVLexoraLexClassInfoArray ar =
        CNUVLexoraLexCfgFileReader::Parse("lexClass:\r\nname = ab\r\n  key = 'x y', 12 // c\r\nk2 = 7\r\n");
    ASSERT_EQ(ar.GetSize(), 1);
    ASSERT_EQ(ar[0].arPropertyDesc.GetSize(), 2);
    const NUV_EDIT_LEXPROPINFO& prop = ar[0].arPropertyDesc[0];
    EXPECT_EQ(prop.nLine, 3);
    EXPECT_EQ(prop.nOffset, 10);  // from just after "ab" (20) to the opening quote (30)
    EXPECT_EQ(prop.nLength, 9);   // 'x y', 12
    const NUV_EDIT_LEXPROPINFO& prop2 = ar[0].arPropertyDesc[1];
    EXPECT_EQ(prop2.nLine, 4);
    EXPECT_EQ(prop2.nOffset, 12);  // from after "12" (39) past the comment and line end to "7" (51)
    EXPECT_EQ(prop2.nLength, 1);
}

// One escape case: the text as written in a scheme, whether it is treated as a quoted value, and
// the text it decodes to.
struct CodingCase
{
    const char* pszName;
    const char* pszWritten;
    BOOL bQuoted;
    const char* pszDecoded;
};
void PrintTo(const CodingCase& c, std::ostream* os) { *os << c.pszName; }

class ValueCodingTest : public ::testing::TestWithParam<CodingCase>
{
};

// Checks decoding and a round trip. The encoded form need not equal the written form:
// TrimmedPlainValue loses its blanks on the way, but it must decode back to the same text.
TEST_P(ValueCodingTest, DecodesAndEncodesBack)
{
    const CodingCase& c = GetParam();
    EXPECT_EQ(CNUVLexoraLexCfgFileReader::DecodeValue(c.pszWritten, c.bQuoted), c.pszDecoded);
    const CString strEncoded = CNUVLexoraLexCfgFileReader::EncodeValue(c.pszDecoded, c.bQuoted);
    EXPECT_EQ(CNUVLexoraLexCfgFileReader::DecodeValue(strEncoded, c.bQuoted), c.pszDecoded);
}

// In DoubleBackslashBeforeLetter the backslash pair is consumed first, so "\\n" gives a backslash
// and the letter n, not a line feed. In DoubleQuoteStaysAsItIs a backslash before a double quote
// is left undecoded.
INSTANTIATE_TEST_SUITE_P(
    Escapes, ValueCodingTest,
    ::testing::Values(CodingCase{"BackslashThenLineEnd", "'\\\\\\r\\n'", TRUE, "'\\\r\n'"},
                      CodingCase{"EscapedQuote", "'\\''", TRUE, "'''"},
                      CodingCase{"AllControlCharacters", "'\\a\\b\\f\\n\\r\\t\\v'", TRUE, "'\a\b\f\n\r\t\v'"},
                      CodingCase{"TrimmedPlainValue", "  0x990099 ", TRUE, "0x990099"},
                      CodingCase{"DoubleQuoteStaysAsItIs", "'\\\"'", TRUE, "'\\\"'"},
                      CodingCase{"UnquotedValueIsDecodedToo", "a\\tb", FALSE, "a\tb"},
                      CodingCase{"DoubleBackslashBeforeLetter", "'\\\\n'", TRUE, "'\\n'"}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Every backslash and control character is escaped. A backslash before a double quote is doubled,
// so that decoding, which keeps "\"" as it is, gets the original back. In " it's " the value is
// trimmed and, having no enclosing quotes, its apostrophe is escaped.
TEST(SchemeReaderTest, EncodesEveryBackslashAndControlCharacter)
{
    EXPECT_EQ(CNUVLexoraLexCfgFileReader::EncodeValue("'\\\r\n\a\b\f\t\v'", TRUE), "'\\\\\\r\\n\\a\\b\\f\\t\\v'");
    EXPECT_EQ(CNUVLexoraLexCfgFileReader::EncodeValue("'\\\"'", TRUE), "'\\\\\"'");
    EXPECT_EQ(CNUVLexoraLexCfgFileReader::EncodeValue(" it's ", TRUE), "it\\'s");
}

// With bQuoted TRUE the first and last quotes are kept as delimiters. With FALSE they are escaped
// like any other quote.
TEST(SchemeReaderTest, EncodingSetsAsideEnclosingQuotesOnlyWhenQuoted)
{
    EXPECT_EQ(CNUVLexoraLexCfgFileReader::EncodeValue("'a'", TRUE), "'a'");
    EXPECT_EQ(CNUVLexoraLexCfgFileReader::EncodeValue("'a'", FALSE), "\\'a\\'");
}

// Gives each test its own folder under gtest's temporary folder, named after the test, so tests
// never see each other's files.
class SchemeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir()) /
                ("lexer_reader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears anything left behind by an earlier run that stopped before TearDown.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Writes the bytes in binary mode so CRLF and NUL bytes land exactly as given. The stream is a
    // temporary, so it is closed, and the file complete, before the path is returned.
    std::string Write(const char* pszName, const std::string& strBytes)
    {
        const fs::path path = m_dir / pszName;
        std::ofstream(path, std::ios::binary) << strBytes;
        return path.string();
    }
    // Reads the whole file in binary mode, for byte-exact comparisons.
    static std::string ReadBytes(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path m_dir;
};

// A NUL byte ends the text, so class b after it is never read.
TEST_F(SchemeFileTest, ReadsAFileUpToItsFirstNul)
{
    std::string strBytes = "lexClass:\r\nname = a\r\n";
    strBytes += '\0';
    strBytes += "lexClass: name = b\r\n";
    const std::string strPath = Write("a.schclass", strBytes);
    CNUVLexoraLexCfgFileReader reader;
    // The last argument chooses whether the result also goes into the reader's cache; FALSE keeps
    // it out.
    ASSERT_TRUE(reader.ReadSchemeFile(strPath.c_str(), FALSE));
    EXPECT_EQ(NUVLexTestDumpInfos(reader.GetClassDescriptions()), "a[1-2]");
}

// The reader starts at the file's current position. The Seek skips "header\r\n", and line numbers
// count from there, giving m[1-2]. CMemFile works on strBytes' buffer, so the string must outlive
// the file.
TEST(SchemeReaderTest, ReadsAnOpenFileFromItsPosition)
{
    std::string strBytes = "header\r\nlexClass: name = m\r\nx = 1\r\n";
    CMemFile file(reinterpret_cast<BYTE*>(strBytes.data()), static_cast<UINT>(strBytes.size()));
    file.Seek(8, CFile::begin);
    CNUVLexoraLexCfgFileReader reader;
    ASSERT_TRUE(reader.ReadScheme(file, "memory:one", TRUE));
    EXPECT_EQ(NUVLexTestDumpInfos(reader.GetClassDescriptions()), "m[1-2]{L2 x=1}");
    CNUVLexoraLexClassInfoMap mapCache;
    reader.CopyCachedDescriptions(mapCache);
    ASSERT_NE(mapCache.PLookup("memory:one"), nullptr);
}

// Failed reads return FALSE and leave the previous descriptions in place. The cache stays empty
// because the first read was not cached and the failed ones added nothing.
TEST_F(SchemeFileTest, MissingFileOrFolderKeepsThePreviousResult)
{
    CNUVLexoraLexCfgFileReader reader;
    reader.ReadScheme(CString("lexClass: name = kept\r\n"), FALSE);
    EXPECT_FALSE(reader.ReadSchemeFile((m_dir / "none.schclass").string().c_str(), TRUE));
    EXPECT_FALSE(reader.ReadSchemeFile(m_dir.string().c_str(), TRUE));
    EXPECT_EQ(NUVLexTestDumpInfos(reader.GetClassDescriptions()), "kept[1-1]");
    CNUVLexoraLexClassInfoMap mapCache;
    reader.CopyCachedDescriptions(mapCache);
    EXPECT_TRUE(mapCache.IsEmpty());
}

// A cached file read is keyed by its full path, lower-cased. A cached string read is keyed by
// c_szInternalSyntaxSet. An uncached read adds no entry. CopyCachedDescriptions replaces the map's
// contents, so the "stale" entry is gone and exactly two entries remain.
TEST_F(SchemeFileTest, CachesReadsUnderLowerCasedFullPathAndInternalKey)
{
    const std::string strPath = Write("MixedCase.schclass", "lexClass: name = f\r\n");
    CNUVLexoraLexCfgFileReader reader;
    ASSERT_TRUE(reader.ReadSchemeFile(strPath.c_str(), TRUE));
    reader.ReadScheme(CString("lexClass: name = m\r\n"), TRUE);
    reader.ReadScheme(CString("lexClass: name = uncached\r\n"), FALSE);

    CNUVLexoraLexClassInfoMap mapCache;
    mapCache["stale"] = CNUVLexoraLexClassInfoArray();
    reader.CopyCachedDescriptions(mapCache);
    CString strKey = NUVFileSystem::GetFullPath(strPath.c_str());
    strKey.MakeLower();
    ASSERT_EQ(mapCache.GetCount(), 2);
    ASSERT_NE(mapCache.PLookup(strKey), nullptr);
    EXPECT_EQ(NUVLexTestDumpInfos(*mapCache.PLookup(strKey)), "f[1-1]");
    ASSERT_NE(mapCache.PLookup(c_szInternalSyntaxSet), nullptr);
    EXPECT_EQ(NUVLexTestDumpInfos(*mapCache.PLookup(c_szInternalSyntaxSet)), "m[1-1]");
}

// Resource reads go through a static loader. With no loader, or a loader that returns FALSE, the
// read fails and the previous result stays.
TEST_F(SchemeFileTest, ResourceTextNeedsALoader)
{
    CNUVLexoraLexCfgFileReader reader;
    reader.ReadScheme(CString("lexClass: name = kept\r\n"), FALSE);
    CNUVLexoraLexCfgFileReader::SetResourceLoader(nullptr);
    EXPECT_FALSE(reader.ReadScheme(7u));
    CNUVLexoraLexCfgFileReader::SetResourceLoader([](UINT nID, CString& strText) -> BOOL {
        if (nID != 7)
            return FALSE;
        strText = "lexClass: name = res\r\n";
        return TRUE;
    });
    EXPECT_FALSE(reader.ReadScheme(8u));
    EXPECT_EQ(NUVLexTestDumpInfos(reader.GetClassDescriptions()), "kept[1-1]");
    EXPECT_TRUE(reader.ReadScheme(7u));
    EXPECT_EQ(NUVLexTestDumpInfos(reader.GetClassDescriptions()), "res[1-1]");
    // The loader is shared static state, so it is cleared here to keep it out of later tests.
    CNUVLexoraLexCfgFileReader::SetResourceLoader(nullptr);
}

// Rewriting descriptions that still match the file must reproduce it byte for byte. Success clears
// bModified, and no file named path plus ".tmp" may be left behind.
TEST_F(SchemeFileTest, RewriteOfUnchangedDescriptionsKeepsTheFileByteForByte)
{
    const std::string strOriginal = NUVLexTestReadData("lexer/rewrite/sample.schclass");
    ASSERT_FALSE(strOriginal.empty());
    const std::string strPath = Write("sample.schclass", strOriginal);
    CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse(strOriginal);
    infos.bModified = TRUE;
    CNUVLexoraLexCfgFileReader reader;
    ASSERT_TRUE(reader.RewriteSchemeFile(strPath.c_str(), infos));
    EXPECT_FALSE(infos.bModified);
    EXPECT_EQ(ReadBytes(strPath), strOriginal);
    EXPECT_FALSE(fs::exists(strPath + ".tmp"));
}

// The edits change a value, remove a property, add one, change an escaped value, drop the first
// class and append a new one. The result is compared with a golden file, then parsed again.
TEST_F(SchemeFileTest, RewriteReplacesChangedValuesAndKeepsTheLayout)
{
    const std::string strOriginal = NUVLexTestReadData("lexer/rewrite/sample.schclass");
    const std::string strPath = Write("sample.schclass", strOriginal);
    CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse(strOriginal);
    ASSERT_EQ(infos.GetSize(), 3);
    // c_Comment: a new colour, the bold line dropped, a new property added.
    CNUVLexoraLexPropInfoArray& arComment = infos[1].arPropertyDesc;
    // The loop walks backwards so that RemoveAt does not shift an element that has not yet been
    // visited.
    for (int i = arComment.GetSize() - 1; i >= 0; i--)
    {
        if (arComment[i].GetKey().CompareNoCase("txt:colorFG") == 0)
        {
            arComment[i].arPropValue.RemoveAll();
            arComment[i].arPropValue.Add("0x123456");
        }
        else if (arComment[i].GetKey().CompareNoCase("txt:Bold") == 0)
        {
            arComment.RemoveAt(i);
        }
    }
    NUV_EDIT_LEXPROPINFO italic;
    italic.arPropName.Add("txt");
    italic.arPropName.Add("Italic");
    italic.arPropValue.Add("1");
    arComment.Add(italic);
    // c_Gone is dropped; c_New is appended; the quoted tags of c_String get a new escape.
    CNUVLexoraLexPropInfoArray& arString = infos[2].arPropertyDesc;
    for (NUV_EDIT_LEXPROPINFO& prop : arString)
        if (prop.GetKey() == "end:Tag")
            prop.arPropValue[0] = "'\t'";
    // arComment and arString refer into infos and are not used after this RemoveAt, which shifts
    // the remaining classes down by one.
    infos.RemoveAt(0);
    NUV_EDIT_LEXCLASSINFO added;
    added.csClassName = "c_New";
    NUV_EDIT_LEXPROPINFO tag;
    tag.arPropName.Add("start");
    tag.arPropName.Add("tag");
    tag.arPropValue.Add("'it''s'");
    added.arPropertyDesc.Add(tag);
    infos.Add(added);
    infos.bModified = TRUE;

    CNUVLexoraLexCfgFileReader reader;
    ASSERT_TRUE(reader.RewriteSchemeFile(strPath.c_str(), infos));
    NUVLexTestExpectGolden(ReadBytes(strPath), "lexer/rewrite/sample.schclass.rewritten");

    // What was written reads back as what was edited.
    const CNUVLexoraLexClassInfoArray reread = CNUVLexoraLexCfgFileReader::Parse(ReadBytes(strPath));
    ASSERT_EQ(reread.GetSize(), 3);
    EXPECT_EQ(reread[2].csClassName, "c_New");
    ASSERT_EQ(reread[2].arPropertyDesc.GetSize(), 1);
    EXPECT_EQ(reread[2].arPropertyDesc[0].arPropValue[0], "'it''s'");
}

// bModified is never set here, so the rewrite returns FALSE and the file keeps x = 1 even though
// the descriptions say 2.
TEST_F(SchemeFileTest, RewriteIsSkippedWhenNothingChanged)
{
    const std::string strPath = Write("a.schclass", "lexClass:\nname = a\nx = 1\n");
    CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse("lexClass:\nname = a\nx = 2\n");
    CNUVLexoraLexCfgFileReader reader;
    EXPECT_FALSE(reader.RewriteSchemeFile(strPath.c_str(), infos));
    EXPECT_EQ(ReadBytes(strPath), "lexClass:\nname = a\nx = 1\n");
}

TEST_F(SchemeFileTest, FailedRewriteLeavesTheFileAndTheEditsUnsaved)
{
    const std::string strContent = "lexClass:\r\nname = a\r\nx = 1\r\n";
    const std::string strPath = Write("a.schclass", strContent);
    // A folder with the temporary file's name makes that file impossible to create.
    fs::create_directories(strPath + ".tmp");  // the temporary file cannot be created
    CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse(strContent);
    infos[0].arPropertyDesc[0].arPropValue[0] = "2";
    infos.bModified = TRUE;
    CNUVLexoraLexCfgFileReader reader;
    // A failed rewrite leaves bModified TRUE, so the edits still count as unsaved, and the file
    // keeps its old bytes.
    EXPECT_FALSE(reader.RewriteSchemeFile(strPath.c_str(), infos));
    EXPECT_TRUE(infos.bModified);
    EXPECT_EQ(ReadBytes(strPath), strContent);

    CNUVLexoraLexClassInfoArray missing = infos;
    EXPECT_FALSE(reader.RewriteSchemeFile((m_dir / "none" / "b.schclass").string().c_str(), missing));
    EXPECT_TRUE(missing.bModified);
}

// Four threads each read their own one-class text into one shared reader, with caching. Every
// snapshot must hold exactly one class with a three-character name, and a cache of exactly one
// entry, because all string reads share one key. A read must therefore replace the results as a
// whole. A failing ASSERT only leaves that thread's lambda.
TEST(SchemeReaderTest, ReadsFromSeveralThreadsAtOnce)
{
    CNUVLexoraLexCfgFileReader reader;
    std::vector<std::thread> arThreads;
    for (int t = 0; t < 4; t++)
    {
        arThreads.emplace_back([&reader, t] {
            CString strText;
            strText.Format("lexClass: name = c_%d\r\nx = %d\r\n", t, t);
            for (int i = 0; i < 200; i++)
            {
                reader.ReadScheme(strText.View(), TRUE);
                const CNUVLexoraLexClassInfoArray ar = reader.GetClassDescriptions();
                ASSERT_EQ(ar.GetSize(), 1);
                ASSERT_EQ(ar[0].csClassName.GetLength(), 3);
                CNUVLexoraLexClassInfoMap map;
                reader.CopyCachedDescriptions(map);
                ASSERT_EQ(map.GetCount(), 1);
            }
        });
    }
    for (std::thread& thread : arThreads)
        thread.join();
}
}
