// CNUVLexoraCtrlCore: mouse selection, dragging the selection inside the control, the cursor.
#include <algorithm>

#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/control/NUVLexoraUndoStep.h"

// Tests the position against the selection in display columns, so tab-expanded columns match what
// is painted; with no selection it is FALSE whatever the position.
BOOL CNUVLexoraCtrlCore::IsInSelection(int nRow, int nDispCol) const
{
    return m_Selection.HasSelection() && m_Selection.ContainsPos(/*bChars=*/FALSE, nRow, nDispCol);
}

// Clears both kinds of drag at once: the left-button drag and a right-button press on the
// selection that has not moved yet.
void CNUVLexoraCtrlCore::EndDrag()
{
    m_bDragging = FALSE;
    m_bRightDragPending = FALSE;
    m_bDropAllowed = FALSE;
    m_bDragMoved = FALSE;
}

// Once m_bSelectingRunning is FALSE, HandleMouseMove no longer extends the selection and
// AutoScrollStep stops its timer on its next tick.
void CNUVLexoraCtrlCore::EndMouseSelection()
{
    m_Selection.m_bSelectingRunning = FALSE;
    m_bMouseSelectionMoved = FALSE;
    if (m_pHost)
    {
        m_pHost->StopTimer(c_nTimerMouseSelect);
        m_pHost->StopTimer(c_nTimerAutoScroll);
    }
}

