/*
 * Turns the parent:file values of a file class into extension masks and answers the "IsExt="
 * attribute query from them. GetFileMasks feeds IsExtMatch, which feeds QueryAttribute; any other
 * attribute name goes to the base class. Clone builds a new instance of this same type before
 * copying, so the copy keeps these overrides.
 */
#include "editor/lexer/schema/NUVLexoraLexClass_file.h"

namespace NUVLexoraLexAnalyser
{
CStringArray CNUVLexoraLexClass_file::GetFileMasks() const
{
    CStringArray arMasks;
    for (const CString& strValue : m_Parent.arNames)
    {
        CString strList(strValue);
        strList.Remove('<');
        strList.Remove('>');
        int nStart = 0;
        // The test is "<=" so that the piece after the last '|' is taken too. For example,
        // "<*.c|*.cpp>" becomes "*.c|*.cpp" and gives ".c" and ".cpp". An empty value, or a
        // trailing '|', adds an empty mask.
        while (nStart <= strList.GetLength())
        {
            int nEnd = strList.Find('|', nStart);
            if (nEnd < 0)
                nEnd = strList.GetLength();
            CString strMask = strList.Mid(nStart, nEnd - nStart);
            strMask.Trim();
            // Only one leading '*' is dropped, after trimming. " *.h " gives ".h", and "h" stays
            // "h".
            if (strMask.GetLength() > 0 && strMask[0] == '*')
                strMask = strMask.Mid(1);
            arMasks.Add(strMask);
            nStart = nEnd + 1;
        }
    }
    return arMasks;
}

BOOL CNUVLexoraLexClass_file::IsExtMatch(const CString& strExt) const
{
    for (const CString& strMask : GetFileMasks())
        if (strMask.CompareNoCase(strExt) == 0)
            return TRUE;
    return FALSE;
}

CNUVLexoraLexVariantPtr CNUVLexoraLexClass_file::QueryAttribute(const CString& strName)
{
    static const CString c_strIsExt("IsExt=");
    // The prefix is matched without regard to case, and the rest is passed on as written. For
    // example, "isext=.CPP" asks IsExtMatch(".CPP").
    if (strName.GetLength() >= c_strIsExt.GetLength() && strName.Left(c_strIsExt.GetLength()).CompareNoCase(c_strIsExt) == 0)
        return CNUVLexoraLexVariant::NewInt(IsExtMatch(strName.Mid(c_strIsExt.GetLength())) ? 1 : 0);
    return CNUVLexoraLexClass::QueryAttribute(strName);
}

CNUVLexoraLexClassPtr CNUVLexoraLexClass_file::Clone() const
{
    auto ptr = CNUVLexoraLexClassPtr::Adopt(new CNUVLexoraLexClass_file());
    ptr->CopyFrom(*this);
    return ptr;
}
}
