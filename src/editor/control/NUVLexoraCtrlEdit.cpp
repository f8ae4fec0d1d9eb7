// CNUVLexoraCtrlCore: keys, characters and the editing operations.
#include <algorithm>
#include <climits>
#include <functional>

#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/control/NUVLexoraUndoStep.h"
#include "editor/text/NUVLexoraBufferCommand.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/CodePage.h"

namespace
{
int CountChars(std::string_view text)
{
    return static_cast<int>(NUVCharCount(text.data(), text.size()));
}
}   // namespace

// Primitives.

NUV_EDIT_POSITION CNUVLexoraCtrlCore::EditInsert(const CString& strText, int nRow, int nCharPos)
{
    // posEnd starts as the requested position, so the early return hands back the input unchanged;
    // InsertText later writes the position just after the inserted text into it.
    NUV_EDIT_POSITION posEnd(nRow, nCharPos);
    if (!m_pBuffer || nRow < 1)
        return posEnd;
    // Character positions are 1-based; anything below 1 is treated as the row start.
    nCharPos = std::max(nCharPos, 1);
    // Every primitive in this group stops the background parse before it touches the buffer.
    m_pBuffer->StopBackgroundParse();
    const int nRows = m_pBuffer->GetRowCount();
    // Where the new text starts: padding spaces or created rows count as inserted.
    NUV_EDIT_POSITION posFrom(nRow, nCharPos);
    // The change is reported from where new text really begins. Example: with 5 rows and nRow 7,
    // it starts just after row 5's text, because the created rows count as inserted. Within the
    // buffer, the column is cut to one past the row's end, so padding spaces are part of the
    // insertion.
    if (nRow > nRows && nRows >= 1)
        posFrom = NUV_EDIT_POSITION(nRows, m_pBuffer->GetLineCharCount(nRows) + 1);
    else
        posFrom.nCol = std::min(nCharPos, m_pBuffer->GetLineCharCount(nRow) + 1);
    int nReplaced = 0;
    // In overwrite mode, the first line of the text replaces characters already on the row, and
    // nReplaced counts them, bounded by what is left of the row. Example: a 10-character row,
    // nCharPos 8, typing "abcd" gives min(4, 10 - 7) = 3.
    if (m_pBuffer->IsOverwriteMode() && nRow <= nRows)
    {
        const std::string_view text = strText.View();
        // Only the part before the first CR or LF overwrites; any later lines are inserted.
        const size_t nEol = text.find_first_of("\r\n");
        const int nFirstLine = CountChars(text.substr(0, nEol == std::string_view::npos ? text.size() : nEol));
        nReplaced = std::max(0, std::min(nFirstLine, m_pBuffer->GetLineCharCount(nRow) - (nCharPos - 1)));
    }
    (void)m_pBuffer->InsertText(strText, nRow, nCharPos, /*bCanUndo=*/TRUE, &posEnd);
    // A replacement is reported as a deletion of the overwritten characters followed by an
    // insertion of the whole range.
    if (nReplaced > 0)
        m_pBuffer->ReportTextChange(posFrom, NUV_EDIT_POSITION(nRow, nCharPos + nReplaced), nuvTextDeleted);
    m_pBuffer->ReportTextChange(posFrom, posEnd, nuvTextInserted);
    // Line marks shift by the inserted range, after the change has been reported.
    m_pBuffer->MoveLineMarks(posFrom, posEnd, nuvTextInserted);
    return posEnd;
}

// Puts strText in through InsertColumnBlock at one character position across rows and returns the
// end position it gives; an empty buffer or a row below 1 leaves the buffer untouched.
NUV_EDIT_POSITION CNUVLexoraCtrlCore::EditInsertBlock(const CString& strText, int nRow, int nCharPos)
{
    NUV_EDIT_POSITION posEnd(nRow, nCharPos);
    if (!m_pBuffer || nRow < 1)
        return posEnd;
    m_pBuffer->StopBackgroundParse();
    const int nRowsBefore = m_pBuffer->GetRowCount();
    (void)m_pBuffer->InsertColumnBlock(strText, nRow, std::max(nCharPos, 1), /*bCanUndo=*/TRUE, &posEnd);
    // Each row changed within itself; rows created past the end come after the old last row.
    const NUV_EDIT_POSITION posFrom(std::min(nRow, std::max(nRowsBefore, 1)), 1);
    m_pBuffer->ReportTextChange(posFrom, NUV_EDIT_POSITION(posEnd.nLine, m_pBuffer->GetLineCharCount(posEnd.nLine) + 1), nuvTextInserted);
    // Line marks move only when rows were added, as if text were inserted at the end of the old
    // last row; rows changed in place keep their marks.
    if (nRowsBefore >= 1 && m_pBuffer->GetRowCount() > nRowsBefore)
    {
        const NUV_EDIT_POSITION posOldEnd(nRowsBefore, m_pBuffer->GetLineCharCount(nRowsBefore) + 1);
        m_pBuffer->MoveLineMarks(posOldEnd, NUV_EDIT_POSITION(m_pBuffer->GetRowCount(), 1), nuvTextInserted);
    }
    return posEnd;
}

// Deletes the half-open character range from posA up to posB with undo. Reversed ends are swapped
// and both ends are clamped into the buffer. Returns FALSE when the range is empty or DeleteText
// refuses.
BOOL CNUVLexoraCtrlCore::EditDelete(NUV_EDIT_POSITION posA, NUV_EDIT_POSITION posB)
{
    if (!m_pBuffer)
        return FALSE;
    const int nRows = m_pBuffer->GetRowCount();
    if (nRows < 1)
        return FALSE;
    if (posB < posA)
        std::swap(posA, posB);
    auto clamp = [&](NUV_EDIT_POSITION& pos) {
        // A row past the end becomes the end of the last row, and INT_MAX is then clamped to
        // length + 1. Example: with 3 rows, (9, 4) becomes (3, length of row 3 + 1).
        if (pos.nLine > nRows)
            pos = NUV_EDIT_POSITION(nRows, INT_MAX);
        pos.nLine = std::max(pos.nLine, 1);
        pos.nCol = std::clamp(pos.nCol, 1, m_pBuffer->GetLineCharCount(pos.nLine) + 1);
    };
    clamp(posA);
    clamp(posB);
    // Ends that meet after clamping (both past the end, for example) mean nothing to delete, so no
    // change is reported.
    if (!(posA < posB))
        return FALSE;
    m_pBuffer->StopBackgroundParse();
    if (!m_pBuffer->DeleteText(posA.nLine, posA.nCol, posB.nLine, posB.nCol, /*bCanUndo=*/TRUE))
        return FALSE;
    // Change reports and line-mark moves use the clamped ends and happen only after DeleteText
    // succeeded.
    m_pBuffer->ReportTextChange(posA, posB, nuvTextDeleted);
    m_pBuffer->MoveLineMarks(posA, posB, nuvTextDeleted);
    return TRUE;
}

// Deletes the selected text only; the caret, the selection state and the notifications are left to
// the callers.
BOOL CNUVLexoraCtrlCore::EditDeleteSelection()
{
    if (!m_pBuffer || !m_Selection.HasSelection())
        return FALSE;
    if (!m_Selection.m_bBlockSelectionMode)
    {
        // Stream selections store 0-based columns, so adding 1 turns them into the 1-based
        // character positions EditDelete takes.
        const NUV_EDIT_POSITION posStart = m_Selection.GetNormStart_str();
        const NUV_EDIT_POSITION posEnd = m_Selection.GetNormEnd_str();
        return EditDelete(NUV_EDIT_POSITION(posStart.nLine, posStart.nCol + 1), NUV_EDIT_POSITION(posEnd.nLine, posEnd.nCol + 1));
    }
    // A block selection is kept in display columns. Each row converts them to its own character
    // positions, because tabs put the same display column at different characters on different
    // rows.
    const NUV_EDIT_POSITION posTopLeft = m_Selection.GetNormStart_disp();
    const NUV_EDIT_POSITION posBottomRight = m_Selection.GetNormEnd_disp();
    // The deletions of all rows end as one undo step labelled as a block deletion.
    CNUVUndoStep step(m_pBuffer.Get());
    BOOL bDeleted = FALSE;
    // Rows past the buffer's end are skipped; bDeleted becomes TRUE if any row lost text.
    for (int nRow = posTopLeft.nLine; nRow <= std::min(posBottomRight.nLine, GetRowCount()); nRow++)
    {
        const int nFrom = m_pBuffer->DisplayColToCharIndex(nRow, posTopLeft.nCol) + 1;
        const int nTo = m_pBuffer->DisplayColToCharIndex(nRow, posBottomRight.nCol) + 1;
        bDeleted |= EditDelete(NUV_EDIT_POSITION(nRow, nFrom), NUV_EDIT_POSITION(nRow, nTo));
    }
    step.End(NUV_IDS_UNDO_DELETE_BLOCK);
    return bDeleted;
}

