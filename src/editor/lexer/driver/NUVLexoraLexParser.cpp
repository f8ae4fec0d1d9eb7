/*
 * Runs the parses of one schema clone over a queue of text regions, either on the caller's thread
 * or on one detached worker thread. The thread data (schema, template, buffer, queue) is guarded
 * by the re-entrant m_lockThreadData. BeginEdit takes and keeps that lock, first breaking any
 * running parse through the schema's break event; EndEdit releases it and wakes the worker. Each
 * edit shifts the schema's blocks and the queued regions, then parses the edited range again,
 * either at once or by queueing it. The worker waits for a request, waits out a quiet period, then
 * works through the queue from its back. Schema events go out on the parser's own connection.
 */
#include "editor/lexer/driver/NUVLexoraLexParser.h"

#include <chrono>

#include "common/NUVNotifyThreadDispatcher.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"

namespace NUVLexoraLexAnalyser
{
// One worker thread's own state; shared by the thread and the parser, so that a forgotten worker
// keeps it while it finishes.
struct CNUVLexoraLexParser::WORKER
{
    std::atomic<bool> bExit{false};   // the worker is to end (set once)
    CEvent evEnded{FALSE, TRUE};      // manual reset: the thread function has returned
    // Lets HaltBackgroundParse tell when it is running on the worker itself, where waiting for
    // evEnded could not succeed.
    std::atomic<std::thread::id> idThread{};
};

namespace
{
NUV_EDIT_POSITION ToIterPos(const NUV_EDIT_POSITION& pos)
{
    // Edit positions are moved back one column before they reach the schema, with 0 kept at 0:
    // column 5 becomes 4, column 0 stays 0.
    return NUV_EDIT_POSITION(pos.nLine, pos.nCol > 0 ? pos.nCol - 1 : 0);
}
}

CNUVLexoraLexParser::CNUVLexoraLexParser()
    : m_ptrConnection(CNUVSmartPtrInternalT<CNUVNotifyConnection>::Adopt(new CNUVNotifyConnection()))
{
    // The handlers are registered once here; SetTextSchema only advises them on each new clone's
    // connection.
    m_schemaSink.SetHandler(CNUVLexoraLexTextSchema::c_nEventParseStarted, &CNUVLexoraLexParser::OnSchemaEvent);
    m_schemaSink.SetHandler(CNUVLexoraLexTextSchema::c_nEventBlockCompleted, &CNUVLexoraLexParser::OnSchemaEvent);
    m_schemaSink.SetHandler(CNUVLexoraLexTextSchema::c_nEventParseFinished, &CNUVLexoraLexParser::OnSchemaEvent);
}

CNUVLexoraLexParser::~CNUVLexoraLexParser()
{
    Close();
}

void CNUVLexoraLexParser::SetTextSchema(CNUVLexoraLexTextSchema* pTemplate, CSyncObject* pTemplateLock)
{
    // The worker is stopped and the old clone closed before the new one is set, so no parse runs
    // across the switch.
    HaltBackgroundParse();
    ReleaseSchema();
    if (!pTemplate)
        return;
    CNUVLexoraLexTextSchemaPtr ptrClone;
    {
        // The template's lock is held only for the copy. Afterwards the parser works on its own
        // clone; the reference to the template only keeps it alive.
        CSingleLock lock(pTemplateLock, TRUE);
        ptrClone = pTemplate->Clone();
    }
    {
        CSingleLock lock(&m_lockThreadData, TRUE);
        m_ptrSchema = ptrClone;
        m_ptrTemplate = CNUVLexoraLexTextSchemaPtr::AddRef(pTemplate);
    }
    CNUVNotifyConnection* pConnection = ptrClone->GetConnection();
    m_schemaSink.Advise(pConnection, CNUVLexoraLexTextSchema::c_nEventParseStarted);
    m_schemaSink.Advise(pConnection, CNUVLexoraLexTextSchema::c_nEventBlockCompleted);
    m_schemaSink.Advise(pConnection, CNUVLexoraLexTextSchema::c_nEventParseFinished);
}

void CNUVLexoraLexParser::ReleaseSchema()
{
    // Unadvising first keeps the old clone's events from arriving while it closes. The options
    // cache is emptied because its entries were read from that clone's file classes.
    m_schemaSink.UnadviseAll();
    CNUVLexoraLexTextSchemaPtr ptrOld;
    {
        CSingleLock lock(&m_lockThreadData, TRUE);
        ptrOld = std::move(m_ptrSchema);
        m_ptrTemplate.Release();
    }
    if (ptrOld)
        ptrOld->Close();
    std::lock_guard<std::mutex> lock(m_mutexOptions);
    m_mapOptions.clear();
}

// The lookup order is: the override, then the cache keyed by the lower-cased extension, then the
// options read from the schema's matching file class, and last the defaults. Defaults are not
// cached, so a class found later is still read.
CNUVLexoraLexParserSchemaOptions CNUVLexoraLexParser::GetParserOptions(const CString& strExt)
{
    const CString strKey = NUVLexLower(strExt);
    std::lock_guard<std::mutex> lock(m_mutexOptions);
    if (m_ptrOverride)
        return *m_ptrOverride;
    auto it = m_mapOptions.find(strKey);
    if (it != m_mapOptions.end())
        return it->second;
    CNUVLexoraLexTextSchema* pSchema = m_ptrSchema.Get();
    const CNUVLexoraLexClass* pClass = pSchema ? pSchema->FindFileClass(strExt, TRUE) : nullptr;
    if (!pClass)
        return m_defaultOptions;
    CNUVLexoraLexParserSchemaOptions options;
    options.ReadFrom(pClass);
    m_mapOptions[strKey] = options;
    return options;
}

void CNUVLexoraLexParser::SetDefaultOptions(const CNUVLexoraLexParserSchemaOptions& options)
{
    std::lock_guard<std::mutex> lock(m_mutexOptions);
    m_defaultOptions = options;
}

void CNUVLexoraLexParser::SetOptionsOverride(const CNUVLexoraLexParserSchemaOptions* pOptions)
{
    std::lock_guard<std::mutex> lock(m_mutexOptions);
    m_ptrOverride.reset(pOptions ? new CNUVLexoraLexParserSchemaOptions(*pOptions) : nullptr);
}

// Must be called with m_lockThreadData held. Merges the new region with the queued regions it
// absorbs and appends the result at the back, which is where RunQueue takes work first.
void CNUVLexoraLexParser::AddRegionLocked(const CNUVLexoraTextRegion& region)
{
    CNUVLexoraTextRegion merged = region;
    // An invalid end means the region runs to the end of the text.
    const BOOL bToEnd = !region.posEnd.IsValidData();
    // A region's last position: its end, or its start for one without an end (to the text's end).
    auto Near = [](const CNUVLexoraTextRegion& a, const CNUVLexoraTextRegion& b) {
        const NUV_EDIT_POSITION aEnd = a.posEnd.IsValidData() ? std::max(a.posStart, a.posEnd) : NUV_EDIT_POSITION::MAXPOS;
        const NUV_EDIT_POSITION bEnd = b.posEnd.IsValidData() ? std::max(b.posStart, b.posEnd) : NUV_EDIT_POSITION::MAXPOS;
        const NUV_EDIT_POSITION aStart = a.posStart.IsValidData() ? a.posStart : NUV_EDIT_POSITION::POS_BEGIN;
        const NUV_EDIT_POSITION bStart = b.posStart.IsValidData() ? b.posStart : NUV_EDIT_POSITION::POS_BEGIN;
        const auto Gap = [](const NUV_EDIT_POSITION& from, const NUV_EDIT_POSITION& to) {
            return static_cast<int64_t>(to.nLine) - static_cast<int64_t>(from.nLine);
        };
        return Gap(aEnd, bStart) <= c_nMergeRows && Gap(bEnd, aStart) <= c_nMergeRows;
    };
    BOOL bEndless = bToEnd;
    // The loop walks from the back, so erasing index i leaves the indices still to visit
    // unchanged. While the queue holds c_nMaxQueue or more regions, a region is merged even when
    // it is not near; this bounds the queue's length.
    for (size_t i = m_arQueue.size(); i-- > 0;)
    {
        const CNUVLexoraTextRegion& queued = m_arQueue[i];
        if (m_arQueue.size() < c_nMaxQueue && !Near(queued, merged))
            continue;
        // An invalid start counts as the text's beginning, so the merged start is the earlier of
        // the two.
        merged.posStart = std::min(merged.posStart.IsValidData() ? merged.posStart : NUV_EDIT_POSITION::POS_BEGIN,
                                   queued.posStart.IsValidData() ? queued.posStart : NUV_EDIT_POSITION::POS_BEGIN);
        // One endless region makes the merge endless; otherwise the merged end is the latest end
        // of the two.
        if (!queued.posEnd.IsValidData())
            bEndless = TRUE;
        else if (merged.posEnd.IsValidData())
            merged.posEnd = std::max(merged.posEnd, std::max(queued.posStart, queued.posEnd));
        m_arQueue.erase(m_arQueue.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // An invalid end position marks a region that reaches the end of the text.
    if (bEndless)
        merged.posEnd = NUV_EDIT_POSITION();
    m_arQueue.push_back(merged);
}

void CNUVLexoraLexParser::BeginEdit()
{
    // Holds are not counted: m_nHold is only 0 or 1 here. A second BeginEdit by the holder returns
    // without locking again, so a single EndEdit releases the hold.
    if (m_nHold > 0)
        return;
    // Lock(0) fails while another thread holds the thread data, as RunQueue does for its whole
    // run.
    if (!m_lockThreadData.Lock(0))
    {
        // A queue run holds the thread data: its parse stops at its next check.
        if (m_ptrSchema)
            m_ptrSchema->GetBreakEvent().SetEvent();
        m_lockThreadData.Lock(INFINITE);
    }
    // The break is reset under the lock, so it cannot stop the next parse.
    if (m_ptrSchema)
        m_ptrSchema->GetBreakEvent().ResetEvent();
    m_nHold = 1;
}

void CNUVLexoraLexParser::EndEdit()
{
    if (m_nHold == 0)
        return;
    m_nHold = 0;
    // Whether to wake the worker is read before the unlock, while the queue cannot change.
    const BOOL bWork = !m_arQueue.empty();
    m_lockThreadData.Unlock();
    // The worker is not told to skip its quiet period.
    if (bWork)
        Wake(FALSE);
}

void CNUVLexoraLexParser::CancelParse()
{
    // Taking the hold and giving it back breaks a running parse. The queue is kept and, when it is
    // not empty, the worker is woken to resume it.
    BeginEdit();
    EndEdit();
}

void CNUVLexoraLexParser::ShiftQueueLocked(const NUV_EDIT_POSITION& P1, const NUV_EDIT_POSITION& P2, NUVLexoraTextChange nChange)
{
    for (CNUVLexoraTextRegion& region : m_arQueue)
    {
        // Each queued start and end is mapped through the edit's range and kind, so queued work
        // follows the text it covered.
        region.posStart = NUVMapPosAfterEdit(region.posStart, P1, P2, nChange == nuvTextInserted);
        region.posEnd = NUVMapPosAfterEdit(region.posEnd, P1, P2, nChange == nuvTextInserted);
    }
}

void CNUVLexoraLexParser::OnTextChanged(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd, NUVLexoraTextChange nChange,
                                        CNUVLexoraBufferManager* pBuffer)
{
    // With no schema or buffer, or a change other than an insert or delete, this only ends a hold
    // the caller may have (as the link's HaltBackgroundParse takes). EndEdit returns at once when
    // there is no hold.
    if (!m_ptrSchema || !pBuffer || (nChange != nuvTextInserted && nChange != nuvTextDeleted))
    {
        EndEdit();
        return;
    }
    BeginEdit();
    const NUV_EDIT_POSITION P1 = ToIterPos(std::min(posStart, posEnd));
    const NUV_EDIT_POSITION P2 = ToIterPos(std::max(posStart, posEnd));
    // Blocks and queue are shifted while the hold keeps the worker out, before any new parse reads
    // positions.
    m_ptrSchema->ShiftBlocksAfterEdit(P1, P2, nChange);
    ShiftQueueLocked(P1, P2, nChange);
    m_pBuffer = pBuffer;
    // After an insert, the region spans the inserted text from P1 to P2. After a delete, that text
    // is gone, so the region collapses to P1.
    const NUV_EDIT_POSITION posRegionEnd = nChange == nuvTextInserted ? P2 : P1;
    const CNUVLexoraLexParserSchemaOptions options = GetParserOptions(pBuffer->GetFileExt());
    if (options.m_bEditReparceInSeparateThread)
    {
        // Called while holding, so QueueBackgroundParse leaves the release and the wake to the
        // EndEdit below.
        QueueBackgroundParse(pBuffer, P1, posRegionEnd, nChange, FALSE);
    }
    else
    {
        CNUVLexoraTextIterator iter(pBuffer, options.m_nMaxBackParseOffset);
        m_ptrSchema->ParseRange(TRUE, &iter, P1, posRegionEnd, FALSE);
    }
    EndEdit();
}

void CNUVLexoraLexParser::QueueBackgroundParse(CNUVLexoraBufferManager* pBuffer, const NUV_EDIT_POSITION& posStart,
                                               const NUV_EDIT_POSITION& posEnd, int nAction, BOOL bNoDelay)
{
    (void)nAction;
    if (!m_ptrSchema || !pBuffer)
        return;
    // A region with neither a valid start nor a valid end is dropped.
    if (!posStart.IsValidData() && !posEnd.IsValidData())
        return;
    // The worker reads the options of this extension: they are in the cache before it runs.
    (void)GetParserOptions(pBuffer->GetFileExt());
    // Check-and-start and a worker's idle exit take the same lock: no request is lost. A running
    // parse is stopped (and the break reset) as for an edit.
    const BOOL bHeld = m_nHold > 0;
    // A caller that already holds keeps its hold; only a hold taken here is released below.
    BeginEdit();
    m_pBuffer = pBuffer;
    // A region from the beginning to the end of the text covers everything, so all queued regions
    // are dropped first.
    if (posStart <= NUV_EDIT_POSITION::POS_BEGIN && !posEnd.IsValidData())
        m_arQueue.clear();
    AddRegionLocked(CNUVLexoraTextRegion(posStart, posEnd));
    // If the thread cannot start, the region stays queued.
    EnsureWorkerLocked();
    if (bNoDelay)
    {
        std::lock_guard<std::mutex> lock(m_mutexWake);
        m_bNoDelay = TRUE;
    }
    if (!bHeld)
        EndEdit();   // wakes the worker
}

// Returns the schema's result for a parse on this thread, and 0 when there is nothing to parse or
// the parse is queued for the background.
int CNUVLexoraLexParser::StartFullParse(CNUVLexoraBufferManager* pBuffer, BOOL bBackground)
{
    if (!m_ptrSchema || !pBuffer)
        return 0;
    if (bBackground)
    {
        QueueBackgroundParse(pBuffer, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), 0, TRUE);
        return 0;
    }
    BeginEdit();
    // A full parse on this thread replaces everything queued.
    m_arQueue.clear();
    m_pBuffer = pBuffer;
    const CNUVLexoraLexParserSchemaOptions options = GetParserOptions(pBuffer->GetFileExt());
    int nResult;
    {
        CNUVLexoraTextIterator iter(pBuffer, options.m_nMaxBackParseOffset);
        nResult = m_ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
    }
    EndEdit();
    return nResult;
}

// Called under m_lockThreadData. A new thread starts only when no worker is recorded; a forgotten
// worker may still be finishing. The thread holds references to the parser and to its WORKER, so
// both outlive a parser that has forgotten it.
BOOL CNUVLexoraLexParser::EnsureWorkerLocked()
{
    if (m_ptrWorker)
        return TRUE;
    auto ptrWorker = std::make_shared<WORKER>();
    try
    {
        CNUVLexoraLexParserPtr ptrSelf = CNUVLexoraLexParserPtr::AddRef(this);
        std::thread thread([ptrSelf, ptrWorker]() mutable {
            ptrSelf->WorkerMain(ptrWorker);
            ptrWorker->evEnded.SetEvent();
            // The last reference may go here: the parser is then destroyed on this thread.
            ptrSelf.Release();
        });
        ptrWorker->idThread.store(thread.get_id());
        thread.detach();
    }
    catch (const std::exception&)
    {
        // The region stays queued; the next request tries again.
        return FALSE;
    }
    // The worker is recorded only after its thread has started.
    m_ptrWorker = ptrWorker;
    return TRUE;
}

void CNUVLexoraLexParser::Wake(BOOL bNoDelay)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexWake);
        // The flags are set under m_mutexWake before the notify, so a worker testing its predicate
        // cannot miss the request.
        m_bRequest = TRUE;
        if (bNoDelay)
            m_bNoDelay = TRUE;
    }
    m_cvWake.notify_all();
}

