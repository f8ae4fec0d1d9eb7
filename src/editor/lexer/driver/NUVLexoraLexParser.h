// CNUVLexoraLexParser: a buffer's parser driver: its copy of the scheme, the background worker, the relay of parse events.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/NUVNotifyConnection.h"
#include "common/NUVNotifySinkImplMT.h"
#include "editor/lexer/driver/NUVLexoraLexParserSchemaOptions.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "framework/base/CriticalSection.h"
#include "framework/base/ThreadPriority.h"

class CNUVLexoraBufferManager;

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraColorTheme;

// Owned by one text buffer (reference counted). Holds the document's copy of a template text
// schema, decides whether a parse runs at once or on its worker thread, queues the regions that
// need parsing, waits for a quiet period after a burst of edits, lets a newer edit interrupt a
// running parse, and relays the schema's events 1 (parse started), 2 (block completed, wParam the
// block) and 3 (parse finished, wParam the result) on its own connection, on the thread that
// constructed it (flags 0).
//
// Every public operation is called on that (user-interface) thread. The worker exists while there
// is work or until its idle lifetime passes; it holds a reference to the parser while it runs.
//
// Locks, in the order taken: the thread-data lock (held by the worker for a whole queue run, and by
// the user-interface thread from BeginEdit until the edit was reported), then the text schema's
// locks. A stop request is seen by the running parse within one class run. Threads are never
// terminated: a worker that does not end within c_nJoinWaitMs is forgotten and ends on its own
// references without touching the queue or the text again.
//
// Positions given to OnTextChanged are the buffer's (1-based character columns); regions given to
// QueueBackgroundParse and kept in the queue are the text iterator's (0-based columns).
class CNUVLexoraLexParser : public CCmdTarget
{
public:
    static constexpr DWORD c_nJoinWaitMs = 2000;
    // Queued regions this few rows apart (or overlapping) are parsed as one; a queue longer than
    // c_nMaxQueue becomes one region. A burst of typing thus costs one parse, not one per key.
    static constexpr int c_nMergeRows = 8;
    static constexpr size_t c_nMaxQueue = 32;

    CNUVLexoraLexParser();

    // Stops the worker and drops the copy of the old scheme; with a template, keeps a copy of it
    // (made while pTemplateLock, when given, is held) and relays its events. Empties the options.
    void SetTextSchema(CNUVLexoraLexTextSchema* pTemplate, CSyncObject* pTemplateLock = nullptr);
    // The copy, or null.
    CNUVLexoraLexTextSchema* GetTextSchema() const { return m_ptrSchema.Get(); }
    // The template the copy was made from, or null.
    CNUVLexoraLexTextSchema* GetTemplate() const { return m_ptrTemplate.Get(); }
    // The options of the file class that accepts the extension, else the defaults.
    CNUVLexoraLexParserSchemaOptions GetParserOptions(const CString& strExt);
    // The options used when no file class accepts an extension.
    void SetDefaultOptions(const CNUVLexoraLexParserSchemaOptions& options);
    // Options that replace those of every extension (null: the scheme's again). Tests and
    // measurements use it for short waits.
    void SetOptionsOverride(const CNUVLexoraLexParserSchemaOptions* pOptions);

    // Stops a running parse and keeps the thread data (so that no parse starts) until EndEdit or
    // OnTextChanged; called before the text changes. Nested calls are one.
    void BeginEdit();
    // Lets the worker go on with what is queued.
    void EndEdit();
    // Text was inserted (it now lies between the positions) or deleted (it lay
    // between them): the blocks and queued regions move, and the region is parsed again, on the
    // worker after the quiet period or at once, as the options for the buffer's extension say. Ends
    // the edit begun with BeginEdit.
    void OnTextChanged(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd, NUVLexoraTextChange nChange,
                       CNUVLexoraBufferManager* pBuffer);
    // Queues a region for the worker (a start at or before (1, 0) with no end: the whole text,
    // which replaces everything queued; neither start nor end: nothing) and wakes it, starting it
    // when there is none. With bNoDelay the quiet period is skipped.
    void QueueBackgroundParse(CNUVLexoraBufferManager* pBuffer, const NUV_EDIT_POSITION& posStart,
                              const NUV_EDIT_POSITION& posEnd, int nAction, BOOL bNoDelay);
    // A full parse from the start: queued without delay with bBackground, else at once on this
    // thread (without events). Returns the result of a parse made at once, 0 when queued.
    int StartFullParse(CNUVLexoraBufferManager* pBuffer, BOOL bBackground);
    // Stops a running parse and returns when it has stopped; what it did not finish stays queued.
    void CancelParse();
    // Ends the worker (bounded wait) and empties the queue.
    void HaltBackgroundParse();
    // Stops the worker, ends the relay and drops the copy.
    void Close();
    // Applies a theme (null: the scheme's own colours) to the copy, between two runs of the worker.
    void ApplyTheme(const CNUVLexoraColorTheme* pTheme);

