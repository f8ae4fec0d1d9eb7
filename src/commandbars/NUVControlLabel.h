// CNUVControlLabel: text on a bar that runs no command.
#pragma once

#include "commandbars/NUVControl.h"

// Type 8. Clicking does nothing.
class CNUVControlLabel : public CNUVControl
{
    DECLARE_DYNCREATE(CNUVControlLabel)
public:
    CNUVControlLabel() { m_nType = nuvControlLabel; }
    void OnExecute() override {}
    void OnLButtonDown(CPoint) override {}

protected:
    ~CNUVControlLabel() override = default;
};
