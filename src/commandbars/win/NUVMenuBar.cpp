/*
 * Shows a frame's menu as a toolbar. On hooking, the frame's menu bar is taken away, and its
 * controls are filed in m_mapMDIMenus under the menu handle. The MDI client is subclassed so that
 * WM_MDISETMENU switches the bar to the controls of the new menu. Each menu handle's controls are
 * built once and reused: the map holds one reference to each set, and m_pControls holds another to
 * the set on show. While a document window is maximized, temporary controls for its system menu
 * and its minimize, restore and close buttons are added, refreshed on a timer or at idle, and
 * pushed to the bar's right end during layout.
 */
#include "commandbars/win/NUVMenuBar.h"

#include <algorithm>

#include <commctrl.h>

#include "commandbars/NUVCommandBarsRes.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVImageManager.h"
#include "commandbars/themes/NUVImageDraw.h"
#include "commandbars/win/NUVCommandBars.h"
#include "commandbars/win/NUVMenuSourceWin32.h"
#include "common/NUVPropExchange.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CNUVMenuBar, CNUVToolBar)

CNUVMenuBar::CNUVMenuBar()
{
    // The bar stretches over a full row of its own, and with no expand button the row layout's
    // CanHideControls sees FALSE.
    m_nBarID = NUV_BARID_MENUBAR;
    m_bShowExpandButton = FALSE;
    m_dwStyle |= NUV_CBRS_STRETCH | NUV_CBRS_FULLROW;
}

BOOL CNUVMenuBar::LoadMenuResource(UINT nMenuID)
{
    // Loads into the current controls; when loading fails, m_nResourceId keeps its old value.
    std::unique_ptr<INUVMenuSource> pMenu = CNUVMenuSourceWin32::LoadResource(nMenuID);
    if (!pMenu || !m_pControls->LoadMenu(pMenu.get(), TRUE))
        return FALSE;
    // Kept so that FindMenuResource can map the frame's original menu back to its resource.
    m_nResourceId = nMenuID;
    Relayout();
    return TRUE;
}

NUV_BAR_PAINT CNUVMenuBar::GetPaintInfo() const
{
    NUV_BAR_PAINT bar = CNUVToolBar::GetPaintInfo();
    bar.nKind = nuvPaintMenuBar;
    return bar;
}

void CNUVMenuBar::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVToolBar::DoPropExchange(pPX);
    // When loading, a missing value gives 0, which FindMenuResource treats as no resource.
    pPX->ExchangeUInt("ResourceId", m_nResourceId, 0);
    // The menus of document types: none is kept apart from the bar's own yet; stored ones are read
    // past so that what follows in a stream stays in step.
    if (pPX->IsStoring())
    {
        // Storing writes a count of zero, so a stream written here never has MDIMenu sections.
        pPX->WriteCount(0);
        return;
    }
    const DWORD nCount = pPX->ReadCount();
    for (DWORD i = 0; i < nCount; i++)
    {
        CString strSection;
        // Sections are named MDIMenu0, MDIMenu1 and so on, up to the count that was read.
        strSection.Format("MDIMenu%u", static_cast<unsigned>(i));
        CNUVPropExchangePtr ptrMenu = pPX->OpenSection(strSection);
        if (!ptrMenu)
            continue;
        UINT nID = 0;
        ptrMenu->ExchangeUInt("Id", nID, 0);
        // Each stored menu is read into a fresh set of controls that is never added to
        // m_mapMDIMenus.
        auto ptrControls = CNUVSmartPtrInternalT<CNUVControls>::Adopt(new CNUVControls);
        CNUVPropExchangePtr ptrSection = ptrMenu->OpenSection("Controls");
        if (ptrSection)
            ptrControls->DoPropExchange(ptrSection.Get());
    }
}

namespace
{
// Identifies this bar's subclass of the MDI client in SetWindowSubclass and in both
// RemoveWindowSubclass calls.
constexpr UINT_PTR kMDIClientSubclassId = 0x4E55564D;
// The ID range that ExecuteWindowCommand and RefreshMDIButtons treat as system commands.
constexpr UINT kFirstSysCommand = 0xF000;
constexpr UINT kLastSysCommand = 0xF1EF;
constexpr int kSysIconSize = 16;

// Tells the temporary window-button controls apart from the menu's own items.
BOOL IsWindowButton(int nID)
{
    return nID == static_cast<int>(NUV_ID_MENUBAR_CLOSE) || nID == static_cast<int>(NUV_ID_MENUBAR_RESTORE) ||
           nID == static_cast<int>(NUV_ID_MENUBAR_MINIMIZE) || nID == static_cast<int>(NUV_ID_MENUBAR_SYSMENU);
}
}

