/*
 * Registers run-time class information and dynamic creation for the check box and the radio
 * button.
 */
#include "commandbars/NUVControlCheckBox.h"

IMPLEMENT_DYNCREATE(CNUVControlCheckBox, CNUVControlButton)
IMPLEMENT_DYNCREATE(CNUVControlRadioButton, CNUVControlButton)
