// CNUVVisualStudio2008Theme: theme 7, the look of theme 4 with bluer bars.
#pragma once

#include "commandbars/themes/NUVWhidbeyTheme.h"

class CNUVVisualStudio2008Theme : public CNUVWhidbeyTheme
{
    DECLARE_DYNAMIC(CNUVVisualStudio2008Theme)
public:
    CNUVVisualStudio2008Theme() = default;

protected:
    ~CNUVVisualStudio2008Theme() override = default;
    void ApplySchemeColors() override;
};
