/*
 * Ties a popup control to the command bar it opens; the bar is created lazily through the host and
 * released when it is replaced or when the control is destroyed. SetCommandBar records the bar and
 * its host and marks the bar's controls as owned by this popup. Only after the new bar is set does
 * it detach and release the old one. Saving stores the bar id, and a recursive copy duplicates the
 * source bar's controls into this popup's bar.
 */
#include "commandbars/NUVControlPopup.h"

#include "commandbars/NUVCommandBarsHost.h"
#include "commandbars/NUVControls.h"
#include "common/NUVPropExchange.h"

IMPLEMENT_DYNCREATE(CNUVControlPopup, CNUVControlButton)

CNUVControlPopup::CNUVControlPopup()
{
    m_nType = nuvControlPopup;
}

CNUVControlPopup::~CNUVControlPopup()
{
    // Passing null detaches and releases the current bar through the host that made it.
    SetCommandBar(nullptr, nullptr);
}

CNUVCommandBar* CNUVControlPopup::GetCommandBar()
{
    // The bar is created only when a host is found; otherwise null is returned and a later call
    // tries again.
    if (!m_pCommandBar)
    {
        if (INUVCommandBarsHost* pHost = GetHost())
            SetCommandBar(pHost->CreatePopupBar(this), pHost);
    }
    return m_pCommandBar;
}

CNUVControls* CNUVControlPopup::GetCommandBarControls()
{
    CNUVCommandBar* pBar = GetCommandBar();
    return pBar ? m_pBarHost->GetBarControls(pBar) : nullptr;
}

void CNUVControlPopup::SetCommandBar(CNUVCommandBar* pBar, INUVCommandBarsHost* pHost)
{
    // Setting the same bar again does nothing, so a bar is never released while it is still the
    // current one.
    if (pBar == m_pCommandBar)
        return;
    CNUVCommandBar* pOld = m_pCommandBar;
    // The old host is kept because the fields are overwritten before the old bar is detached and
    // released.
    INUVCommandBarsHost* pOldHost = m_pBarHost;
    m_pCommandBar = pBar;
    m_pBarHost = pBar ? pHost : nullptr;
    if (pBar)
    {
        if (CNUVControls* pControls = pHost->GetBarControls(pBar))
        {
            pControls->SetOwnerPopup(this);
            pControls->SetHost(pHost);
        }
    }
    if (pOld)
    {
        if (CNUVControls* pControls = pOldHost->GetBarControls(pOld))
            pControls->SetOwnerPopup(nullptr);
        pOldHost->ReleaseBar(pOld);
    }
}

BOOL CNUVControlPopup::SetPopupType(int nType)
{
    // A type that NUVIsPopupType rejects returns FALSE and leaves the type unchanged.
    if (!NUVIsPopupType(nType))
        return FALSE;
    if (m_nType != nType)
    {
        m_nType = nType;
        RedrawParent(TRUE);
    }
    return TRUE;
}

void CNUVControlPopup::OnExecute()
{
    // Only the main part of a split button runs a command; the other popups open their bar.
    if (m_nType == nuvControlSplitPopup)
        CNUVControlButton::OnExecute();
}

void CNUVControlPopup::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVControl::DoPropExchange(pPX);
    pPX->ExchangeUInt("CommandBarId", m_nCommandBarId, 0);
    const int nSchema = pPX->GetSchema();
    // Style is exchanged only for schemas 6 through 17.
    if (nSchema > 5 && nSchema < 18)
        pPX->ExchangeInt("Style", m_nStyle, 0);
}

void CNUVControlPopup::Copy(CNUVControl* pSource, BOOL bRecursive)
{
    CNUVControlButton::Copy(pSource, bRecursive);
    auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pSource);
    if (!pPopup)
        return;
    m_nCommandBarId = pPopup->m_nCommandBarId;
    if (!bRecursive)
        return;
    // Controls are copied only when the source popup already has a bar.
    CNUVControls* pSourceControls = pPopup->m_pCommandBar ? pPopup->m_pBarHost->GetBarControls(pPopup->m_pCommandBar) : nullptr;
    // GetCommandBarControls may create this popup's bar through the host; without a host there is
    // nothing to copy into.
    CNUVControls* pControls = pSourceControls ? GetCommandBarControls() : nullptr;
    if (pControls)
        pControls->Copy(pSourceControls, TRUE);
}
