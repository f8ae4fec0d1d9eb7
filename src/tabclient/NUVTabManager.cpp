/*
 * Keeps an ordered list of reference-counted tab items plus a list of owned strip buttons, and
 * lays both out along one side of the whole rectangle using the paint manager's settings. Every
 * change to the tabs, their order, the selection, the scroll offset or a button's visibility ends
 * in Reposition, which runs Layout and then RedrawControl, so rectangles are always recomputed
 * before drawing. Layout measures the tabs, decides which buttons show, packs the shown buttons at
 * the strip's end and places tabs from the leading margin shifted by the scroll offset. Mouse
 * input runs HandleClick, then TrackMove while tracking, then TrackEnd, with m_nTracking recording
 * whether a button press or a tab drag is in progress.
 */
#include "tabclient/NUVTabManager.h"

#include <algorithm>

namespace
{
// String resource ids whose loaded text is handed to each built-in strip button when it is
// constructed.
constexpr UINT kIdsScrollLeft = 9800;
constexpr UINT kIdsScrollRight = 9801;
constexpr UINT kIdsClose = 9802;
constexpr UINT kIdsScrollUp = 9803;
constexpr UINT kIdsScrollDown = 9804;
// Room kept free at the end when deciding whether the strip can scroll further.
constexpr int kScrollRightReserve = 28;
// Between a tab's caption and its own buttons.
constexpr int kItemButtonsGap = 3;

CString LoadText(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}
}

// Takes a reference on the paint manager, which the destructor releases. The three built-in
// buttons are created in the order scroll-left, scroll-right, close. Layout packs shown buttons in
// list order, and it looks up both scroll buttons without a null check. The scroll texts are
// chosen from the strip side at construction time.
CNUVTabManager::CNUVTabManager(CNUVTabPaintManager* pPaintManager) : m_pPaintManager(pPaintManager)
{
    m_pPaintManager->InternalAddRef();
    const BOOL bHorizontal = IsHorizontal();
    m_arStripButtons.push_back(std::make_unique<CNUVTabManagerNavigateButton>(
        nuvTabButtonScrollLeft, nuvTabButtonWhenNeeded, LoadText(bHorizontal ? kIdsScrollLeft : kIdsScrollUp)));
    m_arStripButtons.push_back(std::make_unique<CNUVTabManagerNavigateButton>(
        nuvTabButtonScrollRight, nuvTabButtonWhenNeeded, LoadText(bHorizontal ? kIdsScrollRight : kIdsScrollDown)));
    m_arStripButtons.push_back(std::make_unique<CNUVTabManagerNavigateButton>(nuvTabButtonClose, nuvTabButtonHidden, LoadText(kIdsClose)));
}

// Releases the list's reference on each remaining tab, then the paint manager's. The strip buttons
// are freed by their unique_ptrs.
CNUVTabManager::~CNUVTabManager()
{
    for (CNUVTabManagerItem* pItem : m_arTabs)
        pItem->InternalRelease();
    m_pPaintManager->InternalRelease();
}

// Only top and bottom strips run horizontally; any other side value is treated as vertical.
BOOL CNUVTabManager::IsHorizontal() const
{
    return m_pPaintManager->m_nStripSide == nuvTabStripTop || m_pPaintManager->m_nStripSide == nuvTabStripBottom;
}

// The new item starts with the list's own reference, which RemoveTab, RemoveAllTabs or the
// destructor releases. Its color is the next automatic color index, offset from NUV_TAB_AUTOCOLOR.
CNUVTabManagerItem* CNUVTabManager::AddTab(int nIndex, LPCTSTR pszCaption, void* hTabWnd, int nImage)
{
    auto* pItem = new CNUVTabManagerItem;
    pItem->m_strCaption = pszCaption;
    pItem->m_hTabWnd = hTabWnd;
    pItem->m_nImageIndex = nImage;
    pItem->m_clrTab = NUV_TAB_AUTOCOLOR + static_cast<COLORREF>(m_pPaintManager->NextTabColorIndex());
    pItem->m_nCloseVisibility = m_nTabCloseMode;
    // An out-of-range index appends, so with 3 tabs both -1 and 7 become 3.
    if (nIndex < 0 || nIndex > GetItemCount())
        nIndex = GetItemCount();
    m_arTabs.insert(m_arTabs.begin() + nIndex, pItem);
    // Renumber keeps each item's m_nPos equal to its list index, which key navigation and drag
    // tracking read.
    Renumber();
    Reposition();
    return pItem;
}

