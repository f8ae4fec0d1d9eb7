#include "editor/lexer/config/NUVLexoraFileChangesMonitor.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "common/NUVSmartPtr.h"
#include "editor/lexer/config/NUVLexoraSectionManager.h"
#include "framework/base/Event.h"
#include "framework/base/File.h"
#include "framework/base/FileSystem.h"
#include "framework/base/ThreadPriority.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
// What is known of one watched file.
struct FILE_ENTRY
{
    CString strPath;
    CString strKey;              // the path as the file system compares it
    int nKind = 0;
    BOOL bExists = FALSE;
    uint64_t nSize = 0;
    uint64_t nLastWriteTime = 0;
};

struct CHANGE
{
    CString strPath;
    int nKind;
    int nChange;
};

BOOL ReadStatus(const CString& strPath, FILE_ENTRY& entry)
{
    NUV_FILESTATUS status;
    if (!NUVFileSystem::GetStatus(strPath, status) || (status.dwAttributes & NUV_FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    entry.nSize = status.nSize;
    entry.nLastWriteTime = status.nLastWriteTime;
    return TRUE;
}

uint64_t Distance(uint64_t a, uint64_t b)
{
    return a > b ? a - b : b - a;
}
}

struct CNUVLexoraFileChangesMonitor::STATE
{
    mutable std::mutex mutex;
    std::vector<FILE_ENTRY> arFiles;                    // under mutex
    CString strBaseFolder;                              // under mutex
    DWORD dwIntervalMs = kDefaultIntervalMs;            // under mutex
    INUVLexoraFileChangesListener* pListener = nullptr; // under mutex
    CNUVSmartPtrInternalT<CCmdTarget> ptrKeepAlive;     // under mutex; held while the thread runs
    CEvent evStop{FALSE, TRUE};               // manual reset: the thread is asked to end
    CEvent evEnded{FALSE, TRUE};              // manual reset: the thread has ended
    std::atomic<std::thread::id> idThread{};

    // Compares every file with what was seen; returns the changes found (the entries updated).
    std::vector<CHANGE> Check()
    {
        std::lock_guard lock(mutex);
        std::vector<CHANGE> arChanges;
        // Entries added on the way (files that take a missing file's place) are checked too.
        for (size_t i = 0; i < arFiles.size(); i++)
            CheckEntry(i, arChanges);
        return arChanges;
    }

    void CheckEntry(size_t nEntry, std::vector<CHANGE>& arChanges)
    {
        FILE_ENTRY& entry = arFiles[nEntry];
        FILE_ENTRY now;
        if (ReadStatus(entry.strPath, now))
        {
            const BOOL bCreated = !entry.bExists;
            if (bCreated || now.nSize != entry.nSize || Distance(now.nLastWriteTime, entry.nLastWriteTime) > kTimeTolerance)
            {
                entry.bExists = TRUE;
                entry.nSize = now.nSize;
                entry.nLastWriteTime = now.nLastWriteTime;
                arChanges.push_back({entry.strPath, entry.nKind, bCreated ? nuvFileCreated : nuvFileChanged});
            }
            return;
        }
        if (!entry.bExists)
            return;
        entry.bExists = FALSE;
        arChanges.push_back({entry.strPath, entry.nKind, nuvFileDeleted});
        // A file of that name in the base folder is watched too, in its own entry. The entry of
        // the missing file stays: the configuration names that path, and the file may come back
        // (a save that deletes and re-creates it, a checkout).
        if (strBaseFolder.IsEmpty())
            return;
        FILE_ENTRY moved;
        moved.strPath = strBaseFolder + AfxGetFileName(entry.strPath);
        moved.strKey = NUVFileSystem::GetPathKey(moved.strPath);
        moved.nKind = entry.nKind;
        if (FindEntry(moved.strKey) || !ReadStatus(moved.strPath, moved))
            return;
        moved.nSize = 0;
        moved.nLastWriteTime = 0;
        arFiles.push_back(moved);   // reported as created on its first check below
    }

    FILE_ENTRY* FindEntry(const CString& strKey)
    {
        for (FILE_ENTRY& entry : arFiles)
            if (entry.strKey == strKey)
                return &entry;
        return nullptr;
    }
};

CNUVLexoraFileChangesMonitor::CNUVLexoraFileChangesMonitor() : m_pState(std::make_shared<STATE>())
{
}

CNUVLexoraFileChangesMonitor::~CNUVLexoraFileChangesMonitor()
{
    Stop();
}

void CNUVLexoraFileChangesMonitor::SetBaseFolder(LPCTSTR pszFolder)
{
    const CString strFolder = CNUVLexoraSectionManager::WithFinalSeparator(pszFolder);
    std::lock_guard lock(m_pState->mutex);
    m_pState->strBaseFolder = strFolder;
}

CString CNUVLexoraFileChangesMonitor::GetBaseFolder() const
{
    std::lock_guard lock(m_pState->mutex);
    return m_pState->strBaseFolder;
}

BOOL CNUVLexoraFileChangesMonitor::AddFile(CString& strPath, int nKind)
{
    std::lock_guard lock(m_pState->mutex);
    FILE_ENTRY entry;
    entry.nKind = nKind;
    if (ReadStatus(strPath, entry))
        entry.strPath = NUVFileSystem::GetFullPath(strPath);
    else
    {
        const CString strInBase = m_pState->strBaseFolder + strPath;
        if (!CNUVLexoraSectionManager::IsAbsolutePath(strPath) && !m_pState->strBaseFolder.IsEmpty() && ReadStatus(strInBase, entry))
            entry.strPath = NUVFileSystem::GetFullPath(strInBase);
        else
            entry.strPath = strPath;
    }
    entry.bExists = ReadStatus(entry.strPath, entry);
    entry.strKey = NUVFileSystem::GetPathKey(entry.strPath);
    strPath = entry.strPath;
    if (FILE_ENTRY* pExisting = m_pState->FindEntry(entry.strKey))
    {
        pExisting->nKind |= nKind;
        return entry.bExists;
    }
    m_pState->arFiles.push_back(entry);
    return entry.bExists;
}

void CNUVLexoraFileChangesMonitor::RemoveAll()
{
    std::lock_guard lock(m_pState->mutex);
    m_pState->arFiles.clear();
}

int CNUVLexoraFileChangesMonitor::GetFileCount() const
{
    std::lock_guard lock(m_pState->mutex);
    return static_cast<int>(m_pState->arFiles.size());
}

BOOL CNUVLexoraFileChangesMonitor::IsWatched(LPCTSTR pszPath) const
{
    const CString strKey = NUVFileSystem::GetPathKey(pszPath);
    std::lock_guard lock(m_pState->mutex);
    return m_pState->FindEntry(strKey) != nullptr;
}

void CNUVLexoraFileChangesMonitor::SetInterval(DWORD dwIntervalMs)
{
    std::lock_guard lock(m_pState->mutex);
    m_pState->dwIntervalMs = std::max<DWORD>(dwIntervalMs, 1);
}

void CNUVLexoraFileChangesMonitor::CheckFiles(INUVLexoraFileChangesListener* pListener)
{
    if (!pListener)
    {
        std::lock_guard lock(m_pState->mutex);
        pListener = m_pState->pListener;
    }
    for (const CHANGE& change : m_pState->Check())
    {
        if (pListener)
            pListener->OnFileChanged(change.strPath, change.nKind, change.nChange);
    }
}

BOOL CNUVLexoraFileChangesMonitor::IsRunning() const
{
    return m_thread.joinable() && !m_pState->evEnded.Lock(0);
}

BOOL CNUVLexoraFileChangesMonitor::Start(INUVLexoraFileChangesListener* pListener, CCmdTarget* pKeepAlive)
{
    // A thread asked to end (also by its listener) is waited for, and a new one starts.
    if (IsRunning() && !m_pState->evStop.IsSignalled())
        return TRUE;
    if (m_thread.joinable())
        Stop();
    {
        std::lock_guard lock(m_pState->mutex);
        m_pState->pListener = pListener;
        m_pState->ptrKeepAlive = CNUVSmartPtrInternalT<CCmdTarget>::AddRef(pKeepAlive);
    }
    m_pState->evStop.ResetEvent();
    m_pState->evEnded.ResetEvent();
    try
    {
        std::shared_ptr<STATE> pState = m_pState;
        m_thread = std::thread([pState] {
            pState->idThread.store(std::this_thread::get_id());
            NUVSetCurrentThreadPriority(NUV_THREAD_PRIORITY_LOWEST);
            for (;;)
            {
                DWORD dwInterval;
                INUVLexoraFileChangesListener* pListenerNow;
                {
                    std::lock_guard lock(pState->mutex);
                    dwInterval = pState->dwIntervalMs;
                    pListenerNow = pState->pListener;
                }
                if (pState->evStop.Lock(dwInterval))
                    break;
                try
                {
                    for (const CHANGE& change : pState->Check())
                    {
                        if (pState->evStop.Lock(0))
                            break;
                        if (pListenerNow)
                            pListenerNow->OnFileChanged(change.strPath, change.nKind, change.nChange);
                    }
                }
                catch (...)
                {
                    // A listener's failure must not end the process from this thread.
                }
            }
            CNUVSmartPtrInternalT<CCmdTarget> ptrRelease;
            {
                std::lock_guard lock(pState->mutex);
                ptrRelease = std::move(pState->ptrKeepAlive);
            }
            ptrRelease.Release();
            pState->evEnded.SetEvent();
        });
    }
    catch (const std::exception&)
    {
        std::lock_guard lock(m_pState->mutex);
        m_pState->ptrKeepAlive.Release();
        return FALSE;
    }
    return TRUE;
}

BOOL CNUVLexoraFileChangesMonitor::Stop(DWORD dwWaitMs)
{
    m_pState->evStop.SetEvent();
    // Asked from the polling thread itself (a listener): it ends after this call; the owner's next
    // Start or Stop waits for it. The thread object belongs to the owner's thread: not touched here.
    if (m_pState->idThread.load() == std::this_thread::get_id())
        return FALSE;
    if (!m_thread.joinable())
        return TRUE;
    if (m_pState->evEnded.Lock(dwWaitMs))
    {
        m_thread.join();
        return TRUE;
    }
    // The thread keeps its state alive and finishes on its own; a new state serves from now on.
    m_thread.detach();
    auto pNew = std::make_shared<STATE>();
    {
        std::lock_guard lock(m_pState->mutex);
        pNew->arFiles = m_pState->arFiles;
        pNew->strBaseFolder = m_pState->strBaseFolder;
        pNew->dwIntervalMs = m_pState->dwIntervalMs;
    }
    m_pState = std::move(pNew);
    return FALSE;
}
}
