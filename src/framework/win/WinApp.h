// CWinApp: the application object: start-up, the message loop with idle updates, the profile, documents.
#pragma once

#include <memory>

#include "framework/base/Collections.h"
#include "framework/base/Profile.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Wnd.h"

class CDocument;
class CRecentFileList;

// The one application object of the process (a static object of the program). Keeps its settings
// in the registry under HKEY_CURRENT_USER\Software\<registry key>\<application name> once
// SetRegistryKey was called, else in an ini file beside the program; it is the process's profile.
class CWinApp : public CCmdTarget, public INUVProfile
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop; returns the exit code.
    virtual int Run();
    // Called when the message queue is empty; returns TRUE to be called again before waiting.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Gets and dispatches one message; FALSE on WM_QUIT.
    BOOL PumpMessage();
    virtual BOOL IsIdleMessage(const MSG* pMsg);

    // Profile.
    void SetRegistryKey(LPCTSTR pszRegistryKey);
    UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) override;
    CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault = nullptr) override;
    BOOL GetProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, std::vector<BYTE>& data) override;
    BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) override;
    BOOL WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue) override;
    BOOL WriteProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, const BYTE* pData, UINT nBytes) override;
    // The application's key (created when missing); null without a registry key. The caller closes it.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR pszSection);
    // Reads the recent-file list (nMaxMRU entries) from the profile.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    virtual CDocument* OpenDocumentFile(LPCTSTR pszFileName);
    virtual void AddToRecentFileList(LPCTSTR pszPathName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;
    // Shows an Open or Save As dialog for a document; FALSE when cancelled.
    BOOL DoPromptFileName(CString& strFileName, LPCTSTR pszTitle, DWORD dwFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo) override;

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;       // the application title (string 57344, else the program's name)
    CString m_strRegistryKey;   // empty: settings go to the ini file
    CString m_strProfileName;   // the application's key name under the registry key, or the ini file path
    std::unique_ptr<CDocManager> m_pDocManager;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    friend int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);
    MSG m_msgCur{};
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;
};

// A list of recently used files kept in the profile section "Recent File List" as "File1".."FileN".
class CRecentFileList
{
public:
    CRecentFileList(UINT nStartID, LPCTSTR pszSection, LPCTSTR pszEntryFormat, int nSize);
    int GetSize() const { return m_arNames.GetSize(); }
    const CString& operator[](int nIndex) const { return m_arNames[nIndex]; }
    // The name shown for an entry: relative to the current folder when the file lies below it,
    // else the full path.
    CString GetDisplayName(int nIndex) const;
    // Moves the path to the top (an existing entry for the same file, in any letter case, moves up).
    void Add(LPCTSTR pszPathName);
    void Remove(int nIndex);
    void ReadList(INUVProfile& profile);
    void WriteList(INUVProfile& profile);
    // Replaces the menu item of the update with one item per file ("&1 name"), or a disabled
    // "Recent File" item when the list is empty.
    void UpdateMenu(CCmdUI* pCmdUI);

private:
    UINT m_nStartID;
    CString m_strSection;
    CString m_strEntryFormat;
    int m_nMaxSize;
    CStringArray m_arNames;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
// A message box owned by the main window, with the application's name as its caption.
int AfxMessageBox(LPCTSTR pszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
// Runs the application object: called by the program's entry point.
int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);
// Connects the framework's seams to the platform (string resources, code page, profile).
void AfxInitPlatformSeams();