// Invalid indexes are ignored. Before the list's reference is released, every current, hot and
// pressed pointer to the item is cleared, and a press on it ends tracking. No other tab becomes
// current here. m_nPos is set to -1 so the item matches no index.
void CNUVTabManager::RemoveTab(int nIndex)
{
    CNUVTabManagerItem* pItem = GetItem(nIndex);
    if (!pItem)
        return;
    m_arTabs.erase(m_arTabs.begin() + nIndex);
    if (m_pCurTab == pItem)
        m_pCurTab = nullptr;
    if (m_pHotTab == pItem)
        m_pHotTab = nullptr;
    if (m_pDownTab == pItem)
    {
        m_pDownTab = nullptr;
        m_nTracking = nuvTabTrackNone;
    }
    pItem->m_nPos = -1;
    pItem->InternalRelease();
    Renumber();
    Reposition();
}

// Only a drag is cancelled, because the strip buttons outlive the tabs. The offset resets to 0 so
// new tabs start at the margin.
void CNUVTabManager::RemoveAllTabs()
{
    for (CNUVTabManagerItem* pItem : m_arTabs)
        pItem->InternalRelease();
    m_arTabs.clear();
    m_pCurTab = m_pHotTab = m_pDownTab = nullptr;
    if (m_nTracking == nuvTabTrackDrag)
        m_nTracking = nuvTabTrackNone;
    m_nScrollOffset = 0;
    Reposition();
}

CNUVTabManagerItem* CNUVTabManager::GetItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() ? m_arTabs[static_cast<size_t>(nIndex)] : nullptr;
}

// Linear search by window handle. If a handle appears twice, the first match wins.
CNUVTabManagerItem* CNUVTabManager::FindItem(const void* hTabWnd) const
{
    for (CNUVTabManagerItem* pItem : m_arTabs)
    {
        if (pItem->m_hTabWnd == hTabWnd)
            return pItem;
    }
    return nullptr;
}

// Items not in the list are ignored. The index is clamped after removal, so it counts positions
// without the item. Moving the first of 4 tabs to index 10 gives clamp(10, 0, 3) = 3, which places
// it last.
void CNUVTabManager::MoveItem(CNUVTabManagerItem* pItem, int nNewIndex)
{
    auto it = std::find(m_arTabs.begin(), m_arTabs.end(), pItem);
    if (it == m_arTabs.end())
        return;
    m_arTabs.erase(it);
    nNewIndex = std::clamp(nNewIndex, 0, GetItemCount());
    m_arTabs.insert(m_arTabs.begin() + nNewIndex, pItem);
    Renumber();
    Reposition();
}

void CNUVTabManager::Renumber()
{
    for (size_t i = 0; i < m_arTabs.size(); i++)
        m_arTabs[i]->m_nPos = static_cast<int>(i);
}

// Fails for a null item, an item not in the list, or an OnBeforeSelect veto. OnBeforeSelect runs
// even for the current tab, which then returns TRUE with no relayout or notification. The relayout
// runs before OnSelectionChanged, so handlers see the new rectangles.
BOOL CNUVTabManager::SelectTab(CNUVTabManagerItem* pItem)
{
    if (!pItem || std::find(m_arTabs.begin(), m_arTabs.end(), pItem) == m_arTabs.end() || !OnBeforeSelect(pItem))
        return FALSE;
    if (m_pCurTab == pItem)
        return TRUE;
    m_pCurTab = pItem;
    Reposition();
    OnSelectionChanged(pItem);
    return TRUE;
}

