/*
 * Implements the application object and the services around it. AfxWinMain fills in the app name
 * and profile path, then runs InitInstance and the message loop, whose idle phase updates the
 * command states of the main window. Settings go to a private INI file when no registry key is
 * set, and otherwise to HKEY_CURRENT_USER under Software, the key and the profile name; each Get
 * and Write pair picks the same store. Document commands go to a document manager the constructor
 * creates, and a recent-file list, read in LoadStdProfileSettings and written in ExitInstance,
 * drives the MRU menu items.
 */
#include "framework/win/WinApp.h"


#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/File.h"
#include "framework/win/Document.h"
#include "framework/win/FileDialog.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Menu.h"
#include "framework/win/Win32CodePage.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace
{
// Set by the CWinApp constructor, and cleared by the destructor only if it still points to that
// same object.
CWinApp* g_pApp = nullptr;

BOOL LoadStringResource(UINT nID, CString& strOut)
{
    // String tables hold counted UTF-16 strings; LoadStringA converts them to the active code page.
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    const WCHAR* pWide = nullptr;
    // With a buffer length of 0, LoadStringW returns a read-only pointer into the resource and the
    // string's length; the string is not NUL-terminated, so the length is passed on explicitly.
    const int nWide = ::LoadStringW(hInstance, nID, reinterpret_cast<LPWSTR>(&pWide), 0);
    if (nWide <= 0 || !pWide)
        return FALSE;
    // The first call measures, and the second converts straight into the string's buffer.
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, pWide, nWide, nullptr, 0, nullptr, nullptr);
    char* p = strOut.GetBufferSetLength(nBytes);
    ::WideCharToMultiByte(CP_ACP, 0, pWide, nWide, p, nBytes, nullptr, nullptr);
    strOut.ReleaseBuffer(nBytes);
    return TRUE;
}

