/*
 * Keeps a linear undo history as a list of entries, each owning a command and the id of the text
 * state that command leads to, with m_posCurrent on the last done entry or at end() when none is
 * done. AddCommand drops the entries after m_posCurrent, trims the oldest entries to the byte
 * limit, then appends a new entry or adds to the open group batch. Undo and Redo run the command's
 * Revert or Execute and then move m_posCurrent one step. IsModified compares the current state's
 * id with the id stored by SetSavePoint, so an entry must get a fresh id whenever its content
 * changes.
 */
#include "editor/text/NUVLexoraUndoRedoManager.h"

#include <iterator>

#include "editor/text/NUVLexoraBatchCommand.h"

// m_listCommands is declared before m_posCurrent, so it is already constructed when its end() is
// taken here, and the manager starts with nothing done.
CNUVLexoraUndoRedoManager::CNUVLexoraUndoRedoManager(int64_t nDataSizeLimit)
    : m_posCurrent(m_listCommands.end()), m_nDataSizeLimit(nDataSizeLimit)
{
    // The saved id starts equal to the base id, so a new manager reports unmodified.
    m_nBaseStateId = NewStateId();
    m_nSavedStateId = m_nBaseStateId;
}

CNUVLexoraUndoRedoManager::~CNUVLexoraUndoRedoManager()
{
    Clear();
}

BOOL CNUVLexoraUndoRedoManager::IsBatch(const CNUVLexoraCommand* pCommand)
{
    return pCommand && pCommand->IsKindOf(RUNTIME_CLASS(CNUVLexoraBatchCommand));
}

uint64_t CNUVLexoraUndoRedoManager::GetCurrentStateId() const
{
    return m_posCurrent == m_listCommands.end() ? m_nBaseStateId : m_posCurrent->nStateId;
}

BOOL CNUVLexoraUndoRedoManager::CanRedo() const
{
    if (m_posCurrent == m_listCommands.end())
        return !m_listCommands.empty();
    return std::next(m_posCurrent) != m_listCommands.end();
}

CNUVLexoraCommand* CNUVLexoraUndoRedoManager::GetCurrentCommand() const
{
    return m_posCurrent == m_listCommands.end() ? nullptr : m_posCurrent->pCommand.get();
}

// Adjusts the byte count, the group pointer and the current position before the iterator becomes
// invalid; a caller that wants a different current position afterwards (SetTypingGroup) sets it
// itself.
void CNUVLexoraUndoRedoManager::EraseEntry(CEntryList::iterator it)
{
    if (it->pCommand)
        m_nByteSize -= it->pCommand->GetByteSize();
    if (it->pCommand.get() == m_pGroupBatch)
        m_pGroupBatch = nullptr;
    if (it == m_posCurrent)
        m_posCurrent = m_listCommands.end();
    m_listCommands.erase(it);
}

void CNUVLexoraUndoRedoManager::DropRedoTail()
{
    const auto itKeep = m_posCurrent;   // end() when nothing is done: everything goes
    // When itKeep is end(), std::prev(end()) never equals it, so the loop empties the list.
    while (!m_listCommands.empty() && std::prev(m_listCommands.end()) != itKeep)
        EraseEntry(std::prev(m_listCommands.end()));
}

void CNUVLexoraUndoRedoManager::Clear()
{
    while (!m_listCommands.empty())
        EraseEntry(std::prev(m_listCommands.end()));
    m_posCurrent = m_listCommands.end();
    // A fresh base id matches no saved id, so IsModified stays TRUE until the next SetSavePoint.
    m_nBaseStateId = NewStateId();
    m_pGroupBatch = nullptr;
}

void CNUVLexoraUndoRedoManager::AddCommand(std::unique_ptr<CNUVLexoraCommand> pCommand)
{
    if (!pCommand)
        return;
    // The redo tail goes first, so TrimHistory does not count the bytes of entries that are about
    // to go anyway.
    DropRedoTail();
    const int64_t nSize = pCommand->GetByteSize();
    // Trimming happens before the push and before m_nByteSize grows, so the new command cannot
    // trim itself away; with limit 100, 60 held and nSize 50, 110 >= 100 and the oldest entries go
    // until the sum drops below 100.
    TrimHistory(nSize, m_nDataSizeLimit);
    if (m_bGroupInsertMode)
    {
        // Into the open group's batch; a new batch when that one is gone (dropped with the redo
        // tail, trimmed, merged away), so that commands never join an older step.
        if (!m_pGroupBatch || m_listCommands.empty() || m_listCommands.back().pCommand.get() != m_pGroupBatch)
        {
            auto pBatch = std::make_unique<CNUVLexoraBatchCommand>();
            m_pGroupBatch = pBatch.get();
            m_listCommands.push_back(NUV_UNDO_ENTRY{std::move(pBatch), GetCurrentStateId()});
        }
        m_pGroupBatch->AddCommand(std::move(pCommand));
        // Each command added to the group gives its entry a new id, so a save mark taken in the
        // middle of typing stops matching once typing continues.
        m_listCommands.back().nStateId = NewStateId();
    }
    else
    {
        m_listCommands.push_back(NUV_UNDO_ENTRY{std::move(pCommand), NewStateId()});
    }
    m_nByteSize += nSize;
    m_posCurrent = std::prev(m_listCommands.end());
}

