// INUVMenuSource: a menu as the controls read it, whether it comes from a menu resource or from a test.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/String.h"

// One item of a menu.
struct NUV_MENUITEM
{
    UINT nID = 0;                 // command id; 0 for separators and submenus
    CString strText;              // with '&' before the mnemonic and an optional tab before a shortcut
    BOOL bSeparator = FALSE;
    BOOL bMenuBreak = FALSE;      // starts a new column
    BOOL bMenuBarBreak = FALSE;   // starts a new column with a line
    BOOL bChecked = FALSE;
    BOOL bDisabled = FALSE;       // grayed or disabled
    BOOL bDefault = FALSE;        // the menu's default item
    BOOL bHasSubMenu = FALSE;
    uint32_t nData = 0;           // the item's application data
};

// Read access to a menu. The Windows build wraps a menu handle (commandbars/win); tests build
// menus in memory.
class INUVMenuSource
{
public:
    virtual ~INUVMenuSource() = default;
    virtual int GetItemCount() const = 0;
    // FALSE for an index out of range.
    virtual BOOL GetItem(int nIndex, NUV_MENUITEM& item) const = 0;
    // The submenu of an item, or null when it has none.
    virtual std::unique_ptr<INUVMenuSource> GetSubMenu(int nIndex) const = 0;
};