// Order matters: any earlier drag or mouse selection ends before the capture is taken, and the
// capture is set before the margin and drag branches so that every press inside the client area
// gets its HandleLButtonUp.
void CNUVLexoraCtrlCore::HandleLButtonDown(const CPoint& pt, UINT nFlags)
{
    // Presses outside the client area change nothing and take no capture.
    if (!m_rcClient.PtInRect(pt))
        return;
    if (m_pHost)
        m_pHost->TakeFocus();
    EndDrag();
    DropPendingIndent();
    EndMouseSelection();
    // A redraw is asked only when a highlighted selection exists, because the press may change or
    // remove it.
    if (m_Selection.HasSelection() && m_pHost)
        m_pHost->Redraw(FALSE);
    NotifySelectionReset();
    m_bMouseCaptured = TRUE;
    if (m_pHost)
        m_pHost->CaptureMouse(TRUE);
    m_ptMouse = pt;
    const BOOL bAlt = (nFlags & c_nMouseAlt) != 0;
    int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
    // Alt passes 1 and other presses -1, the same values ExtendMouseSelection passes for block and
    // stream selections, so press and extension hit-test alike.
    HitTest(pt, bAlt ? 1 : -1, nRow, nCharPos, nVisibleRow, nDispCol);
    if (pt.x < m_rcText.left)
    {
        nCharPos = 1;   // the gutter stands for the row's start
        nDispCol = 1;
    }
    // Closes the undo manager's typing group only when the press lands somewhere other than the
    // caret.
    if ((nRow != m_nCurrentDocumentRow || nCharPos != m_nCurrentCol) && m_pBuffer)
        m_pBuffer->GetUndoManager()->SetTypingGroup(FALSE);

    // In the margin, the parent answers first; an answer of zero or less lets the control toggle
    // the row's breakpoint and put the caret at column 1 without scrolling. No mouse selection
    // starts, but the capture stays until the button comes up.
    if (m_Options.m_bEnableSelMargin && m_rcMargin.PtInRect(pt))
    {
        // The selection margin: the parent's, or a breakpoint toggled on the row.
        m_Selection.Reset_str(nRow, 0);
        if (NotifyMarginClick(nRow, nDispCol) <= 0 && m_pBuffer)
        {
            ToggleBreakpoint(nRow);
            MoveCaretTo(nRow, 1, /*bNotify=*/TRUE, /*bEnsureVisible=*/FALSE);
        }
        NotifyMouseEvent(NUV_ECN_MOUSELDOWN, pt);
        return;
    }
    // A press in the text on the selection keeps the selection. With OLE dragging the parent only
    // hears NUV_ECN_DRAGSTART; otherwise an internal drag starts with its drop place at the press,
    // so UpdateDrag can tell when the mouse really moves.
    if (pt.x >= m_rcText.left && IsInSelection(nRow, nDispCol))
    {
        // A drag of the selection begins.
        if (m_Options.m_bOleDragEnabled)
        {
            NUV_NMHDR hdr;
            NotifyParent(hdr, NUV_ECN_DRAGSTART);
        }
        else
        {
            m_bDragging = TRUE;
            m_lcDropPos = NUV_EDIT_POSITION(nRow, nDispCol);
        }
        NotifyMouseEvent(NUV_ECN_MOUSELDOWN, pt);
        return;
    }

    const BOOL bShift = (nFlags & c_nMouseShift) != 0;
    const BOOL bCtrl = (nFlags & c_nMouseCtrl) != 0;
    // m_nCurrentCol is a 1-based character position while the _str columns start at 0, hence the
    // -1: a caret at character 5 anchors at string column 4.
    const NUV_EDIT_POSITION posAnchor = m_Selection.HasSelection() ? m_Selection.GetStart_str()
                                                                     : NUV_EDIT_POSITION(m_nCurrentDocumentRow, m_nCurrentCol - 1);
    // Alt starts a column block in display columns.
    if (bAlt)
    {
        m_Selection.Reset_disp(nRow, nDispCol);
        m_Selection.m_bBlockSelectionMode = TRUE;
    }
    else if (bShift)
    {
        // Shift extends from the anchor to the press; Ctrl with Shift also selects whole words.
        m_Selection.Reset_str(posAnchor.nLine, posAnchor.nCol);
        m_Selection.SetEnd_str(nRow, nCharPos - 1);
        m_Selection.m_bWordSelectionMode = bCtrl;
    }
    else if (pt.x < m_rcText.left)
    {
        // The line numbers or the nodes: whole rows.
        m_Selection.Reset_str(nRow, 0);
        // A positive whole-lines anchor makes ExtendMouseSelection select whole rows from this row
        // to the row under the mouse.
        m_Selection.m_nWholeLinesAnchor = nRow;
    }
    else
    {
        m_Selection.Reset_str(nRow, nCharPos - 1);
        m_Selection.m_bWordSelectionMode = bCtrl;
    }
    const NUV_EDIT_POSITION posFirst = m_Selection.GetStart_str();
    // The word anchors hold the 1-based start of the new selection. In word mode they widen to the
    // word found there, so extending the selection in either direction keeps that whole word.
    m_lcWordAnchorStart = m_lcWordAnchorEnd = NUV_EDIT_POSITION(posFirst.nLine, posFirst.nCol + 1);
    if (m_Selection.m_bWordSelectionMode)
    {
        int nStart = 1, nEnd = 1;
        BOOL bWhite = FALSE;
        if (GetWordBounds(nuvWordRight, posFirst.nLine, posFirst.nCol + 1, nStart, nEnd, bWhite))
        {
            m_lcWordAnchorStart = NUV_EDIT_POSITION(posFirst.nLine, nStart);
            m_lcWordAnchorEnd = NUV_EDIT_POSITION(posFirst.nLine, nEnd);
        }
    }
    // Must be set before ExtendMouseSelection, which shapes the selection at once; the moved flag
    // is then cleared so that only later mouse moves count as a drag at button-up.
    m_Selection.m_bSelectingRunning = TRUE;
    ExtendMouseSelection(pt);
    m_bMouseSelectionMoved = FALSE;
    NotifyCaretMoved();
    PlaceCaret();
    if (m_pHost)
    {
        // The 50 ms repeating timer is the one AutoScrollStep stops once neither a selection nor a
        // drag is running.
        m_pHost->StartTimer(c_nTimerMouseSelect, 50);
        m_pHost->Redraw(FALSE);
    }
    NotifyMouseEvent(NUV_ECN_MOUSELDOWN, pt);
}

