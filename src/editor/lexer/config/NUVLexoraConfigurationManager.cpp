/*
 * Loads, reloads and watches the lexer configuration. ReloadConfig and SetInMemoryConfig record
 * under m_lock where the configuration comes from, then call RunReload. RunReload stops polling,
 * empties both managers, loads themes before schemes, posts event 12 and restarts polling.
 * ReloadConfigAsync runs the same RunReload on one reload thread, which loops while requests are
 * pending; the stop event lets a newer request abandon the current run. OnFileChanged, called by
 * polling, reloads only the changed theme or scheme files and queues a full reload for the
 * configuration file. Close marks the manager closed, waits a bounded time for the thread and
 * empties everything.
 */
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"

#include "editor/lexer/config/NUVLexoraSectionManager.h"
#include "framework/base/FileSystem.h"

namespace NUVLexoraLexAnalyser
{
CNUVLexoraConfigurationManager::CNUVLexoraConfigurationManager()
    : m_pConnection(CNUVSmartPtrInternalT<CNUVNotifyConnectionMT>::Adopt(new CNUVNotifyConnectionMT()))
{
}

CNUVLexoraConfigurationManager::~CNUVLexoraConfigurationManager()
{
    // Close sets m_bClosed and the stop event first, so the reload thread's loop returns.
    Close();
    // The reload thread holds a reference while it runs; when it released the last one, this is
    // that thread.
    if (m_threadReload.joinable())
    {
        // Joining the current thread would make std::thread::join throw, so the thread that
        // dropped the last reference detaches itself instead.
        if (m_threadReload.get_id() == std::this_thread::get_id())
            m_threadReload.detach();
        else
            m_threadReload.join();
    }
}

void CNUVLexoraConfigurationManager::ReloadConfig(LPCTSTR pszConfigFile)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        m_strConfigFile = pszConfigFile ? pszConfigFile : "";
        // An empty path means the in-memory configuration; watching follows file reading.
        m_bFromFile = m_strConfigFile.IsEmpty() ? FALSE : TRUE;
        m_bMonitorFiles = m_bFromFile;
    }
    RunReload(nullptr);
}

BOOL CNUVLexoraConfigurationManager::SetInMemoryConfig(LPCTSTR pszConfigText, LPCTSTR pszSchemeText, LPCTSTR pszThemeText)
{
    const CString strConfig(pszConfigText ? pszConfigText : "");
    const CString strScheme(pszSchemeText ? pszSchemeText : "");
    const CString strTheme(pszThemeText ? pszThemeText : "");
    {
        CSingleLock lock(&m_lock, TRUE);
        // m_bLoaded is set only by RunReload, so the first call always loads even when the texts
        // are empty.
        if (m_bLoaded && !m_bFromFile && m_strConfigText == strConfig && m_strSchemeText == strScheme && m_strThemeText == strTheme)
            return FALSE;
        m_strConfigText = strConfig;
        m_strSchemeText = strScheme;
        m_strThemeText = strTheme;
        m_strConfigFile.Empty();
        m_bFromFile = FALSE;
        m_bMonitorFiles = FALSE;
    }
    RunReload(nullptr);
    return TRUE;
}

