// lexora: colours source files with the editor's lexer. See CNUVLexoraHighlighter.
#include <iostream>
#include <string>
#include <vector>

#include "tools/lexora/NUVLexoraHighlighter.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arArgs;
    for (int i = 1; i < argc; i++)
        arArgs.emplace_back(argv[i]);
    try
    {
        return CNUVLexoraHighlighter().Run(arArgs, std::cout, std::cerr);
    }
    catch (...)
    {
        std::cerr << "lexora: unexpected failure\n";
        return 1;
    }
}
