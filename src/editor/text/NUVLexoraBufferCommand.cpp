/*
 * Applies and undoes buffer text changes for the undo manager. Every command calls the buffer
 * manager's InsertText or DeleteText with bCanUndo FALSE, so replaying a change never records a
 * new command. Report then returns the range and action bits. Insert and delete are mirror images
 * built from DoInsert and DoDelete. The replace command overwrites in Execute and deletes, then
 * reinserts, in Revert.
 */
#include "editor/text/NUVLexoraBufferCommand.h"

#include "editor/text/NUVLexoraBufferManager.h"
#include "framework/base/CodePage.h"

IMPLEMENT_DYNAMIC(CNUVLexoraBufferCommand, CNUVLexoraCommand)
IMPLEMENT_DYNAMIC(CNUVLexoraInsertStringCommand, CNUVLexoraBufferCommand)
IMPLEMENT_DYNAMIC(CNUVLexoraDeleteStringCommand, CNUVLexoraBufferCommand)
IMPLEMENT_DYNAMIC(CNUVLexoraReplaceStringCommand, CNUVLexoraBufferCommand)

using CKeepOverwrite = CNUVLexoraBufferCommand::CNUVLexoraBufferKeepOverwriteSettings;

// The old mode is read before it is cleared, so the destructor restores what the caller had. Being
// a local, the guard also restores it when the change throws.
CKeepOverwrite::CNUVLexoraBufferKeepOverwriteSettings(CNUVLexoraBufferManager* pBuffer)
    : m_pBuffer(pBuffer), m_bOldOverwrite(pBuffer->IsOverwriteMode())
{
    m_pBuffer->SetOverwriteMode(FALSE);
}

CKeepOverwrite::~CNUVLexoraBufferKeepOverwriteSettings()
{
    m_pBuffer->SetOverwriteMode(m_bOldOverwrite);
}

CNUVLexoraBufferCommand::CNUVLexoraBufferCommand(CNUVLexoraBufferManager* pBufferMgr, const CString& strText,
                                                 const NUV_EDIT_POSITION& lcFrom, const NUV_EDIT_POSITION& lcTo)
    : m_pBufferMgr(pBufferMgr), m_strText(strText), m_lcFrom(lcFrom), m_lcTo(lcTo)
{
}

// Moves the caret to m_lcFrom and orders the two positions so that posStart comes first. Rows that
// differ add nAcrossRows; a change within one row adds ROWTEXT; equal positions return nBase
// alone. For example, an insert from (4,3) to (4,8) gives INSERT | ROWTEXT, while (4,3) to (6,1)
// gives INSERT | ROWTEXT | ROWSINSERTED.
int CNUVLexoraBufferCommand::Report(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl,
                                    int nBase, int nAcrossRows) const
{
    if (pCtrl)
        pCtrl->SetCaretCharPos(m_lcFrom);
    posStart = m_lcFrom < m_lcTo ? m_lcFrom : m_lcTo;
    posEnd = m_lcFrom < m_lcTo ? m_lcTo : m_lcFrom;
    if (m_lcFrom.nLine != m_lcTo.nLine)
        return nBase | nAcrossRows;
    return m_lcFrom.nCol != m_lcTo.nCol ? (nBase | NUV_EDITACTION_ROWTEXT) : nBase;
}

int CNUVLexoraBufferCommand::DoInsert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    // With overwrite mode on, InsertText would replace the characters after m_lcFrom instead of
    // pushing them right.
    CNUVLexoraBufferKeepOverwriteSettings keep(m_pBufferMgr);
    m_pBufferMgr->StopBackgroundParse();
    (void)m_pBufferMgr->InsertText(m_strText, m_lcFrom.nLine, m_lcFrom.nCol, /*bCanUndo=*/FALSE);
    m_pBufferMgr->ReportTextChange(m_lcFrom, m_lcTo, nuvTextInserted);
    m_pBufferMgr->MoveLineMarks(m_lcFrom, m_lcTo, nuvTextInserted);
    return Report(posStart, posEnd, pCtrl, NUV_EDITACTION_INSERT, NUV_EDITACTION_ROWTEXT | NUV_EDITACTION_ROWSINSERTED);
}

int CNUVLexoraBufferCommand::DoDelete(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    CNUVLexoraBufferKeepOverwriteSettings keep(m_pBufferMgr);
    m_pBufferMgr->StopBackgroundParse();
    (void)m_pBufferMgr->DeleteText(m_lcFrom.nLine, m_lcFrom.nCol, m_lcTo.nLine, m_lcTo.nCol, /*bCanUndo=*/FALSE);
    m_pBufferMgr->ReportTextChange(m_lcFrom, m_lcTo, nuvTextDeleted);
    m_pBufferMgr->MoveLineMarks(m_lcFrom, m_lcTo, nuvTextDeleted);
    return Report(posStart, posEnd, pCtrl, NUV_EDITACTION_DELETE, NUV_EDITACTION_ROWTEXT | NUV_EDITACTION_ROWSDELETED);
}