void CNUVLexoraConfigurationManager::RunReload(CEvent* pAbandon)
{
    // Held for the whole reload, so synchronous and threaded reloads never overlap.
    std::lock_guard<std::mutex> lockReload(m_mutexReload);
    {
        std::lock_guard<std::mutex> lockAsync(m_mutexAsync);
        if (m_bClosed)
            return;
    }
    // Polling stops before the lock is taken: a poll may be waiting for it.
    m_FileMonitor.Stop(c_nStopWaitMs);
    BOOL bMonitor;
    // Stays TRUE when the configuration file is missing or too large, so event 12 is posted for
    // those too.
    BOOL bSend12 = TRUE;
    {
        CSingleLock lock(&m_lock, TRUE);
        m_FileMonitor.RemoveAll();
        m_themes.RemoveAll();
        m_schemes.RemoveAll();
        m_bLoaded = TRUE;
        bMonitor = m_bMonitorFiles;
        const BOOL bFromFile = m_bFromFile;
        BOOL bGoOn = TRUE;
        m_bConfigTooLarge = FALSE;
        if (bFromFile)
        {
            CString strConfig = m_strConfigFile;
            // The file is added even when it is missing, so that its creation can be noticed. When
            // watching is off, it is removed again at once.
            const BOOL bExists = m_FileMonitor.AddFile(strConfig, CNUVLexoraFileChangesMonitor::nuvFileConfig);
            if (!bMonitor)
                m_FileMonitor.RemoveAll();
            // A file over the limit is treated as missing: nothing is loaded, but event 12 is
            // still posted.
            m_bConfigTooLarge = bExists && CNUVLexoraSectionManager::IsTooLarge(strConfig);
            if (!bExists || m_bConfigTooLarge)
                bGoOn = FALSE;
            else
                m_FileMonitor.SetBaseFolder(CNUVLexoraSectionManager::GetFolderOf(strConfig));
        }
        if (bGoOn)
        {
            // Themes come first because LoadSchemes colours each scheme with the current theme
            // from m_themes.
            LoadThemes(pAbandon, bFromFile);
            LoadSchemes(pAbandon, bFromFile);
            // Each scheme was coloured by the current theme as it was loaded.
            if (pAbandon && pAbandon->IsSignalled())
                bSend12 = FALSE;   // the next reload sends it
        }
    }
    if (bSend12)
    {
        // Counts only reloads that posted event 12, so abandoned runs are not counted. The event
        // is posted after m_lock is released.
        m_nReloads++;
        m_pConnection->SendEvent(c_nEventConfigReloaded, 0, 0, NUV_EVENT_POST_ASYNC);
    }
    // m_bClosed is checked under m_mutexAsync, the same mutex Close sets it under, so polling
    // never restarts after Close has marked the manager closed.
    std::lock_guard<std::mutex> lockAsync(m_mutexAsync);
    if (bMonitor && !m_bClosed)
        m_FileMonitor.Start(this, this);
}

void CNUVLexoraConfigurationManager::LoadThemes(CEvent* pAbandon, BOOL bFromFile)
{
    const CNUVLexoraSchemaFileInfoList arThemes =
        bFromFile ? CNUVLexoraSectionManager::ReadFileSection(m_strConfigFile, "Themes")
                  : CNUVLexoraSectionManager::ReadMemorySection(m_strConfigText.View(), "Themes");
    for (NUV_EDIT_SCHEMAFILEINFO info : arThemes)
    {
        if (pAbandon && pAbandon->IsSignalled())
            return;
        if (!bFromFile)
        {
            // In memory, every name in [Themes] is loaded from the same single theme text.
            m_themes.AddThemeFromText(info.csName, m_strThemeText.View());
            continue;
        }
        // Each theme file is added to the watch list before it is loaded.
        if (m_bMonitorFiles)
            m_FileMonitor.AddFile(info.csValue, CNUVLexoraFileChangesMonitor::nuvFileTheme);
        m_themes.AddThemeFromFile(info.csName, info.csValue);
    }
}

void CNUVLexoraConfigurationManager::LoadSchemes(CEvent* pAbandon, BOOL bFromFile)
{
    const CNUVLexoraSchemaFileInfoList arSchemes =
        bFromFile ? CNUVLexoraSectionManager::ReadFileSection(m_strConfigFile, "Schemes")
                  : CNUVLexoraSectionManager::ReadMemorySection(m_strConfigText.View(), "Schemes");
    // Looked up once for all schemes; null when no theme of that name is loaded.
    const CNUVLexoraColorThemePtr ptrTheme = m_themes.GetTheme(m_strThemeName);
    for (NUV_EDIT_SCHEMAFILEINFO info : arSchemes)
    {
        if (pAbandon && pAbandon->IsSignalled())
            return;
        CNUVLexoraLexTextSchemaPtr ptrSchema;
        {
            // Scheme parsing runs under the schemes manager's lock, taken while m_lock is already
            // held by RunReload.
            CSingleLock lockRead(&m_schemes.GetLock(), TRUE);
            if (bFromFile)
            {
                if (m_bMonitorFiles)
                    m_FileMonitor.AddFile(info.csValue, CNUVLexoraFileChangesMonitor::nuvFileScheme);
                ptrSchema = CNUVLexoraTextSchemesManager::LoadFromFile(info.csName, info.csValue);
            }
            else
                ptrSchema = CNUVLexoraTextSchemesManager::LoadFromText(info.csName, m_strSchemeText.View());
        }
        ptrSchema->ApplyTheme(ptrTheme.Get());
        m_schemes.Add(info, ptrSchema);
    }
}

