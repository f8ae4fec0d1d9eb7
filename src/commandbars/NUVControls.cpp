/*
 * Keeps one bar's controls as a vector that holds one reference to each. Controls are made by type
 * through CreateControl, attached and renumbered on every insert, and released on removal.
 * LoadMenu hands each menu item to ConvertMenuItem, and submenus go through FillPopup into the
 * popup's child collection; a thread-local stack of menu resources being converted stops a
 * resource from being entered twice. UpdateCommandUI pushes command state into the controls
 * through CNUVCommandBarCmdUI. DoPropExchange, Copy, SnapshotOriginalControls and IsEqual save,
 * duplicate and compare only the controls that are not temporary.
 */
#include "commandbars/NUVControls.h"

#include <algorithm>
#include <cstdlib>

#include "commandbars/NUVCommandBarsHost.h"
#include "commandbars/NUVControlAction.h"
#include "commandbars/NUVControlButton.h"
#include "commandbars/NUVControlCheckBox.h"
#include "commandbars/NUVControlComboBox.h"
#include "commandbars/NUVControlCustom.h"
#include "commandbars/NUVControlEdit.h"
#include "commandbars/NUVControlGallery.h"
#include "commandbars/NUVControlLabel.h"
#include "commandbars/NUVControlOleItems.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVControlRecentFileList.h"
#include "commandbars/NUVControlToolbars.h"
#include "commandbars/NUVControlWindowList.h"
#include "commandbars/NUVMenuSource.h"
#include "common/NUVPropExchange.h"
#include "framework/base/Exceptions.h"

IMPLEMENT_DYNCREATE(CNUVControls, CCmdTarget)
IMPLEMENT_DYNCREATE(CNUVOriginalControls, CNUVControls)

namespace
{
// The menu resources being converted on this thread, innermost last: a menu that leads back to
// one of them (directly or through others) is not entered again.
thread_local std::vector<UINT> t_arMenusInProgress;

// A scope guard over t_arMenusInProgress. It pushes the id only when the id is absent and pops
// only if it pushed, so the stack stays balanced even when a repeated id is met.
class CMenuInProgress
{
public:
    // bEntered is FALSE when the menu is already being converted further up.
    explicit CMenuInProgress(UINT nID)
        : m_bEntered(std::find(t_arMenusInProgress.begin(), t_arMenusInProgress.end(), nID) == t_arMenusInProgress.end())
    {
        if (m_bEntered)
            t_arMenusInProgress.push_back(nID);
    }
    // The back element is this guard's id, because scoped guards are destroyed in reverse order of
    // construction.
    ~CMenuInProgress()
    {
        if (m_bEntered)
            t_arMenusInProgress.pop_back();
    }
    // A copy would pop the stack a second time, so copying is not allowed.
    CMenuInProgress(const CMenuInProgress&) = delete;
    CMenuInProgress& operator=(const CMenuInProgress&) = delete;
    BOOL IsEntered() const { return m_bEntered; }

private:
    BOOL m_bEntered;
};

// The part of a menu text before its tab, and the number after the tab (0 when there is none).
CString SplitMenuText(const CString& strText, UINT& nNumberAfterTab)
{
    // Reset first, so the early return for text without a tab also reports 0.
    nNumberAfterTab = 0;
    const int nTab = strText.Find('\t');
    if (nTab < 0)
        return strText;
    const CString strAfter = strText.Mid(nTab + 1);
    // Only all-digit text of at most nine digits is parsed, which keeps atoi within int range.
    // "Edit\t128" gives "Edit" and 128; "Open\tCtrl+O" gives "Open" and 0.
    if (!strAfter.IsEmpty() && strAfter.SpanIncluding("0123456789") == strAfter && strAfter.GetLength() <= 9)
        nNumberAfterTab = static_cast<UINT>(std::atoi(strAfter));
    return strText.Left(nTab);
}
}

