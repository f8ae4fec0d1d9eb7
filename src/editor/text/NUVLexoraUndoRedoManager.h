// CNUVLexoraUndoRedoManager: the undo history of one buffer, its batches and its save mark.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "editor/text/NUVLexoraCommand.h"

class CNUVLexoraBatchCommand;

// A list of done and undone commands, oldest first, with the position of the last done one. Owned
// by its buffer. Every step (add, undo, redo, trim) costs constant time, apart from deleting the
// commands that it drops; the bytes held are counted as commands come and go.
//
// The save mark names a state of the text, not a list entry: every entry carries the id of the
// state its command leads to (a fresh id whenever an entry's content changes), and the state before
// the first entry has an id of its own. The buffer is modified when the current state's id differs
// from the one marked at the last save; once the marked state has left the history for good
// (dropped with the redo tail, cleared, or trimmed away) no state can carry its id again.
class CNUVLexoraUndoRedoManager
{
public:
    static constexpr int64_t NUV_DEFAULT_DATA_SIZE_LIMIT = 52428800;   // 50 MiB

    // nDataSizeLimit: bytes of text all commands may hold together.
    explicit CNUVLexoraUndoRedoManager(int64_t nDataSizeLimit = NUV_DEFAULT_DATA_SIZE_LIMIT);
    virtual ~CNUVLexoraUndoRedoManager();
    CNUVLexoraUndoRedoManager(const CNUVLexoraUndoRedoManager&) = delete;
    CNUVLexoraUndoRedoManager& operator=(const CNUVLexoraUndoRedoManager&) = delete;

    // Records a command that has just been carried out: drops the redo tail, trims the history to
    // the size limit, then appends the command (in group mode, to the open group's batch).
    void AddCommand(std::unique_ptr<CNUVLexoraCommand> pCommand);
    // Undo and Redo change the text through the commands, which also tell the parser and move the
    // buffer's line marks, step by step; the caller reports the returned range to its window only.
    // Reverts the command at the current position and moves one back; 0 when nothing is done.
    int Undo(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl);
    // Moves one on and executes that command; 0 when nothing is undone.
    int Redo(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl);
    BOOL CanUndo() const { return m_posCurrent != m_listCommands.end(); }
    BOOL CanRedo() const;
    // Deletes every command, the newest first. The text's state is then unknown to the history:
    // the buffer stays modified until the next save mark.
    void Clear();

    // Group mode: while on, added commands go into one batch that undoes as one step. Switching on
    // drops the redo tail and opens an empty batch; switching off removes that batch when it stayed
    // empty. Nothing when the mode does not change.
    void SetTypingGroup(BOOL bOn);
    BOOL IsTypingGroup() const { return m_bGroupInsertMode; }
    // Moves the command at the current position into the one before it (made a batch first when it
    // is none), so that both undo together. Nothing without two commands to merge.
    void MergeWithPrevious();
    // Loads a string resource as the description of the command at the current position.
    void SetLastStepText(UINT nID);

    void SetSavePoint();
    BOOL IsModified() const;

    virtual int64_t GetByteSize() const { return m_nByteSize; }
    // Drops the oldest commands until nNewSize + the bytes held are below nLimit; clears everything
    // when a command that is not done (or the current one) would have to go.
    virtual void TrimHistory(int64_t nNewSize, int64_t nLimit);

    int64_t GetDataSizeLimit() const { return m_nDataSizeLimit; }
    // Entries of the history (a batch counts once).
    int GetCount() const { return static_cast<int>(m_listCommands.size()); }
    // The command that Undo would revert, or null.
    CNUVLexoraCommand* GetCurrentCommand() const;

private:
    struct NUV_UNDO_ENTRY
    {
        std::unique_ptr<CNUVLexoraCommand> pCommand;
        uint64_t nStateId;   // the text's state after the command
    };
    using CEntryList = std::list<NUV_UNDO_ENTRY>;

    uint64_t NewStateId() { return ++m_nLastStateId; }
    uint64_t GetCurrentStateId() const;
    void DropRedoTail();
    void EraseEntry(CEntryList::iterator it);
    static BOOL IsBatch(const CNUVLexoraCommand* pCommand);

    CEntryList m_listCommands;
    CEntryList::iterator m_posCurrent;    // the last done command; end() when none is done
    uint64_t m_nLastStateId = 0;
    uint64_t m_nBaseStateId;              // the state when no command of the list is done
    uint64_t m_nSavedStateId;             // the state at the last save
    BOOL m_bGroupInsertMode = FALSE;
    CNUVLexoraBatchCommand* m_pGroupBatch = nullptr;   // the open group's batch while it is the last entry
    int64_t m_nDataSizeLimit;
    int64_t m_nByteSize = 0;              // invariant: the sum of the commands' sizes
};