// Rebuilds the moving end of the selection for the mouse point by mode: whole rows, column block,
// words or plain. It compares against a copy so that the caret notification and redraw happen only
// on a real change.
void CNUVLexoraCtrlCore::ExtendMouseSelection(const CPoint& pt)
{
    const CNUVLexoraSelection old = m_Selection;
    const BOOL bBlock = m_Selection.m_bBlockSelectionMode;
    int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
    HitTest(pt, bBlock ? 1 : -1, nRow, nCharPos, nVisibleRow, nDispCol);
    // At least 1, so an empty document still clamps to row 1.
    const int nRows = std::max(1, GetRowCount());
    // A string position at the start of row nAt. Past the last row it becomes the end of the last
    // row: with 10 rows, rowStart(11) is row 10 at its character count.
    auto rowStart = [&](int nAt) {
        return nAt > nRows ? NUV_EDIT_POSITION(nRows, GetDisplayRowChars(nRows)) : NUV_EDIT_POSITION(nAt, 0);
    };
    if (m_Selection.m_nWholeLinesAnchor > 0)
    {
        const int nAnchor = m_Selection.m_nWholeLinesAnchor;
        // With the anchor at row 4, dragging to row 6 gives (4,0) to (7,0). Dragging to row 2
        // gives (5,0) to (2,0): the moving end sits at the top and row 4 stays wholly selected.
        const NUV_EDIT_POSITION posA = nRow >= nAnchor ? rowStart(nAnchor) : rowStart(nAnchor + 1);
        const NUV_EDIT_POSITION posB = nRow >= nAnchor ? rowStart(nRow + 1) : rowStart(nRow);
        m_Selection.SetStart_str(posA.nLine, posA.nCol);
        m_Selection.SetEnd_str(posB.nLine, posB.nCol);
    }
    else if (bBlock)
        m_Selection.SetEnd_disp(nRow, nDispCol);
    else if (m_Selection.m_bWordSelectionMode)
    {
        int nStart = nCharPos, nEnd = nCharPos;
        BOOL bWhite = FALSE;
        GetWordBounds(nuvWordRight, nRow, nCharPos, nStart, nEnd, bWhite);
        const NUV_EDIT_POSITION posAt(nRow, nCharPos);
        // Before the anchor word, the selection runs from that word's end back to the start of the
        // word under the mouse; otherwise from the anchor word's start to the end of the word
        // under the mouse. Either way both words are whole.
        if (posAt < m_lcWordAnchorStart)
        {
            m_Selection.SetStart_str(m_lcWordAnchorEnd.nLine, m_lcWordAnchorEnd.nCol - 1);
            m_Selection.SetEnd_str(nRow, nStart - 1);
        }
        else
        {
            m_Selection.SetStart_str(m_lcWordAnchorStart.nLine, m_lcWordAnchorStart.nCol - 1);
            // If no word is found, nEnd keeps its starting value nCharPos, so the end is still at
            // least the mouse position.
            m_Selection.SetEnd_str(nRow, std::max(nEnd, nCharPos) - 1);
        }
    }
    else
        m_Selection.SetEnd_str(nRow, nCharPos - 1);

    // The caret follows the moving end.
    const NUV_EDIT_POSITION posEnd = m_Selection.GetEnd_str();
    m_nCurrentDocumentRow = std::clamp(posEnd.nLine, 1, nRows);
    // A column block may reach past a row's end; the caret stays in the text unless virtual space allows more.
    m_nCurrentCol = bBlock ? ColumnToCharPos(m_nCurrentDocumentRow, m_Selection.GetEnd_disp().nCol) : posEnd.nCol + 1;
    m_nDispCol = CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);
    if (m_Selection != old)
    {
        m_bMouseSelectionMoved = TRUE;
        NotifyCaretMoved();
        PlaceCaret();
        if (m_pHost)
            m_pHost->Redraw(FALSE);
    }
}

