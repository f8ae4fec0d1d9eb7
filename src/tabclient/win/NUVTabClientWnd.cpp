/*
 * Turns a subclassed MDI client window into a tabbed client: a CWorkspace strip is laid out in a
 * band above the client area, which WM_NCCALCSIZE reserves and WM_NCPAINT fills through DrawStrip.
 * SyncTabs keeps one tab per visible MDI child, adding, renaming and removing tabs as MDI messages
 * and idle updates arrive. Selecting a tab by mouse, key, popup or drag-over activates its child
 * through CWorkspace, and m_bInSync stops that activation from re-entering the sync. Attach must
 * come first: until it succeeds, WindowProc passes everything on. Mouse presses that start
 * tracking capture the mouse until EndTracking or a lost capture ends them.
 */
#include "tabclient/win/NUVTabClientWnd.h"

#include <commctrl.h>
#include <ole2.h>
#include <windowsx.h>

#include <algorithm>

#include "commandbars/win/NUVCommandBarsSite.h"
#include "commandbars/win/NUVPopupBar.h"
#include "framework/win/Document.h"
#include "framework/win/FrameworkIds.h"
#include "framework/win/NUVComObject.h"
#include "tabclient/NUVTabCaption.h"

namespace
{
// The framework's idle update message.
constexpr UINT kIdleUpdateCmdUI = 0x0363;
// The id of the one tool the tooltip control holds; every tooltip message names this tool.
constexpr UINT_PTR kToolId = 1;

// Used both to measure and to draw captions, so measured widths match the drawn text.
HFONT GetTabFont()
{
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// A filled polygon of one colour.
void FillPolygon(HDC hDC, const POINT* pPoints, int nCount, COLORREF clr)
{
    // Pen and brush share the colour so the outline blends into the fill; both are deselected
    // before deletion.
    const HBRUSH hBrush = ::CreateSolidBrush(clr);
    const HPEN hPen = ::CreatePen(PS_SOLID, 1, clr);
    const HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush);
    const HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    ::Polygon(hDC, pPoints, nCount);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
    ::DeleteObject(hBrush);
}

// The small down-pointing triangle of a button, with a bar above it when bBar is set.
void DrawDropGlyph(HDC hDC, const CRect& rc, BOOL bBar, COLORREF clr)
{
    // The triangle is 6 pixels wide at cy - 1, with its point at cy + 2, centred in the button.
    const int cx = (rc.left + rc.right) / 2;
    const int cy = (rc.top + rc.bottom) / 2;
    const POINT arPoints[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
    FillPolygon(hDC, arPoints, 3, clr);
    if (bBar)
    {
        const POINT arBar[4] = {{cx - 3, cy - 4}, {cx + 3, cy - 4}, {cx + 3, cy - 4}, {cx - 3, cy - 4}};
        FillPolygon(hDC, arBar, 4, clr);
    }
}

void DrawArrowGlyph(HDC hDC, const CRect& rc, BOOL bLeft, COLORREF clr)
{
    const int cx = (rc.left + rc.right) / 2;
    const int cy = (rc.top + rc.bottom) / 2;
    // The left arrow has its base at cx + 2 and its point at cx - 1; the right one mirrors it.
    const POINT arLeft[3] = {{cx + 2, cy - 3}, {cx + 2, cy + 3}, {cx - 1, cy}};
    const POINT arRight[3] = {{cx - 2, cy - 3}, {cx - 2, cy + 3}, {cx + 1, cy}};
    FillPolygon(hDC, bLeft ? arLeft : arRight, 3, clr);
}

void DrawCloseGlyph(HDC hDC, const CRect& rc, COLORREF clr)
{
    const int cx = (rc.left + rc.right) / 2;
    const int cy = (rc.top + rc.bottom) / 2;
    const HPEN hPen = ::CreatePen(PS_SOLID, 1, clr);
    const HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    // Each diagonal is drawn twice, shifted one pixel right, so the cross has two-pixel strokes.
    for (int d = 0; d < 2; d++)
    {
        ::MoveToEx(hDC, cx - 3 + d, cy - 3, nullptr);
        ::LineTo(hDC, cx + 4 + d, cy + 4);
        ::MoveToEx(hDC, cx + 3 + d, cy - 3, nullptr);
        ::LineTo(hDC, cx - 4 + d, cy + 4);
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}
}

// Caption widths with the strip's font.
class CNUVTabTextMeasureWin32 : public INUVTabTextMeasure
{
public:
    // A memory DC keeps the tab font selected for the object's life, so each width query needs no
    // setup; the height is read once here, so a font change needs SetTextMeasure to be called
    // again.
    CNUVTabTextMeasureWin32() : m_hDC(::CreateCompatibleDC(nullptr))
    {
        m_hOldFont = ::SelectObject(m_hDC, GetTabFont());
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(m_hDC, &tm);
        // Replaces the default of 13 with the real height of the font.
        m_nHeight = tm.tmHeight;
    }
    ~CNUVTabTextMeasureWin32() override
    {
        ::SelectObject(m_hDC, m_hOldFont);
        ::DeleteDC(m_hDC);
    }
    // sz starts at zero, so a failed measurement gives a width of 0.
    int GetTextWidth(const CString& strText) const override
    {
        SIZE sz = {0, 0};
        ::GetTextExtentPoint32A(m_hDC, strText, strText.GetLength(), &sz);
        return sz.cx;
    }
    int GetTextHeight() const override { return m_nHeight; }

private:
    HDC m_hDC;
    HGDIOBJ m_hOldFont;
    int m_nHeight = 13;
};

// Activates the tab under whatever is dragged over the strip; accepts no drop itself.
class CNUVTabClientDropTarget : public CNUVComObject<IDropTarget>
{
public:
    // m_pClient may later be cleared by Disconnect; every callback checks it.
    explicit CNUVTabClientDropTarget(CNUVTabClientWnd* pClient) : m_pClient(pClient) {}

    // Entering is treated as the first move, so a drag that enters over a tab already activates
    // it.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL pt, DWORD* pdwEffect) override { return DragOver(0, pt, pdwEffect); }
    // The effect is always none: the strip only switches documents under a hovering drag and never
    // accepts the drop.
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL pt, DWORD* pdwEffect) override
    {
        if (m_pClient)
            m_pClient->OnDragOverPoint(CPoint(pt.x, pt.y));
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* pdwEffect) override
    {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Detach calls this before its Release; any callback the platform still delivers afterwards
    // does nothing.
    void Disconnect() { m_pClient = nullptr; }

private:
    CNUVTabClientWnd* m_pClient;
};

// CWorkspace

CNUVTabClientWnd::CWorkspace::CWorkspace(CNUVTabClientWnd* pClient, CNUVTabPaintManager* pPaintManager)
    : CNUVTabManager(pPaintManager), m_pClient(pClient)
{
}

// Every selection ends in activating the tab's MDI child; ActivateTab returns early for the
// already active window, so a selection caused by WM_MDIACTIVATE does not send it again.
void CNUVTabClientWnd::CWorkspace::OnSelectionChanged(CNUVTabManagerItem* pItem)
{
    m_pClient->ActivateTab(pItem);
}

// Only the close button is handled here; the active-files button runs its own OnExecute.
void CNUVTabClientWnd::CWorkspace::OnNavigateButtonClick(CNUVTabManagerNavigateButton* pButton)
{
    if (pButton->m_nID == nuvTabButtonClose)
        m_pClient->CloseTab(GetSelectedItem());
}

// Routes the strip's tooltips through the client's chain of sources.
CString CNUVTabClientWnd::CWorkspace::GetItemToolTip(const CNUVTabManagerItem* pItem) const
{
    return m_pClient->GetTabTooltip(pItem);
}

// The strip lies in the non-client area, so RDW_FRAME is needed to get a WM_NCPAINT;
// RDW_NOCHILDREN keeps the documents from repainting.
void CNUVTabClientWnd::CWorkspace::RedrawControl()
{
    if (m_pClient->m_hWnd && m_pClient->m_bTabsShown)
        ::RedrawWindow(m_pClient->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Starts hidden with an empty tooltip; SetFlags shows it always when NUV_TCF_ACTIVE_FILES is set.
CNUVTabClientWnd::CNavigateButtonActiveFiles::CNavigateButtonActiveFiles(CNUVTabClientWnd* pClient)
    : CNUVTabManagerNavigateButton(nuvTabButtonActiveFiles, nuvTabButtonHidden, ""), m_pClient(pClient)
{
}

void CNUVTabClientWnd::CNavigateButtonActiveFiles::OnExecute()
{
    m_pClient->ShowActiveFilesPopup();
}

// CNUVTabClientWnd

CNUVTabClientWnd::CNUVTabClientWnd() : m_pPaintManager(new CNUVTabPaintManager), m_pMeasure(std::make_unique<CNUVTabTextMeasureWin32>())
{
    // The measure is registered before the workspace exists, so its first layout already measures
    // with the tab font.
    m_pPaintManager->SetTextMeasure(m_pMeasure.get());
    m_pWorkspace = std::make_unique<CWorkspace>(this, m_pPaintManager);
    // The cast holds because the button just added is of this type; the workspace owns it, and the
    // pointer stays valid for the workspace's life.
    m_pActiveFilesButton = static_cast<CNavigateButtonActiveFiles*>(
        m_pWorkspace->AddNavigateButton(std::make_unique<CNavigateButtonActiveFiles>(this)));
}

// Detach needs the workspace to remove its tabs, and the workspace refers to the paint manager, so
// the paint manager's reference is released last.
CNUVTabClientWnd::~CNUVTabClientWnd()
{
    Detach();
    m_pWorkspace.reset();
    m_pPaintManager->InternalRelease();
}

// FALSE when already attached, when the frame has no MDI client, when groups are asked for, or
// when subclassing fails; groups are therefore always off.
BOOL CNUVTabClientWnd::Attach(CMDIFrameWnd* pFrame, BOOL bEnableGroups)
{
    if (m_pFrame || !pFrame || !pFrame->m_hWndMDIClient || bEnableGroups || !SubclassWindow(pFrame->m_hWndMDIClient))
        return FALSE;
    m_pFrame = pFrame;
    m_bEnableGroups = FALSE;
    // A topmost popup owned by the frame; TTS_ALWAYSTIP lets tips show while the frame is
    // inactive.
    m_hToolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                   pFrame->m_hWnd, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (m_hToolTip)
    {
        // A tracked, absolutely placed tool: UpdateToolTip decides text, position and showing, not
        // the control's own hover detection; the text is set later, and the 600-pixel width limit
        // lets long paths wrap.
        TOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        ti.hwnd = m_hWnd;
        ti.uId = kToolId;
        ti.lpszText = const_cast<char*>("");
        ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        ::SendMessageA(m_hToolTip, TTM_SETMAXTIPWIDTH, 0, 600);
    }
    // Created with one reference, released once here on failure or once in Detach.
    m_pDropTarget = new CNUVTabClientDropTarget(this);
    if (FAILED(::RegisterDragDrop(m_hWnd, m_pDropTarget)))
    {
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
    // Framing first reserves the strip's band through WM_NCCALCSIZE; the sync then gives children
    // that already exist their tabs.
    RefreshFrame();
    SyncTabs();
    return TRUE;
}

// Does nothing when not attached.
void CNUVTabClientWnd::Detach()
{
    if (!m_pFrame)
        return;
    if (m_pDropTarget)
    {
        // Revoking needs the window; Disconnect still runs when it is gone.
        if (m_hWnd)
            ::RevokeDragDrop(m_hWnd);
        m_pDropTarget->Disconnect();
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
    if (m_hToolTip)
        ::DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
    m_pWorkspace->RemoveAllTabs();
    m_pFrame = nullptr;
    // After unsubclassing, SWP_FRAMECHANGED makes the window recompute its non-client area without
    // the strip.
    if (m_hWnd)
    {
        const HWND hWnd = UnsubclassWindow();
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Arrows are always shown unless NUV_TCF_ARROWS_WHEN_NEEDED is set; with it they show when needed,
// or never when NUV_TCF_NO_ARROWS is also set.
void CNUVTabClientWnd::SetFlags(DWORD dwFlags)
{
    m_dwFlags = dwFlags;
    int nArrows = nuvTabButtonAlways;
    if (dwFlags & NUV_TCF_ARROWS_WHEN_NEEDED)
        nArrows = (dwFlags & NUV_TCF_NO_ARROWS) ? nuvTabButtonHidden : nuvTabButtonWhenNeeded;
    m_pWorkspace->SetButtonVisibility(nuvTabButtonScrollLeft, nArrows);
    m_pWorkspace->SetButtonVisibility(nuvTabButtonScrollRight, nArrows);
    m_pWorkspace->SetButtonVisibility(nuvTabButtonClose, (dwFlags & NUV_TCF_NO_CLOSE) ? nuvTabButtonHidden : nuvTabButtonWhenNeeded);
    m_pWorkspace->SetButtonVisibility(nuvTabButtonActiveFiles, (dwFlags & NUV_TCF_ACTIVE_FILES) ? nuvTabButtonAlways : nuvTabButtonHidden);
    // When both tab-close flags are set, the hot variant wins: close buttons on tabs show when
    // needed rather than always.
    if (dwFlags & (NUV_TCF_CLOSE_ON_TABS | NUV_TCF_CLOSE_ON_TABS_HOT))
        m_pWorkspace->m_nTabCloseMode = (dwFlags & NUV_TCF_CLOSE_ON_TABS_HOT) ? nuvTabButtonWhenNeeded : nuvTabButtonAlways;
    else
        m_pWorkspace->m_nTabCloseMode = 0;
    // Existing tabs get the new mode too, since AddTab applies it only to tabs it creates.
    for (int i = 0; i < m_pWorkspace->GetItemCount(); i++)
        m_pWorkspace->GetItem(i)->m_nCloseVisibility = m_pWorkspace->m_nTabCloseMode;
    Reposition();
}

// Compares as booleans, so any non-zero value counts as shown; hiding also hides a showing
// tooltip.
void CNUVTabClientWnd::ShowTabStrip(BOOL bShow)
{
    if (!bShow == !m_bTabsShown)
        return;
    m_bTabsShown = bShow;
    if (!bShow && m_hToolTip)
        ::SendMessageA(m_hToolTip, TTM_TRACKACTIVATE, FALSE, 0);
    // Framing again adds or removes the strip's band; the sync does nothing while hidden, so tabs
    // are left as they were.
    RefreshFrame();
    SyncTabs();
}

void CNUVTabClientWnd::RefreshFrame()
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Reposition();
}

// The client origin's offset inside the window rectangle: with the window at (100, 50) and its
// client origin at (102, 78) this gives (2, 28), the origin DrawStrip needs in a window DC.
CPoint CNUVTabClientWnd::GetClientOffset() const
{
    CRect rcWindow;
    ::GetWindowRect(m_hWnd, AsRECT(&rcWindow));
    POINT pt = {0, 0};
    ::ClientToScreen(m_hWnd, &pt);
    return CPoint(pt.x - rcWindow.left, pt.y - rcWindow.top);
}

// The whole rectangle starts above the client origin, so the strip falls in the reserved band at
// negative y: a 26-pixel strip over an 800 by 600 client gives (0, -26, 800, 600).
void CNUVTabClientWnd::Reposition()
{
    if (!m_hWnd)
        return;
    CRect rcClient;
    ::GetClientRect(m_hWnd, AsRECT(&rcClient));
    const int nThickness = m_bTabsShown ? m_pWorkspace->GetStripThickness() : 0;
    m_pWorkspace->SetWholeRect(CRect(0, -nThickness, rcClient.right, rcClient.bottom));
}

// Empty when hidden or unattached; otherwise the strip shifted by the client origin's screen
// position.
CRect CNUVTabClientWnd::GetStripScreenRect() const
{
    if (!m_hWnd || !m_bTabsShown)
        return CRect();
    CRect rc = m_pWorkspace->GetStripRect();
    POINT pt = {0, 0};
    ::ClientToScreen(m_hWnd, &pt);
    rc.OffsetRect(pt.x, pt.y);
    return rc;
}

// Points are in client coordinates, where the strip has negative y.
BOOL CNUVTabClientWnd::IsInStrip(CPoint ptClient) const
{
    return m_bTabsShown && m_pWorkspace->GetStripRect().PtInRect(ptClient);
}

CNUVTabManagerItem* CNUVTabClientWnd::FindTabFor(HWND hChild) const
{
    return m_pWorkspace->FindItem(hChild);
}

CString CNUVTabClientWnd::GetTabCaption(CWnd* pChild) const
{
    return GetCaptionOf(pChild->m_hWnd);
}

// Sources in order: the child's answer to NUV_TCN_TABCAPTION, the title of the child frame's
// active document, then the window text (at most 511 characters); the first that is not empty goes
// through NUVTabCaptionFromTitle.
CString CNUVTabClientWnd::GetCaptionOf(HWND hChild) const
{
    CString strCaption;
    const auto* pszAnswer = reinterpret_cast<const char*>(::SendMessageA(hChild, NUV_TCN_TABCAPTION, 0, 0));
    if (pszAnswer)
        strCaption = pszAnswer;
    if (strCaption.IsEmpty())
    {
        auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hChild));
        if (CDocument* pDoc = pFrame ? pFrame->GetActiveDocument() : nullptr)
            strCaption = pDoc->GetTitle();
    }
    if (strCaption.IsEmpty())
    {
        char szText[512] = {};
        ::GetWindowTextA(hChild, szText, sizeof(szText));
        strCaption = szText;
    }
    return NUVTabCaptionFromTitle(strCaption);
}

// Sources in order: the item's own tooltip, the caption when the window is gone, the window's
// answer to NUV_TCN_TABTOOLTIP (given the item), its document's path, then the caption.
CString CNUVTabClientWnd::GetTabTooltip(const CNUVTabManagerItem* pItem) const
{
    if (!pItem->m_strToolTip.IsEmpty())
        return pItem->m_strToolTip;
    const HWND hChild = static_cast<HWND>(pItem->m_hTabWnd);
    if (!::IsWindow(hChild))
        return pItem->m_strCaption;
    const auto* pszAnswer = reinterpret_cast<const char*>(::SendMessageA(hChild, NUV_TCN_TABTOOLTIP, reinterpret_cast<WPARAM>(pItem), 0));
    if (pszAnswer && *pszAnswer)
        return pszAnswer;
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hChild));
    if (CDocument* pDoc = pFrame ? pFrame->GetActiveDocument() : nullptr)
    {
        if (!pDoc->GetPathName().IsEmpty())
            return pDoc->GetPathName();
    }
    return pItem->m_strCaption;
}

// Tries the window's own answer, its small icon, then the class's small and large icons; each
// distinct handle is stored once, so tabs sharing an icon share an index; -1 when none is found.
int CNUVTabClientWnd::GetImageFor(HWND hChild)
{
    auto hIcon = reinterpret_cast<HICON>(::SendMessageA(hChild, NUV_TCN_WINDOWICON, 0, 0));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::SendMessageA(hChild, WM_GETICON, ICON_SMALL, 0));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hChild, GCLP_HICONSM));
    if (!hIcon)
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hChild, GCLP_HICON));
    if (!hIcon)
        return -1;
    auto it = std::find(m_arIcons.begin(), m_arIcons.end(), hIcon);
    if (it != m_arIcons.end())
        return static_cast<int>(it - m_arIcons.begin());
    m_arIcons.push_back(hIcon);
    return static_cast<int>(m_arIcons.size()) - 1;
}

