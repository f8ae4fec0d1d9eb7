// Loading and saving of the text buffer: encodings, line ends, block boundaries, bad input.
#include <gtest/gtest.h>

#include <optional>
#include <random>

using namespace std::string_literals;

#include "editor/text/BufferTestSupport.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "support/FakeDbcsCodePage.h"

namespace
{
struct RoundTripCase
{
    const char* pszName;
    std::string strBytes;
    std::vector<std::string> arLines;
    int nStyle;
    BOOL bWide;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.pszName; }

class BufferRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

// Each file is read into the lines given, with the style and encoding given, and written back byte
// for byte; the same holds whatever the size of the blocks it is read in.
TEST_P(BufferRoundTripTest, LoadsIntoLinesAndSavesTheSameBytes)
{
    const RoundTripCase& c = GetParam();
    for (size_t nBlock : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(128)})
    {
        SCOPED_TRACE("block " + std::to_string(nBlock));
        CBufferPtr ptr = LoadBytes(c.strBytes, nBlock);
        EXPECT_EQ(Lines(*ptr), c.arLines);
        EXPECT_EQ(ptr->IsWideFile(), c.bWide);
        if (c.nStyle >= 0)
        {
            EXPECT_EQ(ptr->GetLineEndStyle(), c.nStyle);
        }
        EXPECT_EQ(SaveBytes(*ptr), c.strBytes);
        EXPECT_FALSE(ptr->IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, BufferRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Empty", "", {}, -1, FALSE},
        RoundTripCase{"OneLineNoEnd", "abc", {"abc"}, -1, FALSE},
        RoundTripCase{"CrLf", "a\r\nb\r\n", {"a", "b", ""}, 0, FALSE},
        RoundTripCase{"CrLfNoFinalEnd", "a\r\nb", {"a", "b"}, 0, FALSE},
        RoundTripCase{"LfCr", "a\n\rb\n\r", {"a", "b", ""}, 1, FALSE},
        RoundTripCase{"Lf", "x\ny\n", {"x", "y", ""}, 2, FALSE},
        RoundTripCase{"OnlyLineEnds", "\r\n\r\n", {"", "", ""}, 0, FALSE},
        RoundTripCase{"HighBytes", "caf\xE9\r\n\xFF\x80", {"caf\xE9", "\xFF\x80"}, 0, FALSE},
        RoundTripCase{"Utf16WithMark", "\xFF\xFE" + Wide("ab\r\ncd"), {"ab", "cd"}, 0, TRUE},
        RoundTripCase{"Utf16WithMarkLf", "\xFF\xFE" + Wide("ab\ncd\n"), {"ab", "cd", ""}, 2, TRUE},
        RoundTripCase{"Utf16EmptyWithMark", "\xFF\xFE", {}, -1, TRUE}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(BufferFileTest, MixedAndLoneLineEndsComeBackInTheFirstStyle)
{
    struct Case
    {
        std::string strIn;
        std::vector<std::string> arLines;
        std::string strOut;
    };
    const Case arCases[] = {
        {"x\ry", {"x", "y"}, "x\r\ny"},
        {"x\r\ny\nz", {"x", "y", "z"}, "x\r\ny\r\nz"},
        {"x\ny\r\nz", {"x", "y", "z"}, "x\ny\nz"},
        {"x\0y"s, {"x", "y"}, "x\r\ny"},   // a NUL ends a line but sets no style
        {"x\ny\0z"s, {"x", "y", "z"}, "x\ny\nz"},
        {"a\0\0b"s, {"a", "", "b"}, "a\r\n\r\nb"},
        {"a\n\0"s, {"a", ""}, "a\n"},      // the NUL line is the last and came without a line end
    };
    for (const Case& c : arCases)
    {
        SCOPED_TRACE(c.strOut);
        CBufferPtr ptr = LoadBytes(c.strIn);
        EXPECT_EQ(Lines(*ptr), c.arLines);
        EXPECT_EQ(SaveBytes(*ptr), c.strOut);
    }
}

// The line rules applied to a whole text at once: what every way of reading must produce.
std::vector<std::string> ReferenceLines(const std::string& s, int& nStyle)
{
    std::vector<std::string> ar;
    nStyle = -1;
    size_t nPos = 0;
    BOOL bEnded = FALSE;
    while (nPos < s.size())
    {
        const size_t i = s.find_first_of(std::string("\r\n\0", 3), nPos);
        if (i == std::string::npos)
        {
            ar.push_back(s.substr(nPos));
            bEnded = FALSE;
            break;
        }
        ar.push_back(s.substr(nPos, i - nPos));
        int nThis = -1;
        size_t nNext = i + 1;
        if (s[i] == '\r')
        {
            nThis = 0;
            if (nNext < s.size() && s[nNext] == '\n')
                nNext++;
        }
        else if (s[i] == '\n')
        {
            nThis = 2;
            if (nNext < s.size() && s[nNext] == '\r')
            {
                nThis = 1;
                nNext++;
            }
        }
        if (nStyle < 0)
            nStyle = nThis;
        bEnded = nThis >= 0;
        nPos = nNext;
    }
    if (bEnded)
        ar.push_back("");
    return ar;
}

TEST(BufferFileTest, BlockBoundariesNeverChangeTheLines)
{
    std::mt19937 rng(20240611);
    const char arAlphabet[] = {'a', 'b', '\r', '\n', '\0', '\t', ' '};
    for (int nRound = 0; nRound < 400; nRound++)
    {
        std::string s(rng() % 40, 'x');
        for (char& ch : s)
            ch = arAlphabet[rng() % sizeof(arAlphabet)];
        int nStyle = -1;
        const std::vector<std::string> arExpected = ReferenceLines(s, nStyle);
        const size_t nBlock = 1 + rng() % 9;
        CBufferPtr ptr = NewBuffer();
        ptr->SetReadBlockSize(nBlock);
        LoadInto(*ptr, s, /*nEncoding=*/0, "");
        ASSERT_EQ(Lines(*ptr), arExpected) << "round " << nRound << ", block " << nBlock;
        EXPECT_EQ(ptr->GetLineEndStyle(), nStyle < 0 ? 0 : nStyle);

        // The same text as UTF-16 gives the same lines.
        CBufferPtr ptrWide = NewBuffer();
        ptrWide->SetReadBlockSize(nBlock);
        LoadInto(*ptrWide, Wide(s), /*nEncoding=*/1, "");
        ASSERT_EQ(Lines(*ptrWide), arExpected) << "wide round " << nRound << ", block " << nBlock;
    }
}

TEST(BufferFileTest, CrAtTheEndOfOneChunkAndLfAtTheStartOfTheNextAreOneLineEnd)
{
    const std::string strFirst(127, 'a');
    const std::string s = strFirst + "\r\n" + "b\r\nc";
    CBufferPtr ptr = LoadBytes(s, 128);
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{strFirst, "b", "c"}));
    EXPECT_EQ(SaveBytes(*ptr), s);

    const std::string strWide = "\xFF\xFE" + Wide(std::string(127, 'w') + "\r\nz");
    CBufferPtr ptrWide = LoadBytes(strWide, 256);
    EXPECT_EQ(Lines(*ptrWide), (std::vector<std::string>{std::string(127, 'w'), "z"}));
}

TEST(BufferFileTest, DetectsUtf16ByMarkLineEndUnitOrStatistics)
{
    using Sign = CNUVLexoraBufferManager::WideTextSign;
    struct Case
    {
        const char* pszName;
        std::string strBytes;
        Sign nSign;
    };
    const Case arCases[] = {
        {"Mark", "\xFF\xFE" "a", CNUVLexoraBufferManager::nuvWideByteOrderMark},
        {"LineEndUnit", Wide("hello world, this is text\r\n"), CNUVLexoraBufferManager::nuvWideLineEnd},
        {"LfUnitWithoutCr", Wide("x\ny"), CNUVLexoraBufferManager::nuvWideLineEnd},
        {"ShortAsciiInUnits", Wide("abcd"), CNUVLexoraBufferManager::nuvWideStatistics},   // below 10 pairs: high bytes of 0 count
        {"LongAsciiInUnits", Wide("The quick brown fox jumps over the lazy dog"), CNUVLexoraBufferManager::nuvWideStatistics},
        {"OddLengthIsNeverWide", Wide("abc") + "x", CNUVLexoraBufferManager::nuvWideNone},
        {"PlainText", "Plain 8-bit text with enough variety in it.\r\n", CNUVLexoraBufferManager::nuvWideNone},
        {"ShortPlainText", "abcd", CNUVLexoraBufferManager::nuvWideNone},
        {"Empty", "", CNUVLexoraBufferManager::nuvWideNone},
    };
    for (const Case& c : arCases)
    {
        SCOPED_TRACE(c.pszName);
        std::string strCopy = c.strBytes;
        CMemFile file(reinterpret_cast<BYTE*>(strCopy.data()), static_cast<UINT>(strCopy.size()));
        file.Seek(1, CFile::begin);
        EXPECT_EQ(CNUVLexoraBufferManager::DetectWideText(&file), c.nSign);
        // After a mark the file stands behind it; otherwise at its start.
        const BOOL bMark = c.nSign == CNUVLexoraBufferManager::nuvWideByteOrderMark;
        EXPECT_EQ(file.GetPosition(), bMark ? 2u : 0u);
        file.SeekToBegin();
        EXPECT_EQ(CNUVLexoraBufferManager::LooksLikeWideText(&file), c.nSign != CNUVLexoraBufferManager::nuvWideNone);
    }
}

// UTF-16 found by its mark or by a line-end unit is UTF-16 whatever its characters: characters the
// code page lacks are replaced (and the buffer says so), never read as bytes split at the zeros.
TEST(BufferFileTest, Utf16WithCharactersTheCodePageLacksStaysUtf16AndSaysSo)
{
    struct Case
    {
        const char* pszName;
        std::string strBytes;
        std::vector<std::string> arLines;
        BOOL bReplaced;
    };
    // U+041F CYRILLIC CAPITAL PE has no form in the 8-bit code page; U+20AC (euro) has.
    const std::string strPeNoMark = "\x1F\x04" "A\x00\r\x00\n\x00" "B\x00"s;
    const Case arCases[] = {
        {"LineEndUnitNoMark", strPeNoMark, {"?A", "B"}, TRUE},
        {"WithMark", "\xFF\xFE" + strPeNoMark, {"?A", "B"}, TRUE},
        {"OnlyInLaterLine", Wide("ab\r\n") + "\x1F\x04"s, {"ab", "?"}, TRUE},
        {"ConvertibleCharacters", "\xAC\x20" "a\x00\n\x00"s, {"\x80" "a", ""}, FALSE},
    };
    for (const Case& c : arCases)
    {
        SCOPED_TRACE(c.pszName);
        for (size_t nBlock : {size_t(0), size_t(2), size_t(3)})
        {
            CBufferPtr ptr = LoadBytes(c.strBytes, nBlock);
            EXPECT_TRUE(ptr->IsWideFile());
            EXPECT_EQ(Lines(*ptr), c.arLines);
            EXPECT_EQ(ptr->HasReplacedChars(), c.bReplaced);
            // The saved file keeps its encoding and its lines; only the replaced characters differ.
            const std::string strSaved = SaveBytes(*ptr, -1, /*bBOM=*/FALSE, -1);
            CBufferPtr ptrAgain = LoadBytes(strSaved);
            EXPECT_TRUE(ptrAgain->IsWideFile());
            EXPECT_EQ(Lines(*ptrAgain), c.arLines);
        }
    }
    // A later load of clean text clears the mark; so does taking over a clean buffer's text.
    CBufferPtr ptr = LoadBytes(strPeNoMark);
    ASSERT_TRUE(ptr->HasReplacedChars());
    CBufferPtr ptrClean = LoadBytes(Wide("clean\r\n"));
    ptr->TakeTextFrom(*ptrClean);
    EXPECT_FALSE(ptr->HasReplacedChars());
}

TEST(BufferFileTest, ShortEightBitFilesThatLookWideStayEightBit)
{
    // x LF y LF: the statistics of two pairs say UTF-16, but as UTF-16 both characters would be lost.
    for (const char* psz : {"x\ny\n", "1\n2\n3\n4\n"})
    {
        std::string strCopy = psz;
        CMemFile file(reinterpret_cast<BYTE*>(strCopy.data()), static_cast<UINT>(strCopy.size()));
        EXPECT_TRUE(CNUVLexoraBufferManager::LooksLikeWideText(&file)) << psz;
        CBufferPtr ptr = LoadBytes(psz);
        EXPECT_FALSE(ptr->IsWideFile()) << psz;
        EXPECT_EQ(ptr->GetLineEndStyle(), 2);
        EXPECT_EQ(SaveBytes(*ptr), psz);
    }
    CBufferPtr ptr = LoadBytes("x\ny\n");
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"x", "y", ""}));
}