CNUVMenuBar::~CNUVMenuBar()
{
    // Each map entry holds one reference, taken in HookFrame or when SwitchMenu creates the set;
    // that reference is released here.
    for (auto& [hMenu, pControls] : m_mapMDIMenus)
        pControls->InternalRelease();
    m_mapMDIMenus.clear();
}

void CNUVMenuBar::HookFrame(CWnd* pFrame)
{
    // Only the first hook takes effect: once m_pFrame is set, later calls return without doing
    // anything.
    if (!pFrame || !pFrame->m_hWnd || m_pFrame)
        return;
    m_pFrame = pFrame;
    m_hMenuOriginal = ::GetMenu(pFrame->m_hWnd);
    m_hMenuCurrent = m_hMenuOriginal;
    if (m_hMenuOriginal)
    {
        // The map now shares the bar's current controls, so it needs a reference of its own.
        m_pControls->InternalAddRef();
        m_mapMDIMenus[m_hMenuOriginal] = m_pControls;
        ::SetMenu(pFrame->m_hWnd, nullptr);
    }
    // The window buttons' pictures: restore, minimize, maximize, close.
    if (CNUVImageManager* pImages = GetImageManager())
    {
        const CNUVImageManagerImage strip = CNUVImageDraw::LoadBitmapResource(NUV_IDB_MDIBUTTONS);
        // The third picture in the strip (maximize) is given ID 0, so no command is tied to it.
        const UINT arIDs[] = {NUV_ID_MENUBAR_RESTORE, NUV_ID_MENUBAR_MINIMIZE, 0, NUV_ID_MENUBAR_CLOSE};
        if (!strip.IsEmpty())
            pImages->SetIcons(strip, arIDs, static_cast<int>(NUV_COUNTOF(arIDs)), CSize(16, 16));
    }
    auto* pMDIFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame);
    // m_hWndMDIClient is set only when the subclass was installed, so UnhookFrame removes only a
    // subclass that exists.
    if (pMDIFrame && pMDIFrame->m_hWndMDIClient &&
        ::SetWindowSubclass(pMDIFrame->m_hWndMDIClient, &CNUVMenuBar::MDIClientProc, kMDIClientSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        m_hWndMDIClient = pMDIFrame->m_hWndMDIClient;
}

void CNUVMenuBar::UnhookFrame()
{
    if (!m_pFrame)
        return;
    if (m_hWndMDIClient)
        ::RemoveWindowSubclass(m_hWndMDIClient, &CNUVMenuBar::MDIClientProc, kMDIClientSubclassId);
    m_hWndMDIClient = nullptr;
    // The original menu is put back only if it is still a valid menu handle.
    if (m_pFrame->m_hWnd && m_hMenuOriginal && ::IsMenu(m_hMenuOriginal))
        ::SetMenu(m_pFrame->m_hWnd, m_hMenuOriginal);
    m_pFrame = nullptr;
}

void CNUVMenuBar::OnDestroy()
{
    UnhookFrame();
    CNUVToolBar::OnDestroy();
}

LRESULT CALLBACK CNUVMenuBar::MDIClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR dwRefData)
{
    auto* pThis = reinterpret_cast<CNUVMenuBar*>(dwRefData);
    switch (message)
    {
    case WM_MDISETMENU:
        // A zero wParam leaves the frame menu as it is. When the ignore flag is set or the bars
        // are being customized, the message goes straight to default handling, which gives the
        // menu to the frame.
        if (wParam && !(pThis->m_dwFlags & NUV_BARFLAG_IGNORESETMENUMESSAGE) && !(pThis->m_pCommandBars && pThis->m_pCommandBars->IsCustomizing()))
        {
            // The bar shows the menu; the frame keeps none of its own. The client still learns
            // of the menu, as its handling of document windows expects.
            pThis->SwitchMenu(reinterpret_cast<HMENU>(wParam));
            const LRESULT lResult = ::DefSubclassProc(hWnd, message, wParam, lParam);
            // Default handling has just set the menu on the frame, so it is taken off again.
            if (pThis->m_pFrame && ::GetMenu(pThis->m_pFrame->m_hWnd))
                ::SetMenu(pThis->m_pFrame->m_hWnd, nullptr);
            return lResult;
        }
        break;
    case WM_MDICREATE:
    case WM_MDIDESTROY:
    case WM_MDIACTIVATE:
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE:
    case WM_MDINEXT:
        // These messages change which document is active or maximized. The refresh is posted so
        // that it reads the client's state after the message has been handled.
        pThis->PostRefreshMDIButtons();
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(hWnd, &CNUVMenuBar::MDIClientProc, kMDIClientSubclassId);
        // The subclass goes with the window, so UnhookFrame will not try to remove it again.
        pThis->m_hWndMDIClient = nullptr;
        break;
    }
    return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

UINT CNUVMenuBar::FindMenuResource(HMENU hMenu) const
{
    // The original menu maps to the resource given to LoadMenuResource.
    if (hMenu == m_hMenuOriginal)
        return m_nResourceId;
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pApp->m_pDocManager)
        return 0;
    for (POSITION pos = pApp->m_pDocManager->GetFirstDocTemplatePosition(); pos;)
    {
        const CDocTemplate* pTemplate = pApp->m_pDocManager->GetNextDocTemplate(pos);
        // Shared menus of document templates are matched by handle; a menu found nowhere gives 0.
        if (pTemplate && pTemplate->m_hMenuShared == hMenu)
            return pTemplate->GetResourceID();
    }
    return 0;
}

