/*
 * Builds toolbars from toolbar resources, docks or floats them, and adds an expand button that
 * collects controls wrapped off a docked bar. LoadToolBar parses the resource with
 * NUVParseToolBarResource, turns zero ids into group breaks, snapshots the controls and relays the
 * frame out. CalcDynamicLayout decides through NUVCalcExpandLayout whether the button shows and
 * where, and on commit stores that in m_bExpandShown and m_rcExpand. DrawCommandBar and
 * OnLButtonDown read those two members, and a click builds a temporary popup with copies of the
 * wrapped controls plus an "Add or Remove Buttons" submenu.
 */
#include "commandbars/win/NUVToolBar.h"

#include "commandbars/NUVControlButton.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVCommandBarsOptions.h"
#include "commandbars/NUVCommandBarsRes.h"
#include "commandbars/NUVImageManager.h"
#include "commandbars/themes/NUVImageDraw.h"
#include "commandbars/win/NUVCommandBars.h"
#include "commandbars/win/NUVDockBar.h"
#include "commandbars/win/NUVPopupBar.h"
#include "common/NUVPropExchange.h"

IMPLEMENT_DYNCREATE(CNUVToolBar, CNUVCommandBar)

namespace
{
constexpr DWORD kDockedStyle = 0x46000100;    // child, clip siblings and children, bar bit
constexpr DWORD kFloatingStyle = 0x86000100;  // the same as a popup window
// Largest button image width or height a resource may declare.
constexpr int kMaxButtonExtent = 256;

// The name of a bar's control in a list: its caption, else its tip, else the tip or prompt of its
// command's string ("prompt\ntip"); empty when it has none.
CString NameOfControl(const CNUVControl* pControl)
{
    CString strName = pControl->GetCaption();
    if (strName.IsEmpty())
        strName = pControl->GetTooltip();
    CString strCommand;
    if (strName.IsEmpty() && pControl->GetID() > 0 && strCommand.LoadString(static_cast<UINT>(pControl->GetID())))
    {
        const int nLine = strCommand.Find('\n');
        // The text after the first newline is used: "Open a file\nOpen" gives "Open". With no
        // newline, or nothing after it, the whole string is used.
        strName = nLine >= 0 && nLine + 1 < strCommand.GetLength() ? strCommand.Mid(nLine + 1) : strCommand;
    }
    return strName;
}

// An item of the expand popup's "Add or Remove Buttons": checked while its control shows on the
// bar; choosing it shows or hides the control there.
class CControlAddRemoveItem : public CNUVControlButton
{
public:
    // The reference taken on the target keeps it alive as long as the item exists.
    CControlAddRemoveItem(CNUVToolBar* pBar, CNUVControl* pTarget) : m_pBar(pBar), m_ptrTarget(CNUVControlPtr::AddRef(pTarget))
    {
        m_nType = nuvControlButton;
        m_nId = pTarget->GetID();
        SetCaption(NameOfControl(pTarget));
        SetFlags(GetFlags() | NUV_CONTROLFLAG_MANUALUPDATE);
        SetTemporary(TRUE);
        SetCloseSubMenuOnClick(FALSE);
        // Checked while the target lacks NUV_HIDE_CUSTOMIZE.
        CNUVControl::SetChecked(!(pTarget->GetHideFlags() & NUV_HIDE_CUSTOMIZE));
    }
    void OnExecute() override
    {
        // bShow is TRUE when the target is hidden now, so each click flips both the hide flag and
        // the check.
        const BOOL bShow = (m_ptrTarget->GetHideFlags() & NUV_HIDE_CUSTOMIZE) != 0;
        m_ptrTarget->SetHideFlag(NUV_HIDE_CUSTOMIZE, !bShow);
        CNUVControl::SetChecked(bShow);
        if (INUVCommandBarsHost* pHost = m_pBar->GetControls()->GetHost())
        {
            if (CNUVCommandBarsOptions* pOptions = pHost->GetOptions())
                pOptions->m_bDirty = TRUE;
            pHost->OnControlsChanged(m_pBar->GetControls());
            pHost->RedrawControl(this);
        }
    }

protected:
    ~CControlAddRemoveItem() override = default;

private:
    CNUVToolBar* m_pBar;   // not owned; outlives the popup
    CNUVControlPtr m_ptrTarget;
};
}

