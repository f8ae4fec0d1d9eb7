// CCmdTarget: the atomic reference count shared by every counted object, and command maps.
#pragma once

#include <atomic>

#include "framework/base/Object.h"

class CCmdTarget;
class CCmdUI;

// Command codes of OnCmdMsg. Control notifications carried by WM_COMMAND use their own code;
// WM_NOTIFY codes are NUV_CN_NOTIFY(code), reflected ones NUV_CN_REFLECT_NOTIFY(code).
constexpr UINT CN_COMMAND = 0;
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;
constexpr UINT NUV_CN_MESSAGE = 0xFFFFFFFEu;
// A command-state update offered to the element's own window first (a bar updating its controls).
constexpr UINT NUV_CN_UPDATE_COMMAND_UI_REFLECT = 0xFFFFFFFDu;
constexpr UINT NUV_CN_NOTIFY_BASE = 0x004E0000u;          // WM_NOTIFY in the high word
constexpr UINT NUV_CN_REFLECT_NOTIFY_BASE = 0xBC4E0000u;   // WM_NOTIFY + reflection base in the high word
constexpr UINT NUV_CN_REFLECT_COMMAND_BASE = 0xBD110000u;  // WM_COMMAND + reflection base in the high word
constexpr UINT NUV_CN_REFLECT_COMMAND(UINT nCode) { return NUV_CN_REFLECT_COMMAND_BASE | (nCode & 0xFFFFu); }
constexpr UINT NUV_CN_NOTIFY(int nCode) { return NUV_CN_NOTIFY_BASE | (static_cast<UINT>(nCode) & 0xFFFFu); }
constexpr UINT NUV_CN_REFLECT_NOTIFY(int nCode) { return NUV_CN_REFLECT_NOTIFY_BASE | (static_cast<UINT>(nCode) & 0xFFFFu); }

// What a WM_NOTIFY handler receives through OnCmdMsg: the platform's notification header and
// where to put the result.
struct NUV_NOTIFY
{
    void* pNMHDR;
    LRESULT* pResult;
};

// What an ON_MESSAGE handler receives through OnCmdMsg.
struct NUV_MESSAGE
{
    WPARAM wParam;
    LPARAM lParam;
    LRESULT lResult;
};

// Filled by OnCmdMsg instead of calling the handler: which object would handle the command.
struct NUV_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
};

// Calls the handler; returns TRUE when the command counts as handled.
using NUVCmdHandler = BOOL (*)(CCmdTarget* pTarget, UINT nID, UINT nCode, void* pExtra);

struct NUV_CMDMAP_ENTRY
{
    UINT nCode;
    UINT nID;
    UINT nLastID;
    NUVCmdHandler pfnHandler;
    const UINT* pnRegisteredID;   // ON_REGISTERED_MESSAGE: the message number lives in a variable
};

struct NUV_CMDMAP
{
    const NUV_CMDMAP* (*pfnGetBaseMap)();
    const NUV_CMDMAP_ENTRY* pEntries;
};

// Base of every object that handles commands or is shared through a reference count.
// A new object starts with a count of 1, held by its creator; the release that brings the
// count to 0 calls OnFinalRelease, which deletes the object. Objects that live by value
// (windows, dialogs) are never released and keep their count of 1.
class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Returns the new count.
    long InternalAddRef();
    long InternalRelease();
    long ExternalAddRef() { return InternalAddRef(); }
    long ExternalRelease() { return InternalRelease(); }
    long GetRefCount() const { return m_dwRef.load(std::memory_order_acquire); }
    // Adds a reference unless the count has reached 0 (the object is being destroyed); for a
    // thread that holds only a plain pointer guarded by the owner's lock. TRUE when it was added.
    BOOL TryAddRef();

    // Routes a command, a command-state update, a notification or a message to this object's
    // map (derived classes route on to their partners). With pHandlerInfo, only reports whether a
    // handler exists. Returns TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo);

protected:
    // Called when the count reaches 0; deletes the object.
    virtual void OnFinalRelease();

    static const NUV_CMDMAP* GetThisCommandMap();
    virtual const NUV_CMDMAP* GetCommandMap() const;

    // Searches this object's maps (most derived first) and calls the handler of the first match.
    BOOL DispatchCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo);

private:
    std::atomic<long> m_dwRef{1};   // invariant: > 0 while the object is alive and shared
};

// Calls a notification handler void (T::*)(NMHDR-like*, LRESULT*) with the header cast to its type.
template <class P, class T, class N>
void NUVCallNotify(P* p, void (T::*pfn)(N*, LRESULT*), void* pExtra)
{
    auto* pNotify = static_cast<NUV_NOTIFY*>(pExtra);
    (p->*pfn)(static_cast<N*>(pNotify->pNMHDR), pNotify->pResult);
}
template <class P, class T, class N>
BOOL NUVCallNotifyEx(P* p, BOOL (T::*pfn)(N*, LRESULT*), void* pExtra)
{
    auto* pNotify = static_cast<NUV_NOTIFY*>(pExtra);
    return (p->*pfn)(static_cast<N*>(pNotify->pNMHDR), pNotify->pResult);
}