void CNUVMenuBar::SwitchMenu(HMENU hMenu)
{
    // The frame's menu is removed even when the call then returns early.
    if (m_pFrame && ::GetMenu(m_pFrame->m_hWnd))
        ::SetMenu(m_pFrame->m_hWnd, nullptr);
    // A null menu, the menu already on show, the ignore flag or customizing leaves the bar as it
    // is.
    if (!hMenu || hMenu == m_hMenuCurrent || (m_dwFlags & NUV_BARFLAG_IGNORESETMENUMESSAGE) ||
        (m_pCommandBars && m_pCommandBars->IsCustomizing()))
        return;
    CNUVControls* pControls = nullptr;
    const auto it = m_mapMDIMenus.find(hMenu);
    if (it != m_mapMDIMenus.end())
        pControls = it->second;
    else
    {
        const UINT nResource = FindMenuResource(hMenu);
        // A known resource is reloaded from the module; otherwise the items are read from the live
        // menu handle.
        std::unique_ptr<INUVMenuSource> pMenu = nResource ? CNUVMenuSourceWin32::LoadResource(nResource) : CNUVMenuSourceWin32::FromHandle(hMenu);
        if (!pMenu)
            return;
        pControls = new CNUVControls;
        pControls->SetParent(this);
        pControls->SetHost(m_pCommandBars);
        // If loading fails, the new set is released and the bar keeps its current menu.
        if (!pControls->LoadMenu(pMenu.get(), TRUE))
        {
            pControls->InternalRelease();
            return;
        }
        pControls->SnapshotOriginalControls();
        // The map takes over the reference from the creation, so later switches to this menu reuse
        // this set.
        m_mapMDIMenus[hMenu] = pControls;
    }
    if (m_pCommandBars && m_pCommandBars->IsTracking())
        m_pCommandBars->CloseAllPopups();
    // The window buttons are removed from the outgoing set, so the set stored in the map carries
    // none.
    RemoveMDIButtons();
    // The new set gains the bar's reference before the old one loses it; the old set stays alive
    // through its map entry.
    pControls->InternalAddRef();
    m_pControls->InternalRelease();
    m_pControls = pControls;
    m_hMenuCurrent = hMenu;
    m_nSelected = -1;
    m_nOpenPopup = -1;
    // Forces RefreshMDIButtons to rebuild the buttons on the new set even when the active child
    // has not changed.
    m_bButtonsBuilt = FALSE;
    RefreshMDIButtons();
    if (m_pCommandBars)
        m_pCommandBars->RelayoutFrame(TRUE);
    Relayout();
}

HWND CNUVMenuBar::GetActiveChild(BOOL* pbMaximized) const
{
    *pbMaximized = FALSE;
    if (!m_hWndMDIClient)
        return nullptr;
    BOOL bMaximized = FALSE;
    // WM_MDIGETACTIVE writes the maximized state into the BOOL passed as lParam.
    const HWND hChild = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized)));
    *pbMaximized = hChild && bMaximized;
    return hChild;
}

void CNUVMenuBar::RemoveMDIButtons()
{
    // Walks backwards so that each removal leaves the indexes still to be visited in place.
    for (int i = m_pControls->GetCount() - 1; i >= 0; i--)
    {
        CNUVControl* pControl = m_pControls->GetAt(i);
        if (pControl->IsTemporary() && IsWindowButton(pControl->GetID()))
            m_pControls->Remove(pControl);
    }
}

