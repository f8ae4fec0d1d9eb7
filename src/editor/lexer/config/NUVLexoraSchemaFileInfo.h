// NUV_EDIT_SCHEMAFILEINFO and its list: the scheme and theme entries of a configuration.
#pragma once

#include <vector>

#include "framework/base/String.h"

namespace NUVLexoraLexAnalyser
{
// One entry of a configuration: a scheme or theme name and where its text comes from.
struct NUV_EDIT_SCHEMAFILEINFO
{
    CString csName;          // scheme or theme name
    CString csValue;         // file path (the full path once the file was found)
    CString csDesc;          // what followed a ";" in the value, trimmed
    int nResourceID = -1;    // -1: read csValue; otherwise the scheme text is an application resource
};

// The entries in configuration order. Lookups compare names, or values, without regard to case.
class CNUVLexoraSchemaFileInfoList : public std::vector<NUV_EDIT_SCHEMAFILEINFO>
{
public:
    const NUV_EDIT_SCHEMAFILEINFO* FindByName(LPCTSTR pszName) const
    {
        for (const NUV_EDIT_SCHEMAFILEINFO& info : *this)
        {
            if (info.csName.CompareNoCase(pszName) == 0)
                return &info;
        }
        return nullptr;
    }
    const NUV_EDIT_SCHEMAFILEINFO* FindByValue(LPCTSTR pszValue) const
    {
        for (const NUV_EDIT_SCHEMAFILEINFO& info : *this)
        {
            if (info.csValue.CompareNoCase(pszValue) == 0)
                return &info;
        }
        return nullptr;
    }
};
}
