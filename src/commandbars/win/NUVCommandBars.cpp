/*
 * Manages a frame's command bars: the toolbars and menu bar it owns, four dock bars, shared
 * option, shortcut and action objects, and the stack of open popup bars. BindSite sets the site
 * window that bar creation, frame layout and notifications go to. Frame messages pass through
 * FilterFrameMessage, NoteFrameInput and FilterFrameKey, which turn Alt, F10, mnemonics and
 * shortcuts into keyboard tracking or commands. Opening a popup pushes it on the track stack, and
 * a local message loop routes mouse and keys to the open bars until the stack empties. A reference
 * is held for each listed toolbar, each tracked popup and the tracking bar, and released when each
 * leaves.
 */
#include "commandbars/win/NUVCommandBars.h"

#include <algorithm>

#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVControlToolbars.h"
#include "commandbars/NUVImageManager.h"
#include "commandbars/themes/NUVPaintManager.h"
#include "commandbars/win/NUVDockBar.h"
#include "commandbars/win/NUVMenuBar.h"
#include "commandbars/win/NUVMenuSourceWin32.h"
#include "commandbars/win/NUVPopupBar.h"
#include "common/NUVPropExchangeIniFile.h"
#include "common/NUVPropExchangeRegistry.h"
#include "common/win/NUVRegistryKeyWin32.h"
#include "framework/base/Exceptions.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/WinApp.h"
#include "framework/win/ThreadState.h"

IMPLEMENT_DYNCREATE(CNUVCommandBars, CCmdTarget)

namespace
{
// Dock bar ids and styles, top, bottom, left, right.
const UINT g_arDockBarIDs[4] = {0xE81B, 0xE81E, 0xE81C, 0xE81D};
// Index i in both tables is the dock position passed to CNUVDockBar and GetDockBar, so the two
// tables must keep the same order.
const DWORD g_arDockBarStyles[4] = {0x2800, 0x8200, 0x1400, 0x4100};
constexpr DWORD kDockBarWindowStyle = 0x56000000;

// The record of NUV_WM_CONTROLNOTIFY.
struct NUV_CONTROL_NOTIFY
{
    // ExecuteControl passes this record by address in lParam and keeps it on its stack, so a
    // handler may read it only during the SendMessage.
    UINT nCode;
    UINT nID;
    CNUVControl* pControl;
};

// Casting through short keeps the sign, so a point left of or above the origin gives a negative
// coordinate: a low word of 0xFFF6 yields -10.
int XOfLParam(LPARAM lParam)
{
    return static_cast<short>(LOWORD(lParam));
}

int YOfLParam(LPARAM lParam)
{
    return static_cast<short>(HIWORD(lParam));
}

BOOL IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Also counts the non-client mouse range, so clicks on a window's caption or border take part in
// tracking.
BOOL IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Only presses count, not double-clicks or releases. RouteTrackingMouse uses this to decide that a
// click outside every bar ends tracking.
BOOL IsButtonDown(UINT message)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return TRUE;
    }
    return FALSE;
}
}

// Each shared object starts with the reference this manager holds and the destructor releases.
// Setting the cue mode here reads the system setting before any bar paints.
CNUVCommandBars::CNUVCommandBars()
    : m_pOptions(new CNUVCommandBarsOptions), m_pContextMenus(new CNUVCommandBarsContextMenus),
      m_pShortcutManager(new CNUVShortcutManager), m_pActions(new CNUVControlActions)
{
    SetKeyboardCuesMode(nuvKeyboardCuesShowWindowsDefault);
}

CNUVCommandBars::~CNUVCommandBars()
{
    // Popups close first, so their references and the tracking bar's are released before the
    // toolbars go.
    CloseAllPopups();
    m_pDragControl = nullptr;
    m_pContextMenus->InternalRelease();
    // With the lock set, each Remove and the final relayout inside RemoveAll return at once
    // instead of laying out the frame.
    m_bLockLayout = TRUE;
    RemoveAll();
    // Dock bars are owned directly, not by reference count: each window is destroyed before its
    // object is deleted.
    for (CNUVDockBar*& pDockBar : m_pDockBars)
    {
        if (pDockBar)
        {
            if (pDockBar->m_hWnd)
                pDockBar->DestroyWindow();
            delete pDockBar;
            pDockBar = nullptr;
        }
    }
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pShortcutManager->InternalRelease();
    m_pOptions->InternalRelease();
    m_pActions->InternalRelease();
}