BOOL CNUVLexoraConfigurationManager::ReloadConfigAsync(int nPriority)
{
    std::unique_lock<std::mutex> lock(m_mutexAsync);
    if (m_bClosed)
        return FALSE;
    m_bReloadPending = TRUE;
    m_nReloadPriority = nPriority;
    if (m_bReloadRunning)
    {
        // Merged: the running reload gives up and the thread runs one more from the start.
        m_evReloadStop.SetEvent();
        return TRUE;
    }
    // The old thread has already cleared m_bReloadRunning, so only its exit remains. It must be
    // joined before the assignment, because assigning to a joinable std::thread calls
    // std::terminate.
    if (m_threadReload.joinable())
        m_threadReload.join();   // it has ended its work; only its last steps remain
    m_evReloadStop.ResetEvent();
    m_bReloadRunning = TRUE;
    try
    {
        // The thread's reference keeps the manager alive. Its Release may be the last one, which
        // is why the destructor can run on this thread.
        CNUVSmartPtrInternalT<CNUVLexoraConfigurationManager> ptrSelf = CNUVSmartPtrInternalT<CNUVLexoraConfigurationManager>::AddRef(this);
        m_threadReload = std::thread([ptrSelf]() mutable {
            ptrSelf->ReloadThreadMain();
            ptrSelf.Release();
        });
    }
    catch (const std::exception&)
    {
        // Thread creation failed: the request is dropped so that WaitForReloads does not wait for
        // it.
        m_bReloadRunning = FALSE;
        m_bReloadPending = FALSE;
        return FALSE;
    }
    return TRUE;
}

void CNUVLexoraConfigurationManager::ReloadThreadMain()
{
    int nPriority;
    {
        std::lock_guard<std::mutex> lock(m_mutexAsync);
        // The priority is read once per thread, so requests merged into a running thread do not
        // change it.
        nPriority = m_nReloadPriority;
    }
    NUVSetCurrentThreadPriority(nPriority);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutexAsync);
            // The thread ends only when no request is pending. Clearing m_bReloadRunning and
            // notifying wakes WaitForReloads and Close.
            if (!m_bReloadPending || m_bClosed)
            {
                m_bReloadPending = FALSE;
                m_bReloadRunning = FALSE;
                m_cvAsync.notify_all();
                return;
            }
            m_bReloadPending = FALSE;
            // Reset before the run, so a stop meant for the previous run does not abandon this
            // one. For example, request A starts run 1, and request B sets pending and the stop
            // event: run 1 gives up, the loop sees pending and runs once more.
            m_evReloadStop.ResetEvent();
        }
        try
        {
            RunReload(&m_evReloadStop);
        }
        catch (...)
        {
            // Nothing leaves this thread; the configuration stays as far as it was loaded.
        }
        // Notifies after every run, though the idle predicate becomes true only when the loop
        // exits.
        m_cvAsync.notify_all();
    }
}

BOOL CNUVLexoraConfigurationManager::WaitForReloads(DWORD dwTimeout)
{
    std::unique_lock<std::mutex> lock(m_mutexAsync);
    auto idle = [this] { return !m_bReloadRunning && !m_bReloadPending; };
    // INFINITE waits without a time limit rather than being taken as a number of milliseconds.
    if (dwTimeout == INFINITE)
    {
        m_cvAsync.wait(lock, idle);
        return TRUE;
    }
    return m_cvAsync.wait_for(lock, std::chrono::milliseconds(dwTimeout), idle) ? TRUE : FALSE;
}

