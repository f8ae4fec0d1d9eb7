// Speed and memory of the parse over real text: the C++ headers of the system's standard library,
// concatenated (about 10 MB), and ten copies of them (about 100 MB), with the built-in C/C++ scheme.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeaderCorpus.h"
#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/parse/NUVLexoraLexRowRunsWalk.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
const std::string& HeaderCorpus()
{
    return NUVBenchHeaderCorpus();
}

using CBufferPtr = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>;

CBufferPtr LoadBuffer(int nCopies)
{
    std::string strText;
    strText.reserve(HeaderCorpus().size() * static_cast<size_t>(nCopies));
    for (int i = 0; i < nCopies; i++)
        strText += HeaderCorpus();
    CBufferPtr ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    CMemFile file(reinterpret_cast<BYTE*>(strText.data()), static_cast<UINT>(strText.size()));
    CArchive ar(&file, CArchive::load);
    ptr->TransferText(ar, 0, TRUE, 0xFFFFFFFF, ".h");
    return ptr;
}

// The buffers live for the whole run: loading 100 MB once is enough.
CNUVLexoraBufferManager& Buffer(int nCopies)
{
    static CBufferPtr s_ptr1 = LoadBuffer(1);
    static CBufferPtr s_ptr10;
    if (nCopies == 1)
        return *s_ptr1;
    if (!s_ptr10)
        s_ptr10 = LoadBuffer(10);
    return *s_ptr10;
}

CNUVLexoraLexTextSchemaPtr NewSchema()
{
    static CNUVLexoraLexTextSchemaPtr s_ptrTemplate = [] {
        auto ptr = NUVMakeShared<CNUVLexoraLexTextSchema>(CString("CPP"));
        ptr->LoadClasses(CNUVLexoraLexCfgFileReader::Parse(CScrivoraBuiltInConfig::GetSchemeText().View()));
        ptr->Build();
        return ptr;
    }();
    return s_ptrTemplate->Clone();
}

size_t TextBytes(CNUVLexoraBufferManager& buffer)
{
    size_t nBytes = 0;
    for (int i = 1; i <= buffer.GetRowCount(); i++)
        nBytes += buffer.GetLineView(i).size() + 1;
    return nBytes;
}

// A full parse; counters: blocks, bytes of block memory per byte of text.
void BM_FullParse(benchmark::State& state)
{
    if (HeaderCorpus().empty())
    {
        state.SkipWithError("no headers under /usr/include/c++");
        return;
    }
    CNUVLexoraBufferManager& buffer = Buffer(static_cast<int>(state.range(0)));
    const size_t nBytes = TextBytes(buffer);
    auto ptrSchema = NewSchema();
    for (auto _ : state)
    {
        CNUVLexoraTextIterator iter(&buffer, 256);
        ptrSchema->Close();
        benchmark::DoNotOptimize(ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(nBytes));
    state.counters["MB"] = static_cast<double>(nBytes) / 1e6;
    state.counters["blocks"] = ptrSchema->GetBlockCount();
    state.counters["mem_per_byte"] = static_cast<double>(ptrSchema->GetBlocksMemoryBytes()) / static_cast<double>(nBytes);
}
BENCHMARK(BM_FullParse)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing one character in the middle of the text, in code (not in a comment or string), and
// taking it out again: the shift and the parse of the region, per edit.
void BM_ReparseOneChar(benchmark::State& state)
{
    CNUVLexoraBufferManager& buffer = Buffer(static_cast<int>(state.range(0)));
    auto ptrSchema = NewSchema();
    {
        CNUVLexoraTextIterator iter(&buffer, 256);
        ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
    }
    // A row in the middle whose first block is a keyword at the start of the row's text.
    int nRow = buffer.GetRowCount() / 2;
    for (; nRow < buffer.GetRowCount(); nRow++)
    {
        const auto ptrBlock = ptrSchema->GetBlockAt(NUV_EDIT_POSITION(nRow, 0));
        const std::string_view line = buffer.GetLineView(nRow);
        if (ptrBlock && ptrBlock->m_posStart.nLine == nRow && ptrBlock->GetClassName() == "c_CPPKeywords" &&
            line.size() > 4 && line[0] != ' ')
            break;
    }
    int nBlocks = 0;
    for (auto _ : state)
    {
        NUV_EDIT_POSITION posEnd;
        buffer.InsertText(" ", nRow, 1, FALSE, &posEnd);
        ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow, 1), nuvTextInserted);
        {
            CNUVLexoraTextIterator iter(&buffer, 256);
            ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow, 1), FALSE);
        }
        nBlocks += ptrSchema->GetLastParseStats().nNewBlocks;
        buffer.DeleteText(nRow, 1, nRow, 2, FALSE);
        ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow, 1), nuvTextDeleted);
        {
            CNUVLexoraTextIterator iter(&buffer, 256);
            ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow, 0), FALSE);
        }
    }
    state.counters["edits"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2, benchmark::Counter::kIsRate);
    state.counters["blocks_per_parse"] = static_cast<double>(nBlocks) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ReparseOneChar)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Typing a line break in the middle: every later block moves down one row.
