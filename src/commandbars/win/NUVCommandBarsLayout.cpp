/*
 * Saves and restores the arrangement of a frame's command bars: options, toolbar places, dock rows
 * and status-bar visibility go through a profile, and the controls of customized bars go through a
 * serialized archive kept in the profile or in a file. Save ends preview mode, stores the options,
 * collects the bars' states into a NUV_BAR_LAYOUT and then writes the customized controls. Load
 * restores the options and reads the layout, then loads the controls before applying the layout,
 * so toolbars the user made exist by the time they are placed. Customized bars are read into
 * temporary SavedBar entries, merged into the live toolbars and context menus, and then released.
 */
#include "commandbars/win/NUVCommandBarsLayout.h"

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "commandbars/NUVBarControlsStore.h"
#include "commandbars/NUVCommandBarsRes.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVControls.h"
#include "commandbars/win/NUVCommandBarList.h"
#include "commandbars/win/NUVCommandBars.h"
#include "commandbars/win/NUVDockBar.h"
#include "commandbars/win/NUVPopupBar.h"
#include "commandbars/win/NUVToolBar.h"
#include "common/NUVPropExchangeArchive.h"
#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"
#include "framework/base/Profile.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/FrameworkIds.h"
#include "framework/win/WinApp.h"

namespace
{
// Popup bars of a saved bar list without an id of their own are numbered from here.
constexpr UINT kFirstListedPopupId = 0x1000000;
// Saved popups nest no deeper than this (a list that names itself goes no further).
constexpr int kMaxPopupDepth = 16;

// Only popup bars match, so a popup control is never filled from a saved toolbar that has the same
// id; the first match wins.
CNUVCommandBar* FindSaved(const std::vector<CNUVCommandBar*>& arBars, UINT nBarID)
{
    for (CNUVCommandBar* pBar : arBars)
    {
        if (pBar->GetBarID() == nBarID && pBar->IsPopupBar())
            return pBar;
    }
    return nullptr;
}

// Gives the popups of pControls the controls of the saved popup bars they name, level by level.
void FillPopups(CNUVControls* pControls, const std::vector<CNUVCommandBar*>& arSaved, int nDepth)
{
    // The depth cap ends the recursion when a saved popup names its own bar or an ancestor's,
    // which would otherwise loop forever.
    if (nDepth >= kMaxPopupDepth)
        return;
    for (int i = 0; i < pControls->GetCount(); i++)
    {
        auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pControls->GetAt(i));
        // Popups with id 0 or without a matching saved popup bar keep their controls, and so do
        // popups that have no child controls to fill.
        CNUVCommandBar* pSaved = pPopup && pPopup->GetCommandBarId() ? FindSaved(arSaved, pPopup->GetCommandBarId()) : nullptr;
        CNUVControls* pChild = pSaved ? pPopup->GetCommandBarControls() : nullptr;
        if (!pChild)
            continue;
        // The child's controls become a copy of the saved bar's, and then its own popups are
        // filled from the same saved list one level deeper.
        pChild->Copy(pSaved->GetControls(), FALSE);
        FillPopups(pChild, arSaved, nDepth + 1);
    }
}

void ReplaceControls(CNUVCommandBar* pTarget, CNUVCommandBar* pSaved, const std::vector<CNUVCommandBar*>& arSaved)
{
    // The saved controls replace the target's and their popups are filled from the saved list;
    // Relayout then measures the bar again for its new controls.
    pTarget->GetControls()->Copy(pSaved->GetControls(), FALSE);
    FillPopups(pTarget->GetControls(), arSaved, 0);
    pTarget->Relayout();
}