#define DECLARE_MESSAGE_MAP()                      \
protected:                                         \
    static const NUV_CMDMAP* GetThisCommandMap();  \
    const NUV_CMDMAP* GetCommandMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const NUV_CMDMAP* theClass::GetCommandMap() const { return GetThisCommandMap(); } \
    const NUV_CMDMAP* theClass::GetThisCommandMap()                                 \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass [[maybe_unused]] = baseClass;                            \
        static const NUV_CMDMAP_ENTRY s_arEntries[] = {

#define END_MESSAGE_MAP()                                                    \
            {0, 0, 0, nullptr, nullptr}};                                    \
        static const NUV_CMDMAP s_map = {&TheBaseClass::GetThisCommandMap, s_arEntries}; \
        return &s_map;                                                       \
    }

#define ON_COMMAND(id, memberFxn)                                                              \
    {CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),                                 \
     [](CCmdTarget* p, UINT, UINT, void*) -> BOOL { static_cast<ThisClass*>(p)->memberFxn(); return TRUE; }, nullptr},

// The handler returns FALSE to let the command route on.
#define ON_COMMAND_EX(id, memberFxn)                                                           \
    {CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),                                 \
     [](CCmdTarget* p, UINT nID, UINT, void*) -> BOOL { return static_cast<ThisClass*>(p)->memberFxn(nID); }, nullptr},

#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                             \
    {CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),                             \
     [](CCmdTarget* p, UINT nID, UINT, void*) -> BOOL { return static_cast<ThisClass*>(p)->memberFxn(nID); }, nullptr},

#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                \
    {CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),                             \
     [](CCmdTarget* p, UINT nID, UINT, void*) -> BOOL { static_cast<ThisClass*>(p)->memberFxn(nID); return TRUE; }, nullptr},

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                    \
    {CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id),                       \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         static_cast<ThisClass*>(p)->memberFxn(static_cast<CCmdUI*>(pExtra)); return TRUE; }, nullptr},

#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                      \
    {CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(idLast),                   \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         static_cast<ThisClass*>(p)->memberFxn(static_cast<CCmdUI*>(pExtra)); return TRUE; }, nullptr},

// The update of any command shown by this window, offered to the window before the command route.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                \
    {NUV_CN_UPDATE_COMMAND_UI_REFLECT, 0, 0xFFFFu,                                             \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         static_cast<ThisClass*>(p)->memberFxn(static_cast<CCmdUI*>(pExtra)); return TRUE; }, nullptr},

// A control notification sent through WM_COMMAND (BN_CLICKED, EN_CHANGE, ...).
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                 \
    {static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id),             \
     [](CCmdTarget* p, UINT, UINT, void*) -> BOOL { static_cast<ThisClass*>(p)->memberFxn(); return TRUE; }, nullptr},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)

#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                  \
    {NUV_CN_NOTIFY(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id),                 \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         NUVCallNotify(static_cast<ThisClass*>(p), &ThisClass::memberFxn, pExtra); return TRUE; }, nullptr},

#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                    \
    {NUV_CN_NOTIFY(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast),             \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         NUVCallNotify(static_cast<ThisClass*>(p), &ThisClass::memberFxn, pExtra); return TRUE; }, nullptr},

// A WM_COMMAND notification the parent reflects back to the control that sent it.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                             \
    {NUV_CN_REFLECT_COMMAND(wNotifyCode), 0, 0xFFFFu,                                          \
     [](CCmdTarget* p, UINT, UINT, void*) -> BOOL { static_cast<ThisClass*>(p)->memberFxn(); return TRUE; }, nullptr},

// A notification the parent reflects back to the control that sent it.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                              \
    {NUV_CN_REFLECT_NOTIFY(wNotifyCode), 0, 0xFFFFu,                                           \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         NUVCallNotify(static_cast<ThisClass*>(p), &ThisClass::memberFxn, pExtra); return TRUE; }, nullptr},
// The handler returns FALSE to let the parent handle the notification too.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                           \
    {NUV_CN_REFLECT_NOTIFY(wNotifyCode), 0, 0xFFFFu,                                           \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         return NUVCallNotifyEx(static_cast<ThisClass*>(p), &ThisClass::memberFxn, pExtra); }, nullptr},

// A window message handled by LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                         \
    {NUV_CN_MESSAGE, static_cast<UINT>(message), static_cast<UINT>(message),                   \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         auto* pMsg = static_cast<NUV_MESSAGE*>(pExtra);                                       \
         pMsg->lResult = static_cast<ThisClass*>(p)->memberFxn(pMsg->wParam, pMsg->lParam); return TRUE; }, nullptr},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                     \
    {NUV_CN_MESSAGE, 0, 0,                                                                     \
     [](CCmdTarget* p, UINT, UINT, void* pExtra) -> BOOL {                                     \
         auto* pMsg = static_cast<NUV_MESSAGE*>(pExtra);                                       \
         pMsg->lResult = static_cast<ThisClass*>(p)->memberFxn(pMsg->wParam, pMsg->lParam); return TRUE; }, \
     &nMessageVariable},
