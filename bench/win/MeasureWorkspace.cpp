// A measurement, not a test: under Wine, how long saving and loading the whole bar layout takes
// through the registry (options, toolbar places, dock rows, customized controls), and how long
// switching between 200 open document windows takes with the tab strip (a click on a tab until
// the frame has repainted).
//   scripts/measure-workspace.sh [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MeasureClock.h"
#include "app/Resource.h"
#include "commandbars/win/NUVCommandBarsLayout.h"
#include "commandbars/win/NUVCommandBarsSite.h"
#include "commandbars/win/NUVMenuBar.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"
#include "tabclient/win/NUVTabClientWnd.h"

namespace
{
CWinApp g_app("NuvMeasureWorkspace");

class CMeasureFrame : public CNUVMDIFrameWnd
{
public:
    CNUVTabClientWnd m_wndTabClient;
    CNUVToolBar* m_pStandard = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CNUVMDIFrameWnd::OnCreate(lpcs) == -1 || !SetUpCommandBars() || !GetCommandBars()->SetMenu("Menu Bar", IDR_MAINFRAME))
            return -1;
        m_pStandard = GetCommandBars()->Add("Standard", nuvBarTop);
        if (!m_pStandard || !m_pStandard->LoadToolBar(IDR_MAINFRAME) || !m_wndTabClient.Attach(this))
            return -1;
        // Set up as the program's main frame sets it up.
        m_wndTabClient.m_nNewTabPlace = 1;
        m_wndTabClient.GetPaintManager()->m_nTipMode = 1;
        m_wndTabClient.GetPaintManager()->m_bTabImages = FALSE;
        m_wndTabClient.SetFlags(15);
        return 0;
    }
};

double Now()
{
    return NuvMeasureNow();
}

void PumpAll()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void Report(const char* pszWhat, std::vector<double> arMs)
{
    std::sort(arMs.begin(), arMs.end());
    std::printf("%-44s median %7.2f ms   range %.2f-%.2f ms   (%zu runs)\n", pszWhat, arMs[arMs.size() / 2], arMs.front(), arMs.back(),
                arMs.size());
}
}

int main(int argc, char** argv)
{
    AfxInitPlatformSeams();
    g_app.m_hInstance = ::GetModuleHandleA(nullptr);
    g_app.SetRegistryKey("Nuv Measurements");
    AfxSetProfile(&g_app);
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    auto* pFrame = new CMeasureFrame;
    const RECT rc = {0, 0, 1024, 740};
    if (!pFrame->Create(nullptr, "Measure", WS_OVERLAPPEDWINDOW, rc, nullptr, nullptr, 0, nullptr))
        return 1;
    pFrame->ShowWindow(SW_SHOW);
    PumpAll();
    CNUVCommandBars* pBars = pFrame->GetCommandBars();
    pBars->m_bCustomizable = TRUE;
    // A customized toolbar and menu, so that the controls are stored too.
    pFrame->m_pStandard->GetControls()->RemoveAt(0);
    pBars->GetMenuBar()->GetControls()->RemoveAt(3);

    std::vector<double> arSave;
    std::vector<double> arLoad;
    for (int i = 0; i < nRuns; i++)
    {
        double t0 = Now();
        pBars->SaveBarLayout("CommandBars");
        arSave.push_back(Now() - t0);
        t0 = Now();
        pBars->LoadBarLayout("CommandBars", TRUE);
        arLoad.push_back(Now() - t0);
        PumpAll();
    }
    Report("Save the whole layout (registry)", arSave);
    Report("Load the whole layout (registry)", arLoad);

    // 200 document windows, maximized as the program shows them.
    const int nDocuments = 200;
    std::vector<CMDIChildWnd*> arChildren;
    for (int i = 0; i < nDocuments; i++)
    {
        auto* pChild = new CMDIChildWnd;
        if (!pChild->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, pFrame))
            return 1;
        char szTitle[64];
        std::snprintf(szTitle, sizeof(szTitle), "document_%03d.cpp", i);
        pChild->SetWindowText(szTitle);
        pChild->ActivateFrame(SW_SHOW);
        arChildren.push_back(pChild);
    }
    arChildren.back()->MDIMaximize();
    PumpAll();
    ::SendMessageA(pFrame->m_hWndMDIClient, 0x0363, TRUE, 0);
    CNUVTabClientWnd::CWorkspace* pStrip = pFrame->m_wndTabClient.GetWorkspace(0);
    BOOL bMaximized = FALSE;
    ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized));
    if (pStrip->GetItemCount() != nDocuments || !bMaximized)
    {
        std::printf("expected %d maximized documents with tabs, found %d tabs\n", nDocuments, pStrip->GetItemCount());
        return 1;
    }
    std::vector<double> arSwitch;
    for (int i = 0; i < nRuns * 2; i++)
    {
        // The tab next to the selected one, as a click would choose it.
        CNUVTabManagerItem* pSelected = pStrip->GetSelectedItem();
        const int nNext = pSelected && pSelected->m_nPos + 1 < pStrip->GetItemCount() ? pSelected->m_nPos + 1 : 0;
        CNUVTabManagerItem* pItem = pStrip->GetItem(nNext);
        pStrip->ScrollIntoView(pItem);
        const CRect rcTab = pItem->m_rcTab;
        const LPARAM lParam = MAKELPARAM((rcTab.left + rcTab.right) / 2, (rcTab.top + rcTab.bottom) / 2);
        const double t0 = Now();
        ::SendMessageA(pFrame->m_hWndMDIClient, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
        ::SendMessageA(pFrame->m_hWndMDIClient, WM_LBUTTONUP, 0, lParam);
        ::UpdateWindow(pFrame->m_hWnd);
        arSwitch.push_back(Now() - t0);
        if (pStrip->GetSelectedItem() != pItem)
        {
            std::printf("the click did not select the tab\n");
            return 1;
        }
        PumpAll();
    }
    Report("Switch documents by tab (200 open)", arSwitch);
    // For comparison: bringing the tabs in step at idle time (captions read again), and the
    // platform's own activation of a maximized window without the tab client.
    std::vector<double> arSync;
    for (int i = 0; i < nRuns; i++)
    {
        const double t0 = Now();
        pFrame->m_wndTabClient.SyncTabs();
        arSync.push_back(Now() - t0);
    }
    Report("Tabs in step at idle time (200 open)", arSync);
    pFrame->m_wndTabClient.Detach();
    std::vector<double> arPlain;
    for (int i = 0; i < nRuns * 2; i++)
    {
        const double t0 = Now();
        ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(arChildren[(i * 7) % nDocuments]->m_hWnd), 0);
        ::UpdateWindow(pFrame->m_hWnd);
        arPlain.push_back(Now() - t0);
    }
    Report("Plain MDI activation, no tabs (reference)", arPlain);
    pFrame->DestroyWindow();
    PumpAll();
    return 0;
}