// The original controls of a bar with the controls of their popups, level by level: each popup
// says whether a "Child" section with its child bar's controls follows.
void ExchangeControlTree(CNUVPropExchange* pPX, CNUVControls* pControls, int nDepth)
{
    // The controls come first, then one "Child" flag for each non-temporary popup. Temporary
    // popups are skipped both when storing and when loading, so the flags line up on both sides.
    pControls->DoPropExchange(pPX);
    for (int i = 0; i < pControls->GetCount(); i++)
    {
        auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pControls->GetAt(i));
        if (!pPopup || pPopup->IsTemporary())
            continue;
        CNUVControls* pChild = pPX->IsStoring() ? pPopup->GetCommandBarControls() : nullptr;
        // When storing, the flag is TRUE only for a popup with child controls that is still under
        // the depth cap. When loading, the flag starts FALSE and is then given the stored value.
        BOOL bChild = pChild != nullptr && nDepth + 1 < kMaxPopupDepth;
        pPX->ExchangeBool("Child", bChild, FALSE);
        if (!bChild)
            continue;
        if (pPX->IsLoading())
        {
            // A stored child the loaded popup cannot hold, or one past the depth cap, rejects the
            // whole archive with badIndex, which the loader catches.
            pChild = nDepth + 1 < kMaxPopupDepth ? pPopup->GetCommandBarControls() : nullptr;
            if (!pChild)
                AfxThrowArchiveException(CArchiveException::badIndex);
        }
        ExchangeControlTree(pPX->OpenSection("Child").Get(), pChild, nDepth + 1);
    }
}

CSize SystemScreen()
{
    // The size of the primary screen in pixels.
    return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

CRect SystemWorkArea()
{
    RECT rc = {0, 0, 0, 0};
    // If the work area cannot be read, the whole primary screen is used instead.
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0))
        return CRect(CPoint(0, 0), SystemScreen());
    return CRect(rc.left, rc.top, rc.right, rc.bottom);
}

CWnd* FindStatusBar(CNUVCommandBars* pCommandBars)
{
    CWnd* pSite = pCommandBars->GetSite();
    // The status bar is the site's child window with the framework's status-bar id; the result is
    // null while the site has no window.
    return pSite && pSite->m_hWnd ? pSite->GetDlgItem(AFX_IDW_STATUS_BAR) : nullptr;
}

void RelayoutSite(CNUVCommandBars* pCommandBars)
{
    if (auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pCommandBars->GetSite()))
    {
        // Only a frame whose window exists is laid out again; otherwise nothing happens.
        if (pFrame->m_hWnd)
            pFrame->RecalcLayout();
    }
}
}

// A bar read back from a saved list, with the original controls it was saved with.
struct CNUVCommandBarsLayout::SavedBar
{
    // Released by LoadCustomizedBars once merging is done.
    CNUVCommandBar* pBar = nullptr;        // one reference
    // Null when the bar was saved without original controls.
    CNUVControls* pOriginals = nullptr;    // one reference, or null
};

// Without a given profile, the global one from AfxGetProfile is used.
CNUVCommandBarsLayout::CNUVCommandBarsLayout(CNUVCommandBars* pCommandBars, INUVProfile* pProfile)
    : m_pCommandBars(pCommandBars), m_pProfile(pProfile ? pProfile : AfxGetProfile())
{
}

void CNUVCommandBarsLayout::Save(LPCTSTR pszProfileName)
{
    if (!m_pCommandBars || !m_pProfile)
        return;
    // Preview mode is left first so that the bars it hid are saved with their own visibility.
    m_pCommandBars->OnSetPreviewMode(FALSE);
    m_pCommandBars->StoreOptions(pszProfileName);
    NUVBarLayout::Save(*m_pProfile, pszProfileName, CollectLayout());
    SaveControls(pszProfileName);
}

BOOL CNUVCommandBarsLayout::Load(LPCTSTR pszProfileName, BOOL bSilent)
{
    if (!m_pCommandBars || !m_pProfile)
        return FALSE;
    m_pCommandBars->RestoreOptions(pszProfileName);
    NUV_BAR_LAYOUT layout;
    // The loader is told whether this frame has a status bar at all.
    layout.statusBar.bPresent = FindStatusBar(m_pCommandBars) != nullptr;
    const BOOL bLayout = NUVBarLayout::Load(*m_pProfile, pszProfileName, layout);
    // The controls first: toolbars the user made exist again when the layout places them.
    LoadControls(pszProfileName, bSilent);
    if (bLayout)
        ApplyLayout(layout);
    // The restored options count as unchanged.
    m_pCommandBars->GetCommandBarsOptions()->m_bDirty = FALSE;
    return bLayout;
}

