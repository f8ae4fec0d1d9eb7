// A measurement, not a test: how long the program's menus and toolbar take to load into bars under
// Wine, how long a menu takes to be on screen after a click, how long the bars take to lay out
// again when the frame is resized, and how often the bars and the status bar repaint during idle
// updates with and without changes.
//   scripts/measure-bars.sh [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MeasureClock.h"
#include "app/Resource.h"
#include "commandbars/win/NUVCommandBarsSite.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/win/NUVMenuBar.h"
#include "commandbars/win/NUVPopupBar.h"
#include "commandbars/win/NUVStatusBar.h"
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

// The click-to-screen measurement: the thread's message hook notes when the opened menu has been
// painted, then ends the menu with Escape.
struct POPUP_PROBE
{
    CNUVPopupBar* pPopup = nullptr;
    int nPaintsBefore = 0;
    double dClick = 0;
    double dShown = -1;
    HHOOK hHook = nullptr;
};
POPUP_PROBE g_probe;

LRESULT CALLBACK ProbeHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode >= 0 && g_probe.dShown < 0 && g_probe.pPopup && g_probe.pPopup->m_hWnd && ::IsWindowVisible(g_probe.pPopup->m_hWnd))
    {
        if (g_probe.pPopup->GetPaintCount() > g_probe.nPaintsBefore)
        {
            g_probe.dShown = Now() - g_probe.dClick;
            ::PostMessageA(g_probe.pPopup->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        }
    }
    if (nCode >= 0 && g_probe.dShown < 0)
        ::PostThreadMessageA(::GetCurrentThreadId(), WM_NULL, 0, 0);   // keeps the menu's loop turning
    return ::CallNextHookEx(g_probe.hHook, nCode, wParam, lParam);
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

    CNUVStatusBar* pStatus = new CNUVStatusBar;
    const UINT arIndicators[] = {0, ID_INDICATOR_ROWCOL, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!pStatus->Create(pLast) || !pStatus->SetIndicators(arIndicators, 5))
        return 1;
    pLast->ShowWindow(SW_SHOWNA);
    pLast->UpdateWindow();
    pLast->RecalcLayout();
    Pump();
    IdleUpdate(pLast);
    Pump();
    CNUVCommandBars* pBars = pLast->GetCommandBars();
    CNUVCommandBar* pMenuBar = pBars->GetMenuBar();
    CNUVCommandBar* pStandard = pBars->FindBarById(IDR_MAINFRAME);

    // A click on File: time until its menu is painted on screen.
    std::vector<double> arPopup;
    auto* pFile = DYNAMIC_DOWNCAST(CNUVControlPopup, pMenuBar->GetControls()->GetAt(0));
    if (!pFile)
        return 1;
    g_probe.hHook = ::SetWindowsHookExA(WH_GETMESSAGE, &ProbeHook, nullptr, ::GetCurrentThreadId());
    for (int i = 0; i < nRuns; i++)
    {
        g_probe.pPopup = static_cast<CNUVPopupBar*>(pFile->GetCommandBar());
        g_probe.nPaintsBefore = g_probe.pPopup ? g_probe.pPopup->GetPaintCount() : 0;
        g_probe.dShown = -1;
        const CRect rcFile = pFile->GetRect();
        g_probe.dClick = Now();
        pMenuBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rcFile.CenterPoint().x, rcFile.CenterPoint().y));
        Pump();
        if (g_probe.dShown >= 0)
            arPopup.push_back(g_probe.dShown);
    }
    ::UnhookWindowsHookEx(g_probe.hHook);
    if (!arPopup.empty())
        Report("menu on screen after a click on File", arPopup);

    // Resizing the frame between a width where everything fits and one where the toolbar hides
    // buttons behind its expand button: the frame's layout with its dock bars and bars.
    std::vector<double> arResize;
    for (int i = 0; i < 2 * nRuns; i++)
    {
        const int nWidth = i % 2 ? 900 : 330;
        const double t0 = Now();
        // The frame lays itself out while it handles the size change.
        pLast->SetWindowPos(nullptr, 0, 0, nWidth, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        arResize.push_back(Now() - t0);
        Pump();
    }
    Report("re-layout of the bars on a frame resize", arResize);

    const int nMenuBefore = pMenuBar->GetPaintCount();
    const int nStandardBefore = pStandard->GetPaintCount();
    const int nStatusBefore = pStatus->GetPaintCount();
    std::vector<double> arWalk;
    for (int i = 0; i < 100; i++)
    {
        const double t0 = Now();
        IdleUpdate(pLast);
        arWalk.push_back(Now() - t0);
        Pump();
    }
    std::printf("100 idle updates without a change: menu bar %d paints, toolbar %d paints, status bar %d paints\n",
                pMenuBar->GetPaintCount() - nMenuBefore, pStandard->GetPaintCount() - nStandardBefore,
                pStatus->GetPaintCount() - nStatusBefore);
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