CNUVTabManagerItem* CNUVTabClientWnd::AddTabFor(CWnd* pChild)
{
    return AddTabOf(pChild->m_hWnd);
}

// m_nNewTabPlace 1 puts a new tab first, 2 right after the selected tab (selected at 3: inserted
// at 4; at the end when nothing is selected), any other value at the end.
CNUVTabManagerItem* CNUVTabClientWnd::AddTabOf(HWND hChild)
{
    int nIndex = m_pWorkspace->GetItemCount();
    if (m_nNewTabPlace == 1)
        nIndex = 0;
    else if (m_nNewTabPlace == 2 && m_pWorkspace->GetSelectedItem())
        nIndex = m_pWorkspace->GetSelectedItem()->m_nPos + 1;
    return m_pWorkspace->AddTab(nIndex, GetCaptionOf(hChild), hChild, GetImageFor(hChild));
}

// Runs after the platform activated a child; a child without a tab, or a hidden one, leads to a
// full sync instead.
void CNUVTabClientWnd::SelectActiveTab()
{
    if (m_bInSync || !m_hWnd || !m_pFrame || !m_bTabsShown)
        return;
    const HWND hActive = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0));
    CNUVTabManagerItem* pItem = hActive ? m_pWorkspace->FindItem(hActive) : nullptr;
    if (!pItem || !::IsWindowVisible(hActive))
    {
        SyncTabs(/*bRefreshCaptions=*/FALSE);   // captions are read again at idle time
        return;
    }
    m_pWorkspace->SelectTab(pItem);
    // Selection first, so the scroll works on the tab just made current.
    m_pWorkspace->ScrollIntoView(pItem);
}

