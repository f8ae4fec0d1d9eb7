// The text iterator: the stream it presents, positions, stepping both ways, seeking, peeking and
// the look-behind it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/text/BufferTestSupport.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/Event.h"
#include "support/FakeDbcsCodePage.h"

namespace
{
// One character of the stream as the iterator should present it.
struct NUV_CHAR
{
    // These are the bytes one stream character spans: two for a double-byte pair, one otherwise,
    // including each line-end byte.
    std::string strBytes;
    // Columns count characters, not bytes.
    NUV_EDIT_POSITION pos;
};

// The stream a buffer should give: every line with the current line end, then CR LF; a
// double-byte character is one character unless its lead byte ends the line.
std::vector<NUV_CHAR> ExpectedStream(const CNUVLexoraBufferManager& buffer)
{
    // For "ab\r\nx" this gives a(1,0) b(1,1) CR(1,2) LF(1,3) x(2,0) CR(2,1) LF(2,2), then CR and
    // LF both at (3,0). The last line gets a line end even though the text has none.
    std::vector<NUV_CHAR> ar;
    const std::string strEOL = buffer.GetLineEndText();
    const INUVCodePage& cp = AfxGetCodePage();
    const int nRows = buffer.GetRowCount();
    for (int nLine = 1; nLine <= nRows; nLine++)
    {
        const std::string_view text = buffer.GetLineView(nLine);
        int nCol = 0;
        for (size_t i = 0; i < text.size(); nCol++)
        {
            // A lead byte is paired only when another byte follows it in the line. A lead byte
            // that ends the line becomes a one-byte character.
            const size_t n = (i + 1 < text.size() && cp.IsLeadByte(static_cast<BYTE>(text[i]))) ? 2 : 1;
            ar.push_back({std::string(text.substr(i, n)), NUV_EDIT_POSITION(nLine, nCol)});
            i += n;
        }
        // Each line-end byte takes its own column after the line's characters, continuing nCol.
        for (const char ch : strEOL)
            ar.push_back({std::string(1, ch), NUV_EDIT_POSITION(nLine, nCol++)});
    }
    // A buffer with no rows gives an empty stream, with no closing CR LF.
    if (nRows > 0)
    {
        ar.push_back({"\r", NUV_EDIT_POSITION(nRows + 1, 0)});
        ar.push_back({"\n", NUV_EDIT_POSITION(nRows + 1, 0)});
    }
    return ar;
}

// The expected stream's bytes, and where each character starts in them.
struct NUV_STREAM
{
    std::vector<NUV_CHAR> arChars;
    std::string strBytes;
    std::vector<size_t> arOffsets;   // one more than characters: the end

