/*
 * Records the state that update handlers request on a CCmdUI. DoUpdate asks a target's route for
 * that state, then falls back to whether a command handler exists.
 */
#include "framework/base/CmdUI.h"

#include "framework/base/CmdTarget.h"

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
}

void CCmdUI::SetRadio(BOOL bOn)
{
    m_nCheck = bOn ? 1 : 0;
}

void CCmdUI::SetText(LPCTSTR pszText)
{
    m_strText = pszText;
    m_bTextChanged = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    if (!pTarget)
        return FALSE;
    // Reset so that afterwards it shows whether the update handler called Enable.
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged)
    {
        NUV_CMDHANDLERINFO info{};
        // The query uses handler info, so no command handler runs; the element is enabled only
        // when one exists.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}