void CNUVMenuBar::PostRefreshMDIButtons()
{
    // Setting a timer whose ID is already running replaces it, so a burst of MDI messages leads to
    // one refresh.
    if (m_hWnd)
        SetTimer(NUV_TIMER_REFRESH_MDIBUTTONS, 1);
}

void CNUVMenuBar::RefreshMDIButtons()
{
    BOOL bMaximized = FALSE;
    const HWND hChild = GetActiveChild(&bMaximized);
    const DWORD dwStyle = hChild ? static_cast<DWORD>(::GetWindowLongA(hChild, GWL_STYLE)) : 0;
    // Read before the fields are overwritten. It makes the method relayout when buttons that were
    // shown are now gone.
    const BOOL bHadButtons = m_hWndButtonsFor != nullptr && m_bButtonsMaximized;
    constexpr DWORD kButtonStyles = WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    if (m_bButtonsBuilt && hChild == m_hWndButtonsFor && bMaximized == m_bButtonsMaximized &&
        (dwStyle & kButtonStyles) == (m_dwButtonsStyle & kButtonStyles))
        return;   // nothing to change: no layout, no repaint
    m_bButtonsBuilt = TRUE;
    m_hWndButtonsFor = hChild;
    m_bButtonsMaximized = bMaximized;
    m_dwButtonsStyle = dwStyle;
    RemoveMDIButtons();
    // With no active child, or one that is not maximized, only the removal is needed.
    if (!hChild || !bMaximized)
    {
        if (bHadButtons)
            Relayout();
        return;
    }
    if (m_dwFlags & NUV_BARFLAG_SHOWMDISYSMENU)
    {
        // The document's icon opens its system menu.
        HICON hIcon = reinterpret_cast<HICON>(::SendMessageA(m_pFrame ? m_pFrame->m_hWnd : nullptr, NUV_WM_GETCHILDICON, reinterpret_cast<WPARAM>(hChild), 0));
        if (!hIcon)
            hIcon = reinterpret_cast<HICON>(::SendMessageA(hChild, WM_GETICON, ICON_SMALL, 0));
        if (!hIcon)
            hIcon = reinterpret_cast<HICON>(::SendMessageA(hChild, WM_GETICON, ICON_BIG, 0));
        if (!hIcon)
            hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hChild, GCLP_HICONSM));
        if (!hIcon)
            hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hChild, GCLP_HICON));
        if (!hIcon)
            hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
        // The 16x16 copy is handed to the image manager and then destroyed here.
        const HICON hSmall = static_cast<HICON>(::CopyImage(hIcon, IMAGE_ICON, kSysIconSize, kSysIconSize, 0));
        if (CNUVImageManager* pImages = GetImageManager(); pImages && hSmall)
            pImages->SetIcon(CNUVImageDraw::FromIcon(hSmall), NUV_ID_MENUBAR_SYSMENU);
        if (hSmall)
            ::DestroyIcon(hSmall);
        CNUVControl* pSysMenu = m_pControls->Add(nuvControlPopup, static_cast<int>(NUV_ID_MENUBAR_SYSMENU), "", 0, /*bTemporary=*/TRUE);
        if (pSysMenu)
            pSysMenu->SetFlags(pSysMenu->GetFlags() | NUV_CONTROLFLAG_MANUALUPDATE);
        auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pSysMenu);
        // Passing FALSE returns the child's own system menu, whose items fill the popup.
        std::unique_ptr<INUVMenuSource> pMenu = CNUVMenuSourceWin32::FromHandle(::GetSystemMenu(hChild, FALSE));
        if (pPopup && pMenu && pPopup->GetCommandBarControls())
        {
            CNUVControls* pItems = pPopup->GetCommandBarControls();
            pItems->LoadMenu(pMenu.get(), TRUE);
            for (int i = 0; i < pItems->GetCount(); i++)
            {
                CNUVControl* pItem = pItems->GetAt(i);
                // Negative IDs become 0 and fall outside the range, so they are skipped.
                const UINT nID = static_cast<UINT>(std::max(pItem->GetID(), 0));
                if (nID < kFirstSysCommand || nID > kLastSysCommand)
                    continue;
                // The framework's prompt of a system command.
                pItem->SetFlags(pItem->GetFlags() | NUV_CONTROLFLAG_MANUALUPDATE);
                CString strPrompt;
                // The string ID is worked out from the command. For example, nID 0xF020 gives 0x20
                // / 16 = 2, so string 0xEF02 is loaded.
                if (strPrompt.LoadString((nID - kFirstSysCommand) / 16 + 0xEF00))
                    pItem->SetDescription(strPrompt);
            }
        }
    }
    // A button is added only when the child has the matching style bit and the bar's hide flag is
    // clear. For example, a child without WS_MINIMIZEBOX gets no minimize button. pszGlyph becomes
    // the button's caption.
    const struct
    {
        UINT nID;
        DWORD dwNeeds;
        DWORD dwHideFlag;
        const char* pszGlyph;
    } arButtons[] = {
        {NUV_ID_MENUBAR_MINIMIZE, WS_MINIMIZEBOX, NUV_BARFLAG_HIDEMINIMIZE, "0"},
        {NUV_ID_MENUBAR_RESTORE, WS_MAXIMIZEBOX, NUV_BARFLAG_HIDEMAXIMIZE, "2"},
        {NUV_ID_MENUBAR_CLOSE, WS_SYSMENU, NUV_BARFLAG_HIDECLOSE, "r"},
    };
    for (const auto& button : arButtons)
    {
        if (!(dwStyle & button.dwNeeds) || (m_dwFlags & button.dwHideFlag))
            continue;
        CNUVControl* pButton = m_pControls->Add(nuvControlButton, static_cast<int>(button.nID), "", -1, /*bTemporary=*/TRUE);
        if (!pButton)
            continue;
        pButton->SetCaption(button.pszGlyph);
        pButton->SetFlags(pButton->GetFlags() | NUV_CONTROLFLAG_MANUALUPDATE);
    }
    // The buttons are as tall as the menus: the bar keeps its height, the frame its layout.
    Relayout();
}