// Fixed layout gives every tab the fixed width. Otherwise the caption width is cached and
// remeasured only when the measure generation or the caption changes; without a measurer it is 0.
// The width is caption plus both paddings, plus the image width when images are on and the item
// has one, plus the button length and a 3-pixel gap when its close button is not hidden. Caption
// 60, padding 6+6, image 16 and button 14 give 105. A positive min, then a positive max, clamp the
// result, so max wins if min exceeds it.
int CNUVTabManager::MeasureItem(CNUVTabManagerItem* pItem) const
{
    const CNUVTabPaintManager& paint = *m_pPaintManager;
    int nWidth;
    if (paint.m_nLayoutMode == nuvTabLayoutFixed)
        nWidth = paint.m_nFixedWidth;
    else
    {
        if (pItem->m_nMeasureGeneration != paint.GetMeasureGeneration() || pItem->m_strMeasuredCaption != pItem->m_strCaption)
        {
            const INUVTabTextMeasure* pMeasure = paint.GetTextMeasure();
            pItem->m_nCaptionWidth = pMeasure ? pMeasure->GetTextWidth(pItem->m_strCaption) : 0;
            pItem->m_strMeasuredCaption = pItem->m_strCaption;
            pItem->m_nMeasureGeneration = paint.GetMeasureGeneration();
        }
        nWidth = pItem->m_nCaptionWidth + paint.m_rcTabPadding.left + paint.m_rcTabPadding.right;
        if (paint.m_bTabImages && pItem->m_nImageIndex >= 0)
            nWidth += paint.m_szImage.cx;
        pItem->m_nButtonsWidth = pItem->m_nCloseVisibility != nuvTabButtonHidden ? paint.GetAppearance().GetButtonLength() : 0;
        if (pItem->m_nButtonsWidth > 0)
            nWidth += pItem->m_nButtonsWidth + kItemButtonsGap;
    }
    if (paint.m_nWidthMin > 0)
        nWidth = std::max(nWidth, paint.m_nWidthMin);
    if (paint.m_nWidthMax > 0)
        nWidth = std::min(nWidth, paint.m_nWidthMax);
    return nWidth;
}

// Tab height from the appearance, given the text height (0 without a measurer) and the image
// height when images are on, plus the top and bottom header margins.
int CNUVTabManager::GetStripThickness() const
{
    const CNUVTabPaintManager& paint = *m_pPaintManager;
    const CNUVTabAppearanceSet& look = paint.GetAppearance();
    const CRect rcMargin = look.GetHeaderMargin();
    const int nTextHeight = paint.GetTextMeasure() ? paint.GetTextMeasure()->GetTextHeight() : 0;
    return look.GetTabHeight(nTextHeight, paint.m_bTabImages ? paint.m_szImage.cy : 0) + rcMargin.top + rcMargin.bottom;
}

