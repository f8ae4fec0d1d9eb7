// Tab strip layout with many open documents: laying out 200 tabs of file-name captions, and
// selecting a tab with scrolling it into view, as switching documents does.
#include <benchmark/benchmark.h>

#include <string>

#include "tabclient/NUVTabManager.h"

namespace
{
// Widths of a proportional font: 5 to 9 pixels by character.
class CBenchMeasure : public INUVTabTextMeasure
{
public:
    int GetTextWidth(const CString& strText) const override
    {
        int n = 0;
        for (int i = 0; i < strText.GetLength(); i++)
            n += 5 + static_cast<unsigned char>(strText[i]) % 5;
        return n;
    }
    int GetTextHeight() const override { return 13; }
};

struct BenchStrip
{
    explicit BenchStrip(int nTabs) : pPaint(new CNUVTabPaintManager), strip(pPaint)
    {
        pPaint->InternalRelease();
        pPaint->SetTextMeasure(&measure);
        pPaint->m_bTabImages = FALSE;
        for (int i = 0; i < nTabs; i++)
            strip.AddTab(1, ("document_" + std::to_string(i * 7919 % 1000) + ".cpp").c_str());
        strip.SetWholeRect(CRect(0, 0, 1280, 900));
    }
    CBenchMeasure measure;
    CNUVTabPaintManager* pPaint;
    CNUVTabManager strip;
};

void BM_TabLayout200(benchmark::State& state)
{
    BenchStrip bench(200);
    for (auto _ : state)
    {
        bench.strip.Reposition();
        benchmark::DoNotOptimize(bench.strip.GetTotalTabLength());
    }
}
BENCHMARK(BM_TabLayout200);

void BM_TabSwitch200(benchmark::State& state)
{
    BenchStrip bench(200);
    int i = 0;
    for (auto _ : state)
    {
        CNUVTabManagerItem* pItem = bench.strip.GetItem((i += 37) % 200);
        bench.strip.SelectTab(pItem);
        bench.strip.ScrollIntoView(pItem);
        benchmark::DoNotOptimize(pItem->m_rcTab);
    }
}
BENCHMARK(BM_TabSwitch200);
}

BENCHMARK_MAIN();
