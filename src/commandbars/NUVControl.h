// CNUVControl: one thing a user can click on a bar (button, popup, box, list placeholder), with its
// command id, texts, icon, state and hide reasons.
#pragma once

#include <set>

#include "commandbars/NUVCommandBarsDefs.h"
#include "common/NUVSmartPtr.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"

class CNUVCommandBar;
class CNUVControlAction;
class CNUVControls;
class CNUVPropExchange;
class INUVCommandBarsHost;

// Reference counted: the collection that shows a control holds one reference, code that runs it
// takes a temporary one. Tri-state members (enabled, checked) are 1, 0, or -1 for "the action's".
class CNUVControl : public CCmdTarget
{
    DECLARE_DYNCREATE(CNUVControl)
public:
    CNUVControl();

    // Type and identity.
    int GetType() const { return m_nType; }
    int GetID() const { return m_nId; }
    void SetID(int nID) { m_nId = nID; }
    // The icon to draw: the custom icon, else the own icon id, else the action's, else the command id.
    int GetIconId() const;
    int GetOwnIconId() const { return m_nIconId; }
    void SetIconId(int nIconId);
    int GetCustomIconId() const { return m_nCustomIconId; }
    void SetCustomIconId(int nIconId);
    // The help context: the own, else the action's, else the command id.
    int GetHelpId() const;
    void SetHelpId(int nHelpId) { m_nHelpId = nHelpId; }
    DWORD GetTag() const { return m_nTag; }
    void SetTag(DWORD nTag) { m_nTag = nTag; }
    DWORD GetFlags() const { return m_dwFlags; }
    void SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
    BOOL GetBeginGroup() const { return m_bBeginGroup; }
    virtual void SetBeginGroup(BOOL bBeginGroup);

    // Texts. GetCaption is what is shown: the custom caption, else the own, else the action's.
    CString GetCaption() const;
    const CString& GetOwnCaption() const { return m_strCaption; }
    void SetCaption(LPCTSTR pszCaption);
    const CString& GetCustomCaption() const { return m_strCustomCaption; }
    void SetCustomCaption(LPCTSTR pszCaption);
    CString GetShortcutText() const;   // the own text, else the automatic one, else the action's
    void SetShortcutText(LPCTSTR pszText);
    void SetShortcutTextAuto(LPCTSTR pszText) { m_strShortcutTextAuto = pszText; }
    const CString& GetShortcutTextAuto() const { return m_strShortcutTextAuto; }
    CString GetTooltip() const;
    void SetTooltip(LPCTSTR pszText) { m_strTooltipText = pszText; }
    CString GetDescription() const;
    void SetDescription(LPCTSTR pszText) { m_strDescriptionText = pszText; }
    const CString& GetParameter() const { return m_strParameter; }
    void SetParameter(LPCTSTR pszText) { m_strParameter = pszText; }
    CString GetKeyboardTip() const;
    void SetKeyboardTip(LPCTSTR pszText) { m_strKeyboardTip = pszText; }
    CString GetCategory() const;
    void SetCategory(LPCTSTR pszText) { m_strCategory = pszText; }

