// CNUVLexoraConfigurationManager: the process's schemes and colour themes, loaded, chosen and watched.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "common/NUVNotifyConnectionMT.h"
#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "editor/lexer/config/NUVLexoraFileChangesMonitor.h"
#include "editor/lexer/config/NUVLexoraTextSchemesManager.h"
#include "framework/base/CriticalSection.h"
#include "framework/base/Event.h"
#include "framework/base/ThreadPriority.h"
#include "editor/text/NUVLexoraLexerLink.h"

namespace NUVLexoraLexAnalyser
{
// Reads a configuration that lists schemes and themes, from a configuration file in ini form
// ([Schemes] and [Themes]: name = path ; description, paths relative to the file's folder) or from
// texts in memory (one scheme text, one theme text and an index of names), loads every scheme into a
// template text schema and every theme, chooses a scheme by file extension, keeps a current theme,
// watches the files on a polling thread and reloads what changed. Listeners learn about reloads on
// the connection:
//   10  a scheme file changed and was reloaded: wParam its name (owned text), lParam the new template
//   11  a theme file changed and was reloaded: wParam its name (owned text), lParam the current theme
//       (the one every scheme now shows, null when none is loaded), to be applied by the listener
//   12  the configuration was (re)loaded, or the configuration file is missing: no parameters
// Events travel with the flags NUV_EVENT_POST_ASYNC; their payloads are owned by the events.
//
// One instance serves the process (shared by the text buffers, closed by the last one). Reference
// counted; the polling thread and the reload thread hold a reference while they run.
//
// Locks: the manager's lock guards the configuration (every public operation and the reaction to a
// changed file take it; templates and themes are handed out as references). A reload first stops
// the polling thread, without the lock, so that a poll waiting for the lock is never joined by a
// thread that holds it; reloads are serialised among themselves. Threads are never terminated: a
// thread that does not end within a bounded wait is left to finish on its own references.
class CNUVLexoraConfigurationManager : public CCmdTarget, private INUVLexoraFileChangesListener
{
public:
    static constexpr DWORD c_nEventSchemeReloaded = nuvLexEventSchemeReloaded;
    static constexpr DWORD c_nEventThemeReloaded = nuvLexEventThemeReloaded;
    static constexpr DWORD c_nEventConfigReloaded = nuvLexEventConfigReloaded;
    // Longest wait for a thread to end on a stop.
    static constexpr DWORD c_nStopWaitMs = 2000;

    CNUVLexoraConfigurationManager();

    // Reads the configuration file at the path and everything it lists, and watches those files.
    // An empty path switches file reading and watching off and loads the in-memory configuration.
    // A missing file gives no schemes and no themes, event 12, and the file stays watched.
    void ReloadConfig(LPCTSTR pszConfigFile);
    // Keeps copies of the three texts and loads them (no file reading, no watching). Returns FALSE
    // and changes nothing when the same texts are in force already: a new window that sets the
    // built-in texts does not reload every open document.
    BOOL SetInMemoryConfig(LPCTSTR pszConfigText, LPCTSTR pszSchemeText, LPCTSTR pszThemeText);
    // Reloads on the reload thread. A reload that runs already is abandoned and run again from the
    // start, so that two requests give at most one more reload. FALSE when no thread could start.
    BOOL ReloadConfigAsync(int nPriority = NUV_THREAD_PRIORITY_NORMAL);
    // Stops the polling and reload threads and empties both managers; later requests do nothing.
    void Close();

    // The first scheme in load order that accepts the extension (with its dot), or null.
    CNUVLexoraLexTextSchemaPtr GetSchemaForExt(const CString& strExt);
    CNUVLexoraLexTextSchemaPtr GetSchema(const CString& strName);
    // Makes the named theme current: every template is replaced by a copy in its colours (templates
    // handed out are never changed), and pSchema is coloured too. A name that is not loaded restores
    // the schemes' own colours.
    void SetTheme(const CString& strName, CNUVLexoraLexTextSchema* pSchema = nullptr);
    CString GetThemeName();
    CNUVLexoraColorThemePtr GetTheme(const CString& strName);
    CNUVLexoraColorThemePtr GetCurrentTheme();
    // Scheme and theme names in load order; the scheme entries as the configuration lists them.
    CStringArray GetSchemeNames();
    CNUVLexoraSchemaFileInfoList GetSchemeEntries();
    CStringArray GetThemeNames();
    CNUVNotifyConnectionMT* GetConnection() const { return m_pConnection.Get(); }

