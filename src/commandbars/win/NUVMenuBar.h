// CNUVMenuBar: the toolbar that shows the frame's menu; its popups open below it.
#pragma once

#include "commandbars/win/NUVToolBar.h"

class CNUVMenuBar : public CNUVToolBar
{
    DECLARE_DYNCREATE(CNUVMenuBar)
public:
    CNUVMenuBar();

    // Loads the menu resource into the bar's controls; FALSE when it is missing.
    virtual BOOL LoadMenuResource(UINT nMenuID);
    UINT GetResourceId() const { return m_nResourceId; }
    NUV_BAR_PAINT GetPaintInfo() const override;
    void DoPropExchange(CNUVPropExchange* pPX) override;

protected:
    ~CNUVMenuBar() override = default;

    UINT m_nResourceId = 0;
};
