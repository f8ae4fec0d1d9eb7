/*
 * Splits its client area into up to two rows and two columns of child panes, with shared scroll
 * bars and bars between the panes that the user can drag. Create makes the first pane. Split and
 * Delete add or remove a second row or column. RecalcLayout places every child from the ideal
 * sizes of each row and column. Each pane's cell is encoded in its child id, so GetPane,
 * IsChildPane and MovePanesBack all rely on IdFromRowCol. A drag runs StartTracking, then
 * OnMouseMove, then StopTracking, which either calls ApplyTrackedPosition (split, remove or
 * resize) or drops the drag. Scroll messages from the shared bars are passed on to a pane chosen
 * by GetScrollTarget.
 */
#include "framework/win/SplitterWnd.h"

#include <algorithm>

#include "framework/win/DC.h"
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
END_MESSAGE_MAP()

namespace
{
int ScrollBarWidth()
{
    return ::GetSystemMetrics(SM_CXVSCROLL);
}

int ScrollBarHeight()
{
    return ::GetSystemMetrics(SM_CYHSCROLL);
}

// A null handle is skipped. A width or height below zero becomes zero, so a pane squeezed out by a
// small client gets an empty rectangle: for example, CRect(10, 10, 5, 20) is placed with width 0
// and height 10.
void PlaceChild(HWND hWnd, const CRect& rc)
{
    if (!hWnd)
        return;
    const int cx = std::max(0, rc.Width());
    const int cy = std::max(0, rc.Height());
    ::SetWindowPos(hWnd, nullptr, rc.left, rc.top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, CSize sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID)
{
    // The row and column limits must lie in 1..kMaxPanes, and the context must name a view class,
    // because the first pane is always created from it.
    if (!pParentWnd || !pContext || !pContext->m_pNewViewClass || nMaxRows < 1 || nMaxCols < 1 ||
        nMaxRows > kMaxPanes || nMaxCols > kMaxPanes)
        return FALSE;
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    m_nRows = 1;
    m_nCols = 1;
    // The dynamic flag is read here because the style bit is stripped before the window is
    // created.
    m_bDynamic = (dwStyle & SPLS_DYNAMIC_SPLIT) != 0;
    // Kept FALSE while the first pane is made, so CreateView does not send that pane
    // WM_INITIALUPDATE itself.
    m_bHasPanes = FALSE;
    m_dwScrollStyle = dwStyle & (WS_HSCROLL | WS_VSCROLL);
    for (int i = 0; i < kMaxPanes; i++)
    {
        // Every slot gets the same minimum, at least 1, and an ideal size of 0. With sizeMin (0,
        // 30), each row's minimum is 30 and each column's is 1.
        m_arRowInfo[i] = {0, std::max(1, static_cast<int>(sizeMin.cy)), 0};
        m_arColInfo[i] = {0, std::max(1, static_cast<int>(sizeMin.cx)), 0};
    }
    // The scroll bars are the splitter's children, not the window's own bars. The children are
    // not clipped: the line that follows a drag is drawn across the panes.
    const DWORD dwWndStyle = (dwStyle & ~(WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT | WS_CLIPCHILDREN)) | WS_CHILD;
    const RECT rc = {0, 0, 0, 0};
    const LPCTSTR pszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    // The window starts with an empty rectangle; OnCreate runs inside this call and makes the
    // first two scroll bars. The real size comes from the parent, and OnSize lays the children out
    // again.
    if (!CWnd::Create(pszClass, nullptr, dwWndStyle, rc, pParentWnd, nID, pContext))
        return FALSE;
    if (!CreateView(0, 0, pContext->m_pNewViewClass, CSize(0, 0), pContext))
    {
        // A splitter without its first pane is destroyed, so a FALSE return leaves no window
        // behind.
        DestroyWindow();
        return FALSE;
    }
    m_bHasPanes = TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pPane = GetPane(0, 0);
    // The first pane becomes the frame's active view only when the frame has none yet.
    if (pFrame && !pFrame->GetActiveView() && pPane && pPane->IsKindOf(RUNTIME_CLASS(CView)))
        pFrame->SetActiveView(static_cast<CView*>(pPane), FALSE);
    RecalcLayout();
    return TRUE;
}

int CSplitterWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Both first bars are always created. Whether they are shown is decided by RecalcLayout from
    // m_dwScrollStyle, so SetScrollStyle can turn them on later without creating anything.
    EnsureScrollBar(TRUE, 0);
    EnsureScrollBar(FALSE, 0);
    return 0;
}

CWnd* CSplitterWnd::GetPane(int nRow, int nCol) const
{
    // Cells outside the current row and column counts give null even when a window with that id
    // exists.
    if (!m_hWnd || nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return nullptr;
    return FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(nRow, nCol)));
}

