// CNUVMenuSourceWin32: a Win32 menu read as the controls read menus.
#pragma once

#include "framework/win/WinHeaders.h"

#include "commandbars/NUVMenuSource.h"

// Reads a menu handle; destroys the menu at the end when it owns it (a loaded resource).
class CNUVMenuSourceWin32 : public INUVMenuSource
{
public:
    CNUVMenuSourceWin32(HMENU hMenu, BOOL bOwn) : m_hMenu(hMenu), m_bOwn(bOwn) {}
    ~CNUVMenuSourceWin32() override;
    CNUVMenuSourceWin32(const CNUVMenuSourceWin32&) = delete;
    CNUVMenuSourceWin32& operator=(const CNUVMenuSourceWin32&) = delete;

    // The menu resource of the program with that id, or null when there is none.
    static std::unique_ptr<INUVMenuSource> LoadResource(UINT nID);
    // A view of a menu handle, or null when the handle is not a menu.
    static std::unique_ptr<INUVMenuSource> FromHandle(HMENU hMenu);

    int GetItemCount() const override;
    BOOL GetItem(int nIndex, NUV_MENUITEM& item) const override;
    std::unique_ptr<INUVMenuSource> GetSubMenu(int nIndex) const override;

private:
    HMENU m_hMenu;
    BOOL m_bOwn;
};
