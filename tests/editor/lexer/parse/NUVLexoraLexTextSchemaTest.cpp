// The text schema: the blocks of the built-in scheme and of small schemes, the class trial loop,
// moving blocks after edits, row runs and collapsable blocks.
#include <gtest/gtest.h>

#include <string>

#include "editor/lexer/TextSchemaTestSupport.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// The blocks of a text under the built-in scheme.
std::string BuiltInBlocks(std::string_view text, const char* pszExt = ".cpp")
{
    auto ptrSchema = NUVLexTestBuiltInSchema();
    auto ptrBuffer = NUVLexTestBuffer(text, pszExt);
    EXPECT_TRUE(NUVLexTestParse(*ptrSchema, *ptrBuffer) & nuvParseFinished);
    return NUVLexTestDumpBlocks(*ptrSchema);
}

std::string SchemeBlocks(std::string_view scheme, std::string_view text)
{
    auto ptrTemplate = NUVLexTestSchema(scheme);
    auto ptrSchema = ptrTemplate->Clone();
    auto ptrBuffer = NUVLexTestBuffer(text, ".t");
    EXPECT_TRUE(NUVLexTestParse(*ptrSchema, *ptrBuffer) & nuvParseFinished);
    return NUVLexTestDumpBlocks(*ptrSchema);
}

// A file class for ".t" texts and a comment class, plus what a test adds.
std::string Scheme(const std::string& strClasses)
{
    return "lexClass:\r\n name = c_File\r\n parent:file = <*.t>\r\n\r\n" + strClasses;
}
}

TEST(TextSchemaTest, BuiltInSchemeBlocks)
{
    struct CASE
    {
        const char* pszText;
        const char* pszBlocks;
    };
    const CASE arCases[] = {
        // A keyword inside a comment is not a keyword; the URL inside is found.
        {"/* int http://x.y */",
         "c_CPP 1:0-2:0 0/0\n  c_CPPCommentML 1:0-1:19 2/2\n    c_URL 1:7-1:16 5/0\n"},
        // An escaped quote does not end a string; the string ends at its quote.
        {"\"a\\\"b\" x", "c_CPP 1:0-2:0 0/0\n  c_String 1:0-1:5 1/1\n"},
        // A string without its quote ends at the line break, which belongs to it.
        {"\"abc\r\nint", "c_CPP 1:0-3:0 0/0\n  c_String 1:0-1:4 1/1\n  c_CPPKeywords 2:0-2:2 3/3\n"},
        // A keyword at the start of the text and of a line; the longer of two words wins.
        {"int\r\n#ifdef X", "c_CPP 1:0-3:0 0/0\n  c_CPPKeywords 1:0-1:2 3/3\n  c_CPPKeywords 2:0-2:5 6/6\n"},
        // A word inside an identifier is not a keyword.
        {"notify(x)", "c_CPP 1:0-2:0 0/0\n"},
        // Braces nest in themselves.
        {"{{}}", "c_CPP 1:0-2:0 0/0\n  c_CPPCodeBlock 1:0-1:3 1/1\n    c_CPPCodeBlock 1:1-1:2 1/1\n"},
        // An include file name after #include and blanks.
        {"#include  <a.h>", "c_CPP 1:0-2:0 0/0\n  c_CPPKeywords 1:0-1:7 8/8\n  c_Str_include 1:10-1:14 1/1\n"},
        // The AFX block takes its start line over as its first child and ends with its end line.
        {"//{{AFX_X\r\nint a;\r\n//}}AFX_X\r\nint",
         "c_CPP 1:0-5:0 0/0\n  c_CPPAfxInsertBlock 1:0-3:8 7/0\n    c_CPPAfxInsertBlock_Start 1:0-1:8 7/0\n"
         "    c_CPPAfxInsertBlock_End 3:0-3:8 7/0\n  c_CPPKeywords 4:0-4:2 3/3\n"},
        // An unclosed block is closed by the end of the text.
        {"{ int", "c_CPP 1:0-2:0 0/0\n  c_CPPCodeBlock 1:0-2:0 1/0 /p\n    c_CPPKeywords 1:2-1:4 3/3\n"},
        // A line comment goes on over an escaped line end.
        {"// a \\\r\nb\r\nint", "c_CPP 1:0-4:0 0/0\n  c_CPPCommentSL 1:0-2:1 2/1\n  c_CPPKeywords 3:0-3:2 3/3\n"},
    };
    for (const CASE& c : arCases)
        EXPECT_EQ(c.pszBlocks, BuiltInBlocks(c.pszText)) << c.pszText;
}

