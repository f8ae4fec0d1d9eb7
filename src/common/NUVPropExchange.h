// CNUVPropExchange: one interface that stores and loads named, typed values in a registry key, an ini
// file section or an archive stream.
#pragma once

#include <set>
#include <vector>

#include "common/NUVSmartPtr.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"

// Type codes of exchanged values.
enum NUVPropType : int
{
    nuvPropShort = 2,
    nuvPropInt = 3,
    nuvPropFloat = 4,
    nuvPropDouble = 5,
    nuvPropBool = 11,
    nuvPropByte = 17,
    nuvPropString = 30,
    nuvPropRect = 100,
    nuvPropSize = 101
};

// The data version written by this program; properties added in later versions are guarded by it.
constexpr int NUV_PROPEXCHANGE_SCHEMA = 36;
// The version assumed for an archive stream that does not start with the version marker.
constexpr int NUV_PROPEXCHANGE_SCHEMA_UNMARKED = 17;
// The version assumed for a registry key or ini section without a "Schema" value.
constexpr int NUV_PROPEXCHANGE_SCHEMA_DEFAULT = 32;

class CNUVPropExchange;
class CNUVPropExchangeEnumerator;
using CNUVPropExchangePtr = CNUVSmartPtrInternalT<CNUVPropExchange>;
using CNUVPropExchangeEnumeratorPtr = CNUVSmartPtrInternalT<CNUVPropExchangeEnumerator>;

// The base of the three back ends. An exchange has a direction: loading fills the values given to
// the Exchange operations, storing writes them. Sections nest (OpenSection); a child inherits the
// direction, the schema, the default rules and the context.
//
// Defaults: with default omission on and a back end that allows it (registry, ini), a value equal
// to its default is not written but deleted (unless the section was emptied first); on loading a
// missing value, or one of the wrong shape, becomes the default. An archive writes and reads every
// value in exchange order and ignores names.
//
// Errors: malformed archive data and unknown or unexpected classes throw CArchiveException; a
// registry key or ini file that cannot be used makes loads give defaults and stores fail quietly.
// Every count read from outside is bounded before use.
class CNUVPropExchange : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVPropExchange)
public:
    BOOL IsLoading() const { return m_bReading; }
    BOOL IsStoring() const { return !m_bReading; }

    // The one operation every typed exchange goes through. pValue points to the type's storage
    // (BYTE, short, int, BOOL, float, double, CString, CSize, CRect), pDefault to a value of the same
    // type or is null for none.
    virtual void ExchangeValue(LPCTSTR pszName, NUVPropType type, void* pValue, const void* pDefault) = 0;

    void ExchangeByte(LPCTSTR pszName, BYTE& nValue) { ExchangeValue(pszName, nuvPropByte, &nValue, nullptr); }
    void ExchangeByte(LPCTSTR pszName, BYTE& nValue, BYTE nDefault) { ExchangeValue(pszName, nuvPropByte, &nValue, &nDefault); }
    void ExchangeShort(LPCTSTR pszName, short& nValue) { ExchangeValue(pszName, nuvPropShort, &nValue, nullptr); }
    void ExchangeShort(LPCTSTR pszName, short& nValue, short nDefault) { ExchangeValue(pszName, nuvPropShort, &nValue, &nDefault); }
    void ExchangeInt(LPCTSTR pszName, int& nValue) { ExchangeValue(pszName, nuvPropInt, &nValue, nullptr); }
    void ExchangeInt(LPCTSTR pszName, int& nValue, int nDefault) { ExchangeValue(pszName, nuvPropInt, &nValue, &nDefault); }
    void ExchangeDWord(LPCTSTR pszName, DWORD& dwValue, DWORD dwDefault);
    void ExchangeUInt(LPCTSTR pszName, UINT& nValue, UINT nDefault);
    void ExchangeBool(LPCTSTR pszName, BOOL& bValue) { ExchangeValue(pszName, nuvPropBool, &bValue, nullptr); }
    void ExchangeBool(LPCTSTR pszName, BOOL& bValue, BOOL bDefault) { ExchangeValue(pszName, nuvPropBool, &bValue, &bDefault); }
    void ExchangeFloat(LPCTSTR pszName, float& fValue, float fDefault) { ExchangeValue(pszName, nuvPropFloat, &fValue, &fDefault); }
    void ExchangeDouble(LPCTSTR pszName, double& dValue, double dDefault) { ExchangeValue(pszName, nuvPropDouble, &dValue, &dDefault); }
    void ExchangeString(LPCTSTR pszName, CString& strValue) { ExchangeValue(pszName, nuvPropString, &strValue, nullptr); }
    void ExchangeString(LPCTSTR pszName, CString& strValue, LPCTSTR pszDefault);
    void ExchangeSize(LPCTSTR pszName, CSize& szValue) { ExchangeValue(pszName, nuvPropSize, &szValue, nullptr); }
    void ExchangeSize(LPCTSTR pszName, CSize& szValue, CSize szDefault) { ExchangeValue(pszName, nuvPropSize, &szValue, &szDefault); }
    void ExchangeRect(LPCTSTR pszName, CRect& rcValue) { ExchangeValue(pszName, nuvPropRect, &rcValue, nullptr); }
    void ExchangeRect(LPCTSTR pszName, CRect& rcValue, CRect rcDefault) { ExchangeValue(pszName, nuvPropRect, &rcValue, &rcDefault); }

    // Bytes: the registry's binary value; an archive's count and bytes; elsewhere the letter form of
    // NUVPropExchangeEncoding as a string. A missing or malformed value loads as empty.
    virtual void ExchangeBlob(LPCTSTR pszName, std::vector<BYTE>& data) = 0;

    // The class of an object: storing writes pClass; loading reads the stored class, which must be
    // linked into the program and derive from pBaseClass, and sets pClass. Throws
    // CArchiveException::badClass otherwise (also when a registry or ini value is missing). Registry
    // and ini store the class name as a string value.
    virtual void ExchangeClass(LPCTSTR pszName, const CRuntimeClass*& pClass, const CRuntimeClass* pBaseClass);
    // Storing writes the object's class; loading creates a new object of the stored class (the
    // caller owns it). Throws as ExchangeClass; a class that cannot be created is a bad class too.
    CObject* ExchangeObject(LPCTSTR pszName, CObject* pObject, const CRuntimeClass* pBaseClass);

    // A set of command ids ("UsedCommands"). Nothing is written for an empty set to a back end that
    // omits defaults. Where blobs are allowed: the framework's serialisation of a map from id to a
    // flag (a count, then per entry the 32-bit id and a 32-bit flag); otherwise a child section with
    // "Count" and the ids in "Item0", "Item1", ...
    void ExchangeIdSet(LPCTSTR pszName, std::set<UINT>& ids);

    // A nested section of the same back end, or null when it cannot be made.
    virtual CNUVPropExchangePtr OpenSection(LPCTSTR pszName) = 0;
    // Empties this section: registry key and subtree, ini section and its children; archive: nothing.
    virtual void ClearSection() {}
    // The count of a list: the int "Count" (an archive writes a plain count). ReadCount never
    // returns more than the data left can hold.
    virtual void WriteCount(DWORD nCount);
    virtual DWORD ReadCount();
    // Numbered child sections "%s%i" after a count.
    CNUVPropExchangeEnumeratorPtr OpenEnumerator(LPCTSTR pszName);
    // The data version: registry and ini the int "Schema" (32 when absent); an archive a marker and
    // the version (17 when the marker is missing). Sets m_nSchema on loading.
    virtual void ExchangeVersion();

    virtual BOOL AllowsDefaults() const { return TRUE; }
    virtual BOOL AllowsBlobs() const { return TRUE; }

    int GetSchema() const { return m_nSchema; }
    void SetSchema(int nSchema) { m_nSchema = nSchema; }
    CObject* GetContext() const { return m_pContext; }
    void SetContext(CObject* pContext) { m_pContext = pContext; }
    // Turns both default rules on or off (the options exchange writes and reads every value).
    void UseDefaults(BOOL bUse);

    BOOL m_bReading = TRUE;
    int m_nSchema = NUV_PROPEXCHANGE_SCHEMA;
    BOOL m_bIsChild = FALSE;
    BOOL m_bCleared = FALSE;             // the section was emptied: stored defaults need no deletion
    BOOL m_bDefaultsOnRead = TRUE;       // a missing value becomes its default
    BOOL m_bSkipDefaultsOnWrite = TRUE;  // a value equal to its default is not written
    CObject* m_pContext = nullptr;       // handed down to child sections; not owned

