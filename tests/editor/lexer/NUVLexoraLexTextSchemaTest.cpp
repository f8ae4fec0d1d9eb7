// The text schema: blocks of the built-in scheme and of small schemes, the class trial loop.
#include <gtest/gtest.h>

#include "editor/lexer/TextSchemaTestSupport.h"

TEST(NUVLexoraLexTextSchema, Smoke)
{
    auto ptrSchema = NUVLexTestBuiltInSchema();
    auto ptrBuffer = NUVLexTestBuffer("#include <stdio.h>\r\nint main() { /* x http://a.b */ return \"s\\\"q\"; } // c\r\n");
    EXPECT_EQ(NUVLexoraLexAnalyser::nuvParseFinished, NUVLexTestParse(*ptrSchema, *ptrBuffer) & NUVLexoraLexAnalyser::nuvParseFinished);
    std::cout << NUVLexTestDumpBlocks(*ptrSchema);
}
