// The command-line highlighter: formats, configuration files, and clear failures on bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "framework/base/FileSystem.h"
#include "support/FakeDbcsCodePage.h"
#include "tools/lexora/NUVLexoraHighlighter.h"

#ifndef NUV_TEST_DATA_DIR
#error "NUV_TEST_DATA_DIR names tests/data"
#endif

namespace
{
// Runs the command-line highlighter in-process through RunLexora, which hands it an argument list
// and two string streams and returns the exit code with both streams' text, so no child process or
// console is involved. Input, scheme, theme and configuration files are written with WriteTemp
// into the test's temporary folder and removed at the end of each test. The runs and blocks
// outputs are compared whole, while html, ansi and the error stream are searched for fragments.
// The case tables show exit 0 for success, 1 for a file or name that cannot be used, and 2 for a
// usage error.
struct NUV_RESULT
{
    // What Run returned: 0 on success, 1 or 2 on the failures tested below.
    int nExit;
    // Everything written to the output stream; empty when -o sends the result to a file.
    std::string strOut;
    // Error messages, the --stats line and the watch banner all land here.
    std::string strErr;
};

NUV_RESULT RunLexora(const std::vector<std::string>& arArgs)
{
    std::ostringstream out;
    std::ostringstream err;
    // A new highlighter for every call, so no loaded configuration or option carries over from one
    // run to the next.
    const int nExit = CNUVLexoraHighlighter().Run(arArgs, out, err);
    return NUV_RESULT{nExit, out.str(), err.str()};
}

std::string DataPath(const char* pszRelative)
{
    // Golden data under the folder the build must define (the #error above stops the build
    // otherwise); used here only for paths that must not exist.
    return std::string(NUV_TEST_DATA_DIR) + "/" + pszRelative;
}

// A file in the temporary folder with the text; removed by the test.
std::string WriteTemp(const char* pszName, const std::string& strText)
{
    // testing::TempDir() ends with a path separator, so the name is appended directly.
    const std::string strPath = testing::TempDir() + pszName;
    // Binary mode keeps the \r\n line ends of the scheme, theme and ini texts exactly as written;
    // the temporary stream is flushed and closed at the end of the statement.
    std::ofstream(strPath, std::ios::binary) << strText;
    return strPath;
}
}

TEST(LexoraHighlighterTest, FormatsOfOneFile)
{
    const std::string strFile = WriteTemp("lexora_one.cpp", "int x; // note\n");
    // Each runs line holds the row, the start and end columns (end exclusive), the foreground, the
    // background and a style letter, with - for none: "int" spans 0..3 in bold, " x; " spans 3..7
    // and "// note" spans 7..14.
    const NUV_RESULT runs = RunLexora({"--format", "runs", strFile});
    EXPECT_EQ(0, runs.nExit) << runs.strErr;
    EXPECT_EQ("R1 0 3 #0000ff #ffffff b\nR1 3 7 #000000 #ffffff -\nR1 7 14 #008200 #ffffff -\n", runs.strOut);

    // Without --format the output is a complete HTML page with one styled span per run.
    const NUV_RESULT html = RunLexora({strFile});
    EXPECT_EQ(0, html.nExit);
    EXPECT_NE(std::string::npos, html.strOut.find("<!DOCTYPE html>"));
    EXPECT_NE(std::string::npos, html.strOut.find("<span style=\"color:#0000ff;background:#ffffff;font-weight:bold;\">int</span>"));

    const NUV_RESULT ansi = RunLexora({"--format", "ansi", strFile});
    // The escape sets both colours as 24-bit values (0;0;255 comes from #0000ff) plus 1 for bold,
    // and each line ends with a reset before its newline.
    EXPECT_NE(std::string::npos, ansi.strOut.find("\x1b[0;38;2;0;0;255;48;2;255;255;255;1mint"));
    EXPECT_NE(std::string::npos, ansi.strOut.find("\x1b[0m\n"));

    const NUV_RESULT blocks = RunLexora({"--format", "blocks", strFile});
    // Lists the scheme's nested blocks with row:column ranges, with each child indented two spaces
    // under its parent.
    EXPECT_EQ("c_CPP 1:0 3:0\n  c_CPPKeywords 1:0 1:2\n  c_CPPCommentSL 1:7 1:14\n", blocks.strOut);

    // --stats writes to the error stream and leaves the runs output unchanged; the one-line text
    // with its final newline counts as 2 rows, and the 3 blocks are the ones listed above.
    const NUV_RESULT stats = RunLexora({"--format", "runs", "--stats", strFile});
    EXPECT_NE(std::string::npos, stats.strErr.find("bytes, 2 rows, 3 blocks, parse"));
    EXPECT_NE(std::string::npos, stats.strErr.find("MB/s"));
    std::remove(strFile.c_str());
}

