// Law of the whole-text walk: row by row it gives exactly the runs GetRowRuns gives, over every
// golden file, a larger text that nests deeper as it goes, and texts after random edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/lexer/TextSchemaTestSupport.h"
#include "editor/lexer/parse/NUVLexoraLexRowRunsWalk.h"
#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "support/LexerTestSupport.h"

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

// The inputs of the golden folder: the files that have their blocks written beside them.
std::vector<std::string> GoldenInputs()
{
    std::vector<std::string> arNames;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(NUV_TEST_DATA_DIR) / "lexer" / "golden";
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    {
        const std::string strName = entry.path().filename().string();
        if (std::filesystem::exists(dir / (strName + ".blocks")))
            arNames.push_back(strName);
    }
    std::sort(arNames.begin(), arNames.end());
    return arNames;
}

class NUVLexoraLexRowRunsWalkGolden : public ::testing::TestWithParam<std::string>
{
};
}

TEST_P(NUVLexoraLexRowRunsWalkGolden, EqualsRowRunsOnEveryRow)
{
    const std::string strText = NUVLexTestReadData("lexer/golden/" + GetParam());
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

INSTANTIATE_TEST_SUITE_P(Files, NUVLexoraLexRowRunsWalkGolden, ::testing::ValuesIn(GoldenInputs()),
                         [](const auto& info) {
                             std::string str = info.param;
                             std::replace_if(str.begin(), str.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return str;
                         });

TEST(NUVLexoraLexRowRunsWalk, GoldenFilesAreFound)
{
    EXPECT_GE(GoldenInputs().size(), 5u);
}

TEST(NUVLexoraLexRowRunsWalk, EqualsRowRunsOnATextThatNestsDeeper)
{
    // Every golden file in turn, many times over, with a brace left open after each round: the
    // later rows lie ever deeper inside blocks, the case in which the two ways of finding a row's
    // blocks differ most.
    std::string strText;
    for (int nRound = 0; nRound < 12; nRound++)
    {
        for (const std::string& strName : GoldenInputs())
            strText += NUVLexTestReadData("lexer/golden/" + strName);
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

TEST(NUVLexoraLexRowRunsWalk, EqualsRowRunsAfterEdits)
{
    // Blocks left by incremental parses (shifted, emptied and re-joined), in the scheme's own colours.
    std::string strText;
    for (const std::string& strName : GoldenInputs())
        strText += NUVLexTestReadData("lexer/golden/" + strName);
    static const char* const c_arPieces[] = {"\"", "/*", "*/", "{", "}", "\r\n", "//", "x", "int ", "'"};
    std::mt19937 rng(16);
    auto ptrBuffer = NUVLexTestBuffer(strText);
    auto ptrSchema = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    for (int nEdit = 0; nEdit < 40; nEdit++)
    {
        const int nRow = static_cast<int>(rng() % static_cast<unsigned>(ptrBuffer->GetRowCount())) + 1;
        const int nCol = static_cast<int>(rng() % static_cast<unsigned>(ptrBuffer->GetLineCharCount(nRow) + 1)) + 1;
        NUV_EDIT_POSITION posEnd;
        ASSERT_TRUE(ptrBuffer->InsertText(c_arPieces[rng() % NUV_COUNTOF(c_arPieces)], nRow, nCol, FALSE, &posEnd));
        const NUV_EDIT_POSITION posFrom(nRow, nCol - 1);
        const NUV_EDIT_POSITION posTo(posEnd.nLine, posEnd.nCol - 1);
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, 1);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, posFrom, posTo, FALSE);
        if (nEdit % 8 == 7)
            ExpectWalkEqualsRowRuns(*ptrSchema, *ptrBuffer, "after edit " + std::to_string(nEdit));
        if (HasFatalFailure())
            return;
    }
}

TEST(NUVLexoraLexRowRunsWalk, EqualsRowRunsOnRandomText)
{
    // Pieces of C++ thrown together at random: unbalanced braces, comments and strings that run on
    // over rows, empty rows and rows that end in the middle of a token.
    static const char* const c_arPieces[] = {"\"", "/*", "*/", "{", "}", "\r\n", "\r\n\r\n", "//", "x", "int ",
                                             "'", "\\", "#include <a>", "  ", "\t", "return 0;", "0x1F", "(", ")"};
    for (const unsigned nSeed : {1u, 2u, 3u})
    {
        std::mt19937 rng(nSeed);
        std::string strText;
        for (int i = 0; i < 4000; i++)
            strText += c_arPieces[rng() % NUV_COUNTOF(c_arPieces)];
        auto ptrBuffer = NUVLexTestBuffer(strText);
        auto ptrSchema = NUVLexTestBuiltInSchema();
        ptrSchema->ApplyTheme(DefaultTheme().Get());
        NUVLexTestParse(*ptrSchema, *ptrBuffer);
        ExpectWalkEqualsRowRuns(*ptrSchema, *ptrBuffer, "random text " + std::to_string(nSeed));
        if (HasFatalFailure())
            return;
    }
}

TEST(NUVLexoraLexRowRunsWalk, TextsWithoutRowsOrBlocks)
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
