// Laws of the parse: after any edits the blocks equal a fresh full parse of the text; CR LF and LF
// texts give the same blocks; every scheme finishes with bounded, well-formed blocks. Randomised with
// fixed seeds; NUV_LEX_LAW_EDITS sets the number of edits per seed for long runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "editor/lexer/TextSchemaTestSupport.h"
#include "support/LexerTestSupport.h"
#include "support/RandomEdits.h"

namespace
{
int EditCount(int nDefault)
{
    const char* psz = std::getenv("NUV_LEX_LAW_EDITS");
    const int n = psz ? std::atoi(psz) : 0;
    return n > 0 ? n : nDefault;
}

const char c_szSample[] =
    "// A sample: comments, strings, braces, an include and the AFX block\r\n"
    "#include <stdio.h>\r\n"
    "/* block comment http://example.com/x\r\n"
    "   second line */\r\n"
    "namespace n {\r\n"
    "int f(const char* p) { return p[0] == '\\'' ? 1 : 0; }\r\n"
    "//{{AFX_DATA(CDlg)\r\n"
    "int m_nValue;\r\n"
    "//}}AFX_DATA\r\n"
    "struct S { unsigned int a; BOOL b; char s[4] = \"a\\\"b\"; };\r\n"
    "} // namespace n\r\n";

// The texts the laws run over: the golden inputs, and the sample.
const char c_szSampleName[] = "sample";
std::vector<std::string> LawTexts()
{
    std::vector<std::string> ar = NUVLexTestGoldenInputs();
    ar.push_back(c_szSampleName);
    return ar;
}
std::string LawText(const std::string& strName)
{
    return strName == c_szSampleName ? std::string(c_szSample) : NUVLexTestReadData(strName);
}

// The text's lines with the line end given.
std::string WithLineEnds(const std::string& strText, const char* pszEOL)
{
    std::string strOut;
    for (size_t i = 0; i < strText.size(); i++)
    {
        if (strText[i] == '\r' || strText[i] == '\n')
        {
            strOut += pszEOL;
            if (strText[i] == '\r' && i + 1 < strText.size() && strText[i + 1] == '\n')
                i++;
            continue;
        }
        strOut += strText[i];
    }
    return strOut;
}

// Edits parsed by region as the editor parses them, each checked against a fresh full parse.
// Returns how many of the parses met the old blocks again before the end of the text.
int RunRandomEdits(const std::string& strText, unsigned nSeed, int nEdits)
{
    CNUVRandomEdits edits(nSeed, NUVCodeEditPieces());
    auto ptrBuffer = NUVLexTestBuffer(strText);
    auto ptrSchema = NUVLexTestBuiltInSchema();
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    int nRejoined = 0;
    for (int nEdit = 0; nEdit < nEdits; nEdit++)
    {
        const NUV_RANDOM_EDIT edit = edits.Next(*ptrBuffer);
        const std::string strBefore = NUVLexTestDumpBlocks(*ptrSchema);
        NUV_EDIT_POSITION posFrom, posTo;
        if (!NUVApplyRandomEdit(*ptrBuffer, edit, posFrom, posTo))
        {
            EXPECT_FALSE(edit.bInsert) << "an insertion was refused";
            continue;
        }
        const NUVLexoraTextChange nChange = edit.bInsert ? nuvTextInserted : nuvTextDeleted;
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, nChange);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, posFrom, edit.bInsert ? posTo : posFrom, FALSE);
        const auto stats = ptrSchema->GetLastParseStats();
        if (!stats.bFull && stats.posStop.nLine <= ptrBuffer->GetRowCount())
            nRejoined++;

        NUVLexTestParse(*ptrFresh, *ptrBuffer);
        const std::string strExpected = NUVLexTestDumpBlocks(*ptrFresh);
        const std::string strActual = NUVLexTestDumpBlocks(*ptrSchema);
        if (strExpected != strActual)
        {
            std::string strNow;
            for (int i = 1; i <= ptrBuffer->GetRowCount(); i++)
                strNow += std::string(ptrBuffer->GetLineView(i)) + "\n";
            ADD_FAILURE() << "seed " << nSeed << ", edit " << nEdit << " (" << (edit.bInsert ? "insert" : "delete") << " at "
                          << NUVLexTestPos(posFrom) << "-" << NUVLexTestPos(posTo) << ")\ntext:\n" << strNow << "\nexpected:\n"
                          << strExpected << "\nactual:\n" << strActual << "\nbefore the edit:\n" << strBefore;
            return nRejoined;
        }
    }
    return nRejoined;
}