void BM_ReparseLineBreak(benchmark::State& state)
{
    CNUVLexoraBufferManager& buffer = Buffer(static_cast<int>(state.range(0)));
    auto ptrSchema = NewSchema();
    {
        CNUVLexoraTextIterator iter(&buffer, 256);
        ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
    }
    const int nRow = buffer.GetRowCount() / 2;
    for (auto _ : state)
    {
        NUV_EDIT_POSITION posEnd;
        buffer.InsertText("\r\n", nRow, 1, FALSE, &posEnd);
        ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow + 1, 0), nuvTextInserted);
        {
            CNUVLexoraTextIterator iter(&buffer, 256);
            ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow + 1, 0), FALSE);
        }
        buffer.DeleteText(nRow, 1, nRow + 1, 1, FALSE);
        ptrSchema->ShiftBlocksAfterEdit(NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow + 1, 0), nuvTextDeleted);
        {
            CNUVLexoraTextIterator iter(&buffer, 256);
            ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION(nRow, 0), NUV_EDIT_POSITION(nRow, 0), FALSE);
        }
    }
}
BENCHMARK(BM_ReparseLineBreak)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The coloured runs of 50 rows near the start (0), in the middle (1) or near the end (2) of the
// 10 MB or 100 MB text, asked one row at a time as the painter does. Finding a row's blocks does not
// grow with the rows before it, but it does with the blocks that enclose the row: the headers leave
// a brace block open, so each copy of them in the 100 MB text lies one block deeper than the one
// before. Counters: the row, the blocks that enclose it (depth), the seconds per row.
void BM_RowRuns(benchmark::State& state)
{
    CNUVLexoraBufferManager& buffer = Buffer(static_cast<int>(state.range(0)));
    auto ptrSchema = NewSchema();
    CNUVLexoraTextIterator iter(&buffer, 256);
    ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
    NUV_EDIT_TEXTBLOCK defaults;
    CNUVEditTextBlockArray arRuns;
    const int nRows = buffer.GetRowCount();
    const int nRow = state.range(1) == 0 ? 100 : state.range(1) == 1 ? nRows / 2 : nRows - 100;
    for (auto _ : state)
        for (int r = nRow; r < nRow + 50; r++)
            ptrSchema->GetRowRuns(&iter, r, 0, -1, defaults, arRuns);
    const auto ptrBlock = ptrSchema->GetBlockAt(NUV_EDIT_POSITION(nRow, 0));
    state.counters["row"] = nRow;
    state.counters["depth"] = ptrBlock ? ptrBlock->m_nDepth : 0;
    state.counters["sec_per_row"] = benchmark::Counter(50, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RowRuns)->ArgsProduct({{1, 10}, {0, 1, 2}})->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every row's runs from one walk over the blocks, as lexora writes a whole text: the time per row
// stays the same over the whole 10 MB or 100 MB text.
void BM_RowRunsWalk(benchmark::State& state)
{
    CNUVLexoraBufferManager& buffer = Buffer(static_cast<int>(state.range(0)));
    auto ptrSchema = NewSchema();
    CNUVLexoraTextIterator iter(&buffer, 256);
    ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
    size_t nRuns = 0;
    for (auto _ : state)
    {
        CNUVLexoraLexRowRunsWalk walk(*ptrSchema, iter);
        while (walk.NextRow())
            nRuns += walk.GetRuns().size();
    }
    benchmark::DoNotOptimize(nRuns);
    const double nRowsWalked = static_cast<double>(state.iterations()) * buffer.GetRowCount();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TextBytes(buffer)));
    state.counters["rows"] = buffer.GetRowCount();
    state.counters["sec_per_row"] = benchmark::Counter(nRowsWalked, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RowRunsWalk)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
}
