// CNUVOffice2007Theme: theme 5, the gradient look in soft blues whatever the system's scheme.
#pragma once

#include "commandbars/themes/NUVOffice2003Theme.h"

class CNUVOffice2007Theme : public CNUVOffice2003Theme
{
    DECLARE_DYNAMIC(CNUVOffice2007Theme)
public:
    CNUVOffice2007Theme() = default;

protected:
    ~CNUVOffice2007Theme() override = default;
    void ApplySchemeColors() override;
};