BOOL CSplitterWnd::IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const
{
    if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // The id is decoded the way IdFromRowCol encodes it: an offset of 17 gives row 1, column 1. An
    // id below the first pane id gives a negative offset and is rejected.
    const int nId = ::GetDlgCtrlID(pWnd->m_hWnd) - AFX_IDW_PANE_FIRST;
    const int nRow = nId / 16;
    const int nCol = nId % 16;
    if (nId < 0 || nRow >= m_nRows || nCol >= m_nCols)
        return FALSE;
    if (pRow)
        *pRow = nRow;
    if (pCol)
        *pCol = nCol;
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int nRow, int& cyCur, int& cyMin) const
{
    // An index out of range reports zero for both sizes. The current size is the one set by the
    // last RecalcLayout.
    cyCur = cyMin = 0;
    if (nRow < 0 || nRow >= kMaxPanes)
        return;
    cyCur = m_arRowInfo[nRow].nCurSize;
    cyMin = m_arRowInfo[nRow].nMinSize;
}

void CSplitterWnd::SetRowInfo(int nRow, int cyIdeal, int cyMin)
{
    if (nRow < 0 || nRow >= kMaxPanes)
        return;
    // The new ideal takes effect at the next RecalcLayout, which this setter does not call. The
    // minimum is kept at least 1.
    m_arRowInfo[nRow].nIdealSize = std::max(0, cyIdeal);
    m_arRowInfo[nRow].nMinSize = std::max(1, cyMin);
}

void CSplitterWnd::GetColumnInfo(int nCol, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (nCol < 0 || nCol >= kMaxPanes)
        return;
    cxCur = m_arColInfo[nCol].nCurSize;
    cxMin = m_arColInfo[nCol].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int nCol, int cxIdeal, int cxMin)
{
    if (nCol < 0 || nCol >= kMaxPanes)
        return;
    m_arColInfo[nCol].nIdealSize = std::max(0, cxIdeal);
    m_arColInfo[nCol].nMinSize = std::max(1, cxMin);
}

BOOL CSplitterWnd::CreateView(int nRow, int nCol, const CRuntimeClass* pViewClass, CSize sizeInit, CCreateContext* pContext)
{
    (void)sizeInit;
    // Refuses a cell that already holds a pane. The size hint is ignored, because the layout alone
    // decides pane sizes.
    if (!m_hWnd || !pViewClass || GetPane(nRow, nCol))
        return FALSE;
    auto* pView = dynamic_cast<CWnd*>(pViewClass->CreateObject());
    if (!pView)
        return FALSE;
    const RECT rcEmpty = {0, 0, 0, 0};
    // The child id records the cell, and every later lookup of this pane depends on it.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rcEmpty, this, IdFromRowCol(nRow, nCol), pContext))
        return FALSE;   // a view deletes itself with its window
    // A pane added after the first one exists has no other initial update coming, so it is sent
    // one here.
    if (m_bHasPanes)
        pView->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

BOOL CSplitterWnd::CreatePaneLike(int nRow, int nCol, int nFromRow, int nFromCol)
{
    CWnd* pFrom = GetPane(nFromRow, nFromCol);
    if (!pFrom)
        return FALSE;
    CCreateContext context;
    // The new pane gets the runtime class of its neighbour. When the neighbour is a view, the new
    // pane also gets its document, so both show the same data.
    context.m_pNewViewClass = pFrom->GetRuntimeClass();
    context.m_pCurrentFrame = GetParentFrame();
    if (auto* pView = dynamic_cast<CView*>(pFrom))
    {
        context.m_pCurrentDoc = pView->GetDocument();
        context.m_pLastView = pView;
    }
    return CreateView(nRow, nCol, context.m_pNewViewClass, CSize(0, 0), &context);
}

BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    return Split(TRUE, cyBefore);
}

BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    return Split(FALSE, cxBefore);
}