NUV_BAR_LAYOUT CNUVCommandBarsLayout::CollectLayout() const
{
    NUV_BAR_LAYOUT layout;
    // The screen size is stored with the layout so that positions can be fitted to a different
    // screen on load; a set m_szScreen takes the place of the system's size.
    layout.szScreen = m_szScreen.cx > 0 ? m_szScreen : SystemScreen();
    for (int i = 0; i < m_pCommandBars->GetCount(); i++)
    {
        CNUVToolBar* pBar = m_pCommandBars->GetAt(i);
        // Ids above NUV_BARLAYOUT_MAX_BARID are skipped as well as 0.
        if (!pBar || pBar->GetBarID() == 0 || pBar->GetBarID() > NUV_BARLAYOUT_MAX_BARID)
            continue;   // a bar without an id cannot be found again
        NUV_BAR_STATE state;
        state.nBarID = pBar->GetBarID();
        state.bVisible = pBar->IsVisible();
        state.bFloating = pBar->IsFloating();
        if (pBar->m_nMRUWidth > 0)
            state.nMRUWidth = pBar->m_nMRUWidth;
        if (pBar->m_hWnd)
        {
            CRect rc;
            pBar->GetWindowRect(&rc);
            // A floating bar saves its screen position. A docked bar saves its rectangle in its
            // dock bar's client coordinates together with the dock id. A bar with no window keeps
            // the default positions.
            if (state.bFloating)
            {
                state.ptPos = rc.TopLeft();
                state.ptMRUFloatPos = rc.TopLeft();
            }
            else if (CNUVDockBar* pDock = m_pCommandBars->GetDockBar(pBar->GetPosition()))
            {
                pDock->ScreenToClient(&rc);
                state.ptPos = rc.TopLeft();
                state.nMRUDockID = pBar->GetPosition();
                state.rcMRUDockPos = rc;
            }
        }
        layout.arBars.push_back(state);
    }
    for (int i = 0; i < NUV_BARLAYOUT_DOCKS; i++)
    {
        CNUVDockBar* pDock = m_pCommandBars->GetDockBar(i);
        if (!pDock)
            continue;
        std::vector<UINT>& arIDs = layout.arDockLists[i];
        for (CNUVToolBar* pBar : pDock->GetBars())
        {
            // A null entry ends a row and is saved as 0, but never at the start of a list and
            // never twice in a row. For example, [A, null, null, B, null] is saved as [A, 0, B,
            // 0].
            if (!pBar)
            {
                if (!arIDs.empty() && arIDs.back() != 0)
                    arIDs.push_back(0);
            }
            else if (pBar->GetBarID() != 0 && pBar->GetBarID() <= NUV_BARLAYOUT_MAX_BARID)
                arIDs.push_back(pBar->GetBarID());
        }
    }
    if (CWnd* pStatusBar = FindStatusBar(m_pCommandBars))
    {
        layout.statusBar.bPresent = TRUE;
        // Visibility is taken from the WS_VISIBLE style, not from whether the bar can be seen on
        // screen.
        layout.statusBar.bVisible = (pStatusBar->GetStyle() & WS_VISIBLE) != 0;
    }
    return layout;
}

void CNUVCommandBarsLayout::PlaceToolBar(CNUVToolBar* pBar, int nPosition)
{
    // The bar is first taken out of every dock bar, so it is never listed in two of them.
    for (int i = 0; i < NUV_BARLAYOUT_DOCKS; i++)
    {
        if (CNUVDockBar* pDock = m_pCommandBars->GetDockBar(i))
            pDock->RemoveCommandBar(pBar);
    }
    const BOOL bWasFloating = pBar->IsFloating();
    // Going to or from floating recreates the window, and a bar that is meant to be hidden is
    // hidden right after it is created. A docked target with no dock bar leaves the bar undocked.
    if (nPosition == nuvBarFloating || bWasFloating)
    {
        // Between floating and docked the window changes kind: it is made again.
        if (pBar->m_hWnd)
            pBar->DestroyWindow();
        pBar->Create(m_pCommandBars->GetSite(), nPosition);
        if (!pBar->IsVisible() && pBar->m_hWnd)
            pBar->ShowWindow(SW_HIDE);
        return;
    }
    if (CNUVDockBar* pDock = m_pCommandBars->GetDockBar(nPosition))
        pDock->DockCommandBar(pBar);
}