TEST(TextSchemaTest, FileClassIsChosenByExtension)
{
    EXPECT_EQ("c_CPP 1:0-2:0 0/0\n  c_CPPKeywords 1:0-1:2 3/3\n", BuiltInBlocks("int", ".H"));
    EXPECT_EQ("", BuiltInBlocks("int", ".txt"));
    EXPECT_EQ("", BuiltInBlocks("int", ""));
}

TEST(TextSchemaTest, CommentTagsDoNotOverlap)
{
    const std::string strScheme = Scheme(
        "lexClass:\r\n name = c_Comment\r\n parent = c_File\r\n start:tag = '/*'\r\n end:tag = '*/'\r\n");
    // "/*/" is not a whole comment: the end tag is looked for after the start tag.
    EXPECT_EQ("c_File 1:0-2:0 0/0\n  c_Comment 1:0-2:0 2/0 /p\n", SchemeBlocks(strScheme, "/*/ x"));
    EXPECT_EQ("c_File 1:0-2:0 0/0\n  c_Comment 1:0-1:3 2/2\n", SchemeBlocks(strScheme, "/**/ x"));
}

TEST(TextSchemaTest, RestartRunLoopOffLetsLaterClassesFollow)
{
    // The list of c_File is B, A, C. After an A block the list starts over and B (start:class A)
    // takes A over; with RestartRunLoop = 0 on A, C (after A in the list) is tried first and wins.
    const std::string strClasses =
        "lexClass:\r\n name = c_B\r\n parent = c_File\r\n start:class = c_A\r\n end:separators = ';'\r\n\r\n"
        "lexClass:\r\n name = c_A\r\n parent = c_File\r\n start:tag = 'a'\r\n end:separators = ';'\r\n%s\r\n"
        "lexClass:\r\n name = c_C\r\n parent = c_File\r\n start:tag = ';'\r\n end:tag = ';'\r\n";
    std::string strRestart = Scheme(strClasses);
    strRestart.replace(strRestart.find("%s"), 2, "");
    std::string strNoRestart = Scheme(strClasses);
    strNoRestart.replace(strNoRestart.find("%s"), 2, " RestartRunLoop = 0\r\n");
    EXPECT_EQ("c_File 1:0-2:0 0/0\n  c_B 1:0-1:1 1/0\n    c_A 1:0-1:1 1/0\n  c_C 1:2-1:3 1/1\n",
              SchemeBlocks(strRestart, "ab;;"));
    EXPECT_EQ("c_File 1:0-2:0 0/0\n  c_A 1:0-1:1 1/0\n  c_C 1:2-1:3 1/1\n", SchemeBlocks(strNoRestart, "ab;;"));
}

TEST(TextSchemaTest, PreviousTagWithoutStartTagStartsAfterTheTag)
{
    // A class that starts wherever the text before ends with "=": the scan stops right after it.
    const std::string strScheme = Scheme(
        "lexClass:\r\n name = c_Value\r\n parent = c_File\r\n previous:tag = '='\r\n end:separators = @eol\r\n");
    EXPECT_EQ("c_File 1:0-3:0 0/0\n  c_Value 1:4-1:6 0/0\n", SchemeBlocks(strScheme, "key=abc\r\nnone"));
}

