/*
 * Window-free decisions for the editor's views: how one splitter pane follows another, which drop
 * effect and caret row a drag gets, and what a finished drag does to its source view. It also
 * builds the document title with its modified mark and parse trace. CNUVParseTrace is the only
 * stateful part: it keeps the ticks of the parse start and of the last progress message shown.
 */
#include "editor/docview/NUVLexoraViewRules.h"

#include <algorithm>

namespace
{
// Pane ids count 16 per row from kNUVFirstPaneId, so 0xE900 + 0x12 is row 1, column 2.
int PaneRow(int nPaneId)
{
    return (nPaneId - kNUVFirstPaneId) / 16;
}

int PaneColumn(int nPaneId)
{
    return (nPaneId - kNUVFirstPaneId) % 16;
}

// Elapsed time between two tick counts, whichever came first.
DWORD TickDistance(DWORD dwA, DWORD dwB)
{
    return dwA >= dwB ? dwA - dwB : dwB - dwA;
}

// The parse finished (a result of 0, or the finished flag).
constexpr DWORD kParseFinishedFlag = 0x200;
}

// Panes in one row take the sender's top row on bit 1, panes in one column take its offset on bit
// 2, and diagonal panes only repaint, and only on 7. For example, 0xE901 with sender 0xE900 and a
// value of 3 takes the top row, repaints and updates its bars. The same pane gets all-false.
NUV_PANE_SYNC NUVDecidePaneSync(int nPaneId, int nSenderPaneId, int nWhatChanged)
{
    NUV_PANE_SYNC sync;
    if (nPaneId < kNUVFirstPaneId || nSenderPaneId < kNUVFirstPaneId)
    {
        // Not two panes of one splitter: this view keeps its position.
        sync.bUpdateScrollBars = true;
        sync.bRepaint = true;
        return sync;
    }
    const bool bSameRow = PaneRow(nPaneId) == PaneRow(nSenderPaneId);
    const bool bSameColumn = PaneColumn(nPaneId) == PaneColumn(nSenderPaneId);
    if (bSameRow && !bSameColumn && (nWhatChanged & 1))
        sync.bTakeTopRow = true;
    else if (bSameColumn && !bSameRow && (nWhatChanged & 2))
        sync.bTakeScrollOffset = true;
    else if (!bSameRow && !bSameColumn && nWhatChanged == 7)
        sync.bRepaint = true;
    if (sync.bTakeTopRow || sync.bTakeScrollOffset)
        sync.bRepaint = sync.bUpdateScrollBars = true;
    return sync;
}

CString NUVTitleWithModifiedMark(const CString& strTitle, BOOL bModified)
{
    // "Doc.txt *" has its mark at index 8, so going unmodified keeps Left(7), which is "Doc.txt".
    // A "*" at index 0 is never cut, and a title that already holds any "*" gets no second one.
    const int nMark = strTitle.Find('*');
    if (bModified && nMark < 0)
        return strTitle + " *";
    if (!bModified && nMark > 0)
        return strTitle.Left(nMark - 1);
    return strTitle;
}

CString NUVTitleWithoutTrace(const CString& strTitle)
{
    // A title without the separator comes back unchanged, even when it has a "*".
    const int nTrace = strTitle.Find(c_pszTitleTraceSeparator);
    if (nTrace < 0)
        return strTitle;
    CString strName = strTitle.Left(nTrace);
    const int nMark = strName.Find('*');
    if (nMark >= 0)
        strName = strName.Left(nMark);
    strName.TrimRight();
    return strName;
}

CString NUVTitleWithTrace(const CString& strTitle, BOOL bModified, const CString& strMessage)
{
    // Here the mark is " * " followed by the separator; an empty message leaves the bare title and
    // its mark.
    CString strNew = NUVTitleWithoutTrace(strTitle);
    if (bModified)
        strNew += " * ";
    if (!strMessage.IsEmpty())
        strNew += CString(c_pszTitleTraceSeparator) + strMessage;
    return strNew;
}

CString CNUVParseTrace::OnParserEvent(int nEvent, int nBlockStartRow, DWORD dwResultFlags, DWORD dwNow, bool& bChanged)
{
    bChanged = true;
    CString strMessage;
    switch (nEvent)
    {
    case 1:
        strMessage = "*** Parser Started";
        m_dwParseStartTick = dwNow;
        break;
    case 2:
        // Progress is shown at most every kProgressIntervalMs. From ticks 1000 and then 1300, the
        // gap of 300 < 500 drops the second event and keeps the last tick.
        if (TickDistance(dwNow, m_dwLastProgressTick) < kProgressIntervalMs)
        {
            bChanged = false;
            break;
        }
        // A progress event without a block row reports a change with an empty message and leaves
        // the progress tick where it was.
        if (nBlockStartRow > 0)
        {
            m_dwLastProgressTick = dwNow;
            strMessage.Format(" Parsing time(%.1f sec). Line(%d).", TickDistance(dwNow, m_dwParseStartTick) / 1000.0, nBlockStartRow);
        }
        break;
    case 3:
        // Any other result gives an empty message, which still counts as a change.
        if (dwResultFlags == 0 || (dwResultFlags & kParseFinishedFlag))
            strMessage.Format(" Parsing time(%.3f sec).", TickDistance(dwNow, m_dwParseStartTick) / 1000.0);
        break;
    default: bChanged = false; break;
    }
    return strMessage;
}

// Text dragged without Ctrl wants a move. If only copy is allowed it falls back to copy, while
// files with only move allowed get kNUVDropNone.
DWORD NUVDecideDropEffect(const NUV_DROP_QUERY& query)
{
    DWORD dwWanted = kNUVDropNone;
    if (query.bFiles)
        dwWanted = kNUVDropCopy;
    else if (query.bText && query.bCanEdit)
        dwWanted = query.bCtrl ? kNUVDropCopy : kNUVDropMove;
    if (dwWanted == kNUVDropNone || (query.dwAllowed & dwWanted))
        return dwWanted;
    // Files are only ever copied; text may fall back to the other effect.
    const DWORD dwOther = dwWanted == kNUVDropCopy ? kNUVDropMove : kNUVDropCopy;
    return (query.bText && !query.bFiles && (query.dwAllowed & dwOther)) ? dwOther : kNUVDropNone;
}

int NUVDragOverRow(int nRow, int nVisibleRow, int nScreenRows, int nRowCount)
{
    if (nVisibleRow <= 1)
        nRow--;
    else if (nVisibleRow >= nScreenRows)
        nRow++;
    // For example, nRow 10 under screen row 1 becomes 9; with nRowCount 0 the result is still 1.
    return std::clamp(nRow, 1, std::max(1, nRowCount));
}

// The checks run in this order. A drop in the source buffer wins, then a move or copy elsewhere.
// Any other outcome, including a drop on the selection, depends on the drop and on mouse movement.
ENUVDragEnd NUVDecideDragEnd(BOOL bInBuffer, BOOL bOnSelection, BOOL bDropped, DWORD dwEffect, BOOL bMoved)
{
    if (bInBuffer && bDropped && (dwEffect & (kNUVDropCopy | kNUVDropMove)))
        return ENUVDragEnd::DropInBuffer;
    if (bDropped && !bInBuffer && !bOnSelection)
    {
        if (dwEffect & kNUVDropMove)
            return ENUVDragEnd::DeleteHere;
        if (dwEffect & kNUVDropCopy)
            return ENUVDragEnd::Nothing;
    }
    if (bOnSelection || !bMoved)
        return ENUVDragEnd::ClickThrough;
    return ENUVDragEnd::RestoreCaret;
}
