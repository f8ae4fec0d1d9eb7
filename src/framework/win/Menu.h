// Menus: command-state updates of menu items through the command route.
#pragma once

#include "framework/win/WinHeaders.h"

#include "framework/base/CmdUI.h"

class CCmdTarget;

// One menu item being updated: Enable, SetCheck and SetText act on the item at m_nIndex.
class CMenuCmdUI : public CCmdUI
{
public:
    CMenuCmdUI(HMENU hMenu, UINT nIndex, UINT nID);
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCTSTR pszText) override;

    HMENU m_hMenu;
};

// Updates every item of a popup menu through pTarget's route. Items whose command has no handler
// at all are disabled when bAutoMenuEnable is set (system commands excepted). Handlers may insert
// or remove items (the recent-file list does); the walk follows.
void AfxUpdateMenuFromRoute(HMENU hMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable);

// The text of a menu item by position.
CString AfxGetMenuItemText(HMENU hMenu, UINT nIndex);