TEST(TextSchemaTest, CrLfAndLfTextsGiveTheSameBlocks)
{
    const std::string strLF = "// c \\\nx\n/* a\n b */ int x = \"s\\\n t\";\n{\n'c' //{{AFX\n}\n//}}AFX\n#include <v>\n";
    std::string strCRLF;
    for (char ch : strLF)
        strCRLF += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string strBlocks = BuiltInBlocks(strLF);
    EXPECT_EQ(strBlocks, BuiltInBlocks(strCRLF));
    EXPECT_NE(std::string::npos, strBlocks.find("c_CPPCommentML"));
}

TEST(TextSchemaTest, LoopingSchemesAndDeepNestingFinish)
{
    // A class that starts anywhere without consuming and never ends, nested in itself, and a class
    // that takes over itself: each finishes with a bounded number of blocks.
    const std::string strLoop = Scheme(
        "lexClass:\r\n name = c_Any\r\n parent:dyn = c_File\r\n\r\n"
        "lexClass:\r\n name = c_Self\r\n parent = c_File\r\n start:class = c_Self, c_Any\r\n end:separators = 'x'\r\n");
    auto ptrSchema = NUVLexTestSchema(strLoop)->Clone();
    auto ptrBuffer = NUVLexTestBuffer(std::string(2000, 'a') + "x\r\n" + std::string(2000, 'x'), ".t");
    EXPECT_TRUE(NUVLexTestParse(*ptrSchema, *ptrBuffer) & nuvParseFinished);
    EXPECT_LT(ptrSchema->GetBlockCount(), 20000);

    // 100,000 nested braces: blocks nest as deep as the engine allows, then the text is plain.
    auto ptrCpp = NUVLexTestBuiltInSchema();
    auto ptrDeep = NUVLexTestBuffer(std::string(100000, '{') + std::string(100000, '}'));
    EXPECT_TRUE(NUVLexTestParse(*ptrCpp, *ptrDeep) & nuvParseFinished);
    EXPECT_EQ(CNUVLexoraLexParseEngine::c_nMaxNesting, ptrCpp->GetBlockCount());
    CNUVLexoraTextIterator iter(ptrDeep.Get(), 256);
    NUV_EDIT_TEXTBLOCK defaults;
    CNUVEditTextBlockArray arRuns;
    ptrCpp->GetRowRuns(&iter, 1, 0, -1, defaults, arRuns);
    EXPECT_FALSE(arRuns.empty());
}

TEST(TextSchemaTest, LookBehindStopsAtTheIteratorsLimit)
{
    // "#include" then blanks then "<": the blanks are skipped backwards, but no further than the
    // iterator keeps behind its position (256 bytes here), wherever the row lies in the text.
    struct CASE
    {
        int nBlanks;
        bool bInclude;
    };
    for (const CASE& c : {CASE{1, true}, CASE{248, true}, CASE{249, false}, CASE{5000, false}})
    {
        const std::string strRow = "#include" + std::string(static_cast<size_t>(c.nBlanks), ' ') + "<a.h>";
        for (const std::string& strText : {strRow, std::string(3000, '\n') + strRow, "int\r\n" + strRow + "\r\n" + strRow})
        {
            const std::string strBlocks = BuiltInBlocks(strText);
            EXPECT_EQ(c.bInclude, strBlocks.find("c_Str_include") != std::string::npos) << c.nBlanks;
        }
    }
}

