/*
 * Gives the test program one application object, connected once before any test by a gtest global
 * environment, and adds helpers for answering message boxes, pumping messages, ending a workspace
 * and handling temporary files. CMessageBoxAnswer installs a hook on the current thread and
 * publishes itself through a thread_local pointer, so the static hook procedure can find the
 * answerer of its own thread. CloseTestWorkspace uses such an answerer to say No to save prompts.
 * It then destroys the main window, drains the queue and replaces the document manager, so the
 * next test starts without windows, queued messages or templates.
 */
#include "support/win/WinTestSupport.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "framework/win/DocTemplate.h"
#include "framework/win/FrameWnd.h"

#define ID_TEST_APP_COMMAND 104

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_TEST_APP_COMMAND, OnAppCommand)
END_MESSAGE_MAP()

namespace
{
CTestApp g_app;
// The static hook has no object of its own; this pointer hands it the answerer that is live on the
// same thread, and thread_local keeps answerers on different threads apart.
thread_local CMessageBoxAnswer* t_pAnswer = nullptr;

// The framework's seams are connected once, as the program's entry point does.
class CPlatformEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        AfxInitPlatformSeams();
        g_app.m_hInstance = ::GetModuleHandleA(nullptr);
        AfxSetProfile(&g_app);
    }
};
// Registered during static initialization, so gtest runs SetUp once before the first test; gtest
// owns the environment object from here on.
const auto* g_pEnvironment = ::testing::AddGlobalTestEnvironment(new CPlatformEnvironment);
}

CTestApp& GetTestApp()
{
    return g_app;
}

CMessageBoxAnswer::CMessageBoxAnswer(std::vector<int> arAnswers) : m_arAnswers(std::move(arAnswers))
{
    // The pointer is set before the hook is installed, so the hook never runs without an answerer
    // to use.
    t_pAnswer = this;
    m_hHook = ::SetWindowsHookExA(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
}

CMessageBoxAnswer::~CMessageBoxAnswer()
{
    ::UnhookWindowsHookEx(m_hHook);
    t_pAnswer = nullptr;
}

LRESULT CALLBACK CMessageBoxAnswer::Hook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // HCBT_ACTIVATE comes as a window is about to be activated, and wParam holds that window's
    // handle.
    if (nCode == HCBT_ACTIVATE && t_pAnswer)
    {
        const HWND hWnd = reinterpret_cast<HWND>(wParam);
        char szClass[32] = {};
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        // A message box: a dialog with the message text as control 0xFFFF.
        if (std::string(szClass) == "#32770" && ::GetDlgItem(hWnd, 0xFFFF))
        {
            char szText[1024] = {};
            ::GetDlgItemTextA(hWnd, 0xFFFF, szText, sizeof(szText));
            t_pAnswer->m_arTexts.push_back(szText);
            // The n-th box takes the n-th answer and later boxes reuse the last one: with answers
            // {IDYES, IDNO}, box 1 gives min(1,2)-1 = 0 (IDYES), box 2 gives 1 (IDNO) and box 3
            // gives min(3,2)-1 = 1 (IDNO again). The command is posted rather than sent, so the
            // box's own loop handles it after the activation ends.
            const size_t nIndex = std::min(t_pAnswer->m_arTexts.size(), t_pAnswer->m_arAnswers.size()) - 1;
            ::PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(t_pAnswer->m_arAnswers[nIndex]), 0);
        }
    }
    // The event is always passed on, whether or not a box was answered.
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

bool CreateTestFrame(CFrameWnd* pFrame, const char* pszTitle, int cx, int cy)
{
    const RECT rc = {0, 0, cx, cy};
    if (!pFrame->Create(nullptr, pszTitle, WS_OVERLAPPEDWINDOW, rc, nullptr, nullptr, 0, nullptr))
        return false;
    // SW_SHOWNA shows the frame without activating it, so a test window does not take the focus.
    pFrame->ShowWindow(SW_SHOWNA);
    pFrame->UpdateWindow();
    // Handles the creation and paint messages before the caller inspects the window.
    PumpMessages();
    return true;
}

void CloseTestWorkspace()
{
    CTestApp& app = GetTestApp();
    {
        // The answerer lives only in this block, so every save prompt raised while documents close
        // is answered No and none can block the test.
        CMessageBoxAnswer answer(IDNO);
        app.CloseAllDocuments(FALSE);
    }
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
    app.m_pMainWnd = nullptr;
    // Destroying the main window can leave a quit message queued; draining the queue keeps it from
    // ending a later test's message loop.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
    // A fresh document manager drops the document templates that this test registered.
    app.m_pDocManager = std::make_unique<CDocManager>();
}

std::string MakeTestFolder(const char* pszName)
{
    char szTemp[MAX_PATH] = {};
    ::GetTempPathA(sizeof(szTemp), szTemp);
    // The process id keeps concurrently running test programs apart; within one process the same
    // name yields the same folder, so its old files are deleted below.
    const std::string strFolder = std::string(szTemp) + "nuv-win-" + pszName + "-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(strFolder.c_str(), nullptr);
    WIN32_FIND_DATAA data;
    const HANDLE hFind = ::FindFirstFileA((strFolder + "\\*").c_str(), &data);
    if (hFind != INVALID_HANDLE_VALUE)
    {
        do
        {
            // Only plain files directly inside the folder are deleted; subfolders and their
            // contents stay. The read-only attribute is cleared first because DeleteFileA refuses
            // read-only files.
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            {
                const std::string strFile = strFolder + "\\" + data.cFileName;
                ::SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(strFile.c_str());
            }
        } while (::FindNextFileA(hFind, &data));
        ::FindClose(hFind);
    }
    return strFolder;
}

std::string ReadBytes(const std::string& strPath)
{
    std::string strBytes;
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (!pFile)
        return strBytes;
    char ar[4096];
    // Reads in 4096-byte chunks until fread returns 0; a file that cannot be opened gives an empty
    // string.
    for (size_t n; (n = std::fread(ar, 1, sizeof(ar), pFile)) > 0;)
        strBytes.append(ar, n);
    std::fclose(pFile);
    return strBytes;
}

void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    // If the file cannot be opened, nothing is written and the caller is not told.
    if (!pFile)
        return;
    std::fwrite(strBytes.data(), 1, strBytes.size(), pFile);
    std::fclose(pFile);
}

int CountFiles(const std::string& strFolder)
{
    int nCount = 0;
    WIN32_FIND_DATAA data;
    const HANDLE hFind = ::FindFirstFileA((strFolder + "\\*").c_str(), &data);
    // A missing folder counts as 0. Entries that are directories (which include "." and "..") are
    // never counted.
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            nCount++;
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    return nCount;
}
