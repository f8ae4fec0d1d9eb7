// CNUVLexoraBatchCommand: several commands that undo and redo as one step.
#pragma once

#include <memory>
#include <vector>

#include "editor/text/NUVLexoraCommand.h"

// Owns its commands. Execute runs them oldest first, Revert newest first; both report the
// smallest start and the largest end of the commands' ranges and the OR of their edit-action bits.
// An empty batch reports (MAXPOS, MINPOS) and 0.
class CNUVLexoraBatchCommand : public CNUVLexoraCommand
{
    DECLARE_DYNAMIC(CNUVLexoraBatchCommand)
public:
    CNUVLexoraBatchCommand() = default;

    int Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;
    int Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl) override;
    // Kept as the commands come and go, not summed when asked.
    int64_t GetByteSize() const override { return m_nByteSize; }

    // Adds a command as the newest.
    void AddCommand(std::unique_ptr<CNUVLexoraCommand> pCommand);
    int GetCommandsCount() const { return static_cast<int>(m_listCommands.size()); }
    // The command at nIndex, 0 being the oldest; null outside the batch.
    CNUVLexoraCommand* GetCommand(int nIndex) const;

protected:
    UINT GetDefaultTextID() const override { return NUV_IDS_UNDO_MULTIPLE; }

private:
    std::vector<std::unique_ptr<CNUVLexoraCommand>> m_listCommands;   // oldest first
    int64_t m_nByteSize = 0;   // invariant: the sum of the commands' sizes
};
