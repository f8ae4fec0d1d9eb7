/*
 * Replays and reverts a group of commands as one undo step. Each child writes its range into its
 * own locals, and Widen merges that range into the caller's pair. Execute and Revert start that
 * pair inverted, so the first child's range is taken whole. AddCommand keeps the byte total
 * current as commands arrive.
 */
#include "editor/text/NUVLexoraBatchCommand.h"

IMPLEMENT_DYNAMIC(CNUVLexoraBatchCommand, CNUVLexoraCommand)

namespace
{
// The start only ever moves to an earlier position and the end only to a later one. Starting from
// MAXPOS and MINPOS, the first call copies both ends of the first command's range.
void Widen(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, const NUV_EDIT_POSITION& posCmdStart,
           const NUV_EDIT_POSITION& posCmdEnd)
{
    if (posCmdStart < posStart)
        posStart = posCmdStart;
    if (posCmdEnd > posEnd)
        posEnd = posCmdEnd;
}
}

int CNUVLexoraBatchCommand::Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    posStart = NUV_EDIT_POSITION::MAXPOS;
    posEnd = NUV_EDIT_POSITION::MINPOS;
    int nAction = 0;
    for (const auto& pCommand : m_listCommands)
    {
        NUV_EDIT_POSITION posCmdStart, posCmdEnd;
        // The bits are ORed, so a batch holding an insert and a delete reports both kinds of
        // action to the caller.
        nAction |= pCommand->Execute(posCmdStart, posCmdEnd, pCtrl);
        Widen(posStart, posEnd, posCmdStart, posCmdEnd);
    }
    return nAction;
}

int CNUVLexoraBatchCommand::Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    posStart = NUV_EDIT_POSITION::MAXPOS;
    posEnd = NUV_EDIT_POSITION::MINPOS;
    int nAction = 0;
    // Newest first, because a later command's positions assume the earlier commands were already
    // applied to the text.
    for (auto it = m_listCommands.rbegin(); it != m_listCommands.rend(); ++it)
    {
        NUV_EDIT_POSITION posCmdStart, posCmdEnd;
        nAction |= (*it)->Revert(posCmdStart, posCmdEnd, pCtrl);
        Widen(posStart, posEnd, posCmdStart, posCmdEnd);
    }
    return nAction;
}

void CNUVLexoraBatchCommand::AddCommand(std::unique_ptr<CNUVLexoraCommand> pCommand)
{
    // A null command is ignored, so it neither adds to the size nor takes a slot.
    if (!pCommand)
        return;
    // The size is read before the move, while pCommand still holds the command.
    m_nByteSize += pCommand->GetByteSize();
    m_listCommands.push_back(std::move(pCommand));
}

CNUVLexoraCommand* CNUVLexoraBatchCommand::GetCommand(int nIndex) const
{
    // The index is checked against the int count, so a negative or too-large index yields null
    // instead of reading past the vector.
    if (nIndex < 0 || nIndex >= GetCommandsCount())
        return nullptr;
    return m_listCommands[static_cast<size_t>(nIndex)].get();
}
