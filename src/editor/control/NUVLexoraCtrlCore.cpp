/*
 * Keeps the window-independent state of an edit control (caret row, character position and display
 * column, top row, horizontal offset, selection, per-row colour overrides) and maps between
 * document rows and visible rows, skipping rows hidden under "Collapsed" line marks. Everything
 * that touches a window goes through m_pHost: caret, scroll bars, timers, redraws and
 * notifications to the parent. Painting builds per-row plans through the paint manager, which a
 * canvas executes; printing wraps long rows onto later lines of the page. InitializeControl must
 * run before parser and configuration events arrive, because it advises the buffer's connections
 * and sets m_bInitialized, which SetTextBuffer and ShutDown consult.
 */
#include "editor/control/NUVLexoraCtrlCore.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "editor/control/NUVLexoraCanvas.h"
#include "editor/control/NUVLexoraPaintManager.h"
#include "editor/text/NUVColumnWalker.h"
#include "editor/text/NUVEditRowsBlock.h"
#include "editor/text/NUVLexoraLexerLink.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "framework/base/Archive.h"
#include "framework/base/FileSystem.h"
#include "framework/base/MemFile.h"
#include "framework/base/Profile.h"
#include "framework/base/TickSource.h"

namespace
{
// Rows below the last visible row whose parse still makes a repaint worth while.
constexpr int NUV_PARSE_REPAINT_ROWS_BELOW = 4;
// Scroll-bar requests, as the platform numbers them.
enum
{
    NUV_SB_LINEUP = 0,
    NUV_SB_LINEDOWN = 1,
    NUV_SB_PAGEUP = 2,
    NUV_SB_PAGEDOWN = 3,
    // HandleHScroll acts on NUV_SB_THUMBPOSITION; HandleVScroll follows the thumb through
    // NUV_SB_THUMBTRACK only and ignores this request.
    NUV_SB_THUMBPOSITION = 4,
    NUV_SB_THUMBTRACK = 5,
    NUV_SB_TOP = 6,
    NUV_SB_BOTTOM = 7
};
// Saturates a 64-bit result into int range. The row and pixel sums below are done in int64_t and
// passed through here, so INT_MAX + 5 yields INT_MAX instead of wrapping to a negative number.
int ClampInt(int64_t n)
{
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}

// A "Collapsed" mark with its record: its row and the rows hidden under it.
struct NUV_COLLAPSED
{
    // Document row that carries the mark; the rows after it are the hidden ones.
    int nRow;
    // Rows hidden under the mark, taken from the record's start and end lines rather than from
    // nRow.
    int nHidden;
    // The record's end line, used where the hidden count must be capped at the document's last
    // row.
    int nEndRow;
};

// Calls fn(mark) for each "Collapsed" mark that has a record, in row order, from the first mark at
// or after nFromRow, until fn returns false.
template <class FN>
void ForEachCollapsed(const CNUVLexoraBufferManager* pBuffer, int nFromRow, FN&& fn)
{
    // No buffer means no calls to fn at all.
    if (!pBuffer)
        return;
    const CNUVLexoraLineMarksManager* pMarks = pBuffer->GetMarksManager();
    // Cheap early exit: with no collapsed marks the walk below is skipped.
    if (pMarks->GetLineMarksCount(NUV_LINEMARK_COLLAPSED) == 0)
        return;
    // The loop relies on GetNextLineMark moving nPos on to the following mark, with 0 meaning
    // there are no more.
    int nPos = pMarks->GetFirstLineMarkPos(NUV_LINEMARK_COLLAPSED);
    while (nPos != 0)
    {
        const NUV_EDIT_LMDATA* pMark = pMarks->GetNextLineMark(nPos, NUV_LINEMARK_COLLAPSED);
        // Marks above nFromRow are still walked, because nPos has already advanced; they are just
        // not reported.
        if (!pMark || pMark->m_nRow < nFromRow)
            continue;
        // The mark's parameter holds the collapsed-block record; a mark without one is passed
        // over.
        const auto* pRecord = static_cast<const NUV_EDIT_COLLAPSEDBLOCK*>(pMark->m_Param.GetPtr());
        if (!pRecord)
            continue;
        const NUV_COLLAPSED collapsed{pMark->m_nRow, pRecord->collBlock.lcEnd.nLine - pRecord->collBlock.lcStart.nLine,
                                      pRecord->collBlock.lcEnd.nLine};
        // A false return ends the walk, which lets callers stop at the first mark past the row
        // they care about.
        if (!fn(collapsed))
            return;
    }
}
}

// The paint manager is adopted when one is passed, otherwise a fresh one is made. The control
// starts with its own new buffer, with the text processor bound to it and to its tab size. Nothing
// is advised yet; that waits for InitializeControl.
CNUVLexoraCtrlCore::CNUVLexoraCtrlCore(INUVLexoraCtrlHost* pHost, CNUVLexoraPaintManager* pAdoptPaintManager)
    : m_pHost(pHost), m_Selection(this)
{
    m_pPaintManager = pAdoptPaintManager ? CNUVSmartPtrInternalT<CNUVLexoraPaintManager>::Adopt(pAdoptPaintManager)
                                         : NUVMakeShared<CNUVLexoraPaintManager>();
    LoadSettings();
    m_pBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
    m_DrawTextProcessor.SetBuffer(m_pBuffer.Get());
    m_DrawTextProcessor.SetTabSize(m_pBuffer->GetTabSize());
}

// The destructor tears down through the same path as an explicit ShutDown.
CNUVLexoraCtrlCore::~CNUVLexoraCtrlCore()
{
    ShutDown();
}

// A null buffer or the current buffer is ignored. Handlers move from the old buffer to the new one
// only once the control is initialized, since advising starts in InitializeControl.
void CNUVLexoraCtrlCore::SetTextBuffer(CNUVLexoraBufferManager* pBuffer)
{
    if (!pBuffer || pBuffer == m_pBuffer.Get())
        return;
    const BOOL bAdvised = m_bInitialized;
    if (bAdvised)
        UnadviseBuffer();
    // The buffer is shared by reference count; the old one is released through the smart pointer.
    m_pBuffer = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>::AddRef(pBuffer);
    m_DrawTextProcessor.SetBuffer(pBuffer);
    m_DrawTextProcessor.SetTabSize(pBuffer->GetTabSize());
    // Row layouts and cached screen parses describe the old text, so both are dropped.
    m_DrawTextProcessor.InvalidateRows();
    m_ScreenCache.Clear();
    ClampTopRow();
    // The caret row is clamped to the new row count. Its character position is then recomputed
    // from the kept display column, so the caret stays in the same screen column.
    m_nCurrentDocumentRow = std::clamp(m_nCurrentDocumentRow, 1, std::max(1, GetRowCount()));
    m_nCurrentCol = ColumnToCharPos(m_nCurrentDocumentRow, m_nDispCol);
    if (bAdvised)
        AdviseBuffer();
}

// A null paint manager is ignored; otherwise it is shared by reference and row layouts are redone
// with it.
void CNUVLexoraCtrlCore::SetPaintManager(CNUVLexoraPaintManager* pPaintManager)
{
    if (!pPaintManager)
        return;
    m_pPaintManager = CNUVSmartPtrInternalT<CNUVLexoraPaintManager>::AddRef(pPaintManager);
    m_DrawTextProcessor.InvalidateRows();
}

// Returns a 0-based character index. When the processor's layout for nScreenRow belongs to nLine,
// that layout answers (it takes a 0-based column). Otherwise the buffer-based ColumnToCharPos
// answers in 1-based terms, hence the minus one.
int CNUVLexoraCtrlCore::GetRowCharIndex(int nLine, int nScreenRow, int nDisplayCol) const
{
    const CNUVLexoraDrawTextProcessor::CNUVRowInfo* pInfo = m_DrawTextProcessor.FindRowInfo(nScreenRow);
    if (pInfo && pInfo->m_nDocRow == nLine)
        return m_DrawTextProcessor.DisplayColToCharPos(nScreenRow, nDisplayCol - 1, IsVirtualSpace());
    return ColumnToCharPos(nLine, nDisplayCol) - 1;
}

// Text and coordinates.

std::string_view CNUVLexoraCtrlCore::GetDisplayRowText(int nRow) const
{
    // A row under a Collapsed mark is cut at the block's first character, so the hidden part never
    // reaches layout or painting.
    if (!m_pBuffer)
        return {};
    const std::string_view text = m_pBuffer->GetLineView(nRow);
    NUV_EDIT_LMPARAM param;
    if (!m_pBuffer->GetMarksManager()->IsRowMarked(nRow, NUV_LINEMARK_COLLAPSED, &param))
        return text;
    const auto* pRecord = static_cast<const NUV_EDIT_COLLAPSEDBLOCK*>(param.GetPtr());
    // A record with a negative start column leaves the row whole.
    if (!pRecord || pRecord->collBlock.lcStart.nCol < 0)
        return text;
    // The row ends before the collapsed block's first character.
    CNUVColumnWalker walker(text, m_pBuffer->GetTabSize());
    // SkipToChar counts characters, and GetByte gives the byte offset where that character starts.
    // For "if (x) {body" with a block starting at character 7, the row shows "if (x) ".
    walker.SkipToChar(pRecord->collBlock.lcStart.nCol);
    return text.substr(0, walker.GetByte());
}

// Character count of the displayed row. When the row is not shortened, the buffer's own count is
// used; a cut row is counted from its text, with multi-byte characters counted once.
int CNUVLexoraCtrlCore::GetDisplayRowChars(int nRow) const
{
    if (!m_pBuffer)
        return 0;
    const std::string_view text = GetDisplayRowText(nRow);
    if (text.size() == m_pBuffer->GetLineView(nRow).size())
        return m_pBuffer->GetLineCharCount(nRow);
    return static_cast<int>(NUVCharCount(text.data(), text.size()));
}

// Converts a 1-based character position into a 1-based display column. For a 5-character row whose
// end falls at column 6, position 9 gives column 9 with virtual space (6 + 3) and column 6
// without.
int CNUVLexoraCtrlCore::CharPosToColumn(int nRow, int nCharPos) const
{
    if (!m_pBuffer || nCharPos <= 1)
        return 1;
    const int nLength = GetDisplayRowChars(nRow);
    if (nCharPos <= nLength + 1)
        return m_pBuffer->CharIndexToDisplayCol(nRow, nCharPos - 1);
    // Beyond the row's end: the end, or one column for each virtual space.
    const int nEndCol = m_pBuffer->CharIndexToDisplayCol(nRow, nLength);
    // The sum is made in 64 bits and saturated, so a huge virtual position cannot overflow.
    return IsVirtualSpace() ? ClampInt(static_cast<int64_t>(nEndCol) + (nCharPos - (nLength + 1))) : nEndCol;
}

// Inverse of CharPosToColumn. A column inside a tab's span maps to that tab through the
// covering-character lookup. For a 5-character row ending at column 6, column 9 gives position 9
// with virtual space (5 + 1 + 3) and position 6 without.
int CNUVLexoraCtrlCore::ColumnToCharPos(int nRow, int nColumn) const
{
    if (!m_pBuffer || nColumn <= 1)
        return 1;
    const int nLength = GetDisplayRowChars(nRow);
    const int nEndCol = m_pBuffer->CharIndexToDisplayCol(nRow, nLength);
    if (nColumn < nEndCol)
        return m_pBuffer->DisplayColToCoveringCharIndex(nRow, nColumn) + 1;
    return IsVirtualSpace() ? ClampInt(static_cast<int64_t>(nLength) + 1 + (nColumn - nEndCol)) : nLength + 1;
}

// Snaps a column inside the text to the first column of the character under it; for example, a
// column in the middle of a tab moves to the tab's start. Columns at or past the row's end are
// returned unchanged, whether or not virtual space is on.
int CNUVLexoraCtrlCore::AlignColumn(int nRow, int nColumn) const
{
    if (!m_pBuffer || nColumn <= 1)
        return 1;
    const int nLength = GetDisplayRowChars(nRow);
    const int nEndCol = m_pBuffer->CharIndexToDisplayCol(nRow, nLength);
    if (nColumn >= nEndCol)
        return nColumn;
    return m_pBuffer->CharIndexToDisplayCol(nRow, m_pBuffer->DisplayColToCharIndex(nRow, nColumn));
}