int CNUVLexoraInsertStringCommand::Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    return DoInsert(posStart, posEnd, pCtrl);
}

int CNUVLexoraInsertStringCommand::Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    return DoDelete(posStart, posEnd, pCtrl);
}

// A delete's Execute and an insert's Revert both remove m_strText between m_lcFrom and m_lcTo, so
// they share DoDelete.
int CNUVLexoraDeleteStringCommand::Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    return DoDelete(posStart, posEnd, pCtrl);
}

int CNUVLexoraDeleteStringCommand::Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    return DoInsert(posStart, posEnd, pCtrl);
}

CNUVLexoraReplaceStringCommand::CNUVLexoraReplaceStringCommand(CNUVLexoraBufferManager* pBufferMgr, const CString& strText,
                                                               const CString& strReplacedText, const NUV_EDIT_POSITION& lcFrom,
                                                               const NUV_EDIT_POSITION& lcTo)
    : CNUVLexoraBufferCommand(pBufferMgr, strText, lcFrom, lcTo), m_strReplacedText(strReplacedText)
{
}

// Counts characters, not bytes. For example, three replaced characters starting at (2,5) end at
// (2,8).
NUV_EDIT_POSITION CNUVLexoraReplaceStringCommand::GetReplacedEnd() const
{
    // The replaced text always comes from one row: the bytes after the start that the first line
    // of the new text overwrote.
    const int nChars = static_cast<int>(NUVCharCount(m_strReplacedText.GetString(), static_cast<size_t>(m_strReplacedText.GetLength())));
    return NUV_EDIT_POSITION(m_lcFrom.nLine, m_lcFrom.nCol + nChars);
}

int CNUVLexoraReplaceStringCommand::Execute(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    CNUVLexoraBufferKeepOverwriteSettings keep(m_pBufferMgr);
    // The guard has cleared the mode, so it is switched on just for this insert, making InsertText
    // write over the row as the original typing did. The guard still restores the caller's mode
    // when the command returns.
    m_pBufferMgr->SetOverwriteMode(TRUE);
    m_pBufferMgr->StopBackgroundParse();
    // The insert starts at the earlier of the two positions.
    const NUV_EDIT_POSITION posAt = m_lcFrom < m_lcTo ? m_lcFrom : m_lcTo;
    (void)m_pBufferMgr->InsertText(m_strText, posAt.nLine, posAt.nCol, /*bCanUndo=*/FALSE);
    // The parser hears of both halves, so that what follows the row is not taken as moved.
    if (!m_strReplacedText.IsEmpty())
        m_pBufferMgr->ReportTextChange(m_lcFrom, GetReplacedEnd(), nuvTextDeleted);
    m_pBufferMgr->ReportTextChange(m_lcFrom, m_lcTo, nuvTextInserted);
    // Only the first row's characters are overwritten: rows are inserted, never deleted.
    m_pBufferMgr->MoveLineMarks(m_lcFrom, m_lcTo, nuvTextInserted);
    return Report(posStart, posEnd, pCtrl, NUV_EDITACTION_REPLACE,
                  NUV_EDITACTION_ROWTEXT | NUV_EDITACTION_ROWSINSERTED | NUV_EDITACTION_ROWSDELETED);
}

// Overwriting back would not remove the rows the new text created. Deleting m_lcFrom to m_lcTo
// removes them, and inserting the old text with overwrite off brings back the characters it had
// replaced on the first row.
int CNUVLexoraReplaceStringCommand::Revert(NUV_EDIT_POSITION& posStart, NUV_EDIT_POSITION& posEnd, INUVLexoraCaretOwner* pCtrl)
{
    CNUVLexoraBufferKeepOverwriteSettings keep(m_pBufferMgr);
    m_pBufferMgr->StopBackgroundParse();
    (void)m_pBufferMgr->DeleteText(m_lcFrom.nLine, m_lcFrom.nCol, m_lcTo.nLine, m_lcTo.nCol, /*bCanUndo=*/FALSE);
    (void)m_pBufferMgr->InsertText(m_strReplacedText, m_lcFrom.nLine, m_lcFrom.nCol, /*bCanUndo=*/FALSE);
    // The parser hears the two halves in the reverse of Execute: first the new text's range goes,
    // then the old text's range returns.
    m_pBufferMgr->ReportTextChange(m_lcFrom, m_lcTo, nuvTextDeleted);
    if (!m_strReplacedText.IsEmpty())
        m_pBufferMgr->ReportTextChange(m_lcFrom, GetReplacedEnd(), nuvTextInserted);
    // Any rows the new text had inserted are gone again, so the line marks move as for a deletion.
    m_pBufferMgr->MoveLineMarks(m_lcFrom, m_lcTo, nuvTextDeleted);
    return Report(posStart, posEnd, pCtrl, NUV_EDITACTION_REPLACE,
                  NUV_EDITACTION_ROWTEXT | NUV_EDITACTION_ROWSINSERTED | NUV_EDITACTION_ROWSDELETED);
}
