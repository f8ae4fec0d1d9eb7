// INUVIniStore: named sections of named text values, the shape of an ini file.
#pragma once

#include "framework/base/Collections.h"
#include "framework/base/String.h"

// Section and key names compare without regard to case. Values are kept exactly as given (no
// trimming or quoting): the exchange escapes what a line could not hold.
class INUVIniStore
{
public:
    virtual ~INUVIniStore() = default;
    // FALSE when the key does not exist.
    virtual BOOL GetValue(LPCTSTR pszSection, LPCTSTR pszKey, CString& strValue) = 0;
    // A null value deletes the key.
    virtual BOOL SetValue(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszValue) = 0;
    virtual BOOL DeleteSection(LPCTSTR pszSection) = 0;
    virtual void GetSectionNames(CStringArray& arNames) = 0;
};
