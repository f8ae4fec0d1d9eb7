/*
 * Checks how CCmdTarget sends command, update, notification and message IDs to handlers through
 * message maps. A base target and a derived target, whose map chains to the base map, log the
 * handlers that run. Each test calls OnCmdMsg or CCmdUI::DoUpdate directly and then reads the log
 * or the output fields. The last test lets a reference count fall to zero and checks that a new
 * reference can no longer be taken.
 */
#include "framework/base/CmdTarget.h"

#include <gtest/gtest.h>

#include "framework/base/CmdUI.h"

namespace
{
// The notification payload that OnNotifyPing reads: its nCode doubled becomes the result.
struct FakeHeader
{
    int nCode;
};

class CBaseTarget : public CCmdTarget
{
public:
    void OnOpen() { m_strLog += "base-open;"; }
    void OnRange(UINT nID) { m_strLog.AppendFormat("range-%u;", nID); }
    // Enables the command from m_bOpenEnabled, so a test can turn the open command off before
    // updating it.
    void OnUpdateOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bOpenEnabled); }
    // Passes the update on instead of setting a state, so DoUpdate on ID 300 reports that nothing
    // handled it.
    void OnUpdateDeferred(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    // With nCode 21 this writes 42 into the caller's result.
    void OnNotifyPing(FakeHeader* pHeader, LRESULT* pResult) { *pResult = pHeader->nCode * 2; }
    // The message result is wParam plus one: wParam 41 gives 42.
    LRESULT OnCustom(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 1; }

    CString m_strLog;
    BOOL m_bOpenEnabled = TRUE;
    DECLARE_MESSAGE_MAP()
};

// Base map: command 100, the inclusive range 200 to 209, update handlers for 100 and 300,
// notification -951 from control 7, and message 0x8001.
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(100, OnOpen)
    ON_COMMAND_RANGE(200, 209, OnRange)
    ON_UPDATE_COMMAND_UI(100, OnUpdateOpen)
    ON_UPDATE_COMMAND_UI(300, OnUpdateDeferred)
    ON_NOTIFY(-951, 7, OnNotifyPing)
    ON_MESSAGE(0x8001, OnCustom)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget
{
public:
    void OnOpenDerived() { m_strLog += "derived-open;"; }
    BOOL OnMaybe(UINT) { m_strLog += "maybe;"; return FALSE; }
    DECLARE_MESSAGE_MAP()
};

// The derived map takes command 100 for itself and adds 101 through ON_COMMAND_EX, whose BOOL
// return says whether the command counts as handled.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_COMMAND(100, OnOpenDerived)
    ON_COMMAND_EX(101, OnMaybe)
END_MESSAGE_MAP()
}

TEST(CCmdTargetTest, MostDerivedMapWinsAndRangesCarryTheId)
{
    CDerivedTarget target;
    EXPECT_TRUE(target.OnCmdMsg(100, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(205, CN_COMMAND, nullptr, nullptr));
    // 210 is one past the end of the 200 to 209 range, so nothing handles it.
    EXPECT_FALSE(target.OnCmdMsg(210, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(101, CN_COMMAND, nullptr, nullptr));   // the handler declined
    // Only "derived-open;" appears for command 100, so the base OnOpen never ran once the derived
    // map matched.
    EXPECT_EQ(target.m_strLog, "derived-open;range-205;maybe;");
}

TEST(CCmdTargetTest, HandlerQueryDoesNotRunTheHandler)
{
    CBaseTarget target;
    // Passing a handler-info struct turns OnCmdMsg into a lookup that fills in the target instead
    // of calling the handler.
    NUV_CMDHANDLERINFO info{};
    EXPECT_TRUE(target.OnCmdMsg(100, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_EQ(target.m_strLog, "");
}

TEST(CCmdTargetTest, UpdateRulesAndDisableWithoutHandler)
{
    CBaseTarget target;
    target.m_bOpenEnabled = FALSE;
    CCmdUI ui(100);
    EXPECT_TRUE(ui.DoUpdate(&target, TRUE));
    EXPECT_FALSE(ui.m_bEnabled);

    CCmdUI uiRange(203);   // a command handler but no update handler: stays enabled
    EXPECT_FALSE(uiRange.DoUpdate(&target, TRUE));
    EXPECT_TRUE(uiRange.m_bEnabled);

    CCmdUI uiNone(999);   // no handler at all: disabled
    EXPECT_FALSE(uiNone.DoUpdate(&target, TRUE));
    EXPECT_FALSE(uiNone.m_bEnabled);

    CCmdUI uiDeferred(300);   // the handler passes the update on
    EXPECT_FALSE(uiDeferred.DoUpdate(&target, FALSE));
}

TEST(CCmdTargetTest, NotificationsAndMessagesReachTheirHandlers)
{
    CBaseTarget target;
    FakeHeader header{21};
    LRESULT lResult = 0;
    NUV_NOTIFY notify{&header, &lResult};
    // NUV_CN_NOTIFY(-951) wraps the notification code, and 7 is the sending control's ID.
    EXPECT_TRUE(target.OnCmdMsg(7, NUV_CN_NOTIFY(-951), &notify, nullptr));
    EXPECT_EQ(lResult, 42);
    // The same notification from control 8 matches no entry.
    EXPECT_FALSE(target.OnCmdMsg(8, NUV_CN_NOTIFY(-951), &notify, nullptr));

    // wParam is 41, and lResult receives the handler's return value.
    NUV_MESSAGE msg{41, 0, 0};
    EXPECT_TRUE(target.OnCmdMsg(0x8001, NUV_CN_MESSAGE, &msg, nullptr));
    EXPECT_EQ(msg.lResult, 42);
}

// TryAddRef adds a reference to a live object and refuses one whose count has reached 0 (as a
// worker with a plain pointer does while the owner's last release destroys the object).
TEST(CCmdTargetTest, TryAddRefRefusesAnObjectBeingDestroyed)
{
    class CWatched : public CCmdTarget
    {
    public:
        explicit CWatched(BOOL& bAddedInDestruction) : m_bAdded(bAddedInDestruction) {}

    protected:
        void OnFinalRelease() override
        {
            // Runs once the count has reached zero, so TryAddRef must fail here and write FALSE
            // over the TRUE that bAdded started with.
            m_bAdded = TryAddRef();
            CCmdTarget::OnFinalRelease();
        }

    private:
        BOOL& m_bAdded;
    };
    BOOL bAdded = TRUE;
    auto* p = new CWatched(bAdded);
    EXPECT_TRUE(p->TryAddRef());
    // A new object starts with one reference, so a successful TryAddRef makes the count 2.
    EXPECT_EQ(p->GetRefCount(), 2);
    p->InternalRelease();
    // The second release takes the count to zero and calls OnFinalRelease.
    p->InternalRelease();
    EXPECT_FALSE(bAdded);
}
