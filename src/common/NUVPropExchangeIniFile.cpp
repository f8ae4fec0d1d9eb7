/*
 * Stores property values as text entries in one section of an ini file, using
 * NUVPropExchangeEncoding to format and parse each type. An exchange and every child section it
 * opens share a Shared object. That object holds the ini store and, when no file name was given,
 * the temporary file it made, which is removed once the last of them is destroyed. Loading falls
 * back to LoadDefault when a value is missing or does not parse. Storing a value equal to its
 * default writes a null text instead. ClearSection removes the section and all its child sections,
 * and marks the exchange so that later null writes are skipped.
 */
#include "common/NUVPropExchangeIniFile.h"

#include "common/NUVIniFileStore.h"
#include "common/NUVPropExchangeEncoding.h"
#include "framework/base/Exceptions.h"
#include "framework/base/FileSystem.h"
#include "framework/base/Object.h"

IMPLEMENT_DYNAMIC(CNUVPropExchangeIniFile, CNUVPropExchange)

// The file shared by an exchange and its child sections.
struct CNUVPropExchangeIniFile::Shared
{
    std::unique_ptr<CNUVIniFileStore> pStore;
    CString strTempFile;   // deleted with the last user

    ~Shared()
    {
        // The store is destroyed before the temporary file is removed, so the file is deleted only
        // once nothing uses it.
        pStore.reset();
        if (!strTempFile.IsEmpty())
            NUVFileSystem::RemoveFile(strTempFile);
    }
};

CNUVPropExchangeIniFile::CNUVPropExchangeIniFile(BOOL bLoading, LPCTSTR pszSection, LPCTSTR pszFile)
    : CNUVPropExchange(bLoading), m_pShared(std::make_shared<Shared>()), m_strSection(pszSection)
{
    CString strFile(pszFile);
    // The temporary name is recorded only when CreateTempFile succeeds, so the destructor of
    // Shared removes only a file made here.
    if (strFile.IsEmpty() && NUVFileSystem::CreateTempFile("nuv", strFile))
        m_pShared->strTempFile = strFile;
    m_pShared->pStore = std::make_unique<CNUVIniFileStore>(strFile);
}

// Used by OpenSection: the child shares the parent's store and temporary file, which stay alive as
// long as any exchange holds m_pShared.
CNUVPropExchangeIniFile::CNUVPropExchangeIniFile(const std::shared_ptr<Shared>& pShared, BOOL bLoading, LPCTSTR pszSection)
    : CNUVPropExchange(bLoading), m_pShared(pShared), m_strSection(pszSection)
{
}

CString CNUVPropExchangeIniFile::GetFilePath() const
{
    return m_pShared->pStore->GetPath();
}

BOOL CNUVPropExchangeIniFile::Flush()
{
    return m_pShared->pStore->Flush();
}

BOOL CNUVPropExchangeIniFile::ReadText(LPCTSTR pszName, CString& strText)
{
    return m_pShared->pStore->GetValue(m_strSection, pszName, strText);
}

void CNUVPropExchangeIniFile::WriteText(LPCTSTR pszName, LPCTSTR pszText)
{
    // A null text stands for a value left at its default; after ClearSection such writes are
    // dropped instead of reaching the store for a section that was just removed.
    if (pszText || !m_bCleared)
        m_pShared->pStore->SetValue(m_strSection, pszName, pszText);
}