// Uses the client's own choice of whether captions are read again.
void CNUVTabClientWnd::SyncTabs()
{
    SyncTabs(m_bRefreshCaptions);
}

// m_bInSync guards re-entry: SelectTab here leads through OnSelectionChanged to WM_MDIACTIVATE,
// whose SelectActiveTab then returns at once.
void CNUVTabClientWnd::SyncTabs(BOOL bRefreshCaptions)
{
    if (m_bInSync || !m_hWnd || !m_pFrame || !m_bTabsShown)
        return;
    m_bInSync = TRUE;
    std::vector<CNUVTabManagerItem*> arSeen;
    CNUVTabManagerItem* pActiveItem = nullptr;
    CNUVTabManagerItem* pAdded = nullptr;
    BOOL bChanged = FALSE;
    // Children are walked in Z order, topmost first.
    const HWND hActive = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0));
    // Windows without a tab, topmost first. Several appear at once when documents open while the
    // frame is hidden (at start-up); they get their tabs from the bottom up, so that the newest,
    // which lies on top, is placed last and ends up where a new tab goes.
    std::vector<HWND> arNew;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        CNUVTabManagerItem* pItem = m_pWorkspace->FindItem(hChild);
        const BOOL bVisible = ::IsWindowVisible(hChild);
        // A tab whose window has been hidden goes at once.
        if (pItem && !bVisible)
        {
            m_pWorkspace->RemoveTab(pItem->m_nPos);
            bChanged = TRUE;
            continue;
        }
        if (!bVisible)
            continue;
        if (!pItem)
        {
            arNew.push_back(hChild);
            continue;
        }
        // Reading captions sends messages to each child, so it is skipped when not asked for.
        if (bRefreshCaptions)
        {
            const CString strCaption = GetCaptionOf(hChild);
            if (strCaption != pItem->m_strCaption)
            {
                pItem->m_strCaption = strCaption;
                bChanged = TRUE;
            }
        }
        // arSeen collects every tab still backed by a visible child; the rest are removed below.
        arSeen.push_back(pItem);
        if (hChild == hActive)
            pActiveItem = pItem;
    }
    for (auto it = arNew.rbegin(); it != arNew.rend(); ++it)
    {
        // Each new tab is announced to its window with the item in wParam.
        CNUVTabManagerItem* pItem = AddTabOf(*it);
        ::SendMessageA(*it, NUV_TCN_TABCREATED, reinterpret_cast<WPARAM>(pItem), 0);
        pAdded = pItem;
        bChanged = TRUE;
        arSeen.push_back(pItem);
        if (*it == hActive)
            pActiveItem = pItem;
    }
    // Tabs whose window is no longer a child are removed, walking backwards so removals do not
    // shift indexes yet to be checked.
    for (int i = m_pWorkspace->GetItemCount() - 1; i >= 0; i--)
    {
        if (std::find(arSeen.begin(), arSeen.end(), m_pWorkspace->GetItem(i)) == arSeen.end())
        {
            m_pWorkspace->RemoveTab(i);
            bChanged = TRUE;
        }
    }
    // ActivateTab finds this child already active, so selecting here sends no activation.
    if (pActiveItem && m_pWorkspace->GetSelectedItem() != pActiveItem)
    {
        m_pWorkspace->SelectTab(pActiveItem);
        bChanged = TRUE;
    }
    // Layout runs only after a change; the active tab scrolls into view last, so it wins when both
    // scrolls are needed.
    if (bChanged)
    {
        Reposition();
        if (pAdded)
            m_pWorkspace->ScrollIntoView(pAdded);
        if (pActiveItem)
            m_pWorkspace->ScrollIntoView(pActiveItem);
    }
    m_bInSync = FALSE;
}

