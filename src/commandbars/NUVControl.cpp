/*
 * Resolves what a bar control shows by layering values: custom, then its own, then those of the
 * bound action, then the command id. Setters go through Assign, which redraws or re-lays out
 * through the host only when a value really changes. SetAction holds a reference on the action and
 * registers the control in the action's m_arControls; while bound, enabled and checked are -1 and
 * defer to the action. The mouse handlers track a press from down to up. A repeating button runs
 * on press and on each host timer tick until release or capture loss. OnExecute marks the command
 * and its enclosing popups as used in the host's options, which shows them again if they were
 * hidden. DoPropExchange walks the saved properties in schema order, rejects a type the class
 * cannot hold and puts loaded extents back in range.
 */
#include "commandbars/NUVControl.h"

#include <algorithm>

#include "commandbars/NUVCommandBarsHost.h"
#include "commandbars/NUVCommandBarsOptions.h"
#include "commandbars/NUVControlAction.h"
#include "commandbars/NUVControls.h"
#include "commandbars/NUVImageManager.h"
#include "common/NUVPropExchange.h"
#include "framework/base/Exceptions.h"

IMPLEMENT_DYNCREATE(CNUVControl, CCmdTarget)

namespace
{
// Stored sizes and intervals beyond these are not believed.
constexpr int kMaxControlExtent = 4096;
constexpr int kMaxIconExtent = 256;
constexpr int kMaxRepeatInterval = 60000;

// An out-of-range value becomes 0, the computed or default value, not the limit: 5000 with nMax
// 4096 gives 0, and 100 stays 100.
int ClampExtent(int n, int nMax)
{
    return n < 0 || n > nMax ? 0 : n;
}
}

CNUVControl::CNUVControl() = default;

CNUVControl::~CNUVControl()
{
    // Unbinding removes this control from the action's list and drops the reference, so the action
    // keeps no pointer to a destroyed control.
    SetAction(nullptr);
}

INUVCommandBarsHost* CNUVControl::GetHost() const
{
    // Null until the control sits in a collection; the redraw and execute paths then do nothing.
    return m_pControls ? m_pControls->GetHost() : nullptr;
}

void CNUVControl::RedrawParent(BOOL bLayout)
{
    INUVCommandBarsHost* pHost = GetHost();
    if (!pHost)
        return;
    // A layout change notifies the host with the whole collection; a plain redraw passes just this
    // control.
    if (bLayout)
        pHost->OnControlsChanged(m_pControls);
    else
        pHost->RedrawControl(this);
}

// Only positive ids count at each level: custom 0, own 0, action 0 and command id 57 gives 57.
int CNUVControl::GetIconId() const
{
    if (m_nCustomIconId > 0)
        return m_nCustomIconId;
    if (m_nIconId > 0)
        return m_nIconId;
    if (m_pAction && m_pAction->GetIconId() > 0)
        return m_pAction->GetIconId();
    return m_nId;
}

void CNUVControl::SetIconId(int nIconId)
{
    Assign(m_nIconId, nIconId, TRUE);
}

void CNUVControl::SetCustomIconId(int nIconId)
{
    Assign(m_nCustomIconId, nIconId, TRUE);
}

int CNUVControl::GetHelpId() const
{
    if (m_nHelpId > 0)
        return m_nHelpId;
    if (m_pAction && m_pAction->GetHelpId() > 0)
        return m_pAction->GetHelpId();
    return m_nId;
}

void CNUVControl::SetBeginGroup(BOOL bBeginGroup)
{
    Assign(m_bBeginGroup, bBeginGroup, TRUE);
}

CString CNUVControl::GetCaption() const
{
    if (!m_strCustomCaption.IsEmpty())
        return m_strCustomCaption;
    // Without an action an empty own caption is returned as it is; the action's caption is used
    // only when both the custom and the own caption are empty.
    if (!m_strCaption.IsEmpty() || !m_pAction)
        return m_strCaption;
    return m_pAction->GetCaption();
}

void CNUVControl::SetCaption(LPCTSTR pszCaption)
{
    Assign(m_strCaption, pszCaption, TRUE);
}

void CNUVControl::SetCustomCaption(LPCTSTR pszCaption)
{
    Assign(m_strCustomCaption, pszCaption, TRUE);
}

