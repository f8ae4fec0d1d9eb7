// Law of the whole-text walk: row by row it gives exactly the runs GetRowRuns gives, over every
// golden file, a larger text that nests deeper as it goes, random texts, and texts after random edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/lexer/TextSchemaTestSupport.h"
#include "editor/lexer/parse/NUVLexoraLexRowRunsWalk.h"
#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "support/LexerTestSupport.h"
#include "support/RandomEdits.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// Defaults with something in every field, so that a run that loses them shows.
NUV_EDIT_TEXTBLOCK Defaults()
{
    NUV_EDIT_TEXTBLOCK defaults;
    for (int i = 0; i < NUV_EDIT_TEXTBLOCK::c_nColorSlots; i++)
        defaults.clrBlock[i].SetStandardValue(static_cast<COLORREF>(0x010101 * (i + 1)));
    defaults.clrBlock[1].SetCustomValue(0x123456);
    defaults.lf.lfHeight = -13;
    defaults.lf.lfWeight = 400;
    std::snprintf(defaults.lf.lfFaceName, sizeof(defaults.lf.lfFaceName), "Mono");
    return defaults;
}

std::string RunText(const NUV_EDIT_TEXTBLOCK& run)
{
    std::string str = std::to_string(run.nPos) + "-" + std::to_string(run.nNextBlockPos);
    for (const CNUVPaintManagerColor& clr : run.clrBlock)
        str += " " + std::to_string(clr.GetStandardColor()) + "/" + std::to_string(clr.GetCustomColor());
    return str + " w" + std::to_string(run.lf.lfWeight) + " i" + std::to_string(run.lf.lfItalic) + " u" +
           std::to_string(run.lf.lfUnderline);
}

// Walks the whole text and compares each row with GetRowRuns; the first row that differs fails.
void ExpectWalkEqualsRowRuns(CNUVLexoraLexTextSchema& schema, CNUVLexoraBufferManager& buffer, const std::string& strWhat)
{
    CNUVLexoraTextIterator iter(&buffer, 256);
    const NUV_EDIT_TEXTBLOCK defaults = Defaults();
    std::vector<CNUVEditTextBlockArray> arExpected;
    CNUVEditTextBlockArray arRuns;
    for (int nRow = 1; nRow <= buffer.GetRowCount(); nRow++)
    {
        schema.GetRowRuns(&iter, nRow, 0, -1, defaults, arRuns);
        arExpected.push_back(arRuns);
    }
    CNUVLexoraLexRowRunsWalk walk(schema, iter);
    int nRows = 0;
    while (walk.NextRow())
    {
        nRows++;
        ASSERT_EQ(nRows, walk.GetRow()) << strWhat;
        ASSERT_LE(nRows, buffer.GetRowCount()) << strWhat;
        walk.GetTextBlocks(defaults, arRuns);
        const CNUVEditTextBlockArray& arWanted = arExpected[static_cast<size_t>(nRows - 1)];
        std::string strWanted, strGot;
        for (const NUV_EDIT_TEXTBLOCK& run : arWanted)
            strWanted += RunText(run) + "\n";
        for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
            strGot += RunText(run) + "\n";
        ASSERT_EQ(strWanted, strGot) << strWhat << ", row " << nRows << ": " << buffer.GetLineView(nRows);
        // The runs as entries say the same.
        ASSERT_EQ(arRuns.size(), walk.GetRuns().size());
        for (size_t i = 0; i < arRuns.size(); i++)
            ASSERT_EQ(arRuns[i].nPos, walk.GetRuns()[i].nPos);
    }
    EXPECT_EQ(buffer.GetRowCount(), nRows) << strWhat;
    EXPECT_FALSE(walk.NextRow());
}

CNUVLexoraColorThemePtr DefaultTheme()
{
    static CNUVLexoraColorThemesManager s_themes;
    static const CNUVLexoraColorThemePtr s_ptr = s_themes.AddThemeFromText("Default", CScrivoraBuiltInConfig::GetThemeText().View());
    return s_ptr;
}

// The whole text of every golden input, one after another.
std::string AllGoldenInputs()
{
    std::string strText;
    for (const std::string& strRelative : NUVLexTestGoldenInputs())
        strText += NUVLexTestReadData(strRelative);
    return strText;
}

class RowRunsWalkGoldenTest : public ::testing::TestWithParam<std::string>
{
};
}

