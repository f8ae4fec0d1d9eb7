/*
 * Reads a Win32 menu through the INUVMenuSource interface by position. LoadResource yields an
 * owning reader that destroys the menu at the end, while FromHandle and GetSubMenu yield
 * non-owning views of menus that belong to someone else.
 */
#include "commandbars/win/NUVMenuSourceWin32.h"

CNUVMenuSourceWin32::~CNUVMenuSourceWin32()
{
    // Only a menu loaded by LoadResource is destroyed; a view from FromHandle or GetSubMenu leaves
    // its menu alone.
    if (m_bOwn && m_hMenu)
        ::DestroyMenu(m_hMenu);
}

std::unique_ptr<INUVMenuSource> CNUVMenuSourceWin32::LoadResource(UINT nID)
{
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    // An id of 0 and an id the module has no such resource for both give null before any load is
    // tried.
    if (nID == 0 || !::FindResourceA(hInstance, MAKEINTRESOURCEA(nID), MAKEINTRESOURCEA(4)))
        return nullptr;
    const HMENU hMenu = ::LoadMenuA(hInstance, MAKEINTRESOURCEA(nID));
    if (!hMenu)
        return nullptr;
    return std::make_unique<CNUVMenuSourceWin32>(hMenu, TRUE);
}

std::unique_ptr<INUVMenuSource> CNUVMenuSourceWin32::FromHandle(HMENU hMenu)
{
    if (!hMenu || !::IsMenu(hMenu))
        return nullptr;
    return std::make_unique<CNUVMenuSourceWin32>(hMenu, FALSE);
}

int CNUVMenuSourceWin32::GetItemCount() const
{
    const int nCount = ::GetMenuItemCount(m_hMenu);
    // GetMenuItemCount gives -1 on failure, so a handle that is no longer a menu reads as empty.
    return nCount > 0 ? nCount : 0;
}

BOOL CNUVMenuSourceWin32::GetItem(int nIndex, NUV_MENUITEM& item) const
{
    char szText[512] = {};
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
    mii.dwTypeData = szText;
    // One character is held back so a text of 512 or more characters still ends in a terminator.
    mii.cch = sizeof(szText) - 1;
    if (!::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(nIndex), TRUE, &mii))
        return FALSE;
    item = NUV_MENUITEM();
    item.bHasSubMenu = mii.hSubMenu != nullptr;
    // An item that opens a submenu reports id 0, whatever id the menu holds for it.
    item.nID = item.bHasSubMenu ? 0 : mii.wID;
    item.bSeparator = (mii.fType & MFT_SEPARATOR) != 0;
    item.bMenuBreak = (mii.fType & MFT_MENUBREAK) != 0;
    item.bMenuBarBreak = (mii.fType & MFT_MENUBARBREAK) != 0;
    item.bChecked = (mii.fState & MFS_CHECKED) != 0;
    item.bDisabled = (mii.fState & (MFS_DISABLED | MFS_GRAYED)) != 0;
    item.bDefault = (mii.fState & MFS_DEFAULT) != 0;
    item.nData = static_cast<uint32_t>(mii.dwItemData);
    if (!item.bSeparator)
        item.strText = szText;
    return TRUE;
}

std::unique_ptr<INUVMenuSource> CNUVMenuSourceWin32::GetSubMenu(int nIndex) const
{
    const HMENU hSub = ::GetSubMenu(m_hMenu, nIndex);
    // The submenu still belongs to this menu, so the view must not outlive it.
    return hSub ? std::make_unique<CNUVMenuSourceWin32>(hSub, FALSE) : nullptr;
}