void CNUVTabManager::Layout()
{
    const CNUVTabPaintManager& paint = *m_pPaintManager;
    const CNUVTabAppearanceSet& look = paint.GetAppearance();
    const BOOL bHorizontal = IsHorizontal();
    const CRect rcMargin = look.GetHeaderMargin();
    const int nThickness = GetStripThickness();

    // The strip along its side; the body is the rest.
    m_rcStrip = m_rcBody = m_rcWhole;
    // The strip takes nThickness from its side but never more than the whole rectangle, and the
    // body keeps the rest. Unknown sides fall back to the top.
    switch (paint.m_nStripSide)
    {
    case nuvTabStripBottom:
        m_rcStrip.top = std::max(m_rcWhole.top, m_rcWhole.bottom - nThickness);
        m_rcBody.bottom = m_rcStrip.top;
        break;
    case nuvTabStripLeft:
        m_rcStrip.right = std::min(m_rcWhole.right, m_rcWhole.left + nThickness);
        m_rcBody.left = m_rcStrip.right;
        break;
    case nuvTabStripRight:
        m_rcStrip.left = std::max(m_rcWhole.left, m_rcWhole.right - nThickness);
        m_rcBody.right = m_rcStrip.left;
        break;
    default:
        m_rcStrip.bottom = std::min(m_rcWhole.bottom, m_rcWhole.top + nThickness);
        m_rcBody.top = m_rcStrip.bottom;
        break;
    }
    // nLength runs along the strip. place maps along/across offsets to strip coordinates for
    // either orientation.
    const int nLength = bHorizontal ? m_rcStrip.Width() : m_rcStrip.Height();
    // A rectangle from positions along the strip and across it.
    auto place = [&](int nAlong0, int nAlong1, int nAcross0, int nAcross1) {
        if (bHorizontal)
            return CRect(m_rcStrip.left + nAlong0, m_rcStrip.top + nAcross0, m_rcStrip.left + nAlong1, m_rcStrip.top + nAcross1);
        return CRect(m_rcStrip.left + nAcross0, m_rcStrip.top + nAlong0, m_rcStrip.left + nAcross1, m_rcStrip.top + nAlong1);
    };

    // Hidden tabs are measured but add nothing to the total length.
    m_nTotalLength = 0;
    for (CNUVTabManagerItem* pItem : m_arTabs)
    {
        pItem->m_nTabWidth = MeasureItem(pItem);
        if (pItem->m_bVisible)
            m_nTotalLength += pItem->m_nTabWidth;
    }
    // Size-to-fit and multi-row layouts never scroll. Scrolling is needed when the total exceeds
    // the usable length by more than 1 pixel, or when already scrolled; overflow has no slack.
    // With 400 usable, a total of 401 overflows without needing scroll, while 402 needs both.
    const BOOL bScrolls = paint.m_nLayoutMode != nuvTabLayoutSizeToFit && paint.m_nLayoutMode != nuvTabLayoutMultiRow;
    const BOOL bNeedsScroll = bScrolls && (nLength - rcMargin.left - rcMargin.right < m_nTotalLength - 1 || m_nScrollOffset < 0);
    const BOOL bOverflow = nLength - rcMargin.left - rcMargin.right < m_nTotalLength;
    int nButtonsLength = 0;
    // The close button is needed when a current tab can close. Any other added button counts as
    // needed on overflow.
    for (const auto& pButton : m_arStripButtons)
    {
        BOOL bNeeded;
        switch (pButton->m_nID)
        {
        case nuvTabButtonScrollLeft:
        case nuvTabButtonScrollRight:
            bNeeded = bNeedsScroll;
            break;
        case nuvTabButtonClose:
            bNeeded = m_pCurTab && m_pCurTab->m_bCanClose;
            break;
        default:
            bNeeded = bOverflow;
            break;
        }
        // Every ID not above nuvTabButtonScrollRight is treated as a scroll button here, and in
        // non-scrolling layouts it is hidden whatever its visibility setting.
        if (pButton->m_nID <= nuvTabButtonScrollRight && !bScrolls)
            pButton->m_bShown = FALSE;
        else
            pButton->m_bShown = pButton->m_nVisibility == nuvTabButtonAlways || (pButton->m_nVisibility == nuvTabButtonWhenNeeded && bNeeded);
        if (pButton->m_bShown)
            nButtonsLength += look.GetButtonLength();
    }
    // Buttons at the end of the strip, in their order.
    int nAlong = std::max(rcMargin.left, nLength - rcMargin.right - nButtonsLength);
    const int nAcross0 = rcMargin.top;
    const int nAcross1 = nThickness - rcMargin.bottom;
    m_rcHeader = place(rcMargin.left, nAlong, nAcross0, nAcross1);
    for (const auto& pButton : m_arStripButtons)
    {
        pButton->m_rcButton = pButton->m_bShown ? place(nAlong, nAlong + look.GetButtonLength(), nAcross0, nAcross1) : CRect();
        if (pButton->m_bShown)
            nAlong += look.GetButtonLength();
    }
    // Scroll-left is enabled once scrolled. Scroll-right stays enabled while the usable length
    // minus 28 is below the total plus the offset. With 400 usable and a total of 600: offset -200
    // gives 372 < 400, so enabled; offset -240 gives 372 < 360, so disabled.
    FindNavigateButton(nuvTabButtonScrollLeft)->m_bEnabled = m_nScrollOffset < 0;
    FindNavigateButton(nuvTabButtonScrollRight)->m_bEnabled =
        nLength - rcMargin.left - rcMargin.right - kScrollRightReserve < m_nTotalLength + m_nScrollOffset;

    // Tabs are laid end to end from the margin shifted by the offset, so they may fall outside the
    // header. Hidden tabs get an empty rectangle and take no room. Every row is 0 in this layout.
    int nPos = rcMargin.left + m_nScrollOffset;
    for (CNUVTabManagerItem* pItem : m_arTabs)
    {
        pItem->m_nRow = 0;
        if (!pItem->m_bVisible)
        {
            pItem->m_rcTab = CRect();
            continue;
        }
        pItem->m_rcTab = place(nPos, nPos + pItem->m_nTabWidth, nAcross0, nAcross1);
        nPos += pItem->m_nTabWidth;
    }
}

void CNUVTabManager::SetWholeRect(const CRect& rcWhole)
{
    m_rcWhole = rcWhole;
    Reposition();
}

// Every state change funnels through here, so drawing always follows a fresh layout.
void CNUVTabManager::Reposition()
{
    Layout();
    RedrawControl();
}

