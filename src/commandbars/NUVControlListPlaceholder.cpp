/*
 * Provides the run-time behaviour shared by list placeholders, plus helpers that build numbered
 * window-list entries. On each OnMeasure the placeholder removes the temporary controls it
 * inserted the last time. Outside customization it then asks the subclass, through InsertItems,
 * for fresh items right after itself and sets or clears its generic hide flag. BuildWindowList
 * picks the visible document windows from a first id on, sorts them by id and numbers at most
 * nine.
 */
#include "commandbars/NUVControlListPlaceholder.h"

#include <algorithm>

#include "commandbars/NUVControls.h"

IMPLEMENT_DYNAMIC(CNUVControlListPlaceholder, CNUVControlButton)

namespace NUVControlList
{
CString EscapeAmpersands(const CString& strText)
{
    CString strOut(strText);
    strOut.Replace("&", "&&");
    return strOut;
}

CString FormatItemCaption(int nPosition, const CString& strText)
{
    const CString strEscaped = EscapeAmpersands(strText);
    CString strCaption;
    // Position 3 with "A&B" gives "&3 A&&B"; position 10 puts the mnemonic on the 0; position 12
    // gives "12 A&&B" with no mnemonic.
    if (nPosition <= 9)
        strCaption.Format("&%i %s", nPosition, strEscaped.GetString());
    else if (nPosition == 10)
        strCaption.Format("1&0 %s", strEscaped.GetString());
    else
        strCaption.Format("%i %s", nPosition, strEscaped.GetString());
    return strCaption;
}

std::vector<NUV_WINDOWLIST_ITEM> BuildWindowList(const std::vector<NUV_MDICHILD_INFO>& arChildren, UINT nActiveID)
{
    UINT nFirstID = NUV_ID_FIRST_MDICHILD;
    // The first id follows the range that the active id falls in; with an active id of 0x8003,
    // windows with ids below 0x8000 are skipped.
    if (nActiveID >= 0x8000 && nActiveID <= 0x802E)
        nFirstID = 0x8000;
    else if (nActiveID >= 1 && nActiveID <= 46)
        nFirstID = 1;
    std::vector<const NUV_MDICHILD_INFO*> arSorted;
    for (const NUV_MDICHILD_INFO& child : arChildren)
    {
        if (child.nID >= nFirstID && child.bVisible)
            arSorted.push_back(&child);
    }
    // stable_sort keeps children with equal ids in their given order.
    std::stable_sort(arSorted.begin(), arSorted.end(),
                     [](const NUV_MDICHILD_INFO* a, const NUV_MDICHILD_INFO* b) { return a->nID < b->nID; });
    std::vector<NUV_WINDOWLIST_ITEM> arItems;
    for (const NUV_MDICHILD_INFO* pChild : arSorted)
    {
        // Numbering follows position in the list rather than the id, so gaps between ids never
        // show in the captions.
        if (static_cast<int>(arItems.size()) == NUV_WINDOWLIST_MAX_ITEMS)
            break;
        NUV_WINDOWLIST_ITEM item;
        item.nID = pChild->nID;
        item.strCaption = FormatItemCaption(static_cast<int>(arItems.size()) + 1, pChild->strTitle);
        item.bChecked = pChild->nID == nActiveID;
        arItems.push_back(item);
    }
    return arItems;
}
}

CNUVControl* CNUVControlListPlaceholder::InsertItem(CNUVControl* pItem, int nIndex)
{
    // The temporary mark is what RemoveItems later looks for to find and remove this item.
    pItem->SetTemporary(TRUE);
    return m_pControls->InsertAt(pItem, nIndex);
}

void CNUVControlListPlaceholder::RemoveItems()
{
    // The temporary controls right after the placeholder are the ones it inserted.
    const int nIndex = m_pControls->IndexOf(this);
    if (nIndex < 0)
        return;
    // The loop always reads and removes at nIndex + 1, because each removal moves the next control
    // into that slot; it stops at the first control that is not temporary, or at the end.
    for (CNUVControl* pNext = m_pControls->GetAt(nIndex + 1); pNext && pNext->IsTemporary();
         pNext = m_pControls->GetAt(nIndex + 1))
        m_pControls->RemoveAt(nIndex + 1);
}

void CNUVControlListPlaceholder::OnMeasure()
{
    if (!m_pControls)
        return;
    INUVCommandBarsHost* pHost = GetHost();
    // Old items are removed before the customizing check, so no temporary items remain while the
    // bars are customized.
    RemoveItems();
    if (!pHost || pHost->IsCustomizing())
    {
        m_dwHideFlags &= ~NUV_HIDE_GENERIC;
        return;
    }
    // The index is read after RemoveItems and is the placeholder's own position, so new items go
    // directly after it.
    const int nIndex = m_pControls->IndexOf(this);
    const int nInserted = InsertItems(pHost, nIndex + 1);
    // The placeholder hides when it inserted items, or when the list is empty and
    // ShowsItselfWhenEmpty is FALSE; otherwise the flag is cleared.
    if (nInserted > 0 || !ShowsItselfWhenEmpty())
        m_dwHideFlags |= NUV_HIDE_GENERIC;
    else
        m_dwHideFlags &= ~NUV_HIDE_GENERIC;
}
