/*
 * Starts the editor as a single instance. It sets up OLE, the common controls, the profile, the
 * lexer link and the one multi-document template, then opens files through the Open dialog before
 * the main frame is shown. A second start finds the first by the one name used for both the mutex
 * and the window class. It forwards its arguments as WM_COPYDATA records and ends with FALSE from
 * InitInstance. The Open dialog's filter index and folder live in members that OnFileOpen updates,
 * InitInstance reads from the profile and the destructor writes back.
 */
#include "app/ScrivoraApp.h"

#include <cstdlib>
#include <cstring>

#include "app/AboutDlg.h"
#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/ScrivoraDoc.h"
#include "app/ScrivoraView.h"
#include "editor/lexer/driver/NUVLexoraBufferLexerLink.h"
#include "framework/base/FileSystem.h"
#include "framework/win/Document.h"
#include "framework/win/FileDialog.h"
#include "framework/win/View.h"

namespace
{
// The application object of the process.
CScrivoraApp theApp;

// How long a second start waits for the first instance's window while that instance is still
// starting (it holds the mutex before its window exists).
constexpr DWORD kFindWindowPatienceMs = 5000;
// With the patience above this gives up to 51 lookups, 100 ms apart, before a second start gives
// up.
constexpr DWORD kFindWindowStepMs = 100;
}

BEGIN_MESSAGE_MAP(CScrivoraApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_SAVE_ALL, OnFileSaveAll)
    ON_COMMAND(ID_FILE_CLOSE_ALL, OnFileCloseAll)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_ALL, OnUpdateNeedsDocument)
    ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE_ALL, OnUpdateNeedsDocument)
END_MESSAGE_MAP()

CScrivoraApp::CScrivoraApp()
{
}

CScrivoraApp::~CScrivoraApp()
{
    // The Open dialog's settings outlive the run. A second instance never got as far as a registry key.
    if (!m_strRegistryKey.IsEmpty())
    {
        // Both entries go to the Settings section that InitInstance reads, so a later run gets
        // them back.
        WriteProfileInt("Settings", "FilterIndex", m_nFilterIndex);
        WriteProfileString("Settings", "InitialDir", m_strInitialDir);
    }
    // The handle is null in a second instance or when creation failed, so only a first instance
    // closes a handle here.
    if (m_hInstanceMutex)
    {
        ::ReleaseMutex(m_hInstanceMutex);
        ::CloseHandle(m_hInstanceMutex);
        m_hInstanceMutex = nullptr;
    }
}