int CNUVLexoraUndoRedoManager::Undo(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    if (m_posCurrent == m_listCommands.end())
        return 0;
    const auto it = m_posCurrent;
    const int nAction = it->pCommand->Revert(posStart, posEnd, pCtrl);
    // Undoing the first entry leaves nothing done, and the current state becomes the base id.
    m_posCurrent = it == m_listCommands.begin() ? m_listCommands.end() : std::prev(it);
    return nAction;
}

int CNUVLexoraUndoRedoManager::Redo(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    // With nothing done, redo starts at the first entry.
    const auto itNext = m_posCurrent == m_listCommands.end() ? m_listCommands.begin() : std::next(m_posCurrent);
    if (itNext == m_listCommands.end())
        return 0;
    const int nAction = itNext->pCommand->Execute(posStart, posEnd, pCtrl);
    m_posCurrent = itNext;
    return nAction;
}

void CNUVLexoraUndoRedoManager::SetTypingGroup(BOOL bOn)
{
    // Any nonzero BOOL becomes TRUE, so it compares equal to the stored mode.
    bOn = bOn ? TRUE : FALSE;
    if (bOn == m_bGroupInsertMode)
        return;
    m_bGroupInsertMode = bOn;
    if (bOn)
    {
        DropRedoTail();
        // An empty batch leaves the text as it was: it carries the current state's id.
        auto pBatch = std::make_unique<CNUVLexoraBatchCommand>();
        m_pGroupBatch = pBatch.get();
        m_listCommands.push_back(NUV_UNDO_ENTRY{std::move(pBatch), GetCurrentStateId()});
        m_posCurrent = std::prev(m_listCommands.end());
        return;
    }
    m_pGroupBatch = nullptr;
    if (m_listCommands.empty())
        return;
    const auto itLast = std::prev(m_listCommands.end());
    const auto* pBatch = static_cast<const CNUVLexoraBatchCommand*>(itLast->pCommand.get());
    if (!IsBatch(pBatch) || pBatch->GetCommandsCount() != 0)
        return;
    const BOOL bWasCurrent = itLast == m_posCurrent;
    // The entry before is worked out before erasing, because EraseEntry resets m_posCurrent to
    // end() when it erases the current entry.
    const auto itBefore = itLast == m_listCommands.begin() ? m_listCommands.end() : std::prev(itLast);
    EraseEntry(itLast);
    if (bWasCurrent)
        m_posCurrent = itBefore;
}

void CNUVLexoraUndoRedoManager::MergeWithPrevious()
{
    if (m_posCurrent == m_listCommands.end() || m_posCurrent == m_listCommands.begin())
        return;
    const auto itPrev = std::prev(m_posCurrent);
    if (!IsBatch(itPrev->pCommand.get()))
    {
        auto pBatch = std::make_unique<CNUVLexoraBatchCommand>();
        pBatch->AddCommand(std::move(itPrev->pCommand));
        itPrev->pCommand = std::move(pBatch);
    }
    auto* pBatch = static_cast<CNUVLexoraBatchCommand*>(itPrev->pCommand.get());
    // The current entry's batch moves inside another batch and its entry is erased, so a later
    // grouped AddCommand opens a new batch.
    if (m_posCurrent->pCommand.get() == m_pGroupBatch)
        m_pGroupBatch = nullptr;
    pBatch->AddCommand(std::move(m_posCurrent->pCommand));
    // The merged step leads to the state the later command led to.
    itPrev->nStateId = m_posCurrent->nStateId;
    // The entry is erased directly rather than through EraseEntry, so m_nByteSize keeps counting
    // the command that now lives in the previous batch.
    m_listCommands.erase(m_posCurrent);
    m_posCurrent = itPrev;
}

void CNUVLexoraUndoRedoManager::SetLastStepText(UINT nID)
{
    CNUVLexoraCommand* pCommand = GetCurrentCommand();
    if (!pCommand)
        return;
    CString strText;
    strText.LoadString(nID);
    pCommand->SetCommandText(strText);
}

void CNUVLexoraUndoRedoManager::SetSavePoint()
{
    m_nSavedStateId = GetCurrentStateId();
}

BOOL CNUVLexoraUndoRedoManager::IsModified() const
{
    return GetCurrentStateId() != m_nSavedStateId;
}

void CNUVLexoraUndoRedoManager::TrimHistory(int64_t nNewSize, int64_t nLimit)
{
    while (!m_listCommands.empty() && nNewSize + m_nByteSize >= nLimit)
    {
        const auto itOldest = m_listCommands.begin();
        if (m_posCurrent == m_listCommands.end() || itOldest == m_posCurrent)
        {
            // The oldest command is not done, or is the current one: the rest cannot stay alone.
            Clear();
            return;
        }
        // The state after the dropped command becomes the state from which undoing starts.
        m_nBaseStateId = itOldest->nStateId;
        EraseEntry(itOldest);
    }
}