// Common tail of the edits. It invalidates cached layout from nRowFrom, places the caret at
// posCaret, collapses the selection onto it unless a mouse selection is running, then notifies the
// parent with nAction and redraws.
void CNUVLexoraCtrlCore::FinishEdit(int nRowFrom, int nRowTo, int nAction, const NUV_EDIT_POSITION& posCaret)
{
    m_DrawTextProcessor.InvalidateRows();
    // The screen cache is invalidated from the first changed row onward; rows above it keep their
    // cached state.
    m_ScreenCache.Invalidate(std::max(1, nRowFrom));
    ClampTopRow();
    // The row is kept within 1 and the row count; it stays 1 even for an empty buffer.
    m_nCurrentDocumentRow = std::clamp(posCaret.nLine, 1, std::max(1, GetRowCount()));
    m_nCurrentCol = std::max(posCaret.nCol, 1);
    // Unless the caret may stand in virtual space, the column is cut to one past the row's last
    // character.
    if (!IsCaretVirtual())
        m_nCurrentCol = std::min(m_nCurrentCol, GetDisplayRowChars(m_nCurrentDocumentRow) + 1);
    // A pending auto-indentation fixes the display column, so the caret shows at the indentation
    // although no blanks are written yet.
    m_nDispCol = m_nAutoIndentCol > 0 ? m_nAutoIndentCol : CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);
    // While the mouse is still selecting, the selection belongs to the mouse handling and is not
    // reset.
    if (!m_Selection.m_bSelectingRunning)
        m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
    NotifyTextChanged(nRowFrom, nRowTo, nAction);
    UpdateGutterWidth();
    ShowEditedCaret();
    NotifyModifiedState();
}

// Scrolls the caret into view, notifies, updates the scroll bars after any scroll, then places the
// caret and repaints.
void CNUVLexoraCtrlCore::ShowMovedCaret()
{
    EnsureVisible(m_nCurrentDocumentRow, m_nDispCol);
    NotifyCaretMoved();
    UpdateScrollBars();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
}

// Used after edits; adds a text view-change notice to what ShowMovedCaret does.
void CNUVLexoraCtrlCore::ShowEditedCaret()
{
    ShowMovedCaret();
    NotifyViewChanged(NUV_VIEWCHANGED_TEXT);
}

// Keys.

BOOL CNUVLexoraCtrlCore::HandleKeyDown(UINT nVirtualKey, BOOL bCtrl, BOOL bShift)
{
    if (m_bDragging || m_bRightDragPending || m_Selection.m_bSelectingRunning)
    {
        // Only the cursor follows the keys while the mouse is busy.
        UpdateMouseCursor(m_ptMouse, bCtrl);
        return TRUE;
    }
    // Insert, Backspace and Delete are handled here; every other key goes to HandleCaretKey, which
    // returns FALSE for keys outside its range.
    switch (nVirtualKey)
    {
    case NUV_VK_INSERT:
    {
        // The parent hears of it before overwrite mode flips.
        NUV_NMHDR hdr;
        NotifyParent(hdr, NUV_ECN_INSERTPRESSED);
        if (m_pBuffer)
            m_pBuffer->SetOverwriteMode(!m_pBuffer->IsOverwriteMode());
        PlaceCaret();
        return TRUE;
    }
    case NUV_VK_BACK: return HandleBackspace(bCtrl);
    case NUV_VK_DELETE: return HandleDelete(bCtrl);
    default: return HandleCaretKey(nVirtualKey, bCtrl, bShift);
    }
}

// Handles key codes from NUV_VK_PRIOR to NUV_VK_DOWN and returns FALSE for any other code, so the
// caller can treat that key as unhandled.
BOOL CNUVLexoraCtrlCore::HandleCaretKey(UINT nVirtualKey, BOOL bCtrl, BOOL bShift)
{
    if (nVirtualKey < NUV_VK_PRIOR || nVirtualKey > NUV_VK_DOWN)
        return FALSE;
    // The old state is saved so that a key which changes nothing can return early, with no
    // notification or redraw.
    const int nOldTop = m_nTopRow;
    const int nOldRow = m_nCurrentDocumentRow;
    const int nOldCol = m_nCurrentCol;
    const int nOldIndent = m_nAutoIndentCol;
    const CNUVLexoraSelection oldSel = m_Selection;
    const BOOL bHadSel = m_Selection.HasSelection();
    // Ctrl+Up and Ctrl+Down count as scroll keys: they neither extend nor collapse the selection
    // here.
    const BOOL bScrollKey = bCtrl && (nVirtualKey == NUV_VK_UP || nVirtualKey == NUV_VK_DOWN);
    // The Shift anchor is the stored selection start, not the normalized one, so extending keeps
    // the end the user started from. With no selection it is the caret, in the selection's 0-based
    // columns.
    const NUV_EDIT_POSITION posAnchor = bHadSel ? m_Selection.GetStart_str() : NUV_EDIT_POSITION(m_nCurrentDocumentRow, m_nCurrentCol - 1);
    // The caret keys drop a pending indentation.
    if (m_nAutoIndentCol > 0)
        m_nDispCol = m_nAutoIndentCol;
    DropPendingIndent();

    // bKeepDispCol keeps m_nDispCol across vertical moves, so Up and Down return to the same
    // display column after passing short rows. bDone skips the normal move.
    BOOL bKeepDispCol = FALSE;
    BOOL bDone = FALSE;
    // Without Shift, an existing selection collapses first. Left, Page Up and Home go to its
    // start; Right, Page Down and End go to its end. Only Left and Right stop there; the other
    // keys then move on from that side.
    if (bHadSel && !bShift && !bScrollKey)
    {
        // The caret jumps to the selection's side first; Left and Right stop there.
        const NUV_EDIT_POSITION posStart = m_Selection.GetNormStart_str();
        const NUV_EDIT_POSITION posEnd = m_Selection.GetNormEnd_str();
        switch (nVirtualKey)
        {
        case NUV_VK_LEFT:
        case NUV_VK_PRIOR:
        case NUV_VK_HOME:
        case NUV_VK_RIGHT:
        case NUV_VK_NEXT:
        case NUV_VK_END:
        {
            const BOOL bToStart = nVirtualKey == NUV_VK_LEFT || nVirtualKey == NUV_VK_PRIOR || nVirtualKey == NUV_VK_HOME;
            const NUV_EDIT_POSITION& pos = bToStart ? posStart : posEnd;
            m_nCurrentDocumentRow = pos.nLine;
            m_nCurrentCol = pos.nCol + 1;
            bDone = nVirtualKey == NUV_VK_LEFT || nVirtualKey == NUV_VK_RIGHT;
            break;
        }
        case NUV_VK_UP:
        case NUV_VK_DOWN:
            // Up and Down leave from the selection's top or bottom row and keep the remembered
            // display column.
            m_nCurrentDocumentRow = nVirtualKey == NUV_VK_UP ? posStart.nLine : posEnd.nLine;
            m_nCurrentCol = ColumnToCharPos(m_nCurrentDocumentRow, m_nDispCol);
            bKeepDispCol = TRUE;
            break;
        default: break;
        }
        // A column block's corner may lie past its row's end.
        if (!IsVirtualSpace())
            m_nCurrentCol = std::min(m_nCurrentCol, GetDisplayRowChars(m_nCurrentDocumentRow) + 1);
        if (!bKeepDispCol)
            m_nDispCol = CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);
    }
    if (!bDone)
    {
        // Ctrl+Left and Ctrl+Right move by words; for other keys MoveCaretByKey reports whether
        // the display column is kept.
        if (bCtrl && (nVirtualKey == NUV_VK_LEFT || nVirtualKey == NUV_VK_RIGHT))
            MoveCaretByWordRaw(nVirtualKey == NUV_VK_LEFT ? nuvWordLeft : nuvWordRight);
        else
            bKeepDispCol = MoveCaretByKey(nVirtualKey, bCtrl);
    }
    if (!bKeepDispCol)
        m_nDispCol = CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);

    // With Shift, the selection spans from the saved anchor to the new caret; otherwise it
    // collapses onto the caret.
    if (bShift && !bScrollKey)
    {
        m_Selection.SetStart_str(posAnchor.nLine, posAnchor.nCol);
        m_Selection.SetEnd_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
    }
    else
        m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);

    // If nothing changed and no indentation was pending, the key is handled without any
    // notification or redraw.
    if (m_nTopRow == nOldTop && m_nCurrentDocumentRow == nOldRow && m_nCurrentCol == nOldCol && m_Selection == oldSel &&
        nOldIndent == 0)
        return TRUE;
    // The caret is notified and scrolled into view; the window is repainted at once.
    EnsureVisible(m_nCurrentDocumentRow, m_nDispCol);
    // Typing grouping is switched off once the caret has moved.
    if (CNUVLexoraUndoRedoManager* pUndo = m_pBuffer ? m_pBuffer->GetUndoManager() : nullptr)
        pUndo->SetTypingGroup(FALSE);
    NotifyCaretMoved();
    // Rows are re-laid out and the scroll bars updated only when EnsureVisible changed the top
    // row.
    if (m_nTopRow != nOldTop)
    {
        m_DrawTextProcessor.InvalidateRows();
        UpdateScrollBars();
    }
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    PlaceCaret();
    NotifyViewChanged(NUV_VIEWCHANGED_BOTH);
    return TRUE;
}

