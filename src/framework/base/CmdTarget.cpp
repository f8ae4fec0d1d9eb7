/*
 * Implements CCmdTarget's reference count and its command-map dispatch. The count is an atomic
 * that starts at 1; InternalAddRef and TryAddRef raise it, and the InternalRelease that brings it
 * to 0 calls the virtual OnFinalRelease, which deletes the object. OnCmdMsg forwards to
 * DispatchCmdMsg. That walks the chain of maps from GetCommandMap, most derived first, and follows
 * pfnGetBaseMap until it is null. The handler of the first entry that matches both the code and
 * the ID decides the result. For update codes, the CCmdUI passed in pExtra lets a handler hand the
 * update on.
 */
#include "framework/base/CmdTarget.h"

#include "framework/base/Assert.h"
#include "framework/base/CmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::~CCmdTarget()
{
    // A count of 1 is allowed because objects that live by value are never released.
    NUV_ASSERT(m_dwRef.load() <= 1, "an object was destroyed while others still held references to it");
}

long CCmdTarget::InternalAddRef()
{
    // fetch_add returns the old count, so adding 1 gives the new one; an old count of 0 means the
    // final release already ran.
    const long nNew = m_dwRef.fetch_add(1, std::memory_order_relaxed) + 1;
    NUV_ASSERT(nNew > 1, "a reference was added to an object that was already released");
    return nNew;
}

BOOL CCmdTarget::TryAddRef()
{
    // compare_exchange_weak reloads nRef when it fails, so the loop retries with the current count
    // and gives up as soon as it sees 0.
    long nRef = m_dwRef.load(std::memory_order_relaxed);
    while (nRef > 0)
    {
        if (m_dwRef.compare_exchange_weak(nRef, nRef + 1, std::memory_order_relaxed))
            return TRUE;
    }
    return FALSE;
}

long CCmdTarget::InternalRelease()
{
    // acq_rel ordering makes writes from every releasing thread visible to the thread whose
    // decrement reaches 0 and deletes the object.
    const long nNew = m_dwRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
    NUV_ASSERT(nNew >= 0, "an object was released more often than it was referenced");
    if (nNew == 0)
        OnFinalRelease();
    return nNew;
}

void CCmdTarget::OnFinalRelease()
{
    // The object must have come from new whenever its count can reach 0.
    delete this;
}

const NUV_CMDMAP* CCmdTarget::GetThisCommandMap()
{
    // The root map holds only the terminator and has no base map, so every chain ends here.
    static const NUV_CMDMAP_ENTRY s_arEntries[] = {{0, 0, 0, nullptr, nullptr}};
    static const NUV_CMDMAP s_map = {nullptr, s_arEntries};
    return &s_map;
}

const NUV_CMDMAP* CCmdTarget::GetCommandMap() const
{
    return GetThisCommandMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    return DispatchCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CCmdTarget::DispatchCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    // pMap becomes null after the root map, and the loop ends there.
    for (const NUV_CMDMAP* pMap = GetCommandMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr)
    {
        // The entry with a null handler ends each array.
        for (const NUV_CMDMAP_ENTRY* pEntry = pMap->pEntries; pEntry->pfnHandler; pEntry++)
        {
            if (pEntry->nCode != nCode)
                continue;
            // A registered entry matches when its variable holds nID, and nID 0 never matches. A
            // range entry matches nID through nLastID inclusive, so a reflect entry with 0..0xFFFF
            // matches any 16-bit ID.
            if (pEntry->pnRegisteredID ? (*pEntry->pnRegisteredID != nID || nID == 0)
                                       : (nID < pEntry->nID || nID > pEntry->nLastID))
                continue;
            // With pHandlerInfo, the first match is reported and no handler runs.
            if (pHandlerInfo)
            {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            if (nCode == CN_UPDATE_COMMAND_UI || nCode == NUV_CN_UPDATE_COMMAND_UI_REFLECT)
            {
                // A handler that calls ContinueRouting leaves the update to the next target.
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                // Cleared first so that a stale flag from an earlier target is not read as this
                // handler's answer.
                pCmdUI->m_bContinueRouting = FALSE;
                pEntry->pfnHandler(this, nID, nCode, pExtra);
                const BOOL bHandled = !pCmdUI->m_bContinueRouting;
                // Cleared again so the CCmdUI reaches the next target with the flag off.
                pCmdUI->m_bContinueRouting = FALSE;
                return bHandled;
            }
            // A handler that returns FALSE (the _EX forms) ends the search here: later entries and
            // base maps are not tried.
            return pEntry->pfnHandler(this, nID, nCode, pExtra);
        }
    }
    // No entry in any map matched.
    return FALSE;
}