// Uses the strip from the last Layout and matches its overflow test without the 1-pixel slack.
BOOL CNUVTabManager::IsOverflowing() const
{
    const CRect rcMargin = m_pPaintManager->GetAppearance().GetHeaderMargin();
    const int nLength = IsHorizontal() ? m_rcStrip.Width() : m_rcStrip.Height();
    return nLength - rcMargin.left - rcMargin.right < m_nTotalLength;
}

// A tab partly outside the header, whether scrolled off or behind buttons, shows less than its
// width. A hidden tab with a positive width also counts as truncated.
BOOL CNUVTabManager::IsItemTruncated(const CNUVTabManagerItem* pItem) const
{
    CRect rcShown;
    rcShown.IntersectRect(pItem->m_rcTab, m_rcHeader);
    return (IsHorizontal() ? rcShown.Width() : rcShown.Height()) < pItem->m_nTabWidth;
}

// Clamps the offset to 0 or below, with no lower bound applied here. An unchanged offset skips the
// relayout.
void CNUVTabManager::SetScrollOffset(int nOffset)
{
    nOffset = std::min(nOffset, 0);
    if (nOffset == m_nScrollOffset)
        return;
    m_nScrollOffset = nOffset;
    Reposition();
}

// Does nothing for a null item, an empty header, a hidden tab, or size-to-fit mode. A tab starting
// before the header shifts right by the gap plus the leading margin. A tab ending past the header
// shifts left by the overhang plus 2. With the header at 4..468, a tab at 450..520 moves the
// offset by -54.
void CNUVTabManager::ScrollIntoView(CNUVTabManagerItem* pItem)
{
    if (!pItem || m_rcHeader.IsRectEmpty() || pItem->m_rcTab.IsRectEmpty() || m_pPaintManager->m_nLayoutMode == nuvTabLayoutSizeToFit)
        return;
    const BOOL bHorizontal = IsHorizontal();
    const int nItemStart = bHorizontal ? pItem->m_rcTab.left : pItem->m_rcTab.top;
    const int nItemEnd = bHorizontal ? pItem->m_rcTab.right : pItem->m_rcTab.bottom;
    const int nHeaderStart = bHorizontal ? m_rcHeader.left : m_rcHeader.top;
    const int nHeaderEnd = bHorizontal ? m_rcHeader.right : m_rcHeader.bottom;
    const int nLeading = m_pPaintManager->GetAppearance().GetHeaderMargin().left;
    if (nItemStart < nHeaderStart)
        SetScrollOffset(m_nScrollOffset + nHeaderStart - nItemStart + nLeading);
    else if (nItemEnd > nHeaderEnd)
        SetScrollOffset(m_nScrollOffset - (nItemEnd - nHeaderEnd + 2));
}

// Returns FALSE only for an empty list or an unknown key. Arrow keys across the strip's direction
// are consumed with no effect. Home and End pick the first or last selectable tab.
BOOL CNUVTabManager::HandleTabKey(UINT nKey, BOOL bRightToLeft)
{
    if (m_arTabs.empty())
        return FALSE;
    const BOOL bHorizontal = IsHorizontal();
    int nStep = 0;
    switch (nKey)
    {
    case NUV_TABKEY_HOME:
    case NUV_TABKEY_END:
    {
        const BOOL bFirst = nKey == NUV_TABKEY_HOME;
        for (int i = 0; i < GetItemCount(); i++)
        {
            CNUVTabManagerItem* pItem = GetItem(bFirst ? i : GetItemCount() - 1 - i);
            if (pItem->IsSelectable())
            {
                SelectTab(pItem);
                break;
            }
        }
        return TRUE;
    }
    case NUV_TABKEY_LEFT:
    case NUV_TABKEY_RIGHT:
        if (!bHorizontal)
            return TRUE;
        // Right-to-left swaps Left and Right, so Right with bRightToLeft steps -1.
        nStep = (nKey == NUV_TABKEY_RIGHT) != static_cast<bool>(bRightToLeft) ? 1 : -1;
        break;
    case NUV_TABKEY_UP:
    case NUV_TABKEY_DOWN:
        if (bHorizontal)
            return TRUE;
        nStep = nKey == NUV_TABKEY_DOWN ? 1 : -1;
        break;
    default:
        return FALSE;
    }
    // With no current tab, the search starts just outside the end it moves away from. It stops at
    // the ends without wrapping, and a veto from SelectTab leaves the selection unchanged.
    const int nFrom = m_pCurTab ? m_pCurTab->m_nPos : (nStep > 0 ? -1 : GetItemCount());
    for (int i = nFrom + nStep; i >= 0 && i < GetItemCount(); i += nStep)
    {
        if (GetItem(i)->IsSelectable())
        {
            SelectTab(GetItem(i));
            break;
        }
    }
    return TRUE;
}

