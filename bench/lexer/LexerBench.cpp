// Speed of the lexer's building blocks over real inputs: the words automaton over C++ sources with
// the built-in keyword set, and reading and building schemes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// The C++ sources of this tree, concatenated: real text with the keywords the scheme knows.
const std::string& CppText()
{
    static const std::string s_strText = [] {
        std::string strText;
        // The tree is walked once per process, on the first call, so neither scan's timing
        // includes reading the files; the iterator's order is unspecified, so the text's order may
        // vary between systems, but its byte count does not.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(NUV_SOURCE_DIR) + "/src"))
        {
            const std::string strExt = entry.path().extension().string();
            // Only the .cpp and .h extensions are kept; any other file, .hpp included, is skipped.
            if (strExt != ".cpp" && strExt != ".h")
                continue;
            // Binary mode keeps line ends as the bytes on disk, so every byte of the file is a
            // scan position.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            strText += ss.str();
        }
        return strText;
    }();
    return s_strText;
}

// Returns the first entry whose name equals the given one, or nullptr if none does.
CNUVLexoraLexClass* FindInstance(const CNUVLexoraLexClassPtrArray& arList, const char* pszName)
{
    for (const CNUVLexoraLexClassPtr& ptr : arList)
        if (ptr->GetName() == pszName)
            return ptr.Get();
    return nullptr;
}

// The c_CPPKeywords instance directly under the file class of a built schema.
const CNUVLexoraLexClass& BuiltInKeywords(CNUVLexoraLexClassSchema& schema)
{
    schema.LoadClasses(CNUVLexoraLexCfgFileReader::Parse(CScrivoraBuiltInConfig::GetSchemeText().View()));
    schema.Build();
    // The returned reference points into the schema, so the caller's schema must outlive every use
    // of it.
    return *FindInstance(schema.GetRoots(FALSE)[0]->GetDynamicChildren(), "c_CPPKeywords");
}

// Longest match of the keyword automaton at every byte of the text.
void BM_KeywordsAtEveryPosition(benchmark::State& state)
{
    CNUVLexoraLexClassSchema schema;
    const CNUVLexoraLexVariantPtrArrayExAutomat& tokens = BuiltInKeywords(schema).m_TokenTag;
    const std::string& strText = CppText();
    const char* pText = strText.data();
    const int nSize = static_cast<int>(strText.size());
    int64_t nMatches = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < nSize; i++)
        {
            // The window is at most 1024 bytes and shrinks near the end: at i = nSize - 10 it is
            // 10.
            const int nLen = tokens.FindMatch(pText + i, std::min(1024, nSize - i), FALSE);
            // Counts positions where anything matched, not the lengths of the matches.
            nMatches += nLen > 0;
        }
    }
    benchmark::DoNotOptimize(nMatches);
    // Every byte is a start position once per iteration, so the bytes processed are iterations
    // times the text's size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * nSize);
    state.counters["matches/s"] = benchmark::Counter(static_cast<double>(nMatches), benchmark::Counter::kIsRate);
    state.counters["positions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nSize, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeywordsAtEveryPosition)->Unit(benchmark::kMillisecond);

// Shortest match of the file class's active tags at every byte (the parser's event scan).
void BM_ActiveTagsScan(benchmark::State& state)
{
    CNUVLexoraLexClassSchema schema;
    // Called only to load and build the schema; the keyword class it returns is not used here.
    BuiltInKeywords(schema);
    const CNUVLexoraLexVariantPtrArrayExAutomat& active = schema.GetRoots(TRUE)[0]->GetActiveTagSet();
    const std::string& strText = CppText();
    const int nSize = static_cast<int>(strText.size());
    int64_t nHits = 0;
    for (auto _ : state)
        for (int i = 0; i < nSize; i++)
            nHits += active.FindMatch(strText.data() + i, std::min(1024, nSize - i), TRUE) > 0;
    benchmark::DoNotOptimize(nHits);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * nSize);
}
BENCHMARK(BM_ActiveTagsScan)->Unit(benchmark::kMillisecond);

void BM_ReadAndBuildBuiltInScheme(benchmark::State& state)
{
    // The text is fetched once; each iteration parses and builds a fresh schema, so both are
    // timed, and so is the schema's destruction.
    const CString strScheme = CScrivoraBuiltInConfig::GetSchemeText();
    for (auto _ : state)
    {
        CNUVLexoraLexClassSchema schema;
        schema.LoadClasses(CNUVLexoraLexCfgFileReader::Parse(strScheme.View()));
        benchmark::DoNotOptimize(schema.Build());
    }
}
BENCHMARK(BM_ReadAndBuildBuiltInScheme)->Unit(benchmark::kMicrosecond);

void BM_CloneBuiltInScheme(benchmark::State& state)
{
    // The source schema is built once outside the loop; each iteration clones it into a fresh copy
    // that is destroyed within the timing.
    CNUVLexoraLexClassSchema schema;
    BuiltInKeywords(schema);
    for (auto _ : state)
    {
        CNUVLexoraLexClassSchema copy;
        benchmark::DoNotOptimize(schema.Clone(copy));
    }
}
BENCHMARK(BM_CloneBuiltInScheme)->Unit(benchmark::kMicrosecond);

// The built-in scheme with its keyword list grown to 5,000 distinct words.
void BM_ReadAndBuildLargeKeywordScheme(benchmark::State& state)
{
    CString strScheme = CScrivoraBuiltInConfig::GetSchemeText();
    std::string strWords;
    // Adds 5000 minus the built-in count, so the list reaches 5,000 in all.
    for (int i = 0; i < 5000 - CScrivoraBuiltInConfig::GetKeywordCount(); i++)
        strWords += "\ttoken:tag = 'kw_" + std::to_string(i * 7919 % 100003) + "_x'\r\n";
    // The words go just before the first line that starts with this key.
    const int nAt = strScheme.Find("\ttoken:start:separators");
    strScheme.Insert(nAt, strWords.c_str());
    for (auto _ : state)
    {
        CNUVLexoraLexClassSchema schema;
        schema.LoadClasses(CNUVLexoraLexCfgFileReader::Parse(strScheme.View()));
        benchmark::DoNotOptimize(schema.Build());
    }
}
BENCHMARK(BM_ReadAndBuildLargeKeywordScheme)->Unit(benchmark::kMillisecond);

// A scheme whose classes nest in each other without end: Build stops at its cap.
void BM_BuildStopsAtTheCap(benchmark::State& state)
{
    std::string strWide = "lexClass: name = c_F\r\nparent:file = <*.x>\r\n";
    std::string strParents = "c_F";
    // Yields "c_F, c_0, ..., c_11", so every numbered class lists itself and all the others as
    // dynamic parents.
    for (int i = 0; i < 12; i++)
        strParents += ", c_" + std::to_string(i);
    for (int i = 0; i < 12; i++)
        strWide += "lexClass: name = c_" + std::to_string(i) + "\r\nparent:dyn = " + strParents +
                   "\r\nstart:tag = '" + std::to_string(i) + "'\r\n";
    // Read once; each iteration loads the same infos into a new schema, so only loading and
    // building are timed.
    const CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse(strWide);
    for (auto _ : state)
    {
        CNUVLexoraLexClassSchema schema;
        schema.LoadClasses(infos);
        benchmark::DoNotOptimize(schema.Build());
    }
}
BENCHMARK(BM_BuildStopsAtTheCap)->Unit(benchmark::kMillisecond);
}

// Defines main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
