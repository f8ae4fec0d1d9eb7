/*
 * Serializes property values to and from a framework archive as a flat stream with no names.
 * ExchangeValue writes each type in a fixed binary form. ExchangeBlob and ReadCount put a count
 * before the data, and ExchangeClass stores class references through the archive. Sections opened
 * with OpenSection write into the same archive, so a reader must open sections and exchange values
 * in exactly the order the writer did. Loading checks counts against the bytes left before
 * allocating, and ExchangeVersion lets streams without the version marker still load.
 */
#include "common/NUVPropExchangeArchive.h"

#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/File.h"

IMPLEMENT_DYNAMIC(CNUVPropExchangeArchive, CNUVPropExchange)

CNUVPropExchangeArchive::CNUVPropExchangeArchive(CArchive& ar) : CNUVPropExchange(ar.IsLoading()), m_ar(ar)
{
}

void CNUVPropExchangeArchive::ExchangeValue(LPCTSTR, NUVPropType type, void* pValue, const void*)
{
    if (IsStoring())
    {
        switch (type)
        {
        case nuvPropByte: m_ar << *static_cast<BYTE*>(pValue); break;
        case nuvPropShort: m_ar << *static_cast<short*>(pValue); break;
        case nuvPropInt: m_ar << *static_cast<int*>(pValue); break;
        // Flags are written as an int 0 or 1, whatever nonzero value the BOOL held; loading maps
        // any nonzero int back to TRUE.
        case nuvPropBool: m_ar << static_cast<int>(*static_cast<BOOL*>(pValue) != 0); break;
        case nuvPropFloat: m_ar << *static_cast<float*>(pValue); break;
        case nuvPropDouble: m_ar << *static_cast<double*>(pValue); break;
        case nuvPropString: m_ar << *static_cast<CString*>(pValue); break;
        case nuvPropSize:
        {
            const CSize& sz = *static_cast<CSize*>(pValue);
            // Each coordinate is written as a 32-bit int, cx before cy; the load path reads them
            // back in the same order.
            m_ar << static_cast<int>(sz.cx) << static_cast<int>(sz.cy);
            break;
        }
        case nuvPropRect:
        {
            const CRect& rc = *static_cast<CRect*>(pValue);
            m_ar << static_cast<int>(rc.left) << static_cast<int>(rc.top) << static_cast<int>(rc.right)
                 << static_cast<int>(rc.bottom);
            break;
        }
        }
        return;
    }
    switch (type)
    {
    case nuvPropByte: m_ar >> *static_cast<BYTE*>(pValue); break;
    case nuvPropShort: m_ar >> *static_cast<short*>(pValue); break;
    case nuvPropInt: m_ar >> *static_cast<int*>(pValue); break;
    case nuvPropBool:
    {
        int n = 0;
        m_ar >> n;
        *static_cast<BOOL*>(pValue) = n != 0;
        break;
    }
    case nuvPropFloat: m_ar >> *static_cast<float*>(pValue); break;
    case nuvPropDouble: m_ar >> *static_cast<double*>(pValue); break;
    case nuvPropString: m_ar >> *static_cast<CString*>(pValue); break;
    case nuvPropSize:
    {
        int cx = 0;
        int cy = 0;
        m_ar >> cx >> cy;
        *static_cast<CSize*>(pValue) = CSize(cx, cy);
        break;
    }
    case nuvPropRect:
    {
        int l = 0;
        int t = 0;
        int r = 0;
        int b = 0;
        m_ar >> l >> t >> r >> b;
        *static_cast<CRect*>(pValue) = CRect(l, t, r, b);
        break;
    }
    }
}

void CNUVPropExchangeArchive::ExchangeBlob(LPCTSTR, std::vector<BYTE>& data)
{
    if (IsStoring())
    {
        // The count is written even for an empty blob, so the reader always finds one.
        m_ar.WriteCount(static_cast<uint32_t>(data.size()));
        if (!data.empty())
            m_ar.Write(data.data(), static_cast<UINT>(data.size()));
        return;
    }
    const uint32_t nCount = m_ar.ReadCount();
    // This check comes before resize, so a corrupt count cannot make the vector allocate more than
    // the stream could possibly hold.
    if (nCount > m_ar.GetRemaining())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    data.resize(nCount);
    if (nCount && m_ar.Read(data.data(), nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CNUVPropExchangeArchive::ExchangeClass(LPCTSTR, const CRuntimeClass*& pClass, const CRuntimeClass* pBaseClass)
{
    if (IsStoring())
    {
        CheckClass(pClass, pBaseClass);
        m_ar.WriteClass(pClass);
        return;
    }
    // ReadClass is given pBaseClass so that the archive rejects a stored class that does not match
    // it.
    pClass = m_ar.ReadClass(pBaseClass);
}

CNUVPropExchangePtr CNUVPropExchangeArchive::OpenSection(LPCTSTR)
{
    // The child wraps the same archive, so its values land inline, between what the parent
    // exchanges before and after opening it.
    auto ptrChild = CNUVSmartPtrInternalT<CNUVPropExchangeArchive>::Adopt(new CNUVPropExchangeArchive(m_ar));
    InitChild(ptrChild.Get());
    return ptrChild;
}

void CNUVPropExchangeArchive::WriteCount(DWORD nCount)
{
    m_ar.WriteCount(nCount);
}

DWORD CNUVPropExchangeArchive::ReadCount()
{
    const uint32_t nCount = m_ar.ReadCount();
    // Every listed item takes at least one byte of what follows.
    if (nCount > m_ar.GetRemaining())
        AfxThrowArchiveException(CArchiveException::badIndex);
    return nCount;
}

void CNUVPropExchangeArchive::ExchangeVersion()
{
    if (IsStoring())
    {
        m_ar << static_cast<unsigned int>(NUV_PROPEXCHANGE_ARCHIVE_MARKER) << m_nSchema;
        return;
    }
    // A stream with fewer than four bytes left cannot hold the marker, so it is taken as unmarked
    // without reading anything.
    if (m_ar.GetRemaining() < 4)
    {
        m_nSchema = NUV_PROPEXCHANGE_SCHEMA_UNMARKED;
        return;
    }
    unsigned int nMarker = 0;
    m_ar >> nMarker;
    if (nMarker != NUV_PROPEXCHANGE_ARCHIVE_MARKER)
    {
        // These four bytes were ordinary data, not a marker; stepping back lets the first value
        // read them again.
        m_ar.GetFile()->Seek(-4, CFile::current);
        m_nSchema = NUV_PROPEXCHANGE_SCHEMA_UNMARKED;
        return;
    }
    m_ar >> m_nSchema;
}
