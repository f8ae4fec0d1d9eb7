// CNUVControlButton: a control that runs its command when clicked (the base of most control types).
#pragma once

#include "commandbars/NUVControl.h"

// Type 1. Mouse tracking and auto-repeat come from CNUVControl; a button saved before schema 18
// keeps its Style at the end of its properties.
class CNUVControlButton : public CNUVControl
{
    DECLARE_DYNCREATE(CNUVControlButton)
public:
    CNUVControlButton() = default;
    void DoPropExchange(CNUVPropExchange* pPX) override;

protected:
    ~CNUVControlButton() override = default;
};
