/*
 * Holds a hosted child window's handle and size, requests a layout pass whenever they are set, and
 * copies both from another custom control.
 */
#include "commandbars/NUVControlCustom.h"

IMPLEMENT_DYNCREATE(CNUVControlCustom, CNUVControl)

void CNUVControlCustom::SetHostedWindow(void* pWindow, CSize szWindow)
{
    m_pHostedWindow = pWindow;
    m_szHosted = szWindow;
    RedrawParent(TRUE);
}

void CNUVControlCustom::Copy(CNUVControl* pSource, BOOL bRecursive)
{
    CNUVControl::Copy(pSource, bRecursive);
    if (auto* pCustom = DYNAMIC_DOWNCAST(CNUVControlCustom, pSource))
    {
        m_pHostedWindow = pCustom->m_pHostedWindow;
        m_szHosted = pCustom->m_szHosted;
    }
}
