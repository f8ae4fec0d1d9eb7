// CNUVControlAction and CNUVControlActions: per-command state shared by every control with that id.
#pragma once

#include <vector>

#include "common/NUVSmartPtr.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/String.h"

class CNUVControl;
class CNUVControlActions;

// The state and texts of one command. Bound controls show the action's values (their own are
// cleared when they bind); every setter updates each bound control. Owned by CNUVControlActions;
// bound controls hold a reference.
class CNUVControlAction : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVControlAction)
public:
    explicit CNUVControlAction(int nID) : m_nId(nID) {}

    int GetId() const { return m_nId; }
    BOOL GetEnabled() const { return m_bEnabled; }
    BOOL GetChecked() const { return m_bChecked; }
    BOOL IsVisible() const { return m_bVisible; }
    int GetIconId() const { return m_nIconId; }
    int GetHelpId() const { return m_nHelpId; }
    const CString& GetCaption() const { return m_strCaption; }
    const CString& GetTooltip() const { return m_strTooltipText; }
    const CString& GetDescription() const { return m_strDescriptionText; }
    const CString& GetCategory() const { return m_strCategory; }
    const CString& GetShortcutText() const { return m_strShortcutText; }
    const CString& GetKeyboardTip() const { return m_strKeyboardTip; }

    void SetEnabled(BOOL bEnabled);
    void SetChecked(BOOL bChecked);
    void SetVisible(BOOL bVisible);
    void SetIconId(int nIconId);
    void SetHelpId(int nHelpId) { m_nHelpId = nHelpId; }
    void SetCaption(LPCTSTR pszCaption);
    void SetTooltip(LPCTSTR pszTooltip) { m_strTooltipText = pszTooltip; }
    void SetDescription(LPCTSTR pszDescription) { m_strDescriptionText = pszDescription; }
    void SetCategory(LPCTSTR pszCategory) { m_strCategory = pszCategory; }
    void SetShortcutText(LPCTSTR pszText);
    void SetKeyboardTip(LPCTSTR pszText) { m_strKeyboardTip = pszText; }

    // The bound controls, in binding order (not owned).
    const std::vector<CNUVControl*>& GetControls() const { return m_arControls; }

protected:
    ~CNUVControlAction() override = default;

private:
    friend class CNUVControl;
    // Redraws the bound controls; bLayout when their size may change.
    void OnChanged(BOOL bLayout);

    int m_nId;
    BOOL m_bEnabled = TRUE;
    BOOL m_bChecked = FALSE;
    BOOL m_bVisible = TRUE;
    int m_nIconId = 0;
    int m_nHelpId = 0;
    CString m_strCaption;
    CString m_strTooltipText;
    CString m_strDescriptionText;
    CString m_strCategory;
    CString m_strShortcutText;
    CString m_strKeyboardTip;
    std::vector<CNUVControl*> m_arControls;   // maintained by CNUVControl::SetAction
};

// The actions of one manager, kept sorted by command id.
class CNUVControlActions : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVControlActions)
public:
    CNUVControlActions() = default;

    // The action of that id, made when missing.
    CNUVControlAction* Add(int nID);
    // Null when there is none.
    CNUVControlAction* FindAction(int nID) const;
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_arActions.size()); }
    CNUVControlAction* GetAt(int nIndex) const;

protected:
    ~CNUVControlActions() override;

private:
    std::vector<CNUVSmartPtrInternalT<CNUVControlAction>> m_arActions;   // invariant: sorted by id
};