void CNUVLexoraCtrlCore::UpdateDrag(const CPoint& pt, BOOL bCtrl)
{
    // Ctrl is read on every move, so the copy-or-move choice follows the key while dragging.
    m_bCopyDrag = bCtrl;
    if (!m_rcClient.PtInRect(pt))
    {
        // Leaving the client area disallows the drop and counts as movement, so button-up does not
        // take the drag for a plain click.
        m_bDropAllowed = FALSE;
        m_bDragMoved = TRUE;
        return;
    }
    int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
    HitTest(pt, -1, nRow, nCharPos, nVisibleRow, nDispCol);
    if (pt.x < m_rcText.left)
        nDispCol = 1;
    const NUV_EDIT_POSITION posDrop(nRow, nDispCol);
    if (posDrop != m_lcDropPos)
        m_bDragMoved = TRUE;
    m_lcDropPos = posDrop;
    // No drop inside the selection; the caret still follows the mouse to show the landing place.
    m_bDropAllowed = !IsInSelection(nRow, nDispCol);
    // The caret shows where the text would land.
    m_nCurrentDocumentRow = nRow;
    m_nCurrentCol = nCharPos;
    m_nDispCol = nDispCol;
    PlaceCaret();
}

void CNUVLexoraCtrlCore::HandleMouseMove(const CPoint& pt, UINT nFlags)
{
    m_ptMouse = pt;
    const BOOL bCtrl = (nFlags & c_nMouseCtrl) != 0;
    // A right press on the selection becomes a drag at the first move under capture. m_bDragMoved
    // starts FALSE, so the drag menu needs real movement.
    if (m_bRightDragPending && !m_bDragging && m_bMouseCaptured)
    {
        // The right button went down on the selection and the mouse moves: a drag now.
        m_bDragging = TRUE;
        m_bDragMoved = FALSE;
    }
    if (m_bDragging && m_bMouseCaptured)
    {
        UpdateDrag(pt, bCtrl);
        // The timer restarts only after the drag has moved; the cursor and the move notification
        // below happen even with no button held.
        if (m_pHost && m_bDragMoved)
            m_pHost->StartTimer(c_nTimerMouseSelect, 50);
    }
    else if (m_Selection.m_bSelectingRunning && m_bMouseCaptured)
        ExtendMouseSelection(pt);
    UpdateMouseCursor(pt, bCtrl);
    NotifyMouseEvent(NUV_ECN_MOUSEMOVED, pt);
}

void CNUVLexoraCtrlCore::AutoScrollStep()
{
    // Nothing running: the timer stops itself.
    if (!m_bMouseCaptured || (!m_Selection.m_bSelectingRunning && !m_bDragging))
    {
        if (m_pHost)
            m_pHost->StopTimer(c_nTimerMouseSelect);
        return;
    }
    int nRowSpeed = 0, nColSpeed = 0;
    // A result of 0 scrolls nothing, but the timer keeps running for the next tick.
    if (AutoScrollHitTest(m_ptMouse, nRowSpeed, nColSpeed) == 0)
        return;
    // Past the left edge with nothing scrolled there is nowhere to go.
    if (nColSpeed < 0 && m_DrawTextProcessor.GetScrollXOffset() == 0)
        nColSpeed = 0;
    if (nRowSpeed == 0 && nColSpeed == 0)
        return;
    // After scrolling, the same screen point lies over other text, so the drag or selection is
    // worked out again at the last mouse point.
    Scroll(nColSpeed, nRowSpeed);
    m_DrawTextProcessor.InvalidateRows();
    if (m_bDragging)
        UpdateDrag(m_ptMouse, m_bCopyDrag);
    else
        ExtendMouseSelection(m_ptMouse);
}

