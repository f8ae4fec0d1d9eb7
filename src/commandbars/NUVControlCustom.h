// CNUVControlCustom: a control that hosts a child window of the program on a bar.
#pragma once

#include "commandbars/NUVControl.h"

// Type 7. The hosted window is an opaque handle here; the bar places and shows it. Not saved
// (a window cannot be stored), so its size is kept with the control.
class CNUVControlCustom : public CNUVControl
{
    DECLARE_DYNCREATE(CNUVControlCustom)
public:
    CNUVControlCustom() { m_nType = nuvControlCustom; }

    void* GetHostedWindow() const { return m_pHostedWindow; }
    void SetHostedWindow(void* pWindow, CSize szWindow);
    CSize GetHostedSize() const { return m_szHosted; }
    void Copy(CNUVControl* pSource, BOOL bRecursive) override;

protected:
    ~CNUVControlCustom() override = default;

private:
    void* m_pHostedWindow = nullptr;   // the child window's handle; not owned
    CSize m_szHosted;
};
