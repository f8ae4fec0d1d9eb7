/*
 * Keeps an ordered vector of command bar pointers with no duplicates, each holding one internal
 * reference. Add takes that reference; Remove, RemoveAll or the destructor gives it back. Lookups
 * by index or id only read the vector.
 */
#include "commandbars/win/NUVCommandBarList.h"

#include <algorithm>

#include "commandbars/win/NUVCommandBar.h"

IMPLEMENT_DYNAMIC(CNUVCommandBarList, CCmdTarget)
IMPLEMENT_DYNAMIC(CNUVCommandBarsContextMenus, CNUVCommandBarList)

CNUVCommandBarList::~CNUVCommandBarList()
{
    RemoveAll();
}

void CNUVCommandBarList::Add(CNUVCommandBar* pBar)
{
    if (!pBar || std::find(m_arBars.begin(), m_arBars.end(), pBar) != m_arBars.end())
        return;
    pBar->InternalAddRef();
    m_arBars.push_back(pBar);
}

// A bar that is not listed gives FALSE, and its reference count is left untouched.
BOOL CNUVCommandBarList::Remove(CNUVCommandBar* pBar)
{
    auto it = std::find(m_arBars.begin(), m_arBars.end(), pBar);
    if (it == m_arBars.end())
        return FALSE;
    m_arBars.erase(it);
    pBar->InternalRelease();
    return TRUE;
}

void CNUVCommandBarList::RemoveAll()
{
    std::vector<CNUVCommandBar*> arBars;
    // Swapping empties the member before any release runs, so code reached from a bar's release
    // sees an empty list instead of one being iterated.
    arBars.swap(m_arBars);
    for (CNUVCommandBar* pBar : arBars)
        pBar->InternalRelease();
}

CNUVCommandBar* CNUVCommandBarList::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_arBars[static_cast<size_t>(nIndex)] : nullptr;
}

CNUVCommandBar* CNUVCommandBarList::FindBarById(UINT nBarID) const
{
    if (nBarID == 0)
        return nullptr;
    for (CNUVCommandBar* pBar : m_arBars)
    {
        if (pBar->GetBarID() == nBarID)
            return pBar;
    }
    return nullptr;
}
