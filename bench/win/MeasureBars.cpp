// A measurement, not a test: how long the program's menus and toolbar take to load into bars under
// Wine, and how often the bars repaint during idle updates with and without changes.
//   scripts/measure-bars.sh [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MeasureClock.h"
#include "app/Resource.h"
#include "commandbars/win/NUVCommandBarsSite.h"
#include "commandbars/win/NUVMenuBar.h"
#include "framework/win/WinApp.h"

namespace
{
CWinApp g_app("NuvMeasureBars");

class CMeasureFrame : public CNUVMDIFrameWnd
{
public:
    BOOL m_bCutEnabled = FALSE;
    void OnCut() {}
    void OnUpdateCut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCutEnabled); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMeasureFrame, CNUVMDIFrameWnd)
    ON_COMMAND(ID_EDIT_CUT, OnCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateCut)
END_MESSAGE_MAP()

double Now()
{
    return NuvMeasureNow();
}

// The calling thread's processor time in ms (user and kernel), to compare runs on a busy machine.
double ThreadCpuMs()
{
    FILETIME ftCreate;
    FILETIME ftExit;
    FILETIME ftKernel;
    FILETIME ftUser;
    ::GetThreadTimes(::GetCurrentThread(), &ftCreate, &ftExit, &ftKernel, &ftUser);
    auto ms = [](const FILETIME& ft) { return static_cast<double>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000.0; };
    return ms(ftKernel) + ms(ftUser);
}

void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void IdleUpdate(CFrameWnd* pFrame)
{
    pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

void Report(const char* pszWhat, std::vector<double> arMs)
{
    std::sort(arMs.begin(), arMs.end());
    std::printf("%-52s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%zu runs)\n", pszWhat, arMs.front(), arMs[arMs.size() / 2],
                arMs.back(), arMs.size());
}
}

int main(int argc, char** argv)
{
    AfxInitPlatformSeams();
    g_app.m_hInstance = ::GetModuleHandleA(nullptr);
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::vector<double> arSetUp;
    std::vector<double> arMenu;
    std::vector<double> arToolbar;
    std::vector<double> arDocumentMenu;
    CMeasureFrame* pLast = nullptr;
    double dCpuLoading = 0;
    for (int i = 0; i < nRuns; i++)
    {
        auto* pFrame = new CMeasureFrame;
        const RECT rc = {0, 0, 900, 600};
        if (!pFrame->Create(nullptr, "Measure", WS_OVERLAPPEDWINDOW, rc, nullptr, nullptr, 0, nullptr))
            return 1;
        const double dCpu0 = ThreadCpuMs();
        const double t0 = Now();
        pFrame->SetUpCommandBars();
        const double t1 = Now();
        CNUVMenuBar* pMenuBar = pFrame->GetCommandBars()->SetMenu("Menu Bar", IDR_MAINFRAME);
        const double t2 = Now();
        CNUVToolBar* pStandard = pFrame->GetCommandBars()->Add("Standard", nuvBarTop);
        const BOOL bToolbar = pStandard && pStandard->LoadToolBar(IDR_MAINFRAME);
        const double t3 = Now();
        if (!pMenuBar || !bToolbar)
            return 1;
        pMenuBar->LoadMenuResource(IDR_SCRIVOTYPE);
        const double t4 = Now();
        dCpuLoading += ThreadCpuMs() - dCpu0;
        arSetUp.push_back(t1 - t0);
        arMenu.push_back(t2 - t1);
        arToolbar.push_back(t3 - t2);
        arDocumentMenu.push_back(t4 - t3);
        if (i + 1 < nRuns)
            pFrame->DestroyWindow();
        else
            pLast = pFrame;
    }
    Report("manager and dock bars (SetUpCommandBars)", arSetUp);
    Report("menu bar from menu 128 (SetMenu)", arMenu);
    Report("\"Standard\" from toolbar 128 (Add + LoadToolBar)", arToolbar);
    Report("menu 129 into the menu bar (LoadMenuResource)", arDocumentMenu);
    std::vector<double> arTotal;
    for (size_t i = 0; i < arMenu.size(); i++)
        arTotal.push_back(arSetUp[i] + arMenu[i] + arToolbar[i]);
    Report("start-up total (manager, menu 128, toolbar 128)", arTotal);
    std::printf("processor time of the thread per run (all four steps): %.2f ms\n", dCpuLoading / nRuns);

    pLast->ShowWindow(SW_SHOWNA);
    pLast->UpdateWindow();
    Pump();
    IdleUpdate(pLast);
    Pump();
    CNUVCommandBars* pBars = pLast->GetCommandBars();
    CNUVCommandBar* pMenuBar = pBars->GetMenuBar();
    CNUVCommandBar* pStandard = pBars->FindBarById(IDR_MAINFRAME);
    const int nMenuBefore = pMenuBar->GetPaintCount();
    const int nStandardBefore = pStandard->GetPaintCount();
    std::vector<double> arWalk;
    for (int i = 0; i < 100; i++)
    {
        const double t0 = Now();
        IdleUpdate(pLast);
        arWalk.push_back(Now() - t0);
        Pump();
    }
    std::printf("100 idle updates without a change: menu bar %d paints, toolbar %d paints\n",
                pMenuBar->GetPaintCount() - nMenuBefore, pStandard->GetPaintCount() - nStandardBefore);
    Report("one idle update of the frame and its bars", arWalk);
    const int nStandardChanged = pStandard->GetPaintCount();
    for (int i = 0; i < 10; i++)
    {
        pLast->m_bCutEnabled = !pLast->m_bCutEnabled;
        IdleUpdate(pLast);
        Pump();
    }
    std::printf("10 idle updates each changing one button: toolbar %d paints\n", pStandard->GetPaintCount() - nStandardChanged);
    pLast->DestroyWindow();
    return 0;
}