void CNUVCommandBars::BindSite(CWnd* pSite)
{
    m_pSite = pSite;
    NUV_CMDHANDLERINFO info{};
    // m_bCustomizable is set only when the site answers NUV_ID_CUSTOMIZE. A null site turns off
    // customizing, right-to-left layout and the frame accelerator source.
    m_bCustomizable = pSite && pSite->OnCmdMsg(NUV_ID_CUSTOMIZE, CN_COMMAND, nullptr, &info);
    m_bRightToLeft = pSite && pSite->m_hWnd && (pSite->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    auto* pFrame = pSite ? DYNAMIC_DOWNCAST(CFrameWnd, pSite) : nullptr;
    // A frame's accelerator table becomes a shortcut source. A site that is not a frame clears it.
    m_pShortcutManager->SetFrameAccelSource(pFrame ? &pFrame->m_hAccelTable : nullptr);
}

void CNUVCommandBars::UpdateShortcutTexts(CNUVCommandBar* pBar)
{
    if (!pBar || !m_pOptions->m_bAutoShortcutText)
        return;
    // Context menus (a popup bar at the top of the chain) show no shortcuts unless asked to.
    const CNUVCommandBar* pRoot = pBar;
    // Walks from a popup through the control that opened it up to the root bar. A root that is
    // still a popup means the chain began as a context menu. The walk stops after 64 steps, so a
    // cycle of owners cannot loop forever.
    for (int nDepth = 0; nDepth < 64 && pRoot->IsPopupBar(); nDepth++)
    {
        const CNUVControlPopup* pOwner = static_cast<const CNUVPopupBar*>(pRoot)->GetControlPopup();
        if (!pOwner || !pOwner->GetParent())
            break;
        pRoot = pOwner->GetParent();
    }
    // With bNone set, every visible control in a context menu gets empty shortcut text unless
    // m_bContextMenuShortcuts is set. Hidden controls keep whatever text they had.
    const BOOL bNone = pRoot->IsPopupBar() && !m_pOptions->m_bContextMenuShortcuts;
    CNUVControls* pControls = pBar->GetControls();
    for (int i = 0; i < pControls->GetCount(); i++)
    {
        CNUVControl* pControl = pControls->GetAt(i);
        if (!pControl->IsVisible())
            continue;
        // The text stays empty when no shortcut is found or the id is not positive, so text left
        // by an earlier lookup is cleared.
        CString strText;
        if (!bNone && pControl->GetID() > 0)
            m_pShortcutManager->LookupShortcutText(pControl->GetID(), strText);
        pControl->SetShortcutTextAuto(strText);
    }
}

// Only missing dock bars are made, so a second call creates nothing new. A failed Create deletes
// that one bar and throws, leaving the bars made before it in place.
void CNUVCommandBars::CreateDockBars()
{
    for (int i = 0; i < 4; i++)
    {
        if (m_pDockBars[i])
            continue;
        m_pDockBars[i] = new CNUVDockBar(this, i);
        if (!m_pDockBars[i]->Create(m_pSite, kDockBarWindowStyle | g_arDockBarStyles[i], g_arDockBarIDs[i]))
        {
            delete m_pDockBars[i];
            m_pDockBars[i] = nullptr;
            AfxThrowMemoryException();
        }
    }
}

// Any position outside 0..3 gives null, so callers can pass a bar's position without checking it.
CNUVDockBar* CNUVCommandBars::GetDockBar(int nPosition) const
{
    return nPosition >= 0 && nPosition < 4 ? m_pDockBars[nPosition] : nullptr;
}

CNUVPaintManager* CNUVCommandBars::GetPaintManager() const
{
    // A manager with no paint manager of its own uses the global one, and SetPaintManager(nullptr)
    // returns to it.
    return m_pPaintManager ? m_pPaintManager : CNUVPaintManager::GetGlobal();
}

void CNUVCommandBars::SetPaintManager(CNUVPaintManager* pPaintManager)
{
    // The new manager is referenced before the old one is released, so passing the current manager
    // again does not free it during the swap.
    if (pPaintManager)
        pPaintManager->InternalAddRef();
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
    m_pPaintManager = pPaintManager;
    if (m_pPaintManager)
        m_pPaintManager->UpdateMetrics();
    RepaintAllBars();
}

CNUVImageManager* CNUVCommandBars::GetImageManagerOrGlobal() const
{
    return m_pImageManager ? m_pImageManager : CNUVImageManager::GetGlobal();
}

void CNUVCommandBars::SetImageManager(CNUVImageManager* pImageManager)
{
    if (pImageManager)
        pImageManager->InternalAddRef();
    if (m_pImageManager)
        m_pImageManager->InternalRelease();
    m_pImageManager = pImageManager;
}

CNUVCommandBar* CNUVCommandBars::AskSiteForBar(NUV_COMMANDBAR_CREATE_INFO& info)
{
    if (!m_pSite || !m_pSite->m_hWnd)
        return nullptr;
    // The site supplies a bar by returning nonzero and filling info.pCommandBar. Both must hold,
    // or the caller builds a default bar.
    if (m_pSite->SendMessage(NUV_WM_CREATECOMMANDBAR, 0, reinterpret_cast<LPARAM>(&info)) && info.pCommandBar)
        return info.pCommandBar;
    return nullptr;
}

CNUVMenuBar* CNUVCommandBars::SetMenu(LPCTSTR pszCaption, UINT nMenuID)
{
    auto* pMenuBar = new CNUVMenuBar;
    pMenuBar->SetCommandBars(this);
    pMenuBar->m_strTitle = pszCaption;
    pMenuBar->SetBarID(NUV_BARID_MENUBAR);
    // On failure the bar may already sit in the top dock bar, so it is taken out there before its
    // creation reference is dropped.
    if (!pMenuBar->Create(m_pSite, nuvBarTop) || (nMenuID != 0 && !pMenuBar->LoadMenuResource(nMenuID)))
    {
        if (CNUVDockBar* pDockBar = GetDockBar(nuvBarTop))
            pDockBar->RemoveCommandBar(pMenuBar);
        pMenuBar->InternalRelease();
        return nullptr;
    }
    // With a resource id, the loaded controls are recorded as the original set and the id is kept
    // in m_nMenuID. With id 0 the menu bar starts empty.
    if (nMenuID != 0)
    {
        pMenuBar->GetControls()->SnapshotOriginalControls();
        m_nMenuID = nMenuID;
    }
    // The creation reference becomes the list's reference, which Remove later releases.
    m_arToolBars.push_back(pMenuBar);
    // The menu bar hooks the site frame. FilterFrameMessage undoes the hook with UnhookFrame on
    // WM_DESTROY.
    pMenuBar->HookFrame(m_pSite);
    RelayoutFrame(FALSE);
    return pMenuBar;
}

CNUVToolBar* CNUVCommandBars::Add(LPCTSTR pszCaption, int nPosition, const CRuntimeClass* pToolBarClass)
{
    const CRuntimeClass* pClass = pToolBarClass ? pToolBarClass : RUNTIME_CLASS(CNUVToolBar);
    // A class not derived from CNUVToolBar gives null instead of an object of the wrong type.
    CObject* pObject = pClass->IsDerivedFrom(RUNTIME_CLASS(CNUVToolBar)) ? pClass->CreateObject() : nullptr;
    auto* pBar = static_cast<CNUVToolBar*>(pObject);
    if (!pBar)
        return nullptr;
    pBar->SetCommandBars(this);
    pBar->m_strTitle = pszCaption;
    // A failed Create is undone as in SetMenu, using the dock bar of the requested position.
    if (!pBar->Create(m_pSite, nPosition))
    {
        if (CNUVDockBar* pDockBar = GetDockBar(nPosition))
            pDockBar->RemoveCommandBar(pBar);
        pBar->InternalRelease();
        return nullptr;
    }
    m_arToolBars.push_back(pBar);
    RelayoutFrame(FALSE);
    return pBar;
}

CNUVToolBar* CNUVCommandBars::CreateCustomToolBar(LPCTSTR pszCaption, UINT nBarID, BOOL bTearOff)
{
    NUV_COMMANDBAR_CREATE_INFO info;
    info.bCustomBar = TRUE;
    info.bTearOffBar = bTearOff;
    info.pszCaption = pszCaption;
    info.nID = nBarID;
    CNUVToolBar* pBar = nullptr;
    // A bar supplied by the site that is not a CNUVToolBar is ignored. A default toolbar is then
    // made: floating for a tear-off, docked at the top otherwise.
    if (CNUVCommandBar* pSupplied = AskSiteForBar(info))
        pBar = DYNAMIC_DOWNCAST(CNUVToolBar, pSupplied);
    if (!pBar)
    {
        pBar = new CNUVToolBar;
        pBar->SetCommandBars(this);
        pBar->m_strTitle = pszCaption;
        if (!pBar->Create(m_pSite, bTearOff ? nuvBarFloating : nuvBarTop))
        {
            if (CNUVDockBar* pDockBar = GetDockBar(nuvBarTop))
                pDockBar->RemoveCommandBar(pBar);
            pBar->InternalRelease();
            return nullptr;
        }
    }
    // Whichever bar results, supplied or made here, gets the given id and is marked as not built
    // in.
    pBar->SetBarID(nBarID);
    pBar->SetBuiltIn(FALSE);
    pBar->SetTearOff(bTearOff);
    m_arToolBars.push_back(pBar);
    // A tear-off floats, so the frame's docked layout does not change.
    if (!bTearOff)
        RelayoutFrame(FALSE);
    return pBar;
}

CNUVToolBar* CNUVCommandBars::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_arToolBars[static_cast<size_t>(nIndex)] : nullptr;
}

CNUVMenuBar* CNUVCommandBars::GetMenuBar() const
{
    // The menu bar is found by its reserved id. A toolbar given NUV_BARID_MENUBAR that is not a
    // CNUVMenuBar therefore gives null.
    CNUVToolBar* pBar = FindBarById(NUV_BARID_MENUBAR);
    return pBar ? DYNAMIC_DOWNCAST(CNUVMenuBar, pBar) : nullptr;
}

