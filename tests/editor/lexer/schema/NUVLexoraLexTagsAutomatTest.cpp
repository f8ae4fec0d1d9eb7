/*
 * Tests of the tag-matching automaton. A helper turns strings into string or variable variants and
 * builds the automaton from pointers to them. Tests then call FindMatch for the number of bytes
 * matched at the start of a text, in shortest or longest mode, with or without case folding. Other
 * tests cover the first-byte table and the MayMatchPair quick reject, rebuilding, the word length
 * cap, and double-byte characters under a fake code page. The file also holds an exhaustive check
 * against a brute-force prefix search, plus the bucket sizing and byte index of the words trie.
 */
#include "editor/lexer/schema/NUVLexoraLexTagsAutomat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "editor/lexer/schema/NUVLexoraLexVariant.h"
#include "support/FakeDbcsCodePage.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// An automaton of the values: "@..." is a variable, anything else a string.
CNUVLexoraLexTagsAutomat BuildOf(const std::vector<std::string>& arValues, BOOL bIgnoreCase)
{
    std::vector<CNUVLexoraLexVariantPtr> arVariants;
    // A lone "@" stays a string because a variable needs at least one more character.
    for (const std::string& str : arValues)
        arVariants.push_back(str.size() > 1 && str[0] == '@' ? CNUVLexoraLexVariant::NewVariable(str.c_str())
                                                              : CNUVLexoraLexVariant::NewString(str.c_str()));
    std::vector<const CNUVLexoraLexVariant*> arPointers;
    for (const auto& ptr : arVariants)
        arPointers.push_back(ptr.Get());
    // arVariants owns the variants only until this function returns, and the returned automaton is
    // matched after that.
    CNUVLexoraLexTagsAutomat automat;
    automat.BuildAutomat(arPointers.data(), static_cast<int>(arPointers.size()), bIgnoreCase);
    return automat;
}

struct MatchCase
{
    const char* pszName;
    std::vector<std::string> arValues;
    BOOL bIgnoreCase;    // both for building and for matching
    const char* pszText;
    int nMaxBytes;       // -1: the whole text
    BOOL bShortest;
    int nExpected;       // bytes matched
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.pszName; }

class TagsAutomatMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(TagsAutomatMatchTest, MatchesAtTheStartOfTheText)
{
    const MatchCase& c = GetParam();
    const CNUVLexoraLexTagsAutomat automat = BuildOf(c.arValues, c.bIgnoreCase);
    // A negative nMaxBytes means the whole text; any other value caps how many bytes FindMatch may
    // read.
    const int nMax = c.nMaxBytes < 0 ? static_cast<int>(std::string(c.pszText).size()) : c.nMaxBytes;
    EXPECT_EQ(automat.FindMatch(c.pszText, nMax, c.bShortest, c.bIgnoreCase), c.nExpected);
}

const std::vector<std::string> c_arIfs = {"#if", "#ifdef", "#ifndef"};
const std::vector<std::string> c_arElses = {"else", "elseif"};

