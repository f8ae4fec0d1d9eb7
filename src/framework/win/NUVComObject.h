// CNUVComObject: the reference count and QueryInterface of a small OLE object we implement.
#pragma once

#include <atomic>

#include "framework/win/WinHeaders.h"

// Implements IUnknown for one interface. An object starts with one reference, the creator's;
// the last Release deletes it. The count is atomic: OLE may call from another thread.
template <class TInterface>
class CNUVComObject : public TInterface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(TInterface))
        {
            *ppv = static_cast<TInterface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_nRef); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const long nLeft = --m_nRef;
        if (nLeft == 0)
            delete this;
        return static_cast<ULONG>(nLeft);
    }

protected:
    CNUVComObject() = default;
    virtual ~CNUVComObject() = default;
    CNUVComObject(const CNUVComObject&) = delete;
    CNUVComObject& operator=(const CNUVComObject&) = delete;

private:
    std::atomic<long> m_nRef{1};
};
