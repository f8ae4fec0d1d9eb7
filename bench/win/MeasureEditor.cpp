// Measures the edit control in the real program: the first screen of a large file after Return in
// the Open dialog, typed characters while its parse runs and after, full repaints of an edit window of 1280 x 900 pixels, Page Down, and the same
// for a document of 1 MB rows and a 50 MB single-row file; and the large file in four panes. Not a test: it prints the figures
// (scripts/measure-editor.sh prepares the files and a desktop large enough).
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/E2EDriver.h"

using namespace NUVE2E;

namespace
{
double NowMs()
{
    static LARGE_INTEGER s_freq = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(s_freq.QuadPart);
}

struct STATS
{
    double dMedian = 0;
    double d90 = 0;
    double dMax = 0;
};

STATS Summarize(std::vector<double> ar)
{
    STATS stats;
    if (ar.empty())
        return stats;
    std::sort(ar.begin(), ar.end());
    stats.dMedian = ar[ar.size() / 2];
    stats.d90 = ar[std::min(ar.size() - 1, ar.size() * 9 / 10)];
    stats.dMax = ar.back();
    return stats;
}

void Print(const char* pszWhat, const STATS& stats, size_t nRuns)
{
    std::printf("%-64s median %7.2f ms   90%% %7.2f ms   max %7.2f ms   (%zu runs)\n", pszWhat, stats.dMedian, stats.d90, stats.dMax, nRuns);
    std::fflush(stdout);
}

// The edit window of the active document.
HWND FindEdit(HWND hMain)
{
    const std::vector<HWND> arDocs = GetDocumentWindows(hMain);
    if (arDocs.empty())
        return nullptr;
    return FindChildByClass(arDocs.front(), "TamberlyLexoraor");
}

// Waits until the active document's edit window shows text (dark pixels in its top rows).
HWND WaitForText(HWND hMain, double dStart, double& dShownMs)
{
    for (;;)
    {
        const HWND hEdit = FindEdit(hMain);
        if (hEdit)
        {
            const Screenshot shot = CaptureWindow(hMain);
            const RECT rc = ChildRectIn(hMain, hEdit);
            int nDark = 0;
            for (int y = rc.top; y < rc.bottom && y < rc.top + 60; y++)
                for (int x = rc.left + 60; x < rc.right; x++)
                    nDark += GetRValue(shot.GetPixel(x, y)) < 96 ? 1 : 0;
            if (nDark > 50)
            {
                dShownMs = NowMs() - dStart;
                return hEdit;
            }
        }
        if (NowMs() - dStart > 120000)
            return nullptr;
        ::Sleep(10);
    }
}

// Makes the edit window's client area nWidth x nHeight by sizing the main window.
void SizeEdit(HWND hMain, HWND hEdit, int nWidth, int nHeight)
{
    for (int i = 0; i < 3; i++)
    {
        RECT rcEdit = {}, rcMain = {};
        ::GetClientRect(hEdit, &rcEdit);
        ::GetWindowRect(hMain, &rcMain);
        const int dx = nWidth - rcEdit.right;
        const int dy = nHeight - rcEdit.bottom;
        if (dx == 0 && dy == 0)
            return;
        ::SetWindowPos(hMain, nullptr, 0, 0, rcMain.right - rcMain.left + dx, rcMain.bottom - rcMain.top + dy, SWP_NOZORDER);
        ::Sleep(300);
    }
}

// Full repaints: each activation message makes the control repaint everything at once.
void MeasureRepaints(HWND hEdit, const char* pszWhat, int nRuns)
{
    std::vector<double> ar;
    for (int i = 0; i < nRuns; i++)
    {
        const double t = NowMs();
        ::SendMessageA(hEdit, WM_ACTIVATE, (i & 1) ? WA_INACTIVE : WA_ACTIVE, 0);
        ar.push_back(NowMs() - t);
    }
    Print(pszWhat, Summarize(ar), ar.size());
}

// Page Down: the control moves a page and repaints at once, inside the key message. With vkBack
// every other key goes back, so that a short document does not run out of pages.
void MeasureKeys(HWND hEdit, const char* pszWhat, WPARAM vk, int nRuns, WPARAM vkBack = 0)
{
    std::vector<double> ar;
    for (int i = 0; i < nRuns; i++)
    {
        const double t = NowMs();
        ::SendMessageA(hEdit, WM_KEYDOWN, (vkBack && (i & 1)) ? vkBack : vk, 1);
        ar.push_back(NowMs() - t);
    }
    Print(pszWhat, Summarize(ar), ar.size());
}

// Typing: a character typed after a few pages' move, timed from the character message to the
// end of the repaint it causes. The moves between keys are not timed.
void MeasureTyping(HWND hEdit, const char* pszWhat, int nRuns)
{
    std::vector<double> ar, arMessage;
    unsigned nSeed = 12345;
    for (int i = 0; i < nRuns; i++)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        const int nPages = 1 + static_cast<int>((nSeed >> 16) % 4);
        for (int k = 0; k < nPages; k++)
            ::SendMessageA(hEdit, WM_KEYDOWN, VK_NEXT, 1);
        ::RedrawWindow(hEdit, nullptr, nullptr, RDW_UPDATENOW);
        const double t = NowMs();
        ::SendMessageA(hEdit, WM_CHAR, 'x', 1);
        arMessage.push_back(NowMs() - t);
        ::RedrawWindow(hEdit, nullptr, nullptr, RDW_UPDATENOW);
        ar.push_back(NowMs() - t);
    }
    Print(pszWhat, Summarize(ar), ar.size());
    Print("  of which the character message alone", Summarize(arMessage), arMessage.size());
}

