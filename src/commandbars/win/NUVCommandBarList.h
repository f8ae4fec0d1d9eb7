// CNUVCommandBarList and CNUVCommandBarsContextMenus: ordered lists of command bars.
#pragma once

#include <vector>

#include "framework/base/CmdTarget.h"

class CNUVCommandBar;

// Holds one reference to each bar, in order.
class CNUVCommandBarList : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVCommandBarList)
public:
    CNUVCommandBarList() = default;

    // Takes a reference to the bar and appends it (a bar already listed is not added twice).
    void Add(CNUVCommandBar* pBar);
    BOOL Remove(CNUVCommandBar* pBar);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_arBars.size()); }
    // Null out of range.
    CNUVCommandBar* GetAt(int nIndex) const;
    // The first bar with that id; null for 0 or none.
    CNUVCommandBar* FindBarById(UINT nBarID) const;

protected:
    ~CNUVCommandBarList() override;

    std::vector<CNUVCommandBar*> m_arBars;
};

// The context-menu popup bars of a manager.
class CNUVCommandBarsContextMenus : public CNUVCommandBarList
{
    DECLARE_DYNAMIC(CNUVCommandBarsContextMenus)
public:
    CNUVCommandBarsContextMenus() = default;

protected:
    ~CNUVCommandBarsContextMenus() override = default;
};