// @eol matches one byte, CR or LF alone. When words share a prefix, longest mode takes the longest
// word that fully matches, and shortest mode the first complete word. A "not" variable matches one
// character outside its set, and a listed word wins over it. An undefined variable such as
// @letters matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, TagsAutomatMatchTest,
    ::testing::Values(
        MatchCase{"EmptyAttributeMatchesNothing", {}, FALSE, "abc", -1, FALSE, 0},
        MatchCase{"EolMatchesCarriageReturn", {"@eol"}, FALSE, "\r\n", -1, FALSE, 1},
        MatchCase{"EolMatchesLineFeed", {"@eol"}, FALSE, "\nx", -1, FALSE, 1},
        MatchCase{"AlphaNotMatchesADigit", {"@alpha:not"}, FALSE, "1a", -1, FALSE, 1},
        MatchCase{"AlphaNotRejectsALetter", {"@alpha:not"}, FALSE, "a1", -1, FALSE, 0},
        MatchCase{"AlphaNotRejectsAnUpperLetterIgnoringCase", {"@alpha:not"}, TRUE, "Q", -1, FALSE, 0},
        MatchCase{"IgnoreCaseMatchesUpperCase", {"while"}, TRUE, "WHILE(", -1, FALSE, 5},
        MatchCase{"IgnoreCaseMatchesMixedCase", {"while"}, TRUE, "While(", -1, FALSE, 5},
        MatchCase{"CaseSensitiveRejectsUpperCase", {"while"}, FALSE, "WHILE(", -1, FALSE, 0},
        MatchCase{"CaseSensitiveMatchesExactCase", {"while"}, FALSE, "while(", -1, FALSE, 5},
        MatchCase{"LongestOfSharedPrefixes", c_arIfs, FALSE, "#ifdef x", -1, FALSE, 6},
        MatchCase{"ShorterWordWhenLongerOnesFail", c_arIfs, FALSE, "#ifx", -1, FALSE, 3},
        MatchCase{"NoWordEndsInAPrefix", c_arIfs, FALSE, "#i", -1, FALSE, 0},
        MatchCase{"LongestModeTakesElseif", c_arElses, FALSE, "elseif(", -1, FALSE, 6},
        MatchCase{"ShortestModeStopsAtElse", c_arElses, FALSE, "elseif(", -1, TRUE, 4},
        MatchCase{"RemainingLengthLimitsTheMatch", c_arIfs, FALSE, "#ifdef", 4, FALSE, 3},
        MatchCase{"NothingToReadMatchesNothing", c_arIfs, FALSE, "#if", 0, FALSE, 0},
        MatchCase{"WordBeatsTheNotTrie", {"ab", "@digit:not"}, FALSE, "ab", -1, FALSE, 2},
        MatchCase{"NotTrieGivesOneCharacter", {"ab", "@digit:not"}, FALSE, "ax", -1, FALSE, 1},
        MatchCase{"NotTrieRejectsItsOwnCharacters", {"ab", "@digit:not"}, FALSE, "5", -1, FALSE, 0},
        MatchCase{"UndefinedVariableMatchesNothing", {"@letters"}, FALSE, "a", -1, FALSE, 0},
        MatchCase{"SpecsHoldTheBackslash", {"@specs"}, FALSE, "\\", -1, FALSE, 1},
        MatchCase{"HexDigitVariable", {"@hexdigit"}, TRUE, "F", -1, FALSE, 1},
        MatchCase{"StringsAndVariablesTogether", {"/*", "@eol", "*/"}, FALSE, "*/", -1, TRUE, 2}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(TagsAutomatTest, CaseSensitiveTrieMatchedIgnoringCaseTriesTheUpperCaseToo)
{
    // Built without folding, so "IF" stays upper case; a lower-case lookup of 'i' fails first.
    const CNUVLexoraLexTagsAutomat automat = BuildOf({"IF", "if"}, FALSE);
    // Each mixed-case spelling gives the full two-byte match, whichever stored word the folding
    // path reaches.
    EXPECT_EQ(automat.FindMatch("If ", 3, FALSE, TRUE), 2);
    EXPECT_EQ(automat.FindMatch("iF ", 3, FALSE, TRUE), 2);
}

TEST(TagsAutomatTest, GivesTheMatchedTextAsWritten)
{
    const CNUVLexoraLexTagsAutomat automat = BuildOf({"while"}, TRUE);
    CString strMatch;
    // The matched text is taken from the input, so its case is kept rather than the folded stored
    // word.
    EXPECT_TRUE(automat.FindMatch("WhIlE(x)", 8, FALSE, TRUE, strMatch));
    EXPECT_EQ(strMatch, "WhIlE");
    EXPECT_FALSE(automat.FindMatch("whale", 5, FALSE, TRUE, strMatch));
    // A failed match clears the output string.
    EXPECT_TRUE(strMatch.IsEmpty());
}

TEST(TagsAutomatTest, FirstByteTableRejectsAtOnce)
{
    const CNUVLexoraLexTagsAutomat automat = BuildOf({"#if", "while"}, TRUE);
    EXPECT_TRUE(automat.CanStartWith('#', TRUE));
    EXPECT_TRUE(automat.CanStartWith('W', TRUE));
    // "while" was stored folded, so 'W' passes only when the lookup folds case too.
    EXPECT_FALSE(automat.CanStartWith('W', FALSE));
    EXPECT_FALSE(automat.CanStartWith('x', TRUE));
    // A "not" automaton can start with any byte outside its set, and an empty automaton can start
    // with none.
    EXPECT_TRUE(BuildOf({"@digit:not"}, FALSE).CanStartWith('x', FALSE));
    EXPECT_FALSE(BuildOf({}, FALSE).CanStartWith('x', FALSE));
}

TEST(TagsAutomatTest, RebuildingReplacesTheWords)
{
    CNUVLexoraLexTagsAutomat automat = BuildOf({"abc"}, FALSE);
    const CNUVLexoraLexVariantPtr ptr = CNUVLexoraLexVariant::NewString("xyz");
    const CNUVLexoraLexVariant* pVariant = ptr.Get();
    // Building again replaces the earlier words; "abc" is gone afterwards.
    automat.BuildAutomat(&pVariant, 1, FALSE);
    EXPECT_EQ(automat.FindMatch("abc", 3, FALSE, FALSE), 0);
    EXPECT_EQ(automat.FindMatch("xyz", 3, FALSE, FALSE), 3);
    automat.RemoveAll();
    EXPECT_TRUE(automat.IsEmpty());
    EXPECT_EQ(automat.FindMatch("xyz", 3, FALSE, FALSE), 0);
}

TEST(TagsAutomatTest, OverlongWordsAreNotStored)
{
    const std::string strLong(CNUVLexoraLexAutomatWordsMap::c_nMaxWordBytes + 1, 'a');
    // Only the word one byte over c_nMaxWordBytes is dropped; "ab" from the same build is still
    // found.
    const CNUVLexoraLexTagsAutomat automat = BuildOf({strLong, "ab"}, FALSE);
    EXPECT_EQ(automat.FindMatch(strLong.c_str(), static_cast<int>(strLong.size()), FALSE, FALSE), 0);
    EXPECT_EQ(automat.FindMatch("abc", 3, FALSE, FALSE), 2);
}

TEST(TagsAutomatTest, DoubleByteCharactersMatchAsOneCharacter)
{
    CFakeDbcsScope scope;
    {
        // 0x81 is a lead byte of the fake code page: "\x81\x41" is one character, never a letter 'A'.
        const CNUVLexoraLexTagsAutomat automat = BuildOf({"\x81\x41x", "A"}, TRUE);
        // The pair and the 'x' that follows are matched as two characters, giving 3 bytes.
        EXPECT_EQ(automat.FindMatch("\x81\x41xy", 4, FALSE, TRUE), 3);
        EXPECT_EQ(automat.FindMatch("\x81\x61x", 3, FALSE, TRUE), 0);  // the trail byte is not folded
        // The single-byte "A" still folds to match "a".
        EXPECT_EQ(automat.FindMatch("a", 1, FALSE, TRUE), 1);
        const CNUVLexoraLexTagsAutomat notDigits = BuildOf({"@digit:not"}, FALSE);
        // The "not" automaton takes the double-byte pair as one non-digit character, giving 2
        // bytes.
        EXPECT_EQ(notDigits.FindMatch("\x81\x41", 2, FALSE, FALSE), 2);
        EXPECT_EQ(notDigits.FindMatch("\x81", 1, FALSE, FALSE), 1);  // a lead byte at the end stands alone
        // Pairs with a lead byte on either side are left to the walk; others are told by the trie.
        EXPECT_TRUE(automat.MayMatchPair(0x81, 'z', TRUE));
        EXPECT_TRUE(automat.MayMatchPair('a', 0x81, TRUE));
        EXPECT_FALSE(automat.MayMatchPair('b', 'z', TRUE));
        EXPECT_TRUE(notDigits.MayMatchPair('5', 'z', FALSE));   // a "not" trie leaves every pair to the walk
    }
}

// Every text of up to four characters over a small alphabet: the match is the shortest or longest
// word that begins the text (under the case rule), and a pair that MayMatchPair turns away begins
// no text that matches. Single-character words, words sharing their first two characters, words
// that differ in case and bytes that begin nothing are all there.
TEST(TagsAutomatTest, MatchesAreThoseOfTheWordsForEveryShortText)
{
    const std::vector<std::string> arWords = {"a", "abc", "abd", "Int", "if", "ifdef", "x", "::", "/*"};
    const std::string strAlphabet = "abcdIiNnTtfFx:/* ";
    for (const BOOL bIgnoreCase : {FALSE, TRUE})
    {
        const CNUVLexoraLexTagsAutomat automat = BuildOf(arWords, bIgnoreCase);
        // Fold follows the automaton's ASCII case rule, so the brute-force prefix test agrees with
        // the one under test.
        auto Fold = [&](char ch) { return bIgnoreCase ? static_cast<char>(tolower(static_cast<unsigned char>(ch))) : ch; };
        std::string strText;
        // Check recurses over every text of length 0 to 4 from the 17-byte alphabet: 1 + 17 + 289
        // + 4913 + 83521 = 88741 texts per case setting.
        std::function<void()> Check = [&]() {
            int nShortest = 0;
            int nLongest = 0;
            for (const std::string& strWord : arWords)
            {
                if (strWord.size() > strText.size())
                    continue;
                BOOL bPrefix = TRUE;
                for (size_t i = 0; i < strWord.size(); i++)
                    bPrefix = bPrefix && Fold(strWord[i]) == Fold(strText[i]);
                if (!bPrefix)
                    continue;
                const int nLen = static_cast<int>(strWord.size());
                // Zero means no word has matched yet, so the first matching word sets nShortest
                // outright.
                nShortest = nShortest ? std::min(nShortest, nLen) : nLen;
                nLongest = std::max(nLongest, nLen);
            }
            const int nBytes = static_cast<int>(strText.size());
            EXPECT_EQ(automat.FindMatch(strText.c_str(), nBytes, TRUE, bIgnoreCase), nShortest) << strText;
            EXPECT_EQ(automat.FindMatch(strText.c_str(), nBytes, FALSE, bIgnoreCase), nLongest) << strText;
            // A pair may be turned away only when no word begins the text; whenever something
            // matches, MayMatchPair must let the pair through.
            if (nBytes >= 2 && nLongest)
            {
                EXPECT_TRUE(automat.MayMatchPair(static_cast<BYTE>(strText[0]), static_cast<BYTE>(strText[1]), bIgnoreCase))
                    << strText;
            }
            if (strText.size() < 4)
            {
                for (const char ch : strAlphabet)
                {
                    strText.push_back(ch);
                    Check();
                    strText.pop_back();
                }
            }
        };
        Check();
        // No word begins with "ix" and none with 'b', and "i" alone is not a word.
        EXPECT_FALSE(automat.MayMatchPair('i', 'x', bIgnoreCase));
        EXPECT_FALSE(automat.MayMatchPair('b', 'c', bIgnoreCase));
        EXPECT_TRUE(automat.MayMatchPair('x', 'y', bIgnoreCase));   // "x" matches whatever follows
        // Only "Int" begins "iN", and only when case is folded.
        EXPECT_EQ(automat.MayMatchPair('i', 'N', bIgnoreCase), bIgnoreCase);
    }
}

struct BucketCase
{
    int nWords;
    int nRoot;
};

TEST(WordsMapTest, RootBucketsFollowTheWordCount)
{
    // The root bucket count steps up at word-count thresholds: 0 gives 1, 1–10 give 3, 11–30 give
    // 7, 31–60 give 11, 61–100 give 17, 101–200 give 23, and more give 29.
    const BucketCase arCases[] = {{0, 1}, {1, 3}, {10, 3}, {11, 7}, {30, 7}, {31, 11}, {60, 11},
                                  {61, 17}, {100, 17}, {101, 23}, {200, 23}, {201, 29}, {5000, 29}};
    for (const BucketCase& c : arCases)
        EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetRootBucketCount(c.nWords), c.nRoot) << c.nWords << " words";
}