// Waits until the program has used (almost) no processor time for a second: its background parse
// has ended.
void WaitUntilIdle(HWND hMain)
{
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hMain, &dwProcessId);
    const HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, dwProcessId);
    if (!hProcess)
    {
        ::Sleep(15000);
        return;
    }
    auto CpuMs = [hProcess] {
        FILETIME ftCreate, ftExit, ftKernel, ftUser;
        ::GetProcessTimes(hProcess, &ftCreate, &ftExit, &ftKernel, &ftUser);
        const auto Ms = [](const FILETIME& ft) { return ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000; };
        return Ms(ftKernel) + Ms(ftUser);
    };
    const double dStart = NowMs();
    ULONGLONG nLast = CpuMs();
    while (NowMs() - dStart < 180000)
    {
        ::Sleep(1000);
        const ULONGLONG nNow = CpuMs();
        if (nNow - nLast < 50)
            break;
        nLast = nNow;
    }
    ::CloseHandle(hProcess);
}

// Splits the document window by dragging a split box from (x1, y1) to (x2, y2) of the splitter;
// the time from the release until the new pane nPaneId exists with its size (the driver's 20 ms
// pause after the release included), or -1.
double SplitAndWait(HWND hSplitter, int x1, int y1, int x2, int y2, int nPaneId)
{
    DragClient(hSplitter, x1, y1, x2, y2);
    const double t = NowMs() - 20;
    for (;;)
    {
        RECT rc = {};
        const HWND hPane = ::GetDlgItem(hSplitter, nPaneId);
        if (hPane && ::GetWindow(hPane, GW_CHILD) && ::GetWindowRect(hPane, &rc) && rc.right > rc.left)
            return NowMs() - t;
        if (NowMs() - t > 30000)
            return -1;
        ::Sleep(1);
    }
}

// The pixels that differ between the gutters (60 pixels wide) of two panes on the screen.
int GutterDifference(HWND hMain, HWND hA, HWND hB)
{
    const Screenshot shot = CaptureWindow(hMain);
    const RECT rcA = ChildRectIn(hMain, hA);
    const RECT rcB = ChildRectIn(hMain, hB);
    int nDiffering = 0;
    for (int y = 0; y < std::min(rcA.bottom - rcA.top, rcB.bottom - rcB.top); y++)
        for (int x = 0; x < 60; x++)
            nDiffering += shot.GetPixel(rcA.left + x, rcA.top + y) != shot.GetPixel(rcB.left + x, rcB.top + y);
    return nDiffering;
}