TEST(BufferFileTest, Utf16WithoutMarkSavesWithoutMarkWhenAsked)
{
    const std::string s = Wide("one\r\ntwo");
    CBufferPtr ptr = LoadBytes(s);
    ASSERT_TRUE(ptr->IsWideFile());
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(SaveBytes(*ptr, -1, /*bBOM=*/FALSE, -1), s);
    EXPECT_EQ(SaveBytes(*ptr), "\xFF\xFE" + s);   // the document's save adds the mark
    EXPECT_EQ(SaveBytes(*ptr, 0, TRUE, -1), "one\r\ntwo");
}

TEST(BufferFileTest, Utf16ConvertsWithTheBuffersCodePageBothWays)
{
    // The euro sign is U+20AC on disk and 0x80 in the 8-bit text.
    const std::string s = "\xFF\xFE\xAC\x20" "a\x00"s;
    CBufferPtr ptr = LoadBytes(s);
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"\x80" "a"}));
    EXPECT_EQ(SaveBytes(*ptr), s);
    // A character with no 8-bit form becomes the default character.
    CBufferPtr ptrCjk = LoadBytes("\xFF\xFE\x2D\x4E" "b\x00"s);
    EXPECT_EQ(Lines(*ptrCjk), (std::vector<std::string>{"?b"}));
}

