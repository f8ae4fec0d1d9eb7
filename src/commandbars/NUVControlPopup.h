// CNUVControlPopup: a control that opens a child bar (menu item with a submenu, drop-down button,
// split button).
#pragma once

#include "commandbars/NUVControlButton.h"

class CNUVControls;

// Types 2 (popup), 3 (button that opens a popup) and 4 (split: the main part runs the command, the
// arrow part opens the popup). Owns its child bar, made by the host; the child bar's controls know
// this control as their owner popup.
class CNUVControlPopup : public CNUVControlButton
{
    DECLARE_DYNCREATE(CNUVControlPopup)
public:
    CNUVControlPopup();

    // The child bar, made on first use through the host; null without a host.
    CNUVCommandBar* GetCommandBar();
    // The child bar's controls, or null when there is no child bar.
    CNUVControls* GetCommandBarControls();
    // Takes over a child bar made by pHost (replacing and releasing the old one).
    void SetCommandBar(CNUVCommandBar* pBar, INUVCommandBarsHost* pHost);
    // Changes the type among 2-4; FALSE for any other type.
    BOOL SetPopupType(int nType);
    // The id of the child bar in a saved bar list (CommandBarId).
    UINT GetCommandBarId() const { return m_nCommandBarId; }
    void SetCommandBarId(UINT nID) { m_nCommandBarId = nID; }

    void OnExecute() override;
    void DoPropExchange(CNUVPropExchange* pPX) override;
    void Copy(CNUVControl* pSource, BOOL bRecursive) override;

protected:
    ~CNUVControlPopup() override;
    BOOL IsTypeAllowed(int nType) const override { return NUVIsPopupType(nType); }

private:
    CNUVCommandBar* m_pCommandBar = nullptr;   // owned; released through m_pBarHost
    INUVCommandBarsHost* m_pBarHost = nullptr; // the host that made the child bar
    UINT m_nCommandBarId = 0;
};
