/*
 * Keeps the shared state of each command and the id-sorted set of those states. Each setter of
 * CNUVControlAction that changes a shown value stores it and calls OnChanged, which asks every
 * bound control to redraw its parent, with a layout pass when the control's size may change.
 * CNUVControlActions owns the actions through smart pointers in a vector kept sorted by id, so Add
 * and FindAction use binary search. RemoveAll unbinds every control before dropping the actions.
 */
#include "commandbars/NUVControlAction.h"

#include <algorithm>

#include "commandbars/NUVControl.h"

IMPLEMENT_DYNAMIC(CNUVControlAction, CCmdTarget)
IMPLEMENT_DYNAMIC(CNUVControlActions, CCmdTarget)

void CNUVControlAction::OnChanged(BOOL bLayout)
{
    // bLayout is passed on as given: the visible, caption and shortcut setters pass TRUE because
    // they can change a control's size, while the enabled, checked and icon setters pass FALSE.
    for (CNUVControl* pControl : m_arControls)
        pControl->RedrawParent(bLayout);
}

void CNUVControlAction::SetEnabled(BOOL bEnabled)
{
    if (m_bEnabled == bEnabled)
        return;
    m_bEnabled = bEnabled;
    OnChanged(FALSE);
}

void CNUVControlAction::SetChecked(BOOL bChecked)
{
    if (m_bChecked == bChecked)
        return;
    m_bChecked = bChecked;
    OnChanged(FALSE);
}

void CNUVControlAction::SetVisible(BOOL bVisible)
{
    if (m_bVisible == bVisible)
        return;
    m_bVisible = bVisible;
    OnChanged(TRUE);
}

void CNUVControlAction::SetIconId(int nIconId)
{
    // Unlike the other setters there is no equality check, so setting the same icon again still
    // redraws each bound control.
    m_nIconId = nIconId;
    OnChanged(FALSE);
}

void CNUVControlAction::SetCaption(LPCTSTR pszCaption)
{
    if (m_strCaption == pszCaption)
        return;
    m_strCaption = pszCaption;
    OnChanged(TRUE);
}

void CNUVControlAction::SetShortcutText(LPCTSTR pszText)
{
    if (m_strShortcutText == pszText)
        return;
    m_strShortcutText = pszText;
    OnChanged(TRUE);
}

CNUVControlActions::~CNUVControlActions()
{
    RemoveAll();
}

CNUVControlAction* CNUVControlActions::Add(int nID)
{
    // lower_bound finds the first action whose id is not less than nID; with ids 3, 7 and 9 and
    // nID 8 it stops at 9, and a new 8 is inserted before it, which keeps the order.
    auto it = std::lower_bound(m_arActions.begin(), m_arActions.end(), nID,
                               [](const auto& ptr, int n) { return ptr->GetId() < n; });
    // An id that is already present returns the existing action, so two actions never share an id.
    if (it != m_arActions.end() && (*it)->GetId() == nID)
        return it->Get();
    it = m_arActions.insert(it, CNUVSmartPtrInternalT<CNUVControlAction>::Adopt(new CNUVControlAction(nID)));
    return it->Get();
}

CNUVControlAction* CNUVControlActions::FindAction(int nID) const
{
    auto it = std::lower_bound(m_arActions.begin(), m_arActions.end(), nID,
                               [](const auto& ptr, int n) { return ptr->GetId() < n; });
    return it != m_arActions.end() && (*it)->GetId() == nID ? it->Get() : nullptr;
}

CNUVControlAction* CNUVControlActions::GetAt(int nIndex) const
{
    // A negative index or one at or past the count gives null rather than indexing the vector.
    return nIndex >= 0 && nIndex < GetCount() ? m_arActions[static_cast<size_t>(nIndex)].Get() : nullptr;
}

void CNUVControlActions::RemoveAll()
{
    // Bound controls let go first, so that no control keeps a removed action.
    for (auto& ptrAction : m_arActions)
    {
        // The list is copied first because the action's vector is maintained by
        // CNUVControl::SetAction, which this loop calls; iterating the copy stays valid while each
        // call changes the original.
        const std::vector<CNUVControl*> arControls = ptrAction->GetControls();
        for (CNUVControl* pControl : arControls)
            pControl->SetAction(nullptr);
    }
    m_arActions.clear();
}