BOOL CNUVMenuBar::ExecuteWindowCommand(UINT nID)
{
    UINT nCommand = 0;
    // Maps the bar's window buttons to system commands, and passes through IDs that are already in
    // the system range.
    if (nID == NUV_ID_MENUBAR_CLOSE)
        nCommand = SC_CLOSE;
    else if (nID == NUV_ID_MENUBAR_RESTORE)
        nCommand = SC_RESTORE;
    else if (nID == NUV_ID_MENUBAR_MINIMIZE)
        nCommand = SC_MINIMIZE;
    else if (nID >= kFirstSysCommand && nID <= kLastSysCommand)
        nCommand = nID;
    BOOL bMaximized = FALSE;
    const HWND hChild = GetActiveChild(&bMaximized);
    // FALSE when the ID is not a window command or no document is active; the command goes to the
    // active child even if it is not maximized.
    if (!nCommand || !hChild)
        return FALSE;
    ::PostMessageA(hChild, WM_SYSCOMMAND, nCommand, 0);
    return TRUE;
}

void CNUVMenuBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == NUV_TIMER_REFRESH_MDIBUTTONS)
    {
        // Killed first, so the timer acts as a one-shot refresh.
        KillTimer(NUV_TIMER_REFRESH_MDIBUTTONS);
        RefreshMDIButtons();
        return;
    }
    CNUVToolBar::OnTimer(nIDEvent);
}

void CNUVMenuBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler)
{
    // A document window maximized or restored by its own caption: the buttons follow at idle
    // (rebuilt only when the active window or its state changed).
    if (m_hWndMDIClient)
        RefreshMDIButtons();
    CNUVToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHandler);
}

CSize CNUVMenuBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    const CSize sz = CNUVToolBar::CalcDynamicLayout(nLength, dwMode);
    // Buttons are moved only in a committed horizontal layout; measuring passes and vertical bars
    // keep the base result.
    if (!(dwMode & LM_COMMIT) || !IsHorizontal())
        return sz;
    // The window buttons sit at the right end of the bar.
    int nRight = static_cast<int>(sz.cx - GetPaintManager()->GetBarBorders(GetPaintInfo()).right);
    for (int i = m_pControls->GetCount() - 1; i >= 0; i--)
    {
        CNUVControl* pControl = m_pControls->GetAt(i);
        // Only the trailing run of window buttons is moved. The system-menu control, or any other
        // control, ends the walk, so it keeps its place.
        if (!pControl->IsTemporary() || !IsWindowButton(pControl->GetID()) || pControl->GetID() == static_cast<int>(NUV_ID_MENUBAR_SYSMENU))
            break;
        CRect rc = pControl->GetRect();
        // Example: sz.cx 500 with a right border of 2 gives nRight 498. A 20-wide close button at
        // left 100 moves to 478-498, and the next button moves to 458-478. The walk stops at an
        // empty rectangle or where a button would have to move left.
        if (rc.IsRectEmpty() || nRight - rc.Width() < rc.left)
            break;
        const int nWidth = rc.Width();
        rc.left = nRight - nWidth;
        rc.right = nRight;
        nRight -= nWidth;
        pControl->SetRect(rc);
    }
    return sz;
}