CString CNUVControl::GetShortcutText() const
{
    if (!m_strShortcutText.IsEmpty())
        return m_strShortcutText;
    if (!m_strShortcutTextAuto.IsEmpty())
        return m_strShortcutTextAuto;
    return m_pAction ? m_pAction->GetShortcutText() : CString();
}

void CNUVControl::SetShortcutText(LPCTSTR pszText)
{
    Assign(m_strShortcutText, pszText, TRUE);
}

CString CNUVControl::GetTooltip() const
{
    // An empty own text defers to a bound action; when unbound the empty text is returned. The
    // three getters below follow the same rule.
    return m_strTooltipText.IsEmpty() && m_pAction ? m_pAction->GetTooltip() : m_strTooltipText;
}

CString CNUVControl::GetDescription() const
{
    return m_strDescriptionText.IsEmpty() && m_pAction ? m_pAction->GetDescription() : m_strDescriptionText;
}

CString CNUVControl::GetKeyboardTip() const
{
    return m_strKeyboardTip.IsEmpty() && m_pAction ? m_pAction->GetKeyboardTip() : m_strKeyboardTip;
}

CString CNUVControl::GetCategory() const
{
    return m_strCategory.IsEmpty() && m_pAction ? m_pAction->GetCategory() : m_strCategory;
}

void CNUVControl::SetStyle(int nStyle)
{
    Assign(m_nStyle, nStyle, TRUE);
}

void CNUVControl::SetCustomStyle(int nStyle)
{
    Assign(m_nCustomStyle, nStyle, TRUE);
}

void CNUVControl::SetWidth(int nWidth)
{
    Assign(m_nWidth, nWidth, TRUE);
}

void CNUVControl::SetHeight(int nHeight)
{
    Assign(m_nHeight, nHeight, TRUE);
}

void CNUVControl::SetExecuteOnPressInterval(int nMilliseconds)
{
    // Negative values become 0, which turns repeating off, and 100000 becomes 60000.
    m_nExecuteOnPressInterval = std::clamp(nMilliseconds, 0, kMaxRepeatInterval);
}

BOOL CNUVControl::GetEnabled() const
{
    // -1 means the action decides; with no action it reads as enabled.
    if (m_bEnabled == -1)
        return m_pAction ? m_pAction->GetEnabled() : TRUE;
    return m_bEnabled != 0;
}

void CNUVControl::SetEnabled(BOOL bEnabled)
{
    // While deferring, the change is passed to the action and the own value stays -1, so no redraw
    // is asked for here.
    if (m_bEnabled == -1 && m_pAction)
    {
        m_pAction->SetEnabled(bEnabled);
        return;
    }
    const int nNew = bEnabled ? 1 : 0;
    if (m_bEnabled == nNew)
        return;
    m_bEnabled = nNew;
    RedrawParent(FALSE);
}

BOOL CNUVControl::GetChecked() const
{
    if (m_bChecked == -1)
        return m_pAction ? m_pAction->GetChecked() : FALSE;
    return m_bChecked != 0;
}

void CNUVControl::SetChecked(BOOL bChecked)
{
    if (m_bChecked == -1 && m_pAction)
    {
        m_pAction->SetChecked(bChecked);
        return;
    }
    const int nNew = bChecked ? 1 : 0;
    if (m_bChecked == nNew)
        return;
    m_bChecked = nNew;
    RedrawParent(FALSE);
}

void CNUVControl::SetPressed(int nPressed)
{
    // A pressed change only needs a repaint, not a new layout.
    Assign(m_nPressed, nPressed, FALSE);
}

BOOL CNUVControl::IsVisible(DWORD dwSkipHideFlags) const
{
    // An invisible action hides the control whatever its own flags say.
    if (m_pAction && !m_pAction->IsVisible())
        return FALSE;
    // Skipped reasons are masked out: flags 0x3 with skip 0x1 leave 0x2, so the control stays
    // hidden.
    return (m_dwHideFlags & ~dwSkipHideFlags) == 0;
}

void CNUVControl::SetHideFlags(DWORD dwHideFlags)
{
    Assign(m_dwHideFlags, dwHideFlags, TRUE);
}

