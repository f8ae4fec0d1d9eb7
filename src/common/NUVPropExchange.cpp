/*
 * Implements the shared half of the property exchange: typed helpers that route into the virtual
 * ExchangeValue, the default rules that back ends consult, class and object exchange by runtime
 * class name, command-id sets, list counts and the data version. Each operation serves both
 * directions and branches on IsStoring. Several loads switch m_bDefaultsOnRead on for one call so
 * that a missing value gives a known fallback, then restore the caller's setting. Enumerators hold
 * a reference to their container and open numbered child sections through it.
 */
#include "common/NUVPropExchange.h"

#include <cstring>

#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"

IMPLEMENT_DYNAMIC(CNUVPropExchange, CCmdTarget)

namespace
{
// Entries of a stored id set beyond this are not believed: no command set is that large.
constexpr DWORD kMaxIdSetEntries = 0x10000;
}

void CNUVPropExchange::ExchangeDWord(LPCTSTR pszName, DWORD& dwValue, DWORD dwDefault)
{
    // DWORD travels as an int, so the bits round-trip unchanged: 0xFFFFFFFF is stored as -1 and
    // read back as 0xFFFFFFFF.
    int nValue = static_cast<int>(dwValue);
    const int nDefault = static_cast<int>(dwDefault);
    ExchangeValue(pszName, nuvPropInt, &nValue, &nDefault);
    dwValue = static_cast<DWORD>(nValue);
}

void CNUVPropExchange::ExchangeUInt(LPCTSTR pszName, UINT& nValue, UINT nDefault)
{
    int n = static_cast<int>(nValue);
    const int nDef = static_cast<int>(nDefault);
    ExchangeValue(pszName, nuvPropInt, &n, &nDef);
    nValue = static_cast<UINT>(n);
}

void CNUVPropExchange::ExchangeString(LPCTSTR pszName, CString& strValue, LPCTSTR pszDefault)
{
    const CString strDefault(pszDefault);
    // A null pszDefault passes no default, so neither default rule applies to this value.
    ExchangeValue(pszName, nuvPropString, &strValue, pszDefault ? &strDefault : nullptr);
}

void CNUVPropExchange::UseDefaults(BOOL bUse)
{
    // Both rules change together; they cannot be set apart through this call.
    m_bDefaultsOnRead = bUse;
    m_bSkipDefaultsOnWrite = bUse;
}

void CNUVPropExchange::InitChild(CNUVPropExchange* pChild) const
{
    // m_bCleared is not copied, so a new child always starts as not emptied.
    pChild->m_bReading = m_bReading;
    pChild->m_nSchema = m_nSchema;
    pChild->m_bIsChild = TRUE;
    pChild->m_bDefaultsOnRead = m_bDefaultsOnRead;
    pChild->m_bSkipDefaultsOnWrite = m_bSkipDefaultsOnWrite;
    pChild->m_pContext = m_pContext;
}

BOOL CNUVPropExchange::IsEqual(NUVPropType type, const void* pA, const void* pB)
{
    switch (type)
    {
    case nuvPropByte: return *static_cast<const BYTE*>(pA) == *static_cast<const BYTE*>(pB);
    case nuvPropShort: return *static_cast<const short*>(pA) == *static_cast<const short*>(pB);
    case nuvPropInt: return *static_cast<const int*>(pA) == *static_cast<const int*>(pB);
    // BOOLs compare by truth, so 1 and -1 count as equal.
    case nuvPropBool: return (*static_cast<const BOOL*>(pA) != 0) == (*static_cast<const BOOL*>(pB) != 0);
    // Floating values compare by bytes: a NaN equals an identical NaN, while 0.0 and -0.0 differ.
    case nuvPropFloat: return std::memcmp(pA, pB, sizeof(float)) == 0;
    case nuvPropDouble: return std::memcmp(pA, pB, sizeof(double)) == 0;
    case nuvPropString: return *static_cast<const CString*>(pA) == *static_cast<const CString*>(pB);
    case nuvPropSize: return *static_cast<const CSize*>(pA) == *static_cast<const CSize*>(pB);
    case nuvPropRect: return *static_cast<const CRect*>(pA) == *static_cast<const CRect*>(pB);
    }
    // An unlisted type never counts as equal, so it is never skipped as a default.
    return FALSE;
}

void CNUVPropExchange::CopyValue(NUVPropType type, void* pTarget, const void* pSource)
{
    switch (type)
    {
    case nuvPropByte: *static_cast<BYTE*>(pTarget) = *static_cast<const BYTE*>(pSource); break;
    case nuvPropShort: *static_cast<short*>(pTarget) = *static_cast<const short*>(pSource); break;
    case nuvPropInt: *static_cast<int*>(pTarget) = *static_cast<const int*>(pSource); break;
    case nuvPropBool: *static_cast<BOOL*>(pTarget) = *static_cast<const BOOL*>(pSource); break;
    case nuvPropFloat: *static_cast<float*>(pTarget) = *static_cast<const float*>(pSource); break;
    case nuvPropDouble: *static_cast<double*>(pTarget) = *static_cast<const double*>(pSource); break;
    case nuvPropString: *static_cast<CString*>(pTarget) = *static_cast<const CString*>(pSource); break;
    case nuvPropSize: *static_cast<CSize*>(pTarget) = *static_cast<const CSize*>(pSource); break;
    case nuvPropRect: *static_cast<CRect*>(pTarget) = *static_cast<const CRect*>(pSource); break;
    }
}