void CNUVPropExchangeIniFile::ExchangeValue(LPCTSTR pszName, NUVPropType type, void* pValue, const void* pDefault)
{
    if (IsStoring())
    {
        if (IsDefaultToSkip(type, pValue, pDefault))
        {
            WriteText(pszName, nullptr);
            return;
        }
        CString strText;
        switch (type)
        {
        case nuvPropByte: strText.Format("%i", static_cast<int>(*static_cast<BYTE*>(pValue))); break;
        case nuvPropShort: strText.Format("%i", static_cast<int>(*static_cast<short*>(pValue))); break;
        case nuvPropInt: strText.Format("%i", *static_cast<int*>(pValue)); break;
        case nuvPropBool: strText.Format("%i", *static_cast<BOOL*>(pValue) ? 1 : 0); break;
        // %g keeps six significant digits, so 3.14159265 is stored as "3.14159" and loads back
        // rounded.
        case nuvPropFloat: strText.Format("%g", static_cast<double>(*static_cast<float*>(pValue))); break;
        case nuvPropDouble: strText.Format("%g", *static_cast<double*>(pValue)); break;
        case nuvPropString: strText = NUVPropExchangeEncoding::EscapeIniString(*static_cast<CString*>(pValue)); break;
        case nuvPropSize: strText = NUVPropExchangeEncoding::FormatSize(*static_cast<CSize*>(pValue)); break;
        case nuvPropRect: strText = NUVPropExchangeEncoding::FormatRect(*static_cast<CRect*>(pValue)); break;
        }
        WriteText(pszName, strText);
        return;
    }

    CString strText;
    BOOL bRead = ReadText(pszName, strText);
    if (bRead)
    {
        int n = 0;
        double d = 0;
        switch (type)
        {
        case nuvPropByte:
            // ParseInt accepts the full int range and the cast keeps only the low byte, so "300"
            // loads as 44.
            if ((bRead = NUVPropExchangeEncoding::ParseInt(strText, n)))
                *static_cast<BYTE*>(pValue) = static_cast<BYTE>(n);
            break;
        case nuvPropShort:
            if ((bRead = NUVPropExchangeEncoding::ParseInt(strText, n)))
                *static_cast<short*>(pValue) = static_cast<short>(n);
            break;
        case nuvPropInt:
            if ((bRead = NUVPropExchangeEncoding::ParseInt(strText, n)))
                *static_cast<int*>(pValue) = n;
            break;
        case nuvPropBool:
            if ((bRead = NUVPropExchangeEncoding::ParseInt(strText, n)))
                *static_cast<BOOL*>(pValue) = n != 0;
            break;
        case nuvPropFloat:
            if ((bRead = NUVPropExchangeEncoding::ParseDouble(strText, d)))
                *static_cast<float*>(pValue) = static_cast<float>(d);
            break;
        case nuvPropDouble:
            if ((bRead = NUVPropExchangeEncoding::ParseDouble(strText, d)))
                *static_cast<double*>(pValue) = d;
            break;
        // A string always loads once the entry exists, because unescaping cannot fail.
        case nuvPropString: *static_cast<CString*>(pValue) = NUVPropExchangeEncoding::UnescapeIniString(strText); break;
        case nuvPropSize:
        {
            CSize sz;
            if ((bRead = NUVPropExchangeEncoding::ParseSize(strText, sz)))
                *static_cast<CSize*>(pValue) = sz;
            break;
        }
        case nuvPropRect:
        {
            CRect rc;
            if ((bRead = NUVPropExchangeEncoding::ParseRect(strText, rc)))
                *static_cast<CRect*>(pValue) = rc;
            break;
        }
        }
    }
    // Reached when the entry is missing or its text did not parse for the type; in both cases the
    // value gets its default.
    if (!bRead)
        LoadDefault(type, pValue, pDefault);
}

void CNUVPropExchangeIniFile::ExchangeBlob(LPCTSTR pszName, std::vector<BYTE>& data)
{
    if (IsStoring())
    {
        WriteText(pszName, NUVPropExchangeEncoding::EncodeBlobLetters(data.data(), data.size()));
        return;
    }
    CString strText;
    // A missing entry and text that is not in the letter form both load as an empty blob.
    if (!ReadText(pszName, strText) || !NUVPropExchangeEncoding::DecodeBlobLetters(strText, data))
        data.clear();
}

CNUVPropExchangePtr CNUVPropExchangeIniFile::OpenSection(LPCTSTR pszName)
{
    auto ptrChild = CNUVSmartPtrInternalT<CNUVPropExchangeIniFile>::Adopt(
        new CNUVPropExchangeIniFile(m_pShared, IsLoading(), m_strSection + "\\" + pszName));
    InitChild(ptrChild.Get());
    ptrChild->m_bCleared = m_bCleared;   // child sections went with this one
    return ptrChild;
}

void CNUVPropExchangeIniFile::ClearSection()
{
    CNUVIniFileStore& store = *m_pShared->pStore;
    store.DeleteSection(m_strSection);
    const CString strPrefix = m_strSection + "\\";
    CStringArray arNames;
    store.GetSectionNames(arNames);
    for (const CString& strName : arNames)
    {
        // Only names that are longer than the prefix and start with it, ignoring case, are
        // removed, so clearing "View" removes "view\Grid" but not "Viewer".
        if (strName.GetLength() > strPrefix.GetLength() && strName.Left(strPrefix.GetLength()).CompareNoCase(strPrefix) == 0)
            store.DeleteSection(strName);
    }
    // From here on, null writes for defaults are skipped, both in this exchange and in any child
    // opened later.
    m_bCleared = TRUE;
}