void CNUVLexoraConfigurationManager::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexAsync);
        m_bClosed = TRUE;
        // A queued request is dropped, and the stop event abandons a running reload at its next
        // theme or scheme.
        m_bReloadPending = FALSE;
        m_evReloadStop.SetEvent();
    }
    // A reload in progress gives up at its next step; polling ends.
    {
        std::unique_lock<std::mutex> lock(m_mutexAsync);
        // The wait is bounded by c_nStopWaitMs.
        m_cvAsync.wait_for(lock, std::chrono::milliseconds(c_nStopWaitMs), [this] { return !m_bReloadRunning; });
        // Joins only a thread that has finished and is not the caller. Otherwise the thread is
        // detached and ends on its own reference.
        if (!m_bReloadRunning && m_threadReload.joinable() && m_threadReload.get_id() != std::this_thread::get_id())
            m_threadReload.join();
        else if (m_threadReload.joinable())
            m_threadReload.detach();   // it ends on its own reference
    }
    {
        // Taking m_mutexReload waits out a reload in progress; polling is stopped before m_lock is
        // taken, as in RunReload.
        std::lock_guard<std::mutex> lockReload(m_mutexReload);
        m_FileMonitor.Stop(c_nStopWaitMs);
        CSingleLock lock(&m_lock, TRUE);
        m_FileMonitor.RemoveAll();
        m_schemes.RemoveAll();
        m_themes.RemoveAll();
    }
}

CNUVLexoraLexTextSchemaPtr CNUVLexoraConfigurationManager::GetSchemaForExt(const CString& strExt)
{
    CSingleLock lock(&m_lock, TRUE);
    return m_schemes.GetSchemaForExt(strExt);
}

CNUVLexoraLexTextSchemaPtr CNUVLexoraConfigurationManager::GetSchema(const CString& strName)
{
    CSingleLock lock(&m_lock, TRUE);
    return m_schemes.GetSchema(strName);
}

void CNUVLexoraConfigurationManager::SetTheme(const CString& strName, CNUVLexoraLexTextSchema* pSchema)
{
    CSingleLock lock(&m_lock, TRUE);
    // The name is kept even when no such theme is loaded, so a later reload picks it up.
    m_strThemeName = strName;
    const CNUVLexoraColorThemePtr ptrTheme = m_themes.GetTheme(strName);
    m_schemes.ApplyTheme(ptrTheme.Get());
    // Colours a schema held outside the manager, which the templates' recolouring does not reach.
    if (pSchema)
        pSchema->ApplyTheme(ptrTheme.Get());
}

CString CNUVLexoraConfigurationManager::GetThemeName()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_strThemeName;
}

CNUVLexoraColorThemePtr CNUVLexoraConfigurationManager::GetTheme(const CString& strName)
{
    CSingleLock lock(&m_lock, TRUE);
    return m_themes.GetTheme(strName);
}

CNUVLexoraColorThemePtr CNUVLexoraConfigurationManager::GetCurrentTheme()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_themes.GetTheme(m_strThemeName);
}

CStringArray CNUVLexoraConfigurationManager::GetSchemeNames()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_schemes.GetNames();
}

CNUVLexoraSchemaFileInfoList CNUVLexoraConfigurationManager::GetSchemeEntries()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_schemes.GetEntries();
}

CStringArray CNUVLexoraConfigurationManager::GetThemeNames()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_themes.GetThemeNames();
}

CString CNUVLexoraConfigurationManager::GetConfigFile()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_strConfigFile;
}

BOOL CNUVLexoraConfigurationManager::IsConfigTooLarge()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_bConfigTooLarge;
}

BOOL CNUVLexoraConfigurationManager::IsFromFile()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_bFromFile;
}

BOOL CNUVLexoraConfigurationManager::IsMonitoringFiles()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_bMonitorFiles;
}

void CNUVLexoraConfigurationManager::SetMonitorInterval(DWORD dwIntervalMs)
{
    // The monitor has its own lock, so these calls do not take m_lock.
    m_FileMonitor.SetInterval(dwIntervalMs);
}