// WM_CLOSE lets the child's frame decide, asking to save; a null item or a dead window does
// nothing.
void CNUVTabClientWnd::CloseTab(CNUVTabManagerItem* pItem)
{
    const HWND hChild = pItem ? static_cast<HWND>(pItem->m_hTabWnd) : nullptr;
    if (::IsWindow(hChild))
        ::SendMessageA(hChild, WM_CLOSE, 0, 0);
}

// Activates only a live window that is not already active.
void CNUVTabClientWnd::ActivateTab(CNUVTabManagerItem* pItem)
{
    const HWND hChild = pItem ? static_cast<HWND>(pItem->m_hTabWnd) : nullptr;
    if (!::IsWindow(hChild) || reinterpret_cast<HWND>(::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0)) == hChild)
        return;
    ::SendMessageA(m_hWnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hChild), 0);
}

// Captions in tab order, put into menu form; entry i becomes command id i + 1.
std::vector<CString> CNUVTabClientWnd::GetActiveFilesList() const
{
    std::vector<CString> arCaptions;
    for (int i = 0; i < m_pWorkspace->GetItemCount(); i++)
        arCaptions.push_back(NUVTabCaptionForMenu(m_pWorkspace->GetItem(i)->m_strCaption));
    return arCaptions;
}

// Does nothing while hidden, unattached or without tabs; the popup opens at the active-files
// button's bottom-left corner in screen coordinates.
void CNUVTabClientWnd::ShowActiveFilesPopup()
{
    if (!m_bTabsShown || !m_hWnd || m_pWorkspace->GetItemCount() == 0)
        return;
    CRect rcButton = m_pActiveFilesButton->m_rcButton;
    POINT pt = {rcButton.left, rcButton.bottom};
    ::ClientToScreen(m_hWnd, &pt);
    const std::vector<CString> arCaptions = GetActiveFilesList();
    int nChosen = 0;
    // A command-bars popup when the frame is a CNUVMDIFrameWnd with command bars, a plain popup
    // menu otherwise.
    auto* pSite = dynamic_cast<CNUVMDIFrameWnd*>(m_pFrame);
    if (CNUVCommandBars* pBars = pSite ? pSite->GetCommandBars() : nullptr)
    {
        auto* pPopup = new CNUVPopupBar;
        pPopup->SetCommandBars(pBars);
        for (size_t i = 0; i < arCaptions.size(); i++)
        {
            if (CNUVControl* pControl = pPopup->GetControls()->Add(nuvControlButton, static_cast<int>(i) + 1))
            {
                pControl->SetCaption(arCaptions[i]);
                pControl->SetFlags(pControl->GetFlags() | NUV_CONTROLFLAG_MANUALUPDATE);   // no command handles these ids
            }
        }
        // TPM_RETURNCMD returns the chosen id, 0 when dismissed, which is why ids start at 1.
        nChosen = pBars->TrackPopupBar(pPopup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, this, nullptr);
        // Drops the reference this function took by creating the popup.
        pPopup->InternalRelease();
    }
    else
    {
        const HMENU hMenu = ::CreatePopupMenu();
        for (size_t i = 0; i < arCaptions.size(); i++)
            ::AppendMenuA(hMenu, MF_STRING, i + 1, arCaptions[i]);
        nChosen = static_cast<int>(::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr));
        ::DestroyMenu(hMenu);
    }
    // Id 3 selects the tab at index 2; GetItem gives null if the tabs changed while the menu was
    // open.
    if (nChosen > 0)
    {
        if (CNUVTabManagerItem* pItem = m_pWorkspace->GetItem(nChosen - 1))
            m_pWorkspace->SelectTab(pItem);
    }
}

