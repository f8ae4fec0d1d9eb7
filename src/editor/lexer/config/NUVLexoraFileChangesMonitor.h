// CNUVLexoraFileChangesMonitor: watches scheme, theme and configuration files on a polling thread.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "framework/base/CmdTarget.h"
#include "framework/base/String.h"

namespace NUVLexoraLexAnalyser
{
// Told about changes of watched files, on the monitor's thread.
class INUVLexoraFileChangesListener
{
public:
    virtual ~INUVLexoraFileChangesListener() = default;
    // nKind: the kind given when the file was added (CNUVLexoraFileChangesMonitor::FileKind bits);
    // nChange: a CNUVLexoraFileChangesMonitor::FileChange.
    virtual void OnFileChanged(const CString& strPath, int nKind, int nChange) = 0;
};

// Watches a list of files by polling: every interval (3000 ms unless set) each file's existence,
// size and last-write time are compared with what was seen last. A file counts as changed when it
// appeared, its size differs, or its last-write time moved by more than half a second; a file that
// disappeared is reported deleted and stays watched under its path, so that it is reported created
// when it comes back; a file of the same name in the base folder is then watched as well. Paths are
// compared as the file system compares them (letter case counts where it does there).
//
// The polling thread runs at the lowest priority and holds a reference to the listener's object
// while it runs. Stopping waits a short bounded time; a thread that does not end in that time keeps
// its own state and is left to finish (threads are never terminated). Listener calls are made
// without the monitor's lock, so a listener may add or remove files.
class CNUVLexoraFileChangesMonitor
{
public:
    enum FileKind
    {
        nuvFileScheme = 1,
        nuvFileTheme = 2,
        nuvFileConfig = 4
    };
    enum FileChange
    {
        nuvFileChanged = 0,
        nuvFileCreated = 1,
        nuvFileDeleted = 2
    };
    static constexpr DWORD kDefaultIntervalMs = 3000;
    static constexpr uint64_t kTimeTolerance = 5000000;   // half a second, in 100 ns units

    CNUVLexoraFileChangesMonitor();
    ~CNUVLexoraFileChangesMonitor();
    CNUVLexoraFileChangesMonitor(const CNUVLexoraFileChangesMonitor&) = delete;
    CNUVLexoraFileChangesMonitor& operator=(const CNUVLexoraFileChangesMonitor&) = delete;

    // The folder relative paths are resolved against (with or without its final separator).
    void SetBaseFolder(LPCTSTR pszFolder);
    CString GetBaseFolder() const;
    // Watches a file. The path becomes its full form when it exists as given, else the base folder
    // joined with it when that exists; strPath receives the path watched. TRUE when the file exists.
    BOOL AddFile(CString& strPath, int nKind);
    void RemoveAll();
    int GetFileCount() const;
    BOOL IsWatched(LPCTSTR pszPath) const;

    // Starts the polling thread (nothing when it runs). pKeepAlive, when given, is referenced while
    // the thread runs. FALSE when no thread could be started.
    BOOL Start(INUVLexoraFileChangesListener* pListener, CCmdTarget* pKeepAlive = nullptr);
    // Stops the polling thread; TRUE when it ended within dwWaitMs. From the listener (the polling
    // thread itself) it only asks the thread to end.
    BOOL Stop(DWORD dwWaitMs = 2000);
    BOOL IsRunning() const;
    void SetInterval(DWORD dwIntervalMs);

    // One round of checks, reporting to the listener given to Start (or to pListener). The polling
    // thread calls it every interval; tests call it directly.
    void CheckFiles(INUVLexoraFileChangesListener* pListener = nullptr);

private:
    struct STATE;
    std::shared_ptr<STATE> m_pState;   // shared with the polling thread
    std::thread m_thread;
};
}
