/*
 * Lists the host's toolbars as checkable items inserted where the placeholder stands. Clicking an
 * item asks the host to toggle that bar, then executes the item so the open popups close.
 */
#include "commandbars/NUVControlToolbars.h"

IMPLEMENT_DYNCREATE(CNUVControlToolbars, CNUVControlListPlaceholder)

void CNUVControlToolbars::CNUVControlToolbar::OnExecute()
{
    if (INUVCommandBarsHost* pHost = GetHost())
    {
        // Holds a reference so that this item stays alive through the toggle and the execute call,
        // even if they tear down the list that owns it.
        const CNUVControlPtr ptrThis = CNUVControlPtr::AddRef(this);
        pHost->ToggleToolbar(m_pToolbar);
        pHost->ExecuteControl(this);   // closes the popups; with id 0 no command is sent
    }
}

int CNUVControlToolbars::InsertItems(INUVCommandBarsHost* pHost, int nIndex)
{
    std::vector<NUV_TOOLBAR_INFO> arBars;
    pHost->GetToolbarList(arBars);
    int nInserted = 0;
    for (const NUV_TOOLBAR_INFO& bar : arBars)
    {
        auto* pItem = new CNUVControlToolbar(bar.pBar);
        pItem->SetCaption(NUVControlList::EscapeAmpersands(bar.strTitle));
        pItem->SetChecked(bar.bVisible);
        pItem->SetFlags(NUV_CONTROLFLAG_MANUALUPDATE);
        pItem->SetBeginGroup(nInserted == 0 && GetBeginGroup());
        if (InsertItem(pItem, nIndex + nInserted))
            nInserted++;
    }
    return nInserted;
}