void CNUVLexoraCtrlCore::HandleLButtonUp(const CPoint& pt, UINT nFlags)
{
    if (!m_bMouseCaptured)
        return;
    m_bMouseCaptured = FALSE;
    if (m_pHost)
        m_pHost->CaptureMouse(FALSE);
    const BOOL bCtrl = (nFlags & c_nMouseCtrl) != 0;
    int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
    HitTest(pt, -1, nRow, nCharPos, nVisibleRow, nDispCol);
    // Read before EndMouseSelection, which clears m_bMouseSelectionMoved.
    const BOOL bRan = m_bMouseSelectionMoved || (m_bDragging && m_bDragMoved);
    const BOOL bWasDragging = m_bDragging;
    EndMouseSelection();
    // A press and release on the selection without movement acts as a click: the selection
    // collapses where the button came up.
    if (bWasDragging && !bRan && m_rcText.PtInRect(pt))
    {
        // A click on the selection without a drag: the caret goes there, the selection goes.
        m_nCurrentDocumentRow = nRow;
        m_nCurrentCol = nCharPos;
        m_nDispCol = nDispCol;
        m_Selection.Reset_str(nRow, nCharPos - 1);
    }
    else if (bWasDragging)
    {
        // A moved drag drops only where allowed and inside the client area. Otherwise the
        // selection collapses at the caret, which UpdateDrag last placed.
        if (m_bDropAllowed && m_rcClient.PtInRect(pt))
            DragDrop(bCtrl);
        else
            m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
    }
    EndDrag();
    EnsureVisible(m_nCurrentDocumentRow, m_nDispCol);
    NotifyCaretMoved();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    NotifyMouseEvent(NUV_ECN_MOUSELUP, pt);
}

// Stops the selection timer; the word itself is chosen by SelectWord.
void CNUVLexoraCtrlCore::HandleLButtonDblClk(const CPoint& pt, UINT)
{
    if (m_pHost)
        m_pHost->StopTimer(c_nTimerMouseSelect);
    SelectWord(pt.x, pt.y);
    NotifyMouseEvent(NUV_ECN_MOUSELDOUBLE, pt);
}

// Selects the word under the point and puts the caret at its end. Bounds nStart 3 and nEnd 8 give
// string columns 2 to 7 and a caret at character 8. No word, whitespace or an empty span leaves
// everything unchanged.
void CNUVLexoraCtrlCore::SelectWord(int x, int y)
{
    int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
    HitTest(CPoint(x, y), -1, nRow, nCharPos, nVisibleRow, nDispCol);
    int nStart = 1, nEnd = 1;
    BOOL bWhite = FALSE;
    if (!GetWordBounds(nuvWordRight, nRow, nCharPos, nStart, nEnd, bWhite) || bWhite || nEnd <= nStart)
        return;
    DropPendingIndent();
    m_Selection.Reset_str(nRow, nStart - 1);
    m_Selection.SetEnd_str(nRow, nEnd - 1);
    m_nCurrentDocumentRow = nRow;
    m_nCurrentCol = nEnd;
    m_nDispCol = CharPosToColumn(nRow, nEnd);
    NotifyCaretMoved();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
}

// Off the selection, the caret and an empty selection move to the press, scrolled into view. On
// the selection it is kept, and a right drag is pending, which HandleMouseMove turns into a drag.
// The capture is taken in both cases.
void CNUVLexoraCtrlCore::HandleRButtonDown(const CPoint& pt, UINT)
{
    EndDrag();
    DropPendingIndent();
    m_ptMouse = pt;
    int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
    HitTest(pt, -1, nRow, nCharPos, nVisibleRow, nDispCol);
    const BOOL bInside = pt.x >= m_rcText.left && IsInSelection(nRow, nDispCol);
    if (!bInside)
    {
        m_nCurrentDocumentRow = nRow;
        m_nCurrentCol = nCharPos;
        m_nDispCol = nDispCol;
        m_Selection.Reset_str(nRow, nCharPos - 1);
        EnsureVisible(nRow, nDispCol);
        NotifyCaretMoved();
        PlaceCaret();
        if (m_pHost)
            m_pHost->Redraw(FALSE);
        NotifySelectionReset();
    }
    m_bMouseCaptured = TRUE;
    if (m_pHost)
        m_pHost->CaptureMouse(TRUE);
    if (bInside)
    {
        m_bRightDragPending = TRUE;
        m_lcDropPos = NUV_EDIT_POSITION(nRow, nDispCol);
        if (m_Options.m_bOleDragEnabled)
        {
            NUV_NMHDR hdr;
            NotifyParent(hdr, NUV_ECN_DRAGSTART);
        }
    }
    NotifyMouseEvent(NUV_ECN_MOUSERDOWN, pt);
}