void CNUVCommandBarsLayout::ApplyLayout(NUV_BAR_LAYOUT layout)
{
    // Saved positions are fitted to the current screen and work area. A set m_szScreen or a
    // non-empty m_rcWorkArea replaces the system's values.
    NUVBarLayout::FitToScreen(layout, m_szScreen.cx > 0 ? m_szScreen : SystemScreen(),
                              m_rcWorkArea.IsRectEmpty() ? SystemWorkArea() : m_rcWorkArea);
    // Bars saved as floating are left out of the dock lists, so they are not docked first and then
    // floated at once.
    std::set<UINT> setFloating;
    for (const NUV_BAR_STATE& state : layout.arBars)
    {
        if (state.bFloating)
            setFloating.insert(state.nBarID);
    }
    // Rows of every dock bar, in the saved order.
    for (int i = 0; i < NUV_BARLAYOUT_DOCKS; i++)
    {
        // Row marks (0) and ids with no toolbar are skipped; each remaining bar is docked at dock
        // i in the saved order.
        for (UINT nID : layout.arDockLists[i])
        {
            CNUVToolBar* pBar = nID && !setFloating.count(nID) ? m_pCommandBars->FindBarById(nID) : nullptr;
            if (pBar)
                PlaceToolBar(pBar, i);
        }
    }
    for (const NUV_BAR_STATE& state : layout.arBars)
    {
        CNUVToolBar* pBar = m_pCommandBars->FindBarById(state.nBarID);
        if (!pBar)
            continue;
        // The no-width marker is turned into 0.
        pBar->m_nMRUWidth = state.nMRUWidth == NUV_BARLAYOUT_NO_MRUWIDTH ? 0 : state.nMRUWidth;
        if (state.bFloating)
        {
            if (!pBar->IsFloating())
                PlaceToolBar(pBar, nuvBarFloating);
            // (-1, -1) means no position was saved, so the bar stays where Create put it.
            if (pBar->m_hWnd && state.ptPos != CPoint(-1, -1))
                pBar->SetWindowPos(nullptr, state.ptPos.x, state.ptPos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        else if (pBar->IsFloating())
            PlaceToolBar(pBar, state.nMRUDockID);
        pBar->SetVisible(state.bVisible);
    }
    // SW_SHOWNA shows the status bar without activating it.
    if (CWnd* pStatusBar = FindStatusBar(m_pCommandBars))
        pStatusBar->ShowWindow(layout.statusBar.bVisible ? SW_SHOWNA : SW_HIDE);
    // The frame is laid out once, after every bar has moved.
    RelayoutSite(m_pCommandBars);
}

CString CNUVCommandBarsLayout::GetControlsFilePath(LPCTSTR pszProfileName) const
{
    // A file set in m_strControlsFile is always used as is.
    if (!m_pCommandBars->m_strControlsFile.IsEmpty())
        return m_pCommandBars->m_strControlsFile;
    char szAppData[MAX_PATH] = {};
    CString strFolder;
    // The application's folder under the user's application data folder is created if needed. Only
    // when it exists is the application data root handed to GetFilePath; otherwise the folder
    // given is empty.
    if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, szAppData)))
    {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(szAppData) / AfxGetAppName();
        std::filesystem::create_directories(folder, ec);
        if (std::filesystem::is_directory(folder, ec))
            strFolder = szAppData;
    }
    char szProgram[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, szProgram, MAX_PATH);
    return NUVBarControlsStore::GetFilePath(strFolder, AfxGetAppName(), szProgram, pszProfileName);
}

