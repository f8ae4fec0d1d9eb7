// Editor text in OLE data transfer: the data object of a drag, the drag's source, and reading
// text out of a data object another window or program offers.
#pragma once

#include <string>
#include <string_view>

#include "framework/win/NUVComObject.h"
#include "framework/base/String.h"

// Offers a copy of the text as CF_TEXT and as CF_UNICODETEXT (converted from the code page) in
// global memory; every GetData hands out a new block the receiver owns. Nothing else is offered
// and nothing can be set.
class CNUVTextDataObject : public CNUVComObject<IDataObject>
{
public:
    // Starts with one reference, the caller's.
    static CNUVTextDataObject* Create(std::string_view text, UINT nCodePage);

    const std::string& GetText() const { return m_strText; }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pFormat, STGMEDIUM* pMedium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pFormat) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pFormatIn, FORMATETC* pFormatOut) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL bRelease) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppEnum) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* pFormat, DWORD dwFlags, IAdviseSink* pSink, DWORD* pdwConnection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dwConnection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** ppEnum) override;

private:
    CNUVTextDataObject(std::string_view text, UINT nCodePage) : m_strText(text), m_nCodePage(nCodePage) {}
    ~CNUVTextDataObject() override = default;

    std::string m_strText;
    UINT m_nCodePage;
};

// The source side of a drag started with the left or the right mouse button: Escape cancels,
// releasing that button drops; the system's cursors show the effect.
class CNUVDropSource : public CNUVComObject<IDropSource>
{
public:
    // Starts with one reference, the caller's. dwButton: MK_LBUTTON or MK_RBUTTON.
    static CNUVDropSource* Create(DWORD dwButton) { return new CNUVDropSource(dwButton); }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override;

private:
    explicit CNUVDropSource(DWORD dwButton) : m_dwButton(dwButton) {}
    ~CNUVDropSource() override = default;
    DWORD m_dwButton;
};

// TRUE when the data object offers text this editor reads (CF_UNICODETEXT or CF_TEXT in global
// memory); FALSE for a null object.
BOOL NUVDataObjectHasText(IDataObject* pData);
// TRUE when the data object offers dropped files (CF_HDROP).
BOOL NUVDataObjectHasFiles(IDataObject* pData);
// The data object's text as 8-bit text of nCodePage: CF_UNICODETEXT converted when offered, else
// CF_TEXT; it ends at its first NUL and never reads past the block. FALSE, with strText empty,
// when no text could be had whole.
BOOL NUVReadDataObjectText(IDataObject* pData, UINT nCodePage, CString& strText);