BOOL NUVParseToolBarResource(const BYTE* pData, size_t nBytes, NUV_TOOLBAR_RESOURCE& toolbar)
{
    // Reset first, so any failure leaves an empty result.
    toolbar = NUV_TOOLBAR_RESOURCE();
    if (!pData || nBytes < 8)
        return FALSE;
    // Reads little-endian 16-bit words: version, width, height, count, then one id per button.
    auto word = [pData](size_t i) { return static_cast<int>(pData[2 * i] | (pData[2 * i + 1] << 8)); };
    const int nVersion = word(0);
    const int nWidth = word(1);
    const int nHeight = word(2);
    const int nCount = word(3);
    // Rejects version other than 1, extents outside 1..256 and short data. Three ids need 8 + 6 =
    // 14 bytes.
    if (nVersion != 1 || nWidth < 1 || nWidth > kMaxButtonExtent || nHeight < 1 || nHeight > kMaxButtonExtent ||
        nBytes < 8 + 2 * static_cast<size_t>(nCount))
        return FALSE;
    toolbar.nWidth = nWidth;
    toolbar.nHeight = nHeight;
    for (int i = 0; i < nCount; i++)
        toolbar.arIDs.push_back(static_cast<UINT>(word(4 + static_cast<size_t>(i))));
    return TRUE;
}

