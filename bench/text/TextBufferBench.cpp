// Speed and memory of the text model over real inputs: a 100 MB file of 2 million lines, long
// lines, large pastes and long edit histories.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "common/NUVSmartPtr.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/Archive.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"

namespace
{
using CBufferPtr = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>;

// Line count of large.txt; WideFilePath copies only the first half of these lines.
constexpr int NUV_BENCH_LINES = 2000000;

// The temporary folder of the benchmarks, removed when the program ends.
struct CBenchFolder
{
    // The process id in the folder name keeps benchmark runs going at the same time from writing
    // to each other's files.
    CBenchFolder() : path(std::filesystem::temp_directory_path() / ("nuv_text_bench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~CBenchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

CBenchFolder& Folder()
{
    // Made on first use and destroyed at program exit, which deletes large.txt, wide.txt and
    // saved.txt with the folder.
    static CBenchFolder folder;
    return folder;
}

// A source-like text: 2 million CR LF lines of 0 to 98 characters (about 100 MB), some indented
// with tabs, generated once.
const std::string& LargeFilePath()
{
    static const std::string strPath = [] {
        const std::string str = (Folder().path / "large.txt").string();
        // The fixed seed gives the same text on every run, so results stay comparable.
        std::mt19937 rng(42);
        std::string strText;
        // About 51 bytes per line on average (up to 98 characters plus CR LF) times 2 million
        // lines is roughly 102 MB, so 110 MiB avoids regrowing.
        strText.reserve(110u << 20);
        const char* const arWords[] = {"int", "value", "return", "for", "(i = 0;", "buffer", "->", "x", "{", "}", "//", "count"};
        for (int i = 0; i < NUV_BENCH_LINES; i++)
        {
            // A leading tab counts toward nLength, so a tabbed line still totals 0 to 98
            // characters.
            const size_t nLength = rng() % 99;
            const size_t nStart = strText.size();
            if (rng() % 4 == 0)
                strText += '\t';
            // Words are added until the line reaches its length and then cut: for nLength 5, "int
            // " is 4 bytes, "int value " is 10, and the resize leaves "int v".
            while (strText.size() - nStart < nLength)
            {
                strText += arWords[rng() % 12];
                strText += ' ';
            }
            strText.resize(nStart + nLength);
            strText += "\r\n";
        }
        std::FILE* pFile = std::fopen(str.c_str(), "wb");
        std::fwrite(strText.data(), 1, strText.size(), pFile);
        std::fclose(pFile);
        return str;
    }();
    return strPath;
}

// Resident bytes of the process.
size_t ResidentBytes()
{
    long nPages = 0, nResident = 0;
    if (std::FILE* pFile = std::fopen("/proc/self/statm", "r"))
    {
        // statm holds the total pages first and the resident pages second; if both cannot be read
        // the result is 0.
        if (std::fscanf(pFile, "%ld %ld", &nPages, &nResident) != 2)
            nResident = 0;
        std::fclose(pFile);
    }
    return static_cast<size_t>(nResident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

CBufferPtr LoadFile(const std::string& strPath)
{
    CBufferPtr ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    CFile file(strPath.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    ptr->Serialize(ar);
    return ptr;
}

void BM_Load100MB(benchmark::State& state)
{
    const std::string& strPath = LargeFilePath();
    const double nFileBytes = static_cast<double>(std::filesystem::file_size(strPath));
    double nResident = 0, nHeld = 0, nLines = 0;
    for (auto _ : state)
    {
        const size_t nBefore = ResidentBytes();
        CBufferPtr ptr = LoadFile(strPath);
        // Measured around the load alone, so memory already held by earlier iterations is not
        // counted.
        nResident = static_cast<double>(ResidentBytes() - nBefore);
        nHeld = static_cast<double>(ptr->GetStrings().GetMemoryBytes());
        nLines = ptr->GetRowCount();
        // Freeing the 100 MB buffer happens with the clock stopped, so only loading is timed.
        state.PauseTiming();
        ptr.Release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(nFileBytes) * state.iterations());
    state.counters["lines"] = nLines;
    // Memory per byte of text: what the process gained while loading, and what the lines hold.
    state.counters["resident_per_byte"] = nResident / nFileBytes;
    state.counters["held_per_byte"] = nHeld / nFileBytes;
}
BENCHMARK(BM_Load100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same kind of text as UTF-16 with a byte-order mark: 1 million lines, about 100 MB.
const std::string& WideFilePath()
{
    static const std::string strPath = [] {
        const std::string str = (Folder().path / "wide.txt").string();
        std::FILE* pIn = std::fopen(LargeFilePath().c_str(), "rb");
        std::FILE* pOut = std::fopen(str.c_str(), "wb");
        // FF FE marks the file as little-endian UTF-16.
        std::fwrite("\xFF\xFE", 1, 2, pOut);
        std::string strLine;
        int nLines = 0;
        // The generated text is ASCII, so each byte becomes a two-byte unit with a zero high byte;
        // copying stops after 1 million LF bytes, about half of large.txt, doubled back to roughly
        // 100 MB.
        for (int ch; nLines < NUV_BENCH_LINES / 2 && (ch = std::fgetc(pIn)) != EOF;)
        {
            const char arUnit[2] = {static_cast<char>(ch), 0};
            std::fwrite(arUnit, 1, 2, pOut);
            nLines += ch == '\n';
        }
        std::fclose(pIn);
        std::fclose(pOut);
        return str;
    }();
    return strPath;
}

void BM_LoadUtf16_100MB(benchmark::State& state)
{
    const std::string& strPath = WideFilePath();
    for (auto _ : state)
    {
        CBufferPtr ptr = LoadFile(strPath);
        state.PauseTiming();
        ptr.Release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(strPath)) * state.iterations());
}
BENCHMARK(BM_LoadUtf16_100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void SaveLoop(benchmark::State& state, const std::string& strInput)
{
    // Loading happens once, before timing; each iteration only writes the same buffer again.
    CBufferPtr ptr = LoadFile(strInput);
    const std::string strOut = (Folder().path / "saved.txt").string();
    for (auto _ : state)
    {
        // modeCreate starts saved.txt empty each time, so its final size is one save's output and
        // SetBytesProcessed can use it.
        CFile file(strOut.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ptr->Serialize(ar);
        file.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(strOut)) * state.iterations());
}

void BM_Save100MB(benchmark::State& state)
{
    SaveLoop(state, LargeFilePath());
}
BENCHMARK(BM_Save100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveUtf16_100MB(benchmark::State& state)
{
    SaveLoop(state, WideFilePath());
}
BENCHMARK(BM_SaveUtf16_100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

CBufferPtr BufferOfLines(int nLines)
{
    std::string strText;
    for (int i = 0; i < nLines; i++)
        strText += "line " + std::to_string(i) + " of the text\r\n";
    CBufferPtr ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    CMemFile file(reinterpret_cast<BYTE*>(strText.data()), static_cast<UINT>(strText.size()));
    CArchive ar(&file, CArchive::load);
    ptr->TransferText(ar, 0);
    return ptr;
}

// Pasting 100,000 lines into the middle of a 1-million-line buffer, with undo; the paste is undone
// outside the timing.
void BM_Paste100kLinesInto1MLines(benchmark::State& state)
{
    CBufferPtr ptr = BufferOfLines(1000000);
    std::string strPaste;
    for (int i = 0; i < 100000; i++)
        strPaste += "pasted line " + std::to_string(i) + "\r\n";
    const CString strText(strPaste);
    NUV_EDIT_POSITION a, b;
    for (auto _ : state)
    {
        (void)ptr->InsertText(strText, 500000, 3, /*bCanUndo=*/TRUE);
        state.PauseTiming();
        // Undoing with the clock stopped brings the buffer back to 1 million lines, so every
        // iteration pastes into the same text.
        ptr->GetUndoManager()->Undo(a, b, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste100kLinesInto1MLines)->Unit(benchmark::kMillisecond);

// Deleting 100,000 lines from the middle of a 1-million-line buffer, with undo.
void BM_Delete100kLinesFrom1MLines(benchmark::State& state)
{
    CBufferPtr ptr = BufferOfLines(1000000);
    NUV_EDIT_POSITION a, b;
    for (auto _ : state)
    {
        (void)ptr->DeleteText(500000, 3, 600000, 3, /*bCanUndo=*/TRUE);
        state.PauseTiming();
        ptr->GetUndoManager()->Undo(a, b, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete100kLinesFrom1MLines)->Unit(benchmark::kMillisecond);

// Column conversions on a 10 MB line without tabs.
void BM_ColumnsOn10MBPlainLine(benchmark::State& state)
{
    // With no tabs, display columns and character indexes should match, so the conversions test
    // pure lookup cost on a very long line.
    std::string strLine(10u << 20, 'x');
    CBufferPtr ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    (void)ptr->InsertText(CString(strLine), 1, 1, FALSE);
    std::mt19937 rng(1);
    int64_t nSum = 0;
    for (auto _ : state)
    {
        // A new random column in the 10 MiB range each iteration keeps any cached position from
        // helping.
        const int nCol = static_cast<int>(rng() % (10u << 20));
        nSum += ptr->DisplayColToCharIndex(1, nCol) + ptr->CharIndexToDisplayCol(1, nCol);
    }
    benchmark::DoNotOptimize(nSum);
}
BENCHMARK(BM_ColumnsOn10MBPlainLine);

// 100,000 single-character edits typed one after another, each its own undo step; then all undone
// and all redone. The time is per edit (recorded, undone and redone).
void BM_100kSingleCharacterEditsUndoRedo(benchmark::State& state)
{
    for (auto _ : state)
    {
        CBufferPtr ptr = BufferOfLines(100);
        CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
        NUV_EDIT_POSITION a, b;
        for (int i = 0; i < 100000; i++)
            (void)ptr->InsertText("x", 1 + i % 100, 1 + i / 100, TRUE);
        // Each insert is its own undo step, so this undoes 100,000 steps before redoing all of
        // them.
        while (undo.CanUndo())
            undo.Undo(a, b, nullptr);
        while (undo.CanRedo())
            undo.Redo(a, b, nullptr);
        state.PauseTiming();
        ptr.Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(100000 * state.iterations());
}
BENCHMARK(BM_100kSingleCharacterEditsUndoRedo)->Unit(benchmark::kMillisecond);

// One batch of 100,000 replacements (upper-casing 100,000 rows in one group): linear in the rows.
void BM_BatchOf100kReplacements(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        // Building the 100,000-row buffer is kept outside the timing; only the replacements are
        // measured.
        CBufferPtr ptr = BufferOfLines(100000);
        state.ResumeTiming();
        CNUVLexoraUndoRedoManager& undo = *ptr->GetUndoManager();
        // Between TRUE and FALSE the ChangeCase calls below are recorded as one group, so the
        // batch is a single undo step.
        undo.SetTypingGroup(TRUE);
        for (int nRow = 1; nRow <= 100000; nRow++)
            (void)ptr->ChangeCase(nRow, 1, 5, TRUE, TRUE);
        undo.SetTypingGroup(FALSE);
        state.PauseTiming();
        ptr.Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(100000 * state.iterations());
}
BENCHMARK(BM_BatchOf100kReplacements)->Unit(benchmark::kMillisecond);
}
