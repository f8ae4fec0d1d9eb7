// CNUVPropExchangeIniFile: the property exchange over a section of an ini file.
#pragma once

#include <memory>

#include "common/NUVPropExchange.h"

class INUVIniStore;

// Every value is text: integers and flags "%i", floating-point numbers "%g", strings escaped
// (NUVPropExchangeEncoding), sizes "%i, %i", rectangles "%i, %i, %i, %i", blobs in the letter form.
// Child sections are named by the parent's name, a backslash and the child's name. A value that
// does not parse loads as missing. Without a file name the exchange works on a new temporary file
// (prefix "nuv" in the temporary folder), deleted when the exchange and its children are gone.
class CNUVPropExchangeIniFile : public CNUVPropExchange
{
    DECLARE_DYNAMIC(CNUVPropExchangeIniFile)
public:
    CNUVPropExchangeIniFile(BOOL bLoading, LPCTSTR pszSection, LPCTSTR pszFile = nullptr);

    void ExchangeValue(LPCTSTR pszName, NUVPropType type, void* pValue, const void* pDefault) override;
    void ExchangeBlob(LPCTSTR pszName, std::vector<BYTE>& data) override;
    CNUVPropExchangePtr OpenSection(LPCTSTR pszName) override;
    void ClearSection() override;
    BOOL AllowsDefaults() const override { return TRUE; }
    BOOL AllowsBlobs() const override { return FALSE; }

    // The file in use (the temporary one when none was given); empty when none could be made.
    CString GetFilePath() const;
    // Writes what was stored so far to the file; FALSE when it could not be written.
    BOOL Flush();

protected:
    ~CNUVPropExchangeIniFile() override = default;

private:
    struct Shared;
    CNUVPropExchangeIniFile(const std::shared_ptr<Shared>& pShared, BOOL bLoading, LPCTSTR pszSection);
    BOOL ReadText(LPCTSTR pszName, CString& strText);
    void WriteText(LPCTSTR pszName, LPCTSTR pszText);

    std::shared_ptr<Shared> m_pShared;
    CString m_strSection;
};