// The CCmdUI id is the control's id, so update handlers routed by id reach this element.
CNUVCommandBarCmdUI::CNUVCommandBarCmdUI(CNUVControl* pControl) : CCmdUI(static_cast<UINT>(pControl->GetID())), m_pControl(pControl)
{
}

void CNUVCommandBarCmdUI::Enable(BOOL bOn)
{
    CCmdUI::Enable(bOn);
    // Keeps the base behaviour, then mirrors the state into the control.
    m_pControl->SetEnabled(bOn);
}

void CNUVCommandBarCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    // Recorded so that the update walk knows a handler set the check on purpose, and does not
    // clear it for a disabled control.
    m_bCheckChanged = TRUE;
    m_pControl->SetChecked(nCheck != 0);
}

void CNUVCommandBarCmdUI::SetRadio(BOOL bOn)
{
    // Radio state is shown as a plain check: TRUE becomes 1 and FALSE becomes 0.
    SetCheck(bOn ? 1 : 0);
}

void CNUVCommandBarCmdUI::SetText(LPCTSTR pszText)
{
    CCmdUI::SetText(pszText);
    // The caption change shows up when the update walk compares captions before and after.
    m_pControl->SetCaption(pszText);
}

CNUVControls::CNUVControls() = default;

CNUVControls::~CNUVControls()
{
    // Releases every control first, then this collection's reference to the snapshot.
    RemoveAll();
    if (m_pOriginalControls)
        m_pOriginalControls->InternalRelease();
}

void CNUVControls::SetHost(INUVCommandBarsHost* pHost)
{
    m_pHost = pHost;
}

void CNUVControls::SetParent(CNUVCommandBar* pBar)
{
    // Also repoints controls that were already added, so controls inserted before the bar was
    // known end up referring to it.
    m_pParent = pBar;
    for (CNUVControl* pControl : m_arControls)
        pControl->m_pParent = pBar;
}

CNUVControl* CNUVControls::GetAt(int nIndex) const
{
    // Negative or past-the-end indices give null instead of touching the vector.
    return nIndex >= 0 && nIndex < GetCount() ? m_arControls[static_cast<size_t>(nIndex)] : nullptr;
}

int CNUVControls::IndexOf(const CNUVControl* pControl) const
{
    auto it = std::find(m_arControls.begin(), m_arControls.end(), pControl);
    // Gives -1 when the control is absent, which GetAt and RemoveAt treat as out of range.
    return it == m_arControls.end() ? -1 : static_cast<int>(it - m_arControls.begin());
}

void CNUVControls::Renumber()
{
    // Rewrites every m_nIndex from the control's vector position, because any insert or erase
    // shifts the later controls. Inserting at 1 into [A, B] makes B's index 2.
    for (size_t i = 0; i < m_arControls.size(); i++)
        m_arControls[i]->m_nIndex = static_cast<int>(i);
}

void CNUVControls::Attach(CNUVControl* pControl)
{
    // Sets only the back-pointers; m_nIndex is left to Renumber.
    pControl->m_pControls = this;
    pControl->m_pParent = m_pParent;
}