BOOL CNUVControl::SetHideFlag(DWORD dwFlag, BOOL bSet)
{
    // The call goes through the virtual SetHideFlags only on a real change, so derived overrides
    // and the re-layout run only then.
    const DWORD dwNew = bSet ? (m_dwHideFlags | dwFlag) : (m_dwHideFlags & ~dwFlag);
    if (dwNew == m_dwHideFlags)
        return FALSE;
    SetHideFlags(dwNew);
    return TRUE;
}

void CNUVControl::SetAction(CNUVControlAction* pAction)
{
    // Rebinding the same action would otherwise release and re-add it, which could destroy it on
    // the last reference.
    if (m_pAction == pAction)
        return;
    if (m_pAction)
    {
        auto& arControls = m_pAction->m_arControls;
        arControls.erase(std::remove(arControls.begin(), arControls.end(), this), arControls.end());
        // The control is removed from the list before the release, because InternalRelease may
        // destroy the action.
        m_pAction->InternalRelease();
        m_pAction = nullptr;
        // Once unbound the state is plain again (enabled and unchecked), because -1 has nothing
        // left to defer to.
        m_bEnabled = 1;
        m_bChecked = 0;
    }
    if (!pAction)
        return;
    pAction->InternalAddRef();
    m_pAction = pAction;
    pAction->m_arControls.push_back(this);
    // The action's id replaces the own id, so execution and used-command tracking both use it.
    m_nId = pAction->GetId();
    m_bEnabled = -1;
    m_bChecked = -1;
    // Own texts are cleared so the getters fall through to the action's; the custom caption and
    // custom icon are kept.
    m_strCaption.Empty();
    m_strTooltipText.Empty();
    m_strDescriptionText.Empty();
    m_strCategory.Empty();
    m_strShortcutText.Empty();
    m_strKeyboardTip.Empty();
}

void CNUVControl::OnExecute()
{
    // Keep the control alive while its command runs: a handler may rebuild the bar.
    const CNUVControlPtr ptrThis = CNUVControlPtr::AddRef(this);
    INUVCommandBarsHost* pHost = GetHost();
    if (!pHost)
        return;
    if (CNUVCommandBarsOptions* pOptions = pHost->GetOptions())
    {
        // Marks the id and the id of every enclosing popup, walking up through owner popups; a
        // button 300 in popup 20 inside popup 10 marks 300, 20 and 10, and skips ids that are not
        // positive. m_pControls is not null here because GetHost returned a host.
        if (m_nId > 0)
            pOptions->SetCommandUsed(static_cast<UINT>(m_nId));
        for (CNUVControl* pPopup = m_pControls->GetOwnerPopup(); pPopup;
             pPopup = pPopup->m_pControls ? pPopup->m_pControls->GetOwnerPopup() : nullptr)
        {
            if (pPopup->m_nId > 0)
                pOptions->SetCommandUsed(static_cast<UINT>(pPopup->m_nId));
        }
    }
    pHost->ExecuteControl(this);
}

void CNUVControl::OnLButtonDown(CPoint)
{
    if (!GetEnabled())
        return;
    // A disabled control ignores the press completely, with no tracking and no pressed look.
    m_bTracking = TRUE;
    SetPressed(TRUE);
    if (m_nExecuteOnPressInterval > 0)
    {
        // A repeating button runs at once and again on each tick while held over it.
        const CNUVControlPtr ptrThis = CNUVControlPtr::AddRef(this);
        OnExecute();
        // The handler may have ended tracking or detached the control, so both are checked again
        // before the timer starts.
        if (INUVCommandBarsHost* pHost = GetHost(); pHost && m_bTracking)
            pHost->StartRepeatTimer(this, static_cast<UINT>(m_nExecuteOnPressInterval));
    }
}

void CNUVControl::OnMouseMove(CPoint pt)
{
    // Pressed follows the pointer, so moving off the control shows it released and makes
    // OnRepeatTimer skip its ticks.
    if (m_bTracking)
        SetPressed(m_rcControl.PtInRect(pt));
}

