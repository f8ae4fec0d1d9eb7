// The parser driver and the configuration manager at work: how fast an edit stops the worker
// while a 100 MB text is parsed in the background and what each edit costs on the user-interface
// thread; how many background parses a burst of 1,000 edits causes; how soon a changed scheme file
// is picked up. The text is the C++ standard library's headers (about 10 MB), ten times over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "HeaderCorpus.h"
#include "app/config/ScrivoraBuiltInConfig.h"
#include "common/NUVNotifySinkImplMT.h"
#include "common/NUVNotifyThreadDispatcher.h"
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"
#include "editor/lexer/driver/NUVLexoraLexParser.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"

using namespace NUVLexoraLexAnalyser;
using Clock = std::chrono::steady_clock;

namespace
{
double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The headers of the newest standard library version found, in path order, nCopies times.
std::string Corpus(int nCopies)
{
    std::string strText;
    for (int i = 0; i < nCopies; i++)
        strText += NUVBenchHeaderCorpus();
    return strText;
}

CNUVSmartPtrInternalT<CNUVLexoraBufferManager> LoadText(std::string strText)
{
    auto ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    CMemFile file(reinterpret_cast<BYTE*>(strText.data()), static_cast<UINT>(strText.size()));
    CArchive ar(&file, CArchive::load);
    ptr->TransferText(ar, 0, TRUE, 0xFFFFFFFF, ".h");
    return ptr;
}

CNUVLexoraLexTextSchemaPtr BuiltInTemplate()
{
    static CNUVLexoraLexTextSchemaPtr s_ptr = CNUVLexoraTextSchemesManager::LoadFromText("CPP", CScrivoraBuiltInConfig::GetSchemeText().View());
    return s_ptr;
}

// Edits at random rows of the 100 MB text while its first full parse runs on the worker (it is
// resumed where it stopped after each edit, with no quiet period). Manual time: one edit's own
// work on this thread (stop the worker, insert, report). Counters: the stop latency (mean and
// worst), the edit's work (worst), and how far the background parse got meanwhile.
void BM_EditDuringBackgroundParse(benchmark::State& state)
{
    static auto s_ptrBuffer = LoadText(Corpus(10));
    CNUVLexoraBufferManager& buffer = *s_ptrBuffer;
    auto ptrParser = CNUVLexoraLexParserPtr::Adopt(new CNUVLexoraLexParser());
    CNUVLexoraLexParserSchemaOptions options;
    options.m_nEditReparceTimeout_ms = 0;
    ptrParser->SetOptionsOverride(&options);
    ptrParser->SetTextSchema(BuiltInTemplate().Get());
    ptrParser->StartFullParse(&buffer, TRUE);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    unsigned nSeed = 12345;
    double dStopSum = 0, dStopMax = 0, dEditMax = 0;
    int nEdits = 0;
    for (auto _ : state)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        const int nRow = 1 + static_cast<int>((nSeed >> 8) % static_cast<unsigned>(buffer.GetRowCount()));
        const Clock::time_point tStart = Clock::now();
        ptrParser->BeginEdit();
        const double dStop = MsSince(tStart);
        NUV_EDIT_POSITION posEnd;
        buffer.InsertText("x", nRow, 1, FALSE, &posEnd);
        ptrParser->OnTextChanged(NUV_EDIT_POSITION(nRow, 1), posEnd, nuvTextInserted, &buffer);
        const double dEdit = MsSince(tStart);
        state.SetIterationTime(dEdit / 1000.0);
        dStopSum += dStop;
        dStopMax = std::max(dStopMax, dStop);
        dEditMax = std::max(dEditMax, dEdit);
        nEdits++;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));   // the worker parses again meanwhile
        CNUVNotifyThreadDispatcher::PumpCurrentThread();
    }
    state.counters["MB"] = static_cast<double>(Corpus(1).size()) * 10 / 1e6;
    state.counters["stop_ms_mean"] = nEdits ? dStopSum / nEdits : 0;
    state.counters["stop_ms_max"] = dStopMax;
    state.counters["edit_ms_max"] = dEditMax;
    state.counters["parsed_to_row"] = ptrParser->GetTextSchema()->GetLastParseStats().posStop.nLine;
    state.counters["rows"] = buffer.GetRowCount();
    ptrParser->Close();
}
BENCHMARK(BM_EditDuringBackgroundParse)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 edits typed at one place of a parsed 10 MB text with the default quiet period (500 ms).
// Time: from the first edit until the parser is idle again. Counters: background parses (ParseRange
// calls of the worker) per burst, and the wait after the last edit.
void BM_BurstOfEdits(benchmark::State& state)
{
    static auto s_ptrBuffer = LoadText(Corpus(1));
    CNUVLexoraBufferManager& buffer = *s_ptrBuffer;
    auto ptrParser = CNUVLexoraLexParserPtr::Adopt(new CNUVLexoraLexParser());
    ptrParser->SetTextSchema(BuiltInTemplate().Get());
    ptrParser->StartFullParse(&buffer, FALSE);
    const int nRow = buffer.GetRowCount() / 2;
    int nParses = 0;
    double dAfterLast = 0;
    for (auto _ : state)
    {
        const int nBefore = ptrParser->GetWorkerParseCount();
        for (int i = 0; i < 1000; i++)
        {
            ptrParser->BeginEdit();
            NUV_EDIT_POSITION posEnd;
            buffer.InsertText(i % 2 ? "(" : ")", nRow, 1 + i, FALSE, &posEnd);
            ptrParser->OnTextChanged(NUV_EDIT_POSITION(nRow, 1 + i), posEnd, nuvTextInserted, &buffer);
        }
        const Clock::time_point tLast = Clock::now();
        ptrParser->WaitUntilIdle(INFINITE);
        dAfterLast += MsSince(tLast);
        nParses += ptrParser->GetWorkerParseCount() - nBefore;
        state.PauseTiming();
        ptrParser->BeginEdit();
        buffer.DeleteText(nRow, 1, nRow, 1001, FALSE);
        ptrParser->OnTextChanged(NUV_EDIT_POSITION(nRow, 1), NUV_EDIT_POSITION(nRow, 1001), nuvTextDeleted, &buffer);
        ptrParser->WaitUntilIdle(INFINITE);
        state.ResumeTiming();
    }
    state.counters["parses_per_burst"] = static_cast<double>(nParses) / static_cast<double>(state.iterations());
    state.counters["ms_after_last_edit"] = dAfterLast / static_cast<double>(state.iterations());
    ptrParser->Close();
}
BENCHMARK(BM_BurstOfEdits)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Waits on this thread for event 10 of a configuration manager.
class CSchemeEventWaiter
{
public:
    explicit CSchemeEventWaiter(CNUVNotifyConnection* pConnection) : m_sink(this)
    {
        m_sink.AdviseHandler(pConnection, CNUVLexoraConfigurationManager::c_nEventSchemeReloaded, &CSchemeEventWaiter::OnEvent);
    }
    ~CSchemeEventWaiter() { m_sink.UnadviseAll(); }
    BOOL Wait(DWORD dwTimeoutMs)
    {
        const Clock::time_point tEnd = Clock::now() + std::chrono::milliseconds(dwTimeoutMs);
        while (!m_bArrived && Clock::now() < tEnd)
            CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(5);
        const BOOL bArrived = m_bArrived;
        m_bArrived = FALSE;
        return bArrived;
    }

private:
    void OnEvent(DWORD, WPARAM, LPARAM) { m_bArrived = TRUE; }
    BOOL m_bArrived = FALSE;
    CNUVNotifySinkImplMT<CSchemeEventWaiter> m_sink;
};