CNUVToolBar* CNUVCommandBars::FindBarById(UINT nBarID) const
{
    // Zero always gives null. With duplicate ids, the bar listed earliest wins.
    if (nBarID == 0)
        return nullptr;
    for (CNUVToolBar* pBar : m_arToolBars)
    {
        if (pBar->GetBarID() == nBarID)
            return pBar;
    }
    return nullptr;
}

void CNUVCommandBars::Remove(CNUVToolBar* pBar)
{
    // A bar not in the list is ignored. The order is hide, undock, relayout, destroy, release: the
    // frame lays out while the window is hidden and out of its dock bar, and the list's reference
    // goes last so the object still exists for DestroyWindow.
    auto it = std::find(m_arToolBars.begin(), m_arToolBars.end(), pBar);
    if (it == m_arToolBars.end())
        return;
    m_arToolBars.erase(it);
    if (pBar->m_hWnd)
        pBar->ShowWindow(SW_HIDE);
    if (CNUVDockBar* pDockBar = GetDockBar(pBar->GetPosition()))
        pDockBar->RemoveCommandBar(pBar);
    RelayoutFrame(FALSE);
    if (pBar->m_hWnd)
        pBar->DestroyWindow();
    pBar->InternalRelease();
}

void CNUVCommandBars::RemoveAll()
{
    // The lock turns each Remove's relayout into nothing. One relayout follows, itself skipped if
    // the caller had already locked layout. Removing from the back avoids shifting the vector.
    const BOOL bLocked = m_bLockLayout;
    m_bLockLayout = TRUE;
    while (!m_arToolBars.empty())
        Remove(m_arToolBars.back());
    m_bLockLayout = bLocked;
    RelayoutFrame(FALSE);
}

void CNUVCommandBars::ToggleVisible(int nIndex)
{
    CNUVToolBar* pBar = GetAt(nIndex);
    if (!pBar)
        return;
    pBar->SetVisible(!pBar->IsVisible());
    // The visibility change is recorded as a change to the options; RestoreOptions clears this
    // mark.
    m_pOptions->m_bDirty = TRUE;
}

void CNUVCommandBars::RelayoutFrame(BOOL bDelay)
{
    // Does nothing while layout is locked or the site has no window.
    if (m_bLockLayout || !m_pSite || !m_pSite->m_hWnd)
        return;
    // A frame lays out through its own layout, delayed until idle when bDelay is set.
    if (auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, m_pSite))
    {
        if (bDelay)
            pFrame->DelayRecalcLayout();
        else
            pFrame->RecalcLayout();
        return;
    }
    // Any other site gets a WM_SIZE built from its current client size: an 800x600 client sends
    // MAKELPARAM(800, 600).
    CRect rc;
    m_pSite->GetClientRect(&rc);
    m_pSite->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
}