TEST(BufferFileTest, LoadingAndSavingUseTheSameCodePage)
{
    // A code page that notes which code page each conversion was asked for.
    class CRecordingCodePage : public CNUVCodePage1252
    {
    public:
        std::u16string ToUtf16(std::string_view text, UINT nCodePage) const override
        {
            m_arSeen.push_back("to " + std::to_string(nCodePage));
            return CNUVCodePage1252::ToUtf16(text, nCodePage);
        }
        std::string FromUtf16(std::u16string_view text, UINT nCodePage) const override
        {
            m_arSeen.push_back("from " + std::to_string(nCodePage));
            return CNUVCodePage1252::FromUtf16(text, nCodePage);
        }
        mutable std::vector<std::string> m_arSeen;
    } cp;
    AfxSetCodePage(&cp);
    CBufferPtr ptr = NewBuffer();
    std::string s = "\xFF\xFE" + Wide("a");
    CMemFile file(reinterpret_cast<BYTE*>(s.data()), static_cast<UINT>(s.size()));
    CArchive ar(&file, CArchive::load);
    ptr->TransferText(ar, -1, TRUE, 1250);
    EXPECT_EQ(ptr->GetCodePage(), 1250u);
    EXPECT_EQ(SaveBytes(*ptr), s);
    AfxSetCodePage(nullptr);
    for (const std::string& str : cp.m_arSeen)
        EXPECT_TRUE(str == "to 1250" || str == "from 1250") << str;
    EXPECT_FALSE(cp.m_arSeen.empty());
}