// Returns TRUE even when nothing is editable, so the key always counts as handled.
BOOL CNUVLexoraCtrlCore::HandleBackspace(BOOL bCtrl)
{
    if (!m_pBuffer || !QueryCanEdit())
        return TRUE;
    const int nRow = m_nCurrentDocumentRow;
    // Plain Backspace with a pending indentation shrinks the indentation, not the text. Example,
    // tab size 4: 1 tab + 2 spaces (column 7) becomes 1 tab + 1 space (column 6), then 1 tab
    // (column 5), then nothing, which drops the indentation and puts the caret at column 1.
    if (!bCtrl && m_nAutoIndentCol > 0)
    {
        // The pending indentation shrinks: a space first, then a tab.
        if (m_nAutoIndentSpaces > 0)
            m_nAutoIndentSpaces--;
        else if (m_nAutoIndentTabs > 0)
            m_nAutoIndentTabs--;
        const int nWidth = m_nAutoIndentTabs * GetTabSize() + m_nAutoIndentSpaces;
        m_nAutoIndentCol = nWidth > 0 ? nWidth + 1 : 0;
        if (m_nAutoIndentCol == 0)
            DropPendingIndent();
        // MoveCaretTo takes a display column here, which is what m_nAutoIndentCol holds.
        MoveCaretTo(nRow, m_nAutoIndentCol > 0 ? m_nAutoIndentCol : 1, /*bNotify=*/TRUE, /*bEnsureVisible=*/TRUE);
        NotifyViewChanged(NUV_VIEWCHANGED_BOTH);
        return TRUE;
    }
    DropPendingIndent();
    if (bCtrl)
    {
        // The selection, then the word left of the caret: one undo step.
        CNUVUndoStep step(m_pBuffer.Get());
        // posCaret is a character position. When there is a selection, it becomes the selection's
        // start, converted from its display column before that text is deleted.
        NUV_EDIT_POSITION posCaret(m_nCurrentDocumentRow, m_nCurrentCol);
        int nFirst = posCaret.nLine;
        if (m_Selection.HasSelection())
        {
            nFirst = m_Selection.GetNormStart_str().nLine;
            posCaret = NUV_EDIT_POSITION(nFirst, m_Selection.GetNormStart_disp().nCol);
            posCaret.nCol = m_pBuffer->DisplayColToCharIndex(nFirst, posCaret.nCol) + 1;
            EditDeleteSelection();
        }
        NUV_EDIT_POSITION posFrom = posCaret;
        int nStart = 1, nEnd = 1;
        BOOL bWhite = FALSE;
        const int nLength = m_pBuffer->GetLineCharCount(posCaret.nLine);
        if (posCaret.nCol > nLength + 1)
            posFrom.nCol = nLength + 1;   // virtual space: only the blanks that are not there
        else if (posCaret.nCol > 1 && GetWordBounds(nuvWordLeft, posCaret.nLine, posCaret.nCol, nStart, nEnd, bWhite))
            posFrom.nCol = nStart;
        else if (posCaret.nCol == 1 && posCaret.nLine > 1)
            posFrom = NUV_EDIT_POSITION(posCaret.nLine - 1, m_pBuffer->GetLineCharCount(posCaret.nLine - 1) + 1);
        // When the deletion reaches back into the previous row, the change notice starts from that
        // row.
        if (posFrom.nLine < nFirst)
            nFirst = posFrom.nLine;
        const BOOL bDeleted = EditDelete(posFrom, posCaret);
        step.End(0);
        // The caret goes to posFrom only if something was deleted; otherwise it stays where it
        // was.
        FinishEdit(nFirst, nRow, NUV_TEXTCHANGED_ROWSDELETED | NUV_TEXTCHANGED_ROWTEXT, bDeleted ? posFrom : posCaret);
        return TRUE;
    }
    if (m_Selection.HasSelection())
    {
        DeleteSelection();
        return TRUE;
    }
    // At a row start, Backspace joins this row onto the previous one by deleting the line break
    // between them; on row 1 it does nothing.
    if (m_nCurrentCol == 1)
    {
        if (nRow <= 1)
            return TRUE;
        ExpandBlockEndingAt(nRow - 1);
        const NUV_EDIT_POSITION posFrom(nRow - 1, m_pBuffer->GetLineCharCount(nRow - 1) + 1);
        // The join is kept out of any typing group.
        if (CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager())
            pUndo->SetTypingGroup(FALSE);
        EditDelete(posFrom, NUV_EDIT_POSITION(nRow, 1));
        FinishEdit(nRow - 1, nRow, NUV_TEXTCHANGED_ROWSDELETED | NUV_TEXTCHANGED_ROWTEXT, posFrom);
        return TRUE;
    }
    const int nLength = m_pBuffer->GetLineCharCount(nRow);
    if (m_nCurrentCol > nLength + 1)
    {
        // In virtual space there is nothing before the caret to delete: it only moves left.
        MoveCaretTo(nRow, CharPosToColumn(nRow, m_nCurrentCol - 1), /*bNotify=*/TRUE, /*bEnsureVisible=*/TRUE);
        m_Selection.Reset_str(nRow, m_nCurrentCol - 1);
        return TRUE;
    }
    // Ordinary case: the single character before the caret, the range from column - 1 up to the
    // caret.
    const NUV_EDIT_POSITION posFrom(nRow, m_nCurrentCol - 1);
    EditDelete(posFrom, NUV_EDIT_POSITION(nRow, m_nCurrentCol));
    FinishEdit(nRow, nRow, NUV_TEXTCHANGED_ROWTEXT, posFrom);
    return TRUE;
}