BOOL CScrivoraApp::RegisterMainWindowClass()
{
    // Zero-filled, so every field not set below, such as the background brush and the menu name,
    // stays zero.
    WNDCLASSA wc = {};
    // A class of this name already registered in this module counts as success, so a repeated call
    // does not fail.
    if (::GetClassInfoA(m_hInstance, kScrivoraInstanceName, &wc))
        return TRUE;
    wc.style = CS_DBLCLKS;
    // AfxWndProc hands the messages of windows of this class to the framework's message maps.
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = m_hInstance;
    wc.hIcon = ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(IDR_MAINFRAME));
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));   // the standard arrow
    // CheckSingleInstance calls FindWindowA with this same class name to find the running
    // instance.
    wc.lpszClassName = kScrivoraInstanceName;
    if (!::RegisterClassA(&wc))
    {
        AfxMessageBox("The main window class cannot be registered.", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

void CScrivoraApp::ForwardArguments(HWND hWndRunning)
{
    // Index 0 is the program path. Each later argument becomes one synchronous message, so the
    // receiver gets the paths in command-line order.
    for (int i = 1; i < __argc; i++)
    {
        // A relative path means the folder this start was given, not the running instance's.
        const CString strFull = NUVFileSystem::GetFullPath(__argv[i]);
        // The buffer is zero-filled and takes at most 259 characters, so the text stays
        // terminated. The full 260 bytes are sent whatever the path's length.
        char arPath[kCopyDataPathBytes] = {};
        std::strncpy(arPath, strFull, kCopyDataPathBytes - 1);
        arPath[kCopyDataPathBytes - 1] = '\0';
        COPYDATASTRUCT cds = {};
        cds.dwData = kCopyDataOpenFile;
        cds.cbData = kCopyDataPathBytes;
        // SendMessageA returns only after the receiver has handled the record, so this stack
        // buffer stays valid for the whole exchange.
        cds.lpData = arPath;
        ::SendMessageA(hWndRunning, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    }
}

BOOL CScrivoraApp::CheckSingleInstance()
{
    // The mutex is created unowned under the shared name. When another process made it first, a
    // handle is still returned and GetLastError reports ERROR_ALREADY_EXISTS.
    m_hInstanceMutex = ::CreateMutexA(nullptr, FALSE, kScrivoraInstanceName);
    // A null handle falls through, and this process goes on as a first instance.
    if (m_hInstanceMutex && ::GetLastError() == ERROR_ALREADY_EXISTS)
    {
        ::CloseHandle(m_hInstanceMutex);
        m_hInstanceMutex = nullptr;
        // The first instance may still be starting: give its window a few seconds to appear.
        HWND hWndRunning = nullptr;
        // The limit is tested after each lookup, so a last lookup happens when dwWaited reaches
        // 5000.
        for (DWORD dwWaited = 0;; dwWaited += kFindWindowStepMs)
        {
            hWndRunning = ::FindWindowA(kScrivoraInstanceName, nullptr);
            if (hWndRunning || dwWaited >= kFindWindowPatienceMs)
                break;
            ::Sleep(kFindWindowStepMs);
        }
        // When no window appears within the wait, this start ends without forwarding anything.
        if (!hWndRunning)
            return FALSE;
        ::ShowWindow(hWndRunning, SW_RESTORE);
        ::BringWindowToTop(hWndRunning);
        ::SetForegroundWindow(hWndRunning);
        // The window is restored and brought forward before the paths arrive. In either case this
        // start then returns FALSE.
        ForwardArguments(hWndRunning);
        return FALSE;
    }
    // Only a first instance registers the class, and a failed registration also ends start-up.
    return RegisterMainWindowClass();
}

BOOL CScrivoraApp::InitInstance()
{
    // This runs before everything else, so a second start does no OLE, profile or window work.
    if (!CheckSingleInstance())
        return FALSE;

    ::OleInitialize(nullptr);
    using PFNSETPROCESSDPIAWARE = BOOL(WINAPI*)();
    // SetProcessDPIAware is looked up at run time, so a user32 without it just skips the call.
    if (const HMODULE hUser = ::GetModuleHandleA("user32.dll"))
    {
        if (auto pfn = reinterpret_cast<PFNSETPROCESSDPIAWARE>(::GetProcAddress(hUser, "SetProcessDPIAware")))
            pfn();
    }
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);

    // This must come before LoadStdProfileSettings and any profile access. It sets
    // m_strRegistryKey, which the destructor checks before writing.
    SetRegistryKey("Tamberly Software Sample Applications");
    // Loads the recent-file list with room for four entries.
    LoadStdProfileSettings(4);

    // Every text buffer gets its parser and the shared configuration of schemes and themes.
    NUVLexoraLexAnalyser::CNUVLexoraBufferLexerLink::Install();
    // AddDocTemplate gives the template to the application's document manager. m_pDocTemplate
    // stays a direct pointer for Open, Save All and Close All.
    m_pDocTemplate = new CMultiDocTemplate(IDR_SCRIVOTYPE, RUNTIME_CLASS(CScrivoraDoc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CScrivoraView));
    AddDocTemplate(m_pDocTemplate);

    auto* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr))
        return FALSE;   // the frame deleted itself with its window
    // Both pointers are set only after LoadFrame succeeds. m_pMainWnd is what AfxGetMainWnd
    // returns to the views and documents.
    m_pMainFrame = pMainFrame;
    m_pMainWnd = pMainFrame;

    ::DragAcceptFiles(pMainFrame->m_hWnd, TRUE);

    // The only way files open at start-up: the Open dialog, while the main window is still hidden.
    OnFileOpen();
    // Start-up stops if no main window remains after the dialog.
    if (!m_pMainWnd)
        return FALSE;

    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();

    // Reads back what the destructor stored; the members' current values serve as defaults when
    // there is no entry.
    m_nFilterIndex = static_cast<int>(GetProfileInt("Settings", "FilterIndex", m_nFilterIndex));
    m_strInitialDir = GetProfileString("Settings", "InitialDir", m_strInitialDir);
    return TRUE;
}