// Rows and visible rows.

int CNUVLexoraCtrlCore::GetDocRowFromVisible(int nStartRow, int nCount) const
{
    // The result starts as the plain row nCount - 1 below nStartRow. Each collapsed mark above it
    // pushes it down by its hidden rows, and because r grows, marks that come into range after the
    // shift are also counted. With nStartRow 1 and nCount 10, a mark on row 3 hiding 4 rows gives
    // row 14.
    int64_t r = static_cast<int64_t>(nStartRow) + nCount - 1;
    // End of the last block counted; marks nested inside it (row below t) are not added a second
    // time.
    int64_t t = 0;
    ForEachCollapsed(m_pBuffer.Get(), nStartRow - 1, [&](const NUV_COLLAPSED& mark) {
        if (mark.nRow >= r)
            return false;
        if (mark.nRow >= t)
        {
            r += mark.nHidden;
            t = static_cast<int64_t>(mark.nRow) + mark.nHidden;
        }
        return true;
    });
    return ClampInt(r);
}

// Counts the visible rows from nRowA to nRowB inclusive: the plain span less the rows hidden by
// marks above nRowB. With a 100-row text, rows 1 to 20 and a block on row 5 ending at row 9 give
// 20 - 4 = 16.
int CNUVLexoraCtrlCore::GetVisibleRowsBetween(int nRowA, int nRowB) const
{
    int64_t v = static_cast<int64_t>(nRowB) - nRowA + 1;
    int64_t t = 0;
    const int nRows = GetRowCount();
    ForEachCollapsed(m_pBuffer.Get(), nRowA - 1, [&](const NUV_COLLAPSED& mark) {
        if (mark.nRow >= nRowB)
            return false;
        if (mark.nRow >= t)
        {
            // The hidden count runs to the block's end line capped at the document's last row, so
            // a record whose end line is past the text hides no more rows than exist.
            const int nHidden = std::min(mark.nEndRow, nRows) - mark.nRow;
            v -= nHidden;
            t = static_cast<int64_t>(mark.nRow) + nHidden;
        }
        return true;
    });
    // The answer is never below 1, even when hidden rows exceed the plain span.
    return ClampInt(std::max<int64_t>(v, 1));
}

// Visible rows among rows 1..nRow, or among the whole text when nRow is negative. Nested marks are
// skipped the same way as in GetDocRowFromVisible.
int CNUVLexoraCtrlCore::GetVisibleRowCount(int nRow) const
{
    const int a = nRow < 0 ? GetRowCount() : nRow;
    int64_t v = a;
    int64_t t = 0;
    ForEachCollapsed(m_pBuffer.Get(), 1, [&](const NUV_COLLAPSED& mark) {
        if (mark.nRow >= a)
            return false;
        if (mark.nRow >= t)
        {
            v -= mark.nHidden;
            t = static_cast<int64_t>(mark.nRow) + mark.nHidden;
        }
        return true;
    });
    return ClampInt(v);
}

// Callers add nHiddenRows to their row offset, so with this returning 0, Draw and PrintPage step
// through consecutive document rows and DrawCollapsibleNode always receives flags 0.
int CNUVLexoraCtrlCore::QueryRowNodes(int nRow, int& nHiddenRows)
{
    // Collapsible blocks are not built yet: no row starts, ends or hides one.
    (void)nRow;
    nHiddenRows = 0;
    return 0;
}

// Layout.

void CNUVLexoraCtrlCore::LayoutAreas(const CRect* pRect)
{
    // Without a rectangle, the host's client area is used. A control with no window is laid out in
    // a 100 by 100 box.
    if (pRect)
        m_rcClient = *pRect;
    else
        m_rcClient = m_pHost && m_pHost->HasWindow() ? m_pHost->GetClientArea() : CRect(0, 0, 100, 100);
    const CRect& rc = m_rcClient;
    int x = rc.left;
    // The gutter columns are stacked left to right: selection margin, line numbers, node boxes. A
    // disabled column gets zero width but keeps its place.
    const int nMargin = m_Options.m_bEnableSelMargin ? m_nMarginWidth : 0;
    m_rcMargin = CRect(x, rc.top, x + nMargin, rc.bottom);
    x += nMargin;
    const int nNumbers = m_Options.m_bEnableLineNumbers ? m_nLineNumWidth : 0;
    m_rcLineNums = CRect(x, rc.top, x + nNumbers, rc.bottom);
    x += nNumbers;
    const int nNodes = m_Options.m_bEnableCollapsibleNodes ? m_nNodesWidth : 0;
    m_rcNodes = CRect(x, rc.top, x + nNodes, rc.bottom);
    // The text starts m_nEditSpace from the left, which includes the 4-pixel gap added by
    // ComputeGutter, but never past the right edge. With a 50-pixel client and 80 pixels of
    // gutter, the text rectangle is empty at x = 50 rather than inverted.
    m_rcText = CRect(std::min(rc.left + m_nEditSpace, std::max(rc.left, rc.right)), rc.top, std::max(rc.right, rc.left + m_nEditSpace), rc.bottom);
    m_rcText.right = std::max(m_rcText.left, rc.right);
    m_DrawTextProcessor.SetTextRect(m_rcText);
}

// Writes through out-parameters so PrintPage can size the gutter for a printer's font and row
// count. nRowsForDigits of 0 or less means the document's row count.
void CNUVLexoraCtrlCore::ComputeGutter(int nRowsForDigits, int nCharWidth, int& nEditSpace, int& nLineNumWidth) const
{
    nEditSpace = m_Options.m_bEnableSelMargin ? m_nMarginWidth : 0;
    nLineNumWidth = 0;
    if (m_Options.m_bEnableLineNumbers)
    {
        const int nRows = nRowsForDigits > 0 ? nRowsForDigits : GetRowCount();
        // One digit per power of ten reached: 1234 rows give 4 digits, and at least as many as the
        // line-number format needs.
        int nDigits = 1;
        for (int64_t n = 10; n <= nRows; n *= 10)
            nDigits++;
        nDigits = std::max(nDigits, CNUVLexoraPaintManager::GetLineNumberFormatWidth(m_pPaintManager->GetLineNumberFormat()));
        // One spare character plus 2 pixels: 4 digits at 8 pixels per character make a column 42
        // pixels wide.
        nLineNumWidth = (nDigits + 1) * std::max(1, nCharWidth) + 2;
        nEditSpace += nLineNumWidth;
    }
    if (m_Options.m_bEnableCollapsibleNodes)
        nEditSpace += m_nNodesWidth;
    // The 4-pixel gap between gutter and text exists only when some gutter part is shown.
    if (m_Options.m_bEnableSelMargin || m_Options.m_bEnableLineNumbers || m_Options.m_bEnableCollapsibleNodes)
        nEditSpace += 4;
}

// Prefers the host's layout measure, so the gutter is sized for the screen font even before the
// first paint; otherwise it falls back on the processor's last metrics.
int CNUVLexoraCtrlCore::GetLayoutCharWidth() const
{
    INUVTextMeasure* pMeasure = m_pHost ? m_pHost->GetLayoutMeasure() : nullptr;
    return pMeasure ? pMeasure->GetMetrics().nAveCharWidth : m_DrawTextProcessor.GetMetrics().nAveCharWidth;
}

