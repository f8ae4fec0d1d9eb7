// Speed of the text iterator, the lexer's input: 100 MB of generated C-like source read front to
// back as the lexer reads it, a 10 MB single line, seeks to random rows, and stepping back.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "common/NUVSmartPtr.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"

namespace
{
using CBufferPtr = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>;

// C-like source: functions with indented bodies (tabs and spaces), comments, string literals,
// declarations and calls; CR LF line ends. About nBytes bytes.
std::string GenerateSource(size_t nBytes, unsigned nSeed)
{
    std::mt19937 rng(nSeed);
    const char* const arTypes[] = {"int", "unsigned long", "const char*", "struct node*", "double", "size_t"};
    const char* const arNames[] = {"count", "buffer", "pNext", "nLength", "value", "index", "result", "table", "szName", "offset"};
    const char* const arCalls[] = {"memcpy", "strlen", "malloc", "printf", "compute_hash", "list_append", "free"};
    std::string str;
    str.reserve(nBytes + 4096);
    int nFunction = 0;
    while (str.size() < nBytes)
    {
        str += "/* Function " + std::to_string(nFunction) + ": handles the " + arNames[rng() % 10] + " of a request. */\r\n";
        str += std::string("static ") + arTypes[rng() % 6] + " handler_" + std::to_string(nFunction++) + "(" + arTypes[rng() % 6] +
               " " + arNames[rng() % 10] + ", int flags)\r\n{\r\n";
        const int nStatements = 5 + static_cast<int>(rng() % 30);
        for (int i = 0; i < nStatements; i++)
        {
            const std::string strIndent = rng() % 3 ? "\t" : "    ";
            const std::string strIndent2 = strIndent + strIndent;
            switch (rng() % 7)
            {
            case 0:
                str += strIndent + arTypes[rng() % 6] + " " + arNames[rng() % 10] + " = " + std::to_string(rng() % 100000) + ";\r\n";
                break;
            case 1:
                str += strIndent + "if (" + arNames[rng() % 10] + " > " + std::to_string(rng() % 256) + " && flags & 0x" +
                       std::to_string(rng() % 99) + ")\r\n" + strIndent + "{\r\n" + strIndent2 + arCalls[rng() % 7] + "(" +
                       arNames[rng() % 10] + ", " + arNames[rng() % 10] + ");\r\n" + strIndent + "}\r\n";
                break;
            case 2:
                str += strIndent + "// " + arNames[rng() % 10] + " must stay below the limit set by the caller\r\n";
                break;
            case 3:
                str += strIndent + "printf(\"%s: %d items, %lu bytes\\n\", " + arNames[rng() % 10] + ", " + arNames[rng() % 10] + ");\r\n";
                break;
            case 4:
                str += strIndent + "for (" + arNames[rng() % 10] + " = 0; " + arNames[rng() % 10] + " < " + std::to_string(rng() % 64) +
                       "; " + arNames[rng() % 10] + "++)\r\n" + strIndent2 + arNames[rng() % 10] + " += " + arNames[rng() % 10] +
                       "[" + std::to_string(rng() % 16) + "];\r\n";
                break;
            case 5:
                str += "\r\n";
                break;
            default:
                str += strIndent + arNames[rng() % 10] + " = " + arCalls[rng() % 7] + "(" + arNames[rng() % 10] + ") * 3.25;\r\n";
                break;
            }
        }
        str += "\treturn " + std::string(arNames[rng() % 10]) + ";\r\n}\r\n\r\n";
    }
    return str;
}

CBufferPtr LoadText(std::string& strText)
{
    CBufferPtr ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    CMemFile file(reinterpret_cast<BYTE*>(strText.data()), static_cast<UINT>(strText.size()));
    CArchive ar(&file, CArchive::load);
    ptr->TransferText(ar, 0);
    return ptr;
}

// The 100 MB source, loaded once.
CNUVLexoraBufferManager& LargeSource()
{
    static CBufferPtr ptr = [] {
        std::string str = GenerateSource(100u << 20, 11);
        return LoadText(str);
    }();
    return *ptr;
}

// One line of 10 MB of C-like text.
CNUVLexoraBufferManager& LongLine()
{
    static CBufferPtr ptr = [] {
        std::string str = GenerateSource(10u << 20, 12);
        for (char& ch : str)
        {
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        }
        return LoadText(str);
    }();
    return *ptr;
}

// Bytes of the stream: every line with its line end, and the final CR LF.
double StreamBytes(const CNUVLexoraBufferManager& buffer)
{
    double n = 2;
    for (int i = 1; i <= buffer.GetRowCount(); i++)
        n += static_cast<double>(buffer.GetLineByteLength(i, TRUE));
    return n;
}

// Character by character with the look-ahead the lexer asks for, as its scan between tokens does.
void ReadByCharacters(benchmark::State& state, CNUVLexoraBufferManager& buffer)
{
    const double nBytes = StreamBytes(buffer);
    for (auto _ : state)
    {
        CNUVLexoraTextIterator it(&buffer);
        unsigned nSum = 0;
        for (const char* p = it.GetText(1024); !it.IsEOF(); p = it.SeekNext(1, 512))
            nSum += static_cast<BYTE>(*p);
        benchmark::DoNotOptimize(nSum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(nBytes) * state.iterations());
}

void BM_Iterator100MBByCharacters(benchmark::State& state)
{
    ReadByCharacters(state, LargeSource());
}
BENCHMARK(BM_Iterator100MBByCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Iterator10MBLineByCharacters(benchmark::State& state)
{
    ReadByCharacters(state, LongLine());
}
BENCHMARK(BM_Iterator10MBLineByCharacters)->Unit(benchmark::kMillisecond)->Iterations(5);

// Token by token: a word or a run of spaces is looked at through the pointer and passed with one
// move, every other character alone, and the position is read at each token as the lexer records it.
void BM_Iterator100MBByTokens(benchmark::State& state)
{
    CNUVLexoraBufferManager& buffer = LargeSource();
    const double nBytes = StreamBytes(buffer);
    auto isWord = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'; };
    for (auto _ : state)
    {
        CNUVLexoraTextIterator it(&buffer);
        int64_t nTokens = 0;
        int nLastLine = 0;
        for (const char* p = it.GetText(1024); !it.IsEOF();)
        {
            int n = 1;
            if (isWord(*p))
            {
                while (n < 1024 && isWord(p[n]))
                    n++;
            }
            else if (*p == ' ' || *p == '\t')
            {
                while (n < 1024 && (p[n] == ' ' || p[n] == '\t'))
                    n++;
            }
            nLastLine = it.GetCurrentPos().nLine;
            nTokens++;
            p = it.SeekNext(n, 1024);
        }
        benchmark::DoNotOptimize(nLastLine);
        state.counters["tokens"] = static_cast<double>(nTokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(nBytes) * state.iterations());
}
BENCHMARK(BM_Iterator100MBByTokens)->Unit(benchmark::kMillisecond)->Iterations(3);

// A seek to a random row and a row's worth of reading, as painting a row does.
void BM_IteratorSeekRandomRows(benchmark::State& state)
{
    CNUVLexoraBufferManager& buffer = LargeSource();
    std::mt19937 rng(3);
    CNUVLexoraTextIterator it(&buffer);
    for (auto _ : state)
    {
        const int nRow = 1 + static_cast<int>(rng() % static_cast<unsigned>(buffer.GetRowCount()));
        if (!it.SeekPos(NUV_EDIT_POSITION(nRow, 0)))
            state.SkipWithError("seek failed");
        unsigned nSum = 0;
        const char* p = it.GetText(1024);
        for (int i = 0; i < 80 && !it.IsEOF(); i++, p = it.SeekNext(1, 512))
            nSum += static_cast<BYTE>(*p);
        benchmark::DoNotOptimize(nSum);
    }
}
BENCHMARK(BM_IteratorSeekRandomRows)->Unit(benchmark::kMicrosecond);

// Back from the end of the 10 MB line to its start, one character at a time.
void BM_Iterator10MBLineBackward(benchmark::State& state)
{
    CNUVLexoraBufferManager& buffer = LongLine();
    const double nBytes = static_cast<double>(buffer.GetLineByteLength(1));
    for (auto _ : state)
    {
        CNUVLexoraTextIterator it(&buffer);
        if (!it.SeekPos(NUV_EDIT_POSITION(1, buffer.GetLineCharCount(1) - 1)))
            state.SkipWithError("seek failed");
        unsigned nSum = 0;
        for (const char* p = it.GetText(); p; p = it.SeekPrev())
            nSum += static_cast<BYTE>(*p);
        benchmark::DoNotOptimize(nSum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(nBytes) * state.iterations());
}
BENCHMARK(BM_Iterator10MBLineBackward)->Unit(benchmark::kMillisecond)->Iterations(3);
}