void CNUVCommandBars::RepaintAllBars()
{
    // Layout stays locked while each visible bar relays out, so the frame is not laid out once per
    // bar. After that, every child of the site is invalidated and the frame is laid out a single
    // time.
    m_bLockLayout = TRUE;
    for (CNUVToolBar* pBar : m_arToolBars)
    {
        if (pBar->m_hWnd && pBar->IsVisible())
            pBar->Relayout();
    }
    if (m_pSite && m_pSite->m_hWnd)
    {
        for (HWND hChild = ::GetWindow(m_pSite->m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            ::InvalidateRect(hChild, nullptr, TRUE);
    }
    m_bLockLayout = FALSE;
    RelayoutFrame(FALSE);
    // SWP_FRAMECHANGED and WM_NCPAINT make the site redraw its non-client area with the new
    // metrics.
    if (m_pSite && m_pSite->m_hWnd)
    {
        ::SetWindowPos(m_pSite->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        m_pSite->SendMessage(WM_NCPAINT);
    }
}

BOOL CNUVCommandBars::IsHiddenCommand(UINT nID) const
{
    return m_pOptions->IsHiddenCommand(nID);
}

BOOL CNUVCommandBars::IsHiddenControl(CNUVControl* pControl) const
{
    // m_bAlwaysShowFullMenus overrides every other rule, and a null control is never hidden.
    if (!pControl || m_pOptions->m_bAlwaysShowFullMenus)
        return FALSE;
    if (pControl->GetID() > 0 && IsHiddenCommand(static_cast<UINT>(pControl->GetID())))
        return TRUE;
    // A popup counts as hidden only when m_bAutoHideUnusedPopups is set, it has at least one
    // child, and every child is hidden, checked recursively. An empty popup stays shown. Example:
    // a popup whose two children are both hidden commands is hidden, and adding one shown child
    // makes it show.
    auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pControl);
    if (!pPopup || !m_pOptions->m_bAutoHideUnusedPopups)
        return FALSE;
    CNUVControls* pChild = pPopup->GetCommandBarControls();
    if (!pChild || pChild->GetCount() == 0)
        return FALSE;
    for (int i = 0; i < pChild->GetCount(); i++)
    {
        if (!IsHiddenControl(pChild->GetAt(i)))
            return FALSE;
    }
    return TRUE;
}

void CNUVCommandBars::SetKeyboardCuesMode(int nMode)
{
    m_pOptions->m_nKeyboardCuesShow = nMode;
    m_bCuesToggle = FALSE;
    // In Windows-default mode the system setting decides. If it hides cues, they start hidden and
    // m_bCuesToggle lets Alt show them for a while through ShowKeyboardCues.
    BOOL bShown = nMode != nuvKeyboardCuesShowNever;
    if (nMode == nuvKeyboardCuesShowWindowsDefault)
    {
        BOOL bSystemShows = TRUE;
        // If the query fails, bSystemShows stays TRUE and cues are shown.
        if (::SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &bSystemShows, 0) && !bSystemShows)
        {
            bShown = FALSE;
            m_bCuesToggle = TRUE;
        }
    }
    // Bars repaint only when the shown state actually changes.
    if (bShown != m_bCuesShown)
    {
        m_bCuesShown = bShown;
        for (CNUVToolBar* pBar : m_arToolBars)
            pBar->RedrawControl(nullptr);
    }
}

void CNUVCommandBars::ShowKeyboardCues(BOOL bShow)
{
    // Acts only in toggle mode or while customizing, and customizing forces cues on whatever bShow
    // says. The toolbars and every open popup repaint.
    if (!m_bCuesToggle && !m_bCustomizing)
        return;
    if (m_bCustomizing)
        bShow = TRUE;
    if (bShow == m_bCuesShown)
        return;
    m_bCuesShown = bShow;
    for (CNUVToolBar* pBar : m_arToolBars)
        pBar->RedrawControl(nullptr);
    for (CNUVPopupBar* pPopup : m_arTrackStack)
        pPopup->RedrawControl(nullptr);
}

void CNUVCommandBars::OnSetPreviewMode(BOOL bPreview)
{
    if (bPreview == m_bInPreview)
        return;
    m_bInPreview = bPreview;
    // Entering preview hides each visible toolbar and remembers exactly those. Shortcuts stay off
    // for the whole preview.
    if (bPreview)
    {
        m_arHiddenForPreview.clear();
        for (CNUVToolBar* pBar : m_arToolBars)
        {
            if (pBar->IsVisible())
            {
                m_arHiddenForPreview.push_back(pBar);
                pBar->SetVisible(FALSE);
            }
        }
        m_pShortcutManager->DisableShortcuts(TRUE);
    }
    else
    {
        // On leaving, only remembered bars still in the list are shown again, so a bar removed
        // during preview is not touched.
        for (CNUVToolBar* pBar : m_arHiddenForPreview)
        {
            if (std::find(m_arToolBars.begin(), m_arToolBars.end(), pBar) != m_arToolBars.end())
                pBar->SetVisible(TRUE);
        }
        m_arHiddenForPreview.clear();
        m_pShortcutManager->DisableShortcuts(FALSE);
    }
    RelayoutFrame(FALSE);
}

CFrameWnd* CNUVCommandBars::GetUpdateTarget() const
{
    // Null when the site is not a frame; callers then have no frame for command updates or status
    // text.
    return m_pSite ? DYNAMIC_DOWNCAST(CFrameWnd, m_pSite) : nullptr;
}

BOOL CNUVCommandBars::FilterFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // TRUE means the message is consumed and *pResult is the frame's result. FALSE lets the frame
    // handle it as usual, even after side effects such as closing popups.
    switch (message)
    {
    case WM_CLOSE:
        // The frame cannot close while the bars are being customized.
        if (m_bCustomizing)
        {
            *pResult = 0;
            return TRUE;
        }
        break;
    case WM_SYSCOLORCHANGE:
        // System colours feed the paint metrics, so the metrics are reread before the bars
        // repaint.
        GetPaintManager()->UpdateMetrics();
        RepaintAllBars();
        break;
    case WM_SETTINGCHANGE:
        // A settings change can flip the system keyboard-cue setting, so the current mode is
        // applied again.
        GetPaintManager()->UpdateMetrics();
        SetKeyboardCuesMode(m_pOptions->m_nKeyboardCuesShow);
        RepaintAllBars();
        break;
    case WM_DESTROY:
        // The frame's own menu goes back before the windows go.
        if (CNUVMenuBar* pMenuBar = GetMenuBar())
            pMenuBar->UnhookFrame();
        break;
    case WM_ACTIVATEAPP:
        // Popups close when another application is activated; activation of this one changes
        // nothing.
        if (!wParam)
            CloseAllPopups();
        break;
    case WM_ACTIVATE:
        // Another window of the program took the activation (and the keyboard): the open menus
        // close, as they do when another program does. The bars' own windows never activate.
        if (LOWORD(wParam) == WA_INACTIVE && IsTracking())
        {
            // A window whose class is neither bar class, or whose class cannot be read into the
            // 16-character buffer, ends tracking.
            char szClass[16] = {};
            const HWND hNext = reinterpret_cast<HWND>(lParam);
            if (!hNext || !::GetClassNameA(hNext, szClass, sizeof(szClass)) ||
                (lstrcmpA(szClass, "NUVPopupBar") != 0 && lstrcmpA(szClass, "NUVToolBar") != 0))
                CloseAllPopups();
        }
        break;
    case WM_CANCELMODE:
        CloseAllPopups();
        break;
    case WM_COMMAND:
    {
        // Only commands with lParam 0 are redirected; a command sent by a child control carries
        // that control's window in lParam.
        const UINT nID = LOWORD(wParam);
        // An edit box with the focus takes the editing commands itself.
        const HWND hFocus = ::GetFocus();
        char szClass[16] = {};
        // With focus in an edit control, copy, cut, paste, undo and clear become the matching edit
        // messages, and select all becomes EM_SETSEL(0, -1), which selects the whole text.
        if (lParam == 0 && hFocus && ::GetClassNameA(hFocus, szClass, sizeof(szClass)) && lstrcmpiA(szClass, "Edit") == 0)
        {
            UINT nMessage = 0;
            switch (nID)
            {
            case ID_EDIT_COPY: nMessage = WM_COPY; break;
            case ID_EDIT_CUT: nMessage = WM_CUT; break;
            case ID_EDIT_PASTE: nMessage = WM_PASTE; break;
            case ID_EDIT_UNDO: nMessage = WM_UNDO; break;
            case ID_EDIT_CLEAR: nMessage = WM_CLEAR; break;
            case ID_EDIT_SELECT_ALL: ::SendMessageA(hFocus, EM_SETSEL, 0, -1); *pResult = 0; return TRUE;
            }
            if (nMessage)
            {
                ::SendMessageA(hFocus, nMessage, 0, 0);
                *pResult = 0;
                return TRUE;
            }
        }
        // Help is redirected only when a help context is set and the site has a NUV_ID_HELP
        // handler. The stored context goes out with the help message.
        if (nID == NUV_ID_HELP && m_nHelpContext > 0 && m_pSite)
        {
            NUV_CMDHANDLERINFO info{};
            if (m_pSite->OnCmdMsg(NUV_ID_HELP, CN_COMMAND, nullptr, &info))
            {
                m_pSite->SendMessage(0x037F /* WM_COMMANDHELP */, 0, static_cast<LPARAM>(m_nHelpContext) + 0x10000);
                *pResult = 0;
                return TRUE;
            }
        }
        break;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0 && m_bAltPressSpoiled)
        {
            // The release of an Alt that went with a click or another key: no menu mode, as on
            // Windows (Wine's default handling sends the command all the same).
            m_bAltPressSpoiled = FALSE;
            *pResult = 0;
            return TRUE;
        }
        // Shift held, an open popup or customizing leaves the message to the frame.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0 && !IsTracking() && !m_bCustomizing &&
            !(::GetKeyState(VK_SHIFT) & 0x8000))
        {
            // Alt alone or F10: the menu bar takes the keyboard instead of the frame's own menu.
            CNUVMenuBar* pMenuBar = GetMenuBar();
            if (pMenuBar && pMenuBar->IsVisible() && pMenuBar->m_hWnd)
            {
                TrackKeyboardMode(pMenuBar);
                *pResult = 0;
                return TRUE;
            }
        }
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam != 0 && lParam != ' ' && !m_bCustomizing)
        {
            // Alt with a key no control of the bars answered: the frame has no menu of its own
            // to search, so the key only beeps (the system menu stays for Alt+Space).
            CNUVMenuBar* pMenuBar = GetMenuBar();
            if (pMenuBar && pMenuBar->IsVisible() && pMenuBar->m_hWnd)
            {
                ::MessageBeep(0);
                *pResult = 0;
                return TRUE;
            }
        }
        // Any other nonzero system command, such as move or size, closes the open popups.
        if ((wParam & 0xFFF0) != SC_KEYMENU && wParam != 0 && !m_bCustomizing)
            CloseAllPopups();
        break;
    case WM_IDLEUPDATECMDUI:
        // Floating toolbars are not children of the frame: the frame's idle update does not reach them.
        for (CNUVToolBar* pBar : m_arToolBars)
        {
            if (pBar->IsFloating() && pBar->m_hWnd && pBar->IsWindowVisible())
                pBar->OnUpdateCmdUI(GetUpdateTarget(), static_cast<BOOL>(wParam));
        }
        break;
    }
    return FALSE;
}