BOOL CNUVPropExchange::IsDefaultToSkip(NUVPropType type, const void* pValue, const void* pDefault) const
{
    // All four must hold: a default to compare with, omission switched on, a back end that allows
    // it, and an equal value.
    return pDefault && m_bSkipDefaultsOnWrite && AllowsDefaults() && IsEqual(type, pValue, pDefault);
}

void CNUVPropExchange::LoadDefault(NUVPropType type, void* pValue, const void* pDefault) const
{
    // Without a default or with the rule off, the value keeps whatever the caller put in it.
    if (pDefault && m_bDefaultsOnRead)
        CopyValue(type, pValue, pDefault);
}

void CNUVPropExchange::CheckClass(const CRuntimeClass* pClass, const CRuntimeClass* pBaseClass)
{
    // A null class always throws; the derivation check applies only when a base is given.
    if (!pClass || (pBaseClass && !pClass->IsDerivedFrom(pBaseClass)))
        AfxThrowArchiveException(CArchiveException::badClass);
}

void CNUVPropExchange::ExchangeClass(LPCTSTR pszName, const CRuntimeClass*& pClass, const CRuntimeClass* pBaseClass)
{
    if (IsStoring())
    {
        // Checked before pClass is dereferenced, so storing a null class throws instead of
        // crashing.
        CheckClass(pClass, pBaseClass);
        CString strName(pClass->m_lpszClassName);
        ExchangeValue(pszName, nuvPropString, &strName, nullptr);
        return;
    }
    CString strName;
    const CString strMissing;
    // Defaults are forced on for this read so a missing value yields an empty name, whatever the
    // caller's rule; the name then must pass CheckClass.
    const BOOL bDefaults = m_bDefaultsOnRead;
    m_bDefaultsOnRead = TRUE;
    ExchangeValue(pszName, nuvPropString, &strName, &strMissing);
    m_bDefaultsOnRead = bDefaults;
    const CRuntimeClass* pFound = CRuntimeClass::FromName(strName);
    CheckClass(pFound, pBaseClass);
    pClass = pFound;
}

CObject* CNUVPropExchange::ExchangeObject(LPCTSTR pszName, CObject* pObject, const CRuntimeClass* pBaseClass)
{
    if (IsStoring())
    {
        // A null object gives a null class, which ExchangeClass rejects with badClass.
        const CRuntimeClass* pClass = pObject ? pObject->GetRuntimeClass() : nullptr;
        ExchangeClass(pszName, pClass, pBaseClass);
        return pObject;
    }
    const CRuntimeClass* pClass = nullptr;
    ExchangeClass(pszName, pClass, pBaseClass);
    // A class that passes the check but cannot create an object also throws badClass.
    CObject* pNew = pClass ? pClass->CreateObject() : nullptr;
    if (!pNew)
        AfxThrowArchiveException(CArchiveException::badClass);
    return pNew;
}

void CNUVPropExchange::ExchangeIdSet(LPCTSTR pszName, std::set<UINT>& ids)
{
    // Only storing skips an empty set; loading always reads, so a missing value can still clear
    // the set.
    if (IsStoring() && ids.empty() && AllowsDefaults())
        return;
    if (AllowsBlobs())
    {
        std::vector<BYTE> data;
        if (IsStoring())
        {
            CMemFile file;
            CArchive ar(&file, CArchive::store);
            // The layout is a count followed by an id and a constant flag of 1 per entry, 8 bytes
            // each.
            ar.WriteCount(static_cast<uint32_t>(ids.size()));
            for (UINT nID : ids)
                ar << static_cast<unsigned int>(nID) << static_cast<unsigned int>(1);
            ar.Flush();
            const BYTE* p = file.GetData();
            data.assign(p, p + file.GetLength());
            ExchangeBlob(pszName, data);
            return;
        }
        ExchangeBlob(pszName, data);
        // A missing or malformed blob loads as empty; the set is cleared only when missing values
        // take defaults.
        if (data.empty())
        {
            if (m_bDefaultsOnRead)
                ids.clear();
            return;
        }
        // Entries go into a temporary set so that a failure part way leaves ids unchanged.
        std::set<UINT> idsRead;
        try
        {
            CMemFile file(data.data(), static_cast<UINT>(data.size()));
            CArchive ar(&file, CArchive::load);
            const uint32_t nCount = ar.ReadCount();
            // Each entry needs 8 bytes: a count of 3 with 20 bytes left throws, as does any count
            // above 0x10000 however much data follows.
            if (nCount > kMaxIdSetEntries || static_cast<uint64_t>(nCount) * 8 > ar.GetRemaining())
                AfxThrowArchiveException(CArchiveException::badIndex);
            for (uint32_t i = 0; i < nCount; i++)
            {
                unsigned int nID = 0;
                unsigned int nFlag = 0;
                ar >> nID >> nFlag;
                idsRead.insert(nID);
            }
        }
        catch (const CArchiveException&)
        {
            // A stream is read strictly in order: a bad set spoils everything after it.
            if (!AllowsDefaults())
                throw;
            return;   // registry: the stored value is not believed; the set stays as it is
        }
        ids = std::move(idsRead);
        return;
    }
    // Back ends without blobs keep the set as a child section with numbered int values.
    CNUVPropExchangePtr ptrSection = OpenSection(pszName);
    if (!ptrSection)
        return;
    if (IsStoring())
    {
        ptrSection->WriteCount(static_cast<DWORD>(ids.size()));
        int i = 0;
        for (UINT nID : ids)
        {
            CString strItem;
            // Items are numbered from 0 in the set's ascending order.
            strItem.Format("Item%i", i++);
            int nValue = static_cast<int>(nID);
            ptrSection->ExchangeValue(strItem, nuvPropInt, &nValue, nullptr);
        }
        return;
    }
    const DWORD nCount = ptrSection->ReadCount();
    if (nCount == 0)
    {
        if (m_bDefaultsOnRead)
            ids.clear();
        return;
    }
    std::set<UINT> idsRead;
    // Reading stops at kMaxIdSetEntries even when the stored count is larger.
    for (DWORD i = 0; i < nCount && i < kMaxIdSetEntries; i++)
    {
        CString strItem;
        strItem.Format("Item%u", static_cast<unsigned>(i));
        int nValue = 0;
        const int nMissing = 0;
        ptrSection->ExchangeValue(strItem, nuvPropInt, &nValue, &nMissing);
        // A missing item reads as 0 and is skipped; a stored id of 0 is dropped the same way.
        if (nValue != 0)
            idsRead.insert(static_cast<UINT>(nValue));
    }
    ids = std::move(idsRead);
}