void CNUVControl::OnLButtonUp(CPoint pt)
{
    if (!m_bTracking)
        return;
    // Keeps the control alive through the redraw and the execute below.
    const CNUVControlPtr ptrThis = CNUVControlPtr::AddRef(this);
    m_bTracking = FALSE;
    const BOOL bInside = m_rcControl.PtInRect(pt);
    // A repeating button already ran on press and on its ticks, so releasing it only stops the
    // timer and never executes.
    if (m_nExecuteOnPressInterval > 0)
    {
        if (INUVCommandBarsHost* pHost = GetHost())
            pHost->StopRepeatTimer(this);
        SetPressed(FALSE);
        return;
    }
    SetPressed(FALSE);
    // Releasing outside the control cancels; enabled is checked again because it may have changed
    // during the hold.
    if (bInside && GetEnabled())
        OnExecute();
}

void CNUVControl::OnCaptureLost()
{
    if (!m_bTracking)
        return;
    m_bTracking = FALSE;
    if (m_nExecuteOnPressInterval > 0)
    {
        if (INUVCommandBarsHost* pHost = GetHost())
            pHost->StopRepeatTimer(this);
    }
    SetPressed(FALSE);
}

void CNUVControl::OnRepeatTimer()
{
    // A tick while the pointer is off the control or after it was disabled does nothing, but the
    // timer runs until release or capture loss.
    if (m_bTracking && m_nPressed && GetEnabled())
        OnExecute();
}

void CNUVControl::Copy(CNUVControl* pSource, BOOL)
{
    if (!pSource || pSource == this)
        return;
    // SetAction comes first: it clears the own texts and sets the tri-states to -1, and the
    // assignments below then overwrite them with the source's values.
    SetAction(pSource->m_pAction);
    m_nId = pSource->m_nId;
    m_nIconId = pSource->m_nIconId;
    m_nCustomIconId = pSource->m_nCustomIconId;
    m_nHelpId = pSource->m_nHelpId;
    m_nTag = pSource->m_nTag;
    m_bBeginGroup = pSource->m_bBeginGroup;
    m_dwFlags = pSource->m_dwFlags;
    m_dwHideFlags = pSource->m_dwHideFlags;
    m_strCaption = pSource->m_strCaption;
    m_strCustomCaption = pSource->m_strCustomCaption;
    m_strShortcutText = pSource->m_strShortcutText;
    m_strShortcutTextAuto = pSource->m_strShortcutTextAuto;
    m_strTooltipText = pSource->m_strTooltipText;
    m_strDescriptionText = pSource->m_strDescriptionText;
    m_strParameter = pSource->m_strParameter;
    m_strKeyboardTip = pSource->m_strKeyboardTip;
    m_strCategory = pSource->m_strCategory;
    m_nStyle = pSource->m_nStyle;
    m_nCustomStyle = pSource->m_nCustomStyle;
    // Width is raised to this class's minimum, so a source width of 0 with a minimum of 20 gives
    // 20.
    m_nWidth = std::max(pSource->m_nWidth, GetMinWidth());
    m_nHeight = pSource->m_nHeight;
    m_szIconSize = pSource->m_szIconSize;
    m_nExecuteOnPressInterval = pSource->m_nExecuteOnPressInterval;
    m_bCloseSubMenuOnClick = pSource->m_bCloseSubMenuOnClick;
    m_bDefaultItem = pSource->m_bDefaultItem;
    m_setDocTemplatesAssigned = pSource->m_setDocTemplatesAssigned;
    m_setDocTemplatesExcluded = pSource->m_setDocTemplatesExcluded;
    // Copied raw, so a -1 stays -1 and keeps deferring to the same action.
    m_bEnabled = pSource->m_bEnabled;
    m_bChecked = pSource->m_bChecked;
    m_bTemporary = pSource->m_bTemporary;
}