void CNUVCommandBars::NoteFrameInput(const MSG* pMsg)
{
    // Records whether the current Alt press was spoiled by another key or a mouse click while Alt
    // was held. FilterFrameMessage reads this to skip menu mode when Alt is released.
    const BOOL bAltHeld = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    switch (pMsg->message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (pMsg->wParam == VK_MENU || pMsg->wParam == VK_LMENU || pMsg->wParam == VK_RMENU)
        {
            // Bit 30 marks auto-repeat, so only a fresh Alt press resets the flag.
            if (!(pMsg->lParam & (1 << 30)))   // a new press, not the key's repeat
                m_bAltPressSpoiled = FALSE;
        }
        else
            m_bAltPressSpoiled = bAltHeld;   // F10 alone still opens the menu bar
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
        // A click counts against the menu only if Alt is held at that moment.
        m_bAltPressSpoiled = bAltHeld;
        break;
    }
}

BOOL CNUVCommandBars::FilterFrameKey(MSG* pMsg)
{
    const UINT message = pMsg->message;
    const BOOL bTracking = IsTracking();
    // TRUE swallows the message. Bit 29 is the context code, set when Alt is down. Only an
    // enabled, active site that is not tracking takes part.
    if (message == WM_SYSKEYDOWN && (pMsg->lParam & (1 << 29)) && !bTracking && m_pSite && m_pSite->IsWindowEnabled() &&
        ::GetActiveWindow() == m_pSite->m_hWnd)
    {
        if (pMsg->wParam == VK_MENU)
        {
            ShowKeyboardCues(TRUE);
            return FALSE;
        }
        if (m_pOptions->m_nKeyboardCuesUse == NUV_KEYBOARDCUES_USE_NONE)
            return FALSE;
        CNUVMenuBar* pMenuBar = GetMenuBar();
        if (pMenuBar && pMenuBar->IsVisible())
        {
            // The key is mapped to its character and offered to the visible menu bar as a
            // mnemonic: Alt+F tries the character F.
            const UINT nChar = ::MapVirtualKeyA(static_cast<UINT>(pMsg->wParam), MAPVK_VK_TO_CHAR) & 0xFFFF;
            if (nChar && pMenuBar->HandleMnemonic(nChar))
                return TRUE;
        }
        return FALSE;
    }
    // Releasing any key hides cues that Alt showed in toggle mode, unless a menu is open.
    if ((message == WM_SYSKEYUP || message == WM_KEYUP) && m_bCuesToggle && m_bCuesShown && !bTracking)
    {
        ShowKeyboardCues(FALSE);
        return FALSE;
    }
    // While tracking, context-menu requests and system key releases are swallowed.
    if ((message == WM_CONTEXTMENU || message == WM_SYSKEYUP) && bTracking)
        return TRUE;
    // Every other key message goes through the shortcut table, and its answer decides whether the
    // message is swallowed.
    if (IsKeyMessage(message) && m_pSite)
        return m_pShortcutManager->TranslateShortcut(m_pSite->m_hWnd, pMsg);
    return FALSE;
}

CNUVCommandBar* CNUVCommandBars::CreatePopupBar(CNUVControl* pOwner)
{
    NUV_COMMANDBAR_CREATE_INFO info;
    info.bPopup = TRUE;
    // A negative owner id is sent to the site as 0.
    info.nID = pOwner ? static_cast<UINT>(std::max(pOwner->GetID(), 0)) : 0;
    CNUVCommandBar* pBar = AskSiteForBar(info);
    // A supplied bar that is not a popup, or no bar at all, gives a plain CNUVPopupBar instead.
    if (!pBar || !pBar->IsPopupBar())
        pBar = new CNUVPopupBar;
    pBar->SetCommandBars(this);
    return pBar;
}

void CNUVCommandBars::ReleaseBar(CNUVCommandBar* pBar)
{
    if (!pBar)
        return;
    // A tracked popup first closes itself and every popup above it by keeping only the one below
    // it, or none for the bottom popup. The caller's reference is released after that.
    if (auto* pPopup = DYNAMIC_DOWNCAST(CNUVPopupBar, pBar))
    {
        auto it = std::find(m_arTrackStack.begin(), m_arTrackStack.end(), pPopup);
        if (it != m_arTrackStack.end())
            ClosePopupsAbove(it == m_arTrackStack.begin() ? nullptr : *(it - 1));
    }
    pBar->InternalRelease();
}

CNUVControls* CNUVCommandBars::GetBarControls(CNUVCommandBar* pBar)
{
    return pBar ? pBar->GetControls() : nullptr;
}

void CNUVCommandBars::OnControlsChanged(CNUVControls* pControls)
{
    CNUVCommandBar* pBar = pControls ? pControls->GetParent() : nullptr;
    // Only a visible bar relays out. A docked or floating bar also asks for a delayed frame
    // relayout, which popups never do.
    if (pBar && pBar->m_hWnd && pBar->IsWindowVisible())
    {
        pBar->Relayout();
        if (!pBar->IsPopupBar())
            RelayoutFrame(TRUE);
    }
    // The frame's idleNotify flag is set even when no bar was laid out again.
    if (auto* pFrame = GetUpdateTarget())
        pFrame->m_nIdleFlags |= CFrameWnd::idleNotify;
}

void CNUVCommandBars::RedrawControl(CNUVControl* pControl)
{
    if (CNUVCommandBar* pBar = pControl ? pControl->GetParent() : nullptr)
        pBar->RedrawControl(pControl);
}

std::unique_ptr<INUVMenuSource> CNUVCommandBars::LoadMenuResource(UINT nID)
{
    return CNUVMenuSourceWin32::LoadResource(nID);
}

CNUVControl* CNUVCommandBars::OnCreateControl(NUV_CONTROL_CREATE_INFO& info)
{
    if (!m_pSite || !m_pSite->m_hWnd)
        return nullptr;
    // Cleared first so that a stale pointer left in info is not taken as the site's answer.
    info.pControl = nullptr;
    if (m_pSite->SendMessage(NUV_WM_CREATECONTROL, 0, reinterpret_cast<LPARAM>(&info)) && info.pControl)
        return info.pControl;
    return nullptr;
}

void CNUVCommandBars::OnControlCreated(NUV_CONTROL_CREATE_INFO& info)
{
    if (m_pSite && m_pSite->m_hWnd)
        m_pSite->SendMessage(NUV_WM_AFTERCREATECONTROL, 0, reinterpret_cast<LPARAM>(&info));
}

void CNUVCommandBars::ExecuteControl(CNUVControl* pControl)
{
    // The control is referenced for the whole call, because closing popups or running the command
    // can release its bar.
    const CNUVControlPtr ptrControl = CNUVControlPtr::AddRef(pControl);
    const UINT nID = static_cast<UINT>(std::max(pControl->GetID(), 0));
    CNUVCommandBar* pBar = pControl->GetParent();
    CWnd* pOwner = pBar ? pBar->GetOwnerSite() : m_pSite;
    // Under TPM_RETURNCMD the id becomes the track result and no command runs.
    if (IsTracking() && (m_nTrackFlags & NUV_TPM_RETURNCMD))
    {
        m_nTrackResult = static_cast<int>(nID);
        CloseAllPopups();
        return;
    }
    if (pControl->GetCloseSubMenuOnClick())
        CloseAllPopups();
    // An id of 0, including a negative id clamped to 0, runs nothing beyond closing popups.
    if (nID == 0 || !pOwner || !pOwner->IsWindow())
        return;
    // The window buttons and system menu of a maximized document act on that document.
    if (CNUVMenuBar* pMenuBar = GetMenuBar(); pMenuBar && pMenuBar->ExecuteWindowCommand(nID))
        return;
    // TPM_NONOTIFY inside a tracking loop stops the command from being sent at all.
    if (m_nTrackFlags & TPM_NONOTIFY && m_bTrackingLoop)
        return;
    NUV_CONTROL_NOTIFY notify = {NUV_CN_EXECUTE, nID, pControl};
    // The owner first gets the control notification, then the extended command route. Only if both
    // decline does it get a plain WM_COMMAND.
    if (pOwner->SendMessage(NUV_WM_CONTROLNOTIFY, 0, reinterpret_cast<LPARAM>(&notify)) == 0 &&
        !pOwner->OnCmdMsg(nID, NUV_CN_EXECUTE_EXTENDED, &notify, nullptr))
        pOwner->SendMessage(WM_COMMAND, nID, 0);
    // A button that stayed pressed looks normal again, unless it is held down (repeating).
    if (pControl->GetPressed() && !pControl->IsTracking())
        pControl->SetPressed(FALSE);
}

