// CNUVTabManager: one strip of tabs: its items, the selected one, scrolling, navigate buttons,
// keyboard and mouse handling and reordering by drag. Measures through its paint manager and
// knows no windows: the owner draws, captures the mouse and runs the tracking loop.
#pragma once

#include <memory>
#include <vector>

#include "tabclient/NUVTabManagerItem.h"
#include "tabclient/NUVTabPaintManager.h"

// Keys the strip handles (the platform's virtual-key numbers).
constexpr UINT NUV_TABKEY_END = 0x23;
constexpr UINT NUV_TABKEY_HOME = 0x24;
constexpr UINT NUV_TABKEY_LEFT = 0x25;
constexpr UINT NUV_TABKEY_UP = 0x26;
constexpr UINT NUV_TABKEY_RIGHT = 0x27;
constexpr UINT NUV_TABKEY_DOWN = 0x28;

// Pixels a scroll arrow moves the strip per click.
constexpr int NUV_TAB_SCROLL_STEP = 20;

// What a press of the left button started.
enum NUVTabTracking : int
{
    nuvTabTrackNone = 0,
    nuvTabTrackButton = 1,   // a navigate button is held
    nuvTabTrackDrag = 2      // a tab is held: moving over other tabs reorders
};

// The base of everything that lays out tab strips (a strip, the tab client).
class CNUVTabManagerAtom
{
public:
    virtual ~CNUVTabManagerAtom() = default;
    // Recomputes every rectangle and redraws.
    virtual void Reposition() = 0;
};

class CNUVTabManager : public CNUVTabManagerAtom
{
public:
    // Holds a reference to the paint manager. Starts with the scroll arrows (when needed) and the
    // close button (hidden).
    explicit CNUVTabManager(CNUVTabPaintManager* pPaintManager);
    ~CNUVTabManager() override;
    CNUVTabManager(const CNUVTabManager&) = delete;
    CNUVTabManager& operator=(const CNUVTabManager&) = delete;

    CNUVTabPaintManager* GetPaintManager() const { return m_pPaintManager; }

    // Inserts at nIndex (outside 0..count: at the end), gives the tab its automatic colour and its
    // close button when m_nTabCloseMode is set, renumbers and repositions.
    CNUVTabManagerItem* AddTab(int nIndex, LPCTSTR pszCaption, void* hTabWnd = nullptr, int nImage = -1);
    // Out-of-range indexes do nothing. The selected, hot or held item is forgotten with it.
    void RemoveTab(int nIndex);
    void RemoveAllTabs();
    int GetItemCount() const { return static_cast<int>(m_arTabs.size()); }
    // Null out of range.
    CNUVTabManagerItem* GetItem(int nIndex) const;
    CNUVTabManagerItem* FindItem(const void* hTabWnd) const;
    CNUVTabManagerItem* GetSelectedItem() const { return m_pCurTab; }
    // Moves an item to another index (clamped); renumbers and repositions.
    void MoveItem(CNUVTabManagerItem* pItem, int nNewIndex);

    // Asks OnBeforeSelect, then selects; FALSE when refused or not an item of this strip.
    BOOL SelectTab(CNUVTabManagerItem* pItem);
    // Scrolls so that the whole tab shows (nothing in layout 1 or before the first layout).
    void ScrollIntoView(CNUVTabManagerItem* pItem);
    // The offset is never positive; repositions when it changed.
    void SetScrollOffset(int nOffset);
    int GetScrollOffset() const { return m_nScrollOffset; }

    // Home, End and the arrows along the strip move the selection among selectable tabs (no
    // wrapping; Left and Right swap in a right-to-left window); the other arrows are consumed.
    // FALSE for other keys or an empty strip.
    BOOL HandleTabKey(UINT nKey, BOOL bRightToLeft = FALSE);

    // Hot tracking (only with m_bHighlightHot for tabs; always for buttons). TRUE when something
    // under the mouse changed look.
    BOOL HandleMouseMove(CPoint pt);
    // The mouse left the strip: nothing is hot.
    BOOL HandleMouseLeave();
    // A press of the left button: holds a navigate button, or selects a tab and holds it for
    // reordering. The owner captures the mouse while the result is not nuvTabTrackNone.
    int HandleClick(CPoint pt);
    // The mouse moved while tracking.
    void TrackMove(CPoint pt);
    // Tracking ends: released at pt, or cancelled (Escape, right click, capture lost). A held
    // button runs when released over it; a moved tab is reported with its old and new index.
    void TrackEnd(CPoint pt, BOOL bCancel);
    int GetTracking() const { return m_nTracking; }

