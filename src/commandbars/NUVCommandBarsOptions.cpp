/*
 * Saves and loads the command-bars options through a CNUVPropExchange, and keeps the hidden and
 * used command sets that IsHiddenCommand reads. DoPropExchange handles the profile options first
 * and stops there when bUserOptionsOnly is set. Otherwise it goes on to the layout options, some
 * of which exist only above a given schema. On loading, sizes and keyboard-cue values that are out
 * of range are reset.
 */
#include "commandbars/NUVCommandBarsOptions.h"

#include "common/NUVPropExchange.h"

IMPLEMENT_DYNAMIC(CNUVCommandBarsOptions, CCmdTarget)

namespace
{
// Icon sizes beyond this are not believed.
constexpr int kMaxIconSize = 256;

// If either side is negative or above kMaxIconSize, both sides become (0, 0), the not-set value:
// (300, 16) becomes (0, 0) and (32, 32) stays.
void ClampSize(CSize& sz)
{
    if (sz.cx < 0 || sz.cy < 0 || sz.cx > kMaxIconSize || sz.cy > kMaxIconSize)
        sz = CSize(0, 0);
}
}

void CNUVCommandBarsOptions::DoPropExchange(CNUVPropExchange* pPX, BOOL bUserOptionsOnly)
{
    pPX->ExchangeBool("AlwaysShowFullMenus", m_bAlwaysShowFullMenus, TRUE);
    pPX->ExchangeBool("ShowFullAfterDelay", m_bShowFullAfterDelay, TRUE);
    pPX->ExchangeBool("ToolBarScreenTips", m_bToolBarScreenTips, TRUE);
    pPX->ExchangeBool("ToolBarAccelTips", m_bToolBarAccelTips, FALSE);
    pPX->ExchangeBool("LargeIcons", m_bLargeIcons, FALSE);
    // UsedCommands is exchanged only at schema 8 and above; an older profile leaves the set as it
    // was.
    if (pPX->GetSchema() > 7)
        pPX->ExchangeIdSet("UsedCommands", m_setUsedCommands);
    pPX->ExchangeInt("Animation", m_nAnimationType, nuvAnimateWindowsDefault);
    // This check runs after the exchange whether loading or saving, so a stray 9 is written as it
    // is and only the member is reset to 0.
    if (m_nAnimationType < nuvAnimateWindowsDefault || m_nAnimationType > nuvAnimateNone)
        m_nAnimationType = nuvAnimateWindowsDefault;
    // With bUserOptionsOnly none of the layout options below are exchanged or range-checked.
    if (bUserOptionsOnly)
        return;

    pPX->ExchangeBool("SyncFloatingBars", m_bSyncFloatingBars, TRUE);
    pPX->ExchangeBool("ShowExpandButtonAlways", m_bShowExpandButtonAlways, TRUE);
    pPX->ExchangeSize("IconsSize", m_szIcons, CSize(0, 0));
    pPX->ExchangeSize("LargeIconsSize", m_szLargeIcons, CSize(0, 0));
    pPX->ExchangeIdSet("HiddenCommands", m_setHiddenCommands);
    pPX->ExchangeBool("IconsWithShadow", m_bIconsWithShadow, FALSE);
    pPX->ExchangeBool("UseDisabledIcons", m_bUseDisabledIcons, TRUE);
    pPX->ExchangeBool("UseFadedIcons", m_bUseFadedIcons, TRUE);
    if (pPX->GetSchema() > 7)
    {
        pPX->ExchangeBool("DblClickFloat", m_bDblClickFloat, FALSE);
        pPX->ExchangeBool("ShowTextBelowIcons", m_bShowTextBelowIcons, FALSE);
        pPX->ExchangeBool("AltDragCustomization", m_bAltDragCustomization, TRUE);
        pPX->ExchangeBool("AutoHideUnusedPopups", m_bAutoHideUnusedPopups, TRUE);
        pPX->ExchangeSize("PopupIconsSize", m_szPopupIcons, CSize(0, 0));
    }
    if (pPX->GetSchema() > 8)
    {
        pPX->ExchangeInt("KeyboardCuesUse", m_nKeyboardCuesUse, NUV_KEYBOARDCUES_USE_ALLBARS);
        pPX->ExchangeInt("KeyboardCuesShow", m_nKeyboardCuesShow, nuvKeyboardCuesShowWindowsDefault);
    }
    if (pPX->IsLoading())
    {
        ClampSize(m_szIcons);
        ClampSize(m_szLargeIcons);
        ClampSize(m_szPopupIcons);
        if (m_nKeyboardCuesShow < nuvKeyboardCuesShowAlways || m_nKeyboardCuesShow > nuvKeyboardCuesShowWindowsDefault)
            m_nKeyboardCuesShow = nuvKeyboardCuesShowWindowsDefault;
        // Any value from 0 to 0xFF is kept, including NUV_KEYBOARDCUES_USE_NONE (2) and bit
        // combinations; negative or larger values fall back to ALLBARS.
        if (m_nKeyboardCuesUse < 0 || m_nKeyboardCuesUse > 0xFF)
            m_nKeyboardCuesUse = NUV_KEYBOARDCUES_USE_ALLBARS;
    }
}

BOOL CNUVCommandBarsOptions::IsHiddenCommand(UINT nID) const
{
    // Used wins over hidden: an id that is in both sets, such as 42 hidden and later run once,
    // counts as shown.
    return m_setHiddenCommands.count(nID) != 0 && m_setUsedCommands.count(nID) == 0;
}

void CNUVCommandBarsOptions::SetCommandHidden(UINT nID, BOOL bHidden)
{
    // This only changes the hidden set, so a command already recorded as used stays shown.
    if (bHidden)
        m_setHiddenCommands.insert(nID);
    else
        m_setHiddenCommands.erase(nID);
}
