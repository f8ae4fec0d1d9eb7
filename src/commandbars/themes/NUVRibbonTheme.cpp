/*
 * Registers the runtime class of the ribbon theme under the Office 2007 theme.
 */
#include "commandbars/themes/NUVRibbonTheme.h"

IMPLEMENT_DYNAMIC(CNUVRibbonTheme, CNUVOffice2007Theme)
