// The idle command-state walk of a frame's bars, and loading a menu the size of the program's into a
// bar, over the control model without windows.
#include <benchmark/benchmark.h>

#include <vector>

#include "support/FakeCommandBarsHost.h"

namespace
{
// One step of a frame's command route (view, document, frame, application): its own map, then the
// next step. Each step answers the updates of a share of the ids and has commands for others.
class CRouteStep : public CCmdTarget
{
public:
    CRouteStep(CRouteStep* pNext, UINT nFirst) : m_pNext(pNext), m_nFirst(nFirst) {}
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Ids m_nFirst .. m_nFirst + 19 are answered here: updates for the even ones, commands for all.
        if (nID >= m_nFirst && nID < m_nFirst + 20)
        {
            if (nCode == CN_UPDATE_COMMAND_UI && (nID % 2) == 0)
            {
                if (!pHandlerInfo)
                    static_cast<CCmdUI*>(pExtra)->Enable((nID % 4) == 0);
                return TRUE;
            }
            if (nCode == CN_COMMAND)
            {
                if (pHandlerInfo)
                    pHandlerInfo->pTarget = this;
                return TRUE;
            }
        }
        if (DispatchCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return m_pNext && m_pNext->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

private:
    CRouteStep* m_pNext;
    UINT m_nFirst;
};

// Ten bars of thirty buttons; ids spread over the four steps of the route and some with no
// handler at all.
struct BarsFixture
{
    CFakeCommandBarsHost host;
    std::vector<CNUVControls*> arBars;
    CNUVSmartPtrInternalT<CRouteStep> ptrApp, ptrFrame, ptrDoc, ptrView;

    BarsFixture()
    {
        ptrApp = CNUVSmartPtrInternalT<CRouteStep>::Adopt(new CRouteStep(nullptr, 57600));
        ptrFrame = CNUVSmartPtrInternalT<CRouteStep>::Adopt(new CRouteStep(ptrApp.Get(), 57620));
        ptrDoc = CNUVSmartPtrInternalT<CRouteStep>::Adopt(new CRouteStep(ptrFrame.Get(), 57640));
        ptrView = CNUVSmartPtrInternalT<CRouteStep>::Adopt(new CRouteStep(ptrDoc.Get(), 32770));
        const UINT arBases[] = {57600, 57620, 57640, 32770, 40000};
        for (int nBar = 0; nBar < 10; nBar++)
        {
            CNUVControls* pControls = host.NewBar();
            for (int i = 0; i < 30; i++)
                pControls->Add(nuvControlButton, static_cast<int>(arBases[(nBar + i) % 5] + static_cast<UINT>(i % 20)));
            arBars.push_back(pControls);
        }
    }
};

void BM_IdleUpdateWalk300Controls(benchmark::State& state)
{
    BarsFixture fixture;
    auto ptrBar = NUVMakeShared<CCmdTarget>();
    int nChanged = 0;
    for (auto _ : state)
    {
        for (CNUVControls* pControls : fixture.arBars)
            nChanged += pControls->UpdateCommandUI(ptrBar.Get(), fixture.ptrView.Get(), TRUE) ? 1 : 0;
    }
    state.counters["controls"] = 300;
    state.counters["bars_changed_first_walk_included"] = nChanged;
}
BENCHMARK(BM_IdleUpdateWalk300Controls)->Unit(benchmark::kMicrosecond);

// A menu of the program's size: six menus of twelve items, two of them with a submenu of five.
std::shared_ptr<CFakeMenu> MakeProgramSizedMenu()
{
    auto pMenu = std::make_shared<CFakeMenu>();
    for (int nMenu = 0; nMenu < 6; nMenu++)
    {
        auto pSub = std::make_shared<CFakeMenu>();
        for (int i = 0; i < 12; i++)
        {
            if (i == 4 || i == 8)
                pSub->Separator();
            pSub->Command(static_cast<UINT>(32771 + nMenu * 20 + i), "&Item\tCtrl+X");
        }
        for (int nNested = 0; nNested < 2; nNested++)
        {
            auto pNested = std::make_shared<CFakeMenu>();
            for (int i = 0; i < 5; i++)
                pNested->Command(static_cast<UINT>(40000 + nMenu * 20 + nNested * 5 + i), "&Nested");
            pSub->Popup("&More", pNested);
        }
        pMenu->Popup("&Menu", pSub);
    }
    return pMenu;
}

void BM_LoadProgramSizedMenu(benchmark::State& state)
{
    const std::shared_ptr<CFakeMenu> pMenu = MakeProgramSizedMenu();
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    for (auto _ : state)
        pControls->LoadMenu(pMenu.get(), TRUE);
    state.counters["controls"] = 6 + 6 * (12 + 2 + 2 * 5);
}
BENCHMARK(BM_LoadProgramSizedMenu)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