// Returns TRUE even when nothing is editable. A pending indentation is first written as text, so
// every branch below works on real characters.
BOOL CNUVLexoraCtrlCore::HandleDelete(BOOL bCtrl)
{
    if (!m_pBuffer || !QueryCanEdit())
        return TRUE;
    const int nRow = m_nCurrentDocumentRow;
    if (m_nAutoIndentCol > 0)
    {
        // The pending indentation becomes text first.
        const CString strIndent = PendingIndentText();
        DropPendingIndent();
        // The indentation is inserted at column 1 and the caret moves to its end.
        const NUV_EDIT_POSITION posEnd = EditInsert(strIndent, nRow, 1);
        m_nCurrentCol = posEnd.nCol;
        m_nDispCol = CharPosToColumn(nRow, m_nCurrentCol);
    }
    if (bCtrl)
    {
        CNUVUndoStep step(m_pBuffer.Get());
        NUV_EDIT_POSITION posCaret(m_nCurrentDocumentRow, m_nCurrentCol);
        if (m_Selection.HasSelection())
        {
            const int nFirst = m_Selection.GetNormStart_str().nLine;
            posCaret = NUV_EDIT_POSITION(nFirst, m_pBuffer->DisplayColToCharIndex(nFirst, m_Selection.GetNormStart_disp().nCol) + 1);
            EditDeleteSelection();
        }
        const int nLength = m_pBuffer->GetLineCharCount(posCaret.nLine);
        NUV_EDIT_POSITION posTo = posCaret;
        int nStart = 1, nEnd = 1;
        BOOL bWhite = FALSE;
        // At or past the row's end, Ctrl+Delete removes the line break and pulls the next row up;
        // a caret in virtual space is first put back at the row end. On the last row posTo stays
        // at the caret, so the range clamps to empty. Inside the row, it deletes to the end of the
        // word on the right.
        if (posCaret.nCol > nLength)
        {
            if (posCaret.nLine < GetRowCount())
                posTo = NUV_EDIT_POSITION(posCaret.nLine + 1, 1);
            posCaret.nCol = std::min(posCaret.nCol, nLength + 1);
        }
        else if (GetWordBounds(nuvWordRight, posCaret.nLine, posCaret.nCol, nStart, nEnd, bWhite))
            posTo.nCol = nEnd;
        EditDelete(posCaret, posTo);
        step.End(0);
        FinishEdit(posCaret.nLine, posTo.nLine, NUV_TEXTCHANGED_ROWSDELETED | NUV_TEXTCHANGED_ROWTEXT, posCaret);
        return TRUE;
    }
    if (m_Selection.HasSelection())
    {
        DeleteSelection();
        return TRUE;
    }
    const int nLength = m_pBuffer->GetLineCharCount(nRow);
    // Inside the row, Delete removes the one character at the caret.
    if (m_nCurrentCol <= nLength)
    {
        const NUV_EDIT_POSITION posAt(nRow, m_nCurrentCol);
        EditDelete(posAt, NUV_EDIT_POSITION(nRow, m_nCurrentCol + 1));
        FinishEdit(nRow, nRow, NUV_TEXTCHANGED_ROWTEXT, posAt);
        return TRUE;
    }
    // At or past the end of the last row there is nothing to join; FinishEdit still runs so the
    // caret and view are refreshed.
    if (nRow >= GetRowCount())
    {
        FinishEdit(nRow, nRow, NUV_TEXTCHANGED_ROWTEXT, NUV_EDIT_POSITION(nRow, m_nCurrentCol));
        return TRUE;
    }
    if (CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager())
        pUndo->SetTypingGroup(FALSE);
    NUV_EDIT_POSITION posAt(nRow, m_nCurrentCol);
    if (m_nCurrentCol > nLength + 1)
    {
        // Beyond the row's end the gap is filled first: tabs to the last stop, then spaces.
        const int nEndCol = CharPosToColumn(nRow, nLength + 1);
        const int nCaretCol = CharPosToColumn(nRow, m_nCurrentCol);
        int nTabs = 0;
        int nCol = nEndCol;
        if (!m_Options.m_bTabWithSpace)
        {
            // Example: if the tab stops after the row's end are 9 and 13 and the caret is at
            // column 15, two tabs reach 13 and two spaces fill up to 15.
            while (NUVNextTabStop(nCol, GetTabSize()) <= nCaretCol)
            {
                nCol = NUVNextTabStop(nCol, GetTabSize());
                nTabs++;
            }
        }
        // With m_bTabWithSpace set, nTabs stays 0 and the whole gap is filled with spaces.
        const CString strFill(NUVIndentationText(nTabs, nCaretCol - nCol, GetTabSize(), FALSE));
        // Insert mode is forced so the fill is added rather than written over text, and the fill's
        // undo step is labelled as formatting.
        CNUVInsertModeScope insert(m_pBuffer.Get());
        posAt = EditInsert(strFill, nRow, nLength + 1);
        if (CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager())
            pUndo->SetLastStepText(NUV_IDS_UNDO_FORMAT);
    }
    // Then the line break at posAt is removed, joining the next row onto this one.
    EditDelete(posAt, NUV_EDIT_POSITION(nRow + 1, 1));
    FinishEdit(nRow, nRow + 1, NUV_TEXTCHANGED_ROWSDELETED | NUV_TEXTCHANGED_ROWTEXT, posAt);
    return TRUE;
}

// Characters.

void CNUVLexoraCtrlCore::HandleChar(UINT nChar, BOOL bCtrl, BOOL bAlt, BOOL bShift)
{
    if (m_bDragging || m_bRightDragPending)
    {
        UpdateMouseCursor(m_ptMouse, bCtrl);
        return;
    }
    NotifySelectionReset();
    // Tab without Ctrl first tries to indent (Shift outdents). If IncreaseIndent declines, the tab
    // falls through and is typed as a character.
    if (nChar == '\t' && !bCtrl)
    {
        if (bShift ? DecreaseIndent() : IncreaseIndent())
            return;
    }
    else if (nChar == NUV_CHAR_CTRL_L && !bAlt)
    {
        // NUV_CHAR_CTRL_L without Alt deletes the caret's row or the selected rows.
        DeleteRows();
        return;
    }
    else if (nChar == NUV_VK_ESCAPE)
    {
        // Escape collapses the selection.
        Unselect();
        NotifyViewChanged(NUV_VIEWCHANGED_TEXT);
        return;
    }
    // Only single-byte values are typed: values above 0xFF, NUL, backspace and Ctrl combinations
    // without Alt are dropped. A double-byte character arrives here as two separate bytes.
    if (nChar == NUV_VK_BACK || (bCtrl && !bAlt) || nChar > 0xFF || nChar == 0)
        return;
    TypeChar(nChar);
}

// Builds the pending indentation from its tab and space counts, passing m_bTabWithSpace on to
// NUVIndentationText.
CString CNUVLexoraCtrlCore::PendingIndentText() const
{
    return CString(NUVIndentationText(m_nAutoIndentTabs, m_nAutoIndentSpaces, GetTabSize(), m_Options.m_bTabWithSpace));
}

// Inserts one typed byte. It replaces the selection if there is one, joins double-byte pairs,
// handles Enter with auto-indentation through PrepareTyping, and ends in FinishEdit.
void CNUVLexoraCtrlCore::TypeChar(UINT nChar)
{
    if (!m_pBuffer || !QueryCanEdit())
        return;
    // ch and by are the low byte of nChar, which HandleChar limits to 1 through 0xFF.
    const char ch = static_cast<char>(nChar);
    const BYTE by = static_cast<BYTE>(nChar);
    if (!m_chLeadByte && AfxGetCodePage().IsLeadByte(by))
    {
        // The first byte of a double-byte character waits for its second.
        m_chLeadByte = by;
        return;
    }
    m_pBuffer->StopBackgroundParse();
    CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager();
    const BOOL bEnter = ch == '\r' || ch == '\n';
    const BOOL bOverwrite = m_pBuffer->IsOverwriteMode();
    // In overwrite mode Enter leaves the selection in place; every other typed character replaces
    // it.
    const BOOL bReplaceSel = m_Selection.HasSelection() && !(bOverwrite && bEnter);
    int nFirstRow = m_nCurrentDocumentRow;
    // A replaced selection is deleted first, and the caret is put at its start, converted from
    // display column to character position. Otherwise, overwriting and characters flagged by
    // NUVIsTypingGroupBreak end the typing group, ordinary characters join it, and the second byte
    // of a pair leaves the group as it is.
    if (bReplaceSel)
    {
        pUndo->SetTypingGroup(FALSE);
        const int nSelRow = m_Selection.GetNormStart_str().nLine;
        const int nSelCol = m_pBuffer->DisplayColToCharIndex(nSelRow, m_Selection.GetNormStart_disp().nCol) + 1;
        EditDeleteSelection();
        DropPendingIndent();
        m_nCurrentDocumentRow = nFirstRow = nSelRow;
        m_nCurrentCol = nSelCol;
        m_Selection.Reset_str(nSelRow, nSelCol - 1);
    }
    else if (bOverwrite || NUVIsTypingGroupBreak(ch))
        pUndo->SetTypingGroup(FALSE);
    else if (!m_chLeadByte)
        pUndo->SetTypingGroup(TRUE);

    int nInsertCol = m_nCurrentCol;
    BOOL bLazyIndent = FALSE;
    NUV_INDENTATION indent;
    CString strText;
    // The trail byte completes the pair, which is inserted as one two-byte string; a pending
    // indentation is put in front of it at column 1.
    if (m_chLeadByte)
    {
        const char arPair[2] = {static_cast<char>(m_chLeadByte), ch};
        strText = CString(std::string_view(arPair, 2));
        m_chLeadByte = 0;
        if (m_nAutoIndentCol > 0)
        {
            strText = PendingIndentText() + strText;
            nInsertCol = 1;
            DropPendingIndent();
        }
    }
    else
    {
        if (bEnter)
            ExpandBlockStartingAt(m_nCurrentDocumentRow);
        strText = PrepareTyping(ch, nInsertCol, bLazyIndent, indent);
    }
    const int nRow = m_nCurrentDocumentRow;
    NUV_EDIT_POSITION posEnd;
    {
        // A typed character that replaced the selection is inserted, never overwrites.
        std::unique_ptr<CNUVInsertModeScope> ptrInsert;
        // Enter is inserted too, even in overwrite mode, so it always splits the row.
        if (bReplaceSel || bEnter)
            ptrInsert = std::make_unique<CNUVInsertModeScope>(m_pBuffer.Get());
        posEnd = EditInsert(strText, nRow, nInsertCol);
    }
    // The deletion of the selection and the insertion are merged into one undo step labelled as
    // typing.
    if (bReplaceSel)
    {
        pUndo->MergeWithPrevious();
        pUndo->SetLastStepText(NUV_IDS_UNDO_TYPING);
    }
    int nAction = NUV_TEXTCHANGED_ROWTEXT;
    if (bEnter)
    {
        nAction = NUV_TEXTCHANGED_ROWSINSERTED | NUV_TEXTCHANGED_ROWTEXT;
        // CARETATSTART is added when the new row begins at column 1 or is empty.
        if (posEnd.nCol == 1 || m_pBuffer->GetLineCharCount(posEnd.nLine) == 0)
            nAction |= NUV_TEXTCHANGED_CARETATSTART;
        if (bLazyIndent)
        {
            // Nothing is inserted yet: the caret only stands at the indentation.
            m_nAutoIndentCol = indent.nWidth + 1;
            m_nAutoIndentTabs = indent.nTabs;
            m_nAutoIndentSpaces = indent.nSpaces;
        }
    }
    // The notice starts at the earlier of the selection's first row and the caret row.
    FinishEdit(std::min(nFirstRow, nRow), posEnd.nLine, nAction, posEnd);
}