    CNUVNotifyConnection* GetConnection() const { return m_ptrConnection.Get(); }
    void SetThreadPriority(int nPriority) { m_nPriority = nPriority; }

    // State for tests and measurements.
    BOOL IsWorkerRunning();
    int GetQueueLength();
    // Waits until the queue is empty and no parse runs, pumping this thread's events; TRUE when so.
    BOOL WaitUntilIdle(DWORD dwTimeout);
    // Parses the worker ran (each region's ParseRange counts one).
    int GetWorkerParseCount() const { return m_nWorkerParses.load(); }

protected:
    ~CNUVLexoraLexParser() override;

private:
    struct WORKER;
    enum class EWake { request, exit, timeout };

    void WorkerMain(const std::shared_ptr<WORKER>& ptrWorker);
    EWake WaitForWake(WORKER& worker, DWORD dwTimeout);
    // One run over the queue (thread-data lock held). FALSE when the worker is to end.
    BOOL RunQueue(WORKER& worker);
    // With the thread-data lock held: starts a worker when there is none. FALSE when none could start.
    BOOL EnsureWorkerLocked();
    void Wake(BOOL bNoDelay);
    // Appends a region, merged with the queued regions it overlaps or nearly touches.
    void AddRegionLocked(const CNUVLexoraTextRegion& region);
    void ShiftQueueLocked(const NUV_EDIT_POSITION& P1, const NUV_EDIT_POSITION& P2, NUVLexoraTextChange nChange);
    void OnSchemaEvent(const CNUVNotifyEvent& event);
    void ReleaseSchema();

    // The thread data.
    CCriticalSection m_lockThreadData;
    CNUVLexoraBufferManager* m_pBuffer = nullptr;   // not owned: the buffer owns the parser
    std::vector<CNUVLexoraTextRegion> m_arQueue;    // oldest first; the worker takes the last
    std::shared_ptr<WORKER> m_ptrWorker;            // the current worker, or null
    int m_nHold = 0;                                // user-interface thread: BeginEdit holds the lock

    // Written by the user-interface thread with the worker stopped or the thread-data lock held.
    CNUVLexoraLexTextSchemaPtr m_ptrSchema;
    CNUVLexoraLexTextSchemaPtr m_ptrTemplate;

    std::mutex m_mutexOptions;
    std::map<CString, CNUVLexoraLexParserSchemaOptions> m_mapOptions;   // by lower-cased extension; under m_mutexOptions
    CNUVLexoraLexParserSchemaOptions m_defaultOptions;                  // under m_mutexOptions
    std::unique_ptr<CNUVLexoraLexParserSchemaOptions> m_ptrOverride;    // under m_mutexOptions

    std::mutex m_mutexWake;
    std::condition_variable m_cvWake;               // with m_mutexWake
    BOOL m_bRequest = FALSE;                        // under m_mutexWake; auto reset: taken by the wait that sees it
    BOOL m_bNoDelay = FALSE;                        // under m_mutexWake
    std::atomic<int> m_nWorkerParses{0};
    std::atomic<int> m_nPriority{NUV_THREAD_PRIORITY_NORMAL};

    CNUVSmartPtrInternalT<CNUVNotifyConnection> m_ptrConnection;
    CNUVNotifySinkImplMT<CNUVLexoraLexParser> m_schemaSink{this};
};
using CNUVLexoraLexParserPtr = CNUVSmartPtrInternalT<CNUVLexoraLexParser>;
}