BOOL CNUVLexoraConfigurationManager::IsWatched(LPCTSTR pszPath)
{
    return m_FileMonitor.IsWatched(pszPath);
}

int CNUVLexoraConfigurationManager::GetWatchedCount()
{
    return m_FileMonitor.GetFileCount();
}

void CNUVLexoraConfigurationManager::CheckFilesNow()
{
    m_FileMonitor.CheckFiles(this);
}

void CNUVLexoraConfigurationManager::SendReloaded(DWORD dwEvent, const CString& strName, CCmdTarget* pObject)
{
    m_pConnection->SendEvent(dwEvent, CNUVNotifyParam::Text(strName), CNUVNotifyParam::Object(pObject), NUV_EVENT_POST_ASYNC);
}

void CNUVLexoraConfigurationManager::OnFileChanged(const CString& strPath, int nKind, int nChange)
{
    (void)nChange;
    {
        // Changes reported after Close are ignored.
        std::lock_guard<std::mutex> lock(m_mutexAsync);
        if (m_bClosed)
            return;
    }
    CStringArray arThemes;
    CNUVLexoraColorThemePtr ptrCurrent;
    std::vector<std::pair<CString, CNUVLexoraLexTextSchemaPtr>> arSchemes;
    BOOL bReload = FALSE;
    // Paths are compared by their file-system key, so two spellings of one file match.
    const CString strKey = NUVFileSystem::GetPathKey(strPath);
    {
        CSingleLock lock(&m_lock, TRUE);
        // The kinds are bit flags, and 0 means unknown, so an unknown change is tried as every
        // kind.
        if (nKind == 0 || (nKind & CNUVLexoraFileChangesMonitor::nuvFileTheme))
        {
            // Every theme read from the file; the current one may be among them or inherit from one.
            arThemes = m_themes.ReloadTheme(strPath);
            if (arThemes.GetSize() > 0)
            {
                ptrCurrent = m_themes.GetTheme(m_strThemeName);
                // After a theme reload every template is recoloured with the current theme, which
                // may now differ.
                m_schemes.ApplyTheme(ptrCurrent.Get());
            }
        }
        if (nKind == 0 || (nKind & CNUVLexoraFileChangesMonitor::nuvFileScheme))
        {
            const CNUVLexoraColorThemePtr ptrTheme = m_themes.GetTheme(m_strThemeName);
            for (const NUV_EDIT_SCHEMAFILEINFO& info : m_schemes.GetEntries())
            {
                // Several entries may name one file; each of them is reloaded.
                if (NUVFileSystem::GetPathKey(info.csValue) != strKey)
                    continue;
                CNUVLexoraLexTextSchemaPtr ptrSchema;
                {
                    CSingleLock lockRead(&m_schemes.GetLock(), TRUE);
                    ptrSchema = CNUVLexoraTextSchemesManager::LoadFromFile(info.csName, info.csValue);
                }
                ptrSchema->ApplyTheme(ptrTheme.Get());
                arSchemes.emplace_back(info.csName, ptrSchema);
            }
            // New templates replace the old ones once every matching entry has loaded. The list
            // also carries the events sent later.
            for (const auto& entry : arSchemes)
                m_schemes.Replace(entry.first, entry.second);
        }
        if (nKind == 0 || (nKind & CNUVLexoraFileChangesMonitor::nuvFileConfig))
        {
            // Kind 0 (unknown) reloads only for the configuration file itself.
            bReload = (nKind & CNUVLexoraFileChangesMonitor::nuvFileConfig) || (m_bFromFile && NUVFileSystem::GetPathKey(m_strConfigFile) == strKey);
        }
    }
    // Events are sent after m_lock is released.
    for (int i = 0; i < arThemes.GetSize(); i++)
        SendReloaded(c_nEventThemeReloaded, arThemes[i], ptrCurrent.Get());
    for (const auto& entry : arSchemes)
        SendReloaded(c_nEventSchemeReloaded, entry.first, entry.second.Get());
    if (bReload)
        ReloadConfigAsync(NUV_THREAD_PRIORITY_NORMAL);
}
}
