#include "editor/text/NUVLexoraCommand.h"

IMPLEMENT_DYNAMIC(CNUVLexoraCommand, CObject)

CString CNUVLexoraCommand::GetCommandText() const
{
    if (m_bCommandTextSet)
        return m_strCommandText;
    // The default is built when asked for, so that a command does not hold its text twice.
    CString strText;
    strText.LoadString(GetDefaultTextID());
    return strText + GetDefaultTextSuffix();
}

void CNUVLexoraCommand::SetCommandText(const CString& strText)
{
    m_strCommandText = strText;
    m_bCommandTextSet = TRUE;
}