BOOL CSplitterWnd::Split(BOOL bRows, int nBefore)
{
    // nCount refers to either the row or the column count, so the one body serves both directions.
    int& nCount = bRows ? m_nRows : m_nCols;
    if (!m_hWnd || nCount >= (bRows ? m_nMaxRows : m_nMaxCols))
        return FALSE;
    RowColInfo* arInfo = bRows ? m_arRowInfo : m_arColInfo;
    const CRect rcInside = GetInsideRect();
    // The space left after the first part and the bar. For example, with an inside height of 400,
    // cyBefore 150 and a bar of 6, the second row gets 244. Each side is checked against its own
    // minimum.
    const int nAfter = (bRows ? rcInside.Height() : rcInside.Width()) - nBefore - m_nSplitterSize;
    if (nBefore < arInfo[0].nMinSize || nAfter < arInfo[1].nMinSize)
        return FALSE;
    // The count is raised before the panes are made, so GetPane can see the new row or column
    // during the rollback below.
    nCount = 2;
    const int nOthers = bRows ? m_nCols : m_nRows;
    for (int n = 0; n < nOthers; n++)
    {
        // One new pane is made for each existing column (or row), copying the pane at the same
        // position in the first row (or column).
        const BOOL bCreated = bRows ? CreatePaneLike(1, n, 0, n) : CreatePaneLike(n, 1, n, 0);
        if (!bCreated)
        {
            // Panes already made for this split are destroyed, and the count goes back to 1, so a
            // failed split leaves the grid as it was.
            for (int nMade = 0; nMade < n; nMade++)
                if (CWnd* pPane = bRows ? GetPane(1, nMade) : GetPane(nMade, 1))
                    pPane->DestroyWindow();
            nCount = 1;
            RecalcLayout();
            return FALSE;
        }
    }
    arInfo[0].nIdealSize = nBefore;
    arInfo[1].nIdealSize = nAfter;
    // The new row (column) needs its own shared bar: a vertical bar per row, a horizontal bar per
    // column.
    EnsureScrollBar(bRows, 1);
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::MovePanesBack(BOOL bRows)
{
    const int nOthers = bRows ? m_nCols : m_nRows;
    for (int n = 0; n < nOthers; n++)
    {
        // Only the child ids change. The windows stay where they are until the next RecalcLayout
        // moves them into the first place.
        const int nFromId = bRows ? IdFromRowCol(1, n) : IdFromRowCol(n, 1);
        const int nToId = bRows ? IdFromRowCol(0, n) : IdFromRowCol(n, 0);
        if (const HWND hPane = ::GetDlgItem(m_hWnd, nFromId))
            ::SetWindowLongPtrA(hPane, GWLP_ID, nToId);
    }
    HWND* arBars = bRows ? m_arVScroll : m_arHScroll;
    RowColInfo* arInfo = bRows ? m_arRowInfo : m_arColInfo;
    const int nBarBase = bRows ? AFX_IDW_VSCROLL_FIRST : AFX_IDW_HSCROLL_FIRST;
    // The first bar belonged to the removed row (column). The second bar takes its slot and its
    // id, so lookups by index keep working.
    if (arBars[0])
        ::DestroyWindow(arBars[0]);
    arBars[0] = arBars[1];
    arBars[1] = nullptr;
    if (arBars[0])
        ::SetWindowLongPtrA(arBars[0], GWLP_ID, nBarBase);
    // The remaining part keeps the ideal size it had as the second part.
    arInfo[0].nIdealSize = arInfo[1].nIdealSize;
}

void CSplitterWnd::DeleteRow(int nRow)
{
    Delete(TRUE, nRow);
}

void CSplitterWnd::DeleteColumn(int nCol)
{
    Delete(FALSE, nCol);
}

void CSplitterWnd::Delete(BOOL bRows, int nIndex)
{
    int& nCount = bRows ? m_nRows : m_nCols;
    // Only a grid with two rows (columns) can lose one, and the index must be 0 or 1.
    if (!m_hWnd || nCount < 2 || nIndex < 0 || nIndex >= nCount)
        return;
    // The activation stays in the same column (row) when the active pane goes.
    int nActiveRow = 0;
    int nActiveCol = 0;
    // The activation moves before the panes are destroyed, so the frame is not left with a
    // destroyed view as its active view.
    if (GetActivePane(&nActiveRow, &nActiveCol) && (bRows ? nActiveRow : nActiveCol) == nIndex)
        bRows ? SetActivePane(1 - nIndex, nActiveCol) : SetActivePane(nActiveRow, 1 - nIndex);
    const int nOthers = bRows ? m_nCols : m_nRows;
    for (int n = 0; n < nOthers; n++)
        if (CWnd* pPane = bRows ? GetPane(nIndex, n) : GetPane(n, nIndex))
            pPane->DestroyWindow();
    HWND* arBars = bRows ? m_arVScroll : m_arHScroll;
    // Removing the first row (column) renumbers the second one into its place. Removing the second
    // just drops its scroll bar.
    if (nIndex == 0)
        MovePanesBack(bRows);
    else if (arBars[1])
    {
        ::DestroyWindow(arBars[1]);
        arBars[1] = nullptr;
    }
    nCount = 1;
    RecalcLayout();
}

void CSplitterWnd::EnsureScrollBar(BOOL bVert, int nIndex)
{
    HWND& hWndBar = bVert ? m_arVScroll[nIndex] : m_arHScroll[nIndex];
    // The bar is made only once per slot, and only after the splitter's window exists.
    if (hWndBar || !m_hWnd)
        return;
    // The bar's id is its base plus the index, the same id that MovePanesBack gives a bar moving
    // into slot 0.
    const int nId = (bVert ? AFX_IDW_VSCROLL_FIRST : AFX_IDW_HSCROLL_FIRST) + nIndex;
    hWndBar = ::CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | (bVert ? SBS_VERT : SBS_HORZ), 0, 0, 0, 0, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nId)), ::GetModuleHandleA(nullptr), nullptr);
    // Until a pane says otherwise the bar shows no range.
    if (hWndBar)
        ::EnableScrollBar(hWndBar, SB_CTL, ESB_DISABLE_BOTH);
}