// Only points inside the header hit a tab, so parts lying under buttons or beyond the header are
// not hit.
CNUVTabManagerItem* CNUVTabManager::HitTest(CPoint pt) const
{
    if (!m_rcHeader.PtInRect(pt))
        return nullptr;
    for (CNUVTabManagerItem* pItem : m_arTabs)
    {
        if (pItem->m_bVisible && pItem->m_rcTab.PtInRect(pt))
            return pItem;
    }
    return nullptr;
}

CNUVTabManagerNavigateButton* CNUVTabManager::HitTestButton(CPoint pt) const
{
    for (const auto& pButton : m_arStripButtons)
    {
        if (pButton->m_bShown && pButton->m_rcButton.PtInRect(pt))
            return pButton.get();
    }
    return nullptr;
}

// The hot tab is tracked only when hot highlighting is on; the hot button is always tracked.
// Redraws only when either one changed and returns whether it did.
BOOL CNUVTabManager::HandleMouseMove(CPoint pt)
{
    BOOL bChanged = FALSE;
    CNUVTabManagerItem* pHot = m_pPaintManager->m_bHighlightHot ? HitTest(pt) : nullptr;
    if (pHot != m_pHotTab)
    {
        m_pHotTab = pHot;
        bChanged = TRUE;
    }
    CNUVTabManagerNavigateButton* pHotButton = HitTestButton(pt);
    if (pHotButton != m_pHotButton)
    {
        if (m_pHotButton)
            m_pHotButton->m_bHot = FALSE;
        m_pHotButton = pHotButton;
        if (m_pHotButton)
            m_pHotButton->m_bHot = TRUE;
        bChanged = TRUE;
    }
    if (bChanged)
        RedrawControl();
    return bChanged;
}

BOOL CNUVTabManager::HandleMouseLeave()
{
    // Leaving is treated as a move to one pixel above and left of the whole rectangle, outside the
    // strip laid out inside it.
    return HandleMouseMove(CPoint(m_rcWhole.left - 1, m_rcWhole.top - 1));
}

// Returns the tracking mode begun, or the current one if tracking is already on. Buttons take
// precedence over tabs, and a disabled button starts nothing. A tab must first be selected, and a
// refused selection starts no drag. Each tab's rectangle is snapshotted per slot, so TrackMove
// tests slot k against its position at press time.
int CNUVTabManager::HandleClick(CPoint pt)
{
    if (m_nTracking != nuvTabTrackNone)
        return m_nTracking;
    if (CNUVTabManagerNavigateButton* pButton = HitTestButton(pt))
    {
        if (!pButton->m_bEnabled)
            return nuvTabTrackNone;
        m_pDownButton = pButton;
        pButton->m_bPressed = TRUE;
        RedrawControl();
        return m_nTracking = nuvTabTrackButton;
    }
    CNUVTabManagerItem* pItem = HitTest(pt);
    if (!pItem || !pItem->m_bEnabled || !SelectTab(pItem))
        return nuvTabTrackNone;
    m_pDownTab = pItem;
    m_nDragStartIndex = pItem->m_nPos;
    m_arDragRects.clear();
    for (CNUVTabManagerItem* pTab : m_arTabs)
        m_arDragRects.push_back(pTab->m_rcTab);
    return m_nTracking = nuvTabTrackDrag;
}

void CNUVTabManager::TrackMove(CPoint pt)
{
    // The pressed look follows whether the pointer is over the pressed button.
    if (m_nTracking == nuvTabTrackButton && m_pDownButton)
    {
        const BOOL bOver = m_pDownButton->m_rcButton.PtInRect(pt);
        if (bOver != m_pDownButton->m_bPressed)
        {
            m_pDownButton->m_bPressed = bOver;
            RedrawControl();
        }
        return;
    }
    if (m_nTracking != nuvTabTrackDrag || !m_pDownTab)
        return;
    // When the pointer enters another visible slot's snapshot rectangle, the dragged tab swaps
    // with that slot's tab, at most once per move.
    for (size_t k = 0; k < m_arDragRects.size() && k < m_arTabs.size(); k++)
    {
        if (static_cast<int>(k) == m_pDownTab->m_nPos || !m_arDragRects[k].PtInRect(pt) || !m_arTabs[k]->m_bVisible)
            continue;
        std::swap(m_arTabs[k], m_arTabs[static_cast<size_t>(m_pDownTab->m_nPos)]);
        Renumber();
        Reposition();
        break;
    }
}