void CNUVCommandBars::StartRepeatTimer(CNUVControl* pControl, UINT nInterval)
{
    if (CNUVCommandBar* pBar = pControl->GetParent())
        pBar->StartRepeatTimer(pControl, nInterval);
}

void CNUVCommandBars::StopRepeatTimer(CNUVControl* pControl)
{
    if (CNUVCommandBar* pBar = pControl->GetParent())
        pBar->StopRepeatTimer(pControl);
}

void CNUVCommandBars::GetMDIChildren(std::vector<NUV_MDICHILD_INFO>& arChildren, UINT& nActiveID)
{
    arChildren.clear();
    nActiveID = 0;
    // Only an MDI frame with a client window yields children; otherwise the list stays empty and
    // nActiveID stays 0.
    auto* pFrame = m_pSite ? DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pSite) : nullptr;
    if (!pFrame || !pFrame->m_hWndMDIClient)
        return;
    const HWND hActive = reinterpret_cast<HWND>(::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    for (HWND hChild = ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        // Children are listed in z-order, and each child's control id serves as its identifier.
        if (::GetWindow(hChild, GW_OWNER))
            continue;   // icon titles of minimized windows
        NUV_MDICHILD_INFO info;
        info.nID = static_cast<UINT>(::GetDlgCtrlID(hChild));
        // Titles longer than 511 characters are cut off.
        char szTitle[512] = {};
        ::GetWindowTextA(hChild, szTitle, sizeof(szTitle));
        info.strTitle = szTitle;
        info.bVisible = ::IsWindowVisible(hChild);
        arChildren.push_back(info);
        if (hChild == hActive)
            nActiveID = info.nID;
    }
}

void CNUVCommandBars::GetRecentFiles(std::vector<NUV_RECENTFILE_INFO>& arFiles)
{
    arFiles.clear();
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pApp->m_pRecentFileList)
        return;
    const CRecentFileList& list = *pApp->m_pRecentFileList;
    // Each entry pairs the display name with the full path at the same index. An app with no
    // recent file list gives an empty list.
    for (int i = 0; i < list.GetSize(); i++)
        arFiles.push_back({list.GetDisplayName(i), list[i]});
}

void CNUVCommandBars::GetToolbarList(std::vector<NUV_TOOLBAR_INFO>& arBars)
{
    arBars.clear();
    for (CNUVToolBar* pBar : m_arToolBars)
    {
        // Only closeable bars that offer the bar context menu are listed, and the menu bar never
        // is, whatever its flags.
        if (pBar->IsCloseable() && pBar->IsContextMenuPresent() && !pBar->IsKindOf(RUNTIME_CLASS(CNUVMenuBar)))
            arBars.push_back({pBar, pBar->GetTitle(), pBar->IsVisible()});
    }
}

void CNUVCommandBars::ToggleToolbar(CNUVCommandBar* pBar)
{
    auto it = std::find(m_arToolBars.begin(), m_arToolBars.end(), pBar);
    // A bar not owned by this manager is ignored.
    if (it != m_arToolBars.end())
        ToggleVisible(static_cast<int>(it - m_arToolBars.begin()));
}

void CNUVCommandBars::StoreOptions(LPCTSTR pszProfileName)
{
    CString strSection;
    // Profile "Main" gives section "Main-Options". The app's registry key is used when it opens,
    // and the profile INI file otherwise.
    strSection.Format("%s-Options", pszProfileName);
    std::unique_ptr<INUVRegistryKey> pAppKey = CNUVRegistryKeyWin32::OpenAppKey();
    CNUVPropExchangePtr ptrPX;
    if (pAppKey)
        ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, pAppKey.get(), strSection));
    else
        ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(FALSE, strSection, AfxGetApp() ? AfxGetApp()->m_strProfileName.GetString() : nullptr));
    ptrPX->UseDefaults(FALSE);
    // The section is cleared first, so values that are no longer written do not linger.
    ptrPX->ClearSection();
    ptrPX->ExchangeVersion();
    CNUVPaintManager* pPaint = GetPaintManager();
    // The paint manager's icon flags are copied into the options so they are saved with them.
    m_pOptions->m_bIconsWithShadow = pPaint->m_bIconsWithShadow;
    m_pOptions->m_bUseDisabledIcons = pPaint->m_bUseDisabledIcons;
    m_pOptions->m_bUseFadedIcons = pPaint->m_bUseFadedIcons;
    m_pOptions->DoPropExchange(ptrPX.Get(), TRUE);
}

void CNUVCommandBars::RestoreOptions(LPCTSTR pszProfileName)
{
    CString strSection;
    // Reads the same section and store that StoreOptions writes.
    strSection.Format("%s-Options", pszProfileName);
    std::unique_ptr<INUVRegistryKey> pAppKey = CNUVRegistryKeyWin32::OpenAppKey();
    CNUVPropExchangePtr ptrPX;
    if (pAppKey)
        ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, pAppKey.get(), strSection));
    else
        ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(TRUE, strSection, AfxGetApp() ? AfxGetApp()->m_strProfileName.GetString() : nullptr));
    ptrPX->UseDefaults(FALSE);
    try
    {
        ptrPX->ExchangeVersion();
        m_pOptions->DoPropExchange(ptrPX.Get(), TRUE);
    }
    catch (const CException&)
    {
        // Stored options that cannot be read leave the current ones.
    }
    // Marked clean even after a failed read, so the state just restored counts as saved.
    m_pOptions->m_bDirty = FALSE;
}

// Popup tracking.

void CNUVCommandBars::PushPopup(CNUVPopupBar* pPopup)
{
    // A popup already on the stack is not pushed again. The stack holds one reference per entry,
    // and ClosePopupsAbove releases it.
    if (!pPopup || std::find(m_arTrackStack.begin(), m_arTrackStack.end(), pPopup) != m_arTrackStack.end())
        return;
    pPopup->InternalAddRef();
    m_arTrackStack.push_back(pPopup);
}

