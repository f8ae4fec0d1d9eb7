/*
 * Stores an edit box's text and options, and carries them through saving, loading and copying. The
 * text and label setters redraw the parent only on a change; the label setter uses a layout pass
 * because showing the caption can change the control's size. DoPropExchange gates each field by
 * the schema that holds it. On loading, it resets an out-of-range width and a negative text limit.
 */
#include "commandbars/NUVControlEdit.h"

#include <algorithm>

#include "common/NUVPropExchange.h"

IMPLEMENT_DYNCREATE(CNUVControlEdit, CNUVControl)

namespace
{
constexpr int kDefaultWidth = 100;
}

CNUVControlEdit::CNUVControlEdit()
{
    m_nType = nuvControlEdit;
    m_nWidth = kDefaultWidth;
}

void CNUVControlEdit::SetEditText(LPCTSTR pszText)
{
    if (m_strEditText == pszText)
        return;
    m_strEditText = pszText;
    RedrawParent(FALSE);
}

void CNUVControlEdit::ShowLabel(BOOL bShow)
{
    if (m_bHasLabel == bShow)
        return;
    m_bHasLabel = bShow;
    RedrawParent(TRUE);
}

void CNUVControlEdit::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVControl::DoPropExchange(pPX);
    const int nSchema = pPX->GetSchema();
    // Each threshold is the first schema with those fields; schema 8, for example, exchanges
    // HasLabel, Width and ReadOnly but not EditHint.
    if (nSchema > 5)
    {
        pPX->ExchangeBool("HasLabel", m_bHasLabel, FALSE);
        pPX->ExchangeInt("Width", m_nWidth, kDefaultWidth);
    }
    if (nSchema > 7)
        pPX->ExchangeBool("ReadOnly", m_bReadOnly, FALSE);
    if (nSchema > 8)
    {
        pPX->ExchangeString("EditHint", m_strEditHint, "");
        pPX->ExchangeDWord("ShellAutoCompleteFlags", m_dwShellAutoCompleteFlags, 0);
    }
    if (nSchema > 16)
        pPX->ExchangeDWord("EditStyle", m_dwEditStyle, 0);
    if (nSchema > 18)
        pPX->ExchangeBool("ShowSpinButtons", m_bShowSpinButtons, FALSE);
    if (nSchema > 34)
        pPX->ExchangeInt("TextLimit", m_nTextLimit, 0);
    if (pPX->IsLoading())
    {
        // Same bounds as the combo box: below 40 or above 4096 becomes 100.
        if (m_nWidth < GetMinWidth() || m_nWidth > 4096)
            m_nWidth = kDefaultWidth;
        // A negative stored limit becomes 0, the same rule SetTextLimit applies.
        m_nTextLimit = std::max(m_nTextLimit, 0);
    }
}

void CNUVControlEdit::Copy(CNUVControl* pSource, BOOL bRecursive)
{
    CNUVControl::Copy(pSource, bRecursive);
    auto* pEdit = DYNAMIC_DOWNCAST(CNUVControlEdit, pSource);
    // For a source that is not an edit box, only the base properties are copied.
    if (!pEdit)
        return;
    m_bHasLabel = pEdit->m_bHasLabel;
    m_bReadOnly = pEdit->m_bReadOnly;
    m_strEditHint = pEdit->m_strEditHint;
    m_dwShellAutoCompleteFlags = pEdit->m_dwShellAutoCompleteFlags;
    m_dwEditStyle = pEdit->m_dwEditStyle;
    m_bShowSpinButtons = pEdit->m_bShowSpinButtons;
    m_nTextLimit = pEdit->m_nTextLimit;
    m_strEditText = pEdit->m_strEditText;
}