TEST(BufferFileTest, SaveThatFailsLeavesTheBufferModified)
{
    class CFullFile : public CMemFile
    {
    public:
        void Write(const void*, UINT) override { AfxThrowFileException(CFileException::diskFull); }
    };
    CBufferPtr ptr = LoadBytes("abc");
    ASSERT_TRUE(ptr->InsertText("x", 1, 1, TRUE));
    CFullFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(ptr->Serialize(ar), CFileException);
    EXPECT_TRUE(ptr->IsModified());
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"xabc"}));
}

TEST(BufferFileTest, OddLengthUtf16KeepsTheLastByte)
{
    CBufferPtr ptr = LoadBytes("\xFF\xFE" + Wide("ab") + "c");
    ASSERT_TRUE(ptr->IsWideFile());
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"abc"}));
}

TEST(BufferFileTest, SizeLimitStopsAfterTheLineThatPassesIt)
{
    CBufferPtr ptr = LoadBytes("123456\r\n123456\r\n123456\r\nend");
    EXPECT_EQ(SaveBytes(*ptr, -1, TRUE, 10), "123456\r\n123456\r\n");
    EXPECT_EQ(SaveBytes(*ptr, -1, TRUE, 15), "123456\r\n123456\r\n");
    EXPECT_EQ(SaveBytes(*ptr, -1, TRUE, 16), "123456\r\n123456\r\n123456\r\n");
    EXPECT_EQ(SaveBytes(*ptr, -1, TRUE, 0), "123456\r\n123456\r\n123456\r\nend");
    EXPECT_EQ(SaveBytes(*ptr, -1, TRUE, -1), "123456\r\n123456\r\n123456\r\nend");
    // UTF-16 counts the bytes written, the mark left out.
    EXPECT_EQ(SaveBytes(*ptr, 1, TRUE, 15), "\xFF\xFE" + Wide("123456\r\n"));
}

