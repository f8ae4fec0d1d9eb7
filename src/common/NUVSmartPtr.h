// CNUVSmartPtrInternalT: shared ownership of a reference-counted (CCmdTarget) object.
#pragma once

#include <utility>

#include "framework/base/CmdTarget.h"

// Holds one reference to a CCmdTarget-derived object. There are two ways in: Adopt takes over a
// reference the caller already holds (a new object's first reference), AddRef takes a new one.
template <class T>
class CNUVSmartPtrInternalT
{
public:
    CNUVSmartPtrInternalT() = default;
    CNUVSmartPtrInternalT(std::nullptr_t) {}
    CNUVSmartPtrInternalT(const CNUVSmartPtrInternalT& other) : m_p(other.m_p) { AddRefPointer(m_p); }
    CNUVSmartPtrInternalT(CNUVSmartPtrInternalT&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U>
    CNUVSmartPtrInternalT(const CNUVSmartPtrInternalT<U>& other) : m_p(other.Get()) { AddRefPointer(m_p); }
    ~CNUVSmartPtrInternalT() { Release(); }

    // Takes over the caller's reference to p.
    [[nodiscard]] static CNUVSmartPtrInternalT Adopt(T* p)
    {
        CNUVSmartPtrInternalT ptr;
        ptr.m_p = p;
        return ptr;
    }
    // Takes a new reference to p.
    [[nodiscard]] static CNUVSmartPtrInternalT AddRef(T* p)
    {
        CNUVSmartPtrInternalT ptr;
        ptr.m_p = p;
        AddRefPointer(p);
        return ptr;
    }

    CNUVSmartPtrInternalT& operator=(const CNUVSmartPtrInternalT& other)
    {
        if (this != &other)
        {
            T* pOld = m_p;
            m_p = other.m_p;
            AddRefPointer(m_p);
            ReleasePointer(pOld);
        }
        return *this;
    }
    CNUVSmartPtrInternalT& operator=(CNUVSmartPtrInternalT&& other) noexcept
    {
        if (this != &other)
        {
            T* pOld = m_p;
            m_p = std::exchange(other.m_p, nullptr);
            ReleasePointer(pOld);
        }
        return *this;
    }
    CNUVSmartPtrInternalT& operator=(std::nullptr_t)
    {
        Release();
        return *this;
    }

    // Drops the reference held (if any).
    void Release()
    {
        T* p = std::exchange(m_p, nullptr);
        ReleasePointer(p);
    }
    // Gives up the reference without releasing it; the caller now holds it.
    [[nodiscard]] T* Detach() { return std::exchange(m_p, nullptr); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const CNUVSmartPtrInternalT& other) const { return m_p == other.m_p; }
    bool operator==(const T* p) const { return m_p == p; }

private:
    static void AddRefPointer(T* p)
    {
        if (p)
            static_cast<CCmdTarget*>(p)->InternalAddRef();
    }
    static void ReleasePointer(T* p)
    {
        if (p)
            static_cast<CCmdTarget*>(p)->InternalRelease();
    }

    T* m_p = nullptr;
};

// A new object of T, adopted (its first reference).
template <class T, class... Args>
CNUVSmartPtrInternalT<T> NUVMakeShared(Args&&... args)
{
    return CNUVSmartPtrInternalT<T>::Adopt(new T(std::forward<Args>(args)...));
}