// The document split into 2 x 2 panes: how long each split takes, Page Down in one pane with its
// row partner following inside the same message, and a keystroke in one pane with every other
// pane repainted inside the same message. The typing is undone afterwards.
void MeasurePanes(HWND hMain, HWND hEdit)
{
    const HWND hSplitter = ::GetParent(::GetParent(hEdit));
    RECT rc = {};
    ::GetClientRect(hSplitter, &rc);
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    const double dRow = SplitAndWait(hSplitter, rc.right - cxBar / 2, 2, rc.right - cxBar / 2, rc.bottom / 2, 0xE910);
    const double dColumn = SplitAndWait(hSplitter, 2, rc.bottom - cyBar / 2, rc.right / 2, rc.bottom - cyBar / 2, 0xE911);
    std::printf("%-64s %7.1f ms\n", "four panes: a split into two rows (one new pane)", dRow);
    std::printf("%-64s %7.1f ms\n", "four panes: then into two columns (two new panes)", dColumn);
    ::Sleep(500);
    HWND arEdit[4] = {};
    for (int i = 0; i < 4; i++)
        arEdit[i] = ::GetWindow(::GetDlgItem(hSplitter, 0xE900 + 16 * (i / 2) + i % 2), GW_CHILD);
    if (!arEdit[0] || !arEdit[1] || !arEdit[2] || !arEdit[3])
    {
        std::printf("four panes: the split did not make four panes\n");
        return;
    }
    RECT rcPane = {};
    ::GetClientRect(arEdit[0], &rcPane);
    std::printf("pane %ld x %ld pixels\n", rcPane.right, rcPane.bottom);
    MeasureKeys(arEdit[0], "four panes: Page Down / Up in one pane, its row partner following", VK_NEXT, 200, VK_PRIOR);
    ::SendMessageA(arEdit[0], WM_KEYDOWN, VK_NEXT, 1);
    std::printf("four panes: gutter pixels differing between the row partners afterwards: %d\n", GutterDifference(hMain, arEdit[0], arEdit[1]));

    MeasureTyping(arEdit[0], "four panes: a typed character, the other panes repainted inside it", 100);
    // Back to the saved text, so that closing asks nothing.
    const HWND hDocument = GetDocumentWindows(hMain).front();
    for (int i = 0; i < 1000 && GetWindowTextOf(hDocument).find('*') != std::string::npos; i++)
        ::SendMessageA(hMain, WM_COMMAND, 0xE12B, 0);   // Undo
}

// Opens a file in the running program through a second start.
HWND OpenInRunning(HWND hMain, const std::string& strPath, size_t nDocuments)
{
    CScrivoraProcess second;
    if (!second.Start("\"" + strPath + "\""))
        return nullptr;
    second.WaitForExit(20000);
    if (!WaitForDocumentCount(hMain, nDocuments, 60000))
        return nullptr;
    double dShown = 0;
    return WaitForText(hMain, NowMs(), dShown);
}