    // Each offset is pushed before that character's bytes are appended, so arOffsets[i] is where
    // character i starts and the last entry is the total length.
    explicit NUV_STREAM(const CNUVLexoraBufferManager& buffer) : arChars(ExpectedStream(buffer))
    {
        for (const NUV_CHAR& ch : arChars)
        {
            arOffsets.push_back(strBytes.size());
            strBytes += ch.strBytes;
        }
        arOffsets.push_back(strBytes.size());
    }
    size_t size() const { return arChars.size(); }
    const NUV_CHAR& operator[](size_t i) const { return arChars[i]; }
    // Up to nBytes bytes from character i on.
    std::string From(size_t i, size_t nBytes) const { return strBytes.substr(arOffsets[i], nBytes); }
};

// Text whose first line end sets the style, with tabs, empty lines and, with bDbcs, double-byte
// characters (some trail bytes with lead-byte values, some lead bytes alone at a line's end).
std::string RandomText(std::mt19937& rng, int nLines, int nMaxLength, BOOL bDbcs, const char* pszEOL)
{
    std::string str;
    for (int nLine = 0; nLine < nLines; nLine++)
    {
        // Each line has 0 to nMaxLength characters.
        const int nLength = static_cast<int>(rng() % static_cast<unsigned>(nMaxLength + 1));
        for (int i = 0; i < nLength; i++)
        {
            // Of 16 outcomes, with bDbcs the values 0 to 2 give a two-byte character, 3 a tab and
            // the rest a letter. Without bDbcs, 0 to 2 also give letters.
            const unsigned n = rng() % 16;
            if (bDbcs && n < 3)
            {
                str += static_cast<char>(0x81 + rng() % 4);
                // For n == 0 the trail byte is 0x81, the same value the lead bytes start at.
                str += n == 0 ? static_cast<char>(0x81) : static_cast<char>(0x40 + rng() % 60);
            }
            else if (n == 3)
                str += '\t';
            else
                str += static_cast<char>('a' + rng() % 26);
        }
        if (bDbcs && rng() % 8 == 0)
            str += '\x82';   // a lead byte alone at the end of the line
        // There is no line end after the last line, so the stream's line end there comes from the
        // iterator alone.
        if (nLine + 1 < nLines)
            str += pszEOL;
    }
    return str;
}

// Reads the whole stream with steps of random sizes, checking every character and position.
void ExpectReadsStream(CNUVLexoraTextIterator& it, const NUV_STREAM& arExpected, std::mt19937& rng)
{
    // i counts the characters passed so far and indexes the expected stream.
    size_t i = 0;
    while (!it.IsEOF())
    {
        ASSERT_LT(i, arExpected.size());
        // Usually one byte is wanted ahead; one time in three it is up to 1200, which near the end
        // is more than is left.
        const int nWant = static_cast<int>(rng() % 3 == 0 ? 1 + rng() % 1200 : 1);
        const char* p = it.GetText(nWant);
        const std::string strAhead = arExpected.From(i, static_cast<size_t>(nWant));
        // From clamps at the stream's end, so only the bytes still ahead are compared.
        ASSERT_EQ(std::string(p, strAhead.size()), strAhead) << "at character " << i;
        ASSERT_EQ(it.GetCurrentPos(), arExpected[i].pos) << "at character " << i;
        ASSERT_GE(it.GetLookBehindBytes(), it.GetLookBehindLimit());
        // Steps are mostly one character; one time in four they are up to 300, which can run past
        // the end.
        const int nStep = rng() % 4 == 0 ? static_cast<int>(1 + rng() % 300) : 1;
        const NUV_EDIT_POSITION posBefore = it.GetCurrentPos();
        ASSERT_NE(it.SeekNext(nStep, static_cast<int>(rng() % 600)), nullptr);
        // A step past the end lands on the end, so i is clamped the same way.
        i = std::min(i + static_cast<size_t>(nStep), arExpected.size());
        if (it.IsEOF())
        {
            ASSERT_EQ(i, arExpected.size());
            ASSERT_EQ(it.GetCurrentPos(), posBefore) << "reaching the end leaves the position";
        }
    }
    EXPECT_EQ(i, arExpected.size());
    // At the end, SeekNext gives null and GetText points at a zero byte.
    EXPECT_EQ(it.SeekNext(), nullptr);
    EXPECT_EQ(*it.GetText(10), '\0');
}

TEST(TextIteratorTest, ReadsLinesWithTheirLineEndsAndOneMoreCrLf)
{
    CBufferPtr ptr = LoadBytes("ab\r\nx");
    CNUVLexoraTextIterator it(ptr.Get());
    const struct
    {
        char ch;
        NUV_EDIT_POSITION pos;
    } arExpected[] = {{'a', {1, 0}}, {'b', {1, 1}}, {'\r', {1, 2}}, {'\n', {1, 3}}, {'x', {2, 0}},
                      {'\r', {2, 1}}, {'\n', {2, 2}}, {'\r', {3, 0}}, {'\n', {3, 0}}};
    // Each SeekNext returns the next character's pointer until the end is reached.
    const char* p = it.GetText();
    for (size_t i = 0; i < std::size(arExpected); i++)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, arExpected[i].ch) << i;
        EXPECT_EQ(it.GetCurrentPos(), arExpected[i].pos) << i;
        EXPECT_FALSE(it.IsEOF()) << i;
        p = it.SeekNext();
    }
    EXPECT_TRUE(it.IsEOF());
    EXPECT_EQ(it.SeekNext(), nullptr);
    // GetLastPos(FALSE) is the position after the last line's text, and GetLastPos(TRUE) is the
    // position after its line end.
    EXPECT_EQ(it.GetLastPos(FALSE), NUV_EDIT_POSITION(2, 1));
    EXPECT_EQ(it.GetLastPos(TRUE), NUV_EDIT_POSITION(2, 3));
}

