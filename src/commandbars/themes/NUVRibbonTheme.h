// CNUVRibbonTheme: theme 6, the look of theme 5 for frames that would carry a ribbon; this program
// has none, so its bars look as in theme 5.
#pragma once

#include "commandbars/themes/NUVOffice2007Theme.h"

class CNUVRibbonTheme : public CNUVOffice2007Theme
{
    DECLARE_DYNAMIC(CNUVRibbonTheme)
public:
    CNUVRibbonTheme() = default;

protected:
    ~CNUVRibbonTheme() override = default;
};