TEST_P(RowRunsWalkGoldenTest, EqualsRowRunsOnEveryRow)
{
    const std::string strText = NUVLexTestReadData(GetParam());
    ASSERT_FALSE(strText.empty());
    for (const char* pszEol : {"\r\n", "\n"})
    {
        std::string strCopy = strText;
        if (std::string(pszEol) == "\n")
            strCopy.erase(std::remove(strCopy.begin(), strCopy.end(), '\r'), strCopy.end());
        auto ptrBuffer = NUVLexTestBuffer(strCopy);
        auto ptrSchema = NUVLexTestBuiltInSchema();
        ptrSchema->ApplyTheme(DefaultTheme().Get());
        NUVLexTestParse(*ptrSchema, *ptrBuffer);
        ExpectWalkEqualsRowRuns(*ptrSchema, *ptrBuffer, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RowRunsWalkGoldenTest, ::testing::ValuesIn(NUVLexTestGoldenInputs()),
                         [](const auto& info) { return NUVLexTestCaseName(info.param); });

TEST(RowRunsWalkTest, EqualsRowRunsOnATextThatNestsDeeper)
{
    // Every golden file in turn, many times over, with a brace left open after each round: the
    // later rows lie ever deeper inside blocks, the case in which the two ways of finding a row's
    // blocks differ most.
    std::string strText;
    for (int nRound = 0; nRound < 12; nRound++)
    {
        strText += AllGoldenInputs();
        strText += "namespace n" + std::to_string(nRound) + " {\r\n\tint a; /* open */ \"s\" 'c'\r\n";
    }
    auto ptrBuffer = NUVLexTestBuffer(strText);
    auto ptrSchema = NUVLexTestBuiltInSchema();
    ptrSchema->ApplyTheme(DefaultTheme().Get());
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    const auto ptrLast = ptrSchema->GetBlockAt(NUV_EDIT_POSITION(ptrBuffer->GetRowCount() - 1, 1));
    ASSERT_TRUE(ptrLast);
    EXPECT_GE(ptrLast->m_nDepth, 12);
    ExpectWalkEqualsRowRuns(*ptrSchema, *ptrBuffer, "nesting text");
}

TEST(RowRunsWalkTest, EqualsRowRunsAfterEdits)
{
    // Blocks left by incremental parses (shifted, emptied and re-joined), in the scheme's own colours.
    CNUVRandomEdits edits(16, {"\"", "/*", "*/", "{", "}", "\r\n", "//", "x", "int ", "'"});
    auto ptrBuffer = NUVLexTestBuffer(AllGoldenInputs());
    auto ptrSchema = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    for (int nEdit = 0; nEdit < 40; nEdit++)
    {
        const NUV_RANDOM_EDIT edit = edits.Next(*ptrBuffer);
        NUV_EDIT_POSITION posFrom, posTo;
        if (!NUVApplyRandomEdit(*ptrBuffer, edit, posFrom, posTo))
        {
            EXPECT_FALSE(edit.bInsert) << "an insertion was refused";
            continue;
        }
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, edit.bInsert ? nuvTextInserted : nuvTextDeleted);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, posFrom, edit.bInsert ? posTo : posFrom, FALSE);
        if (nEdit % 8 == 7)
            ExpectWalkEqualsRowRuns(*ptrSchema, *ptrBuffer, "after edit " + std::to_string(nEdit));
        if (HasFatalFailure())
            return;
    }
}

TEST(RowRunsWalkTest, EqualsRowRunsOnRandomText)
{
    // Pieces of C++ thrown together at random: unbalanced braces, comments and strings that run on
    // over rows, empty rows and rows that end in the middle of a token.
    for (const unsigned nSeed : {1u, 2u, 3u})
    {
        CNUVRandomEdits pieces(nSeed, {"\"", "/*", "*/", "{", "}", "\r\n", "\r\n\r\n", "//", "x", "int ", "'", "\\",
                                       "#include <a>", "  ", "\t", "return 0;", "0x1F", "(", ")"});
        auto ptrBuffer = NUVLexTestBuffer(pieces.AnyText(4000));
        auto ptrSchema = NUVLexTestBuiltInSchema();
        ptrSchema->ApplyTheme(DefaultTheme().Get());
        NUVLexTestParse(*ptrSchema, *ptrBuffer);
        ExpectWalkEqualsRowRuns(*ptrSchema, *ptrBuffer, "random text " + std::to_string(nSeed));
        if (HasFatalFailure())
            return;
    }
}

TEST(RowRunsWalkTest, TextsWithoutRowsOrBlocks)
{
    // No rows at all, and rows without any block (no file class takes the extension).
    auto ptrEmpty = NUVLexTestBuffer("");
    auto ptrSchema = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrEmpty);
    ExpectWalkEqualsRowRuns(*ptrSchema, *ptrEmpty, "empty text");

    auto ptrPlain = NUVLexTestBuffer("int a;\r\n\r\n  /* x */\r\n", ".txt");
    auto ptrNone = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrNone, *ptrPlain);
    ASSERT_EQ(0, ptrNone->GetBlockCount());
    ExpectWalkEqualsRowRuns(*ptrNone, *ptrPlain, "no blocks");
}