void CSplitterWnd::SetScrollStyle(DWORD dwStyle)
{
    // Only the two scroll bits are kept. Visibility changes at the next RecalcLayout, which this
    // does not call.
    m_dwScrollStyle = dwStyle & (WS_HSCROLL | WS_VSCROLL);
}

HWND CSplitterWnd::GetScrollBarOf(const CWnd* pPane, int nBar) const
{
    int nRow = 0;
    int nCol = 0;
    if (!IsChildPane(pPane, &nRow, &nCol))
        return nullptr;
    // A pane shares the vertical bar of its row and the horizontal bar of its column. A bar whose
    // style bit is off counts as absent.
    if (nBar == SB_VERT)
        return (m_dwScrollStyle & WS_VSCROLL) ? m_arVScroll[nRow] : nullptr;
    if (nBar == SB_HORZ)
        return (m_dwScrollStyle & WS_HSCROLL) ? m_arHScroll[nCol] : nullptr;
    return nullptr;
}

CRect CSplitterWnd::GetInsideRect() const
{
    CRect rc;
    GetClientRect(&rc);
    // The shared bars sit outside the inside rectangle: with a 300 x 200 client and a bar width of
    // 17, the right edge becomes 283.
    if (m_dwScrollStyle & WS_VSCROLL)
        rc.right -= ScrollBarWidth();
    if (m_dwScrollStyle & WS_HSCROLL)
        rc.bottom -= ScrollBarHeight();
    // A client smaller than the bars gives an empty rectangle rather than an inverted one.
    rc.right = std::max(rc.left, rc.right);
    rc.bottom = std::max(rc.top, rc.bottom);
    return rc;
}

