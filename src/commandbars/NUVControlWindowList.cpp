/*
 * Builds the Window-menu entries from the host's document windows. NUVControlList::BuildWindowList
 * turns the child list and the active id into numbered items, and each item becomes a manually
 * updated button. Every button shares one prompt, loaded once before the loop.
 */
#include "commandbars/NUVControlWindowList.h"

IMPLEMENT_DYNCREATE(CNUVControlWindowList, CNUVControlListPlaceholder)

int CNUVControlWindowList::InsertItems(INUVCommandBarsHost* pHost, int nIndex)
{
    std::vector<NUV_MDICHILD_INFO> arChildren;
    UINT nActiveID = 0;
    pHost->GetMDIChildren(arChildren, nActiveID);
    const std::vector<NUVControlList::NUV_WINDOWLIST_ITEM> arItems = NUVControlList::BuildWindowList(arChildren, nActiveID);
    CString strPrompt;
    // Loaded once and given to every item as its description, with the same string id as its help
    // id.
    strPrompt.LoadString(NUV_IDS_ACTIVATE_WINDOW);
    int nInserted = 0;
    for (const NUVControlList::NUV_WINDOWLIST_ITEM& item : arItems)
    {
        auto* pItem = new CNUVControlButton;
        pItem->SetID(static_cast<int>(item.nID));
        pItem->SetCaption(item.strCaption);
        pItem->SetChecked(item.bChecked);
        pItem->SetFlags(NUV_CONTROLFLAG_MANUALUPDATE);
        pItem->SetHelpId(static_cast<int>(NUV_IDS_ACTIVATE_WINDOW));
        pItem->SetDescription(strPrompt);
        // The first inserted item always begins a group, whatever the placeholder's own setting.
        pItem->SetBeginGroup(nInserted == 0);
        if (InsertItem(pItem, nIndex + nInserted))
            nInserted++;
    }
    return nInserted;
}