void CNUVCommandBarsLayout::ListCustomizedBars(std::vector<CNUVCommandBar*>& arBars)
{
    // A bar counts as changed only when it has original controls and its current controls differ
    // from them.
    auto isChanged = [](CNUVCommandBar* pBar) {
        const CNUVControls* pOriginals = pBar->GetControls()->GetOriginalControls();
        return pOriginals && !pBar->GetControls()->IsEqual(pOriginals);
    };
    for (int i = 0; i < m_pCommandBars->GetCount(); i++)
    {
        CNUVToolBar* pBar = m_pCommandBars->GetAt(i);
        // Toolbars the user made are always listed, and built-in toolbars only when they have
        // changed; context menus are listed only when they have changed.
        if (!pBar->IsBuiltIn() || isChanged(pBar))
            arBars.push_back(pBar);
    }
    CNUVCommandBarsContextMenus* pMenus = m_pCommandBars->GetContextMenuList();
    for (int i = 0; i < pMenus->GetCount(); i++)
    {
        if (isChanged(pMenus->GetAt(i)))
            arBars.push_back(pMenus->GetAt(i));
    }
    // The child bars of their popups, each named by an id no other listed bar has.
    std::set<UINT> setUsed;
    for (CNUVCommandBar* pBar : arBars)
        setUsed.insert(pBar->GetBarID());
    UINT nNextId = kFirstListedPopupId;
    // Indexing by k re-reads arBars.size() on each pass, so child bars appended here are scanned
    // too and nested popups get listed at every depth. A child that is already listed is added
    // only once.
    for (size_t k = 0; k < arBars.size(); k++)
    {
        CNUVControls* pControls = arBars[k]->GetControls();
        for (int i = 0; i < pControls->GetCount(); i++)
        {
            auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pControls->GetAt(i));
            CNUVCommandBar* pChild = pPopup && !pPopup->IsTemporary() ? pPopup->GetCommandBar() : nullptr;
            if (!pChild || std::find(arBars.begin(), arBars.end(), pChild) != arBars.end())
                continue;
            UINT nID = pChild->GetBarID();
            // A child whose id is 0, too large or already used gets the next free id from
            // kFirstListedPopupId. For example, two children with id 0 get 0x1000000 and
            // 0x1000001. The popup then takes that id so FillPopups finds the child when loading.
            if (nID == 0 || nID > NUV_BARLAYOUT_MAX_BARID || setUsed.count(nID))
            {
                while (setUsed.count(nNextId))
                    nNextId++;
                nID = nNextId;
                pChild->SetBarID(nID);
            }
            setUsed.insert(nID);
            pPopup->SetCommandBarId(nID);
            arBars.push_back(pChild);
        }
    }
}