TEST(TextIteratorTest, EmptyBufferAndNoBufferAreAtTheEnd)
{
    // A buffer with no rows is at the end from the start, and no seek can move in it.
    CBufferPtr ptr = NewBuffer();
    CNUVLexoraTextIterator it(ptr.Get());
    EXPECT_TRUE(it.IsEOF());
    EXPECT_EQ(it.SeekNext(), nullptr);
    EXPECT_EQ(it.SeekPrev(), nullptr);
    EXPECT_FALSE(it.SeekPos(NUV_EDIT_POSITION(1, 0)));
    EXPECT_EQ(it.GetLastPos(TRUE), NUV_EDIT_POSITION(0, 0));

    // Built with no buffer, the iterator still answers: a CR LF line end, an empty extension and
    // no characters.
    CNUVLexoraTextIterator none;
    EXPECT_TRUE(none.IsEOF());
    EXPECT_STREQ(none.GetEOL(), "\r\n");
    EXPECT_TRUE(none.GetFileExt().IsEmpty());
    EXPECT_EQ(none.GetRowCharCount(1, TRUE), 0);
}

TEST(TextIteratorTest, SeekPrevAtTheStartChangesNothing)
{
    CBufferPtr ptr = LoadBytes("ab");
    CNUVLexoraTextIterator it(ptr.Get());
    // At (1,0), SeekPrev fails and leaves both position and text where they were.
    EXPECT_EQ(it.SeekPrev(), nullptr);
    EXPECT_EQ(it.GetCurrentPos(), NUV_EDIT_POSITION(1, 0));
    EXPECT_EQ(*it.GetText(), 'a');
}

struct SeekCase
{
    const char* pszName;
    NUV_EDIT_POSITION pos;
    BOOL bReached;
    char chAt;
};
// Lets gtest show each case by its name in test names and failure messages.
void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.pszName; }
class TextIteratorSeekTest : public ::testing::TestWithParam<SeekCase> {};

TEST_P(TextIteratorSeekTest, ReachesPositionsOfTheStreamOnly)
{
    const SeekCase& c = GetParam();
    // The rows are "ab", "" and "xyz", and the stream ends with the CR LF at (4,0).
    CBufferPtr ptr = LoadBytes("ab\r\n\r\nxyz");
    CNUVLexoraTextIterator it(ptr.Get());
    ASSERT_EQ(it.SeekPos(c.pos), c.bReached);
    if (c.bReached)
    {
        EXPECT_EQ(it.GetCurrentPos(), c.pos);
        EXPECT_EQ(*it.GetText(), c.chAt);
        EXPECT_FALSE(it.IsEOF());
    }
    else
    {
        // A failed seek leaves the iterator at its starting position.
        EXPECT_EQ(it.GetCurrentPos(), NUV_EDIT_POSITION(1, 0));
    }
}