// Only a change in total edit space triggers relayout. A row count crossing a power of ten, or a
// toggled gutter part, is what usually causes one.
void CNUVLexoraCtrlCore::UpdateGutterWidth(int nRowsForDigits)
{
    const int nOld = m_nEditSpace;
    ComputeGutter(nRowsForDigits, GetLayoutCharWidth(), m_nEditSpace, m_nLineNumWidth);
    if (m_nEditSpace == nOld)
        return;
    LayoutAreas();
    m_DrawTextProcessor.InvalidateRows();
    UpdateScrollBars();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

// Whole rows only: a 250-pixel text area with 16-pixel rows holds 15 rows, and never fewer than 1.
int CNUVLexoraCtrlCore::GetScreenRows() const
{
    return std::max(1, m_rcText.Height() / std::max(1, m_DrawTextProcessor.GetRowHeight()));
}

// Caret and scrolling.

void CNUVLexoraCtrlCore::ClampTopRow()
{
    // The top row stays within 1..row count, and is 1 for an empty text.
    m_nTopRow = std::clamp(m_nTopRow, 1, std::max(1, GetRowCount()));
}

void CNUVLexoraCtrlCore::SetTopRow(int nRow)
{
    m_nTopRow = nRow;
    ClampTopRow();
}

// EnsureVisible uses the requested column, but a pending auto-indent column then replaces it as
// the caret's column. The character position is derived from the display column, not the other way
// round.
void CNUVLexoraCtrlCore::MoveCaretTo(int nRow, int nDispCol, BOOL bNotify, BOOL bEnsureVisible)
{
    if (bEnsureVisible)
        EnsureVisible(nRow, nDispCol);
    if (m_nAutoIndentCol > 0)
        nDispCol = m_nAutoIndentCol;
    m_nDispCol = std::max(nDispCol, 1);
    m_nCurrentDocumentRow = std::clamp(nRow, 1, std::max(1, GetRowCount()));
    m_nCurrentCol = ColumnToCharPos(m_nCurrentDocumentRow, m_nDispCol);
    if (bNotify)
        NotifyCaretMoved();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

// Clears any pending auto-indent. The column goes to a character position and back, so it snaps to
// a character boundary: a column inside a tab lands on the tab's start. Unless bKeepSelection is
// set, an existing selection collapses to the caret; Reset_str takes a 0-based index.
void CNUVLexoraCtrlCore::GoToRow(int nRow, int nDispCol, BOOL bKeepSelection, BOOL bEnsureVisible)
{
    nRow = std::clamp(nRow, 1, std::max(1, GetRowCount()));
    m_nAutoIndentCol = m_nAutoIndentTabs = m_nAutoIndentSpaces = 0;
    if (bEnsureVisible)
        EnsureVisible(nRow, nDispCol);
    m_nCurrentDocumentRow = nRow;
    m_nCurrentCol = ColumnToCharPos(nRow, std::max(nDispCol, 1));
    m_nDispCol = CharPosToColumn(nRow, m_nCurrentCol);
    if (m_Selection.HasSelection() && !bKeepSelection)
        m_Selection.Reset_str(nRow, m_nCurrentCol - 1);
    NotifyCaretMoved();
    PlaceCaret();
    UpdateScrollBars();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    NotifyViewChanged(NUV_VIEWCHANGED_BOTH);
}

// Scrolls only as far as needed. A row above the top becomes the top. A row below the screen
// becomes the last screen row: with 20 screen rows and the row at visible index 25, the top moves
// 5 visible rows down (the 6th visible row from the old top).
void CNUVLexoraCtrlCore::EnsureVisible(int nRow, int nDispCol)
{
    nRow = std::clamp(nRow, 1, std::max(1, GetRowCount()));
    BOOL bMoved = FALSE;
    const int nScreen = GetScreenRows();
    if (nRow < m_nTopRow)
    {
        m_nTopRow = nRow;
        bMoved = TRUE;
    }
    else
    {
        const int nVisible = GetVisibleRowIndex(nRow);
        if (nVisible > nScreen)
        {
            SetTopRow(GetDocRowFromVisible(m_nTopRow, nVisible - nScreen + 1));
            bMoved = TRUE;
        }
    }

    // Horizontally: the column is laid out and brought into the text area.
    const int nVisibleRow = GetVisibleRowIndex(nRow) - 1;
    const int nCol = std::max(nDispCol, 1) - 1;
    LayoutRow(nVisibleRow, nRow, nCol);
    int w = 0;
    const int x = m_DrawTextProcessor.GetColPosX(nVisibleRow, nCol, &w, TRUE);
    w = std::max(w, 1);
    const int nLeft = m_rcText.left;
    const int nRight = m_rcText.right;
    const int nOffset = m_DrawTextProcessor.GetScrollXOffset();
    int64_t nNew = nOffset;
    // Scrolling keeps a margin of two cells (at least 14 pixels) on the left. When triggered, the
    // column lands 15 cells in from the left edge, and the offset never goes below 0.
    if (x - std::max(2 * w, 14) < nLeft)
        nNew = std::max<int64_t>(0, static_cast<int64_t>(nOffset) + (x - nLeft) - 15 * w);
    else if (x + w >= nRight)
        nNew = static_cast<int64_t>(nOffset) + (x + w - nRight) + std::min(m_rcText.Width() / 3, 15 * w);
    if (nNew != nOffset)
    {
        SetScrollOffset(ClampInt(nNew));
        bMoved = TRUE;
    }
    if (bMoved)
    {
        m_DrawTextProcessor.InvalidateRows();
        UpdateScrollBars();
        if (m_pHost)
            m_pHost->Redraw(FALSE);
    }
}

// Negative offsets become 0. Only the horizontal bar is refreshed; redrawing is left to the
// caller.
void CNUVLexoraCtrlCore::SetScrollOffset(int nOffset)
{
    m_DrawTextProcessor.SetScrollXOffset(std::max(0, nOffset));
    m_DrawTextProcessor.InvalidateRows();
    UpdateHorzScrollBar();
}

// Steps one visible row at a time, stopping at row 1. When the row above lies inside a collapsed
// block, the top jumps to the block's marked row. Nothing is redrawn and no bar is updated here;
// the callers do that.
BOOL CNUVLexoraCtrlCore::ScrollUp(int nRows, BOOL bKeepCaret)
{
    const int nOld = m_nTopRow;
    for (int i = 0; i < nRows && m_nTopRow > 1; i++)
    {
        // The row above, or the first row of a collapsed block that hides it.
        int nAbove = m_nTopRow - 1;
        ForEachCollapsed(m_pBuffer.Get(), 1, [&](const NUV_COLLAPSED& mark) {
            if (mark.nRow >= nAbove)
                return false;
            // A mark on row 10 hiding 4 rows covers rows 11 to 14, so from a top of 15 the step
            // lands on row 10.
            if (mark.nRow + mark.nHidden >= nAbove)
                nAbove = mark.nRow;
            return true;
        });
        m_nTopRow = std::max(1, nAbove);
    }
    // With bKeepCaret, a caret that has fallen below the last screen row is pulled up onto it.
    if (bKeepCaret && m_nCurrentDocumentRow > GetDocRowAtVisible(GetScreenRows()))
    {
        m_nCurrentDocumentRow = std::clamp(GetDocRowAtVisible(GetScreenRows()), 1, std::max(1, GetRowCount()));
        m_nCurrentCol = ColumnToCharPos(m_nCurrentDocumentRow, m_nDispCol);
    }
    if (m_nTopRow != nOld)
        m_DrawTextProcessor.InvalidateRows();
    return m_nTopRow != nOld;
}

// The new top is nRows visible rows down. SetTopRow clamps it to the row count, so the last row
// can become the top row. With bKeepCaret, a caret left above the top moves to the top row.
BOOL CNUVLexoraCtrlCore::ScrollDown(int nRows, BOOL bKeepCaret)
{
    const int nOld = m_nTopRow;
    if (nRows > 0)
        SetTopRow(GetDocRowFromVisible(m_nTopRow, nRows + 1));
    if (bKeepCaret && m_nCurrentDocumentRow < m_nTopRow)
    {
        m_nCurrentDocumentRow = m_nTopRow;
        m_nCurrentCol = ColumnToCharPos(m_nCurrentDocumentRow, m_nDispCol);
    }
    if (m_nTopRow != nOld)
        m_DrawTextProcessor.InvalidateRows();
    return m_nTopRow != nOld;
}

// Vertical first, then horizontal in average-character steps: at 8 pixels a character and offset
// 10, nChars = -3 gives max(0, -14) = 0. A view-changed notice goes out only when something was
// requested, saying which direction.
void CNUVLexoraCtrlCore::Scroll(int nChars, int nRows)
{
    if (nRows > 0)
        ScrollDown(nRows, FALSE);
    else if (nRows < 0)
        ScrollUp(-nRows, FALSE);
    if (nChars != 0)
    {
        const int64_t nOffset = m_DrawTextProcessor.GetScrollXOffset() +
                                static_cast<int64_t>(nChars) * m_DrawTextProcessor.GetMetrics().nAveCharWidth;
        SetScrollOffset(ClampInt(std::max<int64_t>(0, nOffset)));
    }
    if (m_pHost)
        m_pHost->Redraw(FALSE);
    UpdateScrollBars();
    PlaceCaret();
    if (nChars != 0 || nRows != 0)
        NotifyViewChanged(nChars == 0 ? NUV_VIEWCHANGED_ROWS : (nRows == 0 ? NUV_VIEWCHANGED_COLUMNS : NUV_VIEWCHANGED_BOTH));
}

// Both rows must lie in 1..row count, or nothing changes and FALSE is returned. Columns below 1
// become 1. The anchor goes at (nRow1, nCol1) and the caret at the other end, without scrolling to
// it.
BOOL CNUVLexoraCtrlCore::Select(int nRow1, int nCol1, int nRow2, int nCol2, BOOL bRedraw)
{
    const int nRows = GetRowCount();
    if (nRow1 < 1 || nRow1 > nRows || nRow2 < 1 || nRow2 > nRows)
        return FALSE;
    m_Selection.Reset_disp(nRow1, std::max(nCol1, 1));
    m_Selection.SetEnd_disp(nRow2, std::max(nCol2, 1));
    MoveCaretTo(nRow2, std::max(nCol2, 1), /*bNotify=*/TRUE, /*bEnsureVisible=*/FALSE);
    if (bRedraw && m_pHost)
        m_pHost->Redraw(TRUE);
    return TRUE;
}

// Serializes the buffer into memory and reads it back as bytes.
CString CNUVLexoraCtrlCore::GetText()
{
    if (!m_pBuffer)
        return CString();
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        m_pBuffer->TransferText(ar, /*nEncoding=*/0, /*bWriteBOM=*/FALSE);
        // Closing the archive inside the scope flushes its buffered writes into the memory file
        // before the length is taken.
        ar.Close();
    }
    const uint64_t nLength = file.GetLength();
    CString strText;
    file.SeekToBegin();
    // Texts longer than INT_MAX bytes are cut to that size; the string keeps only the bytes
    // actually read.
    char* pText = strText.GetBufferSetLength(static_cast<int>(std::min<uint64_t>(nLength, INT_MAX)));
    const UINT nRead = file.Read(pText, static_cast<UINT>(std::min<uint64_t>(nLength, INT_MAX)));
    strText.ReleaseBuffer(static_cast<int>(nRead));
    return strText;
}

// Loads the string's bytes through the buffer's archive reader, then returns the control to its
// start state. The selection, top row and caret are reset to row 1, a full parse is started, and
// the gutter width follows the new row count.
void CNUVLexoraCtrlCore::SetText(const CString& strText)
{
    if (!m_pBuffer)
        return;
    CMemFile file(1024);
    file.Write(strText.GetString(), static_cast<UINT>(strText.GetLength()));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        m_pBuffer->TransferText(ar, /*nEncoding=*/0);
        ar.Close();
    }
    m_Selection.Reset_str(1, 0);
    m_nTopRow = 1;
    m_nCurrentDocumentRow = m_nCurrentCol = m_nDispCol = 1;
    m_DrawTextProcessor.InvalidateRows();
    ReloadColors();
    UpdateGutterWidth();
    UpdateScrollBars();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

// Cached screen parses are dropped on every call. With colouring on, a full parse starts only when
// the buffer allows parsing and the link has a scheme. With colouring off, every Collapsed mark is
// removed, so no rows stay hidden.
void CNUVLexoraCtrlCore::ReloadColors()
{
    m_ScreenCache.Clear();
    CNUVLexoraBufferManager* pBuffer = m_pBuffer.Get();
    INUVLexoraLexerLink* pLink = pBuffer ? pBuffer->GetParser() : nullptr;
    if (m_Options.m_bEnableSyntaxColor)
    {
        // A full parse, on the parser's thread when the scheme asks for it.
        if (pLink && pBuffer->IsParsingEnabled() && pLink->HasParserScheme())
            pLink->StartFullParse(pBuffer->GetFileExt());
    }
    else if (pBuffer)
        pBuffer->GetMarksManager()->RemoveAllLineMarks(NUV_LINEMARK_COLLAPSED);
    m_DrawTextProcessor.InvalidateRows();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

// A character-wide caret only in overwrite mode with the wide-caret option; otherwise 2 pixels.
int CNUVLexoraCtrlCore::GetCaretWidth() const
{
    if (m_Options.m_bEnableWideCaret && m_pBuffer && m_pBuffer->IsOverwriteMode())
        return std::max(1, m_DrawTextProcessor.GetMetrics().nAveCharWidth);
    return 2;
}

// Without a window nothing is done. The caret is removed while the control lacks focus or while
// the caret row is above the top or below the rows that fit.
void CNUVLexoraCtrlCore::PlaceCaret()
{
    if (!m_pHost || !m_pHost->HasWindow())
        return;
    const int nVisibleRow = GetCurrentVisibleRow() - 1;
    const BOOL bOnScreen = m_nCurrentDocumentRow >= m_nTopRow && nVisibleRow < m_DrawTextProcessor.GetRowsThatFit();
    if (!m_bFocused || !bOnScreen)
    {
        m_pHost->SetCaret(nullptr);
        return;
    }
    // The caret stands where typing lands: before the character at the caret's position (or at a
    // pending indentation's column).
    int nCol = 0;
    if (m_nAutoIndentCol > 0)
    {
        // A pending indent column is used as the display column directly. Otherwise the row is
        // laid out to the caret's column, and the processor converts the 0-based character index
        // into its display column.
        LayoutRow(nVisibleRow, m_nCurrentDocumentRow, m_nAutoIndentCol - 1);
        nCol = m_nAutoIndentCol - 1;
    }
    else
    {
        LayoutRow(nVisibleRow, m_nCurrentDocumentRow, CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol) - 1);
        nCol = m_DrawTextProcessor.CharPosToDisplayCol(nVisibleRow, m_nCurrentCol - 1, IsCaretVirtual());
    }
    CRect rcCaret;
    // The processor may decline to give a rectangle; the caret is then removed instead of left at
    // a stale place.
    if (m_DrawTextProcessor.PlaceCaret(nVisibleRow, nCol, GetCaretWidth(), m_DrawTextProcessor.GetRowHeight(), FALSE,
                                       /*bVirtual=*/TRUE, rcCaret))
        m_pHost->SetCaret(&rcCaret);
    else
        m_pHost->SetCaret(nullptr);
}

// Only the side effects matter: the plan is thrown away, and callers read positions from
// m_DrawTextProcessor right after. nNeedDisp is the display column the layout must reach. With no
// layout measure from the host, nothing is laid out.
void CNUVLexoraCtrlCore::LayoutRow(int nVisibleRow, int nDocRow, int nNeedDisp)
{
    INUVTextMeasure* pMeasure = m_pHost ? m_pHost->GetLayoutMeasure() : nullptr;
    if (!pMeasure)
        return;
    // The visible row is held to 0..rows that fit + 10, so a far-off row cannot place its band far
    // outside the text area.
    const int nLimit = m_DrawTextProcessor.GetRowsThatFit() + 10;
    nVisibleRow = std::clamp(nVisibleRow, 0, nLimit);
    if (m_pBuffer)
        m_DrawTextProcessor.SetTabSize(m_pBuffer->GetTabSize());
    m_DrawTextProcessor.SetMetrics(pMeasure->GetMetrics());
    CNUVLexoraPaintPlan plan;
    int nHidden = 0;
    QueryRowNodes(nDocRow, nHidden);
    const int nRowHeight = m_DrawTextProcessor.GetRowHeight();
    const CRect rcBand(m_rcText.left, m_rcText.top + nVisibleRow * nRowHeight, m_rcText.right,
                       m_rcText.top + (nVisibleRow + 1) * nRowHeight);
    m_pPaintManager->DrawLineText(plan, *pMeasure, rcBand, nDocRow, nVisibleRow, *this, /*bPrinting=*/FALSE, nNeedDisp);
}

// nVirtual below 0 follows the virtual-space option; 0 or a positive value forces it off or on.
// All outputs are 1-based.
void CNUVLexoraCtrlCore::HitTest(const CPoint& pt, int nVirtual, int& nRow, int& nCharPos, int& nVisibleRow, int& nDispCol)
{
    const BOOL bVirtual = nVirtual < 0 ? IsVirtualSpace() : (nVirtual ? TRUE : FALSE);
    int i = 0;
    // A point above the text area maps to the first screen row. A point the processor cannot place
    // maps to the last whole screen row.
    if (pt.y < m_rcText.top)
        i = 0;
    else if (!m_DrawTextProcessor.HitTestRow(pt.y, i))
        i = std::max(0, m_rcText.Height() / std::max(1, m_DrawTextProcessor.GetRowHeight()) - 1);
    nRow = std::clamp(GetDocRowAtVisible(i + 1), 1, std::max(1, GetRowCount()));
    // The visible index is recomputed from the clamped document row, so a point below the text's
    // end resolves to the last row's own line.
    i = GetVisibleRowIndex(nRow) - 1;
    LayoutRow(i, nRow);
    int d = 0;
    // Points left of the text give column 0. Points at or past the right edge are tested at the
    // last pixel inside.
    if (pt.x < m_rcText.left)
        d = 0;
    else if (pt.x >= m_rcText.right)
        m_DrawTextProcessor.HitTestCol(i, m_rcText.right - 1, d, bVirtual);
    else
        m_DrawTextProcessor.HitTestCol(i, pt.x, d, bVirtual);
    const int k = m_DrawTextProcessor.DisplayColToCharPos(i, d, bVirtual);
    // The column goes to a character and back, so a click inside a tab reports the tab's first
    // column.
    const int q = m_DrawTextProcessor.CharPosToDisplayCol(i, k, bVirtual);
    nCharPos = k + 1;
    nVisibleRow = i + 1;
    nDispCol = q + 1;
}

// Notifications.

LRESULT CNUVLexoraCtrlCore::NotifyParent(NUV_NMHDR& hdr, int nCode)
{
    hdr.code = static_cast<UINT>(nCode);
    LRESULT lResult = 0;
    if (!m_pHost || !m_pHost->SendNotifyToParent(hdr, lResult))
        return -1;
    return lResult;
}

LRESULT CNUVLexoraCtrlCore::NotifyCaretMoved()
{
    NUV_ECN_ROWCOL_INFO info;
    info.nRow = m_nCurrentDocumentRow;
    // A pending indent column is reported in preference to the caret's text column.
    info.nCol = m_nAutoIndentCol > 0 ? m_nAutoIndentCol : CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);
    return NotifyParent(info.hdr, NUV_ECN_CARETMOVED);
}