void CSplitterWnd::LayoutDimension(RowColInfo* pInfo, int nCount, int nTotal) const
{
    // Each earlier part takes its ideal, clamped to what remains after the bar that follows it.
    // With a total of 400, a bar of 6 and a first ideal of 150, the parts are 150 and 244. With an
    // ideal of 500, the first part is cut to 394 and the last gets 0. A single part takes the
    // whole total.
    int nLeft = nTotal;
    for (int i = 0; i < nCount; i++)
    {
        if (i == nCount - 1)
        {
            pInfo[i].nCurSize = std::max(0, nLeft);
            break;
        }
        // An earlier pane keeps its ideal size as far as the bar after it leaves room.
        const int nSize = std::clamp(pInfo[i].nIdealSize, 0, std::max(0, nLeft - m_nSplitterSize));
        pInfo[i].nCurSize = nSize;
        nLeft -= nSize + m_nSplitterSize;
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    const CRect rcInside = GetInsideRect();
    LayoutDimension(m_arRowInfo, m_nRows, rcInside.Height());
    LayoutDimension(m_arColInfo, m_nCols, rcInside.Width());

    const BOOL bVert = (m_dwScrollStyle & WS_VSCROLL) != 0;
    const BOOL bHorz = (m_dwScrollStyle & WS_HSCROLL) != 0;
    const CRect rcRowBox = GetRowSplitBoxRect();
    const CRect rcColBox = GetColumnSplitBoxRect();
    int y = rcInside.top;
    // The loop covers every slot, not just the existing rows, so the bar of a removed row is
    // hidden; such a row has height 0.
    for (int nRow = 0; nRow < kMaxPanes; nRow++)
    {
        const BOOL bRowExists = nRow < m_nRows;
        const int cy = bRowExists ? m_arRowInfo[nRow].nCurSize : 0;
        int x = rcInside.left;
        // Panes are placed only in existing rows, with x moving past each column and the bar after
        // it.
        for (int nCol = 0; nRow < m_nRows && nCol < m_nCols; nCol++)
        {
            const int cx = m_arColInfo[nCol].nCurSize;
            if (CWnd* pPane = GetPane(nRow, nCol))
                PlaceChild(pPane->m_hWnd, CRect(x, y, x + cx, y + cy));
            x += cx + m_nSplitterSize;
        }
        if (m_arVScroll[nRow])
        {
            CRect rcBar(rcInside.right, y, rcInside.right + ScrollBarWidth(), y + cy);
            // The first row's vertical bar starts below the row split box, which takes the top of
            // the scroll bar column.
            if (nRow == 0 && !rcRowBox.IsRectEmpty())
                rcBar.top = rcRowBox.bottom;
            PlaceChild(m_arVScroll[nRow], rcBar);
            ::ShowWindow(m_arVScroll[nRow], bVert && bRowExists ? SW_SHOWNA : SW_HIDE);
        }
        y += cy + m_nSplitterSize;
    }
    int x = rcInside.left;
    for (int nCol = 0; nCol < kMaxPanes; nCol++)
    {
        const BOOL bColExists = nCol < m_nCols;
        const int cx = bColExists ? m_arColInfo[nCol].nCurSize : 0;
        if (m_arHScroll[nCol])
        {
            CRect rcBar(x, rcInside.bottom, x + cx, rcInside.bottom + ScrollBarHeight());
            if (nCol == 0 && !rcColBox.IsRectEmpty())
                rcBar.left = rcColBox.right;
            PlaceChild(m_arHScroll[nCol], rcBar);
            ::ShowWindow(m_arHScroll[nCol], bHorz && bColExists ? SW_SHOWNA : SW_HIDE);
        }
        x += cx + m_nSplitterSize;
    }
    // The background is never erased, so the areas between the children are repainted only through
    // OnPaint.
    Invalidate(FALSE);
}

CRect CSplitterWnd::GetRowSplitBoxRect() const
{
    // No split box while the splitter is not dynamic, is already full, or has no vertical bar to
    // hold the box.
    if (!m_bDynamic || m_nRows >= m_nMaxRows || !(m_dwScrollStyle & WS_VSCROLL))
        return CRect();
    const CRect rcInside = GetInsideRect();
    return CRect(rcInside.right, rcInside.top, rcInside.right + ScrollBarWidth(), rcInside.top + m_nSplitterSize);
}

CRect CSplitterWnd::GetColumnSplitBoxRect() const
{
    if (!m_bDynamic || m_nCols >= m_nMaxCols || !(m_dwScrollStyle & WS_HSCROLL))
        return CRect();
    const CRect rcInside = GetInsideRect();
    return CRect(rcInside.left, rcInside.bottom, rcInside.left + m_nSplitterSize, rcInside.bottom + ScrollBarHeight());
}

// The bar spans the whole client width, including the scroll bar column. Its top is the first
// row's current size below the inside top.
CRect CSplitterWnd::GetRowBarRect() const
{
    if (m_nRows < 2)
        return CRect();
    CRect rc;
    GetClientRect(&rc);
    const int y = GetInsideRect().top + m_arRowInfo[0].nCurSize;
    return CRect(rc.left, y, rc.right, y + m_nSplitterSize);
}

CRect CSplitterWnd::GetColumnBarRect() const
{
    if (m_nCols < 2)
        return CRect();
    CRect rc;
    GetClientRect(&rc);
    const int x = GetInsideRect().left + m_arColInfo[0].nCurSize;
    return CRect(x, rc.top, x + m_nSplitterSize, rc.bottom);
}

CSplitterWnd::HitArea CSplitterWnd::HitTest(CPoint pt) const
{
    // The split boxes are tested first. A point on both drag bars, where they cross, drags both at
    // once.
    if (GetRowSplitBoxRect().PtInRect(pt))
        return hitRowSplitBox;
    if (GetColumnSplitBoxRect().PtInRect(pt))
        return hitColumnSplitBox;
    const BOOL bOnRowBar = GetRowBarRect().PtInRect(pt);
    const BOOL bOnColBar = GetColumnBarRect().PtInRect(pt);
    if (bOnRowBar && bOnColBar)
        return hitBothBars;
    if (bOnRowBar)
        return hitRowBar;
    if (bOnColBar)
        return hitColumnBar;
    return hitNone;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here; OnPaint fills every area that the panes and scroll bars leave
    // uncovered.
    return TRUE;
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    const COLORREF clrFace = ::GetSysColor(COLOR_3DFACE);
    // Everything the panes and scroll bars leave uncovered: bars, split boxes and the corner.
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcInside = GetInsideRect();
    // The strip to the right of the inside area, the scroll bar column including the corner, then
    // the strip below it.
    dc.FillSolidRect(CRect(rcInside.right, rcClient.top, rcClient.right, rcClient.bottom), clrFace);
    dc.FillSolidRect(CRect(rcClient.left, rcInside.bottom, rcClient.right, rcClient.bottom), clrFace);
    for (const CRect& rcBar : {GetRowBarRect(), GetColumnBarRect()})
    {
        if (rcBar.IsRectEmpty())
            continue;
        dc.FillSolidRect(rcBar, clrFace);
        RECT rcEdge = {rcBar.left, rcBar.top, rcBar.right, rcBar.bottom};
        ::DrawEdge(dc.GetSafeHdc(), &rcEdge, EDGE_RAISED, rcBar.Width() > rcBar.Height() ? (BF_TOP | BF_BOTTOM) : (BF_LEFT | BF_RIGHT));
    }
    for (const CRect& rcBox : {GetRowSplitBoxRect(), GetColumnSplitBoxRect()})
    {
        if (rcBox.IsRectEmpty())
            continue;
        RECT rcEdge = {rcBox.left, rcBox.top, rcBox.right, rcBox.bottom};
        ::DrawEdge(dc.GetSafeHdc(), &rcEdge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    if (m_bTrackerShown)
        DrawTracker();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Only a client-area hit on the splitter itself gets a sizing cursor. Hits on the panes or
    // elsewhere keep the default handling.
    if (pWnd == this && nHitTest == HTCLIENT)
    {
        CPoint pt;
        ::GetCursorPos(AsPOINT(&pt));
        ScreenToClient(&pt);
        LPCSTR pszCursor = nullptr;
        switch (HitTest(pt))
        {
        case hitRowSplitBox:
        case hitRowBar: pszCursor = IDC_SIZENS; break;
        case hitColumnSplitBox:
        case hitColumnBar: pszCursor = IDC_SIZEWE; break;
        case hitBothBars: pszCursor = IDC_SIZEALL; break;
        case hitNone: break;
        }
        if (pszCursor)
        {
            ::SetCursor(::LoadCursorA(nullptr, pszCursor));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Any area other than hitNone starts a drag, including a split box, whose drop creates a new
    // row or column.
    const HitArea hit = HitTest(point);
    if (hit == hitNone)
    {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    StartTracking(hit, point);
}

void CSplitterWnd::StartTracking(HitArea hit, CPoint pt)
{
    m_hitTracking = hit;
    m_ptTrack = pt;
    SetCapture();
    SetFocus();   // Escape cancels
    // Pending painting is finished before the line is inverted; a later paint would otherwise
    // paint over the line.
    UpdateWindow();
    DrawTracker();
    m_bTrackerShown = TRUE;
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_hitTracking == hitNone)
    {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    const CRect rcInside = GetInsideRect();
    // The line is held inside the inside area, leaving room for the bar's thickness: with an
    // inside height of 400 and a bar of 6, y stays within 0..394.
    point.x = std::clamp(static_cast<int>(point.x), static_cast<int>(rcInside.left), std::max(static_cast<int>(rcInside.left), static_cast<int>(rcInside.right) - m_nSplitterSize));
    point.y = std::clamp(static_cast<int>(point.y), static_cast<int>(rcInside.top), std::max(static_cast<int>(rcInside.top), static_cast<int>(rcInside.bottom) - m_nSplitterSize));
    // An unchanged point would erase the line and draw it again in the same place.
    if (point == m_ptTrack)
        return;
    DrawTracker();   // erases the old line (inverted twice)
    m_ptTrack = point;
    DrawTracker();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_hitTracking == hitNone)
    {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    StopTracking(TRUE);
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape ends a drag without any change; otherwise keys go to the default handling.
    if (m_hitTracking != hitNone && nChar == VK_ESCAPE)
    {
        StopTracking(FALSE);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the drag ends without a change.
    if (m_hitTracking != hitNone && (!pWnd || pWnd->m_hWnd != m_hWnd))
        StopTracking(FALSE);
    CWnd::OnCaptureChanged(pWnd);
}

void CSplitterWnd::OnCancelMode()
{
    // A cancel-mode message also ends a drag without any change.
    if (m_hitTracking != hitNone)
        StopTracking(FALSE);
    CWnd::OnCancelMode();
}

void CSplitterWnd::StopTracking(BOOL bAccept)
{
    if (m_hitTracking == hitNone)
        return;
    // The line is erased while the old tracking state is still set, because DrawTracker does
    // nothing once m_hitTracking is hitNone.
    if (m_bTrackerShown)
        DrawTracker();
    m_bTrackerShown = FALSE;
    const HitArea hit = m_hitTracking;
    m_hitTracking = hitNone;   // before the capture goes: releasing it calls back here
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (bAccept)
    {
        // The tracked area is put back just for ApplyTrackedPosition, which chooses its action
        // from it.
        m_hitTracking = hit;
        ApplyTrackedPosition();
        m_hitTracking = hitNone;
    }
    // The focus goes back to the active pane.
    if (CWnd* pActive = GetActivePane())
        pActive->SetFocus();
}

void CSplitterWnd::DrawTracker() const
{
    if (m_hitTracking == hitNone)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcInside = GetInsideRect();
    // A crossing drag (hitBothBars) draws both lines.
    const BOOL bRows = m_hitTracking == hitRowSplitBox || m_hitTracking == hitRowBar || m_hitTracking == hitBothBars;
    const BOOL bCols = m_hitTracking == hitColumnSplitBox || m_hitTracking == hitColumnBar || m_hitTracking == hitBothBars;
    const HDC hDC = ::GetDC(m_hWnd);
    // A checkered brush inverted over the line: drawing it twice restores the screen.
    static const WORD arPattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    // The bitmap and brush are made and deleted on each call, so no GDI object outlives a drawing.
    const HBITMAP hBitmap = ::CreateBitmap(8, 8, 1, 1, arPattern);
    const HBRUSH hBrush = ::CreatePatternBrush(hBitmap);
    const HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
    if (bRows)
        ::PatBlt(hDC, rcClient.left, m_ptTrack.y, rcInside.Width(), m_nSplitterSize, PATINVERT);
    if (bCols)
        ::PatBlt(hDC, m_ptTrack.x, rcClient.top, m_nSplitterSize, rcInside.Height(), PATINVERT);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBrush);
    ::DeleteObject(hBitmap);
    ::ReleaseDC(m_hWnd, hDC);
}

void CSplitterWnd::ApplyTrackedPosition()
{
    const CRect rcInside = GetInsideRect();
    // The tracked point is turned into an offset from the inside area's top left, the same origin
    // the layout uses.
    const int y = m_ptTrack.y - rcInside.top;
    const int x = m_ptTrack.x - rcInside.left;
    // For a crossing drag, both bRows and bCols are TRUE.
    const BOOL bRows = m_hitTracking != hitColumnSplitBox && m_hitTracking != hitColumnBar;
    const BOOL bCols = m_hitTracking != hitRowSplitBox && m_hitTracking != hitRowBar;
    if (bRows)
    {
        // Dropping the row bar near the top removes the first row, and dropping it near the bottom
        // removes the second. With a height of 400, a minimum of 20 and a bar of 6, y = 10 removes
        // row 0, y = 380 leaves 14 for row 1 and so removes it, and y = 150 sets the ideals to 150
        // and 244.
        if (m_hitTracking == hitRowSplitBox)
            SplitRow(y);   // refuses a place too near either edge
        else if (y < m_arRowInfo[0].nMinSize)
            DeleteRow(0);
        else if (rcInside.Height() - y - m_nSplitterSize < m_arRowInfo[1].nMinSize)
            DeleteRow(1);
        else
        {
            m_arRowInfo[0].nIdealSize = y;
            m_arRowInfo[1].nIdealSize = rcInside.Height() - y - m_nSplitterSize;
        }
    }
    if (bCols)
    {
        // The same rules as for rows, measured along x against the column minimums.
        if (m_hitTracking == hitColumnSplitBox)
            SplitColumn(x);
        else if (x < m_arColInfo[0].nMinSize)
            DeleteColumn(0);
        else if (rcInside.Width() - x - m_nSplitterSize < m_arColInfo[1].nMinSize)
            DeleteColumn(1);
        else
        {
            m_arColInfo[0].nIdealSize = x;
            m_arColInfo[1].nIdealSize = rcInside.Width() - x - m_nSplitterSize;
        }
    }
    RecalcLayout();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) const
{
    CFrameWnd* pFrame = GetParentFrame();
    CWnd* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    // The frame's active view counts only when it is one of this splitter's panes, and then its
    // row and column are reported.
    if (!pView || !IsChildPane(pView, pRow, pCol))
        return nullptr;
    return pView;
}

void CSplitterWnd::SetActivePane(int nRow, int nCol)
{
    CWnd* pPane = GetPane(nRow, nCol);
    if (!pPane)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    // Views are activated through the frame so it records them as active; any other pane just gets
    // the focus.
    if (pFrame && pPane->IsKindOf(RUNTIME_CLASS(CView)))
        pFrame->SetActiveView(static_cast<CView*>(pPane));
    else
        pPane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL) const
{
    // The direction is ignored; moving only needs a second pane.
    return m_nRows * m_nCols > 1;
}

void CSplitterWnd::ActivateNext(BOOL bPrev)
{
    int nRow = 0;
    int nCol = 0;
    if (!GetActivePane(&nRow, &nCol))
    {
        // With no active pane, the activation goes to the first pane.
        SetActivePane(0, 0);
        return;
    }
    const int nCount = m_nRows * m_nCols;
    // Cells are numbered in row order, and adding nCount - 1 steps back without going below zero.
    // In a 2 x 2 grid with (1, 1) active (index 3), next gives index 0, which is (0, 0); previous
    // gives index 2, which is (1, 0).
    const int nIndex = (nRow * m_nCols + nCol + (bPrev ? nCount - 1 : 1)) % nCount;
    SetActivePane(nIndex / m_nCols, nIndex % m_nCols);
}

HWND CSplitterWnd::GetScrollTarget(BOOL bVert, HWND hWndBar) const
{
    const HWND* arBars = bVert ? m_arVScroll : m_arHScroll;
    int nIndex = -1;
    // Finds which row (vertical) or column (horizontal) slot the bar holds; an unknown or null bar
    // gives no target.
    for (int i = 0; i < kMaxPanes; i++)
        if (hWndBar && arBars[i] == hWndBar)
            nIndex = i;
    if (nIndex < 0)
        return nullptr;
    int nRow = 0;
    int nCol = 0;
    // The active pane gets the message when it shares the bar. Otherwise the message goes to the
    // first pane of that row or column.
    if (CWnd* pActive = GetActivePane(&nRow, &nCol); pActive && (bVert ? nRow : nCol) == nIndex)
        return pActive->m_hWnd;
    CWnd* pFirst = bVert ? GetPane(nIndex, 0) : GetPane(0, nIndex);
    return pFirst ? pFirst->m_hWnd : nullptr;
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    const HWND hWndBar = pScrollBar ? pScrollBar->m_hWnd : nullptr;
    if (const HWND hTarget = GetScrollTarget(TRUE, hWndBar))
        ::SendMessageA(hTarget, WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(hWndBar));
}

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    const HWND hWndBar = pScrollBar ? pScrollBar->m_hWnd : nullptr;
    if (const HWND hTarget = GetScrollTarget(FALSE, hWndBar))
        ::SendMessageA(hTarget, WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(hWndBar));
}
