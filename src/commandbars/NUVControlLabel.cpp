/*
 * Registers run-time class information and dynamic creation for the label control.
 */
#include "commandbars/NUVControlLabel.h"

IMPLEMENT_DYNCREATE(CNUVControlLabel, CNUVControl)