// Opens a file in the running program, sizes its edit window and waits for its parse to end.
HWND OpenForMeasuring(HWND hMain, const std::string& strPath, size_t nDocuments)
{
    const HWND hEdit = OpenInRunning(hMain, strPath, nDocuments);
    if (hEdit)
    {
        SizeEdit(hMain, hEdit, 1280, 900);
        WaitUntilIdle(hMain);
    }
    return hEdit;
}
}

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s HEADERS.h CODE-ROWS.cpp LONG-ROWS.cpp SINGLE-ROW.cpp\n", argv[0]);
        return 2;
    }
    const std::string strHeaders = argv[1];
    DeleteAppSettings();
    CScrivoraProcess app;
    if (!app.Start())
        return 1;
    const HWND hDialog = app.WaitForWindow("#32770", "Open");
    if (!hDialog || !FocusFileDialogNameField(hDialog))
        return 2;
    TypeText(strHeaders);
    const double dStart = NowMs();
    PressKey(VK_RETURN);
    HWND hMain = nullptr;
    for (int i = 0; i < 600 && !hMain; i++, ::Sleep(20))
        hMain = app.FindWindow(kMainClass, nullptr);
    if (!hMain)
        return 3;
    double dShown = 0;
    HWND hEdit = WaitForText(hMain, dStart, dShown);
    if (!hEdit)
        return 3;
    std::printf("%-64s %7.0f ms\n", "headers (117 MB): first screen after Return", dShown);
    SizeEdit(hMain, hEdit, 1280, 900);
    RECT rc = {};
    ::GetClientRect(hEdit, &rc);
    std::printf("edit window %ld x %ld pixels\n", rc.right, rc.bottom);
    // Typing while the background parse of the whole text still runs, then once it has ended.
    MeasureTyping(hEdit, "headers: a typed character, while the first parse runs", 100);
    WaitUntilIdle(hMain);
    MeasureTyping(hEdit, "headers: a typed character, each starting a parse", 100);
    // Let the background parse colour the text first.
    WaitUntilIdle(hMain);
    MeasureRepaints(hEdit, "headers: full repaint of coloured C++", 100);
    MeasureKeys(hEdit, "headers: Page Down (with its repaint)", VK_NEXT, 300);
    MeasurePanes(hMain, hEdit);

    // Ordinary code as dense as the long rows: the comparison for them.
    hEdit = OpenForMeasuring(hMain, argv[2], 2);
    if (!hEdit)
        return 4;
    MeasureRepaints(hEdit, "dense code rows of 200 columns: full repaint", 100);
    MeasureKeys(hEdit, "dense code rows of 200 columns: Page Down and Page Up in turn", VK_NEXT, 100, VK_PRIOR);
    MeasureTyping(hEdit, "dense code rows of 200 columns (1 MB): a typed character", 100);

    hEdit = OpenForMeasuring(hMain, argv[3], 3);
    if (!hEdit)
        return 4;
    MeasureRepaints(hEdit, "1 MB rows: full repaint", 100);
    MeasureKeys(hEdit, "1 MB rows: Page Down and Page Up in turn", VK_NEXT, 100, VK_PRIOR);
    MeasureKeys(hEdit, "1 MB rows: Down and Up in turn", VK_DOWN, 100, VK_UP);
    MeasureKeys(hEdit, "1 MB rows: End, to the row's last column (first time)", VK_END, 1);
    MeasureRepaints(hEdit, "1 MB rows: full repaint at the rows' ends", 50);

    hEdit = OpenForMeasuring(hMain, argv[4], 4);
    if (!hEdit)
        return 5;
    MeasureRepaints(hEdit, "50 MB single row: full repaint", 100);
    MeasureKeys(hEdit, "50 MB single row: Right", VK_RIGHT, 100);
    MeasureKeys(hEdit, "50 MB single row: End (first time)", VK_END, 1);
    MeasureRepaints(hEdit, "50 MB single row: full repaint at its end", 50);

    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hMain, &dwProcessId);
    if (const HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcessId))
    {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof(counters);
        using PFN = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
        const auto pfn = reinterpret_cast<PFN>(reinterpret_cast<void*>(::GetProcAddress(::LoadLibraryA("psapi.dll"), "GetProcessMemoryInfo")));
        if (pfn && pfn(hProcess, &counters, sizeof(counters)))
            std::printf("program working set with the four documents open: %zu MB (peak %zu MB)\n",
                        static_cast<size_t>(counters.WorkingSetSize >> 20), static_cast<size_t>(counters.PeakWorkingSetSize >> 20));
        ::CloseHandle(hProcess);
    }
    // The typed documents are not saved: each question is answered No.
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    for (int i = 0; i < 4 && app.IsRunning(); i++)
    {
        if (const HWND hAsk = app.WaitForWindow("#32770", nullptr, 10000))
            ::PostMessageA(hAsk, WM_COMMAND, IDNO, 0);
        ::Sleep(500);
    }
    app.WaitForExit(60000);
    return 0;
}