class TextSchemaLawTest : public ::testing::TestWithParam<std::string>
{
};
}

TEST_P(TextSchemaLawTest, RandomEditsEqualFullParse)
{
    // The text repeated to some 80 rows, so that edits meet the blocks around them.
    const std::string strOne = LawText(GetParam());
    ASSERT_FALSE(strOne.empty());
    std::string strText = strOne;
    while (std::count(strText.begin(), strText.end(), '\n') < 80)
        strText += "\r\n" + strOne;
    const int nEdits = EditCount(350);
    int nRejoined = 0;
    for (unsigned nSeed = 1; nSeed <= 3; nSeed++)
    {
        nRejoined += RunRandomEdits(strText, nSeed, nEdits);
        if (HasFailure())
            return;
    }
    // Edits that leave the rest of the text as it was stop early (an unclosed comment does not).
    EXPECT_GT(nRejoined, nEdits / 4);
}

TEST_P(TextSchemaLawTest, TypingLineByLineEqualsFullParse)
{
    // The text typed a line at a time at its end, each line parsed as it comes.
    auto ptrBuffer = NUVLexTestBuffer("");
    auto ptrSchema = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    std::string strRest = WithLineEnds(LawText(GetParam()), "\r\n");
    while (!strRest.empty())
    {
        const size_t nEnd = strRest.find("\r\n");
        const std::string strLine = nEnd == std::string::npos ? strRest : strRest.substr(0, nEnd + 2);
        strRest.erase(0, strLine.size());
        const int nRow = std::max(ptrBuffer->GetRowCount(), 1);
        const int nCol = ptrBuffer->GetLineCharCount(nRow) + 1;
        NUV_EDIT_POSITION posEnd;
        ASSERT_TRUE(ptrBuffer->InsertText(strLine.c_str(), nRow, nCol, FALSE, &posEnd));
        const NUV_EDIT_POSITION posFrom(nRow, nCol - 1);
        const NUV_EDIT_POSITION posTo(posEnd.nLine, posEnd.nCol - 1);
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, nuvTextInserted);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, posFrom, posTo, FALSE);
    }
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrFresh, *ptrBuffer);
    EXPECT_EQ(NUVLexTestDumpBlocks(*ptrFresh), NUVLexTestDumpBlocks(*ptrSchema));
}