BOOL CNUVToolBar::Create(CWnd* pParentFrame, int nPosition)
{
    // A toolbar cannot be created as a popup.
    if (!pParentFrame || !NUVIsValidBarPosition(nPosition) || nPosition == nuvBarPopup)
        return FALSE;
    m_nPosition = nPosition;
    if (nPosition == nuvBarFloating)
    {
        CRect rcFrame;
        pParentFrame->GetWindowRect(&rcFrame);
        // A floating bar starts 60 right of and 120 below the frame's top-left corner at 100 by
        // 30, then takes its laid-out size plus 2 for the border.
        if (!CreateEx(WS_EX_TOOLWINDOW, GetToolBarClass(), m_strTitle, kFloatingStyle | WS_BORDER, rcFrame.left + 60, rcFrame.top + 120,
                      100, 30, pParentFrame->m_hWnd, nullptr))
            return FALSE;
        const CSize sz = CalcDynamicLayout(0, LM_HORZ | LM_COMMIT);
        SetWindowPos(nullptr, 0, 0, sz.cx + 2, sz.cy + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(SW_SHOWNA);
        return TRUE;
    }
    // A docked bar needs its dock bar's window to exist.
    CNUVDockBar* pDockBar = m_pCommandBars ? m_pCommandBars->GetDockBar(nPosition) : nullptr;
    if (!pDockBar || !pDockBar->m_hWnd)
        return FALSE;
    const RECT rc = {0, 0, 0, 0};
    if (!CreateEx(0, GetToolBarClass(), m_strTitle, kDockedStyle, rc, pDockBar, 0))
        return FALSE;
    // Docks only after the window exists, and shows the bar only when it is marked visible.
    pDockBar->DockCommandBar(this);
    if (m_bVisible)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

BOOL CNUVToolBar::LoadToolBar(UINT nIDResource, BOOL bLoadIcons)
{
    // The resource is looked up in the executable's module.
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    const HRSRC hResource = ::FindResourceA(hInstance, MAKEINTRESOURCEA(nIDResource), MAKEINTRESOURCEA(NUV_RT_TOOLBAR));
    const HGLOBAL hData = hResource ? ::LoadResource(hInstance, hResource) : nullptr;
    const auto* pData = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    NUV_TOOLBAR_RESOURCE toolbar;
    // The resource size bounds the parse, so a truncated resource fails.
    if (!pData || !NUVParseToolBarResource(pData, ::SizeofResource(hInstance, hResource), toolbar))
        return FALSE;
    m_nBarID = nIDResource;
    m_pControls->RemoveAll();
    BOOL bBeginGroup = FALSE;
    for (UINT nID : toolbar.arIDs)
    {
        // Zero ids are separators. Ids {A, 0, 0, B} give A and then B starting a group, and a
        // trailing 0 adds nothing.
        if (nID == 0)
        {
            bBeginGroup = TRUE;
            continue;
        }
        CNUVControl* pControl = m_pControls->Add(nuvControlButton, static_cast<int>(nID));
        if (pControl && bBeginGroup)
            pControl->SetBeginGroup(TRUE);
        bBeginGroup = FALSE;
    }
    if (bLoadIcons)
    {
        // The images come from the bitmap resource with the same id, sized as the toolbar resource
        // declares.
        const CNUVImageManagerImage strip = CNUVImageDraw::LoadBitmapResource(nIDResource);
        if (!strip.IsEmpty() && GetImageManager())
            GetImageManager()->SetIcons(strip, toolbar.arIDs.data(), static_cast<int>(toolbar.arIDs.size()),
                                        CSize(toolbar.nWidth, toolbar.nHeight));
    }
    // The loaded set is snapshotted before the first layout.
    m_pControls->SnapshotOriginalControls();
    Relayout();
    if (m_pCommandBars)
        m_pCommandBars->RelayoutFrame(TRUE);
    return TRUE;
}

void CNUVToolBar::SetVisible(BOOL bVisible)
{
    // An unchanged state returns early and skips the frame relayout.
    if (m_bVisible == bVisible)
        return;
    CNUVCommandBar::SetVisible(bVisible);
    if (m_pCommandBars)
        m_pCommandBars->RelayoutFrame(FALSE);
}

void CNUVToolBar::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVCommandBar::DoPropExchange(pPX);
    const int nSchema = pPX->GetSchema();
    pPX->ExchangeBool("BuiltIn", m_bBuiltIn, TRUE);
    pPX->ExchangeBool("TearOff", m_bTearOff, FALSE);
    // Closeable, ContextMenuPresent and CustomizeDialogPresent are exchanged only from schemas 7,
    // 8 and 17 up; below those, the members are left untouched.
    if (nSchema > 6)
        pPX->ExchangeBool("Closeable", m_bCloseable, TRUE);
    if (nSchema > 7)
        pPX->ExchangeBool("ContextMenuPresent", m_bContextMenuPresent, TRUE);
    if (nSchema > 16)
        pPX->ExchangeBool("CustomizeDialogPresent", m_bCustomizeDialogPresent, TRUE);
}

CSize CNUVToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    const BOOL bDocked = (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0;
    // An expand button is laid out only on a docked bar that enables it. Otherwise a committed
    // layout clears m_bExpandShown, so drawing and clicks ignore the old rectangle.
    if (!m_bShowExpandButton || !bDocked)
    {
        if (dwMode & LM_COMMIT)
            m_bExpandShown = FALSE;
        return CNUVCommandBar::CalcDynamicLayout(nLength, dwMode);
    }
    NUV_BAR_PAINT bar = GetPaintInfo();
    const NUV_BAR_LAYOUT_REQUEST request = MakeLayoutRequest(nLength, dwMode, bar);
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems;
    MeasureControls(arItems, bar);
    const CNUVCommandBarsOptions* pOptions = m_pCommandBars ? m_pCommandBars->GetCommandBarsOptions() : nullptr;
    const NUV_EXPAND_LAYOUT layout = NUVCalcExpandLayout(arItems, GetLayoutMetrics(bar), request, pOptions && pOptions->m_bShowExpandButtonAlways);
    // Measuring without LM_COMMIT leaves the controls and the expand state untouched.
    if (dwMode & LM_COMMIT)
    {
        CommitLayout(arItems);
        m_bExpandShown = layout.bExpandButton;
        m_rcExpand = layout.rcExpand;
    }
    return layout.sz;
}

void CNUVToolBar::DrawCommandBar(CDC* pDC, const CRect& rcClient)
{
    CNUVCommandBar::DrawCommandBar(pDC, rcClient);
    if (!m_bExpandShown || m_rcExpand.IsRectEmpty())
        return;
    // A small arrow pointing down, darker when something is hidden behind it.
    BOOL bHidden = FALSE;
    // Stops at the first control hidden by wrapping.
    for (int i = 0; i < m_pControls->GetCount() && !bHidden; i++)
        bHidden = (m_pControls->GetAt(i)->GetHideFlags() & NUV_HIDE_WRAP) != 0;
    const COLORREF clr = ::GetSysColor(bHidden ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Three rows 5, 3 and 1 pixels wide, centered. A button at left 100 that is 11 wide gives x
    // 103 and rows spanning 103-108, 104-107 and 105-106.
    const int x = static_cast<int>(m_rcExpand.left + (m_rcExpand.Width() - 5) / 2);
    const int y = static_cast<int>(m_rcExpand.bottom - 8);
    for (int i = 0; i < 3; i++)
        pDC->FillSolidRect(CRect(x + i, y + i, x + 5 - i, y + i + 1), clr);
}

void CNUVToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click on the expand button opens its popup instead of reaching the controls.
    if (m_bExpandShown && m_rcExpand.PtInRect(point))
    {
        ShowExpandPopup();
        return;
    }
    CNUVCommandBar::OnLButtonDown(nFlags, point);
}

void CNUVToolBar::ShowExpandPopup()
{
    if (!m_pCommandBars || !m_hWnd)
        return;
    // The popup is released at the end whether or not it was shown.
    auto* pPopup = new CNUVPopupBar;
    pPopup->SetCommandBars(m_pCommandBars);
    for (int i = 0; i < m_pControls->GetCount(); i++)
    {
        CNUVControl* pControl = m_pControls->GetAt(i);
        // Copies only controls that carry NUV_HIDE_WRAP and that IsVisible accepts when given that
        // flag.
        if (!(pControl->GetHideFlags() & NUV_HIDE_WRAP) || !pControl->IsVisible(NUV_HIDE_WRAP))
            continue;
        CNUVControl* pCopy = pPopup->GetControls()->Add(pControl->GetType(), pControl->GetID(), "", -1, /*bTemporary=*/TRUE);
        if (pCopy)
            pCopy->Copy(pControl, /*bRecursive=*/TRUE);
    }
    const CNUVCommandBarsOptions* pOptions = m_pCommandBars->GetCommandBarsOptions();
    // The submenu is added only when the bars are customizable or the option shows the expand
    // button always.
    if (m_pCommandBars->m_bCustomizable || (pOptions && pOptions->m_bShowExpandButtonAlways))
    {
        // "Add or Remove Buttons": every control of the bar, checked while it shows.
        CString strCaption;
        strCaption.LoadString(NUV_IDS_ADDORREMOVE);
        CNUVControl* pAddRemove = pPopup->GetControls()->Add(nuvControlPopup, 0, "", -1, /*bTemporary=*/TRUE);
        auto* pAddRemovePopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pAddRemove);
        if (pAddRemovePopup && pAddRemovePopup->GetCommandBarControls())
        {
            pAddRemove->SetCaption(strCaption.IsEmpty() ? CString("&Add or Remove Buttons") : strCaption);
            // A group line is drawn only when wrapped copies come before the submenu.
            pAddRemove->SetBeginGroup(pPopup->GetControls()->GetCount() > 1);
            pAddRemove->SetFlags(pAddRemove->GetFlags() | NUV_CONTROLFLAG_MANUALUPDATE);
            CNUVControls* pItems = pAddRemovePopup->GetCommandBarControls();
            for (int i = 0; i < m_pControls->GetCount(); i++)
            {
                CNUVControl* pControl = m_pControls->GetAt(i);
                // Temporary controls and controls with no name get no item.
                if (!pControl->IsTemporary() && !NameOfControl(pControl).IsEmpty())
                    pItems->InsertAt(new CControlAddRemoveItem(this, pControl));
            }
        }
    }
    // A popup with no controls is not shown.
    if (pPopup->GetControls()->GetCount() > 0)
    {
        CRect rcExclude = m_rcExpand;
        ClientToScreen(&rcExclude);
        const BOOL bHorizontal = IsHorizontal();
        // A horizontal bar opens the popup below the button's left edge, a vertical one beside its
        // right edge at the top. The exclude rectangle keeps the popup off the button.
        m_pCommandBars->TrackPopupBar(pPopup, 0, bHorizontal ? rcExclude.left : rcExclude.right,
                                      bHorizontal ? rcExclude.bottom : rcExclude.top, m_pCommandBars->GetSite(), &rcExclude);
    }
    pPopup->InternalRelease();
}
