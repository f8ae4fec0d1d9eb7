// lexora: colours source files with the editor's lexer. See CNUVLexoraHighlighter.
#include <iostream>
#include <string>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "tools/lexora/NUVLexoraHighlighter.h"

namespace
{
#if defined(__linux__) && defined(__GLIBC__)
// The text, its rows, its blocks and the output take tens of megabytes, each page touched once and
// kept to the end: faulting them in 4 KiB at a time costs about a tenth of a run. The heap is grown
// once by this much, kept (never trimmed) and asked for large pages, which fault in 2 MiB at a
// time. Untouched parts cost nothing; a text that needs more grows the heap with small pages.
constexpr size_t c_nHeapReserve = size_t(256) << 20;
constexpr size_t c_nLargePage = size_t(2) << 20;
// Blocks up to this size come from the heap rather than from a mapping of their own.
constexpr int c_nMmapThreshold = 32 << 20;

void ReserveHeap()
{
    if (!mallopt(M_MMAP_THRESHOLD, c_nMmapThreshold) || !mallopt(M_TRIM_THRESHOLD, INT32_MAX) ||
        !mallopt(M_TOP_PAD, static_cast<int>(c_nHeapReserve)))
        return;
    // More than the heap has at hand: it grows by the reserve now.
    void* p = malloc(c_nLargePage);
    if (!p)
        return;
    const uintptr_t nStart = (reinterpret_cast<uintptr_t>(p) + c_nLargePage - 1) & ~(c_nLargePage - 1);
    const uintptr_t nEnd = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(c_nLargePage - 1);
    if (nEnd > nStart)
        madvise(reinterpret_cast<void*>(nStart), nEnd - nStart, MADV_HUGEPAGE);   // only advice: failing is harmless
    free(p);
}
#else
void ReserveHeap() {}
#endif
}

int main(int argc, char** argv)
{
    ReserveHeap();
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