TEST(LexoraHighlighterTest, ThemeAndOutputFile)
{
    // 13 characters, so the single comment run below spans 0..13.
    const std::string strFile = WriteTemp("lexora_theme.cpp", "// http://a b\n");
    // A scheme of two classes: c_C covers *.cpp files, and c_Note inside it runs from // to the
    // end of the line.
    const std::string strScheme = WriteTemp("lexora_cpp.schclass", "lexClass:\r\n name = c_C\r\n parent:file = <*.cpp>\r\n\r\n"
                                                                   "lexClass:\r\n name = c_Note\r\n parent = c_C\r\n"
                                                                   " start:tag = '//'\r\n end:tag = @eol\r\n");
    // c_C gets only a background and c_Note only a foreground with italics, so the run below takes
    // its background from the parent class: #ccff00 on #000000 with style i.
    const std::string strTheme = WriteTemp("lexora_dark.theme", "[c_C]\r\ncolorBK=0x000000\r\n[c_Note]\r\ncolorFG=0xCCFF00\r\nItalic=1\r\n");
    // Scheme and theme are named by file name alone, and both are found next to the ini file in
    // the temporary folder.
    const std::string strIni = WriteTemp("lexora_theme.ini", "[Schemes]\r\nC = lexora_cpp.schclass\r\n[Themes]\r\nDark = lexora_dark.theme\r\n");
    const std::string strOut = testing::TempDir() + "lexora_theme.out";
    // "dark" selects the Dark theme despite the different case; -o sends the result to the file,
    // which leaves the output stream empty.
    const NUV_RESULT result = RunLexora({"--config", strIni, "--theme", "dark", "--format", "runs", "-o", strOut, strFile});
    EXPECT_EQ(0, result.nExit) << result.strErr;
    EXPECT_EQ("", result.strOut);
    std::ifstream in(strOut, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ("R1 0 13 #ccff00 #000000 i\n", ss.str());
    in.close();
    for (const std::string& str : {strFile, strScheme, strTheme, strIni, strOut})
        std::remove(str.c_str());
}

// Without --theme, "Default" colours when the configuration has it; a configuration without it
// colours with the scheme's own colours. A theme named with --theme must exist.
TEST(LexoraHighlighterTest, ThemeChoice)
{
    // Four characters before the newline, so every case's single run covers columns 0..4.
    const std::string strFile = WriteTemp("lexora_choice.cpp", "// x\n");
    // c_Note carries its own foreground, 0x112233, which is the colour that shows when no theme
    // applies.
    const std::string strScheme = WriteTemp("lexora_choice.schclass", "lexClass:\r\n name = c_C\r\n parent:file = <*.cpp>\r\n\r\n"
                                                                    "lexClass:\r\n name = c_Note\r\n parent = c_C\r\n"
                                                                    " start:tag = '//'\r\n end:tag = @eol\r\n"
                                                                    " txt:colorFG = 0x112233\r\n");
    const std::string strDark = WriteTemp("lexora_choice_dark.theme", "[c_Note]\r\ncolorFG=0xCCFF00\r\n");
    // The theme used as Default below: blue and bold, so its run reads #0000ff with style b.
    const std::string strLight = WriteTemp("lexora_choice_light.theme", "[c_Note]\r\ncolorFG=0x0000FF\r\nBold=1\r\n");
    const std::string strNoDefault = WriteTemp("lexora_choice.ini", "[Schemes]\r\nC = lexora_choice.schclass\r\n[Themes]\r\nDark = lexora_choice_dark.theme\r\n");
    const std::string strWithDefault = WriteTemp("lexora_choice_default.ini", "[Schemes]\r\nC = lexora_choice.schclass\r\n[Themes]\r\n"
                                                                              "Dark = lexora_choice_dark.theme\r\nDefault = lexora_choice_light.theme\r\n");
    // A configuration with no [Themes] section at all.
    const std::string strNoThemes = WriteTemp("lexora_choice_none.ini", "[Schemes]\r\nC = lexora_choice.schclass\r\n");
    // One row of the table: the arguments placed before the shared --format runs and input file,
    // followed by the expected result.
    struct CASE
    {
        const char* pszName;
        std::vector<std::string> arArgs;
        int nExit;
        const char* pszOut;       // the runs written
        const char* pszMessage;   // in the error stream
    };
    // With no --theme, Default is used only when the configuration names it, and otherwise the
    // scheme's colours apply. A named theme is matched regardless of case and must exist, even
    // when it is called Default. No background is set anywhere, so every run shows - for it.
    const CASE arCases[] = {
        {"SchemeColoursWithoutDefault", {"--config", strNoDefault}, 0, "R1 0 4 #112233 - -\n", ""},
        {"DefaultWhenThere", {"--config", strWithDefault}, 0, "R1 0 4 #0000ff - b\n", ""},
        {"NamedTheme", {"--config", strNoDefault, "--theme", "DARK"}, 0, "R1 0 4 #ccff00 - -\n", ""},
        {"NamedDefaultMissing", {"--config", strNoDefault, "--theme", "Default"}, 1, "", "unknown theme Default"},
        {"UnknownNamed", {"--config", strWithDefault, "--theme", "Nope"}, 1, "", "unknown theme Nope"},
        {"UnknownNamedWithoutThemes", {"--config", strNoThemes, "--theme", "Nope"}, 1, "", "unknown theme Nope"},
        {"NoThemesAtAll", {"--config", strNoThemes}, 0, "R1 0 4 #112233 - -\n", ""},
    };
    for (const CASE& c : arCases)
    {
        std::vector<std::string> arArgs = c.arArgs;
        // The options come first and the input file last in every case.
        arArgs.insert(arArgs.end(), {"--format", "runs", strFile});
        const NUV_RESULT result = RunLexora(arArgs);
        EXPECT_EQ(c.nExit, result.nExit) << c.pszName << ": " << result.strErr;
        EXPECT_EQ(c.pszOut, result.strOut) << c.pszName;
        // An empty expected message passes for any error text, because find of an empty string
        // returns 0; the successful cases are checked by their output alone.
        EXPECT_NE(std::string::npos, result.strErr.find(c.pszMessage)) << c.pszName << ": " << result.strErr;
    }
    for (const std::string& str : {strFile, strScheme, strDark, strLight, strNoDefault, strWithDefault, strNoThemes})
        std::remove(str.c_str());
}

// Runs count characters; the text written keeps each double-byte character whole.
TEST(LexoraHighlighterTest, DoubleByteCharactersStayWhole)
{
    // Keeps the fake double-byte code page in effect while the scope lives.
    CFakeDbcsScope dbcs;
    // 15 bytes before the newline but 13 characters: each two-byte pair counts once, and the lone
    // byte before the newline counts as one character.
    const std::string strFile = WriteTemp("lexora_dbcs.cpp", "int \x82\xA0; // \x82\xA0<\x82\n");
    const NUV_RESULT runs = RunLexora({"--format", "runs", strFile});
    EXPECT_EQ(0, runs.nExit) << runs.strErr;
    // Same columns as in FormatsOfOneFile: the pair after "int " is one character, so the comment
    // still starts at 7 and ends at 13.
    EXPECT_EQ("R1 0 3 #0000ff #ffffff b\nR1 3 7 #000000 #ffffff -\nR1 7 13 #008200 #ffffff -\n", runs.strOut);
    const NUV_RESULT html = RunLexora({strFile});
    // The HTML copies the bytes unchanged, escapes < as &lt; and keeps the lone final byte inside
    // its span, before the newline.
    EXPECT_NE(std::string::npos, html.strOut.find(">int</span><span style=\"color:#000000;background:#ffffff;\"> \x82\xA0; </span>"
                                                  "<span style=\"color:#008200;background:#ffffff;\">// \x82\xA0&lt;\x82</span>\n"))
        << html.strOut;
    std::remove(strFile.c_str());
}

TEST(LexoraHighlighterTest, ConfigurationFileChoosesSchemesByExtension)
{
    // c_Bang starts at ! and ends at the next space, and its colour is 0x112233.
    const std::string strScheme = WriteTemp("lexora_words.schclass",
                                            "lexClass:\r\n name = c_Words\r\n parent:file = <*.w>\r\n\r\n"
                                            "lexClass:\r\n name = c_Bang\r\n parent = c_Words\r\n start:tag = '!'\r\n"
                                            " end:separators = ' '\r\n txt:colorFG = 0x112233\r\n");
    // The text after ; on an entry is dropped, leaving just the file name.
    const std::string strIni = WriteTemp("lexora_config.ini", "[Schemes]\r\nWords = lexora_words.schclass ; test\r\n");
    const std::string strFile = WriteTemp("lexora_text.w", "a !b c\n");
    const NUV_RESULT result = RunLexora({"--config", strIni, "--format", "runs", strFile});
    EXPECT_EQ(0, result.nExit) << result.strErr;
    // In "a !b c" the uncoloured runs "a " (0..2) and " c" (4..6) surround "!b" (2..4), which
    // stops before the space.
    EXPECT_EQ("R1 0 2 - - -\nR1 2 4 #112233 - -\nR1 4 6 - - -\n", result.strOut);
    // A file the scheme does not cover is written without colours.
    const std::string strOther = WriteTemp("lexora_text.cpp", "int\n");
    // A configuration's schemes replace the built-in ones, so a .cpp file that was highlighted
    // without --config now has no scheme, and ansi writes plain text with no escapes.
    EXPECT_EQ("int\n", RunLexora({"--config", strIni, "--format", "ansi", strOther}).strOut);
    for (const std::string& str : {strScheme, strIni, strFile, strOther})
        std::remove(str.c_str());
}

TEST(LexoraHighlighterTest, BadInputGivesAMessageAndAFailure)
{
    // A readable input, so that each case fails only for the reason it names.
    const std::string strFile = WriteTemp("lexora_bad.cpp", "int\n");
    struct CASE
    {
        std::vector<std::string> arArgs;
        int nExit;
        const char* pszMessage;
    };
    // Exit 1 for files that cannot be read or written and for unknown scheme or theme names; exit
    // 2 for usage errors: an unknown format or option, an option missing its value, or no input
    // file.
    const CASE arCases[] = {
        {{DataPath("lexer/golden/no-such-file.cpp")}, 1, "cannot read"},
        {{"--config", DataPath("lexer/no-such.ini"), strFile}, 1, "cannot read the configuration file"},
        {{"--scheme", "Pascal", strFile}, 1, "unknown scheme Pascal"},
        {{"--theme", "Nope", strFile}, 1, "unknown theme Nope"},
        {{"--format", "pdf", strFile}, 2, "unknown format pdf"},
        {{"--bogus", strFile}, 2, "unknown option --bogus"},
        {{"--format"}, 2, "needs a value"},
        {{}, 2, "no input file"},
        {{"-o", DataPath("lexer/no-such-folder/out.html"), strFile}, 1, "cannot write"},
    };
    for (const CASE& c : arCases)
    {
        const NUV_RESULT result = RunLexora(c.arArgs);
        EXPECT_EQ(c.nExit, result.nExit) << c.pszMessage;
        EXPECT_NE(std::string::npos, result.strErr.find(c.pszMessage)) << result.strErr;
    }
    // A malformed scheme degrades: the text is written without colours, and that is no failure.
    const std::string strScheme = WriteTemp("lexora_broken.schclass", "lexClass: name = \r\n parent:file = <*.cpp\r\n'''");
    const std::string strIni = WriteTemp("lexora_broken.ini", "[Schemes]\r\nBroken = lexora_broken.schclass\r\n");
    const NUV_RESULT broken = RunLexora({"--config", strIni, "--format", "ansi", strFile});
    EXPECT_EQ(0, broken.nExit) << broken.strErr;
    EXPECT_EQ("int\n", broken.strOut);
    for (const std::string& str : {strFile, strScheme, strIni})
        std::remove(str.c_str());
}

// --watch keeps running and prints a line for each reloaded file while the files change.
TEST(LexoraHighlighterTest, WatchPrintsEachReload)
{
    // The scheme covers *.w and the theme colours its class; the watch run below has no input
    // file, so only these three files are watched.
    const std::string strScheme = WriteTemp("lexora_watch.schclass", "lexClass:\r\n name = c_W\r\n parent:file = <*.w>\r\n");
    const std::string strTheme = WriteTemp("lexora_watch.theme", "[c_W]\r\ncolorFG=0x112233\r\n");
    const std::string strIni = WriteTemp("lexora_watch.ini", "[Schemes]\r\nW = lexora_watch.schclass\r\n[Themes]\r\nDark = lexora_watch.theme\r\n");
    // Each file is replaced in one step, so that the polling sees one change per file.
    auto Replace = [](const std::string& strPath, const std::string& strText) {
        std::ofstream(strPath + ".new", std::ios::binary) << strText;
        NUVFileSystem::Error error;
        EXPECT_TRUE(NUVFileSystem::ReplaceByMove((strPath + ".new").c_str(), strPath.c_str(), error));
    };
    // The writer waits 300 ms before each change, so the two changes land in different 5 ms polls.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Replace(strTheme, "[c_W]\r\ncolorFG=0x445566\r\nBold=1\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Adding *.ww changes the scheme file's content, which makes the watcher reload it.
        Replace(strScheme, "lexClass:\r\n name = c_W\r\n parent:file = <*.w|*.ww>\r\n");
    });
    // --watch works from --config and needs no input file; polls come every 5 ms, the run stops
    // after 3 lines, and --watch-ms caps it at 20 s in case the lines never come.
    const NUV_RESULT result = RunLexora({"--config", strIni, "--theme", "Dark", "--watch", "--interval", "5", "--exit-after", "3", "--watch-ms", "20000"});
    writer.join();
    EXPECT_EQ(0, result.nExit) << result.strErr;
    // The first line comes from the initial load, since the writer never touches the ini; after it
    // comes one line per replaced file, in the writer's order.
    EXPECT_EQ("configuration reloaded: 1 schemes, 1 themes\ntheme reloaded: Dark\nscheme reloaded: W\n", result.strOut);
    // The 3 watched files are the ini, the scheme and the theme.
    EXPECT_NE(std::string::npos, result.strErr.find("watching 3 files every 5 ms")) << result.strErr;

    // Bad watch arguments.
    for (const std::vector<std::string>& arArgs : std::vector<std::vector<std::string>>{
             {"--watch"}, {"--config", strIni, "--watch", "--interval", "0"}, {"--config", strIni, "--watch", "--exit-after", "x"}})
        EXPECT_EQ(2, RunLexora(arArgs).nExit);
    for (const std::string& str : {strScheme, strTheme, strIni})
        std::remove(str.c_str());
}

