// Cost of raising events: on one thread, with nobody listening, and posted to a listener's thread
// (the parser's progress events take the last path, once per completed block).
#include <atomic>
#include <thread>

#include <benchmark/benchmark.h>

#include "common/NUVNotifyConnectionMT.h"
#include "common/NUVNotifySinkImplMT.h"
#include "common/NUVNotifyThreadDispatcher.h"

namespace
{
class CBlock : public CCmdTarget
{
};

class CCounter
{
public:
    void OnEvent(DWORD, WPARAM, LPARAM) { m_nEvents++; }
    std::atomic<long> m_nEvents{0};
};

void BM_SendEventToPlainSink(benchmark::State& state)
{
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnection>();
    CCounter counter;
    CNUVNotifySinkImpl<CCounter> sink(&counter);
    sink.AdviseHandler(ptrConnection.Get(), 2, &CCounter::OnEvent);
    for (auto _ : state)
        benchmark::DoNotOptimize(ptrConnection->SendEvent(2, 1, 2, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventToPlainSink);

void BM_SendEventWithoutListener(benchmark::State& state)
{
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnectionMT>();
    CCounter counter;
    CNUVNotifySinkImpl<CCounter> sink(&counter);
    sink.AdviseHandler(ptrConnection.Get(), 3, &CCounter::OnEvent);   // another code
    auto ptrBlock = NUVMakeShared<CBlock>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ptrConnection->SendEvent(2, CNUVNotifyParam::Object(ptrBlock.Get()), 0, 0xA0000000));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendEventWithoutListener);

// A worker raises progress events carrying a counted object for a listener whose thread pumps
// continuously; with state.range(0) the events replace the one still pending.
void BM_PostToListenerThread(benchmark::State& state)
{
    const DWORD dwFlags = 0xA0000000u | (state.range(0) ? static_cast<DWORD>(nuvEventReplacePending) : 0u);
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnectionMT>();
    CCounter counter;
    std::atomic<bool> bReady{false}, bStop{false};
    std::thread owner([&] {
        CNUVNotifySinkImplMT<CCounter> sink(&counter);
        sink.AdviseHandler(ptrConnection.Get(), 2, &CCounter::OnEvent);
        bReady = true;
        while (!bStop.load())
            CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(1);
        sink.UnadviseAll();
    });
    while (!bReady.load())
        std::this_thread::yield();
    auto ptrBlock = NUVMakeShared<CBlock>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ptrConnection->SendEvent(2, CNUVNotifyParam::Object(ptrBlock.Get()), 0, dwFlags));
    state.SetItemsProcessed(state.iterations());
    bStop = true;
    owner.join();
    state.counters["handled"] = static_cast<double>(counter.m_nEvents.load());
}
BENCHMARK(BM_PostToListenerThread)->Arg(0)->Arg(1)->UseRealTime();
}

BENCHMARK_MAIN();