CNUVControl* CNUVControls::CreateControl(int nType, int nID, BOOL bTemporary) const
{
    const UINT nCommand = static_cast<UINT>(nID);
    switch (nType)
    {
    // For type 1 the command id picks a list placeholder class. The recent-file list is made only
    // for controls that are not temporary; a temporary one gets a plain button.
    case nuvControlButton:
        if (nCommand == NUV_ID_WINDOWLIST)
            return new CNUVControlWindowList;
        if (nCommand == NUV_ID_WORKSPACE_ACTIONS)
            return new CNUVControlWorkspaceActions;
        if (nCommand == NUV_ID_TOOLBARLIST)
            return new CNUVControlToolbars;
        if (nCommand == NUV_ID_RECENTFILELIST && !bTemporary)
            return new CNUVControlRecentFileList;
        return new CNUVControlButton;
    case nuvControlPopup:
    case nuvControlPopupButton:
    case nuvControlSplitPopup:
    {
        // The three popup types share one class, and SetPopupType records which one this is.
        auto* pPopup = new CNUVControlPopup;
        pPopup->SetPopupType(nType);
        return pPopup;
    }
    case nuvControlComboBox: return new CNUVControlComboBox;
    case nuvControlEdit: return new CNUVControlEdit;
    case nuvControlCustom: return new CNUVControlCustom;
    case nuvControlLabel: return new CNUVControlLabel;
    case nuvControlCheckBox: return new CNUVControlCheckBox;
    case nuvControlGallery: return new CNUVControlGallery;
    case nuvControlRadioButton: return new CNUVControlRadioButton;
    }
    // Any other type value, nuvControlError included, gives null.
    return nullptr;
}

CNUVControl* CNUVControls::InsertAt(CNUVControl* pControl, int nBefore)
{
    if (!pControl)
        return nullptr;
    // A negative or too large position appends: with 3 controls, both -1 and 7 insert at 3.
    if (nBefore < 0 || nBefore > GetCount())
        nBefore = GetCount();
    // Inserts, then attaches, then renumbers, so the new control and all later ones get correct
    // indices.
    m_arControls.insert(m_arControls.begin() + nBefore, pControl);
    Attach(pControl);
    Renumber();
    return pControl;
}

CNUVControl* CNUVControls::Add(int nType, int nID, LPCTSTR pszParameter, int nBefore, BOOL bTemporary)
{
    // An invalid type returns null here, before anything is inserted or reported.
    CNUVControl* pControl = CreateControl(nType, nID, bTemporary);
    if (!pControl)
        return nullptr;
    pControl->m_nId = nID;
    pControl->m_strParameter = pszParameter;
    pControl->m_bTemporary = bTemporary;
    // Binds the action with the same id when the host has an action list and that list holds one.
    if (CNUVControlActions* pActions = m_pHost ? m_pHost->GetActions() : nullptr)
    {
        if (CNUVControlAction* pAction = pActions->FindAction(nID))
            pControl->SetAction(pAction);
    }
    InsertAt(pControl, nBefore);
    // Only a popup with a positive id, in a collection that has a host, is filled from the menu
    // resource of that id.
    if (NUVIsPopupType(nType) && nID > 0 && m_pHost)
    {
        // A popup with an id shows the first submenu of the menu resource of that id.
        CMenuInProgress guard(static_cast<UINT>(nID));
        // When that resource is already being converted further up, no menu is loaded and the
        // popup stays empty.
        std::unique_ptr<INUVMenuSource> pMenu = guard.IsEntered() ? m_pHost->LoadMenuResource(static_cast<UINT>(nID)) : nullptr;
        NUV_MENUITEM item;
        // Used only when the resource's first item is a submenu. Its text before the tab becomes
        // the caption, and its items fill the child bar.
        if (pMenu && pMenu->GetItem(0, item) && item.bHasSubMenu)
        {
            UINT nIgnored = 0;
            pControl->SetCaption(SplitMenuText(item.strText, nIgnored));
            std::unique_ptr<INUVMenuSource> pSub = pMenu->GetSubMenu(0);
            // Resource id 0 keeps FillPopup from loading any resource when this submenu is empty.
            FillPopup(pControl, pSub.get(), 0);
        }
    }
    if (m_pHost)
        m_pHost->OnControlsChanged(this);
    return pControl;
}

void CNUVControls::RemoveAt(int nIndex)
{
    CNUVControl* pControl = GetAt(nIndex);
    if (!pControl)
        return;
    // Erased and renumbered first; then the action is unbound and the back-pointers are cleared
    // before the collection's reference is dropped.
    m_arControls.erase(m_arControls.begin() + nIndex);
    Renumber();
    pControl->SetAction(nullptr);
    pControl->m_pControls = nullptr;
    pControl->m_pParent = nullptr;
    pControl->InternalRelease();
}

