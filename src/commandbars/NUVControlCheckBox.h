// CNUVControlCheckBox and CNUVControlRadioButton: buttons drawn as a check box or a radio button
// with their caption.
#pragma once

#include "commandbars/NUVControlButton.h"

// Type 9. Runs its command like a button; the update handler sets the check.
class CNUVControlCheckBox : public CNUVControlButton
{
    DECLARE_DYNCREATE(CNUVControlCheckBox)
public:
    CNUVControlCheckBox() { m_nType = nuvControlCheckBox; }

protected:
    ~CNUVControlCheckBox() override = default;
};

// Type 11.
class CNUVControlRadioButton : public CNUVControlButton
{
    DECLARE_DYNCREATE(CNUVControlRadioButton)
public:
    CNUVControlRadioButton() { m_nType = nuvControlRadioButton; }

protected:
    ~CNUVControlRadioButton() override = default;
};