// Releases the capture and stops the timer. The menu shows only after a drag that moved to an
// allowed place; FALSE means no menu was shown. Only the move and copy commands drop; any other
// choice just ends the drag.
BOOL CNUVLexoraCtrlCore::HandleDragMenu(const CPoint& pt, BOOL bCtrl)
{
    (void)bCtrl;
    if (m_bMouseCaptured)
    {
        m_bMouseCaptured = FALSE;
        if (m_pHost)
            m_pHost->CaptureMouse(FALSE);
    }
    if (m_pHost)
        m_pHost->StopTimer(c_nTimerMouseSelect);
    const BOOL bMenu = m_bDragging && m_bDragMoved && m_bDropAllowed;
    if (!bMenu)
    {
        EndDrag();
        return FALSE;
    }
    const UINT nCmd = m_pHost ? m_pHost->TrackDragMenu(pt) : 0;
    if (nCmd == c_nCmdMoveHere || nCmd == c_nCmdCopyHere)
        DragDrop(nCmd == c_nCmdCopyHere);
    EndDrag();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    return TRUE;
}

// Ends a running selection or drag where it stands without dropping; a drag's selection collapses
// at the caret.
void CNUVLexoraCtrlCore::HandleCaptureLost()
{
    if (!m_bMouseCaptured)
        return;
    // Whatever ran stops where it is; nothing is dropped.
    m_bMouseCaptured = FALSE;
    const BOOL bWasDragging = m_bDragging;
    EndMouseSelection();
    EndDrag();
    if (bWasDragging)
    {
        m_Selection.Reset_str(m_nCurrentDocumentRow, m_nCurrentCol - 1);
        if (m_pHost)
            m_pHost->Redraw(FALSE);
    }
    PlaceCaret();
}

// A drag decides the cursor first: no-drop outside the client area, else copy with Ctrl or move.
// In the text, an arrow over a pending right drag or over a finished selection; an I-beam
// elsewhere. Over shown line numbers or nodes, row selection; an arrow otherwise.
ENUVLexoraCursor CNUVLexoraCtrlCore::GetCursorAt(const CPoint& pt, BOOL bCtrl)
{
    if (m_bDragging)
    {
        if (!m_rcClient.PtInRect(pt))
            return ENUVLexoraCursor::No;
        return bCtrl ? ENUVLexoraCursor::DragCopy : ENUVLexoraCursor::DragMove;
    }
    if (m_rcText.PtInRect(pt))
    {
        if (m_bRightDragPending)
            return ENUVLexoraCursor::Arrow;
        if (!m_Selection.m_bSelectingRunning && m_Selection.HasSelection())
        {
            int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
            HitTest(pt, -1, nRow, nCharPos, nVisibleRow, nDispCol);
            if (IsInSelection(nRow, nDispCol))
                return ENUVLexoraCursor::Arrow;
        }
        return ENUVLexoraCursor::IBeam;
    }
    if ((m_Options.m_bEnableLineNumbers && m_rcLineNums.PtInRect(pt)) || (m_Options.m_bEnableCollapsibleNodes && m_rcNodes.PtInRect(pt)))
        return ENUVLexoraCursor::LineSelect;
    return ENUVLexoraCursor::Arrow;
}

void CNUVLexoraCtrlCore::UpdateMouseCursor(const CPoint& pt, BOOL bCtrl)
{
    if (m_pHost)
        m_pHost->SetMouseCursor(GetCursorAt(pt, bCtrl));
}