void CNUVControls::Remove(CNUVControl* pControl)
{
    // A control that is not in this collection gives -1, which RemoveAt ignores; the host is told
    // in either case.
    RemoveAt(IndexOf(pControl));
    if (m_pHost)
        m_pHost->OnControlsChanged(this);
}

void CNUVControls::RemoveAll()
{
    // Removing from the end means the erase never shifts the controls that remain.
    while (!m_arControls.empty())
        RemoveAt(GetCount() - 1);
}

CNUVControl* CNUVControls::FindControl(int nType, int nID, BOOL bVisible, BOOL bRecursive) const
{
    for (CNUVControl* pControl : m_arControls)
    {
        // With bVisible set, a hidden control is skipped together with everything inside its child
        // bar.
        if (bVisible && !pControl->IsVisible())
            continue;
        // nuvControlError matches any type; the id must always match exactly.
        if ((nType == nuvControlError || pControl->m_nType == nType) && pControl->m_nId == nID)
            return pControl;
        if (!bRecursive)
            continue;
        // The search is depth-first, so a match inside an earlier popup wins over a later sibling.
        if (auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pControl))
        {
            // When GetCommandBar gives null, the popup's children are not searched.
            CNUVControls* pChild = pPopup->GetCommandBar() ? pPopup->GetCommandBarControls() : nullptr;
            if (CNUVControl* pFound = pChild ? pChild->FindControl(nType, nID, bVisible, TRUE) : nullptr)
                return pFound;
        }
    }
    return nullptr;
}

CNUVControl* CNUVControls::HitTest(CPoint pt) const
{
    for (CNUVControl* pControl : m_arControls)
    {
        // The first visible control in order that contains the point wins, so with overlapping
        // rectangles the earlier control is found.
        if (pControl->IsVisible() && pControl->m_rcControl.PtInRect(pt))
            return pControl;
    }
    return nullptr;
}

int CNUVControls::GetNext(int nIndex, int nDirection) const
{
    const int nCount = GetCount();
    if (nCount == 0)
        return -1;
    const int nStep = nDirection >= 0 ? 1 : -1;
    int i = nIndex;
    // An out-of-range start is placed just before the first control (forward) or just after the
    // last (backward). With 4 controls, nIndex -1 forward tries 0 first.
    if (i < 0 || i >= nCount)
        i = nStep > 0 ? -1 : nCount;
    // Runs at most nCount tries, so a bar with nothing usable returns -1. The start control itself
    // is tried last.
    for (int nTried = 0; nTried < nCount; nTried++)
    {
        // Adding nCount keeps the backward step non-negative: from 0 with 4 controls, (0 - 1 + 4)
        // % 4 = 3.
        i = (i + nStep + nCount) % nCount;
        const CNUVControl* pControl = m_arControls[static_cast<size_t>(i)];
        if (pControl->IsVisible() && pControl->GetEnabled())
            return i;
    }
    return -1;
}

CNUVControl* CNUVControls::ChangeControlType(CNUVControl* pControl, int nType)
{
    const int nIndex = IndexOf(pControl);
    // The control must be in this collection and the type must be valid.
    if (nIndex < 0 || !NUVIsValidControlType(nType))
        return nullptr;
    if (pControl->m_nType == nType)
        return pControl;
    // Between popup types the type changes in place and the same object is returned.
    if (NUVIsPopupType(pControl->m_nType) && NUVIsPopupType(nType))
    {
        static_cast<CNUVControlPopup*>(pControl)->SetPopupType(nType);
        return pControl;
    }
    CNUVControl* pNew = CreateControl(nType, pControl->m_nId, pControl->m_bTemporary);
    if (!pNew)
        return nullptr;
    // The new control goes in just after the old one and copies it without children. The old one
    // is then removed at nIndex, which the later insert did not move, so the new control ends up
    // at nIndex.
    InsertAt(pNew, nIndex + 1);
    pNew->Copy(pControl, FALSE);
    RemoveAt(nIndex);
    if (m_pHost)
        m_pHost->OnControlsChanged(this);
    return pNew;
}