// A scheme file (the built-in C/C++ scheme) is rewritten; time until event 10 arrives on this
// thread, with the polling interval of the argument. Counters: the interval and the reload alone
// (reading and building the scheme once), so that the time can be judged against their sum.
void BM_SchemeFileChangePickedUp(benchmark::State& state)
{
    const DWORD dwInterval = static_cast<DWORD>(state.range(0));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "nuv-bench-config";
    std::filesystem::create_directories(folder);
    const std::string strScheme = CScrivoraBuiltInConfig::GetSchemeText().Str();
    const auto WriteScheme = [&](int nPad) {
        std::ofstream((folder / "cpp.schclass").string(), std::ios::binary | std::ios::trunc) << strScheme << std::string(static_cast<size_t>(nPad), '\n');
    };
    WriteScheme(0);
    std::ofstream((folder / "Lexora.ini").string(), std::ios::binary | std::ios::trunc) << "[Schemes]\r\nCPP = cpp.schclass\r\n[Themes]\r\n";
    auto ptrManager = CNUVLexoraConfigurationManagerPtr::Adopt(new CNUVLexoraConfigurationManager());
    ptrManager->SetMonitorInterval(dwInterval);
    ptrManager->ReloadConfig((folder / "Lexora.ini").string().c_str());
    CSchemeEventWaiter waiter(ptrManager->GetConnection());
    const Clock::time_point tReload = Clock::now();
    (void)CNUVLexoraTextSchemesManager::LoadFromFile("CPP", (folder / "cpp.schclass").string().c_str());
    const double dReloadMs = MsSince(tReload);
    int nPad = 0;
    for (auto _ : state)
    {
        WriteScheme(++nPad % 50 + 1);   // another size each time
        const Clock::time_point tStart = Clock::now();
        if (!waiter.Wait(dwInterval * 3 + 5000))
        {
            state.SkipWithError("the change was not reported");
            break;
        }
        state.SetIterationTime(MsSince(tStart) / 1000.0);
    }
    state.counters["interval_ms"] = dwInterval;
    state.counters["reload_ms"] = dReloadMs;
    ptrManager->Close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SchemeFileChangePickedUp)->Arg(100)->Arg(3000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}