TEST(BufferFileTest, LoadingReplacesTextAndHistoryAndMarksUnmodified)
{
    CBufferPtr ptr = LoadBytes("old\r\ntext");
    ASSERT_TRUE(ptr->InsertText("x", 1, 1, /*bCanUndo=*/TRUE));
    (void)SaveBytes(*ptr);
    ASSERT_TRUE(ptr->InsertText("y", 1, 1, /*bCanUndo=*/TRUE));
    ASSERT_TRUE(ptr->IsModified());
    LoadInto(*ptr, "new");
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"new"}));
    EXPECT_FALSE(ptr->IsModified());
    EXPECT_FALSE(ptr->GetUndoManager()->CanUndo());
}

TEST(BufferFileTest, BinaryBytesLoadAndSaveWithoutHarm)
{
    std::mt19937 rng(7);
    std::string s(100000, '\0');
    for (char& ch : s)
        ch = static_cast<char>(rng());
    s[0] = 'b';   // no byte-order mark
    s.push_back('z');   // odd length: 8-bit
    CBufferPtr ptr = LoadBytes(s, 4096);
    EXPECT_FALSE(ptr->IsWideFile());
    int nStyle = -1;
    EXPECT_EQ(Lines(*ptr), ReferenceLines(s, nStyle));
    // Every byte but the line stops comes back, in order.
    std::string strKept, strSaved = SaveBytes(*ptr);
    for (const char ch : s)
    {
        if (ch != '\r' && ch != '\n' && ch != '\0')
            strKept.push_back(ch);
    }
    std::string strSavedKept;
    for (const char ch : strSaved)
    {
        if (ch != '\r' && ch != '\n')
            strSavedKept.push_back(ch);
    }
    EXPECT_EQ(strSavedKept, strKept);
}

TEST(BufferFileTest, SingleLineOfFiftyMegabytesLoadsAndSaves)
{
    std::string s(50u << 20, 'q');
    s[12345] = '\t';
    CBufferPtr ptr = LoadBytes(s, 1u << 20);
    ASSERT_EQ(ptr->GetRowCount(), 1);
    EXPECT_EQ(ptr->GetLineByteLength(1), static_cast<int>(s.size()));
    EXPECT_EQ(SaveBytes(*ptr), s);
    // The line lives in at most a few blocks, not in many copies.
    EXPECT_LT(ptr->GetStrings().GetMemoryBytes(), 2 * s.size());
}

TEST(BufferFileTest, FailedReadKeepsTheLinesReadSoFar)
{
    // A memory file that fails after a number of bytes, as a disk that goes away does.
    class CFailingFile : public CMemFile
    {
    public:
        CFailingFile(BYTE* p, UINT n, UINT nFailAt) : CMemFile(p, n), m_nFailAt(nFailAt) {}
        UINT Read(void* pBuffer, UINT nCount) override
        {
            if (GetPosition() + nCount > m_nFailAt)
                AfxThrowFileException(CFileException::hardIO);
            return CMemFile::Read(pBuffer, nCount);
        }
        UINT m_nFailAt;
    };
    std::string s = "line1\r\nline2\r\nline3\r\nline4\r\n";
    CFailingFile file(reinterpret_cast<BYTE*>(s.data()), static_cast<UINT>(s.size()), 20);
    CArchive ar(&file, CArchive::load);
    CBufferPtr ptr = NewBuffer();
    ptr->SetReadBlockSize(7);
    EXPECT_THROW(ptr->TransferText(ar, 0), CFileException);
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"line1", "line2"}));
    EXPECT_FALSE(ptr->GetUndoManager()->CanUndo());
}

TEST(BufferFileTest, ExtensionComesFromTheFilesPath)
{
    const CString strPath = CString(std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                            "/nuv_buffer_test.Cpp";
    {
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
        file.Write("int x;\n", 7);
    }
    CBufferPtr ptr = NewBuffer();
    {
        CFile file(strPath, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        ptr->Serialize(ar);
    }
    EXPECT_EQ(ptr->GetFileExt(), ".Cpp");
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"int x;", ""}));
    EXPECT_TRUE(NUVFileSystem::RemoveFile(strPath));
}

TEST(BufferFileTest, LoadingFindsWhichLinesArePlain)
{
    CFakeDbcsScope dbcs;
    const std::string strLong(40, 'x');
    const std::string s = strLong + "\r\n" + strLong + "\x82\xA0" + strLong + "\r\n" + strLong + "\xA0\xA1" + strLong + "\r\n" +
                          strLong + "\t" + strLong;
    CBufferPtr ptr = LoadBytes(s, 64);
    ASSERT_EQ(ptr->GetRowCount(), 4);
    const BOOL arPlain[] = {TRUE, FALSE, TRUE, FALSE};   // a lead byte and a tab make a line not plain
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ptr->GetStrings().IsPlain(i + 1), arPlain[i]) << "line " << i + 1;
    EXPECT_EQ(ptr->GetLineCharCount(2), 81);
    EXPECT_EQ(ptr->GetLineCharCount(3), 82);
    EXPECT_EQ(ptr->CharIndexToDisplayCol(4, 41), 45);
}