// (4,1) cannot be reached because the closing CR and LF share column 0. (1,4) lies past row 1's CR
// LF, which sits at columns 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Positions, TextIteratorSeekTest,
    ::testing::Values(SeekCase{"Start", {1, 0}, TRUE, 'a'}, SeekCase{"LineEndOfFirstLine", {1, 3}, TRUE, '\n'},
                      SeekCase{"PastTheLineEnd", {1, 4}, FALSE, 0}, SeekCase{"EmptyLine", {2, 0}, TRUE, '\r'},
                      SeekCase{"LastCharacter", {3, 2}, TRUE, 'z'}, SeekCase{"FinalCrLf", {4, 0}, TRUE, '\r'},
                      SeekCase{"InsideTheFinalCrLf", {4, 1}, FALSE, 0}, SeekCase{"LinePastTheEnd", {5, 0}, FALSE, 0},
                      SeekCase{"LineZero", {0, 0}, FALSE, 0}, SeekCase{"NegativeColumn", {2, -1}, FALSE, 0}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(TextIteratorTest, PeekingBehindTheStartShowsTheLeadingLineEndThenTheGuard)
{
    CBufferPtr ptr = LoadBytes("ab");
    // With a back size of 30, the peeks below find a CR LF before the first character and zero
    // bytes before that.
    CNUVLexoraTextIterator it(ptr.Get(), 30);
    it.PeekAtOffset(-1);
    EXPECT_EQ(*it.GetText(), '\n');
    it.PeekAtOffset(-2);
    EXPECT_EQ(*it.GetText(), '\r');
    it.PeekAtOffset(-3);
    EXPECT_EQ(*it.GetText(), '\0');
    // Looking further back than anything held stops at the first guard byte.
    it.PeekAtOffset(-1000);
    // p is the first held byte. The 30 back bytes plus the two bytes of the leading CR LF separate
    // it from the current character, hence 32.
    const char* p = it.GetText();
    EXPECT_EQ(it.GetLookBehindBytes(), 0);
    it.PeekAtOffset(0);
    EXPECT_EQ(it.GetText() - p, 32);
    it.PeekAtOffset(1);
    EXPECT_EQ(*it.GetText(), 'b');
    it.PeekAtOffset(1000);
    EXPECT_EQ(*it.GetText(), '\0') << "looking ahead stops at the end of the text";
}

TEST(TextIteratorTest, LookBehindIsClampedToTheBackSize)
{
    CBufferPtr ptr = LoadBytes("x");
    // A back size of 3 comes back as the minimum, 250 is kept, and leaving it out gives the
    // default.
    EXPECT_EQ(CNUVLexoraTextIterator(ptr.Get(), 3).GetLookBehindLimit(), CNUVLexoraTextIterator::NUV_MIN_BACK_SIZE);
    EXPECT_EQ(CNUVLexoraTextIterator(ptr.Get(), 250).GetLookBehindLimit(), 250);
    EXPECT_EQ(CNUVLexoraTextIterator(ptr.Get()).GetLookBehindLimit(), CNUVLexoraTextIterator::NUV_DEFAULT_BACK_SIZE);
}

TEST(TextIteratorTest, LineEndsFollowTheBufferStyle)
{
    // The first line end in the text sets the style.
    for (const char* pszEOL : {"\r\n", "\n\r", "\n"})
    {
        CBufferPtr ptr = LoadBytes(std::string("a") + pszEOL + "b");
        CNUVLexoraTextIterator it(ptr.Get());
        EXPECT_STREQ(it.GetEOL(), pszEOL);
        std::string str;
        for (const char* p = it.GetText(); !it.IsEOF(); p = it.SeekNext())
            str += *p;
        // Every line, the last included, ends in the buffer's style, but the closing pair is CR LF
        // whatever the style.
        EXPECT_EQ(str, std::string("a") + pszEOL + "b" + pszEOL + "\r\n");
        // With TRUE, the row's byte count includes its line end: 1 plus 2 or 1.
        EXPECT_EQ(it.GetRowByteCount(1, TRUE), static_cast<int>(1 + std::strlen(pszEOL)));
    }
}

TEST(TextIteratorTest, StepsPositionsAcrossLinesAndStopsAtTheFinalCrLf)
{
    // The stream is a(1,0) b(1,1) CR(1,2) LF(1,3), CR(2,0) LF(2,1), x(3,0) y z, CR(3,3) LF(3,4),
    // then the closing CR LF at (4,0).
    CBufferPtr ptr = LoadBytes("ab\r\n\r\nxyz");
    CNUVLexoraTextIterator it(ptr.Get());
    NUV_EDIT_POSITION pos(1, 3);
    EXPECT_TRUE(it.StepPosForward(pos, 1));
    EXPECT_EQ(pos, NUV_EDIT_POSITION(2, 0));
    // From (2,0), 3 steps pass CR, LF and x and land on y at (3,1).
    EXPECT_TRUE(it.StepPosForward(pos, 3));
    EXPECT_EQ(pos, NUV_EDIT_POSITION(3, 1));
    // Stepping stops at the closing CR LF and reports that it fell short.
    EXPECT_FALSE(it.StepPosForward(pos, 100));
    EXPECT_EQ(pos, NUV_EDIT_POSITION(4, 0));
    // One step back from (4,0) is row 3's LF at column 4.
    EXPECT_TRUE(it.StepPosBack(pos));
    EXPECT_EQ(pos, NUV_EDIT_POSITION(3, 4));
    pos = NUV_EDIT_POSITION(2, 0);
    EXPECT_TRUE(it.StepPosBack(pos));
    EXPECT_EQ(pos, NUV_EDIT_POSITION(1, 3));
    pos = NUV_EDIT_POSITION(1, 0);
    EXPECT_FALSE(it.StepPosBack(pos));
    EXPECT_EQ(pos, NUV_EDIT_POSITION(1, 0));
    // FALSE counts the row's characters without its line end; the closing row 4 has none.
    EXPECT_EQ(it.GetRowCharCount(3, FALSE), 3);
    EXPECT_EQ(it.GetRowCharCount(4, TRUE), 0);
}

TEST(TextIteratorTest, DoubleByteCharactersAreOneCharacterAndALoneLeadByteIsOne)
{
    CFakeDbcsScope dbcs;
    // Row 1 holds a, the pair 82 A0, b, and 81 alone at the line's end: four characters. Row 2
    // holds the pair 81 81 and then a lone 81: two characters in three bytes.
    CBufferPtr ptr = LoadBytes("a\x82\xA0" "b\x81\r\n\x81\x81\x81");
    CNUVLexoraTextIterator it(ptr.Get());
    const NUV_STREAM arExpected(*ptr);
    ASSERT_EQ(arExpected[1].strBytes, "\x82\xA0");
    ASSERT_EQ(arExpected[3].strBytes, "\x81");
    std::mt19937 rng(7);
    ExpectReadsStream(it, arExpected, rng);
    EXPECT_EQ(it.GetRowCharCount(1, FALSE), 4);
    EXPECT_EQ(it.GetRowCharCount(2, FALSE), 2);
    EXPECT_EQ(it.GetRowByteCount(2, FALSE), 3);
    // Column 1 of row 2 is the lone 81, followed directly by the line end's CR.
    ASSERT_TRUE(it.SeekPos(NUV_EDIT_POSITION(2, 1)));
    EXPECT_EQ(std::string(it.GetText(), 2), std::string("\x81\r"));
    // One step back lands on the start of the pair, not on its trail byte.
    EXPECT_NE(it.SeekPrev(), nullptr);
    EXPECT_EQ(it.GetCurrentPos(), NUV_EDIT_POSITION(2, 0));
    EXPECT_EQ(std::string(it.GetText(), 2), std::string("\x81\x81"));
}

TEST(TextIteratorTest, SeekPosStopsWhenTheBreakEventIsSignalled)
{
    std::string str;
    for (int i = 0; i < 5000; i++)
        str += "\r\n";
    CBufferPtr ptr = LoadBytes(str);
    CNUVLexoraTextIterator it(ptr.Get());
    // With manual reset, the event stays signalled once set, for the second seek.
    CEvent event(/*bInitiallyOwn=*/FALSE, /*bManualReset=*/TRUE);
    // While the event is not signalled, the seek runs to its target.
    EXPECT_TRUE(it.SeekPos(NUV_EDIT_POSITION(4000, 0), &event));
    // Set by another thread, as the user-interface thread stops a background parse.
    std::thread([&event] { event.SetEvent(); }).join();
    // join has returned, so the event is already set when this seek starts. The seek fails and the
    // position ends at (1,0), not at the (4000,0) the first seek reached.
    EXPECT_FALSE(it.SeekPos(NUV_EDIT_POSITION(4000, 0), &event));
    EXPECT_EQ(it.GetCurrentPos(), NUV_EDIT_POSITION(1, 0));
}

// The laws over random texts: the stream equals the buffer's text with the current line ends;
// reading forward then backward returns to the start byte for byte; a seek anywhere gives the
// stream from there with the look-behind held; peeking sees the neighbouring characters.
void RunStreamLaws(BOOL bDbcs, unsigned nSeed)
{
    std::mt19937 rng(nSeed);
    const char* const arEOLs[] = {"\r\n", "\n\r", "\n"};
    for (int nRound = 0; nRound < 120; nRound++)
    {
        // Now and then a line far longer than what is loaded at a time.
        const int nMaxLength = nRound % 10 == 0 ? 150000 : (nRound % 3 == 0 ? 300 : 40);
        const int nLines = nRound % 10 == 0 ? 3 : 1 + static_cast<int>(rng() % 200);
        // The line-end style cycles with the round.
        CBufferPtr ptr = LoadBytes(RandomText(rng, nLines, nMaxLength, bDbcs, arEOLs[nRound % 3]));
        const NUV_STREAM arExpected(*ptr);
        // Odd rounds use a back size of 20, even ones 20 to 3019.
        const int nBackSize = nRound % 2 ? 20 : static_cast<int>(20 + rng() % 3000);
        SCOPED_TRACE("round " + std::to_string(nRound) + ", back size " + std::to_string(nBackSize));
        CNUVLexoraTextIterator it(ptr.Get(), nBackSize);

        ExpectReadsStream(it, arExpected, rng);
        // An ASSERT failure inside the helper returns only from the helper, so the round loop has
        // to stop here.
        if (::testing::Test::HasFatalFailure())
            return;

        // Backward from the end, one character at a time.
        const std::string strGuarded = std::string(static_cast<size_t>(nBackSize), '\0') + "\r\n" + arExpected.strBytes;
        for (size_t i = arExpected.size(); i-- > 0;)
        {
            const char* p = it.SeekPrev();
            ASSERT_NE(p, nullptr) << i;
            ASSERT_EQ(std::string(p, arExpected[i].strBytes.size()), arExpected[i].strBytes) << i;
            ASSERT_EQ(it.GetCurrentPos(), arExpected[i].pos) << i;
            ASSERT_GE(it.GetLookBehindBytes(), nBackSize) << i;
            // What is held behind is the text itself (zeros before its start).
            const size_t nBehind = static_cast<size_t>(nBackSize);
            // The held bytes are compared for every 53rd character and for the 200 characters read
            // last, those nearest the start.
            if (i % 53 == 0 || i + 200 > arExpected.size())
            {
                // p - nBehind matches index arOffsets[i] + 2 of strGuarded, the nBackSize bytes
                // just before character i.
                ASSERT_EQ(std::memcmp(p - nBehind, strGuarded.data() + arExpected.arOffsets[i] + 2, nBehind), 0) << i;
            }
        }
        ASSERT_EQ(it.SeekPrev(), nullptr);
        ASSERT_EQ(it.GetCurrentPos(), NUV_EDIT_POSITION(1, 0));

        // Seeks to random characters, each followed by a few steps each way and a peek.
        for (int nSeek = 0; nSeek < 30; nSeek++)
        {
            const size_t i = rng() % arExpected.size();
            if (i > 0 && arExpected[i - 1].pos == arExpected[i].pos)
                continue;   // the LF of the final CR LF shares its position with the CR
            ASSERT_TRUE(it.SeekPos(arExpected[i].pos)) << i;
            const std::string strAhead = arExpected.From(i, 40);
            ASSERT_EQ(std::string(it.GetText(40), strAhead.size()), strAhead) << i;
            ASSERT_GE(it.GetLookBehindBytes(), nBackSize);
            // nPeek is -3 to 3.
            const int nPeek = static_cast<int>(rng() % 7) - 3;
            it.PeekAtOffset(nPeek);
            // The sum is computed signed, so a peek before character 0 wraps to a huge size_t and
            // fails the j check. For i = 1 and nPeek = -3, nothing is compared.
            const size_t j = static_cast<size_t>(static_cast<int64_t>(i) + nPeek);
            if (j < arExpected.size())
            {
                ASSERT_EQ(std::string(it.GetText(), arExpected[j].strBytes.size()), arExpected[j].strBytes) << i << " peek " << nPeek;
            }
            // Returns to the seek point before stepping.
            it.PeekAtOffset(0);
            size_t k = i;
            // Up to five steps back, stopping at the first character, then up to ten forward from
            // there.
            for (int nStep = 0; nStep < 5 && k > 0; nStep++)
            {
                ASSERT_NE(it.SeekPrev(), nullptr);
                k--;
                ASSERT_EQ(it.GetCurrentPos(), arExpected[k].pos);
            }
            for (int nStep = 0; nStep < 10 && k + 1 < arExpected.size(); nStep++)
            {
                ASSERT_NE(it.SeekNext(), nullptr);
                k++;
                ASSERT_EQ(std::string(it.GetText(), arExpected[k].strBytes.size()), arExpected[k].strBytes);
            }
        }

        // Position arithmetic agrees with the stream.
        for (int nTry = 0; nTry < 30; nTry++)
        {
            const size_t i = rng() % arExpected.size();
            const int n = static_cast<int>(rng() % 50);
            NUV_EDIT_POSITION pos = arExpected[i].pos;
            // Positions on the closing CR LF's row are not used as starting points.
            if (pos.nLine > ptr->GetRowCount())
                continue;
            it.StepPosForward(pos, n);
            // Forward steps stop at the closing CR, the stream's second-to-last character. For i =
            // size - 5 and n = 49, j is size - 2.
            const size_t j = std::min(i + static_cast<size_t>(n), arExpected.size() - 2);
            ASSERT_EQ(pos, arExpected[j].pos) << i << " + " << n;
            // Stepping back is checked only when the forward step was not cut short and a
            // character exists before j.
            if (j > 0 && i + static_cast<size_t>(n) < arExpected.size() - 1)
            {
                ASSERT_TRUE(it.StepPosBack(pos));
                ASSERT_EQ(pos, arExpected[j - 1].pos);
            }
        }
    }
}

TEST(TextIteratorLawTest, StreamSeeksAndStepsBothWaysAgree)
{
    // A fixed seed makes every run see the same texts.
    RunStreamLaws(FALSE, 99);
}

TEST(TextIteratorLawTest, StreamSeeksAndStepsBothWaysAgreeWithDoubleByteText)
{
    CFakeDbcsScope dbcs;
    RunStreamLaws(TRUE, 100);
}

TEST(TextIteratorTest, ReadersOnTwoThreadsSeeTheSameStream)
{
    std::mt19937 rng(5);
    // 3000 CR LF lines of up to 80 characters each.
    CBufferPtr ptr = LoadBytes(RandomText(rng, 3000, 80, FALSE, "\r\n"));
    const std::string strExpected = NUV_STREAM(*ptr).strBytes;
    // Each call builds its own iterator over the shared buffer and reads one character per step,
    // asking for 512 bytes ahead.
    auto read = [&ptr] {
        CNUVLexoraTextIterator it(ptr.Get());
        std::string str;
        for (const char* p = it.GetText(512); !it.IsEOF(); p = it.SeekNext(1, 512))
            str += *p;
        return str;
    };
    std::string strWorker;
    // The worker writes strWorker through a reference, and join comes before strWorker is read.
    std::thread worker([&] { strWorker = read(); });
    const std::string strHere = read();
    worker.join();
    EXPECT_EQ(strHere, strExpected);
    EXPECT_EQ(strWorker, strExpected);
}
}