    CString GetConfigFile();
    // TRUE when the last reload found the configuration file larger than a configuration may be
    // (CNUVLexoraSectionManager::c_nMaxConfigBytes): nothing of it was read, as for a missing file.
    BOOL IsConfigTooLarge();
    BOOL IsFromFile();
    BOOL IsMonitoringFiles();
    // The polling thread's interval (3000 ms unless set); tests shorten it.
    void SetMonitorInterval(DWORD dwIntervalMs);
    // Whether the watch list holds the path (compared as the file system does), and its size.
    BOOL IsWatched(LPCTSTR pszPath);
    int GetWatchedCount();
    // One round of the polling thread's checks on the calling thread.
    void CheckFilesNow();
    // Number of reloads of the whole configuration that ran to their end.
    int GetReloadCount() const { return m_nReloads.load(); }
    // Waits up to dwTimeout ms until no reload runs or is asked for; TRUE when none does.
    BOOL WaitForReloads(DWORD dwTimeout);

    // The manager's lock; hold it to use a template or theme that another thread may change.
    CSyncObject* GetLock() { return &m_lock; }

    // The reaction to a changed file (kind 1 scheme, 2 theme, 4 configuration, 0 any; change 0
    // changed, 1 created, 2 deleted), as the polling thread calls it.
    void OnFileChanged(const CString& strPath, int nKind, int nChange) override;

protected:
    ~CNUVLexoraConfigurationManager() override;

private:
    // The reload itself; pAbandon (the reload thread's stop event), when signalled, abandons it.
    void RunReload(CEvent* pAbandon);
    void LoadThemes(CEvent* pAbandon, BOOL bFromFile);
    void LoadSchemes(CEvent* pAbandon, BOOL bFromFile);
    void ReloadThreadMain();
    void SendReloaded(DWORD dwEvent, const CString& strName, CCmdTarget* pObject);

    CCriticalSection m_lock;                 // the configuration
    CString m_strConfigText;                 // under m_lock; owned copies of the in-memory texts
    CString m_strSchemeText;                 // under m_lock
    CString m_strThemeText;                  // under m_lock
    BOOL m_bMonitorFiles = TRUE;             // under m_lock
    BOOL m_bFromFile = TRUE;                 // under m_lock
    BOOL m_bLoaded = FALSE;                  // under m_lock; a reload ran since the configuration was set
    BOOL m_bConfigTooLarge = FALSE;          // under m_lock; the last reload met a configuration file over the limit
    CString m_strConfigFile;                 // under m_lock
    CString m_strThemeName = "Default";      // under m_lock
    CNUVLexoraColorThemesManager m_themes;   // under m_lock
    CNUVLexoraTextSchemesManager m_schemes;  // under m_lock (its templates also have a lock of their own)
    CNUVLexoraFileChangesMonitor m_FileMonitor;   // its own lock; filled under m_lock, started and stopped under m_mutexReload
    CNUVSmartPtrInternalT<CNUVNotifyConnectionMT> m_pConnection;

    std::mutex m_mutexReload;                // serialises reloads and the starting and stopping of polling
    std::mutex m_mutexAsync;
    std::condition_variable m_cvAsync;       // with m_mutexAsync: the reload thread ended a run or ended
    std::thread m_threadReload;              // under m_mutexAsync
    BOOL m_bReloadPending = FALSE;           // under m_mutexAsync; a reload was asked for and has not started
    BOOL m_bReloadRunning = FALSE;           // under m_mutexAsync; the reload thread runs
    BOOL m_bClosed = FALSE;                  // under m_mutexAsync
    int m_nReloadPriority = NUV_THREAD_PRIORITY_NORMAL;   // under m_mutexAsync
    CEvent m_evReloadStop{FALSE, TRUE};      // manual reset: the running reload is abandoned
    std::atomic<int> m_nReloads{0};
};
using CNUVLexoraConfigurationManagerPtr = CNUVSmartPtrInternalT<CNUVLexoraConfigurationManager>;
}