TEST(WordsMapTest, LowerLevelsShrinkToTheTableOfSizes)
{
    // Second level: at least 3; deeper: at least 1; below 50 rounded up to the table.
    EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(29, 1), 7);   // 29/4 = 7
    EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(17, 1), 5);   // 17/3 = 5
    EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(3, 1), 3);    // 3/2 = 1, minimum 3
    EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(7, 2), 3);    // 7/2 = 3
    EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(3, 2), 1);
    EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(35, 2), 11);  // 35/4 = 8, rounded up to 11
    // At 50 and above there is no rounding: 400/4 = 100 is kept.
    EXPECT_EQ(CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(400, 2), 100);

    std::vector<std::string> arWords;
    for (int i = 0; i < 150; i++)
        arWords.push_back("w" + std::to_string(i) + "xyz");
    // 150 words fall in the 101–200 range, so the root has 23 buckets.
    const CNUVLexoraLexTagsAutomat automat = BuildOf(arWords, FALSE);
    const CNUVLexoraLexAutomatWordsMap& trie = automat.GetWordsTrie();
    EXPECT_EQ(trie.GetBucketCountAfter("", 0), 23);
    EXPECT_EQ(trie.GetBucketCountAfter("w", 1), 5);    // 23/4
    EXPECT_EQ(trie.GetBucketCountAfter("w1", 2), 2);   // 5/2
    EXPECT_EQ(trie.GetBucketCountAfter("w1x", 3), 1);
    // A prefix that is not in the trie has no level after it and gives 0.
    EXPECT_EQ(trie.GetBucketCountAfter("q", 1), 0);
    for (const std::string& str : arWords)
        EXPECT_EQ(automat.FindMatch(str.c_str(), static_cast<int>(str.size()), FALSE, FALSE),
                  static_cast<int>(str.size()));
}