TEST_P(TextSchemaLawTest, CrLfTextGivesTheBlocksOfLfText)
{
    const std::string strText = LawText(GetParam());
    auto Blocks = [](const std::string& str) {
        auto ptrBuffer = NUVLexTestBuffer(str);
        auto ptrSchema = NUVLexTestBuiltInSchema();
        NUVLexTestParse(*ptrSchema, *ptrBuffer);
        return NUVLexTestDumpBlocks(*ptrSchema);
    };
    EXPECT_EQ(Blocks(WithLineEnds(strText, "\n")), Blocks(WithLineEnds(strText, "\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextSchemaLawTest, ::testing::ValuesIn(LawTexts()),
                         [](const auto& info) { return NUVLexTestCaseName(info.param); });

TEST(TextSchemaLongTextTest, LongParsesHandBlocksOverAsTheyGo)
{
    // More blocks than a parse collects before it hands them to the list, edited at both ends and
    // in the middle, and typed line by line at its end.
    std::string strText;
    for (int i = 0; i < 40000; i++)
        strText += "int a; { }\r\n";
    auto ptrBuffer = NUVLexTestBuffer(strText);
    auto ptrSchema = NUVLexTestBuiltInSchema();
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    EXPECT_EQ(80001, ptrSchema->GetBlockCount());
    struct EDIT
    {
        int nRow;
        int nCol;
        const char* pszText;
    };
    const EDIT arEdits[] = {{15000, 0, "/*"}, {29000, 3, "*/"}, {1, 0, "{"}, {40001, 0, "}\r\nint"}, {15000, 0, "x"}};
    for (const EDIT& edit : arEdits)
    {
        NUV_EDIT_POSITION posEnd;
        ASSERT_TRUE(ptrBuffer->InsertText(edit.pszText, edit.nRow, edit.nCol + 1, FALSE, &posEnd));
        const NUV_EDIT_POSITION posFrom(edit.nRow, edit.nCol);
        const NUV_EDIT_POSITION posTo(posEnd.nLine, posEnd.nCol - 1);
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, nuvTextInserted);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        EXPECT_TRUE(ptrSchema->ParseRange(TRUE, &iter, posFrom, posTo, FALSE) & NUVLexoraLexAnalyser::nuvParseFinished);
        NUVLexTestParse(*ptrFresh, *ptrBuffer);
        ASSERT_EQ(NUVLexTestDumpBlocks(*ptrFresh), NUVLexTestDumpBlocks(*ptrSchema)) << edit.pszText;
    }
}

TEST(TextSchemaSchemeLawTest, EverySchemeFinishesWithBoundedBlocks)
{
    // Schemes that could make a parse go round without moving on or make blocks without end:
    // classes that are always on and end at once or nest in themselves, classes started by class
    // that take each other over, classes that follow themselves, tags that match the line end after
    // the text, a file class with an end of its own. On every text each parse finishes and its blocks keep the laws.
    const char* const arClasses[] = {
        "lexClass:\r\n name = c_A\r\n parent = c_File\r\n end:separators = ';'\r\n",
        "lexClass:\r\n name = c_A\r\n parent = c_File\r\n end:separators = @eol\r\n RestartRunLoop = 0\r\n",
        "lexClass:\r\n name = c_L\r\n parent = c_File\r\n token:tag = @eol, @alpha:not\r\n",
        "lexClass:\r\n name = c_N\r\n parent = c_File\r\n start:tag = @eol:not\r\n end:tag = @eol, @digit:not\r\n",
        "lexClass:\r\n name = c_Any\r\n parent:dyn = c_File\r\n",
        "lexClass:\r\n name = c_Any\r\n parent:dyn = c_File\r\n end:separators = @alpha, ';'\r\n\r\n"
        "lexClass:\r\n name = c_Self\r\n parent = c_File\r\n start:class = c_Self, c_Any\r\n end:separators = 'x', @eol\r\n",
        "lexClass:\r\n name = c_T\r\n parent = c_File\r\n start:tag = 't'\r\n end:separators = 'x'\r\n\r\n"
        "lexClass:\r\n name = c_P\r\n parent = c_File\r\n start:class = c_Q, c_T\r\n end:separators = 'x'\r\n\r\n"
        "lexClass:\r\n name = c_Q\r\n parent = c_File\r\n start:class = c_P\r\n end:class = c_P\r\n RestartRunLoop = 0\r\n",
        "lexClass:\r\n name = c_V\r\n parent:dyn = c_File\r\n previous:class = c_V, c_File\r\n end:class = c_V\r\n"
        " end:separators = ' '\r\n",
        "lexClass:\r\n name = c_W\r\n parent = c_File\r\n previous:tag = @eol, ' '\r\n end:separators = ' ', @eol\r\n",
    };
    const char* const arTexts[] = {"", "\n", "ab;cd\n", "a\nb\n", ";;x t;\r\n\r\n;", "tt xx\tt x\n x", "1 2\r\n\r\n 3 ",
                                   c_szSample};
    for (const char* pszClasses : arClasses)
    {
        for (const char* pszFileEnd : {"", " end:separators = @eol\r\n"})
        {
            const std::string strScheme =
                std::string("lexClass:\r\n name = c_File\r\n parent:file = <*.t>\r\n") + pszFileEnd + "\r\n" + pszClasses;
            auto ptrTemplate = NUVLexTestSchema(strScheme);
            for (const char* pszText : arTexts)
            {
                auto ptrSchema = ptrTemplate->Clone();
                auto ptrBuffer = NUVLexTestBuffer(pszText, ".t");
                const int nResult = NUVLexTestParseWithin(*ptrSchema, *ptrBuffer);
                const std::string strCase = std::string(pszClasses) + pszFileEnd + "on: " + NUVLexTestEscape(pszText);
                using NUVLexoraLexAnalyser::nuvParseFinished;
                if ((nResult & (nuvParseFinished | NUVLexoraLexAnalyser::nuvParseBreak)) != nuvParseFinished)
                {
                    ADD_FAILURE() << "no end within 5 s, " << ptrSchema->GetBlockCount() << " blocks\n" << strCase;
                    continue;
                }
                EXPECT_EQ("", NUVLexCheckBlockLaws(*ptrSchema, *ptrBuffer)) << strCase << "\n" << NUVLexTestDumpBlocks(*ptrSchema);
            }
        }
    }
}