LRESULT CNUVLexoraCtrlCore::NotifyViewChanged(int nWhatChanged)
{
    NUV_ECN_VIEWCHANGED_INFO info;
    info.nWhatChanged = nWhatChanged;
    return NotifyParent(info.hdr, NUV_ECN_VIEWCHANGED);
}

LRESULT CNUVLexoraCtrlCore::NotifyTextChanged(int nRowFrom, int nRowTo, int nAction)
{
    NUV_ECN_TEXTCHANGED_INFO info;
    info.nRowFrom = nRowFrom;
    info.nRowTo = nRowTo;
    info.nAction = nAction;
    return NotifyParent(info.hdr, NUV_ECN_TEXTCHANGED);
}

LRESULT CNUVLexoraCtrlCore::NotifyModifiedState()
{
    NUV_ECN_MODIFIED_INFO info;
    info.bModified = m_pBuffer && m_pBuffer->IsModified() ? TRUE : FALSE;
    return NotifyParent(info.hdr, NUV_ECN_MODIFIEDSTATE);
}

LRESULT CNUVLexoraCtrlCore::NotifyMouseEvent(int nCode, const CPoint& pt)
{
    NUV_ECN_MOUSE_INFO info;
    info.pt = NUV_POINT{pt.x, pt.y};
    // nCode is passed through as the notification code, so one payload serves every mouse event.
    return NotifyParent(info.hdr, nCode);
}

LRESULT CNUVLexoraCtrlCore::NotifyMarginClick(int nRow, int nDispCol)
{
    NUV_ECN_ROWCOL_INFO info;
    info.nRow = nRow;
    info.nCol = nDispCol;
    return NotifyParent(info.hdr, NUV_ECN_MARGINCLICK);
}

LRESULT CNUVLexoraCtrlCore::NotifySelectionReset()
{
    NUV_NMHDR hdr;
    // The notice carries only its header.
    return NotifyParent(hdr, NUV_ECN_SELECTIONRESET);
}

LRESULT CNUVLexoraCtrlCore::NotifyScrollBarState(DWORD dwScrollBars, DWORD dwState)
{
    NUV_ECN_SCROLLBARSTATE_INFO info;
    info.dwScrollBars = dwScrollBars;
    info.dwState = dwState;
    return NotifyParent(info.hdr, NUV_ECN_SCROLLBARSTATE);
}

// Returns flags for the edge zones the point is in (0x100 top, 0x1000 bottom, 0x1 left, 0x10
// right) and signed speeds. Each zone is a row high (a character wide), but at most a quarter of
// the text area and at least 1 pixel.
int CNUVLexoraCtrlCore::AutoScrollHitTest(const CPoint& pt, int& nRowSpeed, int& nColSpeed) const
{
    nRowSpeed = nColSpeed = 0;
    const int nZoneHeight = std::max(1, std::min(m_DrawTextProcessor.GetRowHeight(), m_rcText.Height() / 4));
    const int nZoneWidth = std::max(1, std::min(m_DrawTextProcessor.GetMetrics().nAveCharWidth, m_rcText.Width() / 4));
    int nFlags = 0;
    // The speed grows by one for each half zone the point lies into its zone.
    if (pt.y < m_rcText.top + nZoneHeight)
    {
        nFlags |= 0x100;
        // With a 16-pixel zone, a point 4 pixels above the text area is 20 pixels from the zone's
        // inner edge: 20 / 8 + 1 = 3, giving speed -3. A point just inside the zone gives -1.
        nRowSpeed = -((m_rcText.top + nZoneHeight - pt.y) / std::max(1, nZoneHeight / 2) + 1);
    }
    else if (pt.y >= m_rcText.bottom - nZoneHeight)
    {
        nFlags |= 0x1000;
        nRowSpeed = (pt.y - (m_rcText.bottom - nZoneHeight)) / std::max(1, nZoneHeight / 2) + 1;
    }
    if (pt.x < m_rcText.left + nZoneWidth)
    {
        nFlags |= 0x1;
        nColSpeed = -((m_rcText.left + nZoneWidth - pt.x) / std::max(1, nZoneWidth / 2) + 1);
    }
    else if (pt.x >= m_rcText.right - nZoneWidth)
    {
        nFlags |= 0x10;
        nColSpeed = (pt.x - (m_rcText.right - nZoneWidth)) / std::max(1, nZoneWidth / 2) + 1;
    }
    return nFlags;
}

// A read-only control refuses without asking. With no host, editing is allowed. A parent that
// answers anything other than 0 vetoes the change.
BOOL CNUVLexoraCtrlCore::QueryCanEdit()
{
    if (IsReadOnly())
        return FALSE;
    NUV_NMHDR hdr;
    hdr.code = static_cast<UINT>(NUV_ECN_TEXTCHANGING);
    if (!m_pHost)
        return TRUE;
    LRESULT lResult = 0;
    // A parent that cannot be asked lets the text change.
    if (!m_pHost->SendNotifyToParent(hdr, lResult))
        return TRUE;
    return lResult == 0;
}

