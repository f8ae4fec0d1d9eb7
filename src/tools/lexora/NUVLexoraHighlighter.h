// CNUVLexoraHighlighter: the command-line highlighter: options, configuration, output formats.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "framework/base/String.h"

// Runs one command line of "lexora": reads the configuration (the built-in C/C++ one unless a
// configuration file is given), parses each file with the scheme its extension chooses (or the one
// named) and writes it as an HTML page, ANSI-coloured text, the runs the painter would receive, or
// the block tree. Messages go to the error stream.
class CNUVLexoraHighlighter
{
public:
    // Returns the exit code: 0 when every file was written, 1 for a file or scheme problem, 2 for
    // a bad command line.
    int Run(const std::vector<std::string>& arArgs, std::ostream& out, std::ostream& err);

    static const char* GetUsage();
};