protected:
    explicit CNUVPropExchange(BOOL bLoading) : m_bReading(bLoading) {}
    ~CNUVPropExchange() override = default;

    // Copies direction, schema, default rules and context into a new child.
    void InitChild(CNUVPropExchange* pChild) const;
    // Whether a store of this value is replaced by deleting it.
    BOOL IsDefaultToSkip(NUVPropType type, const void* pValue, const void* pDefault) const;
    // Puts the default into the value on loading when the rules ask for it.
    void LoadDefault(NUVPropType type, void* pValue, const void* pDefault) const;
    static BOOL IsEqual(NUVPropType type, const void* pA, const void* pB);
    // Throws CArchiveException::badClass unless pClass is set and derives from pBaseClass (when given).
    static void CheckClass(const CRuntimeClass* pClass, const CRuntimeClass* pBaseClass);
    static void CopyValue(NUVPropType type, void* pTarget, const void* pSource);
};

// Numbered child sections of an exchange. Storing: GetCount(nCount) writes the count; loading:
// GetCount() reads it, bounded by what the back end can hold. OpenItem(i) opens the section
// named "%s%i" with the enumerator's name.
class CNUVPropExchangeEnumerator : public CCmdTarget
{
public:
    CNUVPropExchangeEnumerator(CNUVPropExchange* pContainer, LPCTSTR pszName);

    DWORD ExchangeCount(DWORD nCount = 0);
    CNUVPropExchangePtr OpenItem(DWORD nIndex);

protected:
    ~CNUVPropExchangeEnumerator() override = default;

private:
    CNUVPropExchangePtr m_ptrContainer;
    CString m_strName;
};
