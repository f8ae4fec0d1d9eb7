/*
 * Keeps a list of registered classes for lookup by name, and walks base-class chains for kind
 * tests.
 */
#include "framework/base/Object.h"

#include <cstring>

namespace
{
// Head of the registered classes; constant-initialised, so registration during start-up is safe
// in any order.
const NUV_CLASSINIT* g_pFirstClass = nullptr;
}

// Each registration goes to the front, so with duplicate names FromName finds the one constructed
// last.
NUV_CLASSINIT::NUV_CLASSINIT(const CRuntimeClass* pClass) : m_pClass(pClass), m_pNext(g_pFirstClass)
{
    g_pFirstClass = this;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR pszClassName)
{
    if (!pszClassName)
        return nullptr;
    for (const NUV_CLASSINIT* p = g_pFirstClass; p; p = p->m_pNext)
    {
        if (std::strcmp(p->m_pClass->m_lpszClassName, pszClassName) == 0)
            return p->m_pClass;
    }
    return nullptr;
}

const CRuntimeClass CObject::classInfoCObject = {"CObject", nullptr, nullptr};

// Compares pointers, not names; a class counts as derived from itself, and the chain ends at
// CObject's null base.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
    {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

void CObject::Serialize(CArchive&)
{
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