// The direct look-up of single bytes finds what the buckets find, and a word added after it is
// found too (the look-up is dropped until it is built again).
TEST(WordsMapTest, ByteIndexFindsWhatTheBucketsFind)
{
    CNUVLexoraLexAutomatWordsMap trie;
    trie.Reset(4, NUVLexGetCharTables());
    // The bytes 0xff and 0x01 test both ends of the byte range at the same level.
    const std::vector<std::string> arWords = {"abc", "abd", "a\xff", "zz", "a\x01q"};
    for (const std::string& str : arWords)
        trie.AddWord(str.data(), static_cast<int>(str.size()));
    // Every level's entry of every byte, before and after the index is built.
    const int nLevels = 5;   // root, after a, after ab, after z, after a\x01
    // FindNode returns a node index, or a negative value when the level has no entry for the byte.
    std::vector<int> arBefore;
    for (int nLevel = 0; nLevel < nLevels; nLevel++)
        for (int c = 0; c < 256; c++)
            arBefore.push_back(trie.FindNode(nLevel, static_cast<WORD>(c)));
    trie.IndexBytes();
    std::vector<int> arAfter;
    for (int nLevel = 0; nLevel < nLevels; nLevel++)
        for (int c = 0; c < 256; c++)
            arAfter.push_back(trie.FindNode(nLevel, static_cast<WORD>(c)));
    EXPECT_EQ(arAfter, arBefore);
    // The root has a and z, a has b, \xff and \x01, ab has c and d, z has z, and a\x01 has q: 2 +
    // 3 + 2 + 1 + 1 = 9.
    EXPECT_EQ(std::count_if(arAfter.begin(), arAfter.end(), [](int n) { return n >= 0; }), 9);

    // A word added after IndexBytes is found at once, because adding drops the index until it is
    // built again.
    trie.AddWord("abe", 3);
    const int nA = trie.FindNode(0, 'a');
    ASSERT_GE(nA, 0);
    const int nB = trie.FindNode(trie.GetNode(nA).nNextLevel, 'b');
    ASSERT_GE(nB, 0);
    EXPECT_GE(trie.FindNode(trie.GetNode(nB).nNextLevel, 'e'), 0);
    trie.IndexBytes();
    EXPECT_GE(trie.FindNode(trie.GetNode(nB).nNextLevel, 'e'), 0);
    EXPECT_GE(trie.FindNode(trie.GetNode(nB).nNextLevel, 'c'), 0);
    // After re-indexing, the old entry 'c' and the new 'e' are found, and 'f' is still absent.
    EXPECT_LT(trie.FindNode(trie.GetNode(nB).nNextLevel, 'f'), 0);
}
}