std::vector<BYTE> CNUVCommandBarsLayout::StoreCustomizedBars()
{
    std::vector<CNUVCommandBar*> arBars;
    ListCustomizedBars(arBars);
    CMemFile file;
    {
        // Each item holds the bar's class and properties, an OriginalControls flag with its
        // control tree, and a CustomizedControls flag that is always FALSE. LoadCustomizedBars
        // reads the items in exactly this order.
        CArchive ar(&file, CArchive::store);
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
        ptrPX->ExchangeVersion();
        CNUVPropExchangePtr ptrSection = ptrPX->OpenSection("CommandBars");
        CNUVPropExchangeEnumeratorPtr ptrEnum = ptrSection->OpenEnumerator("CommandBar");
        ptrEnum->ExchangeCount(static_cast<DWORD>(arBars.size()));
        for (size_t i = 0; i < arBars.size(); i++)
        {
            CNUVPropExchangePtr ptrItem = ptrEnum->OpenItem(static_cast<DWORD>(i));
            ptrItem->ExchangeObject("Class", arBars[i], RUNTIME_CLASS(CNUVCommandBar));
            arBars[i]->DoPropExchange(ptrItem.Get());
            CNUVControls* pOriginals = arBars[i]->GetControls()->GetOriginalControls();
            BOOL bOriginals = pOriginals != nullptr;
            ptrItem->ExchangeBool("OriginalControls", bOriginals, FALSE);
            if (bOriginals)
                ExchangeControlTree(ptrItem->OpenSection("OriginalControls").Get(), pOriginals, 0);
            BOOL bCustomized = FALSE;
            ptrItem->ExchangeBool("CustomizedControls", bCustomized, FALSE);
        }
        // Flush writes the archive's buffered bytes into the memory file before its data is copied
        // out below.
        ar.Flush();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

BOOL CNUVCommandBarsLayout::LoadCustomizedBars(const std::vector<BYTE>& raw, BOOL bSilent)
{
    std::vector<SavedBar> arSaved;
    auto releaseAll = [&arSaved]() {
        for (SavedBar& saved : arSaved)
        {
            if (saved.pOriginals)
                saved.pOriginals->InternalRelease();
            saved.pBar->InternalRelease();
        }
        arSaved.clear();
    };
    // The bytes are copied because CMemFile works on a non-const buffer.
    std::vector<BYTE> bytes(raw);
    try
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
        ptrPX->ExchangeVersion();
        CNUVPropExchangePtr ptrSection = ptrPX->OpenSection("CommandBars");
        CNUVPropExchangeEnumeratorPtr ptrEnum = ptrSection->OpenEnumerator("CommandBar");
        const DWORD nCount = ptrEnum->ExchangeCount();
        for (DWORD i = 0; i < nCount; i++)
        {
            CNUVPropExchangePtr ptrItem = ptrEnum->OpenItem(i);
            SavedBar saved;
            saved.pBar = static_cast<CNUVCommandBar*>(ptrItem->ExchangeObject("Class", nullptr, RUNTIME_CLASS(CNUVCommandBar)));
            // The bar is stored before the next reads, so that if one of them throws, releaseAll
            // still releases it.
            arSaved.push_back(saved);
            saved.pBar->SetCommandBars(m_pCommandBars);
            saved.pBar->DoPropExchange(ptrItem.Get());
            // A bar with id 0 could never be matched, so it rejects the whole archive.
            if (saved.pBar->GetBarID() == 0)
                AfxThrowArchiveException(CArchiveException::badIndex);
            BOOL bOriginals = FALSE;
            ptrItem->ExchangeBool("OriginalControls", bOriginals, FALSE);
            if (bOriginals)
            {
                CNUVControls* pOriginals = new CNUVControls;
                // The originals are attached to the stored entry (not the local copy) before they
                // are read, so a throw still releases them.
                arSaved.back().pOriginals = pOriginals;
                pOriginals->SetHost(m_pCommandBars);
                ExchangeControlTree(ptrItem->OpenSection("OriginalControls").Get(), pOriginals, 0);
            }
            BOOL bCustomized = FALSE;
            // The flag is read only to keep the reading in step with the stream; its value is not
            // used.
            ptrItem->ExchangeBool("CustomizedControls", bCustomized, FALSE);
        }
    }
    catch (const CException&)
    {
        // Reading is all or nothing: any exception discards every bar read so far, nothing is
        // merged, and the live bars stay as they were.
        releaseAll();
        return FALSE;
    }
    std::vector<CNUVCommandBar*> arBars;
    for (const SavedBar& saved : arSaved)
        arBars.push_back(saved.pBar);
    // Every bar is read before any merge, so a popup can be filled from a bar that comes later in
    // the list.
    for (const SavedBar& saved : arSaved)
        MergeBar(saved, arBars, bSilent);
    releaseAll();
    RelayoutSite(m_pCommandBars);
    return TRUE;
}

void CNUVCommandBarsLayout::MergeBar(const SavedBar& saved, const std::vector<CNUVCommandBar*>& arSaved, BOOL bSilent)
{
    CNUVCommandBar* pBar = saved.pBar;
    if (auto* pSavedBar = DYNAMIC_DOWNCAST(CNUVToolBar, pBar))
    {
        // A saved toolbar is matched to a live toolbar by its bar id.
        CNUVToolBar* pTarget = m_pCommandBars->FindBarById(pBar->GetBarID());
        if (!pTarget)
        {
            // A toolbar the user made: made again, docked or floating as saved.
            const BOOL bFloating = pSavedBar->IsFloating();
            // When no toolbar has the id, the bar is one the user made. It is made again, marked
            // as not built in and moved to its saved dock unless that dock is the top one.
            pTarget = m_pCommandBars->CreateCustomToolBar(pBar->GetTitle(), pBar->GetBarID(), bFloating);
            if (!pTarget)
                return;
            pTarget->SetBuiltIn(FALSE);
            if (!bFloating && pSavedBar->GetPosition() != nuvBarTop)
                PlaceToolBar(pTarget, pSavedBar->GetPosition());
            ReplaceControls(pTarget, pBar, arSaved);
            return;
        }
        const CNUVControls* pNowOriginals = pTarget->GetControls()->GetOriginalControls();
        // When both sides have originals and the program's originals differ from the saved ones:
        // in silent mode the program's bar is kept; otherwise the saved controls are applied only
        // when the user answers No. When either side has no originals, the saved controls are
        // applied without asking.
        if (pNowOriginals && saved.pOriginals && !pNowOriginals->IsEqual(saved.pOriginals))
        {
            // The program's toolbar changed since the save.
            if (bSilent)
                return;
            CString strFormat;
            strFormat.LoadString(NUV_IDS_CONFIRM_UPDATE);
            CString strText;
            strText.Format(strFormat, pTarget->GetTitle().GetString());
            if (AfxMessageBox(strText, MB_YESNO | MB_ICONQUESTION) != IDNO)
                return;
        }
        ReplaceControls(pTarget, pBar, arSaved);
        return;
    }
    auto* pPopup = DYNAMIC_DOWNCAST(CNUVPopupBar, pBar);
    // Popup bars that are not context menus are skipped here.
    if (!pPopup || !pPopup->m_bContextMenu)
        return;   // a child bar of a popup: filled through the popup that names it
    CNUVCommandBarsContextMenus* pMenus = m_pCommandBars->GetContextMenuList();
    // An existing context menu with the id gets the saved controls; otherwise the saved bar itself
    // is filled and added to the list.
    if (CNUVCommandBar* pTarget = pMenus->FindBarById(pBar->GetBarID()))
        ReplaceControls(pTarget, pBar, arSaved);
    else
    {
        FillPopups(pBar->GetControls(), arSaved, 0);
        pMenus->Add(pBar);
    }
}

BOOL CNUVCommandBarsLayout::SaveControls(LPCTSTR pszProfileName)
{
    if (!m_pCommandBars->m_bCustomizable)
    {
        // When the bars are not customizable, any stored controls are cleared and this counts as
        // success.
        NUVBarControlsStore::Clear(*m_pProfile, pszProfileName);
        return TRUE;
    }
    std::vector<BYTE> packed;
    try
    {
        // Any serialization error stores nothing and returns FALSE.
        packed = NUVBarControlsStore::Pack(StoreCustomizedBars());
    }
    catch (const CException&)
    {
        return FALSE;
    }
    CString strPath;
    // Packed data larger than NUV_CONTROLS_MAX_PROFILE_BYTES is given a file path; when a path was
    // given, the file is marked hidden after Store succeeds.
    if (packed.size() > NUV_CONTROLS_MAX_PROFILE_BYTES)
        strPath = GetControlsFilePath(pszProfileName);
    if (!NUVBarControlsStore::Store(*m_pProfile, pszProfileName, packed, strPath))
        return FALSE;
    if (!strPath.IsEmpty())
        ::SetFileAttributesA(strPath, ::GetFileAttributesA(strPath) | FILE_ATTRIBUTE_HIDDEN);
    return TRUE;
}

BOOL CNUVCommandBarsLayout::LoadControls(LPCTSTR pszProfileName, BOOL bSilent)
{
    if (!m_pCommandBars->m_bCustomizable)
        return FALSE;
    std::vector<BYTE> packed;
    std::vector<BYTE> raw;
    // Missing data, or data that cannot be unpacked, leaves the bars as they are and returns
    // FALSE.
    if (!NUVBarControlsStore::Load(*m_pProfile, pszProfileName, packed) || !NUVBarControlsStore::Unpack(packed, raw))
        return FALSE;
    return LoadCustomizedBars(raw, bSilent);
}

void CNUVCommandBars::SaveBarLayout(LPCTSTR pszProfileName)
{
    // A layout object made for this one call, given only this manager, does the saving.
    CNUVCommandBarsLayout(this).Save(pszProfileName);
}

BOOL CNUVCommandBars::LoadBarLayout(LPCTSTR pszProfileName, BOOL bSilent)
{
    // A layout object made for this one call, given only this manager, does the loading.
    return CNUVCommandBarsLayout(this).Load(pszProfileName, bSilent);
}