void CNUVCommandBars::ClosePopupsAbove(CNUVPopupBar* pKeep)
{
    // Pops and hides popups until pKeep is on top; with pKeep null or not on the stack, every
    // popup closes. Example: for stack A,B,C with pKeep A, C is hidden and then B, and A forgets
    // its open submenu.
    while (!m_arTrackStack.empty() && m_arTrackStack.back() != pKeep)
    {
        CNUVPopupBar* pPopup = m_arTrackStack.back();
        m_arTrackStack.pop_back();
        pPopup->Hide();
        if (!m_arTrackStack.empty())
        {
            CNUVPopupBar* pParent = m_arTrackStack.back();
            pParent->m_nOpenPopup = -1;
            pParent->RedrawControl(nullptr);
        }
        pPopup->InternalRelease();
    }
    // Once the stack is empty, the bar that started tracking loses its selection and tracking
    // state, and its reference is dropped.
    if (m_arTrackStack.empty() && m_pTrackingBar)
    {
        CNUVCommandBar* pBar = m_pTrackingBar;
        m_pTrackingBar = nullptr;
        pBar->m_nOpenPopup = -1;
        pBar->m_nTracking = 0;
        pBar->SetSelected(-1);
        pBar->RedrawControl(nullptr);
        pBar->InternalRelease();
    }
}

void CNUVCommandBars::CloseAllPopups()
{
    const BOOL bWasTracking = IsTracking();
    ClosePopupsAbove(nullptr);
    // The status text returns to the idle prompt, and toggled cues hide, only if something was
    // being tracked.
    if (bWasTracking)
    {
        if (auto* pFrame = GetUpdateTarget(); pFrame && pFrame->IsWindow())
        {
            pFrame->m_nIDTracking = AFX_IDS_IDLEMESSAGE;
            pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        }
        if (m_bCuesToggle)
            ShowKeyboardCues(FALSE);
    }
}

void CNUVCommandBars::TrackFromBar(CNUVCommandBar* pBar, CNUVPopupBar* pPopup, BOOL bKeyboard)
{
    // The held tracking-bar reference is swapped only when the bar changes.
    if (m_pTrackingBar != pBar)
    {
        if (m_pTrackingBar)
            m_pTrackingBar->InternalRelease();
        m_pTrackingBar = pBar;
        pBar->InternalAddRef();
    }
    // 1 marks tracking started from the keyboard, 2 from the mouse. Return-command state is
    // cleared, so a previous result does not leak into this tracking.
    pBar->m_nTracking = bKeyboard ? 1 : 2;
    m_nTrackFlags = 0;
    m_nTrackResult = 0;
    PushPopup(pPopup);
    // A running loop picks up the new popup, so only the first call starts a loop.
    if (!m_bTrackingLoop)
        RunTrackingLoop();
}

int CNUVCommandBars::TrackPopupBar(CNUVPopupBar* pPopup, UINT nFlags, int x, int y, CWnd* pOwner, const CRect* prcExclude)
{
    if (!pPopup)
        return 0;
    // Without TPM_RECURSE, any open menus close first. With it, the outer menus stay open under
    // this one.
    if (IsTracking() && !(nFlags & TPM_RECURSE))
        CloseAllPopups();
    // The flags and result of an outer tracking are saved and restored, so a nested popup does not
    // change the outer menu's result.
    const UINT nOldFlags = m_nTrackFlags;
    const int nOldResult = m_nTrackResult;
    m_nTrackFlags = nFlags;
    m_nTrackResult = 0;
    pPopup->SetOwner(pOwner);
    // When the owner's extended style has every bit of this mask, the popup opens right-aligned.
    if (pOwner && pOwner->m_hWnd && (pOwner->GetExStyle() & 0x401000) == 0x401000)
        nFlags |= TPM_RIGHTALIGN;
    // A popup that cannot be shown returns 0 and keeps the outer flags.
    if (!pPopup->Popup(x, y, prcExclude, nFlags))
    {
        m_nTrackFlags = nOldFlags;
        return 0;
    }
    PushPopup(pPopup);
    // Inside a running loop, a non-recursive popup is served by that loop. A recursive one needs
    // its own loop so this call can return its result.
    if (!m_bTrackingLoop || (nFlags & TPM_RECURSE))
        RunTrackingLoop();
    const int nResult = m_nTrackResult;
    m_nTrackFlags = nOldFlags;
    m_nTrackResult = nOldResult;
    return nResult;
}

int CNUVCommandBars::TrackPopupMenu(HMENU hMenu, UINT nFlags, int x, int y, CWnd* pOwner, const CRect* prcExclude)
{
    // Copies the menu's items into a temporary context popup, which is released once tracking
    // returns.
    std::unique_ptr<INUVMenuSource> pMenu = CNUVMenuSourceWin32::FromHandle(hMenu);
    if (!pMenu)
        return 0;
    // A menu opened from the keyboard shows its mnemonics.
    if (const MSG& msg = AfxGetThreadState().msgCurrent; msg.message == WM_CONTEXTMENU && msg.lParam == -1)
        ShowKeyboardCues(TRUE);
    auto* pPopup = new CNUVPopupBar;
    pPopup->SetCommandBars(this);
    pPopup->m_bContextMenu = TRUE;
    pPopup->GetControls()->LoadMenu(pMenu.get(), TRUE);
    const int nResult = TrackPopupBar(pPopup, nFlags, x, y, pOwner ? pOwner : m_pSite, prcExclude);
    pPopup->InternalRelease();
    return nResult;
}

void CNUVCommandBars::ShowBarListMenu(CPoint ptScreen)
{
    auto* pPopup = new CNUVPopupBar;
    pPopup->SetCommandBars(this);
    pPopup->m_bContextMenu = TRUE;
    // Starts from the single toolbar-list control, and the site can add entries through
    // NUV_WM_INITCOMMANDSPOPUP.
    pPopup->GetControls()->Add(nuvControlButton, static_cast<int>(NUV_ID_TOOLBARLIST));
    if (m_pSite && m_pSite->m_hWnd)
        m_pSite->SendMessage(NUV_WM_INITCOMMANDSPOPUP, 0, reinterpret_cast<LPARAM>(pPopup));
    // The list fills itself when measured; a bar list with no toolbar shows nothing.
    pPopup->CalcDynamicLayout(0, 0);
    BOOL bAny = FALSE;
    for (int i = 0; i < pPopup->GetControls()->GetCount(); i++)
        bAny = bAny || pPopup->GetControls()->GetAt(i)->IsVisible();
    // The menu opens only when at least one control ended up visible.
    if (bAny)
        TrackPopupBar(pPopup, 0, ptScreen.x, ptScreen.y, m_pSite, nullptr);
    pPopup->InternalRelease();
}