CNUVLexoraLexParser::EWake CNUVLexoraLexParser::WaitForWake(WORKER& worker, DWORD dwTimeout)
{
    std::unique_lock<std::mutex> lock(m_mutexWake);
    // Exit wins when both exit and a request are pending. The request flag is used up only when
    // request is returned; timeout means neither came within dwTimeout milliseconds.
    auto ready = [&] { return m_bRequest || worker.bExit.load(); };
    if (dwTimeout == INFINITE)
        m_cvWake.wait(lock, ready);
    else if (!m_cvWake.wait_for(lock, std::chrono::milliseconds(dwTimeout), ready))
        return EWake::timeout;
    if (worker.bExit.load())
        return EWake::exit;
    m_bRequest = FALSE;
    return EWake::request;
}

void CNUVLexoraLexParser::WorkerMain(const std::shared_ptr<WORKER>& ptrWorker)
{
    WORKER& worker = *ptrWorker;
    // The priority is read once, when the thread starts.
    NUVSetCurrentThreadPriority(m_nPriority.load());
    try
    {
        for (;;)
        {
            CNUVLexoraLexParserSchemaOptions options;
            {
                CSingleLock lock(&m_lockThreadData, TRUE);
                if (worker.bExit.load())
                    return;
                // Read under the thread-data lock because m_pBuffer can change; these options set
                // this round's idle wait.
                options = m_pBuffer ? GetParserOptions(m_pBuffer->GetFileExt()) : GetParserOptions(CString());
            }
            const EWake wake = WaitForWake(worker, options.GetIdleWaitMs());
            if (wake == EWake::exit)
                return;
            if (wake == EWake::timeout)
            {
                // The idle exit takes the same lock that QueueBackgroundParse holds when it calls
                // EnsureWorkerLocked. A request queued meanwhile is therefore either seen here or
                // starts a new worker.
                CSingleLock lock(&m_lockThreadData, TRUE);
                if (worker.bExit.load())
                    return;
                if (!m_arQueue.empty())
                    continue;
                // Idle: the parser forgets this worker under the lock a new request takes.
                m_ptrWorker.reset();
                worker.bExit = true;
                return;
            }
            BOOL bNoDelay;
            {
                std::lock_guard<std::mutex> lock(m_mutexWake);
                // A no-delay request skips the quiet period.
                bNoDelay = m_bNoDelay;
                m_bNoDelay = FALSE;
            }
            // The quiet period: each further request starts it again.
            for (EWake quiet = EWake::request; !bNoDelay && quiet == EWake::request;)
            {
                quiet = WaitForWake(worker, options.GetQuietWaitMs());
                if (quiet == EWake::exit)
                    return;
                // A no-delay request that arrives during the quiet period ends it at once.
                std::lock_guard<std::mutex> lock(m_mutexWake);
                if (m_bNoDelay)
                {
                    m_bNoDelay = FALSE;
                    break;
                }
            }
            // RunQueue returns FALSE only when the worker is to end.
            if (!RunQueue(worker))
                return;
        }
    }
    catch (...)
    {
        // Nothing leaves the thread; the queue stays for the next worker.
        CSingleLock lock(&m_lockThreadData, TRUE);
        // The record is cleared only if it still names this worker, because a newer worker may
        // have replaced it.
        if (m_ptrWorker.get() == &worker)
            m_ptrWorker.reset();
    }
}