// Tracking is cleared before any callback runs. A button acts only if it is released over itself,
// is enabled and the press is not cancelled. Scroll buttons move the offset by m_nScrollStep, with
// left moving toward 0; any other button runs OnExecute and then OnNavigateButtonClick.
void CNUVTabManager::TrackEnd(CPoint pt, BOOL bCancel)
{
    const int nTracking = m_nTracking;
    m_nTracking = nuvTabTrackNone;
    if (nTracking == nuvTabTrackButton && m_pDownButton)
    {
        CNUVTabManagerNavigateButton* pButton = m_pDownButton;
        m_pDownButton = nullptr;
        pButton->m_bPressed = FALSE;
        RedrawControl();
        if (bCancel || !pButton->m_rcButton.PtInRect(pt) || !pButton->m_bEnabled)
            return;
        if (pButton->m_nID == nuvTabButtonScrollLeft)
            SetScrollOffset(m_nScrollOffset + m_nScrollStep);
        else if (pButton->m_nID == nuvTabButtonScrollRight)
            SetScrollOffset(m_nScrollOffset - m_nScrollStep);
        else
        {
            pButton->OnExecute();
            OnNavigateButtonClick(pButton);
        }
        return;
    }
    // bCancel affects only button presses. After a drag, OnItemMoved reports the start and end
    // indexes only when they differ. If the tab was removed mid-drag, m_pDownTab is already null.
    CNUVTabManagerItem* pItem = m_pDownTab;
    m_pDownTab = nullptr;
    m_arDragRects.clear();
    if (nTracking == nuvTabTrackDrag && pItem && pItem->m_nPos != m_nDragStartIndex)
        OnItemMoved(pItem, m_nDragStartIndex, pItem->m_nPos);
}

// Button tips come first. For tabs, tip mode 0 gives no tip, mode 2 gives a tip only when the tab
// is truncated, and any other value always asks GetItemToolTip.
CString CNUVTabManager::GetToolTipAt(CPoint pt) const
{
    if (const CNUVTabManagerNavigateButton* pButton = HitTestButton(pt))
        return pButton->m_strToolTip;
    const CNUVTabManagerItem* pItem = HitTest(pt);
    const int nMode = m_pPaintManager->m_nTipMode;
    if (!pItem || nMode == 0 || (nMode == 2 && !IsItemTruncated(pItem)))
        return CString();
    return GetItemToolTip(pItem);
}

// Returns the first button with the ID, or null.
CNUVTabManagerNavigateButton* CNUVTabManager::FindNavigateButton(int nID) const
{
    for (const auto& pButton : m_arStripButtons)
    {
        if (pButton->m_nID == nID)
            return pButton.get();
    }
    return nullptr;
}

CNUVTabManagerNavigateButton* CNUVTabManager::GetNavigateButton(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetNavigateButtonCount() ? m_arStripButtons[static_cast<size_t>(nIndex)].get() : nullptr;
}

// Ignores unknown IDs, values outside the hidden-to-always range, and unchanged values, so the
// relayout runs only on a real change.
void CNUVTabManager::SetButtonVisibility(int nID, int nVisibility)
{
    CNUVTabManagerNavigateButton* pButton = FindNavigateButton(nID);
    if (!pButton || nVisibility < nuvTabButtonHidden || nVisibility > nuvTabButtonAlways || pButton->m_nVisibility == nVisibility)
        return;
    pButton->m_nVisibility = nVisibility;
    Reposition();
}

// Takes ownership and appends the button after the built-ins, which puts it nearer the strip's
// end. The returned pointer stays owned by the manager.
CNUVTabManagerNavigateButton* CNUVTabManager::AddNavigateButton(std::unique_ptr<CNUVTabManagerNavigateButton> pButton)
{
    m_arStripButtons.push_back(std::move(pButton));
    Reposition();
    return m_arStripButtons.back().get();
}
