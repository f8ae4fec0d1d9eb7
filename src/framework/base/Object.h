// CObject and run-time class information: names, base classes and creation by class.
#pragma once

#include "framework/base/Types.h"

class CArchive;
class CObject;

// Describes a class at run time: its name, its base and, for creatable classes, a factory.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of this class, or null when the class cannot be created by class.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // The class of that exact name among the classes linked into the program, or null. Classes
    // declared with IMPLEMENT_DYNAMIC or IMPLEMENT_DYNCREATE register themselves at start-up.
    static const CRuntimeClass* FromName(LPCSTR pszClassName);
};

// Registers one class for CRuntimeClass::FromName; one static object per implemented class.
struct NUV_CLASSINIT
{
    explicit NUV_CLASSINIT(const CRuntimeClass* pClass);
    const CRuntimeClass* m_pClass;
    const NUV_CLASSINIT* m_pNext;
};

#define RUNTIME_CLASS(class_name) (&class_name::classInfo##class_name)

#define DECLARE_DYNAMIC(class_name)                                   \
public:                                                               \
    static const CRuntimeClass classInfo##class_name;                 \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define NUV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                        \
    const CRuntimeClass class_name::classInfo##class_name = {#class_name, pfnNew, RUNTIME_CLASS(base_class_name)}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }          \
    static const NUV_CLASSINIT s_classInit##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    NUV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)      \
    CObject* class_name::CreateObject() { return new class_name; } \
    NUV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)

// Root of the framework's classes that carry run-time class information or serialise themselves.
class CObject
{
public:
    static const CRuntimeClass classInfoCObject;

    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Loads or stores the object; the root does nothing.
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The object as a pointer to class_name when it is one, else null.
template <class T>
T* NUVDynamicDowncast(const CRuntimeClass* pClass, CObject* pObject)
{
    return (pObject && pObject->IsKindOf(pClass)) ? static_cast<T*>(pObject) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) NUVDynamicDowncast<class_name>(RUNTIME_CLASS(class_name), object)
#define STATIC_DOWNCAST(class_name, object) static_cast<class_name*>(object)