// Reloads that arrive in one batch stop at the limit: --exit-after N writes exactly N lines.
TEST(LexoraHighlighterTest, WatchStopsAfterExactlyTheLinesAskedFor)
{
    // Five scheme files with the same text, listed in the ini as S1 to S5.
    std::string strIniText = "[Schemes]\r\n";
    std::vector<std::string> arSchemes;
    for (int i = 1; i <= 5; i++)
    {
        const std::string strName = "lexora_batch" + std::to_string(i) + ".schclass";
        arSchemes.push_back(WriteTemp(strName.c_str(), "lexClass:\r\n name = c_B\r\n parent:file = <*.b>\r\n"));
        strIniText += "S" + std::to_string(i) + " = " + strName + "\r\n";
    }
    const std::string strIni = WriteTemp("lexora_batch.ini", strIniText);
    // After 300 ms all five files grow by two bytes in quick succession, well inside a single 1000
    // ms poll.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const std::string& strPath : arSchemes)   // all within one poll: a longer text each
            std::ofstream(strPath, std::ios::binary | std::ios::app) << "\r\n";
    });
    const NUV_RESULT result = RunLexora({"--config", strIni, "--watch", "--interval", "1000", "--exit-after", "2", "--watch-ms", "20000"});
    writer.join();
    EXPECT_EQ(0, result.nExit) << result.strErr;
    EXPECT_EQ("configuration reloaded: 5 schemes, 0 themes\nscheme reloaded: S1\n", result.strOut);
    for (const std::string& str : arSchemes)
        std::remove(str.c_str());
    std::remove(strIni.c_str());
}

TEST(LexoraHighlighterTest, AConfigurationFileOverTheLimitIsSaidToBeOne)
{
    const std::string strFile = WriteTemp("lexora_large.cpp", "int\n");
    // 5u << 20 appends 5,242,880 bytes of ;, which puts the file over the 4 MiB limit of 4,194,304
    // bytes.
    const std::string strIni = WriteTemp("lexora_large.ini", "[Schemes]\r\nCPP = x.schclass\r\n" + std::string(5u << 20, ';'));
    const NUV_RESULT result = RunLexora({"--config", strIni, strFile});
    // An oversized configuration fails with exit 1, the same code as any configuration that cannot
    // be read.
    EXPECT_EQ(1, result.nExit);
    EXPECT_NE(std::string::npos, result.strErr.find("is larger than 4 MiB")) << result.strErr;
    std::remove(strFile.c_str());
    std::remove(strIni.c_str());
}