TEST(TextSchemaTest, LookBehindDecidesTheSameAfterEdits)
{
    // Blanks typed and deleted between "#include" and "<" around the limit: the region parse
    // agrees with a full parse each time.
    auto ptrBuffer = NUVLexTestBuffer("int a;\r\n#include" + std::string(246, ' ') + "<a.h> int\r\nint b;\r\n");
    auto ptrSchema = NUVLexTestBuiltInSchema();
    auto ptrFresh = NUVLexTestBuiltInSchema();
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    for (int nStep = 0; nStep < 6; nStep++)
    {
        const BOOL bInsert = nStep < 4;
        if (bInsert)
            ASSERT_TRUE(ptrBuffer->InsertText(" ", 2, 10, FALSE, nullptr));
        else
            ASSERT_TRUE(ptrBuffer->DeleteText(2, 10, 2, 13, FALSE));
        const NUV_EDIT_POSITION posFrom(2, 9);
        const NUV_EDIT_POSITION posTo(2, bInsert ? 10 : 12);
        ptrSchema->ShiftBlocksAfterEdit(posFrom, posTo, bInsert ? nuvTextInserted : nuvTextDeleted);
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        ptrSchema->ParseRange(TRUE, &iter, posFrom, bInsert ? posTo : posFrom, FALSE);
        NUVLexTestParse(*ptrFresh, *ptrBuffer);
        ASSERT_EQ(NUVLexTestDumpBlocks(*ptrFresh), NUVLexTestDumpBlocks(*ptrSchema)) << nStep;
        EXPECT_EQ(nStep < 2 || nStep >= 4, NUVLexTestDumpBlocks(*ptrSchema).find("c_Str_include") != std::string::npos) << nStep;
    }
}

TEST(TextSchemaTest, RunsOfAPartOfARowAreTheRunsOfTheRowCutToThePart)
{
    // Blocks that enclose the part, end in it, start in it and lie after it; nested ones too.
    const std::string strText =
        "int a = 1; /* comment with http://x.org/p in it */ \"str\" { while (a) { b = \"s\"; } } // end\r\n"
        "/* open\r\nstill open */ x = TRUE; { {\r\n} }\r\n";
    auto ptrSchema = NUVLexTestBuiltInSchema()->Clone();
    auto ptrBuffer = NUVLexTestBuffer(strText, ".cpp");
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
    NUV_EDIT_TEXTBLOCK defaults;
    auto Describe = [](const CNUVEditTextBlockArray& arRuns, int nFrom, int nTo) {
        // One entry per column: the run's colour and weight there.
        std::string str;
        for (int nCol = nFrom; nCol < nTo; nCol++)
        {
            for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
            {
                if (run.nPos <= nCol && nCol < run.nNextBlockPos)
                    str += std::to_string(run.clrBlock[0].GetEffective()) + "/" + std::to_string(run.lf.lfWeight) + " ";
            }
        }
        return str;
    };
    for (int nRow = 1; nRow <= ptrBuffer->GetRowCount(); nRow++)
    {
        const int nLength = ptrBuffer->GetLineCharCount(nRow);
        CNUVEditTextBlockArray arWhole;
        ptrSchema->GetRowRuns(&iter, nRow, 0, -1, defaults, arWhole);
        for (int nFrom = 0; nFrom < nLength; nFrom += 3)
        {
            for (int nTo : {nFrom + 1, nFrom + 7, nLength})
            {
                const int nEnd = std::min(nTo, nLength);
                CNUVEditTextBlockArray arPart;
                ptrSchema->GetRowRuns(&iter, nRow, nFrom, nEnd - 1, defaults, arPart);
                ASSERT_FALSE(arPart.empty());
                EXPECT_EQ(nFrom, arPart.front().nPos);
                EXPECT_EQ(nEnd, arPart.back().nNextBlockPos);
                EXPECT_EQ(Describe(arWhole, nFrom, nEnd), Describe(arPart, nFrom, nEnd)) << "row " << nRow << " " << nFrom << ".." << nEnd;
            }
        }
    }
}

