// Golden blocks and runs of C/C++ files under the built-in scheme with the Default theme. The
// expected files were reviewed by hand; on a difference the test writes "<file>.new" beside the
// expected one and fails. The blocks also keep the laws of every parse (LexParseSupport.h).
#include <gtest/gtest.h>

#include <string>

#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "editor/lexer/TextSchemaTestSupport.h"
#include "support/LexerTestSupport.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
std::string ColorText(const CNUVPaintManagerColor& clr)
{
    if (clr.GetEffective() == NUV_COLOR_NOTSET)
        return "-";
    char sz[8];
    const COLORREF c = clr.GetEffective();
    std::snprintf(sz, sizeof(sz), "%02x%02x%02x", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF),
                  static_cast<unsigned>((c >> 16) & 0xFF));
    return sz;
}

// Every row: its text, then one line per run "start-end fg bg flags" with the run's characters.
std::string DumpRuns(CNUVLexoraLexTextSchema& schema, CNUVLexoraBufferManager& buffer)
{
    CNUVLexoraTextIterator iter(&buffer, 256);
    NUV_EDIT_TEXTBLOCK defaults;
    defaults.lf.lfWeight = NUV_ATTR_NOTSET;
    defaults.lf.lfItalic = NUV_ATTR_NOTSET;
    defaults.lf.lfUnderline = NUV_ATTR_NOTSET;
    CNUVEditTextBlockArray arRuns;
    std::string strOut;
    for (int nRow = 1; nRow <= buffer.GetRowCount(); nRow++)
    {
        const std::string_view line = buffer.GetLineView(nRow);
        strOut += std::to_string(nRow) + ": " + NUVLexTestEscape(CString(std::string(line).c_str())) + "\n";
        schema.GetRowRuns(&iter, nRow, 0, -1, defaults, arRuns);
        for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
        {
            std::string strFlags = std::string(run.lf.lfWeight == 700 ? "b" : "") + (run.lf.lfItalic == 1 ? "i" : "") +
                                   (run.lf.lfUnderline == 1 ? "u" : "");
            strOut += "  " + std::to_string(run.nPos) + "-" + std::to_string(run.nNextBlockPos) + " " +
                      ColorText(run.clrBlock[0]) + " " + ColorText(run.clrBlock[1]) + " " +
                      (strFlags.empty() ? "-" : strFlags) + " |" +
                      std::string(line.substr(static_cast<size_t>(run.nPos), static_cast<size_t>(run.nNextBlockPos - run.nPos))) +
                      "|\n";
        }
    }
    CArray<NUV_EDIT_ROWSBLOCK> arFold;
    schema.GetFoldableBlocks(-1, arFold);
    for (const NUV_EDIT_ROWSBLOCK& block : arFold)
        strOut += "fold " + NUVLexTestPos(block.lcStart) + "-" + NUVLexTestPos(block.lcEnd) + " " + block.strCollapsedText.Str() + "\n";
    return strOut;
}
}

class TextSchemaGoldenTest : public ::testing::TestWithParam<std::string>
{
};

// Each input file of tests/data/lexer/golden under the built-in scheme and the Default theme: the
// blocks keep their laws and equal the reviewed ".blocks", the runs the reviewed ".runs".
TEST_P(TextSchemaGoldenTest, BuiltInSchemeGivesTheReviewedBlocksAndRuns)
{
    const std::string& strRelative = GetParam();
    CNUVLexoraColorThemesManager themes;
    const auto ptrTheme = themes.AddThemeFromText("Default", CScrivoraBuiltInConfig::GetThemeText().View());
    const std::string strText = NUVLexTestReadData(strRelative);
    ASSERT_FALSE(strText.empty()) << strRelative;
    auto ptrBuffer = NUVLexTestBuffer(strText);
    auto ptrSchema = NUVLexTestBuiltInSchema();
    ptrSchema->ApplyTheme(ptrTheme.Get());
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    EXPECT_EQ("", NUVLexCheckBlockLaws(*ptrSchema, *ptrBuffer)) << strRelative;
    NUVLexTestExpectGolden(NUVLexTestDumpBlocks(*ptrSchema), strRelative + ".blocks");
    NUVLexTestExpectGolden(DumpRuns(*ptrSchema, *ptrBuffer), strRelative + ".runs");
}

INSTANTIATE_TEST_SUITE_P(Files, TextSchemaGoldenTest, ::testing::ValuesIn(NUVLexTestGoldenInputs()),
                         [](const auto& info) { return NUVLexTestCaseName(info.param); });

TEST(TextSchemaGoldenFilesTest, TheGoldenFolderHoldsItsInputs)
{
    EXPECT_GE(NUVLexTestGoldenInputs().size(), 5u) << "tests/data/lexer/golden was not found or lost files";
}