void CNUVControls::FillPopup(CNUVControl* pPopup, INUVMenuSource* pSubMenu, UINT nResourceID)
{
    auto* pControl = DYNAMIC_DOWNCAST(CNUVControlPopup, pPopup);
    // Only a CNUVControlPopup with a child collection can be filled; for anything else this
    // returns without a change.
    CNUVControls* pChild = pControl ? pControl->GetCommandBarControls() : nullptr;
    if (!pChild)
        return;
    // A non-empty submenu is used as given. Otherwise the first submenu of menu resource
    // nResourceID is used.
    if (pSubMenu && pSubMenu->GetItemCount() > 0)
    {
        pChild->LoadMenu(pSubMenu, TRUE);
        return;
    }
    // With id 0 or no host there is no resource to load, and the popup stays empty.
    if (nResourceID == 0 || !m_pHost)
        return;
    // Stops the recursion when this resource's menu leads back to it.
    CMenuInProgress guard(nResourceID);
    if (!guard.IsEntered())
        return;   // the menu leads back to itself
    std::unique_ptr<INUVMenuSource> pMenu = m_pHost->LoadMenuResource(nResourceID);
    std::unique_ptr<INUVMenuSource> pFirst = pMenu ? pMenu->GetSubMenu(0) : nullptr;
    if (pFirst)
        pChild->LoadMenu(pFirst.get(), TRUE);
}

CNUVControl* CNUVControls::ConvertMenuItem(INUVMenuSource* pMenu, int nIndex, const NUV_MENUITEM& item)
{
    if (item.nID == NUV_ID_FIRST_MDICHILD)
        return nullptr;   // the window list is built at run time
    UINT nID = item.nID;
    UINT nNumberAfterTab = 0;
    const CString strText = SplitMenuText(item.strText, nNumberAfterTab);
    // For a submenu the number after the tab becomes the popup's id, or 0 when there is none.
    // "Edit\t128" gives a popup with id 128, which is also the resource FillPopup falls back to.
    if (item.bHasSubMenu)
        nID = nNumberAfterTab;

    // Describes the control to the host's hook: popup or button, this bar, and the end of the list
    // as its position.
    NUV_CONTROL_CREATE_INFO info;
    info.nID = nID;
    info.strCaption = strText;
    info.nType = item.bHasSubMenu ? nuvControlPopup : nuvControlButton;
    info.pCommandBar = m_pParent;
    info.nIndex = GetCount();
    // A control supplied by the host is inserted as it is, and its submenu is not filled here.
    CNUVControl* pControl = m_pHost ? m_pHost->OnCreateControl(info) : nullptr;
    if (pControl)
        InsertAt(pControl, -1);
    else
    {
        if (!item.bHasSubMenu)
        {
            // The OLE verbs placeholder needs both the id and the exact caption.
            const BOOL bOleVerbs = nID == NUV_ID_OLE_VERB_FIRST && strText == NUV_OLE_VERBS_CAPTION;
            if (nID == NUV_ID_FILE_MRU_FIRST)
                pControl = new CNUVControlRecentFileList;
            else if (bOleVerbs)
                pControl = new CNUVControlOleItems;
            else
                pControl = CreateControl(nuvControlButton, static_cast<int>(nID), FALSE);
        }
        else
            pControl = CreateControl(info.nType, static_cast<int>(nID), FALSE);
        // Every control made in this branch gets the id, including the placeholders made directly
        // with new.
        pControl->m_nId = static_cast<int>(nID);
        InsertAt(pControl, -1);
        if (item.bHasSubMenu)
        {
            // The submenu at the same index of this menu, with nID as the fallback resource.
            std::unique_ptr<INUVMenuSource> pSub = pMenu->GetSubMenu(nIndex);
            FillPopup(pControl, pSub.get(), nID);
        }
    }
    // The tag and the default flag are applied to host-made and built-in controls alike.
    pControl->m_nTag = item.nData;
    if (item.bDefault)
        pControl->m_bDefaultItem = TRUE;
    CNUVControlActions* pActions = m_pHost ? m_pHost->GetActions() : nullptr;
    // An id of 0 never looks up an action.
    CNUVControlAction* pAction = pActions && nID ? pActions->FindAction(static_cast<int>(nID)) : nullptr;
    if (pAction)
    {
        pControl->SetAction(pAction);
        // An action without a caption takes the menu text. Without an action, the control takes
        // the text only when its own caption is empty, so a caption set by the host hook is kept.
        if (pAction->GetCaption().IsEmpty())
            pAction->SetCaption(strText);
    }
    else if (pControl->m_strCaption.IsEmpty())
        pControl->m_strCaption = strText;
    if (m_pHost)
    {
        info.pControl = pControl;
        // The host is told once the control is complete, with info.pControl set.
        m_pHost->OnControlCreated(info);
    }
    return pControl;
}