void CNUVControl::DoPropExchange(CNUVPropExchange* pPX)
{
    const int nSchema = pPX->GetSchema();
    // The type goes through a local so that a loaded value is stored only after IsTypeAllowed
    // accepts it.
    int nType = m_nType;
    pPX->ExchangeInt("Type", nType, nuvControlButton);
    if (pPX->IsLoading())
    {
        // A type this class cannot hold aborts the load with badIndex instead of building a
        // control of the wrong kind.
        if (!IsTypeAllowed(nType))
            AfxThrowArchiveException(CArchiveException::badIndex);
        m_nType = nType;
    }
    pPX->ExchangeInt("Id", m_nId, -1);
    pPX->ExchangeInt("IconId", m_nIconId, 0);
    pPX->ExchangeBool("BeginGroup", m_bBeginGroup, FALSE);
    pPX->ExchangeDWord("Tag", m_nTag, 0);
    pPX->ExchangeDWord("Flags", m_dwFlags, 0);
    pPX->ExchangeDWord("HideFlags", m_dwHideFlags, 0);
    pPX->ExchangeString("Caption", m_strCaption, "");
    pPX->ExchangeString("ShortcutText", m_strShortcutText, "");
    pPX->ExchangeString("TooltipText", m_strTooltipText, "");
    pPX->ExchangeString("DescriptionText", m_strDescriptionText, "");
    pPX->ExchangeString("Parameter", m_strParameter, "");
    pPX->ExchangeInt("CustomIconId", m_nCustomIconId, 0);
    pPX->ExchangeString("CustomCaption", m_strCustomCaption, "");
    if (nSchema > 1)
        pPX->ExchangeString("Category", m_strCategory, "");
    // The CustomIcon section is exchanged only when a custom icon id is set; without an image
    // manager its contents are passed to SkipIconSet instead.
    if (m_nCustomIconId > 0)
    {
        INUVCommandBarsHost* pHost = GetHost();
        CNUVImageManager* pImages = pHost ? pHost->GetImageManager() : nullptr;
        CNUVPropExchangePtr ptrSection = pPX->OpenSection("CustomIcon");
        if (pImages && ptrSection)
            pImages->DoPropExchangeIconSet(static_cast<UINT>(m_nCustomIconId), ptrSection.Get());
        else if (ptrSection)
            CNUVImageManager::SkipIconSet(ptrSection.Get());
    }
    if (nSchema > 3)
    {
        pPX->ExchangeIdSet("DocTemplatesExcluded", m_setDocTemplatesExcluded);
        pPX->ExchangeIdSet("DocTemplatesAssigned", m_setDocTemplatesAssigned);
        pPX->ExchangeBool("DefaultItem", m_bDefaultItem, FALSE);
    }
    if (nSchema > 6)
        pPX->ExchangeBool("CloseSubMenuOnClick", m_bCloseSubMenuOnClick, TRUE);
    if (nSchema > 7)
        pPX->ExchangeInt("CustomStyle", m_nCustomStyle, -1);
    if (nSchema > 16)
        pPX->ExchangeInt("HelpId", m_nHelpId, 0);
    if (nSchema > 17)
        pPX->ExchangeInt("Style", m_nStyle, 0);
    if (nSchema > 18)
    {
        pPX->ExchangeInt("Width", m_nWidth, 0);
        pPX->ExchangeInt("Height", m_nHeight, 0);
        pPX->ExchangeInt("ExecuteOnPressInterval", m_nExecuteOnPressInterval, 0);
    }
    if (nSchema > 22)
        pPX->ExchangeString("ShortcutTextAuto", m_strShortcutTextAuto, "");
    if (nSchema > 23)
        pPX->ExchangeString("KeyboardTip", m_strKeyboardTip, "");
    if (nSchema > 25)
        pPX->ExchangeSize("IconSize", m_szIconSize, CSize(0, 0));
    if (pPX->IsLoading())
    {
        m_nWidth = ClampExtent(m_nWidth, kMaxControlExtent);
        m_nHeight = ClampExtent(m_nHeight, kMaxControlExtent);
        // If either side of the icon size is out of range, the whole size resets: (16, 300)
        // becomes (0, 0).
        if (ClampExtent(m_szIconSize.cx, kMaxIconExtent) != m_szIconSize.cx ||
            ClampExtent(m_szIconSize.cy, kMaxIconExtent) != m_szIconSize.cy)
            m_szIconSize = CSize(0, 0);
        m_nExecuteOnPressInterval = std::clamp(m_nExecuteOnPressInterval, 0, kMaxRepeatInterval);
        // -1 means no custom style, and anything below it is treated the same way.
        if (m_nCustomStyle < -1)
            m_nCustomStyle = -1;
        m_dwHideFlags &= ~NUV_HIDE_WRAP;   // layout decides that again
    }
}