BOOL CNUVLexoraLexParser::RunQueue(WORKER& worker)
{
    // The lock is held for the whole run, so BeginEdit on another thread must signal the break
    // event to get in. Regions are taken from the back, where new and merged regions go.
    CSingleLock lock(&m_lockThreadData, TRUE);
    if (worker.bExit.load())
        return FALSE;
    // The local reference keeps the clone alive through the run.
    CNUVLexoraLexTextSchemaPtr ptrSchema = m_ptrSchema;
    if (!ptrSchema || !m_pBuffer || m_arQueue.empty())
        return TRUE;
    // The buffer's last reference may be going on its own thread: its destruction closes this parser,
    // which waits for this lock; the buffer is then left alone.
    if (!m_pBuffer->TryAddRef())
        return TRUE;
    // Adopt takes over the reference that TryAddRef added.
    CNUVSmartPtrInternalT<CNUVLexoraBufferManager> ptrBuffer = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>::Adopt(m_pBuffer);
    const CNUVLexoraLexParserSchemaOptions options = GetParserOptions(ptrBuffer->GetFileExt());
    CEvent& evBreak = ptrSchema->GetBreakEvent();
    CNUVSmartPtrInternalT<CNUVLexoraTextIterator> ptrIter =
        CNUVSmartPtrInternalT<CNUVLexoraTextIterator>::Adopt(new CNUVLexoraTextIterator(ptrBuffer.Get(), options.m_nMaxBackParseOffset));
    while (!m_arQueue.empty() && !worker.bExit.load())
    {
        // A break signalled between regions stops the run and keeps the queue.
        if (evBreak.IsSignalled())
        {
            evBreak.ResetEvent();
            break;
        }
        const CNUVLexoraTextRegion region = m_arQueue.back();
        m_nWorkerParses++;
        const int nResult = ptrSchema->ParseRange(TRUE, ptrIter.Get(), region.posStart, region.posEnd, TRUE);
        // Sampled right after the parse, before the reset below can clear it.
        const BOOL bBroken = evBreak.IsSignalled();
        if (nResult & nuvParseError)
        {
            // The copy could not take the region: a full parse replaces everything queued. One broken
            // off goes on later from where it stopped.
            ptrSchema->Close();
            const int nFull = ptrSchema->ParseRange(TRUE, ptrIter.Get(), NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
            m_arQueue.clear();
            if (nFull & nuvParseBreak)
            {
                const CNUVLexoraTextRegion rest = ptrSchema->GetUnfinishedRegion();
                m_arQueue.push_back(rest.IsEmpty() ? CNUVLexoraTextRegion(NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION()) : rest);
            }
            evBreak.ResetEvent();
            break;
        }
        evBreak.ResetEvent();
        if (nResult & nuvParseBreak)
        {
            // Resumed later from where it stopped, not from the region's start.
            const CNUVLexoraTextRegion rest = ptrSchema->GetUnfinishedRegion();
            if (!rest.IsEmpty())
                m_arQueue.back() = rest;
            break;
        }
        // A result with neither the break nor the finished flag stops the run, with the region
        // still queued.
        if (!(nResult & nuvParseFinished))
            break;
        m_arQueue.pop_back();
        // A break that came while this region finished still ends the run, after the region has
        // been removed.
        if (bBroken)
            break;
    }
    // Releasing the iterator and the buffer may release the buffer's last reference; the buffer
    // then closes this parser from this thread, which the lock (re-entrant) allows.
    ptrIter.Release();
    ptrBuffer.Release();
    return worker.bExit.load() ? FALSE : TRUE;
}

void CNUVLexoraLexParser::HaltBackgroundParse()
{
    // Can run on any thread, including the worker itself when Close runs there; in that case it
    // does not wait.
    std::shared_ptr<WORKER> ptrWorker;
    {
        // Stops a running parse and takes the thread data (not kept).
        if (!m_lockThreadData.Lock(0))
        {
            if (m_ptrSchema)
                m_ptrSchema->GetBreakEvent().SetEvent();
            m_lockThreadData.Lock(INFINITE);
        }
        // The worker is forgotten and told to end under the lock, so its next check under that
        // lock sees bExit.
        ptrWorker = std::move(m_ptrWorker);
        if (ptrWorker)
            ptrWorker->bExit = true;
        m_arQueue.clear();
        if (m_ptrSchema)
            m_ptrSchema->GetBreakEvent().ResetEvent();
        // Every hold ends: the worker must be able to take the lock to see that it is to end.
        while (m_nHold > 0)
        {
            // Each hold is one lock taken by BeginEdit, and this call took one more; every one is
            // released so the worker can take the lock.
            m_nHold--;
            m_lockThreadData.Unlock();
        }
        m_lockThreadData.Unlock();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexWake);
        // Pending wake flags are cleared, so a later worker does not start on a request that no
        // longer applies.
        m_bRequest = FALSE;
        m_bNoDelay = FALSE;
    }
    m_cvWake.notify_all();
    // On the worker's own thread, waiting for evEnded could only time out.
    if (!ptrWorker || ptrWorker->idThread.load() == std::this_thread::get_id())
        return;
    // A worker that does not end in time keeps its own state and references and ends later.
    (void)ptrWorker->evEnded.Lock(c_nJoinWaitMs);
}