// Returns the text to insert for ch and may change nInsertCol, the caret column and the pending
// indentation. For Enter, bLazyIndent and indent tell TypeChar to keep the indentation pending
// instead of inserting it.
CString CNUVLexoraCtrlCore::PrepareTyping(char ch, int& nInsertCol, BOOL& bLazyIndent, NUV_INDENTATION& indent)
{
    const int nRow = m_nCurrentDocumentRow;
    const int nTab = GetTabSize();
    const std::string_view line = m_pBuffer->GetLineView(nRow);
    const int nLength = m_pBuffer->GetLineCharCount(nRow);
    if (ch == '\r' || ch == '\n')
    {
        // Enter inserts the buffer's own line-end text, whichever of CR or LF was typed.
        CString strText(m_pBuffer->GetLineEndText());
        if (m_nAutoIndentCol > 0)
        {
            // Enter on a row whose indentation is still pending: the next row gets it too.
            indent.nTabs = m_nAutoIndentTabs;
            indent.nSpaces = m_nAutoIndentSpaces;
            indent.nWidth = m_nAutoIndentTabs * nTab + m_nAutoIndentSpaces;
            DropPendingIndent();
            bLazyIndent = indent.nWidth > 0;
            return strText;
        }
        if (!m_Options.m_bEnableAutoIndent)
            return strText;
        // The indentation comes from NUVMeasureIndentation on the current row and caret; a width
        // of 0 means a plain line break.
        indent = NUVMeasureIndentation(line, nTab, m_nCurrentCol);
        if (indent.nWidth == 0)
            return strText;
        if (m_nCurrentCol <= nLength)
        {
            // Text follows the caret: it moves down behind the indentation at once.
            return strText + CString(NUVIndentationText(indent.nTabs, indent.nSpaces, nTab, m_Options.m_bTabWithSpace));
        }
        // At or past the row end the indentation is only pending: the caret shows at it, but no
        // blanks are written until something is typed.
        bLazyIndent = TRUE;
        return strText;
    }
    if (m_nAutoIndentCol > 0)
    {
        // The first character on a row with a pending indentation brings the indentation along.
        CString strText = PendingIndentText() + CString(std::string_view(&ch, 1));
        DropPendingIndent();
        nInsertCol = 1;
        if (ch == '\t' && m_Options.m_bTabWithSpace)
            strText = PendingIndentText() + CString(std::string(static_cast<size_t>(nTab), ' '));
        return strText;
    }
    if (ch == '\t')
    {
        const int nCol = CharPosToColumn(nRow, m_nCurrentCol);
        // With spaces for tabs, a tab becomes the spaces up to the next tab stop. Example: if the
        // next stop after column 6 is 9, three spaces are typed.
        if (m_Options.m_bTabWithSpace)
            return CString(std::string(static_cast<size_t>(NUVNextTabStop(nCol, nTab) - nCol), ' '));
        // Smart tab applies only in insert mode, on a non-empty row, with the caret neither at the
        // row start nor past its end.
        if (m_nCurrentCol >= 2 && nLength > 0 && m_nCurrentCol <= nLength + 1 && !m_pBuffer->IsOverwriteMode())
        {
            // Smart tab: blanks before the caret become tabs.
            int nSpaces = 0;
            // head is the bytes before the caret. Spaces are counted only when the row holds at
            // least m_nCurrentCol - 1 bytes.
            const std::string_view head = line.substr(0, std::min(line.size(), static_cast<size_t>(m_nCurrentCol - 1)));
            if (head.size() == static_cast<size_t>(m_nCurrentCol - 1))
            {
                while (nSpaces < static_cast<int>(head.size()) && head[head.size() - 1 - static_cast<size_t>(nSpaces)] == ' ')
                    nSpaces++;
            }
            if (nSpaces > 0)
            {
                // The trailing spaces are deleted, with that undo step labelled as formatting, and
                // nTabs + 1 tabs are returned for insertion where they began.
                const int nTabs = NUVSmartTabCount(nCol, nSpaces, nTab);
                const NUV_EDIT_POSITION posFrom(nRow, m_nCurrentCol - nSpaces);
                EditDelete(posFrom, NUV_EDIT_POSITION(nRow, m_nCurrentCol));
                m_pBuffer->GetUndoManager()->SetLastStepText(NUV_IDS_UNDO_FORMAT);
                m_nCurrentCol = posFrom.nCol;
                nInsertCol = posFrom.nCol;
                return CString(std::string(static_cast<size_t>(nTabs) + 1, '\t'));
            }
        }
    }
    return CString(std::string_view(&ch, 1));
}

// Indentation of rows.

BOOL CNUVLexoraCtrlCore::GetSelectedRows(int& nFirst, int& nLast) const
{
    // Without a selection it returns FALSE and leaves nFirst and nLast unchanged.
    if (!m_Selection.HasSelection())
        return FALSE;
    const NUV_EDIT_POSITION posStart = m_Selection.GetNormStart_disp();
    const NUV_EDIT_POSITION posEnd = m_Selection.GetNormEnd_disp();
    nFirst = posStart.nLine;
    nLast = posEnd.nLine;
    // A selection that ends at the start of a row does not take that row.
    if (nLast > nFirst && posEnd.nCol == 1 && !m_Selection.m_bBlockSelectionMode)
        nLast--;
    // Example: a stream selection from (3, 5) to (6, 1) gives rows 3 to 5. Both ends are then
    // clamped, and nLast is never below nFirst.
    nFirst = std::clamp(nFirst, 1, std::max(1, GetRowCount()));
    nLast = std::clamp(nLast, nFirst, std::max(1, GetRowCount()));
    return TRUE;
}

// Afterwards the selection covers whole rows: from the start of nFirst to the start of the next
// row, or to the end of nLast when it is the last row. The caret is placed at that end.
void CNUVLexoraCtrlCore::FinishRowOperation(int nFirst, int nLast)
{
    m_DrawTextProcessor.InvalidateRows();
    m_ScreenCache.Invalidate(nFirst);
    NotifyTextChanged(nFirst, nLast, NUV_TEXTCHANGED_ROWTEXT);
    NotifyModifiedState();
    NUV_EDIT_POSITION posEnd(nLast + 1, 1);
    if (nLast >= GetRowCount())
        posEnd = NUV_EDIT_POSITION(nLast, GetDisplayRowChars(nLast) + 1);
    m_Selection.Reset_str(nFirst, 0);
    m_Selection.SetEnd_str(posEnd.nLine, posEnd.nCol - 1);
    m_nCurrentDocumentRow = posEnd.nLine;
    m_nCurrentCol = posEnd.nCol;
    m_nDispCol = CharPosToColumn(posEnd.nLine, posEnd.nCol);
    ShowEditedCaret();
}

