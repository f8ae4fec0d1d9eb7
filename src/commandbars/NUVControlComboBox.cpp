/*
 * Stores a combo box's items, selection, edit text and options, and carries them through saving,
 * loading and copying. SetCurSel keeps the edit text in step with the selected item, and
 * SetEditText redraws only when the text really changes. DoPropExchange exchanges each field only
 * when the schema is new enough to have it. On loading, it then brings width, drop-down count and
 * text limit back into range.
 */
#include "commandbars/NUVControlComboBox.h"

#include <algorithm>

#include "common/NUVPropExchange.h"

IMPLEMENT_DYNCREATE(CNUVControlComboBox, CNUVControl)

namespace
{
// SetDropDownItemCount clamps to 1 through this value, so 0 becomes 1 and 250 becomes 100.
constexpr int kMaxDropDownItems = 100;
constexpr int kDefaultWidth = 100;
}

CNUVControlComboBox::CNUVControlComboBox()
{
    m_nType = nuvControlComboBox;
    m_nWidth = kDefaultWidth;
}

int CNUVControlComboBox::AddString(LPCTSTR pszText)
{
    return m_arItems.Add(pszText);
}

void CNUVControlComboBox::ResetContent()
{
    // Clears the selection, but leaves the edit text as it is and does not redraw.
    m_arItems.RemoveAll();
    m_nCurSel = -1;
}

BOOL CNUVControlComboBox::SetCurSel(int nIndex)
{
    // -1 is accepted and clears the selection with empty edit text; with 3 items, an index of 3
    // returns FALSE and leaves selection and text unchanged.
    if (nIndex < -1 || nIndex >= m_arItems.GetSize())
        return FALSE;
    m_nCurSel = nIndex;
    SetEditText(nIndex >= 0 ? m_arItems[nIndex].GetString() : "");
    return TRUE;
}

void CNUVControlComboBox::SetEditText(LPCTSTR pszText)
{
    if (m_strEditText == pszText)
        return;
    m_strEditText = pszText;
    RedrawParent(FALSE);
}

void CNUVControlComboBox::SetDropDownItemCount(int nCount)
{
    m_nDropDownItemCount = std::clamp(nCount, 1, kMaxDropDownItems);
}

void CNUVControlComboBox::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVControl::DoPropExchange(pPX);
    const int nSchema = pPX->GetSchema();
    pPX->ExchangeBool("DropDown", m_bDropDown, TRUE);
    pPX->ExchangeInt("Width", m_nWidth, kDefaultWidth);
    pPX->ExchangeDWord("ComboStyle", m_dwComboStyle, 0);
    // For an older schema these fields are not exchanged, so when loading they keep whatever
    // values the control already holds.
    if (nSchema > 8)
    {
        pPX->ExchangeString("EditHint", m_strEditHint, "");
        pPX->ExchangeDWord("ShellAutoCompleteFlags", m_dwShellAutoCompleteFlags, 0);
        pPX->ExchangeBool("AutoComplete", m_bAutoComplete, FALSE);
        pPX->ExchangeInt("EditIconId", m_nEditIconId, 0);
        pPX->ExchangeInt("DropDownItemCount", m_nDropDownItemCount, 12);
    }
    if (nSchema > 16)
        pPX->ExchangeDWord("EditStyle", m_dwEditStyle, 0);
    if (nSchema > 34)
        pPX->ExchangeInt("TextLimit", m_nTextLimit, 0);
    if (pPX->IsLoading())
    {
        // A width below GetMinWidth (40) or above 4096 falls back to 100; a stored 30 loads as
        // 100.
        if (m_nWidth < GetMinWidth() || m_nWidth > 4096)
            m_nWidth = kDefaultWidth;
        // Goes through the setter so its clamp applies; a stored 0 loads as 1.
        SetDropDownItemCount(m_nDropDownItemCount);
        m_nTextLimit = std::max(m_nTextLimit, 0);
    }
}

void CNUVControlComboBox::Copy(CNUVControl* pSource, BOOL bRecursive)
{
    CNUVControl::Copy(pSource, bRecursive);
    // A source of another type contributes only the base properties copied above.
    auto* pCombo = DYNAMIC_DOWNCAST(CNUVControlComboBox, pSource);
    if (!pCombo)
        return;
    m_bDropDown = pCombo->m_bDropDown;
    m_dwComboStyle = pCombo->m_dwComboStyle;
    m_strEditHint = pCombo->m_strEditHint;
    m_dwShellAutoCompleteFlags = pCombo->m_dwShellAutoCompleteFlags;
    m_bAutoComplete = pCombo->m_bAutoComplete;
    m_nEditIconId = pCombo->m_nEditIconId;
    m_nDropDownItemCount = pCombo->m_nDropDownItemCount;
    m_dwEditStyle = pCombo->m_dwEditStyle;
    m_nTextLimit = pCombo->m_nTextLimit;
    m_arItems.Copy(pCombo->m_arItems);
    m_nCurSel = pCombo->m_nCurSel;
    m_strEditText = pCombo->m_strEditText;
}