// TRUE only when a tab other than the selected one lies under the point and its selection was
// accepted.
BOOL CNUVTabClientWnd::OnDragOverPoint(CPoint ptScreen)
{
    if (!m_hWnd || !m_bTabsShown || !m_pPaintManager->m_bDragOverSelect)
        return FALSE;
    POINT pt = {ptScreen.x, ptScreen.y};
    ::ScreenToClient(m_hWnd, &pt);
    CNUVTabManagerItem* pItem = m_pWorkspace->HitTest(CPoint(pt.x, pt.y));
    if (!pItem || pItem == m_pWorkspace->GetSelectedItem())
        return FALSE;
    return m_pWorkspace->SelectTab(pItem);
}

// Nothing is sent while the text stays the same; empty text hides the tip, other text is shown 12
// pixels right of and 20 below the point.
void CNUVTabClientWnd::UpdateToolTip(CPoint ptClient)
{
    if (!m_hToolTip)
        return;
    const CString strText = IsInStrip(ptClient) ? m_pWorkspace->GetToolTipAt(ptClient) : CString();
    if (strText == m_strToolTip)
        return;
    m_strToolTip = strText;
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_hWnd;
    ti.uId = kToolId;
    if (strText.IsEmpty())
    {
        ::SendMessageA(m_hToolTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
        return;
    }
    ti.lpszText = const_cast<char*>(m_strToolTip.GetString());
    ::SendMessageA(m_hToolTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
    POINT pt = {ptClient.x, ptClient.y};
    ::ClientToScreen(m_hWnd, &pt);
    ::SendMessageA(m_hToolTip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x + 12, pt.y + 20));
    ::SendMessageA(m_hToolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

// m_bCaptured is cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise end the
// tracking a second time as a cancel.
void CNUVTabClientWnd::EndTracking(CPoint ptClient, BOOL bCancel)
{
    if (!m_bCaptured)
        return;
    m_bCaptured = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_pWorkspace->TrackEnd(ptClient, bCancel);
}

// bHandled tells WindowProc whether the message still needs the default handling; points outside
// the strip leave the MDI client's behaviour unchanged.
LRESULT CNUVTabClientWnd::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    bHandled = TRUE;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!IsInStrip(pt))
            break;
        // A point outside every strip yields empty text, which hides the tooltip during the press.
        UpdateToolTip(CPoint(-1, -100000));
        // The mouse is captured only when the press started tracking a button or a tab.
        if (m_pWorkspace->HandleClick(pt) != nuvTabTrackNone)
        {
            m_bCaptured = TRUE;
            ::SetCapture(m_hWnd);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (m_bCaptured)
        {
            m_pWorkspace->TrackMove(pt);
            return 0;
        }
        if (!IsInStrip(pt))
        {
            UpdateToolTip(pt);
            break;
        }
        m_pWorkspace->HandleMouseMove(pt);
        UpdateToolTip(pt);
        // Leave tracking is asked for once per entry; WM_MOUSELEAVE clears the flag.
        if (!m_bTrackingLeave)
        {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
            m_bTrackingLeave = ::TrackMouseEvent(&tme);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!m_bCaptured)
            break;
        EndTracking(pt, FALSE);
        return 0;
    case WM_RBUTTONDOWN:
        if (!m_bCaptured)
            break;
        EndTracking(pt, TRUE);
        return 0;
    // The press in the strip is swallowed so the release below pairs with it.
    case WM_MBUTTONDOWN:
        if (!IsInStrip(pt))
            break;
        return 0;
    case WM_MBUTTONUP:
        // A middle click closes the tab's window, as the framework closes it (asking to save).
        if (!IsInStrip(pt) || m_bCaptured)
            break;
        // Nothing happens when no tab is under the point.
        CloseTab(m_pWorkspace->HitTest(pt));
        return 0;
    default:
        break;
    }
    bHandled = FALSE;
    return 0;
}

// Draws into a bitmap the size of the strip, with the window origin moved to the strip's corner so
// strip coordinates map to the bitmap, then copies it to the window DC: a strip at (0, -26) with
// offset (2, 28) lands at (2, 2).
void CNUVTabClientWnd::DrawStrip(HDC hWindowDC)
{
    const CRect rcStrip = m_pWorkspace->GetStripRect();
    if (rcStrip.IsRectEmpty())
        return;
    const CPoint ptOffset = GetClientOffset();
    // Drawn off-screen in strip coordinates, then copied.
    const HDC hDC = ::CreateCompatibleDC(hWindowDC);
    const HBITMAP hBitmap = ::CreateCompatibleBitmap(hWindowDC, rcStrip.Width(), rcStrip.Height());
    const HGDIOBJ hOldBitmap = ::SelectObject(hDC, hBitmap);
    const HGDIOBJ hOldFont = ::SelectObject(hDC, GetTabFont());
    ::SetWindowOrgEx(hDC, rcStrip.left, rcStrip.top, nullptr);
    const COLORREF clrFace = ::GetSysColor(COLOR_3DFACE);
    const COLORREF clrText = ::GetSysColor(COLOR_BTNTEXT);
    const COLORREF clrShadow = ::GetSysColor(COLOR_3DSHADOW);
    RECT rc = {rcStrip.left, rcStrip.top, rcStrip.right, rcStrip.bottom};
    ::SetBkColor(hDC, clrFace);
    ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    // The line between the strip and the documents.
    RECT rcLine = {rcStrip.left, rcStrip.bottom - 1, rcStrip.right, rcStrip.bottom};
    ::SetBkColor(hDC, clrShadow);
    ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rcLine, nullptr, 0, nullptr);

    const CRect rcHeader = m_pWorkspace->GetHeaderRect();
    // Clip regions ignore the window origin, so the header is shifted into bitmap coordinates;
    // tabs reaching under the buttons are cut at the header's edge.
    const HRGN hClip = ::CreateRectRgn(rcHeader.left - rcStrip.left, rcHeader.top - rcStrip.top, rcHeader.right - rcStrip.left,
                                       rcHeader.bottom - rcStrip.top);
    ::SelectClipRgn(hDC, hClip);
    ::SetBkMode(hDC, TRANSPARENT);
    const CNUVTabManagerItem* pSelected = m_pWorkspace->GetSelectedItem();
    for (int i = 0; i < m_pWorkspace->GetItemCount(); i++)
    {
        const CNUVTabManagerItem* pItem = m_pWorkspace->GetItem(i);
        if (pItem->m_rcTab.IsRectEmpty() || pItem->m_rcTab.right <= rcHeader.left || pItem->m_rcTab.left >= rcHeader.right ||
            pItem->m_rcTab.bottom <= rcHeader.top || pItem->m_rcTab.top >= rcHeader.bottom)
            continue;   // scrolled out of sight
        RECT rcTab = {pItem->m_rcTab.left, pItem->m_rcTab.top, pItem->m_rcTab.right, pItem->m_rcTab.bottom};
        // The selected tab is filled with the window colour and given a raised edge open at the
        // bottom; others get only a separator on their right, 3 pixels short at each end.
        if (pItem == pSelected)
        {
            ::SetBkColor(hDC, ::GetSysColor(COLOR_WINDOW));
            ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rcTab, nullptr, 0, nullptr);
            ::DrawEdge(hDC, &rcTab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        }
        else
        {
            RECT rcSep = {rcTab.right - 1, rcTab.top + 3, rcTab.right, rcTab.bottom - 3};
            ::SetBkColor(hDC, clrShadow);
            ::ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &rcSep, nullptr, 0, nullptr);
        }
        RECT rcText = rcTab;
        rcText.left += m_pPaintManager->m_rcTabPadding.left;
        rcText.right -= m_pPaintManager->m_rcTabPadding.right;
        // The icon is drawn only for an index present in m_arIcons, centred across the tab, and
        // the text starts after it.
        if (m_pPaintManager->m_bTabImages && pItem->m_nImageIndex >= 0 && pItem->m_nImageIndex < static_cast<int>(m_arIcons.size()))
        {
            const int cy = m_pPaintManager->m_szImage.cy;
            ::DrawIconEx(hDC, rcText.left, (rcTab.top + rcTab.bottom - cy) / 2, m_arIcons[static_cast<size_t>(pItem->m_nImageIndex)],
                         m_pPaintManager->m_szImage.cx, cy, 0, nullptr, DI_NORMAL);
            rcText.left += m_pPaintManager->m_szImage.cx;
        }
        ::SetTextColor(hDC, pItem->m_bEnabled ? clrText : ::GetSysColor(COLOR_GRAYTEXT));
        // A tab as wide as its measured caption shows it whole: the ellipsis is only for tabs
        // narrowed by a width limit (it cut the last letter of captions that fitted).
        const UINT nEllipsis = rcText.right - rcText.left < pItem->m_nCaptionWidth ? DT_END_ELLIPSIS : 0;
        ::DrawTextA(hDC, pItem->m_strCaption, pItem->m_strCaption.GetLength(), &rcText,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CENTER | nEllipsis);
    }
    ::SelectClipRgn(hDC, nullptr);
    ::DeleteObject(hClip);
    // Buttons are drawn after the clip is removed, since they lie outside the header.
    for (int i = 0; i < m_pWorkspace->GetNavigateButtonCount(); i++)
    {
        const CNUVTabManagerNavigateButton* pButton = m_pWorkspace->GetNavigateButton(i);
        if (!pButton->m_bShown)
            continue;
        RECT rcButton = {pButton->m_rcButton.left, pButton->m_rcButton.top, pButton->m_rcButton.right, pButton->m_rcButton.bottom};
        // Pressed buttons look sunken, hot ones raised, others flat.
        if (pButton->m_bPressed || pButton->m_bHot)
            ::DrawEdge(hDC, &rcButton, pButton->m_bPressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        const COLORREF clrGlyph = pButton->m_bEnabled ? clrText : ::GetSysColor(COLOR_GRAYTEXT);
        switch (pButton->m_nID)
        {
        case nuvTabButtonScrollLeft:
        case nuvTabButtonScrollRight:
            DrawArrowGlyph(hDC, pButton->m_rcButton, pButton->m_nID == nuvTabButtonScrollLeft, clrGlyph);
            break;
        case nuvTabButtonClose:
            DrawCloseGlyph(hDC, pButton->m_rcButton, clrGlyph);
            break;
        // The active-files button and any button of the owner get the drop glyph, with its bar
        // while some tab does not fit.
        default:
            DrawDropGlyph(hDC, pButton->m_rcButton, m_pWorkspace->IsOverflowing(), clrGlyph);
            break;
        }
    }
    ::SetWindowOrgEx(hDC, 0, 0, nullptr);
    ::BitBlt(hWindowDC, ptOffset.x + rcStrip.left, ptOffset.y + rcStrip.top, rcStrip.Width(), rcStrip.Height(), hDC, 0, 0, SRCCOPY);
    ::SelectObject(hDC, hOldFont);
    ::SelectObject(hDC, hOldBitmap);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
}