    CNUVTabManagerItem* HitTest(CPoint pt) const;
    CNUVTabManagerNavigateButton* HitTestButton(CPoint pt) const;
    // The tooltip at a point: a shown button's own, or a tab's (by the paint manager's tip mode);
    // empty for none.
    CString GetToolTipAt(CPoint pt) const;

    // Buttons by id; null when there is none.
    CNUVTabManagerNavigateButton* FindNavigateButton(int nID) const;
    void SetButtonVisibility(int nID, int nVisibility);
    // Adds a button of the owner after the strip's own.
    CNUVTabManagerNavigateButton* AddNavigateButton(std::unique_ptr<CNUVTabManagerNavigateButton> pButton);
    int GetNavigateButtonCount() const { return static_cast<int>(m_arStripButtons.size()); }
    CNUVTabManagerNavigateButton* GetNavigateButton(int nIndex) const;

    // The rectangle the strip and its client share; repositions.
    void SetWholeRect(const CRect& rcWhole);
    void Reposition() override;
    // The rectangles of the last layout.
    const CRect& GetStripRect() const { return m_rcStrip; }
    const CRect& GetBodyRect() const { return m_rcBody; }
    const CRect& GetHeaderRect() const { return m_rcHeader; }
    // The length of the tabs one after another (visible ones).
    int GetTotalTabLength() const { return m_nTotalLength; }
    BOOL IsHorizontal() const;
    // The strip's thickness across: a tab and the header margins.
    int GetStripThickness() const;
    // TRUE when some tab does not fit in the header.
    BOOL IsOverflowing() const;
    // A tab drawn narrower than it measures (its caption shortened).
    BOOL IsItemTruncated(const CNUVTabManagerItem* pItem) const;

    // Hooks for owners.
    virtual BOOL OnBeforeSelect(CNUVTabManagerItem* pItem) { return TRUE; }
    virtual void OnSelectionChanged(CNUVTabManagerItem* pItem) {}
    virtual void OnItemMoved(CNUVTabManagerItem* pItem, int nOldIndex, int nNewIndex) {}
    virtual void OnNavigateButtonClick(CNUVTabManagerNavigateButton* pButton) {}
    virtual CString GetItemToolTip(const CNUVTabManagerItem* pItem) const { return pItem->m_strToolTip; }
    // Something needs drawing again.
    virtual void RedrawControl() {}

    int m_nScrollStep = NUV_TAB_SCROLL_STEP;
    int m_nTabCloseMode = 0;   // 0 no close buttons on tabs; otherwise their visibility

protected:
    // The length of one tab along the strip, by the width rules.
    int MeasureItem(CNUVTabManagerItem* pItem) const;
    void Renumber();
    // Places everything in the strip; the rectangles only.
    void Layout();

    std::vector<CNUVTabManagerItem*> m_arTabs;   // one reference each
    CNUVTabManagerItem* m_pCurTab = nullptr;
    CNUVTabManagerItem* m_pHotTab = nullptr;
    CNUVTabManagerItem* m_pDownTab = nullptr;
    CNUVTabManagerNavigateButton* m_pDownButton = nullptr;
    CNUVTabManagerNavigateButton* m_pHotButton = nullptr;
    int m_nScrollOffset = 0;   // invariant: <= 0
    std::vector<std::unique_ptr<CNUVTabManagerNavigateButton>> m_arStripButtons;
    CRect m_rcStrip;
    CRect m_rcBody;
    CRect m_rcWhole;
    CRect m_rcHeader;
    int m_nTotalLength = 0;
    int m_nTracking = nuvTabTrackNone;
    std::vector<CRect> m_arDragRects;   // the tabs' rectangles when the drag began, by position
    int m_nDragStartIndex = -1;

private:
    CNUVTabPaintManager* m_pPaintManager;   // one reference
};
