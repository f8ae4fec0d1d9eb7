// CNUVPropExchangeArchive: the property exchange over a framework archive stream.
#pragma once

#include "common/NUVPropExchange.h"

class CArchive;

// Values are written and read strictly in exchange order; names are ignored. Child sections share
// the archive. Every value is written (no defaults). Reading past the end, a count or length larger
// than the bytes left, or a bad class throws CArchiveException. The archive is not owned and must
// outlive the exchange and its children.
class CNUVPropExchangeArchive : public CNUVPropExchange
{
    DECLARE_DYNAMIC(CNUVPropExchangeArchive)
public:
    explicit CNUVPropExchangeArchive(CArchive& ar);

    void ExchangeValue(LPCTSTR pszName, NUVPropType type, void* pValue, const void* pDefault) override;
    void ExchangeBlob(LPCTSTR pszName, std::vector<BYTE>& data) override;
    void ExchangeClass(LPCTSTR pszName, const CRuntimeClass*& pClass, const CRuntimeClass* pBaseClass) override;
    CNUVPropExchangePtr OpenSection(LPCTSTR pszName) override;
    void WriteCount(DWORD nCount) override;
    DWORD ReadCount() override;
    void ExchangeVersion() override;
    BOOL AllowsDefaults() const override { return FALSE; }
    BOOL AllowsBlobs() const override { return TRUE; }

    CArchive& GetArchive() const { return m_ar; }

protected:
    ~CNUVPropExchangeArchive() override = default;

private:
    CArchive& m_ar;
};

// The mark that starts a versioned archive stream.
constexpr DWORD NUV_PROPEXCHANGE_ARCHIVE_MARKER = 0x0FF0ADBF;