// Each byte becomes two letters from 'A' to 'P', low nibble first; for example 0x3C gives 'M' then
// 'D'. GetProfileBinary reverses this.
CString IniBlobEncode(const BYTE* pData, UINT nBytes)
{
    CString str;
    for (UINT i = 0; i < nBytes; i++)
    {
        str += static_cast<char>('A' + (pData[i] & 0x0F));
        str += static_cast<char>('A' + ((pData[i] >> 4) & 0x0F));
    }
    return str;
}
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWnd* AfxGetMainWnd()
{
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName()
{
    return g_pApp ? g_pApp->m_strAppName.GetString() : "";
}

HINSTANCE AfxGetInstanceHandle()
{
    return ::GetModuleHandleA(nullptr);
}

void AfxInitPlatformSeams()
{
    // A function-local static, so the code-page tables are built once, on the first call, and live
    // until the program exits.
    static CWin32CodePage s_codePage;
    AfxSetCodePage(&s_codePage);
    AfxSetStringLoader(&LoadStringResource);
}

int AfxMessageBox(LPCTSTR pszText, UINT nType, UINT)
{
    // The active window becomes the owner only if it belongs to this process; otherwise the owner
    // is the main window when it is visible, or no window at all.
    HWND hOwner = ::GetActiveWindow();
    DWORD dwProcess = 0;
    if (hOwner)
        ::GetWindowThreadProcessId(hOwner, &dwProcess);
    if (!hOwner || dwProcess != ::GetCurrentProcessId())
    {
        CWnd* pMain = AfxGetMainWnd();
        hOwner = pMain && pMain->IsWindow() && pMain->IsWindowVisible() ? pMain->m_hWnd : nullptr;
    }
    return ::MessageBoxA(hOwner, pszText ? pszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    CString strPrompt;
    strPrompt.LoadString(nIDPrompt);
    return AfxMessageBox(strPrompt, nType, 0);
}

int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    // Installed before anything below loads a string resource.
    AfxInitPlatformSeams();
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    // The name comes from the constructor, or else from AFX_IDS_APP_TITLE, or else from the
    // executable's file name without its extension; for example edit.exe gives edit.
    if (pApp->m_strAppName.IsEmpty() && !pApp->m_strAppName.LoadString(AFX_IDS_APP_TITLE))
    {
        char szModule[MAX_PATH];
        ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
        CString strName = AfxGetFileName(szModule);
        const int nDot = strName.ReverseFind('.');
        pApp->m_strAppName = nDot > 0 ? strName.Left(nDot) : strName;
    }
    // The default profile is an INI file beside the executable with the same base name;
    // SetRegistryKey later replaces this path with the app name.
    if (pApp->m_strProfileName.IsEmpty())
    {
        char szModule[MAX_PATH];
        ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
        CString strIni(szModule);
        const int nDot = strIni.ReverseFind('.');
        pApp->m_strProfileName = (nDot > 0 ? strIni.Left(nDot) : strIni) + ".ini";
    }
    // Makes this app the settings store for code that works through INUVProfile, such as the
    // recent-file list.
    AfxSetProfile(pApp);

    int nReturn = -1;
    try
    {
        // A failed InitInstance destroys any main window it already created and still runs
        // ExitInstance, whose result becomes the exit code.
        if (!pApp->InitInstance())
        {
            if (pApp->m_pMainWnd && pApp->m_pMainWnd->IsWindow())
                pApp->m_pMainWnd->DestroyWindow();
            nReturn = pApp->ExitInstance();
        }
        else
            nReturn = pApp->Run();
    }
    catch (...)
    {
        // An exception that escapes startup or the loop is reported, and the function returns -1.
        AfxReportException("running the program");
    }
    return nReturn;
}

CWinApp::CWinApp(LPCTSTR pszAppName) : m_strAppName(pszAppName)
{
    // A second CWinApp object would replace this global pointer.
    g_pApp = this;
    m_pDocManager = std::make_unique<CDocManager>();
}

CWinApp::~CWinApp()
{
    if (AfxGetProfile() == this)
        AfxSetProfile(nullptr);
    // Documents are torn down while AfxGetApp still returns this object.
    m_pDocManager.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    // This is the wParam of the WM_QUIT that ended PumpMessage, the code given to PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinApp::IsIdleMessage(const MSG* pMsg)
{
    // A mouse move counts as activity only when the position or the kind of message changed since
    // the last one.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
    {
        // A repeated mouse move at the same place is not a reason to update again.
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;   // the caret-blink timer
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    const HWND hWndMain = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    // Walks from the target window up through its parents, giving each attached C++ window a
    // chance to filter, and stops at the main window so windows above it never see the message.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndMain)
            return FALSE;
    }
    // Reached for messages with no window and for windows outside the main window's tree; the main
    // window still gets to filter them.
    return m_pMainWnd && m_pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinApp::PumpMessage()
{
    // GetMessage returns -1 on failure, so a test of <= 0 covers both quit and error.
    const BOOL bRet = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    if (bRet <= 0)
        return FALSE;   // WM_QUIT (or a failure of the queue)
    BOOL bHandled = FALSE;
    try
    {
        bHandled = PreTranslateMessage(&m_msgCur);
    }
    catch (...)
    {
        AfxReportException("filtering a message");
        // A filter that throws counts as having handled the message, so the message is not
        // dispatched.
        bHandled = TRUE;
    }
    if (!bHandled)
    {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinApp::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG msgPeek;
    for (;;)
    {
        // Idle work runs only while the queue is empty, calling OnIdle with a growing count until
        // it returns FALSE.
        while (bIdle && !::PeekMessageA(&msgPeek, nullptr, 0, 0, PM_NOREMOVE))
        {
            BOOL bMore = FALSE;
            try
            {
                bMore = OnIdle(lIdleCount++);
            }
            catch (...)
            {
                AfxReportException("updating the window");
            }
            if (!bMore)
                bIdle = FALSE;
        }
        do
        {
            // Messages are pumped until the queue is empty; any message IsIdleMessage accepts
            // turns idle processing back on, starting again at count 0.
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur))
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msgPeek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // With this base class an idle phase makes at most two calls: count 0 updates command states,
    // and count 1 deletes temporary window wrappers and ends the phase.
    if (lCount <= 0)
    {
        // Command states of the main window and everything in it: bars, panes, titles.
        if (m_pMainWnd && m_pMainWnd->IsWindow() && m_pMainWnd->IsWindowVisible())
        {
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        return TRUE;
    }
    AfxDeleteTempWindows();
    return FALSE;
}

BOOL CWinApp::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CWinApp::SetRegistryKey(LPCTSTR pszRegistryKey)
{
    // From now on settings go to the registry, and the profile name becomes the app name, which is
    // used as the last key level instead of an INI path.
    m_strRegistryKey = pszRegistryKey;
    m_strProfileName = m_strAppName;
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_strRegistryKey.IsEmpty())
        return nullptr;
    HKEY hSoftware = nullptr;
    HKEY hCompany = nullptr;
    HKEY hApp = nullptr;
    // Opens or creates the key path level by level and closes the intermediate keys; the caller
    // owns the returned key. The result is null on any failure.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoftware) == ERROR_SUCCESS)
    {
        DWORD dw = 0;
        if (::RegCreateKeyExA(hSoftware, m_strRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                              nullptr, &hCompany, &dw) == ERROR_SUCCESS)
        {
            ::RegCreateKeyExA(hCompany, m_strProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                              nullptr, &hApp, &dw);
        }
    }
    if (hSoftware)
        ::RegCloseKey(hSoftware);
    if (hCompany)
        ::RegCloseKey(hCompany);
    return hApp;
}

HKEY CWinApp::GetSectionKey(LPCTSTR pszSection)
{
    HKEY hApp = GetAppRegistryKey();
    if (!hApp)
        return nullptr;
    HKEY hSection = nullptr;
    DWORD dw = 0;
    ::RegCreateKeyExA(hApp, pszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &hSection, &dw);
    ::RegCloseKey(hApp);
    // The caller must close the returned section key.
    return hSection;
}

namespace
{
// Opens HKCU\Software\<key>\<app>\<section> for reading, without creating anything.
HKEY OpenSectionForReading(const CString& strRegistryKey, const CString& strProfileName, LPCTSTR pszSection)
{
    // Reading never creates keys, so a missing section returns the defaults without leaving empty
    // keys behind.
    CString strPath;
    strPath.Format("Software\\%s\\%s\\%s", strRegistryKey.GetString(), strProfileName.GetString(), pszSection);
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}
}

UINT CWinApp::GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault)
{
    if (!pszSection || !pszEntry)
        return static_cast<UINT>(nDefault);
    if (m_strRegistryKey.IsEmpty())
        return ::GetPrivateProfileIntA(pszSection, pszEntry, nDefault, m_strProfileName);
    HKEY hKey = OpenSectionForReading(m_strRegistryKey, m_strProfileName, pszSection);
    if (!hKey)
        return static_cast<UINT>(nDefault);
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD dwSize = sizeof(dwValue);
    const LONG lResult = ::RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &dwSize);
    ::RegCloseKey(hKey);
    // Only a four-byte REG_DWORD counts; any other type falls back to nDefault.
    if (lResult != ERROR_SUCCESS || dwType != REG_DWORD || dwSize != sizeof(dwValue))
        return static_cast<UINT>(nDefault);
    return dwValue;
}

CString CWinApp::GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault)
{
    if (!pszSection || !pszEntry)
        return CString(pszDefault);
    if (m_strRegistryKey.IsEmpty())
    {
        // Read whole, however long: the buffer grows until the value fits with room to spare.
        std::vector<char> buffer(4096);
        for (;;)
        {
            const DWORD nRead = ::GetPrivateProfileStringA(pszSection, pszEntry, pszDefault ? pszDefault : "", buffer.data(),
                                                           static_cast<DWORD>(buffer.size()), m_strProfileName);
            // A read that fills the buffer to within two bytes may have been cut short, so the
            // buffer is quadrupled (4096, 16384, and so on). At 64 MiB or more, whatever was read
            // is returned.
            if (nRead + 2 < buffer.size() || buffer.size() >= (64u << 20))
                return CString(buffer.data(), static_cast<int>(nRead));
            buffer.resize(buffer.size() * 4);
        }
    }
    HKEY hKey = OpenSectionForReading(m_strRegistryKey, m_strProfileName, pszSection);
    if (!hKey)
        return CString(pszDefault);
    DWORD dwType = 0;
    DWORD dwSize = 0;
    LONG lResult = ::RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, nullptr, &dwSize);
    CString strValue(pszDefault);
    // Only string types under 1 MiB are read; any other value keeps the default.
    if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ) && dwSize < (1u << 20))
    {
        std::vector<char> buffer(dwSize + 1, '\0');
        lResult = ::RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, reinterpret_cast<BYTE*>(buffer.data()), &dwSize);
        if (lResult == ERROR_SUCCESS)
            strValue = CString(buffer.data());   // stops at the first NUL, terminated or not
    }
    ::RegCloseKey(hKey);
    return strValue;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, std::vector<BYTE>& data)
{
    data.clear();
    if (!pszSection || !pszEntry)
        return FALSE;
    if (m_strRegistryKey.IsEmpty())
    {
        const CString strText = GetProfileString(pszSection, pszEntry, "");
        // INI blobs are the letter pairs IniBlobEncode writes. An empty value, an odd length or
        // any letter outside 'A' to 'P' makes the call return FALSE.
        if (strText.IsEmpty() || strText.GetLength() % 2)
            return FALSE;
        for (int i = 0; i < strText.GetLength(); i += 2)
        {
            const int nLow = strText[i] - 'A';
            const int nHigh = strText[i + 1] - 'A';
            if (nLow < 0 || nLow > 15 || nHigh < 0 || nHigh > 15)
                return FALSE;
            data.push_back(static_cast<BYTE>(nLow | (nHigh << 4)));
        }
        return TRUE;
    }
    HKEY hKey = OpenSectionForReading(m_strRegistryKey, m_strProfileName, pszSection);
    if (!hKey)
        return FALSE;
    DWORD dwType = 0;
    DWORD dwSize = 0;
    LONG lResult = ::RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, nullptr, &dwSize);
    if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
    {
        // The buffer is sized from the first query, and data is emptied if the second read fails.
        data.resize(dwSize);
        lResult = ::RegQueryValueExA(hKey, pszEntry, nullptr, &dwType, data.data(), &dwSize);
        data.resize(lResult == ERROR_SUCCESS ? dwSize : 0);
    }
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS && dwType == REG_BINARY;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue)
{
    if (!pszSection || !pszEntry)
        return FALSE;
    if (m_strRegistryKey.IsEmpty())
    {
        CString strValue;
        strValue.Format("%d", nValue);
        return ::WritePrivateProfileStringA(pszSection, pszEntry, strValue, m_strProfileName);
    }
    HKEY hKey = GetSectionKey(pszSection);
    if (!hKey)
        return FALSE;
    const DWORD dwValue = static_cast<DWORD>(nValue);
    // A negative value is stored as its DWORD bit pattern, and GetProfileInt returns it as a UINT.
    const LONG lResult = ::RegSetValueExA(hKey, pszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue)
{
    if (!pszSection)
        return FALSE;
    if (m_strRegistryKey.IsEmpty())
        return ::WritePrivateProfileStringA(pszSection, pszEntry, pszValue, m_strProfileName);
    // A null entry deletes the whole section key with its subkeys, like the null-entry delete of
    // the INI branch; a section that is already gone counts as success.
    if (!pszEntry)
    {
        HKEY hApp = GetAppRegistryKey();
        if (!hApp)
            return FALSE;
        const LONG lResult = static_cast<LONG>(::SHDeleteKeyA(hApp, pszSection));
        ::RegCloseKey(hApp);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    HKEY hKey = GetSectionKey(pszSection);
    if (!hKey)
        return FALSE;
    LONG lResult;
    // A null value deletes the entry, and an entry that is already missing counts as deleted.
    if (!pszValue)
    {
        lResult = ::RegDeleteValueA(hKey, pszEntry);
        if (lResult == ERROR_FILE_NOT_FOUND)
            lResult = ERROR_SUCCESS;
    }
    else
        lResult = ::RegSetValueExA(hKey, pszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                                   static_cast<DWORD>(std::strlen(pszValue) + 1));
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, const BYTE* pData, UINT nBytes)
{
    if (!pszSection || !pszEntry)
        return FALSE;
    if (m_strRegistryKey.IsEmpty())
        return WriteProfileString(pszSection, pszEntry, IniBlobEncode(pData, nBytes));
    HKEY hKey = GetSectionKey(pszSection);
    if (!hKey)
        return FALSE;
    const LONG lResult = ::RegSetValueExA(hKey, pszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU == 0)
        return;
    // The list is capped at 16 entries, and start id 0 puts the first file at ID_FILE_MRU_FILE1.
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", static_cast<int>(std::min(nMaxMRU, 16u)));
    m_pRecentFileList->ReadList(*this);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(*this);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    m_pDocManager->AddDocTemplate(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR pszFileName)
{
    return m_pDocManager->OpenDocumentFile(pszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR pszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(pszPathName);
}

BOOL CWinApp::SaveAllModified()
{
    return m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const
{
    return m_pDocManager->GetOpenDocumentCount();
}

BOOL CWinApp::DoPromptFileName(CString& strFileName, LPCTSTR pszTitle, DWORD dwFlags, BOOL bOpenFileDialog, CDocTemplate*)
{
    CFileDialog dlg(bOpenFileDialog, nullptr, strFileName, dwFlags, "All Files (*.*)|*.*||", nullptr);
    dlg.m_ofn.lpstrTitle = pszTitle;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strFileName = dlg.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew()
{
    m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    CString strFileName;
    if (DoPromptFileName(strFileName, "Open", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        OpenDocumentFile(strFileName);
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    pd.Flags = PD_PRINTSETUP;
    if (::PrintDlgA(&pd))
    {
        if (pd.hDevMode)
            ::GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            ::GlobalFree(pd.hDevNames);
    }
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // The command id gives the list index. A file that fails to open is dropped from the list, and
    // the command counts as handled either way.
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize())
        return FALSE;
    const CString strPath = (*m_pRecentFileList)[nIndex];
    if (!OpenDocumentFile(strPath))
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

CRecentFileList::CRecentFileList(UINT nStartID, LPCTSTR pszSection, LPCTSTR pszEntryFormat, int nSize)
    : m_nStartID(nStartID), m_strSection(pszSection), m_strEntryFormat(pszEntryFormat), m_nMaxSize(nSize)
{
}

void CRecentFileList::Add(LPCTSTR pszPathName)
{
    if (!pszPathName || !*pszPathName)
        return;
    // Paths are normalised by AfxFullPath and compared without case, so an existing entry moves to
    // the front instead of appearing twice.
    const CString strPath = AfxFullPath(pszPathName);
    for (int i = 0; i < m_arNames.GetSize(); i++)
    {
        if (m_arNames[i].CompareNoCase(strPath) == 0)
        {
            m_arNames.RemoveAt(i);
            break;
        }
    }
    m_arNames.InsertAt(0, strPath);
    // The oldest entries fall off the end.
    if (m_arNames.GetSize() > m_nMaxSize)
        m_arNames.SetSize(m_nMaxSize);
}

void CRecentFileList::Remove(int nIndex)
{
    m_arNames.RemoveAt(nIndex);
}

void CRecentFileList::ReadList(INUVProfile& profile)
{
    m_arNames.RemoveAll();
    // Empty entries are skipped, so gaps in the stored numbering close up on reading.
    for (int i = 0; i < m_nMaxSize; i++)
    {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        const CString strPath = profile.GetProfileString(m_strSection, strEntry, "");
        if (!strPath.IsEmpty())
            m_arNames.Add(strPath);
    }
}

void CRecentFileList::WriteList(INUVProfile& profile)
{
    // The whole section is cleared first, so entries beyond the current count do not survive.
    profile.WriteProfileString(m_strSection, nullptr, nullptr);
    for (int i = 0; i < m_arNames.GetSize(); i++)
    {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        profile.WriteProfileString(m_strSection, strEntry, m_arNames[i]);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    auto* pMenuUI = dynamic_cast<CMenuCmdUI*>(pCmdUI);
    if (!pMenuUI)
    {
        // Another element (a command-bar placeholder) lists the files itself: it is usable when
        // there are any.
        pCmdUI->Enable(!m_arNames.IsEmpty());
        return;
    }
    const HMENU hMenu = pMenuUI->m_hMenu;
    const UINT nFirstID = ID_FILE_MRU_FILE1 + m_nStartID;
    // Every possible MRU item is removed by command id before the current ones are inserted at the
    // position of the item being updated.
    for (int i = 0; i < m_nMaxSize; i++)
        ::DeleteMenu(hMenu, nFirstID + static_cast<UINT>(i), MF_BYCOMMAND);
    if (m_arNames.IsEmpty())
    {
        ::InsertMenuA(hMenu, pMenuUI->m_nIndex, MF_STRING | MF_BYPOSITION | MF_GRAYED, nFirstID, "Recent File");
        pMenuUI->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(hMenu));
        pMenuUI->m_bEnableChanged = TRUE;
        return;
    }
    UINT nIndex = pMenuUI->m_nIndex;
    for (int i = 0; i < m_arNames.GetSize(); i++)
    {
        CString strName = GetDisplayName(i);
        // Ampersands are doubled so that the menu shows them literally, leaving &1, &2 and so on
        // as the only accelerators.
        strName.Replace("&", "&&");
        CString strItem;
        strItem.Format("&%d %s", i + 1, strName.GetString());
        ::InsertMenuA(hMenu, nIndex++, MF_STRING | MF_BYPOSITION, nFirstID + static_cast<UINT>(i), strItem);
    }
    // m_nIndex is set to the last inserted item and m_nIndexMax to the menu's new item count.
    pMenuUI->m_nIndex = nIndex - 1;
    pMenuUI->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(hMenu));
    pMenuUI->m_bEnableChanged = TRUE;
}

CString CRecentFileList::GetDisplayName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_arNames.GetSize())
        return CString();
    const CString& strPath = m_arNames[nIndex];
    char szDir[MAX_PATH + 1] = {};
    // Paths under the current directory are shown relative to it, compared without case; for
    // example, with current directory C:\Work, the file C:\Work\a.txt shows as a.txt.
    const DWORD n = ::GetCurrentDirectoryA(sizeof(szDir), szDir);
    // A result of 0, or one that does not fit the buffer, leaves the full path shown.
    if (n > 0 && n < sizeof(szDir))
    {
        CString strDir(szDir);
        if (strDir.Right(1) != "\\")
            strDir += '\\';
        if (strPath.GetLength() > strDir.GetLength() && strPath.Left(strDir.GetLength()).CompareNoCase(strDir) == 0)
            return strPath.Mid(strDir.GetLength());
    }
    return strPath;
}
