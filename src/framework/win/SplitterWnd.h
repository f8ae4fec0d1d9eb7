// CSplitterWnd: a window split into up to 2 x 2 panes (views of one document) with shared scroll
// bars, split boxes and drag bars.
#pragma once

#include "framework/win/View.h"
#include "framework/win/Wnd.h"

// A dynamic splitter creates and removes panes as the user splits and joins them.
#define SPLS_DYNAMIC_SPLIT 0x0001L

// Child window ids of the splitter's shared scroll bars: one vertical bar per pane row, one
// horizontal bar per pane column.
#define AFX_IDW_HSCROLL_FIRST 0xEA00
#define AFX_IDW_VSCROLL_FIRST 0xEA10

// The panes are children with the ids AFX_IDW_PANE_FIRST + 16 x row + column. Pane row r shares
// the vertical scroll bar of row r, pane column c the horizontal scroll bar of column c; scroll
// messages from a bar go to the active pane when it shares the bar, else to the first pane that does.
// The splitter is a member of its frame (it does not delete itself); the panes are views that do.
class CSplitterWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    static constexpr int kMaxPanes = 2;   // rows and columns each

    CSplitterWnd() = default;
    ~CSplitterWnd() override = default;

    // Creates a dynamic splitter with its first pane, a view of pContext's view class. The style's
    // WS_HSCROLL / WS_VSCROLL ask for the shared scroll bars (see GetScrollStyle).
    BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, CSize sizeMin, CCreateContext* pContext,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                UINT nID = AFX_IDW_PANE_FIRST);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    static int IdFromRowCol(int nRow, int nCol) { return AFX_IDW_PANE_FIRST + nRow * 16 + nCol; }
    CWnd* GetPane(int nRow, int nCol) const;
    // TRUE when pWnd is one of the panes; its row and column when asked.
    BOOL IsChildPane(const CWnd* pWnd, int* pRow = nullptr, int* pCol = nullptr) const;

    // The size a row or column is given at the next layout, its minimum, and what it has now.
    void GetRowInfo(int nRow, int& cyCur, int& cyMin) const;
    void SetRowInfo(int nRow, int cyIdeal, int cyMin);
    void GetColumnInfo(int nCol, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int nCol, int cxIdeal, int cxMin);

    // Creates the pane at nRow, nCol as an object of pViewClass (a window class with a default
    // constructor); a pane made after the splitter exists gets its initial update at once.
    virtual BOOL CreateView(int nRow, int nCol, const CRuntimeClass* pViewClass, CSize sizeInit, CCreateContext* pContext);
    // Adds a second row (column) whose first row (column) keeps cyBefore (cxBefore) pixels; the new
    // panes are views of the same class and document as the panes beside them. FALSE when the
    // splitter is full or either side would be smaller than its minimum.
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    // Removes a row (column) of panes; the one left takes the first place.
    virtual void DeleteRow(int nRow);
    virtual void DeleteColumn(int nCol);

    // Which shared scroll bars are shown: WS_HSCROLL and WS_VSCROLL bits.
    DWORD GetScrollStyle() const { return m_dwScrollStyle; }
    void SetScrollStyle(DWORD dwStyle);
    // The shared scroll bar that serves pPane (SB_HORZ or SB_VERT), or null when it is not shown.
    HWND GetScrollBarOf(const CWnd* pPane, int nBar) const;

    // Places panes, bars and split boxes in the client area.
    virtual void RecalcLayout();

    // The active view of the frame when it is one of the panes (else null).
    CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr) const;
    void SetActivePane(int nRow, int nCol);
    // Moves the activation to the next (previous) pane, in row order, wrapping around.
    BOOL CanActivateNext(BOOL bPrev = FALSE) const;
    virtual void ActivateNext(BOOL bPrev = FALSE);

    // Geometry, in client coordinates (for tests and for drawing).
    int GetSplitterSize() const { return m_nSplitterSize; }
    CRect GetRowSplitBoxRect() const;      // empty when no row can be added
    CRect GetColumnSplitBoxRect() const;   // empty when no column can be added
    CRect GetRowBarRect() const;           // the bar between two rows; empty with one row
    CRect GetColumnBarRect() const;        // the bar between two columns; empty with one column

protected:
    // What the mouse is over or drags.
    enum HitArea : int
    {
        hitNone,
        hitRowSplitBox,
        hitColumnSplitBox,
        hitRowBar,
        hitColumnBar,
        hitBothBars
    };
    HitArea HitTest(CPoint pt) const;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnCancelMode() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;

private:
    struct RowColInfo
    {
        int nIdealSize = 0;
        int nMinSize = 0;
        int nCurSize = 0;
    };

    // The area the panes and bars between them share (the client without the shared scroll bars).
    CRect GetInsideRect() const;
    // Lays out one dimension: sizes from ideals, the last one taking the rest.
    void LayoutDimension(RowColInfo* pInfo, int nCount, int nTotal) const;
    // Creates the shared scroll bar of a row (bVert) or column when it does not exist yet.
    void EnsureScrollBar(BOOL bVert, int nIndex);
    // The panes of the second row (column) move to the first after the first was removed.
    void MovePanesBack(BOOL bRows);
    // A new pane beside the existing pane at nFromRow, nFromCol, of its class and document.
    BOOL CreatePaneLike(int nRow, int nCol, int nFromRow, int nFromCol);
    // A split or removal of a row (bRows) or column.
    BOOL Split(BOOL bRows, int nBefore);
    void Delete(BOOL bRows, int nIndex);
    HWND GetScrollTarget(BOOL bVert, HWND hWndBar) const;

    // Tracking a split box or bar with the mouse.
    void StartTracking(HitArea hit, CPoint pt);
    void StopTracking(BOOL bAccept);
    void DrawTracker() const;
    void ApplyTrackedPosition();

    int m_nMaxRows = 1;
    int m_nMaxCols = 1;
    int m_nRows = 1;
    int m_nCols = 1;
    BOOL m_bDynamic = FALSE;
    BOOL m_bHasPanes = FALSE;   // the first pane exists: later panes get their initial update at once
    DWORD m_dwScrollStyle = 0;
    RowColInfo m_arRowInfo[kMaxPanes];
    RowColInfo m_arColInfo[kMaxPanes];
    HWND m_arVScroll[kMaxPanes] = {};
    HWND m_arHScroll[kMaxPanes] = {};
    int m_nSplitterSize = 6;   // thickness of the bars and of the split boxes

    HitArea m_hitTracking = hitNone;
    CPoint m_ptTrack;            // where the tracked bar is (x for columns, y for rows)
    BOOL m_bTrackerShown = FALSE;

    DECLARE_MESSAGE_MAP()
};
