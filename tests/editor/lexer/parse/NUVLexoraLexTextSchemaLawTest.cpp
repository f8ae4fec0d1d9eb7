// Laws of the parse: after any edits the blocks equal a fresh full parse of the text; CR LF and LF
// texts give the same blocks; every scheme finishes with bounded, well-formed blocks. Randomised with
// fixed seeds; NUV_LEX_LAW_EDITS sets the number of edits per seed for long runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "editor/lexer/TextSchemaTestSupport.h"
#include "support/LexerTestSupport.h"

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

// The blocks after parsing the region of each edit as the editor would, checked against a fresh
// full parse after every edit.
// Returns how many of the parses met the old blocks again before the end of the text.
int RunRandomEdits(unsigned nSeed, int nEdits)
{
    static const char* const c_arPieces[] = {"\"", "'", "/*", "*/", "{", "}", "\r\n", "//", "\\", " ", "x",
                                             "int", "#include <a>", "http://q ", "//{{AFX", "//}}AFX", "\t", "/"};
    std::mt19937 rng(nSeed);
    std::string strSample;
    for (int i = 0; i < 8; i++)
        strSample += c_szSample;
    auto ptrBuffer = NUVLexTestBuffer(strSample);
    auto ptrSchema = NUVLexTestBuiltInSchema();
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    int nRejoined = 0;
    for (int nEdit = 0; nEdit < nEdits; nEdit++)
    {
        const int nRows = ptrBuffer->GetRowCount();
        const int nRow = static_cast<int>(rng() % static_cast<unsigned>(nRows)) + 1;
        const int nLen = ptrBuffer->GetLineCharCount(nRow);
        const int nCol = static_cast<int>(rng() % static_cast<unsigned>(nLen + 1)) + 1;
        NUV_EDIT_POSITION posFrom(nRow, nCol - 1);
        NUV_EDIT_POSITION posTo;
        int nAction = 1;
        if (rng() % 3 == 0 && ptrBuffer->GetRowCount() > 1)
        {
            nAction = 2;
            int nToRow = nRow + static_cast<int>(rng() % 3 == 0 ? rng() % 2 : 0);
            nToRow = std::min(nToRow, ptrBuffer->GetRowCount());
            int nToCol = nToRow == nRow ? nCol + static_cast<int>(rng() % 6)
                                        : static_cast<int>(rng() % static_cast<unsigned>(ptrBuffer->GetLineCharCount(nToRow) + 1)) + 1;
            nToCol = std::min(nToCol, ptrBuffer->GetLineCharCount(nToRow) + 1);
            if (nToRow == nRow && nToCol <= nCol)
                nToCol = nCol + 1;
            if (nToCol > ptrBuffer->GetLineCharCount(nToRow) + 1)
                continue;
            posTo = NUV_EDIT_POSITION(nToRow, nToCol - 1);
            if (!ptrBuffer->DeleteText(nRow, nCol, nToRow, nToCol, FALSE))
                continue;
        }
        else
        {
            const char* pszPiece = c_arPieces[rng() % NUV_COUNTOF(c_arPieces)];
            NUV_EDIT_POSITION posEnd;
            EXPECT_TRUE(ptrBuffer->InsertText(pszPiece, nRow, nCol, FALSE, &posEnd));
            posTo = NUV_EDIT_POSITION(posEnd.nLine, posEnd.nCol - 1);
        }
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, nAction);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        const NUV_EDIT_POSITION posRegionEnd = nAction == 1 ? posTo : posFrom;
        ptrSchema->ParseRange(TRUE, &iter, posFrom, posRegionEnd, FALSE);
        const auto stats = ptrSchema->GetLastParseStats();
        if (!stats.bFull && stats.posStop.nLine <= ptrBuffer->GetRowCount())
            nRejoined++;

        NUVLexTestParse(*ptrFresh, *ptrBuffer);
        const std::string strExpected = NUVLexTestDumpBlocks(*ptrFresh);
        const std::string strActual = NUVLexTestDumpBlocks(*ptrSchema);
        if (strExpected != strActual)
        {
            std::string strText;
            for (int i = 1; i <= ptrBuffer->GetRowCount(); i++)
                strText += std::string(ptrBuffer->GetLineView(i)) + "\n";
            ADD_FAILURE() << "seed " << nSeed << ", edit " << nEdit << " (action " << nAction << " at " << NUVLexTestPos(posFrom)
                   << "-" << NUVLexTestPos(posTo) << ")\ntext:\n" << strText << "\nexpected:\n" << strExpected
                   << "\nactual:\n" << strActual;
            return nRejoined;
        }
    }
    return nRejoined;
}
}

TEST(NUVLexoraLexTextSchemaLaw, RandomEditsEqualFullParse)
{
    const int nEdits = EditCount(350);
    int nRejoined = 0;
    for (unsigned nSeed = 1; nSeed <= 6; nSeed++)
    {
        nRejoined += RunRandomEdits(nSeed, nEdits);
        if (HasFailure())
            return;
    }
    // Edits that leave the rest of the text as it was stop early (an unclosed comment does not).
    EXPECT_GT(nRejoined, nEdits / 4);
}

TEST(NUVLexoraLexTextSchemaLaw, LongParsesHandBlocksOverAsTheyGo)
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
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, 1);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        EXPECT_TRUE(ptrSchema->ParseRange(TRUE, &iter, posFrom, posTo, FALSE) & NUVLexoraLexAnalyser::nuvParseFinished);
        NUVLexTestParse(*ptrFresh, *ptrBuffer);
        ASSERT_EQ(NUVLexTestDumpBlocks(*ptrFresh), NUVLexTestDumpBlocks(*ptrSchema)) << edit.pszText;
    }
}

TEST(NUVLexoraLexTextSchemaLaw, TypingLineByLineEqualsFullParse)
{
    // The sample typed a line at a time at the end of the text, each line parsed as it comes.
    auto ptrBuffer = NUVLexTestBuffer("");
    auto ptrSchema = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    std::string strRest = c_szSample;
    while (!strRest.empty())
    {
        const size_t nEnd = strRest.find("\r\n");
        const std::string strLine = strRest.substr(0, nEnd + 2);
        strRest.erase(0, nEnd + 2);
        const int nRow = std::max(ptrBuffer->GetRowCount(), 1);
        const int nCol = ptrBuffer->GetLineCharCount(nRow) + 1;
        NUV_EDIT_POSITION posEnd;
        ASSERT_TRUE(ptrBuffer->InsertText(strLine.c_str(), nRow, nCol, FALSE, &posEnd));
        const NUV_EDIT_POSITION posFrom(nRow, nCol - 1);
        const NUV_EDIT_POSITION posTo(posEnd.nLine, posEnd.nCol - 1);
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, 1);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, posFrom, posTo, FALSE);
    }
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrFresh, *ptrBuffer);
    EXPECT_EQ(NUVLexTestDumpBlocks(*ptrFresh), NUVLexTestDumpBlocks(*ptrSchema));
    EXPECT_NE(std::string::npos, NUVLexTestDumpBlocks(*ptrSchema).find("c_CPPAfxInsertBlock_End"));
}

TEST(NUVLexoraLexTextSchemaLaw, EverySchemeFinishesWithBoundedBlocks)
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