BOOL CNUVLexoraCtrlCore::DragDrop(BOOL bCopy)
{
    // Refused without a buffer or selection, when the drop place lies inside the selection, or
    // when editing is not allowed.
    if (!m_pBuffer || !m_Selection.HasSelection() || IsInSelection(m_lcDropPos.nLine, m_lcDropPos.nCol) || !QueryCanEdit())
        return FALSE;
    const BOOL bBlock = m_Selection.m_bBlockSelectionMode;
    const CString strText = GetSelectedText();
    const int nRows = std::max(1, GetRowCount());
    // The row is clamped to the document and the display column kept at 1 or more; posDrop is the
    // matching 1-based character position.
    NUV_EDIT_POSITION posDropDisp(std::clamp(m_lcDropPos.nLine, 1, nRows), std::max(m_lcDropPos.nCol, 1));
    NUV_EDIT_POSITION posDrop(posDropDisp.nLine, m_pBuffer->DisplayColToCharIndex(posDropDisp.nLine, posDropDisp.nCol) + 1);
    const NUV_EDIT_POSITION posSelStart = m_Selection.GetNormStart_disp();
    const NUV_EDIT_POSITION posSelEnd = m_Selection.GetNormEnd_disp();
    int nFirst = std::min(posDrop.nLine, posSelStart.nLine);

    const BOOL bTabWithSpace = m_Options.m_bTabWithSpace;
    // The option is off while the edits below run and is restored after the scope closes.
    m_Options.m_bTabWithSpace = FALSE;
    NUV_EDIT_POSITION posEnd;
    {
        // The deletion and insertion form one undo step, labelled copy or move.
        CNUVInsertModeScope insert(m_pBuffer.Get());
        CNUVUndoStep step(m_pBuffer.Get());
        if (!bCopy)
        {
            // The drop place moves to where it stands once the selection is gone.
            if (bBlock)
            {
                // For a move the drop place is shifted to where it will stand once the selection
                // is deleted. A block shifts in display columns and is converted to characters
                // again after the deletion, because the row's text has changed.
                posDropDisp = NUVShiftDropPosBlock(posDropDisp, posSelStart.nLine, posSelEnd.nLine, posSelStart.nCol, posSelEnd.nCol);
                EditDeleteSelection();
                posDrop = NUV_EDIT_POSITION(posDropDisp.nLine, m_pBuffer->DisplayColToCharIndex(posDropDisp.nLine, posDropDisp.nCol) + 1);
            }
            else
            {
                const NUV_EDIT_POSITION posStart(m_Selection.GetNormStart_str().nLine, m_Selection.GetNormStart_str().nCol + 1);
                const NUV_EDIT_POSITION posStop(m_Selection.GetNormEnd_str().nLine, m_Selection.GetNormEnd_str().nCol + 1);
                posDrop = NUVShiftDropPos(posDrop, posStart, posStop);
                EditDeleteSelection();
            }
        }
        posEnd = bBlock ? EditInsertBlock(strText, posDrop.nLine, posDrop.nCol) : EditInsert(strText, posDrop.nLine, posDrop.nCol);
        step.End(bCopy ? NUV_IDS_UNDO_COPY : NUV_IDS_UNDO_MOVE);
    }
    m_Options.m_bTabWithSpace = bTabWithSpace;
    nFirst = std::min(nFirst, posDrop.nLine);
    // Repaints from the lowest row touched down to the later of the insertion's end and the old
    // selection's last row.
    FinishEdit(nFirst, std::max(posEnd.nLine, posSelEnd.nLine), NUV_TEXTCHANGED_ROWSINSERTED | NUV_TEXTCHANGED_ROWTEXT, posEnd);
    // The dropped text becomes the selection.
    if (bBlock)
    {
        // The dropped block keeps the original's width and height, starting at the drop column.
        const int nWidth = posSelEnd.nCol - posSelStart.nCol;
        const int nLeft = m_pBuffer->CharIndexToDisplayCol(posDrop.nLine, posDrop.nCol - 1);
        m_Selection.Reset_disp(posDrop.nLine, nLeft);
        m_Selection.SetEnd_disp(posDrop.nLine + (posSelEnd.nLine - posSelStart.nLine), nLeft + nWidth);
        m_Selection.m_bBlockSelectionMode = TRUE;
    }
    else
    {
        m_Selection.Reset_str(posDrop.nLine, posDrop.nCol - 1);
        m_Selection.SetEnd_str(posEnd.nLine, posEnd.nCol - 1);
    }
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    return TRUE;
}