// Returns FALSE when Tab should be typed as a character instead.
BOOL CNUVLexoraCtrlCore::IncreaseIndent()
{
    if (!m_pBuffer)
        return FALSE;
    const int nTab = GetTabSize();
    const BOOL bOverwrite = m_pBuffer->IsOverwriteMode();
    // Row indentation applies when the selection spans several rows, or sits on the last row or
    // beyond.
    const BOOL bRows = m_Selection.HasSelection() &&
                       (m_Selection.GetNormStart_disp().nLine != m_Selection.GetNormEnd_disp().nLine ||
                        m_Selection.GetNormStart_disp().nLine >= GetRowCount());
    // Otherwise FALSE lets HandleChar type the tab, except in overwrite mode within the text,
    // where Tab only moves the caret to the next tab stop.
    if (!bRows)
    {
        if (!bOverwrite || m_nCurrentCol > m_pBuffer->GetLineCharCount(m_nCurrentDocumentRow))
            return FALSE;
        // Overwrite mode within the text: the caret goes to the next tab stop.
        const int nCol = AlignColumn(m_nCurrentDocumentRow, NUVNextTabStop(CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol), nTab));
        MoveCaretTo(m_nCurrentDocumentRow, nCol, /*bNotify=*/TRUE, /*bEnsureVisible=*/TRUE);
        m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
        return TRUE;
    }
    int nFirst = 1, nLast = 1;
    GetSelectedRows(nFirst, nLast);
    // In overwrite mode, or when editing is refused, a row selection takes the Tab without
    // changing anything.
    if (bOverwrite || !QueryCanEdit())
        return TRUE;
    DropPendingIndent();
    // One tab, or nTab spaces with m_bTabWithSpace, goes to column 1 of each row, all in one undo
    // step.
    const CString strIndent(m_Options.m_bTabWithSpace ? std::string(static_cast<size_t>(nTab), ' ') : std::string("\t"));
    CNUVUndoStep step(m_pBuffer.Get());
    for (int nRow = nFirst; nRow <= nLast; nRow++)
        EditInsert(strIndent, nRow, 1);
    step.End(NUV_IDS_UNDO_INDENTATION);
    FinishRowOperation(nFirst, nLast);
    return TRUE;
}

BOOL CNUVLexoraCtrlCore::DecreaseIndent()
{
    if (!m_pBuffer)
        return FALSE;
    const int nTab = GetTabSize();
    // Without a selection, Shift+Tab only moves the caret back to the previous tab stop, aligned
    // by AlignColumn.
    if (!m_Selection.HasSelection())
    {
        const int nCol = AlignColumn(m_nCurrentDocumentRow, NUVPrevTabStop(CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol), nTab));
        DropPendingIndent();
        MoveCaretTo(m_nCurrentDocumentRow, nCol, /*bNotify=*/TRUE, /*bEnsureVisible=*/TRUE);
        m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
        return TRUE;
    }
    if (!QueryCanEdit())
        return TRUE;
    int nFirst = 1, nLast = 1;
    GetSelectedRows(nFirst, nLast);
    CNUVUndoStep step(m_pBuffer.Get());
    // Each row loses one leading tab, or else up to nTab leading spaces; empty rows are skipped.
    // Example: with nTab 4, six leading spaces lose 4, and a space followed by a tab loses only
    // the space.
    for (int nRow = nFirst; nRow <= nLast; nRow++)
    {
        const std::string_view line = m_pBuffer->GetLineView(nRow);
        if (line.empty())
            continue;
        int nChars = 0;
        if (line[0] == '\t')
            nChars = 1;
        else
        {
            while (nChars < nTab && nChars < static_cast<int>(line.size()) && line[static_cast<size_t>(nChars)] == ' ')
                nChars++;
        }
        if (nChars > 0)
            EditDelete(NUV_EDIT_POSITION(nRow, 1), NUV_EDIT_POSITION(nRow, nChars + 1));
    }
    step.End(NUV_IDS_UNDO_DECREASE_INDENT);
    FinishRowOperation(nFirst, nLast);
    return TRUE;
}

// Operations on the selection.

void CNUVLexoraCtrlCore::GetRowSelColumns(int nRow, int& nFrom, int& nTo) const
{
    // Gives display columns. A block uses its two columns on every row; a stream uses its start
    // column only on its first row, its end column only on its last, and INT_MAX for the rest of a
    // row.
    const NUV_EDIT_POSITION posStart = m_Selection.GetNormStart_disp();
    const NUV_EDIT_POSITION posEnd = m_Selection.GetNormEnd_disp();
    if (m_Selection.m_bBlockSelectionMode)
    {
        nFrom = posStart.nCol;
        nTo = posEnd.nCol;
        return;
    }
    nFrom = nRow == posStart.nLine ? posStart.nCol : 1;
    nTo = nRow == posEnd.nLine ? posEnd.nCol : INT_MAX;
}

BOOL CNUVLexoraCtrlCore::ChangeCase(BOOL bUpper)
{
    return ChangeSelectedRows(NUV_IDS_UNDO_CHANGE_CASE, [&](int nRow, int nFrom, int nTo) {
        return m_pBuffer->ChangeCase(nRow, nFrom, nTo, bUpper, /*bCanUndo=*/TRUE);
    });
}

BOOL CNUVLexoraCtrlCore::Tabify(BOOL bTabify)
{
    return ChangeSelectedRows(bTabify ? NUV_IDS_UNDO_TABIFY : NUV_IDS_UNDO_UNTABIFY, [&](int nRow, int nFrom, int nTo) {
        return m_pBuffer->ConvertIndentTabs(nRow, nFrom, nTo, bTabify, /*bCanUndo=*/TRUE);
    });
}

// Runs fnRow on each selected row, up to the buffer's end, inside one undo step. A row that fnRow
// reports as changed is announced as deleted whole and reinserted whole, because its length may
// differ.
BOOL CNUVLexoraCtrlCore::ChangeSelectedRows(UINT nTextId, const std::function<BOOL(int nRow, int nFrom, int nTo)>& fnRow)
{
    if (!m_pBuffer || !m_Selection.HasSelection() || !QueryCanEdit())
        return FALSE;
    m_pBuffer->StopBackgroundParse();
    const int nFirst = m_Selection.GetNormStart_disp().nLine;
    const int nLast = std::min(m_Selection.GetNormEnd_disp().nLine, GetRowCount());
    CNUVUndoStep step(m_pBuffer.Get());
    for (int nRow = nFirst; nRow <= nLast; nRow++)
    {
        int nFrom = 1, nTo = 1;
        GetRowSelColumns(nRow, nFrom, nTo);
        // The old end is read before fnRow, so the deletion notice covers the row as it was.
        const NUV_EDIT_POSITION posOldEnd(nRow, m_pBuffer->GetLineCharCount(nRow) + 1);
        if (fnRow(nRow, nFrom, nTo))
        {
            // The row's text was replaced in place.
            m_pBuffer->ReportTextChange(NUV_EDIT_POSITION(nRow, 1), posOldEnd, nuvTextDeleted);
            m_pBuffer->ReportTextChange(NUV_EDIT_POSITION(nRow, 1), NUV_EDIT_POSITION(nRow, m_pBuffer->GetLineCharCount(nRow) + 1),
                                        nuvTextInserted);
        }
    }
    step.End(nTextId);
    // The selection keeps its columns; its character ends follow the changed rows.
    const NUV_EDIT_POSITION posA = m_Selection.GetStart_disp();
    const NUV_EDIT_POSITION posB = m_Selection.GetEnd_disp();
    const BOOL bBlock = m_Selection.m_bBlockSelectionMode;
    m_Selection.Reset_disp(posA.nLine, posA.nCol);
    m_Selection.SetEnd_disp(posB.nLine, posB.nCol);
    m_Selection.m_bBlockSelectionMode = bBlock;
    // The caret keeps its display column, and its character position is recomputed from that
    // column on the changed row.
    m_nCurrentCol = ColumnToCharPos(m_nCurrentDocumentRow, m_nDispCol);
    m_DrawTextProcessor.InvalidateRows();
    m_ScreenCache.Invalidate(nFirst);
    NotifyTextChanged(nFirst, nLast, NUV_TEXTCHANGED_ROWTEXT);
    NotifyModifiedState();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    return TRUE;
}