// Until attached the window behaves as a plain MDI client.
LRESULT CNUVTabClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pFrame)
        return CWnd::WindowProc(message, wParam, lParam);
    switch (message)
    {
    // The default handling creates or switches the child first, so the sync sees the result.
    case WM_MDICREATE:
    case WM_MDINEXT:
    {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        SyncTabs();
        return lResult;
    }
    case WM_MDIACTIVATE:
    {
        // The platform draws the activation itself. Switching the frame's drawing off meanwhile
        // and drawing everything again after left the new window showing the old one's picture.
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        SelectActiveTab();
        return lResult;
    }
    // The tab is removed before the window is destroyed; the sync afterwards settles the
    // selection.
    case WM_MDIDESTROY:
    {
        if (CNUVTabManagerItem* pItem = m_pWorkspace->FindItem(reinterpret_cast<HWND>(wParam)))
            m_pWorkspace->RemoveTab(pItem->m_nPos);
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        SyncTabs();
        return lResult;
    }
    // Idle time is when captions are read again, if m_bRefreshCaptions asks for it.
    case kIdleUpdateCmdUI:
        SyncTabs();
        return CWnd::WindowProc(message, wParam, lParam);
    // The client's top moves down by the strip's thickness, clamped at the bottom: top 0, bottom
    // 10, thickness 26 gives top 10.
    case WM_NCCALCSIZE:
    {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        if (m_bTabsShown)
        {
            // With wParam set, lParam holds NCCALCSIZE_PARAMS whose first rectangle is the one to
            // adjust; otherwise it is a plain RECT.
            RECT* prc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
            prc->top = std::min(prc->bottom, prc->top + static_cast<LONG>(m_pWorkspace->GetStripThickness()));
        }
        return lResult;
    }
    // The strip is painted after the default frame, over the reserved band.
    case WM_NCPAINT:
    {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        if (m_bTabsShown)
        {
            const HDC hDC = ::GetWindowDC(m_hWnd);
            DrawStrip(hDC);
            ::ReleaseDC(m_hWnd, hDC);
        }
        return lResult;
    }
    // The band is non-client, so HTCLIENT is needed for the strip to receive client mouse messages
    // at negative y.
    case WM_NCHITTEST:
    {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWnd, &pt);
        if (IsInStrip(CPoint(pt.x, pt.y)))
            return HTCLIENT;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    case WM_SIZE:
    {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        Reposition();
        return lResult;
    }
    // The arrow cursor replaces whatever the default would set over the strip.
    case WM_SETCURSOR:
    {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        if (IsInStrip(CPoint(pt.x, pt.y)))
        {
            ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    case WM_MOUSELEAVE:
        m_bTrackingLeave = FALSE;
        m_pWorkspace->HandleMouseLeave();
        UpdateToolTip(CPoint(-1, -100000));
        return 0;
    // Only a capture taken by another window cancels tracking; EndTracking has already cleared
    // m_bCaptured when it releases the capture itself.
    case WM_CAPTURECHANGED:
        if (m_bCaptured && reinterpret_cast<HWND>(lParam) != m_hWnd)
        {
            m_bCaptured = FALSE;
            m_pWorkspace->TrackEnd(CPoint(-1, -100000), TRUE);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    // Escape cancels the tracking only while the mouse is captured.
    case WM_KEYDOWN:
        if (m_bCaptured && wParam == VK_ESCAPE)
        {
            EndTracking(CPoint(-1, -100000), TRUE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    // System colours are read at draw time, so a redraw is enough.
    case WM_SYSCOLORCHANGE:
        m_pWorkspace->RedrawControl();
        return CWnd::WindowProc(message, wParam, lParam);
    // Mouse messages the strip did not handle fall through to the default.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    {
        BOOL bHandled = FALSE;
        const LRESULT lResult = OnMouseMessage(message, wParam, lParam, bHandled);
        if (bHandled)
            return lResult;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