TEST(BufferFileTest, LineEndsTabsAndLeadBytesAreFoundWhereverTheyLie)
{
    // The loader skips bytes in groups: each kind of byte that matters is put at every place of a
    // few groups, in a line long enough to span them.
    for (const bool bDbcs : {false, true})
    {
        std::optional<CFakeDbcsScope> dbcs;
        if (bDbcs)
            dbcs.emplace();
        for (int nPos = 0; nPos < 40; nPos++)
        {
            const std::string strHead(static_cast<size_t>(nPos), 'a');
            const std::string strTail(static_cast<size_t>(40 - nPos), 'b');
            SCOPED_TRACE(::testing::Message() << (bDbcs ? "double-byte" : "single-byte") << " code page, byte " << nPos);
            CBufferPtr ptr = LoadBytes(strHead + "\t" + strTail + "\n" + strHead + "\xA5" + strTail);
            EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{strHead + "\t" + strTail, strHead + "\xA5" + strTail}));
            ASSERT_EQ(ptr->GetRowCount(), 2);
            EXPECT_FALSE(ptr->GetStrings().IsPlain(1));   // a tab
            EXPECT_TRUE(ptr->GetStrings().IsPlain(2));    // a high byte that leads nothing
            ptr = LoadBytes(strHead + "\r\n" + strTail + "\r" + strHead + "\x82\xA0" + strTail);
            EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{strHead, strTail, strHead + "\x82\xA0" + strTail}));
            ASSERT_EQ(ptr->GetRowCount(), 3);
            EXPECT_TRUE(ptr->GetStrings().IsPlain(1));
            EXPECT_EQ(ptr->GetStrings().IsPlain(3), bDbcs ? FALSE : TRUE);   // a lead byte
        }
    }
}

TEST(BufferFileTest, PlainFlagsFollowADoubleByteCodePage)
{
    // Loaded under a single-byte code page, then read under a double-byte one: the columns follow
    // the code page in force.
    CBufferPtr ptr = LoadBytes("a\x82\xA0" "b");
    EXPECT_EQ(ptr->GetLineCharCount(1), 4);
    CFakeDbcsScope dbcs;
    EXPECT_EQ(ptr->GetLineCharCount(1), 3);
    EXPECT_EQ(ptr->CharIndexToDisplayCol(1, 3), 4);
    ASSERT_TRUE(ptr->InsertText("x", 1, 4, FALSE));
    EXPECT_EQ(Lines(*ptr), (std::vector<std::string>{"a\x82\xA0" "bx"}));
    EXPECT_EQ(ptr->GetLineCharCount(1), 4);
}
}

TEST(BufferFileTest, TakingTheTextOfAFreshlyLoadedBufferActsAsALoad)
{
    CBufferPtr ptrShown = LoadBytes("old\r\ntext");
    ASSERT_TRUE(ptrShown->InsertText("edit ", 1, 1, /*bCanUndo=*/TRUE));
    ASSERT_TRUE(ptrShown->IsModified());

    CBufferPtr ptrFresh = LoadBytes(std::string("\xFF\xFE" "n\0e\0w\0\n\0", 10));
    ptrShown->TakeTextFrom(*ptrFresh);
    EXPECT_EQ(ptrShown->GetRowCount(), 2);
    EXPECT_EQ(ptrShown->GetLineView(1), "new");
    EXPECT_TRUE(ptrShown->IsWideFile());
    EXPECT_EQ(ptrShown->GetLineEndStyle(), 2);
    EXPECT_FALSE(ptrShown->IsModified());
    EXPECT_FALSE(ptrShown->GetUndoManager()->CanUndo());
    EXPECT_EQ(SaveBytes(*ptrShown), std::string("\xFF\xFE" "n\0e\0w\0\n\0", 10));
    // The source now holds the old lines, and nothing is shared between the two.
    EXPECT_EQ(ptrFresh->GetLineView(1), "edit old");
    ptrFresh.Release();
    EXPECT_EQ(ptrShown->GetLineView(1), "new");
}