TEST(TextSchemaTest, OnScreenParseAddsParseOnScreenClassesForTheRowsAsked)
{
    const std::string strScheme = Scheme(
        "lexClass:\r\n name = c_Comment\r\n parent = c_File\r\n start:tag = '/*'\r\n end:tag = '*/'\r\n"
        " txt:colorFG = 0x00FF00\r\n\r\n"
        "lexClass:\r\n name = c_Seven\r\n parent = c_File\r\n ParseOnScreen = 1\r\n token:tag = '7'\r\n"
        " txt:colorFG = 0xFF0000\r\n");
    auto ptrSchema = NUVLexTestSchema(strScheme)->Clone();
    auto ptrBuffer = NUVLexTestBuffer("7 7\r\n/* 7\r\n7 */ 7\r\n7\r\n", ".t");
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    // The background parse leaves the on-screen class out.
    EXPECT_EQ("c_File 1:0-6:0 0/0\n  c_Comment 2:0-3:3 2/2\n", NUVLexTestDumpBlocks(*ptrSchema));

    CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
    auto RowText = [&](int nRow, const CNUVLexoraLexOnScreenParseCnt* pScreen) {
        NUV_EDIT_TEXTBLOCK defaults;
        CNUVEditTextBlockArray arRuns;
        ptrSchema->GetRowRuns(&iter, nRow, 0, -1, defaults, arRuns, pScreen);
        std::string str;
        for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
            str += std::to_string(run.nPos) + "-" + std::to_string(run.nNextBlockPos) + ":" +
                   (run.clrBlock[0].GetEffective() == NUVRgb(255, 0, 0) ? "7" : run.clrBlock[0].GetEffective() == NUVRgb(0, 255, 0) ? "c" : "-") + " ";
        return str;
    };
    // Rows 3 and 4, starting inside the comment: the 7 in it stays comment, the others are found.
    CNUVLexoraLexOnScreenParseCntPtr ptrScreen;
    ASSERT_TRUE(ptrSchema->ParseVisibleRows(&iter, 3, 4, ptrScreen));
    ASSERT_TRUE(ptrScreen);
    EXPECT_EQ("0-4:c 4-5:- 5-6:7 ", RowText(3, ptrScreen.Get()));
    EXPECT_EQ("0-1:7 ", RowText(4, ptrScreen.Get()));
    // Without the on-screen result the row has the background blocks only.
    EXPECT_EQ("0-4:c 4-6:- ", RowText(3, nullptr));
    // Rows after the last one asked for are not parsed.
    ASSERT_TRUE(ptrSchema->ParseVisibleRows(&iter, 1, 1, ptrScreen));
    EXPECT_EQ("0-1:7 1-2:- 2-3:7 ", RowText(1, ptrScreen.Get()));
    EXPECT_EQ("0-6:- ", RowText(3, ptrScreen.Get()));
    // Without an iterator: no result.
    EXPECT_FALSE(ptrSchema->ParseVisibleRows(nullptr, 1, 1, ptrScreen));
    EXPECT_FALSE(ptrScreen);
}

