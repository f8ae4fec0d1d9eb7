// CScrivoraApp: the application object: single instance, the document template, the Open dialog.
#pragma once

#include "framework/win/WinApp.h"

class CMainFrame;
class CMultiDocTemplate;

// The one application object. Runs as a single instance per user logon: a second start hands its
// file arguments to the running instance and ends.
class CScrivoraApp : public CWinApp
{
public:
    CScrivoraApp();
    ~CScrivoraApp() override;

    BOOL InitInstance() override;

    // Activates the frame of an open document whose path equals pszPath (without regard to case);
    // TRUE when such a document exists, whether or not it had a view.
    BOOL ActivateIfOpen(LPCTSTR pszPath);

    CMainFrame* m_pMainFrame = nullptr;
    CMultiDocTemplate* m_pDocTemplate = nullptr;
    int m_nFilterIndex = 0;
    HANDLE m_hInstanceMutex = nullptr;
    CString m_strInitialDir;

protected:
    // FALSE when another instance runs (the arguments were handed to it) or the class cannot be made.
    BOOL CheckSingleInstance();
    BOOL RegisterMainWindowClass();
    // Sends each argument after the program path to the running instance's window, in order.
    void ForwardArguments(HWND hWndRunning);

    void OnFileOpen();
    void OnFileSaveAll();
    void OnFileCloseAll();
    void OnAppAbout();
    void OnUpdateNeedsDocument(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};

// The name of the single-instance mutex, the main window's class, and the class a second start looks for.
inline constexpr const char* kScrivoraInstanceName = "Tamberly-Scrivora-Sample";
// The record kind of a forwarded path and the record's size.
inline constexpr ULONG_PTR kCopyDataOpenFile = 1;
inline constexpr DWORD kCopyDataPathBytes = 260;