void CNUVPropExchange::WriteCount(DWORD nCount)
{
    // Counts above INT_MAX become negative as int, and ReadCount turns negative counts into 0.
    int nValue = static_cast<int>(nCount);
    ExchangeValue("Count", nuvPropInt, &nValue, nullptr);
}

DWORD CNUVPropExchange::ReadCount()
{
    int nValue = 0;
    const int nDefault = 0;
    const BOOL bDefaults = m_bDefaultsOnRead;
    // Forced on so that a missing "Count" reads as 0 regardless of the caller's rule.
    m_bDefaultsOnRead = TRUE;
    ExchangeValue("Count", nuvPropInt, &nValue, &nDefault);
    m_bDefaultsOnRead = bDefaults;
    // A negative stored count such as -5 gives 0, so callers never loop over it.
    return nValue > 0 ? static_cast<DWORD>(nValue) : 0;
}

CNUVPropExchangeEnumeratorPtr CNUVPropExchange::OpenEnumerator(LPCTSTR pszName)
{
    // The enumerator takes a reference to this exchange and keeps it alive.
    return NUVMakeShared<CNUVPropExchangeEnumerator>(this, pszName);
}

void CNUVPropExchange::ExchangeVersion()
{
    // Storing writes the current m_nSchema; loading replaces it with what is read.
    int nSchema = m_nSchema;
    const int nDefault = NUV_PROPEXCHANGE_SCHEMA_DEFAULT;
    if (IsStoring())
    {
        // Always written: a reader without it assumes an older version.
        ExchangeValue("Schema", nuvPropInt, &nSchema, nullptr);
        return;
    }
    const BOOL bDefaults = m_bDefaultsOnRead;
    m_bDefaultsOnRead = TRUE;
    // A missing "Schema" loads as NUV_PROPEXCHANGE_SCHEMA_DEFAULT (32), whatever the caller's
    // default rule.
    ExchangeValue("Schema", nuvPropInt, &nSchema, &nDefault);
    m_bDefaultsOnRead = bDefaults;
    m_nSchema = nSchema;
}

CNUVPropExchangeEnumerator::CNUVPropExchangeEnumerator(CNUVPropExchange* pContainer, LPCTSTR pszName)
    : m_ptrContainer(CNUVPropExchangePtr::AddRef(pContainer)), m_strName(pszName)
{
}

DWORD CNUVPropExchangeEnumerator::ExchangeCount(DWORD nCount)
{
    // The section is opened again on each call; if it cannot be opened, the count is 0 in both
    // directions.
    CNUVPropExchangePtr ptrSection = m_ptrContainer->OpenSection(m_strName);
    if (!ptrSection)
        return 0;
    if (m_ptrContainer->IsStoring())
    {
        ptrSection->WriteCount(nCount);
        // Storing returns the count it was given, so callers can loop over it in either direction.
        return nCount;
    }
    return ptrSection->ReadCount();
}

CNUVPropExchangePtr CNUVPropExchangeEnumerator::OpenItem(DWORD nIndex)
{
    CString strName;
    // The item name is the enumerator's name followed by the index, for example "Bar" and 2 give
    // "Bar2".
    strName.Format("%s%u", m_strName.GetString(), static_cast<unsigned>(nIndex));
    return m_ptrContainer->OpenSection(strName);
}