BOOL CNUVControls::LoadMenu(INUVMenuSource* pMenu, BOOL bRemoveAll)
{
    if (!pMenu)
        return FALSE;
    if (bRemoveAll)
        RemoveAll();
    // Remembers that a separator was seen since the last converted control.
    BOOL bBeginGroup = FALSE;
    const int nCount = pMenu->GetItemCount();
    for (int i = 0; i < nCount; i++)
    {
        NUV_MENUITEM item;
        if (!pMenu->GetItem(i, item))
            continue;
        // Separators and id-0 items without a submenu are not converted; they only mark the next
        // control as beginning a group. Several of them in a row still give one group start.
        if (item.bSeparator || (item.nID == 0 && !item.bHasSubMenu))
        {
            bBeginGroup = TRUE;
            continue;
        }
        CNUVControl* pControl = ConvertMenuItem(pMenu, i, item);
        // A skipped item, such as the window-list entry, leaves the pending group start for the
        // next control.
        if (!pControl)
            continue;
        if (bBeginGroup)
            pControl->m_bBeginGroup = TRUE;
        bBeginGroup = FALSE;
        // Either column break starts a new row, and a bar break also begins a group.
        if (item.bMenuBreak || item.bMenuBarBreak)
            pControl->m_dwFlags |= NUV_CONTROLFLAG_WRAPROW;
        if (item.bMenuBarBreak)
            pControl->m_bBeginGroup = TRUE;
        // The menu's checked and disabled state is copied only to controls that are not bound to
        // an action.
        if (!pControl->m_pAction)
        {
            if (item.bChecked)
                pControl->m_bChecked = 1;
            if (item.bDisabled)
                pControl->m_bEnabled = 0;
        }
    }
    if (m_pHost)
        m_pHost->OnControlsChanged(this);
    return TRUE;
}

void CNUVControls::Copy(const CNUVControls* pSource, BOOL bRecursive)
{
    // Cleared first, so a null source leaves the collection empty.
    RemoveAll();
    if (!pSource)
        return;
    for (CNUVControl* pSourceControl : pSource->m_arControls)
    {
        if (pSourceControl->m_bTemporary)
            continue;
        const CRuntimeClass* pClass = pSourceControl->GetRuntimeClass();
        // A new object of the source's exact runtime class is made when that class can be created
        // dynamically. If none is made, or the object is not a CNUVControl, it is deleted and
        // CreateControl builds one from the type and id.
        CObject* pObject = pClass->m_pfnCreateObject ? pClass->CreateObject() : nullptr;
        CNUVControl* pControl = pObject ? DYNAMIC_DOWNCAST(CNUVControl, pObject) : nullptr;
        if (!pControl)
        {
            delete pObject;
            pControl = CreateControl(pSourceControl->m_nType, pSourceControl->m_nId, FALSE);
        }
        // The type is set before the control is inserted, and the properties are copied after it
        // is attached.
        pControl->m_nType = pSourceControl->m_nType;
        InsertAt(pControl, -1);
        pControl->Copy(pSourceControl, bRecursive);
    }
}