TEST(TextSchemaTest, BlockThatWouldHoldNothingIsNotMade)
{
    // A class that is always on and ends before a separator: where the separator stands right at
    // its start, the block would hold nothing (it would end before it starts). It is not made, and
    // the parse goes on with the next character instead of starting it there again for ever.
    struct CASE
    {
        const char* pszEnd;
        const char* pszText;
        const char* pszBlocks;
    };
    const CASE arCases[] = {
        {"end:separators = ';'", "ab;cd\n", "c_File 1:0-3:0 0/0\n  c_A 1:0-1:1 0/0\n  c_A 1:3-3:0 0/0 /p\n"},
        {"end:separators = ';'", ";;\n", "c_File 1:0-3:0 0/0\n  c_A 1:2-3:0 0/0 /p\n"},
        {"end:separators = ';'\r\n RestartRunLoop = 0", "ab;cd\n", "c_File 1:0-3:0 0/0\n  c_A 1:0-1:1 0/0\n  c_A 1:3-3:0 0/0 /p\n"},
        {"end:separators = @eol", "ab;cd\n", "c_File 1:0-3:0 0/0\n  c_A 1:0-1:4 0/0\n"},
        {"end:separators = @eol", "\n", "c_File 1:0-3:0 0/0\n"},
        {"end:separators = @eol\r\n RestartRunLoop = 0", "a\r\n\r\nb", "c_File 1:0-4:0 0/0\n  c_A 1:0-1:0 0/0\n  c_A 3:0-3:0 0/0\n"},
    };
    for (const CASE& c : arCases)
    {
        const std::string strScheme = Scheme(std::string("lexClass:\r\n name = c_A\r\n parent = c_File\r\n ") + c.pszEnd + "\r\n");
        auto ptrSchema = NUVLexTestSchema(strScheme)->Clone();
        auto ptrBuffer = NUVLexTestBuffer(c.pszText, ".t");
        const int nResult = NUVLexTestParseWithin(*ptrSchema, *ptrBuffer);
        if ((nResult & (nuvParseFinished | nuvParseBreak)) != nuvParseFinished)
        {
            ADD_FAILURE() << "no end within 5 s, " << ptrSchema->GetBlockCount() << " blocks: " << c.pszEnd << " / " << c.pszText;
            continue;
        }
        EXPECT_EQ(c.pszBlocks, NUVLexTestDumpBlocks(*ptrSchema)) << c.pszEnd << " / " << c.pszText;
    }
}

TEST(TextSchemaTest, NoBlockStartsInTheLineEndAfterTheText)
{
    // The iterator shows one more line end after the last line, where the file block ends: tags
    // that match a line end, or anything but a letter, find no block there.
    const std::string strEol = Scheme("lexClass:\r\n name = c_L\r\n parent = c_File\r\n token:tag = @eol\r\n");
    EXPECT_EQ("c_File 1:0-4:0 0/0\n  c_L 1:1-1:1 1/1\n  c_L 2:1-2:1 1/1\n  c_L 3:0-3:0 1/1\n", SchemeBlocks(strEol, "a\nb\n"));
    EXPECT_EQ("c_File 1:0-2:0 0/0\n  c_L 1:1-1:1 1/1\n  c_L 1:2-1:2 1/1\n", SchemeBlocks(strEol, "a"));
    const std::string strNot = Scheme("lexClass:\r\n name = c_N\r\n parent = c_File\r\n start:tag = @alpha:not\r\n end:tag = @alpha:not\r\n");
    EXPECT_EQ("c_File 1:0-2:0 0/0\n  c_N 1:1-1:3 1/1\n  c_N 1:4-1:4 1/1\n", SchemeBlocks(strNot, "a b"));
}

TEST(TextSchemaTest, CaseInsensitiveChildIsFoundWhereverItStands)
{
    // The URL class ignores case inside comments and strings that do not: it is found right after
    // the opener and further on alike, while the case-sensitive classes keep their own rule.
    struct CASE
    {
        const char* pszText;
        const char* pszUrl;
    };
    const CASE arCases[] = {
        {"//HTTP://a.b", "c_URL 1:2-1:11 5/0"},     {"// HTTP://a.b", "c_URL 1:3-1:12 5/0"},
        {"// x HtTp://a.b", "c_URL 1:5-1:14 5/0"},  {"/* HTTP://a.b */", "c_URL 1:3-1:12 5/0"},
        {"\"x HTTP://a.b\"", "c_URL 1:3-1:12 5/0"}, {"x HTTP://a.b", "c_URL 1:2-1:11 5/0"},
    };
    for (const CASE& c : arCases)
        EXPECT_NE(std::string::npos, BuiltInBlocks(c.pszText).find(c.pszUrl)) << c.pszText << "\n" << BuiltInBlocks(c.pszText);
    EXPECT_EQ("c_CPP 1:0-2:0 0/0\n  c_CPPKeywords 1:8-1:10 3/3\n", BuiltInBlocks("INT Int int"));
}
