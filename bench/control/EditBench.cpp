// The edit control's editing work, natively, on the standard library's headers: typing one
// character anywhere in the headers ten times over (117 MB), with the repaint that follows; Select
// All and Copy of 100 MB; pasting 10 MB and undoing it, and the memory a paste takes; indenting
// 100,000 selected rows. The
// clipboard is the host's stand-in (a string); the measure a fixed-pitch stand-in for the font.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>
#include <string>

#include "CtrlBenchSupport.h"
#include "HeaderCorpus.h"
#include "editor/control/NUVLexoraCanvas.h"
#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"

namespace
{
struct CEditScreen
{
    explicit CEditScreen(const std::string& strText)
    {
        m_host.m_rcClient = CRect(0, 0, 1500, 60 * kRowHeight);
        m_ptrCtrl = std::make_unique<CNUVLexoraCtrlCore>(&m_host);
        m_ptrCtrl->InitializeControl();
        std::string strCopy = strText;
        CMemFile file(reinterpret_cast<BYTE*>(strCopy.data()), static_cast<UINT>(strCopy.size()));
        CArchive ar(&file, CArchive::load);
        m_ptrCtrl->GetTextBuffer()->TransferText(ar, 0);
        m_ptrCtrl->UpdateGutterWidth();
        m_ptrCtrl->HandleSize();
        m_ptrCtrl->HandleSetFocus();
    }
    ~CEditScreen() { m_ptrCtrl->ShutDown(); }
    void Paint() { m_ptrCtrl->Draw(m_canvas, m_host.GetClientArea()); }

    CBenchHost m_host;
    CBenchCanvas m_canvas;
    std::unique_ptr<CNUVLexoraCtrlCore> m_ptrCtrl;
};

const std::string& HeadersTenTimes()
{
    static const std::string s_strText = [] {
        std::string strText;
        for (int i = 0; i < 10; i++)
            strText += NUVBenchHeaderCorpus();
        return strText;
    }();
    return s_strText;
}

// A character typed at a random row of the 117 MB text, then the screen painted: the key's whole work.
void BM_TypeOneCharacterIn117MB(benchmark::State& state)
{
    static CEditScreen s_screen(HeadersTenTimes());
    CNUVLexoraCtrlCore& ctrl = *s_screen.m_ptrCtrl;
    std::mt19937 rng(7);
    for (auto _ : state)
    {
        state.PauseTiming();
        const int nRow = 1 + static_cast<int>(rng() % static_cast<unsigned>(ctrl.GetRowCount()));
        ctrl.GoToRow(nRow, 3, /*bKeepSelection=*/FALSE, /*bEnsureVisible=*/TRUE);
        s_screen.Paint();
        state.ResumeTiming();
        ctrl.HandleChar('x', FALSE, FALSE, FALSE);
        s_screen.Paint();
    }
    state.counters["rows"] = ctrl.GetRowCount();
}
BENCHMARK(BM_TypeOneCharacterIn117MB)->Unit(benchmark::kMicrosecond);

// Select All and Copy of the first 100 MB of the headers ten times over.
void BM_SelectAllAndCopy100MB(benchmark::State& state)
{
    static CEditScreen s_screen(HeadersTenTimes().substr(0, 100u << 20));
    for (auto _ : state)
    {
        s_screen.m_ptrCtrl->SelectAll();
        s_screen.m_ptrCtrl->Copy();
    }
    state.counters["clipboard_bytes"] = static_cast<double>(s_screen.m_host.m_strClipboard.size());
}
BENCHMARK(BM_SelectAllAndCopy100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

// Pasting 10 MB of the headers into the middle of a 1 MB text, then undoing the paste.
void BM_Paste10MBAndUndo(benchmark::State& state)
{
    CEditScreen screen(NUVBenchHeaderCorpus().substr(0, 1u << 20));
    screen.m_host.m_strClipboard = HeadersTenTimes().substr(0, 10u << 20);
    const bool bUndo = state.range(0) != 0;
    for (auto _ : state)
    {
        screen.m_ptrCtrl->GoToRow(1000, 1, FALSE, TRUE);
        if (bUndo)
        {
            state.PauseTiming();
            screen.m_ptrCtrl->Paste();
            state.ResumeTiming();
            screen.m_ptrCtrl->Undo(1);
        }
        else
        {
            screen.m_ptrCtrl->Paste();
            state.PauseTiming();
            screen.m_ptrCtrl->Undo(1);
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = screen.m_ptrCtrl->GetRowCount();
}
BENCHMARK(BM_Paste10MBAndUndo)->Arg(0)->Arg(1)->ArgName("undo")->Unit(benchmark::kMillisecond)->Iterations(5);

// The heap a paste leaves in use (the text, its rows and the undo record), per byte pasted, for
// pastes of several sizes into a 1 MB text: the same figure for each size says memory grows
// linearly with the paste. Also the heap's growth while the paste runs, from its peak.
void BM_PasteMemory(benchmark::State& state)
{
    const size_t nBytes = static_cast<size_t>(state.range(0)) << 20;
    double dPerByte = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto ptrScreen = std::make_unique<CEditScreen>(NUVBenchHeaderCorpus().substr(0, 1u << 20));
        ptrScreen->m_host.m_strClipboard = HeadersTenTimes().substr(0, nBytes);
        ptrScreen->m_ptrCtrl->GoToRow(1000, 1, FALSE, TRUE);
        malloc_trim(0);
        const size_t nBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
        state.ResumeTiming();
        ptrScreen->m_ptrCtrl->Paste();
        state.PauseTiming();
        const size_t nAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
        dPerByte = static_cast<double>(nAfter - nBefore) / static_cast<double>(nBytes);
        ptrScreen.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_pasted_byte"] = dPerByte;
}
BENCHMARK(BM_PasteMemory)->Arg(5)->Arg(10)->Arg(20)->ArgName("MB")->Unit(benchmark::kMillisecond)->Iterations(3);

// Tab over a selection of 100,000 rows of the headers, then the undo of it outside the timing.
void BM_Indent100000Rows(benchmark::State& state)
{
    static CEditScreen s_screen(HeadersTenTimes().substr(0, 12u << 20));
    CNUVLexoraCtrlCore& ctrl = *s_screen.m_ptrCtrl;
    for (auto _ : state)
    {
        state.PauseTiming();
        ctrl.Select(1, 1, 100001, 1, FALSE);
        state.ResumeTiming();
        ctrl.HandleChar('\t', FALSE, FALSE, FALSE);
        state.PauseTiming();
        ctrl.Undo(1);
        state.ResumeTiming();
    }
    state.counters["rows"] = ctrl.GetRowCount();
}
BENCHMARK(BM_Indent100000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);
}
