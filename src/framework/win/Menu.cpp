/*
 * Applies command-state updates to menu items. CMenuCmdUI records each Enable, SetCheck, SetRadio
 * and SetText call in the base CCmdUI and then applies it to the menu item at its position.
 * AfxUpdateMenuFromRoute walks one popup, builds a CMenuCmdUI for each command item and lets the
 * route's update handlers set it.
 */
#include "framework/win/Menu.h"

#include "framework/base/CmdTarget.h"

CMenuCmdUI::CMenuCmdUI(HMENU hMenu, UINT nIndex, UINT nID) : CCmdUI(nID), m_hMenu(hMenu)
{
    // m_nIndex is a position, not an id; every menu call below uses MF_BYPOSITION.
    m_nIndex = nIndex;
}

void CMenuCmdUI::Enable(BOOL bOn)
{
    CCmdUI::Enable(bOn);
    ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

void CMenuCmdUI::SetCheck(int nCheck)
{
    CCmdUI::SetCheck(nCheck);
    ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetRadio(BOOL bOn)
{
    CCmdUI::SetRadio(bOn);
    // A radio check draws the bullet on a one-item range; clearing it removes the check mark.
    if (bOn)
        ::CheckMenuRadioItem(m_hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
    else
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
}

void CMenuCmdUI::SetText(LPCTSTR pszText)
{
    CCmdUI::SetText(pszText);
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STRING;
    // A null text becomes an empty string, so the item's text is cleared.
    mii.dwTypeData = const_cast<LPSTR>(pszText ? pszText : "");
    ::SetMenuItemInfoA(m_hMenu, m_nIndex, TRUE, &mii);
}

CString AfxGetMenuItemText(HMENU hMenu, UINT nIndex)
{
    // Texts longer than 511 characters are cut off.
    char sz[512] = {};
    ::GetMenuStringA(hMenu, nIndex, sz, sizeof(sz), MF_BYPOSITION);
    return sz;
}

void AfxUpdateMenuFromRoute(HMENU hMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable)
{
    if (!hMenu || !pTarget)
        return;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++)
    {
        const UINT nID = ::GetMenuItemID(hMenu, i);
        if (nID == 0)
            continue;   // a separator
        if (nID == static_cast<UINT>(-1))
        {
            // A submenu: enabled while any of its items can be enabled is left to the submenu's own update.
            continue;
        }
        CMenuCmdUI state(hMenu, static_cast<UINT>(i), nID);
        state.m_nIndexMax = static_cast<UINT>(nCount);
        state.DoUpdate(pTarget, bAutoMenuEnable && nID < 0xF000);
        // An update handler may have added or removed items in front of the next one.
        const int nNewCount = ::GetMenuItemCount(hMenu);
        // Example: with 10 items at i 3, a handler inserts 4 items at positions 4 to 7; i becomes
        // 7 and the loop resumes at 8, and it never resumes at or before the handler's m_nIndex.
        i += nNewCount - nCount;
        if (i < static_cast<int>(state.m_nIndex))
            i = static_cast<int>(state.m_nIndex);
        nCount = nNewCount;
    }
}