// Deletes the caret's row or the rows the selection touches, including their line breaks; the last
// row is emptied rather than removed.
BOOL CNUVLexoraCtrlCore::DeleteRows()
{
    if (!m_pBuffer || !QueryCanEdit())
        return FALSE;
    const int nRows = GetRowCount();
    if (nRows < 1)
        return FALSE;
    int a = m_nCurrentDocumentRow;
    int b = a;
    if (m_Selection.HasSelection())
    {
        a = m_Selection.GetNormStart_disp().nLine;
        b = m_Selection.GetNormEnd_disp().nLine;
    }
    // a and b are clamped into the buffer, and b is never below a.
    a = std::clamp(a, 1, nRows);
    b = std::clamp(b, a, nRows);
    NUV_EDIT_POSITION posFrom(a, 1);
    // Deleting up to column 1 of the row after b removes whole rows. Example: with 10 rows,
    // deleting rows 3 to 4 is the range (3, 1) to (5, 1).
    NUV_EDIT_POSITION posTo(b + 1, 1);
    BOOL bInsideLast = FALSE;
    if (b == nRows)
    {
        // The last row stays, emptied.
        posTo = NUV_EDIT_POSITION(b, m_pBuffer->GetLineCharCount(b) + 1);
        bInsideLast = TRUE;
    }
    if (!(posFrom < posTo))
        return FALSE;   // a single empty last row
    DropPendingIndent();
    m_Selection.Reset_str(a, 0);
    if (CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager())
        pUndo->SetTypingGroup(FALSE);
    // Line marks are reapplied for the affected rows before the text goes; DROPLASTROW is added
    // only when the last row is emptied.
    m_pBuffer->GetMarksManager()->ReapplyLineMarks(a, bInsideLast ? b : b + 1,
                                                    NUV_LINEMARKS_DROPFIRSTROW | NUV_LINEMARKS_ROWSDELETED |
                                                        (bInsideLast ? NUV_LINEMARKS_DROPLASTROW : 0));
    EditDelete(posFrom, posTo);
    // The caret goes to column 1 of row a, or of the new last row if row a no longer exists.
    FinishEdit(a, b, NUV_TEXTCHANGED_ROWSDELETED | NUV_TEXTCHANGED_ROWTEXT, NUV_EDIT_POSITION(std::min(a, GetRowCount()), 1));
    return TRUE;
}

// Selects from the start of row 1 to the end of the last row and puts the caret at that end; an
// empty buffer uses row 1.
void CNUVLexoraCtrlCore::SelectAll()
{
    const int nLast = std::max(1, GetRowCount());
    DropPendingIndent();
    m_Selection.Reset_str(1, 0);
    m_Selection.SetEnd_str(nLast, GetDisplayRowChars(nLast));
    m_nCurrentDocumentRow = nLast;
    m_nCurrentCol = GetDisplayRowChars(nLast) + 1;
    m_nDispCol = CharPosToColumn(nLast, m_nCurrentCol);
    ShowMovedCaret();
}

// Collapses the selection onto its stored end, the side the caret moved, not its normalized end;
// the caret fields are not changed.
void CNUVLexoraCtrlCore::Unselect()
{
    if (m_Selection.HasSelection())
    {
        const NUV_EDIT_POSITION posEnd = m_Selection.GetEnd_str();
        m_Selection.Reset_str(posEnd.nLine, posEnd.nCol);
    }
    else
        m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
    if (m_pHost)
        m_pHost->Redraw(TRUE);
}

// Unlike EditDeleteSelection, this checks QueryCanEdit, drops the pending indentation, places the
// caret and finishes the edit.
BOOL CNUVLexoraCtrlCore::DeleteSelection()
{
    if (!m_pBuffer || !m_Selection.HasSelection() || !QueryCanEdit())
        return FALSE;
    const NUV_EDIT_POSITION posStart = m_Selection.GetNormStart_disp();
    const NUV_EDIT_POSITION posEnd = m_Selection.GetNormEnd_disp();
    if (CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager())
        pUndo->SetTypingGroup(FALSE);
    DropPendingIndent();
    // The caret position is computed before the delete, while the start's display column still
    // maps onto the old text.
    const NUV_EDIT_POSITION posCaret(posStart.nLine, m_pBuffer->DisplayColToCharIndex(posStart.nLine, posStart.nCol) + 1);
    const BOOL bDeleted = EditDeleteSelection();
    m_Selection.Reset_str(posCaret.nLine, posCaret.nCol - 1);
    FinishEdit(posStart.nLine, posEnd.nLine, NUV_TEXTCHANGED_ROWSDELETED | NUV_TEXTCHANGED_ROWTEXT, posCaret);
    return bDeleted;
}

// nFlags chooses display columns (c_nDeleteDisplayCols) or character positions, and a column block
// (c_nDeleteBlock) or a stream range; reversed ends are swapped first.
BOOL CNUVLexoraCtrlCore::DeleteText(int nRow1, int nCol1, int nRow2, int nCol2, int nFlags)
{
    if (!m_pBuffer || !QueryCanEdit())
        return FALSE;
    if (nRow2 < nRow1 || (nRow2 == nRow1 && nCol2 < nCol1))
    {
        std::swap(nRow1, nRow2);
        std::swap(nCol1, nCol2);
    }
    auto toChar = [&](int nRow, int nCol) {
        return (nFlags & c_nDeleteDisplayCols) ? m_pBuffer->DisplayColToCharIndex(nRow, nCol) + 1 : nCol;
    };
    if (CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager())
        pUndo->SetTypingGroup(FALSE);
    BOOL bDeleted = FALSE;
    NUV_EDIT_POSITION posCaret(nRow1, toChar(nRow1, nCol1));
    // For a block, each row converts the left and right columns on its own, all rows form one undo
    // step, and the caret goes to the block's top-left corner.
    if (nFlags & c_nDeleteBlock)
    {
        const int nLeft = std::min(nCol1, nCol2);
        const int nRight = std::max(nCol1, nCol2);
        CNUVUndoStep step(m_pBuffer.Get());
        for (int nRow = nRow1; nRow <= std::min(nRow2, GetRowCount()); nRow++)
            bDeleted |= EditDelete(NUV_EDIT_POSITION(nRow, toChar(nRow, nLeft)), NUV_EDIT_POSITION(nRow, toChar(nRow, nRight)));
        step.End(NUV_IDS_UNDO_DELETE_BLOCK);
        posCaret = NUV_EDIT_POSITION(nRow1, toChar(nRow1, nLeft));
    }
    else
        bDeleted = EditDelete(posCaret, NUV_EDIT_POSITION(nRow2, toChar(nRow2, nCol2)));
    DropPendingIndent();
    FinishEdit(nRow1, nRow2, NUV_TEXTCHANGED_ROWSDELETED | NUV_TEXTCHANGED_ROWTEXT, posCaret);
    return bDeleted;
}

BOOL CNUVLexoraCtrlCore::InsertString(const CString& strText, int nRow, int nCharPos, BOOL bDeleteSelection)
{
    return InsertTextAt(strText, nRow, nCharPos, bDeleteSelection, /*bBlock=*/FALSE);
}

BOOL CNUVLexoraCtrlCore::InsertBlock(const CString& strText, int nRow, int nCharPos, BOOL bDeleteSelection)
{
    return InsertTextAt(strText, nRow, nCharPos, bDeleteSelection, /*bBlock=*/TRUE);
}

// Shared body of InsertString and InsertBlock. The selection deletion, if requested, and the
// insertion form one undo step, followed by FinishEdit.
BOOL CNUVLexoraCtrlCore::InsertTextAt(const CString& strText, int nRow, int nCharPos, BOOL bDeleteSelection, BOOL bBlock)
{
    if (!m_pBuffer || !QueryCanEdit())
        return FALSE;
    // Everything up to step.End, the selection deletion included, is grouped into one undo step.
    CNUVUndoStep step(m_pBuffer.Get());
    int nFirst = nRow;
    if (bDeleteSelection && m_Selection.HasSelection())
    {
        const NUV_EDIT_POSITION posStart = m_Selection.GetNormStart_disp();
        nFirst = std::min(nFirst, posStart.nLine);
        // Only an insertion at the caret moves to the selection's start; any other position is
        // kept as given.
        if (nRow == m_nCurrentDocumentRow && nCharPos == m_nCurrentCol)
        {
            // The caret's text goes where the selection was.
            nRow = posStart.nLine;
            nCharPos = m_pBuffer->DisplayColToCharIndex(nRow, posStart.nCol) + 1;
        }
        EditDeleteSelection();
        m_Selection.Reset_str(nRow, nCharPos - 1);
    }
    CString strInsert = strText;
    if (!bBlock && m_nAutoIndentCol > 0 && nRow == m_nCurrentDocumentRow)
    {
        // The pending indentation goes in front, as for a typed character.
        strInsert = PendingIndentText() + strText;
        nCharPos = 1;
    }
    // The pending indentation is dropped in every case, also for a block or for another row.
    DropPendingIndent();
    // A block groups its rows itself, which closes the step: it comes last.
    const NUV_EDIT_POSITION posEnd = bBlock ? EditInsertBlock(strInsert, nRow, nCharPos) : EditInsert(strInsert, nRow, nCharPos);
    step.End(0);
    FinishEdit(nFirst, posEnd.nLine, NUV_TEXTCHANGED_ROWSINSERTED | NUV_TEXTCHANGED_ROWTEXT, posEnd);
    return TRUE;
}