    // Display style, sizes.
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int nStyle);
    int GetCustomStyle() const { return m_nCustomStyle; }
    void SetCustomStyle(int nStyle);
    int GetWidth() const { return m_nWidth; }
    virtual void SetWidth(int nWidth);
    int GetHeight() const { return m_nHeight; }
    virtual void SetHeight(int nHeight);
    // The narrowest width the class takes (ChangeControlType keeps at least this).
    virtual int GetMinWidth() const { return 0; }
    CSize GetIconSize() const { return m_szIconSize; }
    void SetIconSize(CSize sz) { m_szIconSize = sz; }
    int GetExecuteOnPressInterval() const { return m_nExecuteOnPressInterval; }
    void SetExecuteOnPressInterval(int nMilliseconds);
    BOOL GetCloseSubMenuOnClick() const { return m_bCloseSubMenuOnClick; }
    void SetCloseSubMenuOnClick(BOOL b) { m_bCloseSubMenuOnClick = b; }
    BOOL IsDefaultItem() const { return m_bDefaultItem; }
    void SetDefaultItem(BOOL b) { m_bDefaultItem = b; }
    std::set<UINT>& GetDocTemplatesAssigned() { return m_setDocTemplatesAssigned; }
    std::set<UINT>& GetDocTemplatesExcluded() { return m_setDocTemplatesExcluded; }

    // State. GetEnabled and GetChecked resolve -1 through the action.
    BOOL GetEnabled() const;
    virtual void SetEnabled(BOOL bEnabled);
    BOOL GetChecked() const;
    virtual void SetChecked(BOOL bChecked);
    virtual int GetSelected() const { return m_nSelected; }
    void SetSelected(int nSelected) { m_nSelected = nSelected; }
    virtual int GetPressed() const { return m_nPressed; }
    void SetPressed(int nPressed);
    BOOL IsTemporary() const { return m_bTemporary; }
    void SetTemporary(BOOL b) { m_bTemporary = b; }

    // Visible when not bound to a hidden action and no hide reason is left after removing the
    // reasons in dwSkipHideFlags.
    virtual BOOL IsVisible(DWORD dwSkipHideFlags = 0) const;
    DWORD GetHideFlags() const { return m_dwHideFlags; }
    virtual void SetHideFlags(DWORD dwHideFlags);
    // Sets or clears one reason; TRUE when the flags changed.
    BOOL SetHideFlag(DWORD dwFlag, BOOL bSet);
    // The does-not-fit reason, set by the bar's layout itself: no further layout is asked for.
    void SetLayoutHidden(BOOL bHidden) { m_dwHideFlags = bHidden ? (m_dwHideFlags | NUV_HIDE_WRAP) : (m_dwHideFlags & ~NUV_HIDE_WRAP); }

    // Placement, set by the bar's layout.
    const CRect& GetRect() const { return m_rcControl; }
    virtual void SetRect(const CRect& rc) { m_rcControl = rc; }
    int GetIndex() const { return m_nIndex; }

    // Where the control lives.
    CNUVControls* GetControls() const { return m_pControls; }
    CNUVCommandBar* GetParent() const { return m_pParent; }
    INUVCommandBarsHost* GetHost() const;
    CNUVControlAction* GetAction() const { return m_pAction; }
    // Binds to an action (or unbinds with null). Binding takes the action's id, makes enabled and
    // checked follow it and clears the own texts; unbinding makes the control enabled and unchecked.
    virtual void SetAction(CNUVControlAction* pAction);

    // Runs the command: records it as used (with the popup that holds the control) and hands it
    // to the host. Nothing happens without a host.
    virtual void OnExecute();
    // Called before the bar lays the control out; list controls refill their items here.
    virtual void OnMeasure() {}
    // The saved properties, in the saved order, guarded by the exchange's schema. Loaded values
    // out of range throw CArchiveException (the load of that bar fails) or are put in range.
    virtual void DoPropExchange(CNUVPropExchange* pPX);
    // Copies every property of pSource (the type excepted). With bRecursive a popup copies its
    // child bar's controls too.
    virtual void Copy(CNUVControl* pSource, BOOL bRecursive);

    // Mouse tracking, in the bar's coordinates. The bar captures the mouse while a control tracks.
    virtual void OnLButtonDown(CPoint pt);
    virtual void OnMouseMove(CPoint pt);
    virtual void OnLButtonUp(CPoint pt);
    // The bar lost the mouse capture: tracking ends without executing.
    virtual void OnCaptureLost();
    // The repeat timer of a held button fired.
    virtual void OnRepeatTimer();
    BOOL IsTracking() const { return m_bTracking; }

    // Redraws through the host (state or text changed); with bLayout the bar lays out again.
    void RedrawParent(BOOL bLayout = FALSE);

protected:
    ~CNUVControl() override;
    // Sets a member and redraws (bLayout: lays the bar out again) when the value changed.
    template <class T, class V>
    void Assign(T& member, const V& value, BOOL bLayout)
    {
        if (member == value)
            return;
        member = value;
        RedrawParent(bLayout);
    }
    // The types the class can hold (a popup holds 2-4, the others their own).
    virtual BOOL IsTypeAllowed(int nType) const { return nType == m_nType; }

    int m_nType = nuvControlButton;
    int m_nId = 0;
    int m_nIconId = 0;
    int m_nCustomIconId = 0;
    int m_nHelpId = 0;
    DWORD m_nTag = 0;
    BOOL m_bBeginGroup = FALSE;
    DWORD m_dwFlags = 0;
    DWORD m_dwHideFlags = 0;
    CString m_strCaption;
    CString m_strCustomCaption;
    CString m_strShortcutText;
    CString m_strShortcutTextAuto;
    CString m_strTooltipText;
    CString m_strDescriptionText;
    CString m_strParameter;
    CString m_strKeyboardTip;
    CString m_strCategory;
    int m_nStyle = 0;
    int m_nCustomStyle = -1;   // -1: none
    int m_nWidth = 0;          // 0: computed
    int m_nHeight = 0;
    CSize m_szIconSize;        // (0, 0): the bar's
    int m_nExecuteOnPressInterval = 0;
    BOOL m_bCloseSubMenuOnClick = TRUE;
    BOOL m_bDefaultItem = FALSE;
    std::set<UINT> m_setDocTemplatesAssigned;
    std::set<UINT> m_setDocTemplatesExcluded;
    int m_bEnabled = 1;   // tri-state
    int m_bChecked = 0;   // tri-state
    int m_nSelected = 0;
    int m_nPressed = 0;
    BOOL m_bTemporary = FALSE;
    CRect m_rcControl;
    int m_nIndex = 0;
    CNUVCommandBar* m_pParent = nullptr;
    CNUVControls* m_pControls = nullptr;
    CNUVControlAction* m_pAction = nullptr;   // holds one reference while bound
    BOOL m_bTracking = FALSE;                 // the mouse was pressed on the control and is held

    friend class CNUVControls;
    friend class CNUVControlAction;
};

using CNUVControlPtr = CNUVSmartPtrInternalT<CNUVControl>;
