// CCmdUI: the state (enabled, checked, text) that an update handler gives a command's user interface.
#pragma once

#include "framework/base/String.h"

class CCmdTarget;
class CObject;

// One user-interface element of a command (a menu item, a status-bar pane, a toolbar button) being
// updated. Platform elements derive from it; the base only records what handlers asked for.
class CCmdUI
{
public:
    explicit CCmdUI(UINT nID = 0) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR pszText);
    // The handler declines; the command's update routes on to the next target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's route for the state. When no update handler answers and bDisableIfNoHandler is
    // set, the element is disabled unless a command handler exists. Returns TRUE when a handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID;
    CObject* m_pOther = nullptr;   // the window or bar that shows the element, when there is one
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    // What was asked for, for elements that apply it later and for tests.
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bTextChanged = FALSE;
    CString m_strText;
};