// The clipboard.

CString CNUVLexoraCtrlCore::GetSelectedText() const
{
    // Returns an empty string without a buffer or a selection; otherwise the buffer builds the
    // text, as a block when block mode is on.
    if (!m_pBuffer || !m_Selection.HasSelection())
        return CString();
    const NUV_EDIT_POSITION posStart = m_Selection.GetNormStart_disp();
    const NUV_EDIT_POSITION posEnd = m_Selection.GetNormEnd_disp();
    return m_pBuffer->GetRangeText(posStart, posEnd, m_Selection.m_bBlockSelectionMode);
}

BOOL CNUVLexoraCtrlCore::Copy()
{
    // The block flag goes to the host with the text, so Paste can later insert it column-wise.
    if (!m_Selection.HasSelection() || !m_pHost)
        return FALSE;
    const CString strText = GetSelectedText();
    return m_pHost->SetClipboardText(strText.View(), m_Selection.m_bBlockSelectionMode);
}

// Deletes only after the copy succeeded, so a failed clipboard write leaves the text in place.
BOOL CNUVLexoraCtrlCore::Cut()
{
    if (!m_Selection.HasSelection() || !QueryCanEdit())
        return FALSE;
    if (!Copy())
        return FALSE;
    return DeleteSelection();
}

BOOL CNUVLexoraCtrlCore::Paste()
{
    if (!m_pBuffer || !m_pHost || !QueryCanEdit())
        return FALSE;
    CString strText;
    BOOL bColumn = FALSE;
    if (!m_pHost->GetClipboardText(strText, bColumn) || strText.IsEmpty())
        return FALSE;
    // m_bTabWithSpace is off during the paste, so a pending indentation put in front of the text
    // uses tabs; the option is restored afterwards.
    const BOOL bTabWithSpace = m_Options.m_bTabWithSpace;
    m_Options.m_bTabWithSpace = FALSE;
    BOOL bDone = FALSE;
    {
        // Insert mode is forced for the paste and ends with this scope.
        CNUVInsertModeScope insert(m_pBuffer.Get());
        bDone = bColumn ? InsertBlock(strText, m_nCurrentDocumentRow, m_nCurrentCol, /*bDeleteSelection=*/TRUE)
                        : InsertString(strText, m_nCurrentDocumentRow, m_nCurrentCol, /*bDeleteSelection=*/TRUE);
    }
    m_Options.m_bTabWithSpace = bTabWithSpace;
    // The undo step grouped by InsertTextAt is relabelled as a paste.
    if (bDone)
        m_pBuffer->GetUndoManager()->SetLastStepText(NUV_IDS_UNDO_PASTE);
    return bDone;
}

// Undo and redo.

void CNUVLexoraCtrlCore::SetCaretCharPos(const NUV_EDIT_POSITION& pos)
{
    // Only the row is clamped into the buffer; the column is kept at 1 or more, and UndoRedo
    // limits it afterwards.
    m_nCurrentDocumentRow = std::clamp(pos.nLine, 1, std::max(1, GetRowCount()));
    m_nCurrentCol = std::max(pos.nCol, 1);
}

BOOL CNUVLexoraCtrlCore::Undo(int nCount)
{
    return UndoRedo(TRUE, nCount);
}

BOOL CNUVLexoraCtrlCore::Redo(int nCount)
{
    return UndoRedo(FALSE, nCount);
}

// Runs up to nCount undo or redo steps and stops at the first step that reports action 0. Each
// step's action and row range go to NotifyTextChanged. Caches, gutter, top row and caret are then
// brought back into range once.
BOOL CNUVLexoraCtrlCore::UndoRedo(BOOL bUndo, int nCount)
{
    if (!m_pBuffer || !QueryCanEdit())
        return FALSE;
    CNUVLexoraUndoRedoManager* pUndo = m_pBuffer->GetUndoManager();
    pUndo->SetTypingGroup(FALSE);
    // Returns FALSE when there is nothing to undo or redo, before the selection or indentation is
    // touched.
    if (bUndo ? !pUndo->CanUndo() : !pUndo->CanRedo())
        return FALSE;
    Unselect();
    DropPendingIndent();
    BOOL bDone = FALSE;
    for (int i = 0; i < nCount; i++)
    {
        NUV_EDIT_POSITION posStart, posEnd;
        const int nAction = bUndo ? pUndo->Undo(posStart, posEnd, this) : pUndo->Redo(posStart, posEnd, this);
        if (nAction == 0)
            break;
        bDone = TRUE;
        // A redone insertion leaves the caret after the text, as typing it did.
        if (!bUndo && (nAction & NUV_EDITACTION_REPLACE) == NUV_EDITACTION_INSERT)
            SetCaretCharPos(posEnd);
        NotifyTextChanged(posStart.nLine, posEnd.nLine, nAction);
    }
    m_DrawTextProcessor.InvalidateRows();
    // The whole screen cache is cleared, because the steps may have touched any rows.
    m_ScreenCache.Clear();
    UpdateGutterWidth();
    ClampTopRow();
    // A caret left past the new last row goes to column 1 of the last row.
    if (m_nCurrentDocumentRow > GetRowCount())
    {
        m_nCurrentDocumentRow = std::max(1, GetRowCount());
        m_nCurrentCol = 1;
    }
    if (!IsCaretVirtual())
        m_nCurrentCol = std::min(m_nCurrentCol, GetDisplayRowChars(m_nCurrentDocumentRow) + 1);
    m_nDispCol = CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);
    m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
    ShowEditedCaret();
    NotifyModifiedState();
    return bDone;
}

// Words.

BOOL CNUVLexoraCtrlCore::GetWordBounds(int nDirection, int nRow, int nCharPos, int& nStart, int& nEnd, BOOL& bWhiteSpace) const
{
    // Without a buffer, an empty row is searched.
    const std::string_view text = m_pBuffer ? m_pBuffer->GetLineView(nRow) : std::string_view();
    return NUVGetWordBounds(text, nDirection, nCharPos, nStart, nEnd, bWhiteSpace);
}

// Changes only the caret row and column; the caller updates the display column and redraws.
void CNUVLexoraCtrlCore::MoveCaretByWordRaw(int nDirection)
{
    const int nRow = m_nCurrentDocumentRow;
    const int nLength = m_pBuffer ? m_pBuffer->GetLineCharCount(nRow) : 0;
    int nStart = 1, nEnd = 1;
    BOOL bWhite = FALSE;
    if (nDirection == nuvWordLeft)
    {
        // At column 1 the caret goes to the end of the row above; on row 1 it stays.
        if (m_nCurrentCol <= 1)
        {
            if (nRow > 1)
            {
                MoveCaretVertically(-1);
                m_nCurrentCol = GetDisplayRowChars(m_nCurrentDocumentRow) + 1;
            }
            return;
        }
        // A caret in virtual space searches from the row's end.
        if (GetWordBounds(nuvWordLeft, nRow, std::min(m_nCurrentCol, nLength + 1), nStart, nEnd, bWhite))
            m_nCurrentCol = nStart;
        return;
    }
    // At or past the row's end the caret goes to the start of the next row; on the last row it
    // stays.
    if (m_nCurrentCol > nLength)
    {
        if (nRow < GetRowCount())
        {
            MoveCaretVertically(1);
            m_nCurrentCol = 1;
        }
        return;
    }
    if (GetWordBounds(nuvWordRight, nRow, m_nCurrentCol, nStart, nEnd, bWhite))
        m_nCurrentCol = nEnd;
}

// Drops the pending indentation, moves, then sets the display column, scrolls, notifies and
// redraws; the selection is not changed.
void CNUVLexoraCtrlCore::MoveCaretByWord(int nDirection)
{
    DropPendingIndent();
    MoveCaretByWordRaw(nDirection);
    m_nDispCol = CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);
    EnsureVisible(m_nCurrentDocumentRow, m_nDispCol);
    NotifyCaretMoved();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

// Toggles the bookmark mark on nRow through the marks manager and redraws; text and undo history
// are not touched.
void CNUVLexoraCtrlCore::ToggleBookmark(int nRow)
{
    if (m_pBuffer)
        m_pBuffer->GetMarksManager()->ToggleLineMark(nRow, NUV_LINEMARK_BOOKMARK);
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

// Toggles the breakpoint mark on nRow through the marks manager and redraws; text and undo history
// are not touched.
void CNUVLexoraCtrlCore::ToggleBreakpoint(int nRow)
{
    if (m_pBuffer)
        m_pBuffer->GetMarksManager()->ToggleLineMark(nRow, NUV_LINEMARK_BREAKPOINT);
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}
