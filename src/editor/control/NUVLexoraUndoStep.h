// Scopes of the edit control's changes: one undo step of several primitives, insert mode for a while.
#pragma once

#include "editor/text/NUVLexoraBufferCommand.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"

// One user-level undo step made of several edit primitives: the typing group is closed, a fresh
// group gathers the primitives, and the step gets its description when it recorded anything.
class CNUVUndoStep
{
public:
    explicit CNUVUndoStep(CNUVLexoraBufferManager* pBuffer) : m_pUndo(pBuffer ? pBuffer->GetUndoManager() : nullptr)
    {
        if (!m_pUndo)
            return;
        m_pUndo->SetTypingGroup(FALSE);
        m_pBefore = m_pUndo->GetCurrentCommand();
        m_pUndo->SetTypingGroup(TRUE);
    }
    ~CNUVUndoStep() { End(0); }
    CNUVUndoStep(const CNUVUndoStep&) = delete;
    CNUVUndoStep& operator=(const CNUVUndoStep&) = delete;

    // Closes the step; nTextId (0: none) describes it when it holds a change.
    void End(UINT nTextId)
    {
        if (!m_pUndo)
            return;
        m_pUndo->SetTypingGroup(FALSE);
        if (nTextId && m_pUndo->GetCurrentCommand() != m_pBefore)
            m_pUndo->SetLastStepText(nTextId);
        m_pUndo = nullptr;
    }

private:
    CNUVLexoraUndoRedoManager* m_pUndo;
    CNUVLexoraCommand* m_pBefore = nullptr;
};

// Overwrite mode off for the scope, restored after.
using CNUVInsertModeScope = CNUVLexoraBufferCommand::CNUVLexoraBufferKeepOverwriteSettings;