void CNUVLexoraCtrlCore::SetReadOnly(BOOL bReadOnly)
{
    m_Options.m_bReadOnly = bReadOnly ? TRUE : FALSE;
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

void CNUVLexoraCtrlCore::SetActive(BOOL bActive)
{
    m_bActive = bActive ? TRUE : FALSE;
    if (m_pHost)
        m_pHost->Redraw(TRUE);
}

BOOL CNUVLexoraCtrlCore::UsesParentScrollBars() const
{
    // The parent's bars serve only when the option is set and the host sits in a splitter.
    return m_Options.m_bUseParentScrollBars && m_pHost && m_pHost->IsInSplitter();
}

// Messages.

void CNUVLexoraCtrlCore::HandleSize()
{
    // UpdateVertScrollBar runs before the redraw because it may reset m_nTopRow to 1 when the text
    // now fits.
    LayoutAreas();
    m_DrawTextProcessor.InvalidateRows();
    UpdateVertScrollBar();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    UpdateHorzScrollBar();
}

// Positions are counted in visible rows, like the bar's nPos set in UpdateVertScrollBar. Nothing
// follows unless the top row actually moved.
void CNUVLexoraCtrlCore::HandleVScroll(int nRequest, int nTrackPos)
{
    const int nOldTop = m_nTopRow;
    const int nPage = GetScreenRows();
    switch (nRequest)
    {
    case NUV_SB_LINEUP: ScrollUp(1, FALSE); break;
    case NUV_SB_LINEDOWN: ScrollDown(1, FALSE); break;
    case NUV_SB_PAGEUP: ScrollUp(nPage, FALSE); break;
    case NUV_SB_PAGEDOWN: ScrollDown(nPage, FALSE); break;
    case NUV_SB_THUMBTRACK:
    {
        // The thumb position is compared with the top row's visible index. A top at visible row 10
        // and a track position of 25 scroll down 15 rows.
        const int nDelta = nTrackPos - GetVisibleRowsBetween(1, m_nTopRow);
        if (nDelta > 0)
            ScrollDown(nDelta, FALSE);
        else if (nDelta < 0)
            ScrollUp(-nDelta, FALSE);
        break;
    }
    case NUV_SB_TOP:
        SetTopRow(1);
        MoveCaretTo(m_nTopRow, 1, /*bNotify=*/TRUE, /*bEnsureVisible=*/FALSE);
        break;
    case NUV_SB_BOTTOM:
        // The bottom request puts the last page on screen: with 100 visible rows and 20 per page,
        // the top becomes the 81st visible row. The caret follows to the top row's first column.
        SetTopRow(GetDocRowFromVisible(1, std::max(1, GetVisibleRowCount() - nPage + 1)));
        MoveCaretTo(m_nTopRow, 1, /*bNotify=*/TRUE, /*bEnsureVisible=*/FALSE);
        break;
    default: break;   // thumb position and the end of scrolling
    }
    if (m_nTopRow == nOldTop)
        return;
    m_DrawTextProcessor.InvalidateRows();
    UpdateVertScrollBar();
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    NotifyViewChanged(NUV_VIEWCHANGED_ROWS);
}

// Works in pixels: a line is one average character, a page is the text width. Other requests leave
// the offset unchanged, so nothing happens.
void CNUVLexoraCtrlCore::HandleHScroll(int nRequest, int nTrackPos)
{
    const int nChar = std::max(1, m_DrawTextProcessor.GetMetrics().nAveCharWidth);
    const int nPage = std::max(1, m_rcText.Width());
    const int nOld = m_DrawTextProcessor.GetScrollXOffset();
    int64_t nNew = nOld;
    switch (nRequest)
    {
    case NUV_SB_LINEUP: nNew -= nChar; break;
    case NUV_SB_LINEDOWN: nNew += nChar; break;
    case NUV_SB_PAGEUP: nNew -= nPage; break;
    case NUV_SB_PAGEDOWN: nNew += nPage; break;
    case NUV_SB_THUMBTRACK:
    // Thumb positions round to the nearest whole character: track 13 with 8-pixel characters gives
    // (13 + 4) / 8 * 8 = 16.
    case NUV_SB_THUMBPOSITION: nNew = (static_cast<int64_t>(nTrackPos) + nChar / 2) / nChar * nChar; break;
    case NUV_SB_TOP: nNew = 0; break;
    default: break;
    }
    nNew = std::max<int64_t>(0, nNew);
    if (nNew == nOld)
        return;
    SetScrollOffset(ClampInt(nNew));
    if (m_bFocused)
        PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(TRUE);
    NotifyViewChanged(NUV_VIEWCHANGED_COLUMNS);
}

// A negative delta scrolls down and a positive one scrolls up.
void CNUVLexoraCtrlCore::HandleMouseWheel(int nDelta)
{
    if (nDelta == 0)
        return;
    // Whatever the delta, one message scrolls the same number of rows.
    Scroll(0, nDelta < 0 ? m_nWheelScrollLines : -m_nWheelScrollLines);
}

void CNUVLexoraCtrlCore::HandleSetFocus()
{
    // The host caret is cleared before m_bFocused is set, because PlaceCaret hides the caret while
    // the flag is FALSE.
    if (m_pHost)
        m_pHost->SetCaret(nullptr);
    m_bFocused = TRUE;
    PlaceCaret();
    NotifyCaretMoved();
}

void CNUVLexoraCtrlCore::HandleKillFocus()
{
    if (m_pHost)
        m_pHost->SetCaret(nullptr);
    // With the flag cleared, any later PlaceCaret keeps the caret hidden until focus returns.
    m_bFocused = FALSE;
}

void CNUVLexoraCtrlCore::HandleActivate(BOOL bActive)
{
    SetActive(bActive);
}

void CNUVLexoraCtrlCore::HandleTimer(UINT nId)
{
    // The mouse-selection timer drives auto-scroll. The parse-repaint timer fires once: it is
    // stopped and a full redraw follows.
    if (nId == c_nTimerMouseSelect)
    {
        AutoScrollStep();
        return;
    }
    if (nId != c_nTimerParseRepaint || !m_pHost)
        return;
    m_pHost->StopTimer(c_nTimerParseRepaint);
    m_pHost->Redraw(TRUE);
}

// Moves by visible rows, skipping collapsed blocks, and keeps m_nDispCol so repeated moves hold
// the same screen column.
void CNUVLexoraCtrlCore::MoveCaretVertically(int nRows)
{
    int nRow = m_nCurrentDocumentRow;
    if (nRows > 0)
        nRow = std::min(GetDocRowFromVisible(nRow, nRows + 1), std::max(1, GetRowCount()));
    else if (nRows < 0)
    {
        // Upward moves go through the caret's visible index from row 1. Row 30 with 4 hidden rows
        // above is visible row 26; moving up 5 goes to the 21st visible row, document row 25.
        // Overshooting the top gives row 1.
        const int nVisible = GetVisibleRowsBetween(1, nRow);
        nRow = nVisible + nRows >= 1 ? GetDocRowFromVisible(1, nVisible + nRows) : 1;
    }
    m_nCurrentDocumentRow = std::clamp(nRow, 1, std::max(1, GetRowCount()));
    m_nCurrentCol = ColumnToCharPos(m_nCurrentDocumentRow, m_nDispCol);
}

// Returns TRUE for the vertical keys, whose moves keep m_nDispCol. The other keys change the
// character position alone and leave m_nDispCol as it was.
BOOL CNUVLexoraCtrlCore::MoveCaretByKey(UINT nVirtualKey, BOOL bCtrl)
{
    const int nRows = std::max(1, GetRowCount());
    const int nPage = GetScreenRows();
    BOOL bKeepDispCol = FALSE;
    switch (nVirtualKey)
    {
    case NUV_VK_LEFT:
        // Without virtual space, a caret past the row's end is first pulled to the end: in a
        // 5-character row, position 9 becomes min(9, 6) - 1 = 5. At column 1, the caret goes to
        // the end of the row above, but only without virtual space.
        if (m_nCurrentCol > 1)
            m_nCurrentCol = std::min(m_nCurrentCol, IsVirtualSpace() ? INT_MAX : GetDisplayRowChars(m_nCurrentDocumentRow) + 1) - 1;
        else if (!IsVirtualSpace() && m_nCurrentDocumentRow > 1)
        {
            MoveCaretVertically(-1);
            m_nCurrentCol = GetDisplayRowChars(m_nCurrentDocumentRow) + 1;
        }
        break;
    case NUV_VK_RIGHT:
        // With virtual space, Right always advances. Without it, the caret stops one past the last
        // character and then wraps to the start of the next row.
        if (IsVirtualSpace() || m_nCurrentCol <= GetDisplayRowChars(m_nCurrentDocumentRow))
            m_nCurrentCol++;
        else if (m_nCurrentDocumentRow < nRows)
        {
            MoveCaretVertically(1);
            m_nCurrentCol = 1;
        }
        break;
    case NUV_VK_UP:
        // Ctrl+Up scrolls one row and pulls the caret onto the screen if it fell off the bottom.
        if (bCtrl)
        {
            ScrollUp(1, TRUE);
            bKeepDispCol = TRUE;
            break;
        }
        MoveCaretVertically(-1);
        bKeepDispCol = TRUE;
        break;
    case NUV_VK_DOWN:
        if (bCtrl)
        {
            ScrollDown(1, FALSE);
            if (m_nCurrentDocumentRow < m_nTopRow)
                MoveCaretVertically(GetVisibleRowsBetween(m_nCurrentDocumentRow, m_nTopRow) - 1);
            bKeepDispCol = TRUE;
            break;
        }
        if (m_nCurrentDocumentRow < nRows)
            MoveCaretVertically(1);
        bKeepDispCol = TRUE;
        break;
    case NUV_VK_HOME:
    {
        if (bCtrl)
        {
            m_nCurrentDocumentRow = 1;
            m_nCurrentCol = 1;
            break;
        }
        // Smart home: the first character that is not a blank; from there, column 1.
        const std::string_view text = GetDisplayRowText(m_nCurrentDocumentRow);
        CNUVColumnWalker walker(text, GetTabSize());
        // Smart Home: for "    x", a caret at 8 goes to 5, and a second Home from 5 goes to 1.
        while (!walker.IsEnd() && (text[walker.GetByte()] == ' ' || text[walker.GetByte()] == '\t'))
            walker.Next();
        const int nFirst = walker.GetCharIndex() + 1;
        m_nCurrentCol = m_nCurrentCol == nFirst ? 1 : nFirst;
        break;
    }
    case NUV_VK_END:
        // End places the caret one past the last displayed character; Ctrl+End does the same on
        // the last row.
        if (bCtrl)
            m_nCurrentDocumentRow = nRows;
        m_nCurrentCol = GetDisplayRowChars(m_nCurrentDocumentRow) + 1;
        break;
    case NUV_VK_PRIOR:
    {
        const int nVisible = GetVisibleRowsBetween(1, m_nTopRow);
        // When the top row's visible index is within one page of row 1, both the view and the
        // caret go to the very top.
        if (nVisible <= nPage)
        {
            // Within a page of the first row: the view to the top, the caret to row 1.
            m_nTopRow = 1;
            m_nCurrentDocumentRow = 1;
            m_nCurrentCol = ColumnToCharPos(1, m_nDispCol);
        }
        else
        {
            ScrollUp(nPage, FALSE);
            MoveCaretVertically(-nPage);
        }
        bKeepDispCol = TRUE;
        break;
    }
    case NUV_VK_NEXT:
    {
        const int nLastVisible = GetVisibleRowCount();
        const int nTopVisible = GetVisibleRowsBetween(1, m_nTopRow);
        // When fewer than a page of visible rows remain below the top, only the caret moves (to
        // the last row) and the view stays.
        if (nLastVisible - nTopVisible < nPage)
        {
            // Less than a page to go: the caret to the last row.
            m_nCurrentDocumentRow = nRows;
            m_nCurrentCol = ColumnToCharPos(nRows, m_nDispCol);
        }
        else
        {
            ScrollDown(nPage, FALSE);
            MoveCaretVertically(nPage);
        }
        bKeepDispCol = TRUE;
        break;
    }
    default: break;
    }
    return bKeepDispCol;
}

void CNUVLexoraCtrlCore::UpdateScrollBars()
{
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
}

// Range and position are in visible rows, 1-based. With 100 visible rows and 20 screen rows, the
// range is 1..100 with a page of 20, so the position runs 1..81.
void CNUVLexoraCtrlCore::UpdateVertScrollBar()
{
    const int nTotal = GetVisibleRowCount();
    const int nScreen = GetScreenRows();
    NUV_SCROLLBAR_INFO info;
    info.nMin = 1;
    if (nTotal <= nScreen)
    {
        // The whole text fits: from the top, and nothing to scroll.
        if (m_nTopRow != 1)
        {
            // When everything fits, the top is forced back to 1; callers such as HandleSize rely
            // on this before redrawing.
            m_nTopRow = 1;
            m_DrawTextProcessor.InvalidateRows();
        }
        info.nMax = std::max(1, nTotal);
        info.nPage = static_cast<int>(nScreen);
        info.nPos = 1;
        info.bEnabled = FALSE;
    }
    else
    {
        info.nMax = nTotal;
        info.nPage = nScreen;
        info.nPos = GetVisibleRowsBetween(1, m_nTopRow);
        info.bEnabled = TRUE;
    }
    if (m_pHost)
        m_pHost->SetScrollBar(TRUE, info);
}

void CNUVLexoraCtrlCore::UpdateHorzScrollBar()
{
    const int nWidth = std::max(0, m_rcText.Width());
    // The range wanted is the larger of twice the text width and the widest laid-out row plus a
    // margin. With a 600-pixel width, 8-pixel characters and a 1500-pixel row, that is max(1200,
    // 1500 + 160) = 1660.
    const int64_t nWanted = std::max<int64_t>(
        2 * static_cast<int64_t>(nWidth),
        static_cast<int64_t>(m_DrawTextProcessor.GetMaxRowWidth()) +
            std::max(20 * m_DrawTextProcessor.GetMetrics().nAveCharWidth, nWidth / 4));
    // The range only grows, so that the bar does not jump as rows are laid out.
    m_nHScrollMax = std::max(m_nHScrollMax, ClampInt(nWanted));
    NUV_SCROLLBAR_INFO info;
    info.nMin = 0;
    info.nMax = m_nHScrollMax;
    info.nPage = nWidth;
    info.nPos = m_DrawTextProcessor.GetScrollXOffset();
    info.bEnabled = TRUE;
    if (m_pHost)
        m_pHost->SetScrollBar(FALSE, info);
}

// Painting.

void CNUVLexoraCtrlCore::Draw(INUVLexoraCanvas& canvas, const CRect& rc)
{
    LayoutAreas(&rc);
    if (m_pBuffer)
        m_DrawTextProcessor.SetTabSize(m_pBuffer->GetTabSize());
    m_DrawTextProcessor.SetMetrics(canvas.GetMeasure().GetMetrics());
    m_arCollapsedRows.clear();
    m_bParserBusy = FALSE;
    const int nRowHeight = m_DrawTextProcessor.GetRowHeight();
    // Rounds up so a partly shown last row is painted: 250 pixels at 16 per row give 16 rows.
    const int nCount = (rc.Height() + nRowHeight - 1) / nRowHeight;
    CNUVLexoraPaintPlan& plan = m_plan;
    int nHidden = 0;
    for (int i = 0; i < nCount; i++)
    {
        const int nRow = m_nTopRow + i + nHidden;
        int nRowHidden = 0;
        const int nFlags = QueryRowNodes(nRow, nRowHidden);
        DrawRow(canvas, plan, i, nRow, nFlags, CRect(rc.left, rc.top + i * nRowHeight, rc.right, rc.top + (i + 1) * nRowHeight));
        nHidden += nRowHidden;
    }
    // Rows drawn in the default colours get theirs when the parser lets go (its progress and its
    // end repaint too); the timer covers a parse that reports nothing more.
    if (m_bParserBusy && m_pHost)
        m_pHost->StartTimer(c_nTimerParseRepaint, std::max<DWORD>(3 * GetAveragePaintTime(), 1000));
    m_bParserBusy = FALSE;
}

// Paints one screen row in two plan executions: the margin background first, then everything else.
// The parent draws its marks on the surface between the two.
void CNUVLexoraCtrlCore::DrawRow(INUVLexoraCanvas& canvas, CNUVLexoraPaintPlan& plan, int nVisibleRow, int nDocRow, int nNodeFlags,
                                 const CRect& rcBand)
{
    CNUVLexoraPaintManager& pm = *m_pPaintManager;
    const BOOL bPrinting = canvas.IsPrinting();
    // The marks may set overrides for this row only.
    const auto itBack = m_mapRowBkColor.find(nDocRow);
    const auto itText = m_mapRowColor.find(nDocRow);
    const BOOL bHadBack = itBack != m_mapRowBkColor.end();
    const BOOL bHadText = itText != m_mapRowColor.end();
    const COLORREF clrSavedBack = bHadBack ? itBack->second : 0;
    const COLORREF clrSavedText = bHadText ? itText->second : 0;
    plan.Clear();
    if (m_Options.m_bEnableSelMargin && !m_rcMargin.IsRectEmpty())
    {
        const CRect rcMargin(m_rcMargin.left, rcBand.top, m_rcMargin.right, rcBand.bottom);
        pm.DrawSelMargin(plan, rcMargin);
        // The margin background is executed before the parent is asked, so the parent's own
        // drawing through the native handle lands on top of it.
        canvas.Execute(plan);
        plan.Clear();
        NUV_ECN_PAINTMARGIN_INFO info;
        info.hDC = canvas.GetNativeHandle();
        info.rcRow = rcMargin;
        info.nRow = nDocRow;
        LRESULT lResult = 0;
        info.hdr.code = static_cast<UINT>(NUV_ECN_PAINTMARGIN);
        const BOOL bSent = m_pHost && m_pHost->SendNotifyToParent(info.hdr, lResult);
        // The built-in marks are drawn when no parent answered or the parent returned 0.
        if (!bSent || lResult == 0)
            pm.DrawLineMarks(plan, rcMargin, nDocRow, *this);
    }
    if (m_Options.m_bEnableLineNumbers && !m_rcLineNums.IsRectEmpty())
        pm.DrawLineNumber(plan, CRect(m_rcLineNums.left, rcBand.top, m_rcLineNums.right, rcBand.bottom), nDocRow, *this, bPrinting);
    if (m_Options.m_bEnableCollapsibleNodes)
    {
        const int nRowHeight = m_DrawTextProcessor.GetRowHeight();
        // The node box is centred in the row: a 16-pixel row and 9-pixel box put its top 3 pixels
        // down, and the box is 8 by 8 pixels inclusive.
        const int nBoxTop = rcBand.top + (nRowHeight - m_nNodesWidth) / 2;
        const CRect rcBox(m_rcNodes.left, nBoxTop, m_rcNodes.left + m_nNodesWidth - 1, nBoxTop + m_nNodesWidth - 1);
        const CRect rcStrip(m_rcNodes.left, rcBand.top, m_rcText.left, rcBand.bottom);
        pm.DrawCollapsibleNode(plan, rcBox, rcStrip, nNodeFlags, nDocRow, *this);
    }
    else if (!bPrinting)
        plan.AddFill(CRect(m_rcLineNums.right, rcBand.top, m_rcText.left, rcBand.bottom), pm.GetBackColor(*this));
    pm.DrawLineText(plan, canvas.GetMeasure(), CRect(m_rcText.left, rcBand.top, m_rcText.right, rcBand.bottom), nDocRow, nVisibleRow,
                    *this, bPrinting);
    canvas.Execute(plan);
    plan.Clear();
    if (bHadBack)
        m_mapRowBkColor[nDocRow] = clrSavedBack;
    else
        m_mapRowBkColor.erase(nDocRow);
    if (bHadText)
        m_mapRowColor[nDocRow] = clrSavedText;
    else
        m_mapRowColor.erase(nDocRow);
}

// Prints from m_nTopRow downward and returns the number of document rows placed on the page. The
// selection margin is switched off, and the line-number column is sized for the last row this page
// could reach using the printer's character width. These settings and the layout are restored
// before returning.
int CNUVLexoraCtrlCore::PrintPage(INUVLexoraCanvas& canvas, const CRect& rc)
{
    // The page has no selection margin; the line numbers are wide enough for its last row.
    const BOOL bMargin = m_Options.m_bEnableSelMargin;
    const int nEditSpace = m_nEditSpace;
    const int nLineNumWidth = m_nLineNumWidth;
    m_Options.m_bEnableSelMargin = FALSE;
    INUVTextMeasure& measure = canvas.GetMeasure();
    m_DrawTextProcessor.SetMetrics(measure.GetMetrics());
    const int nRowHeight = m_DrawTextProcessor.GetRowHeight();
    ComputeGutter(m_nTopRow + rc.Height() / nRowHeight, measure.GetMetrics().nAveCharWidth, m_nEditSpace, m_nLineNumWidth);
    LayoutAreas(&rc);
    if (m_pBuffer)
        m_DrawTextProcessor.SetTabSize(m_pBuffer->GetTabSize());
    m_arCollapsedRows.clear();
    CNUVLexoraPaintPlan& plan = m_plan;
    const int nCount = (rc.Height() + nRowHeight - 1) / nRowHeight;
    int y = 0;
    int k = 0;
    int nHidden = 0;
    // The loop stops at the page's bottom, or at the first row that does not fit whole; that row
    // starts the next page.
    while (y + nRowHeight < m_rcText.Height() && k < nCount)
    {
        const int nRow = m_nTopRow + k + nHidden;
        int nRowHidden = 0;
        QueryRowNodes(nRow, nRowHidden);
        plan.Clear();
        const int nUsed = PrintLineText(plan, measure, nRow, y);
        if (nUsed < 0)
            break;
        // Line numbers are added to the same plan after the row text, at the row's first printed
        // line.
        if (m_Options.m_bEnableLineNumbers && !m_rcLineNums.IsRectEmpty())
            m_pPaintManager->DrawLineNumber(plan, CRect(m_rcLineNums.left, rc.top + y, m_rcLineNums.right, rc.top + y + nRowHeight), nRow,
                                            *this, /*bPrinting=*/TRUE);
        canvas.Execute(plan);
        y += nUsed;
        nHidden += nRowHidden;
        k++;
    }
    plan.Clear();
    m_Options.m_bEnableSelMargin = bMargin;
    m_nEditSpace = nEditSpace;
    m_nLineNumWidth = nLineNumWidth;
    LayoutAreas();
    m_DrawTextProcessor.InvalidateRows();
    return k;
}

// Returns the height the row took (one row height per printed line), or -1 when it does not fit on
// what is left of the page. Rows outside the text print as one empty line.
int CNUVLexoraCtrlCore::PrintLineText(CNUVLexoraPaintPlan& plan, INUVTextMeasure& measure, int nRow, int nYOffset)
{
    const int nRowHeight = m_DrawTextProcessor.GetRowHeight();
    if (!m_pBuffer || nRow < 1 || nRow > GetRowCount())
        return nRowHeight;
    CNUVLexoraPaintManager& pm = *m_pPaintManager;
    const NUV_EDIT_COLORSET& colors = pm.GetColors();
    // The whole row, tabs expanded, coloured by the scheme even when colouring is off on screen.
    const std::string_view text = GetDisplayRowText(nRow);
    m_DrawTextProcessor.ExpandTabs(text, 0, FALSE);
    const std::string strDisplay = m_DrawTextProcessor.GetDisplayText();
    CNUVEditTextBlockArray arRuns;
    if (INUVLexoraLexerLink* pLink = m_pBuffer->GetParser())
        (void)pLink->GetRowRuns(nRow, 0, -1, pm.GetDefaultRun(), arRuns, LookupScreenBlocks(nRow));
    // Where each character's display text starts.
    std::vector<size_t> arCharByte;
    {
        CNUVColumnWalker walker(text, GetTabSize());
        size_t nDisplayByte = 0;
        // Byte offset in the expanded text where each character starts, plus one entry for the
        // end. For "a\tb" with tab size 4, the offsets are 0, 1, 4, 5 and nChars is 3.
        for (; !walker.IsEnd(); walker.Next())
        {
            arCharByte.push_back(nDisplayByte);
            nDisplayByte += walker.IsTab() ? static_cast<size_t>(walker.GetSpan()) : static_cast<size_t>(walker.GetCharBytes());
        }
        arCharByte.push_back(nDisplayByte);
    }
    const int nChars = static_cast<int>(arCharByte.size()) - 1;
    // Without runs, one default run covers the whole row.
    if (arRuns.empty())
    {
        NUV_EDIT_TEXTBLOCK run = pm.GetDefaultRun();
        run.nPos = 0;
        run.nNextBlockPos = nChars;
        arRuns.push_back(run);
    }
    m_nPrintX = 0;
    int nHeightUsed = 0;
    for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
    {
        const int a = std::clamp(run.nPos, 0, nChars);
        const int b = std::clamp(run.nNextBlockPos, 0, nChars);
        if (a >= b)
            continue;
        COLORREF clrText = colors.clrText.GetEffective();
        if (m_Options.m_bEnableSyntaxColor)
        {
            // A run coloured with the scheme's standard text colour takes the effective text
            // colour instead, so a user-changed default still applies.
            clrText = run.clrBlock[nuvClrText].GetEffective();
            if (clrText == colors.clrText.GetStandardColor())
                clrText = colors.clrText.GetEffective();
        }
        const NUV_FONT_STYLE style = pm.GetRunStyle(run.lf, m_Options.m_bEnableSyntaxColor);
        const std::string_view piece(strDisplay.data() + arCharByte[static_cast<size_t>(a)],
                                     arCharByte[static_cast<size_t>(b)] - arCharByte[static_cast<size_t>(a)]);
        // m_nPrintX carries across runs, so each run continues where the previous one ended, even
        // on a wrapped line.
        int nPrinted = 0;
        PrintRowPart(plan, measure, style, clrText, nYOffset, piece, nHeightUsed, nPrinted);
        if (nPrinted < static_cast<int>(piece.size()))
        {
            // The page ends inside the row: the row goes to the next page.
            plan.Clear();
            return -1;
        }
    }
    return nHeightUsed + nRowHeight;
}

// Prints the text of one run, wrapping it onto further lines of the page as needed. It stops when
// all bytes are printed or the next line would pass the page bottom; nPrinted tells the caller how
// far it got.
int CNUVLexoraCtrlCore::PrintRowPart(CNUVLexoraPaintPlan& plan, INUVTextMeasure& measure, const NUV_FONT_STYLE& style, COLORREF clrText,
                                     int nYOffset, std::string_view text, int& nHeightUsed, int& nPrinted)
{
    const int nRowHeight = m_DrawTextProcessor.GetRowHeight();
    const int nAveChar = std::max(1, m_DrawTextProcessor.GetMetrics().nAveCharWidth);
    const CRect& rcText = m_rcText;
    nPrinted = 0;
    // Sized by bytes, which are never fewer than characters, so every extent the measure writes
    // fits.
    std::vector<int> arExtents(std::max<size_t>(text.size(), 1));
    while (nPrinted < static_cast<int>(text.size()))
    {
        const int y = rcText.top + nYOffset + nHeightUsed;
        if (y + nRowHeight > rcText.bottom)
            break;
        // 20 pixels are kept free at the right for the wrap mark.
        const int nAvailable = std::max(0, static_cast<int>(rcText.right - (rcText.left + m_nPrintX) - 20));
        const std::string_view rest = text.substr(static_cast<size_t>(nPrinted));
        const int nExtents = measure.GetCharExtents(style, rest.data(), static_cast<int>(rest.size()), arExtents.data());
        // The characters that fit (a double-byte character is taken whole).
        int nFit = 0;
        size_t nFitBytes = 0;
        // Extents are running widths, so counting stops at the first character that would cross
        // the limit. Bytes advance one whole character at a time, so a multi-byte character is
        // never split.
        for (int j = 0; j < nExtents && nFitBytes < rest.size() && arExtents[static_cast<size_t>(j)] <= nAvailable; j++)
        {
            nFitBytes += NUVCharBytes(rest.data() + nFitBytes, rest.size() - nFitBytes);
            nFit = j + 1;
        }
        const BOOL bLast = nFitBytes >= rest.size();
        const int x = rcText.left + m_nPrintX;
        if (nFit > 0)
        {
            const NUV_RECT rcClip{std::max<LONG>(x, rcText.left), rcText.top, rcText.right, rcText.bottom};
            plan.AddText(x, y, rcClip, style, clrText, 0, /*bOpaque=*/FALSE, rest.substr(0, nFitBytes));
            // The next piece starts 1 pixel after this one's measured width.
            m_nPrintX += arExtents[static_cast<size_t>(nFit - 1)] + 1;
        }
        nPrinted += static_cast<int>(nFitBytes);
        if (bLast)
            break;
        // The wrap mark ends the line; the rest goes on the next line, indented.
        const int h = nRowHeight - nRowHeight / 4;
        const int t = h / 2;
        const int xMark = rcText.left + m_nPrintX + 3;
        plan.AddLine(xMark, y + t, xMark, y + h, 0);
        plan.AddLine(xMark, y + h, xMark + t - 1, y + h, 0);
        plan.AddLine(xMark + 1, y + h - 1, xMark + t, y + t, 0);
        plan.AddLine(xMark + 2, y + h - 1, xMark + t + 1, y + t, 0);
        nHeightUsed += nRowHeight;
        // When nothing fits even at the start of an indented line, the loop stops instead of
        // wrapping forever. Wrapped lines start 3 average characters in.
        const BOOL bNothingFits = nFit == 0 && m_nPrintX <= 3 * nAveChar;
        m_nPrintX = 3 * nAveChar;
        if (bNothingFits)
            break;   // not even one character fits on an indented line
    }
    return nHeightUsed + nRowHeight;
}

// Keeps the last c_nPaintTimes samples in a ring. The count saturates at the ring's size.
void CNUVLexoraCtrlCore::RecordPaintTime(DWORD dwMs)
{
    m_arPaintTimes[m_nNextPaintTime] = dwMs;
    m_nNextPaintTime = (m_nNextPaintTime + 1) % c_nPaintTimes;
    m_nPaintTimes = std::min(m_nPaintTimes + 1, c_nPaintTimes);
}

DWORD CNUVLexoraCtrlCore::GetAveragePaintTime() const
{
    // With no samples yet, 333 ms is assumed, which puts the parse throttle at its 1000 ms floor.
    if (m_nPaintTimes == 0)
        return 333;
    uint64_t nSum = 0;
    // Until the ring is full, samples fill slots 0..count-1 in order, so summing the first
    // m_nPaintTimes slots covers exactly the recorded ones.
    for (int i = 0; i < m_nPaintTimes; i++)
        nSum += m_arPaintTimes[i];
    return static_cast<DWORD>(nSum / static_cast<uint64_t>(m_nPaintTimes));
}

// Empty runs mean default colours. That is the answer when colouring is off, there is no scheme,
// or the parser was already found busy during this paint.
void CNUVLexoraCtrlCore::GetRowRuns(int nRow, int nFirstCol, int nLastCol, const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns)
{
    arRuns.clear();
    INUVLexoraLexerLink* pLink = m_pBuffer ? m_pBuffer->GetParser() : nullptr;
    if (!m_Options.m_bEnableSyntaxColor || !pLink || !pLink->HasParserScheme() || m_bParserBusy)
        return;
    // Without an on-screen parse of its own (no class is parsed on screen only, or the parser
    // was busy) the row takes the text's blocks. A parse that holds its data makes the rest of
    // this paint use the default colours: each question would wait for it again.
    if (!pLink->GetRowRuns(nRow, nFirstCol, nLastCol, defaults, arRuns, LookupScreenBlocks(nRow)))
    {
        m_bParserBusy = TRUE;
        arRuns.clear();
    }
}

// Returns null when there is no parser or colouring is off. Otherwise the cache answers for a
// screen's worth of rows, using this paint's collapsed-row list and the lifetime the link gives
// for the file's extension.
const CNUVLexoraScreenParse* CNUVLexoraCtrlCore::LookupScreenBlocks(int nRow)
{
    INUVLexoraLexerLink* pLink = m_pBuffer ? m_pBuffer->GetParser() : nullptr;
    if (!pLink || !m_Options.m_bEnableSyntaxColor)
        return nullptr;
    return m_ScreenCache.Lookup(nRow, GetScreenRows(), m_arCollapsedRows, pLink->GetScreenCacheLifetime(m_pBuffer->GetFileExt()), pLink);
}

void CNUVLexoraCtrlCore::InvalidateScreenCache(int nRow)
{
    m_ScreenCache.Invalidate(nRow);
}

void CNUVLexoraCtrlCore::SetRowBkColor(int nRow, COLORREF clr)
{
    // Row -1 clears every background override. White or NOTSET removes a row's override, since
    // white is what GetRowBkColor reports for a row without one.
    if (nRow == -1)
    {
        m_mapRowBkColor.clear();
        return;
    }
    if (clr == 0xFFFFFF || clr == NUV_COLOR_NOTSET)
        m_mapRowBkColor.erase(nRow);
    else
        m_mapRowBkColor[nRow] = clr;
}

void CNUVLexoraCtrlCore::SetRowColor(int nRow, COLORREF clr)
{
    // Row -1 clears every text-colour override. Black (0) or NOTSET removes the row's entry,
    // matching GetRowColor's default.
    if (nRow == -1)
    {
        m_mapRowColor.clear();
        return;
    }
    if (clr == 0 || clr == NUV_COLOR_NOTSET)
        m_mapRowColor.erase(nRow);
    else
        m_mapRowColor[nRow] = clr;
}

COLORREF CNUVLexoraCtrlCore::GetRowBkColor(int nRow) const
{
    const auto it = m_mapRowBkColor.find(nRow);
    return it == m_mapRowBkColor.end() ? 0xFFFFFF : it->second;
}

COLORREF CNUVLexoraCtrlCore::GetRowColor(int nRow) const
{
    const auto it = m_mapRowColor.find(nRow);
    return it == m_mapRowColor.end() ? 0 : it->second;
}

// Options.

BOOL CNUVLexoraCtrlCore::ApplyOption(ENUVLexoraCtrlOption eOption, BOOL bValue, BOOL bUpdateProfile)
{
    // Returns what the options object reports for storing the value.
    return m_Options.Set(eOption, bValue, bUpdateProfile);
}

BOOL CNUVLexoraCtrlCore::SetLineNumbers(BOOL bEnable, BOOL bUpdateProfile)
{
    const BOOL bStored = ApplyOption(nuvOptLineNumbers, bEnable, bUpdateProfile);
    UpdateGutterWidth();
    // The text area moved, so the caret is placed again and scrolled into view.
    MoveCaretTo(m_nCurrentDocumentRow, m_nDispCol, /*bNotify=*/FALSE, /*bEnsureVisible=*/TRUE);
    return bStored;
}

BOOL CNUVLexoraCtrlCore::SetSelMargin(BOOL bEnable, BOOL bUpdateProfile)
{
    const BOOL bStored = ApplyOption(nuvOptSelMargin, bEnable, bUpdateProfile);
    UpdateGutterWidth();
    MoveCaretTo(m_nCurrentDocumentRow, m_nDispCol, /*bNotify=*/FALSE, /*bEnsureVisible=*/FALSE);
    return bStored;
}

BOOL CNUVLexoraCtrlCore::SetCollapsibleNodes(BOOL bEnable, BOOL bUpdateProfile)
{
    const BOOL bStored = ApplyOption(nuvOptCollapsibleNodes, bEnable, bUpdateProfile);
    UpdateGutterWidth();
    MoveCaretTo(m_nCurrentDocumentRow, m_nDispCol, /*bNotify=*/FALSE, /*bEnsureVisible=*/FALSE);
    // Turning the nodes off removes every Collapsed mark, so all rows are shown again and the
    // scroll range changes.
    if (!m_Options.m_bEnableCollapsibleNodes && m_pBuffer)
        m_pBuffer->GetMarksManager()->RemoveAllLineMarks(NUV_LINEMARK_COLLAPSED);
    UpdateScrollBars();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
    return bStored;
}

BOOL CNUVLexoraCtrlCore::SetSyntaxColor(BOOL bEnable, BOOL bUpdateProfile)
{
    const BOOL bStored = ApplyOption(nuvOptSyntaxColor, bEnable, bUpdateProfile);
    m_ScreenCache.Clear();
    // The buffer's parsing follows the option, and cached screen parses are dropped either way.
    if (m_pBuffer)
        m_pBuffer->SetParsing(m_Options.m_bEnableSyntaxColor);
    m_DrawTextProcessor.InvalidateRows();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
    return bStored;
}

BOOL CNUVLexoraCtrlCore::SetAutoIndent(BOOL bEnable, BOOL bUpdateProfile)
{
    return ApplyOption(nuvOptAutoIndent, bEnable, bUpdateProfile);
}

BOOL CNUVLexoraCtrlCore::SetTabWithSpace(BOOL bEnable, BOOL bUpdateProfile)
{
    return ApplyOption(nuvOptTabWithSpace, bEnable, bUpdateProfile);
}

BOOL CNUVLexoraCtrlCore::SetVirtualSpace(BOOL bEnable, BOOL bUpdateProfile)
{
    return ApplyOption(nuvOptVirtualSpace, bEnable, bUpdateProfile);
}

BOOL CNUVLexoraCtrlCore::SetWideCaret(BOOL bEnable, BOOL bUpdateProfile)
{
    const BOOL bOld = m_Options.m_bEnableWideCaret;
    const BOOL bStored = ApplyOption(nuvOptWideCaret, bEnable, bUpdateProfile);
    // The caret is placed again only when the flag actually changed.
    if (bOld != m_Options.m_bEnableWideCaret)
        PlaceCaret();
    return bStored;
}

void CNUVLexoraCtrlCore::SetShowWhitespace(BOOL bShow)
{
    // This view setting is not written to the profile.
    m_Options.m_bViewWhiteSpace = bShow ? TRUE : FALSE;
    m_DrawTextProcessor.InvalidateRows();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

BOOL CNUVLexoraCtrlCore::SetScrollBars(BOOL bHorz, BOOL bVert, BOOL bUpdateProfile)
{
    BOOL bStored = ApplyOption(nuvOptHorzScrollBar, bHorz, bUpdateProfile);
    // A failed write stops the writing; the second value is stored all the same.
    const BOOL bStoredVert = ApplyOption(nuvOptVertScrollBar, bVert, bUpdateProfile && bStored);
    bStored = bStored && bStoredVert;
    // The control's own bars are shown per option only when it does not use the splitter's.
    // Otherwise its own bars are hidden and the splitter is told which of both bars to show.
    const BOOL bOwn = !UsesParentScrollBars();
    if (m_pHost)
        m_pHost->ShowScrollBars(bOwn && m_Options.m_bEnableHorzScrollBar, bOwn && m_Options.m_bEnableVertScrollBar);
    if (!bOwn)
    {
        // The splitter's bars serve the control: the splitter is asked to show or hide them.
        const DWORD dwState = (m_Options.m_bEnableHorzScrollBar ? DWORD(NUV_SCROLLBAR_HORZ) : 0u) | (m_Options.m_bEnableVertScrollBar ? DWORD(NUV_SCROLLBAR_VERT) : 0u);
        NotifyScrollBarState(NUV_SCROLLBAR_HORZ | NUV_SCROLLBAR_VERT, dwState);
    }
    UpdateScrollBars();
    return bStored;
}

int CNUVLexoraCtrlCore::GetTabSize() const
{
    // Without a buffer, 4 is reported.
    return m_pBuffer ? m_pBuffer->GetTabSize() : 4;
}

BOOL CNUVLexoraCtrlCore::SetTabSize(int nTabSize, BOOL bUpdateProfile)
{
    if (!m_pBuffer)
        return FALSE;
    const BOOL bStored = m_pBuffer->SetTabSize(nTabSize, bUpdateProfile);
    m_DrawTextProcessor.SetTabSize(m_pBuffer->GetTabSize());
    m_DrawTextProcessor.InvalidateRows();
    // The caret keeps its character position; its display column is recomputed for the new tab
    // size.
    m_nDispCol = CharPosToColumn(m_nCurrentDocumentRow, m_nCurrentCol);
    PlaceCaret();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
    return bStored;
}

void CNUVLexoraCtrlCore::LoadSettings()
{
    // Options come from the application profile.
    m_Options.LoadSettings(AfxGetProfile());
}

// Copies only from a control that has a window. The caret, row colours and view options are
// copied; the top row, scroll-bar options, wide caret and read-only state are not. The horizontal
// offset is reset to 0.
void CNUVLexoraCtrlCore::CopySettings(CNUVLexoraCtrlCore& other)
{
    if (!other.m_pHost || !other.m_pHost->HasWindow())
        return;
    m_nCurrentDocumentRow = std::clamp(other.m_nCurrentDocumentRow, 1, std::max(1, GetRowCount()));
    m_nCurrentCol = other.m_nCurrentCol;
    m_nDispCol = other.m_nDispCol;
    m_mapRowBkColor = other.m_mapRowBkColor;
    m_mapRowColor = other.m_mapRowColor;
    m_Options.m_bEnableSelMargin = other.m_Options.m_bEnableSelMargin;
    m_Options.m_bEnableLineNumbers = other.m_Options.m_bEnableLineNumbers;
    m_Options.m_bEnableCollapsibleNodes = other.m_Options.m_bEnableCollapsibleNodes;
    m_Options.m_bViewWhiteSpace = other.m_Options.m_bViewWhiteSpace;
    m_Options.m_bTabWithSpace = other.m_Options.m_bTabWithSpace;
    m_Options.m_bEnableAutoIndent = other.m_Options.m_bEnableAutoIndent;
    m_Options.m_bEnableSyntaxColor = other.m_Options.m_bEnableSyntaxColor;
    m_Options.m_bEnableVirtualSpace = other.m_Options.m_bEnableVirtualSpace;
    UpdateGutterWidth();
    UpdateScrollBars();
    SetScrollOffset(0);
    m_DrawTextProcessor.InvalidateRows();
}

// The lexer configuration.

BOOL CNUVLexoraCtrlCore::SetConfigFile(LPCTSTR pszPath, BOOL bFileMode)
{
    // The path is stored even when the call then fails. Leaving file mode also turns off use of
    // the configuration file.
    m_Options.m_strConfigFile = pszPath ? pszPath : "";
    if (!bFileMode)
        m_Options.m_bConfigFileMode = m_Options.m_bUseConfigFile = FALSE;
    INUVLexoraLexerLink* pLink = m_pBuffer ? m_pBuffer->GetParser() : nullptr;
    if (!m_pBuffer)
        return FALSE;
    if (!bFileMode)
    {
        // The in-memory texts, which the shared configuration loads unless they are in force.
        if (pLink && !m_Options.m_strSchemeText.IsEmpty() && !m_Options.m_strThemeText.IsEmpty())
            pLink->UseInMemoryConfig(m_Options.m_strConfigIniText, m_Options.m_strSchemeText, m_Options.m_strThemeText);
        return TRUE;
    }
    NUV_FILESTATUS status;
    // File mode needs an existing path that is not a directory.
    if (m_Options.m_strConfigFile.IsEmpty() || !NUVFileSystem::GetStatus(m_Options.m_strConfigFile, status) ||
        (status.dwAttributes & NUV_FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    if (!pLink)
        return FALSE;
    // The link reloads only when it is not already reading this file; paths are compared without
    // regard to case.
    if (!pLink->IsConfigFromFile() || pLink->GetConfigFile().CompareNoCase(m_Options.m_strConfigFile) != 0)
        pLink->ReloadConfig(m_Options.m_strConfigFile);
    return TRUE;
}

CString CNUVLexoraCtrlCore::GetConfigFile() const
{
    // Reports the buffer's configuration file, not the path stored in the options.
    return m_pBuffer ? m_pBuffer->GetConfigFile() : CString();
}

// Both texts are required, or nothing changes. The host may let the user edit each text; a
// declined edit keeps the given one. The control then switches off file mode and hands the texts
// to the parser link.
void CNUVLexoraCtrlCore::UseBuiltInConfig(LPCTSTR pszSchemeText, LPCTSTR pszThemeText, BOOL bEditScheme, BOOL bEditTheme)
{
    const CString strScheme(pszSchemeText ? pszSchemeText : "");
    const CString strTheme(pszThemeText ? pszThemeText : "");
    if (strScheme.IsEmpty() || strTheme.IsEmpty())
        return;
    m_Options.m_strConfigIniText = CNUVLexoraCtrlOptions::c_pszBuiltInIniText;
    m_Options.m_strSchemeText = strScheme;
    m_Options.m_strThemeText = strTheme;
    if (bEditScheme && m_pHost)
    {
        CString strEdit = m_Options.m_strSchemeText;
        if (m_pHost->EditConfigText(strEdit))
            m_Options.m_strSchemeText = strEdit;
    }
    if (bEditTheme && m_pHost)
    {
        CString strEdit = m_Options.m_strThemeText;
        if (m_pHost->EditConfigText(strEdit))
            m_Options.m_strThemeText = strEdit;
    }
    m_Options.m_bConfigFileMode = m_Options.m_bUseConfigFile = FALSE;
    if (INUVLexoraLexerLink* pLink = m_pBuffer ? m_pBuffer->GetParser() : nullptr)
        pLink->UseInMemoryConfig(m_Options.m_strConfigIniText, m_Options.m_strSchemeText, m_Options.m_strThemeText);
}

void CNUVLexoraCtrlCore::UseConfigFile()
{
    // Only switches the mode; it reloads nothing itself.
    m_Options.m_strConfigIniText.Empty();
    m_Options.m_bConfigFileMode = m_Options.m_bUseConfigFile = TRUE;
}

// Life cycle.

void CNUVLexoraCtrlCore::InitializeControl()
{
    // A provisional text rectangle is set until the first real layout.
    m_DrawTextProcessor.SetTextRect(CRect(0, 0, 3000, 2000));
    if (m_pBuffer)
        m_DrawTextProcessor.SetTabSize(m_pBuffer->GetTabSize());
    INUVLexoraLexerLink* pLink = m_pBuffer ? m_pBuffer->GetParser() : nullptr;
    if (pLink && !m_Options.m_bConfigFileMode && !m_Options.m_strSchemeText.IsEmpty() && !m_Options.m_strThemeText.IsEmpty())
        pLink->UseInMemoryConfig(m_Options.m_strConfigIniText, m_Options.m_strSchemeText, m_Options.m_strThemeText);
    // In file mode, the stored path is loaded only when the buffer has no configuration file yet.
    if (m_Options.m_bConfigFileMode && m_pBuffer && m_pBuffer->GetConfigFile().IsEmpty())
        SetConfigFile(m_Options.m_strConfigFile, TRUE);
    m_nCurrentDocumentRow = m_nCurrentCol = m_nDispCol = 1;
    m_nTopRow = 1;
    // Unadvising first keeps a repeated call from registering the handlers twice.
    UnadviseBuffer();
    AdviseBuffer();
    // The flag is set only after advising; SetTextBuffer and ShutDown read it.
    m_bInitialized = TRUE;
    UpdateGutterWidth();
    LayoutAreas();
}

void CNUVLexoraCtrlCore::AdviseBuffer()
{
    INUVLexoraLexerLink* pLink = m_pBuffer ? m_pBuffer->GetParser() : nullptr;
    if (!pLink)
        return;
    // Parser progress comes from the link's parse connection, and configuration reloads from the
    // buffer's own connection.
    if (CNUVNotifyConnection* pParser = pLink->GetParseConnection())
    {
        for (DWORD dwEvent : {nuvLexEventParseStarted, nuvLexEventBlockCompleted, nuvLexEventParseFinished})
            m_ParserSink.AdviseHandler(pParser, dwEvent, &CNUVLexoraCtrlCore::OnParserEvent);
    }
    if (CNUVNotifyConnection* pConfig = m_pBuffer->GetConnection())
    {
        for (DWORD dwEvent : {nuvLexEventSchemeReloaded, nuvLexEventThemeReloaded, nuvLexEventConfigReloaded})
            m_ConfigSink.AdviseHandler(pConfig, dwEvent, &CNUVLexoraCtrlCore::OnConfigEvent);
    }
}

void CNUVLexoraCtrlCore::UnadviseBuffer()
{
    m_ParserSink.UnadviseAll();
    m_ConfigSink.UnadviseAll();
}

// Stops the repaint timer and unadvises. A buffer whose reference count is 1 is held only by this
// control and is closed. A second call finds m_bInitialized FALSE and does not close it again.
void CNUVLexoraCtrlCore::ShutDown()
{
    if (m_pHost)
        m_pHost->StopTimer(c_nTimerParseRepaint);
    // A buffer held by this control alone goes with it: its parser stops first.
    if (m_bInitialized && m_pBuffer && m_pBuffer->GetRefCount() == 1)
        m_pBuffer->Close();
    UnadviseBuffer();
    m_ScreenCache.Clear();
    m_bInitialized = FALSE;
}

// The parent hears about every parser event before any repaint decision. Progress rows are read
// only for completed blocks.
void CNUVLexoraCtrlCore::OnParserEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam)
{
    NUV_ECN_PARSERSTATE_INFO info;
    info.nEvent = static_cast<int>(dwEvent);
    info.wParam = wParam;
    info.lParam = lParam;
    INUVLexoraLexerLink* pLink = m_pBuffer ? m_pBuffer->GetParser() : nullptr;
    const BOOL bRows = dwEvent == nuvLexEventBlockCompleted && pLink &&
                       pLink->GetParseProgressRows(wParam, info.nParsedFromRow, info.nParsedToRow, info.nBlockStartRow);
    NotifyParent(info.hdr, NUV_ECN_PARSERSTATE);
    if (!m_pHost)
        return;
    // A slow paint is not repeated more often than every three paint times, nor more than once a second.
    const DWORD dwThrottle = std::max<DWORD>(3 * GetAveragePaintTime(), 1000);
    const DWORD dwNow = NUVGetTickCount();
    switch (dwEvent)
    {
    case nuvLexEventParseStarted:
        m_dwParseTick = dwNow;
        break;
    case nuvLexEventBlockCompleted:
    {
        // The tick subtraction is unsigned, so it still works when the tick count wraps. When the
        // throttle has passed, the tick is reset even if the parsed rows turn out to be off
        // screen.
        const BOOL bRecent = dwNow - m_dwParseTick < dwThrottle;
        if (!bRecent)
            m_dwParseTick = dwNow;
        if (!bRows)
            break;
        // Cached screen parses from the first parsed row on are stale, wherever those rows are.
        InvalidateScreenCache(info.nParsedFromRow);
        const int nScreenEnd = GetDocRowAtVisible(GetScreenRows()) + NUV_PARSE_REPAINT_ROWS_BELOW;
        // Blocks wholly above the top, or more than NUV_PARSE_REPAINT_ROWS_BELOW rows below the
        // screen, cause no repaint.
        if (info.nParsedToRow < m_nTopRow || info.nParsedFromRow > nScreenEnd)
            break;
        if (!bRecent)
        {
            m_pHost->StopTimer(c_nTimerParseRepaint);
            m_pHost->Redraw(TRUE);
        }
        else
            m_pHost->StartTimer(c_nTimerParseRepaint, 5 * dwThrottle);
        break;
    }
    case nuvLexEventParseFinished:
        // The finished parse replaces any pending timer with an immediate full repaint from a
        // cleared cache.
        m_pHost->StopTimer(c_nTimerParseRepaint);
        m_ScreenCache.Clear();
        m_pHost->Redraw(TRUE);
        break;
    default: break;
    }
}

// Any scheme, theme or configuration reload drops cached screen parses and row layouts and
// repaints.
void CNUVLexoraCtrlCore::OnConfigEvent(DWORD, WPARAM, LPARAM)
{
    m_ScreenCache.Clear();
    m_DrawTextProcessor.InvalidateRows();
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}
