// The application profile: named integer, string and binary values in sections.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "framework/base/String.h"

// Where the application keeps its settings. The Windows application object stores them in the
// registry under its application key; tests and native tools use the in-memory profile.
class INUVProfile
{
public:
    virtual ~INUVProfile() = default;
    virtual UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) = 0;
    virtual CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault = nullptr) = 0;
    // FALSE when the value does not exist or is not binary.
    virtual BOOL GetProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, std::vector<BYTE>& data) = 0;
    virtual BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) = 0;
    // A null value deletes the entry; a null entry deletes the whole section.
    virtual BOOL WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue) = 0;
    virtual BOOL WriteProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, const BYTE* pData, UINT nBytes) = 0;
};

// The profile in force, or null when none was installed (reads then give their defaults and writes fail).
INUVProfile* AfxGetProfile();
// Installs a profile (not owned). Null removes it.
void AfxSetProfile(INUVProfile* pProfile);

// A profile held in memory. Section and entry names compare without regard to case, as in the registry.
class CNUVMemoryProfile : public INUVProfile
{
public:
    UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) override;
    CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault = nullptr) override;
    BOOL GetProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, std::vector<BYTE>& data) override;
    BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) override;
    BOOL WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue) override;
    BOOL WriteProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, const BYTE* pData, UINT nBytes) override;

    // Makes every write fail, as a profile that cannot be written does.
    void SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly; }
    BOOL HasEntry(LPCTSTR pszSection, LPCTSTR pszEntry);

private:
    enum class Kind { Int, String, Binary };
    struct Value
    {
        Kind kind = Kind::String;
        int nValue = 0;
        CString strValue;
        std::vector<BYTE> data;
    };
    static CString Key(LPCTSTR pszSection, LPCTSTR pszEntry);

    std::mutex m_mutex;
    std::map<CString, Value> m_mapValues;   // key "section\x01entry", lower case
    BOOL m_bReadOnly = FALSE;
};