// TRUE means the message was handled or must be swallowed. The first open bar containing the point
// gets a client-coordinate move or left-button message. A press outside every bar closes tracking
// and returns FALSE so the caller dispatches the click. Any other message outside the bars is
// swallowed, except the wheel.
BOOL CNUVCommandBars::RouteTrackingMouse(const MSG& msg)
{
    // Client coordinates of the window under the mouse; non-client messages carry screen ones.
    CPoint pt(XOfLParam(msg.lParam), YOfLParam(msg.lParam));
    // Wheel messages already carry screen coordinates, so they are not converted.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL)
        ::ClientToScreen(msg.hwnd, AsPOINT(&pt));
    // The innermost popup under the point, then the bar the popups came from.
    std::vector<CNUVCommandBar*> arBars(m_arTrackStack.rbegin(), m_arTrackStack.rend());
    if (m_pTrackingBar)
        arBars.push_back(m_pTrackingBar);
    for (CNUVCommandBar* pBar : arBars)
    {
        if (!pBar->m_hWnd || !pBar->IsWindowVisible())
            continue;
        CRect rcBar;
        pBar->GetWindowRect(&rcBar);
        if (!rcBar.PtInRect(pt))
            continue;
        CPoint ptClient(pt);
        pBar->ScreenToClient(&ptClient);
        const LPARAM lClient = MAKELPARAM(ptClient.x, ptClient.y);
        switch (msg.message)
        {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE: pBar->SendMessage(WM_MOUSEMOVE, 0, lClient); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN: pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lClient); break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP: pBar->SendMessage(WM_LBUTTONUP, 0, lClient); break;
        case WM_RBUTTONUP:
            // A right-button release selects only with TPM_RIGHTBUTTON; otherwise it is swallowed.
            if (m_nTrackFlags & TPM_RIGHTBUTTON)
                pBar->SendMessage(WM_LBUTTONUP, 0, lClient);
            break;
        case WM_MOUSEWHEEL: pBar->SendMessage(WM_MOUSEWHEEL, msg.wParam, msg.lParam); break;   // a tall popup scrolls
        }
        return TRUE;
    }
    if (IsButtonDown(msg.message))
    {
        // A click outside every open bar ends tracking; the click goes on to its window.
        CloseAllPopups();
        return FALSE;
    }
    return msg.message != WM_MOUSEWHEEL;
}

void CNUVCommandBars::TrackKeyboardMode(CNUVCommandBar* pBar)
{
    CNUVControls* pControls = pBar->GetControls();
    // A negative index means the bar has no control to select, so keyboard mode does not start.
    const int nFirst = pControls->GetNext(-1, 1);
    if (nFirst < 0)
        return;
    // This manager and the bar are both referenced for the whole loop, because handling a message
    // may release them.
    const CNUVSmartPtrInternalT<CNUVCommandBars> ptrThis = CNUVSmartPtrInternalT<CNUVCommandBars>::AddRef(this);
    pBar->InternalAddRef();
    pBar->m_nTracking = 1;
    const BOOL bCuesBefore = m_bCuesShown;
    ShowKeyboardCues(TRUE);
    pBar->SetSelected(nFirst, TRUE);
    CNUVControl* pOpen = nullptr;
    UINT nMnemonic = 0;
    // Left and Right move the highlight. Down, Up or Return pick the selected control, a character
    // is taken as a mnemonic, and Escape, Alt, F10 or a mouse press end the loop.
    for (BOOL bDone = FALSE; !bDone;)
    {
        MSG msg = {};
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::WaitMessage();
            continue;
        }
        switch (msg.message)
        {
        case WM_QUIT:
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            bDone = TRUE;
            break;
        case WM_KICKIDLE:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam)
            {
            case VK_LEFT:
            case VK_RIGHT:
            {
                const int nNext = pControls->GetNext(pBar->GetSelected(), msg.wParam == VK_RIGHT ? 1 : -1);
                if (nNext >= 0)
                    pBar->SetSelected(nNext, TRUE);
                break;
            }
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN:
                pOpen = pControls->GetAt(pBar->GetSelected());
                bDone = TRUE;
                break;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10:
                bDone = TRUE;
                break;
            default:
                ::TranslateMessage(&msg);
                break;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            nMnemonic = static_cast<UINT>(msg.wParam);
            bDone = TRUE;
            break;
        default:
            // Everything else is dispatched as usual so the program keeps painting. A mouse press
            // ends keyboard mode and still reaches its window.
            if (IsMouseMessage(msg.message) && IsButtonDown(msg.message))
                bDone = TRUE;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            break;
        }
    }
    // The chosen action runs only after tracking state is cleared, so it can start its own popup
    // tracking.
    pBar->m_nTracking = 0;
    if (pOpen)
        pBar->ClickControl(pOpen, TRUE);
    else if (nMnemonic)
        pBar->HandleMnemonic(nMnemonic);
    pBar->SetSelected(-1);
    // Cues return to the state they had before keyboard mode.
    if (!bCuesBefore)
        ShowKeyboardCues(FALSE);
    pBar->InternalRelease();
}

void CNUVCommandBars::RunTrackingLoop()
{
    const BOOL bOldLoop = m_bTrackingLoop;
    m_bTrackingLoop = TRUE;
    const CNUVSmartPtrInternalT<CNUVCommandBars> ptrThis = CNUVSmartPtrInternalT<CNUVCommandBars>::AddRef(this);
    CWinApp* pApp = AfxGetApp();
    // A nested loop remembers the stack size at entry and ends when popups drop below it, while an
    // outermost loop runs until the stack is empty. Example: outer popups A,B plus a recursive C
    // give depth 3, and closing C leaves 2 and ends the inner loop.
    const size_t nDepth = bOldLoop ? m_arTrackStack.size() : 1;
    while (m_arTrackStack.size() >= nDepth && !m_arTrackStack.empty())
    {
        MSG msg = {};
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT)
        {
            // The program is ending: the popups close and the quit goes on to the outer loop.
            CloseAllPopups();
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Idle kicks are dropped while a menu is open.
        if (msg.message == WM_KICKIDLE)
            continue;
        if (IsMouseMessage(msg.message))
        {
            if (RouteTrackingMouse(msg))
                continue;
            if (!IsTracking())
            {
                // Tracking ended on this click: the click is handled as usual.
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
                break;
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        {
            CNUVPopupBar* pInner = m_arTrackStack.back();
            const UINT nKey = static_cast<UINT>(msg.wParam);
            // Escape, or Left with a submenu open, closes only the innermost popup. Left with a
            // single popup falls through to move across the bar.
            if (nKey == VK_ESCAPE || (nKey == VK_LEFT && m_arTrackStack.size() > 1))
            {
                ClosePopupsAbove(m_arTrackStack.size() > 1 ? m_arTrackStack[m_arTrackStack.size() - 2] : nullptr);
                if (m_arTrackStack.empty())
                    CloseAllPopups();
                continue;
            }
            if (nKey == VK_MENU || nKey == VK_F10)
            {
                CloseAllPopups();
                continue;
            }
            // The innermost popup handles its own navigation keys before the bar-level arrows are
            // tried.
            if (pInner->OnTrackKeyDown(nKey))
                continue;
            // From a single popup, Left and Right open the neighbouring popup control of the
            // tracking bar.
            if ((nKey == VK_LEFT || nKey == VK_RIGHT) && m_pTrackingBar)
            {
                // From the top popup, the arrows move to the neighbouring menu of the bar.
                CNUVControls* pControls = m_pTrackingBar->GetControls();
                const int nNext = pControls->GetNext(m_pTrackingBar->GetOpenPopup(), nKey == VK_RIGHT ? 1 : -1);
                CNUVControl* pNext = pControls->GetAt(nNext);
                if (pNext && NUVIsPopupType(pNext->GetType()))
                    m_pTrackingBar->ClickControl(pNext, TRUE);
                continue;
            }
            // Other keys become characters for the mnemonics.
            ::TranslateMessage(&msg);
            continue;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
        {
            if (!m_arTrackStack.empty())
                m_arTrackStack.back()->OnTrackChar(static_cast<UINT>(msg.wParam));
            continue;
        }
        // Key releases are swallowed so that they reach no window while a menu is open.
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
            continue;
        // Remaining messages pass the application's PreTranslateMessage before normal dispatch.
        if (pApp && pApp->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // Restoring the previous flag lets an outer loop continue after a nested one returns.
    m_bTrackingLoop = bOldLoop;
}
