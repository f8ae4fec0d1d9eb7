/*
 * Moves editor text through OLE data transfer. CNUVTextDataObject builds a new global block of its
 * stored text for each GetData request, in the ANSI or Unicode form asked for, and supports
 * nothing else. CNUVDropSource reads the key state to decide whether a drag goes on, drops or is
 * cancelled. On the receiving side, the free functions ask a foreign data object what it offers
 * and read its text. They try the formats in the order of g_arTextFormats, so Unicode is taken
 * over ANSI when both are offered.
 */
#include "editor/control/win/NUVLexoraDataObject.h"

#include <shlobj.h>

#include "editor/control/win/NUVLexoraClipboard.h"

namespace
{
// The formats a text data object offers, in the order of preference.
const FORMATETC g_arTextFormats[] = {
    {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
    {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
};

BOOL IsTextFormat(const FORMATETC* pFormat)
{
    // A request matches only when it names one of the two text formats, allows global memory among
    // its media and asks for content; a request for another aspect or for a stream alone is
    // refused.
    return pFormat && (pFormat->cfFormat == CF_TEXT || pFormat->cfFormat == CF_UNICODETEXT) &&
           (pFormat->tymed & TYMED_HGLOBAL) && pFormat->dwAspect == DVASPECT_CONTENT;
}

BOOL Offers(IDataObject* pData, CLIPFORMAT cf)
{
    FORMATETC fmt = {cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Only S_OK counts as offered; any other success code, such as S_FALSE, does not.
    return pData && pData->QueryGetData(&fmt) == S_OK;
}

// One format's text: the block locked, read within its size, released.
BOOL ReadFormat(IDataObject* pData, CLIPFORMAT cf, UINT nCodePage, CString& strText)
{
    FORMATETC fmt = {cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (pData->GetData(&fmt, &medium) != S_OK)
        return FALSE;
    BOOL bRead = FALSE;
    // A source may answer with a medium other than the one asked for, so only a non-null global
    // block is read; once GetData has succeeded the medium is released in every case.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
    {
        if (const void* p = ::GlobalLock(medium.hGlobal))
        {
            // The block's size bounds the read, so text without a terminating NUL is never read
            // past the block's end.
            const size_t nSize = ::GlobalSize(medium.hGlobal);
            bRead = cf == CF_UNICODETEXT ? NUVTextFromUnicodeBlock(p, nSize, nCodePage, strText)
                                         : NUVTextFromAnsiBlock(p, nSize, strText);
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
    return bRead;
}
}   // namespace

CNUVTextDataObject* CNUVTextDataObject::Create(std::string_view text, UINT nCodePage)
{
    return new CNUVTextDataObject(text, nCodePage);
}

HRESULT CNUVTextDataObject::GetData(FORMATETC* pFormat, STGMEDIUM* pMedium)
{
    if (!pFormat || !pMedium)
        return E_INVALIDARG;
    if (!IsTextFormat(pFormat))
        return DV_E_FORMATETC;
    // Anything that passed IsTextFormat and is not CF_TEXT is CF_UNICODETEXT, converted from
    // m_nCodePage; with no release object, the receiver frees the block.
    HGLOBAL hMem = pFormat->cfFormat == CF_TEXT ? NUVMakeAnsiTextGlobal(m_strText) : NUVMakeUnicodeTextGlobal(m_strText, m_nCodePage);
    if (!hMem)
        return E_OUTOFMEMORY;
    pMedium->tymed = TYMED_HGLOBAL;
    pMedium->hGlobal = hMem;
    pMedium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT CNUVTextDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

HRESULT CNUVTextDataObject::QueryGetData(FORMATETC* pFormat)
{
    return IsTextFormat(pFormat) ? S_OK : DV_E_FORMATETC;
}

HRESULT CNUVTextDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pFormatOut)
{
    if (pFormatOut)
        pFormatOut->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT CNUVTextDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

HRESULT CNUVTextDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    if (dwDirection != DATADIR_GET)
        return E_NOTIMPL;
    // The standard enumerator gets both entries of g_arTextFormats, with Unicode listed first.
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(std::size(g_arTextFormats)), g_arTextFormats, ppEnum);
}

HRESULT CNUVTextDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CNUVTextDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CNUVTextDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CNUVDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    if (bEscapePressed)
        return DRAGDROP_S_CANCEL;
    // The other button pressed as well cancels, as everywhere in the system.
    const DWORD dwOther = m_dwButton == MK_RBUTTON ? MK_LBUTTON : MK_RBUTTON;
    if (dwKeyState & dwOther)
        return DRAGDROP_S_CANCEL;
    // Example with m_dwButton MK_LBUTTON: a key state holding MK_LBUTTON continues the drag, and
    // one without it (the button released) drops.
    return (dwKeyState & m_dwButton) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT CNUVDropSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

BOOL NUVDataObjectHasText(IDataObject* pData)
{
    return Offers(pData, CF_UNICODETEXT) || Offers(pData, CF_TEXT);
}

BOOL NUVDataObjectHasFiles(IDataObject* pData)
{
    return Offers(pData, CF_HDROP);
}

BOOL NUVReadDataObjectText(IDataObject* pData, UINT nCodePage, CString& strText)
{
    strText.Empty();
    if (!pData)
        return FALSE;
    for (const FORMATETC& fmt : g_arTextFormats)
    {
        // A format that is offered but fails to read lets the next format be tried.
        if (Offers(pData, fmt.cfFormat) && ReadFormat(pData, fmt.cfFormat, nCodePage, strText))
            return TRUE;
    }
    // A failed read may leave partial text behind, so the string is emptied again before FALSE is
    // returned.
    strText.Empty();
    return FALSE;
}