void CNUVControls::SnapshotOriginalControls()
{
    // Drops the reference to the previous snapshot before replacing it.
    if (m_pOriginalControls)
        m_pOriginalControls->InternalRelease();
    m_pOriginalControls = new CNUVOriginalControls;
    // The snapshot shares this collection's host. The copy is recursive, so popup children are
    // captured too.
    m_pOriginalControls->m_pHost = m_pHost;
    m_pOriginalControls->Copy(this, TRUE);
}

BOOL CNUVControls::IsEqual(const CNUVControls* pOther) const
{
    if (!pOther)
        return FALSE;
    // Steps past temporary controls and returns the next kept one, or null at the end, so
    // temporary controls never affect the result.
    auto next = [](const std::vector<CNUVControl*>& ar, size_t& i) -> CNUVControl* {
        while (i < ar.size() && ar[i]->m_bTemporary)
            i++;
        return i < ar.size() ? ar[i++] : nullptr;
    };
    size_t i = 0;
    size_t j = 0;
    for (;;)
    {
        CNUVControl* pA = next(m_arControls, i);
        CNUVControl* pB = next(pOther->m_arControls, j);
        // Equal only when both lists run out together; one ending first means the counts differ.
        if (!pA || !pB)
            return pA == pB;
        // Of the hide flags, only NUV_HIDE_CUSTOMIZE is compared.
        if (pA->m_nType != pB->m_nType || pA->m_nId != pB->m_nId || pA->GetCaption() != pB->GetCaption() ||
            pA->m_bBeginGroup != pB->m_bBeginGroup ||
            (pA->m_dwHideFlags & NUV_HIDE_CUSTOMIZE) != (pB->m_dwHideFlags & NUV_HIDE_CUSTOMIZE))
            return FALSE;
        auto* pPopupA = DYNAMIC_DOWNCAST(CNUVControlPopup, pA);
        auto* pPopupB = DYNAMIC_DOWNCAST(CNUVControlPopup, pB);
        if (pPopupA && pPopupB)
        {
            CNUVControls* pChildA = pPopupA->GetCommandBarControls();
            CNUVControls* pChildB = pPopupB->GetCommandBarControls();
            // Popups compare their children recursively. A popup with a child collection never
            // equals one without.
            if ((pChildA != nullptr) != (pChildB != nullptr) || (pChildA && !pChildA->IsEqual(pChildB)))
                return FALSE;
        }
    }
}