void CNUVLexoraLexParser::Close()
{
    HaltBackgroundParse();
    ReleaseSchema();
    CSingleLock lock(&m_lockThreadData, TRUE);
    // Cleared under the lock, so a worker that outlived the wait finds no buffer and runs nothing.
    m_pBuffer = nullptr;
}

void CNUVLexoraLexParser::ApplyTheme(const CNUVLexoraColorTheme* pTheme)
{
    if (!m_ptrSchema)
        return;
    // The colours change under the hold, so the worker is not parsing the clone meanwhile; a hold
    // the caller already had is kept.
    const BOOL bHeld = m_nHold > 0;
    BeginEdit();
    m_ptrSchema->ApplyTheme(pTheme);
    if (!bHeld)
        EndEdit();
}

BOOL CNUVLexoraLexParser::IsWorkerRunning()
{
    CSingleLock lock(&m_lockThreadData, TRUE);
    return m_ptrWorker ? TRUE : FALSE;
}

int CNUVLexoraLexParser::GetQueueLength()
{
    CSingleLock lock(&m_lockThreadData, TRUE);
    return static_cast<int>(m_arQueue.size());
}

BOOL CNUVLexoraLexParser::WaitUntilIdle(DWORD dwTimeout)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeout);
    for (;;)
    {
        // Pumping delivers the schema events forwarded to this thread while waiting.
        CNUVNotifyThreadDispatcher::PumpCurrentThread();
        BOOL bIdle = FALSE;
        // Idle means no hold on this thread, the lock free, and nothing queued.
        if (m_nHold == 0 && m_lockThreadData.Lock(0))
        {
            // A queue run holds the lock: with the lock had and nothing queued, no parse runs.
            bIdle = m_arQueue.empty();
            m_lockThreadData.Unlock();
        }
        if (bIdle)
        {
            CNUVNotifyThreadDispatcher::PumpCurrentThread();
            return TRUE;
        }
        // INFINITE never times out.
        if (dwTimeout != INFINITE && std::chrono::steady_clock::now() >= tEnd)
            return FALSE;
        CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(2);
    }
}

void CNUVLexoraLexParser::OnSchemaEvent(const CNUVNotifyEvent& event)
{
    // Parse-started and parse-finished events pass on unchanged; a completed-block event passes
    // only when TakeCompletedBlock accepts its block.
    if (event.GetCode() == CNUVLexoraLexTextSchema::c_nEventBlockCompleted)
    {
        // Only a block the schema still holds is passed on; the event keeps it alive meanwhile.
        CNUVLexoraLexTextSchema* pSchema = m_ptrSchema.Get();
        const auto* pBlock = reinterpret_cast<const CNUVLexoraLexTextBlock*>(event.GetWParam());
        if (!pSchema || !pSchema->TakeCompletedBlock(pBlock))
            return;
    }
    m_ptrConnection->SendEvent(event.WithFlags(0));
}
}