void CScrivoraApp::OnFileOpen()
{
    CString strFilter;
    strFilter.LoadString(IDS_OPEN_FILTER);
    CFileDialog dlg(TRUE, nullptr, nullptr,
                    OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                    strFilter, nullptr);
    dlg.m_ofn.nFilterIndex = static_cast<DWORD>(m_nFilterIndex);
    // An empty folder passes null, so the dialog chooses its own starting folder.
    dlg.m_ofn.lpstrInitialDir = m_strInitialDir.IsEmpty() ? nullptr : m_strInitialDir.GetString();
    if (dlg.DoModal() != IDOK)
        return;
    // Each selected file is handled in turn. One that is already open only has its frame
    // activated; any other opens as a new, visible document.
    for (POSITION pos = dlg.GetStartPosition(); pos;)
    {
        const CString strPath = dlg.GetNextPathName(pos);
        if (!ActivateIfOpen(strPath))
            m_pDocTemplate->OpenDocumentFile(strPath, TRUE);
    }
    // Keeps the last selected filter for the next dialog and for the destructor.
    m_nFilterIndex = static_cast<int>(dlg.m_ofn.nFilterIndex);
    m_strInitialDir = dlg.m_ofn.lpstrInitialDir;
}

BOOL CScrivoraApp::ActivateIfOpen(LPCTSTR pszPath)
{
    // Paths are compared without regard to case. Only the frame of the document's first view is
    // activated.
    for (POSITION pos = m_pDocTemplate->GetFirstDocPosition(); pos;)
    {
        CDocument* pDoc = m_pDocTemplate->GetNextDoc(pos);
        if (pDoc->GetPathName().CompareNoCase(pszPath) != 0)
            continue;
        POSITION posView = pDoc->GetFirstViewPosition();
        if (posView)
        {
            CView* pView = pDoc->GetNextView(posView);
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->ActivateFrame(-1);
        }
        // Returns TRUE even when the document has no view, so the caller opens no second copy.
        return TRUE;
    }
    return FALSE;
}

void CScrivoraApp::OnFileSaveAll()
{
    for (POSITION pos = m_pDocTemplate->GetFirstDocPosition(); pos;)
    {
        CDocument* pDoc = m_pDocTemplate->GetNextDoc(pos);
        // Documents that are not modified are skipped. The first save that fails or is cancelled
        // stops the walk, and the documents after it stay unsaved.
        if (pDoc->IsModified() && !pDoc->DoFileSave())
            return;
    }
}

void CScrivoraApp::OnFileCloseAll()
{
    for (POSITION pos = m_pDocTemplate->GetFirstDocPosition(); pos;)
    {
        CDocument* pDoc = m_pDocTemplate->GetNextDoc(pos);   // the walk moves on before the document goes
        // SaveModified lets the user save, discard or cancel. A cancel or a failed save stops here
        // and leaves the rest open; unmodified documents close without a prompt.
        if (pDoc->IsModified() && !pDoc->SaveModified())
            return;
        pDoc->OnCloseDocument();
    }
}

void CScrivoraApp::OnUpdateNeedsDocument(CCmdUI* pCmdUI)
{
    // The null check covers update requests that come before InitInstance has made the template.
    pCmdUI->Enable(m_pDocTemplate && m_pDocTemplate->GetDocumentCount() > 0);
}

void CScrivoraApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}
