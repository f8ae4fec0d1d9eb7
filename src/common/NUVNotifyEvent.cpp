/*
 * Builds text and unowned-pointer parameters; a text value points into a shared copy of the string
 * that every copy of the event keeps alive.
 */
#include "common/NUVNotifyEvent.h"

CNUVNotifyParam CNUVNotifyParam::Text(LPCTSTR pszText)
{
    CNUVNotifyParam param;
    param.m_ptrText = std::make_shared<const CString>(pszText);
    param.m_nValue = reinterpret_cast<LPARAM>(param.m_ptrText->GetString());
    return param;
}

CNUVNotifyParam CNUVNotifyParam::Unowned(const void* p)
{
    CNUVNotifyParam param;
    param.m_nValue = reinterpret_cast<LPARAM>(p);
    return param;
}