BOOL CNUVControls::UpdateCommandUI(CCmdTarget* pBar, CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    const BOOL bCustomizing = m_pHost && m_pHost->IsCustomizing();
    BOOL bChanged = FALSE;
    // Walks by index because handlers may change the vector during the walk.
    for (int i = 0; i < GetCount(); i++)
    {
        CNUVControl* pControl = m_arControls[static_cast<size_t>(i)];
        // Skipped: controls with no positive id, controls with manual update, and controls hidden
        // for reasons the update does not ignore.
        if (pControl->m_nId <= 0 || (pControl->m_dwFlags & NUV_CONTROLFLAG_MANUALUPDATE) ||
            !pControl->IsVisible(NUV_HIDE_IGNORED_BY_UPDATE))
            continue;
        // The extra reference keeps the control alive if a handler removes it from the collection.
        const CNUVControlPtr ptrControl = CNUVControlPtr::AddRef(pControl);
        const BOOL bEnabledBefore = pControl->GetEnabled();
        const BOOL bCheckedBefore = pControl->GetChecked();
        const CString strCaptionBefore = pControl->m_strCaption;
        if (bCustomizing)
            pControl->SetEnabled(TRUE);
        else
        {
            CNUVCommandBarCmdUI state(pControl);
            // Fills the CCmdUI fields that handlers read: the bar as the other object, this
            // position, and the count.
            state.m_pOther = pBar;
            state.m_nIndex = static_cast<UINT>(i);
            state.m_nIndexMax = static_cast<UINT>(GetCount());
            const UINT nID = static_cast<UINT>(pControl->m_nId);
            // Tried in order: the reflected notification to the bar, the bar's normal route, then
            // DoUpdate on pTarget.
            BOOL bHandled = pBar && pBar->OnCmdMsg(nID, NUV_CN_UPDATE_COMMAND_UI_REFLECT, &state, nullptr);
            if (!bHandled)
                bHandled = pBar && pBar->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
            if (!bHandled)
                state.DoUpdate(pTarget, bDisableIfNoHandler);
            // A disabled control whose check no handler set is shown unchecked.
            if (!state.m_bCheckChanged && !pControl->GetEnabled())
                pControl->SetChecked(FALSE);
        }
        // Enabled state, check and caption are compared with their values before the update.
        if (bEnabledBefore != pControl->GetEnabled() || bCheckedBefore != pControl->GetChecked() ||
            strCaptionBefore != pControl->m_strCaption)
            bChanged = TRUE;
        // A handler may have changed the collection under the walk.
        if (i < GetCount() && m_arControls[static_cast<size_t>(i)] != pControl)
            i = IndexOf(pControl) >= 0 ? IndexOf(pControl) : i - 1;
    }
    return bChanged;
}

void CNUVControls::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVPropExchangeEnumeratorPtr ptrEnum = pPX->OpenEnumerator("Control");
    if (pPX->IsStoring())
    {
        // Only controls that are not temporary are stored, and the count written equals the number
        // of items written.
        std::vector<CNUVControl*> arStored;
        for (CNUVControl* pControl : m_arControls)
        {
            if (!pControl->m_bTemporary)
                arStored.push_back(pControl);
        }
        ptrEnum->ExchangeCount(static_cast<DWORD>(arStored.size()));
        for (size_t i = 0; i < arStored.size(); i++)
        {
            CNUVPropExchangePtr ptrSection = ptrEnum->OpenItem(static_cast<DWORD>(i));
            // Each item holds the control's class first, then its properties.
            ptrSection->ExchangeObject("Class", arStored[i], RUNTIME_CLASS(CNUVControl));
            arStored[i]->DoPropExchange(ptrSection.Get());
        }
        return;
    }
    // Loading replaces the collection, so it is emptied first.
    RemoveAll();
    const DWORD nCount = ptrEnum->ExchangeCount();
    try
    {
        for (DWORD i = 0; i < nCount; i++)
        {
            CNUVPropExchangePtr ptrSection = ptrEnum->OpenItem(i);
            CObject* pObject = ptrSection->ExchangeObject("Class", nullptr, RUNTIME_CLASS(CNUVControl));
            auto* pControl = static_cast<CNUVControl*>(pObject);
            // Inserted before its properties are read, so if the read throws, RemoveAll in the
            // handler also releases this control.
            InsertAt(pControl, -1);
            pControl->DoPropExchange(ptrSection.Get());
            if (CNUVControlActions* pActions = m_pHost ? m_pHost->GetActions() : nullptr)
            {
                if (CNUVControlAction* pAction = pActions->FindAction(pControl->m_nId))
                    pControl->SetAction(pAction);
            }
        }
    }
    catch (...)
    {
        // Any failure drops everything loaded so far and rethrows, so no partial list remains.
        RemoveAll();
        throw;
    }
    // The host is told only after a complete load.
    if (m_pHost)
        m_pHost->OnControlsChanged(this);
}
