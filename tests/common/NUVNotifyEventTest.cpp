/*
 * Checks how a notify event carries its code, two parameters and flags: plain numbers and enum
 * values pass through unowned, an Object parameter keeps its object alive through every copy of
 * the event, and a Text parameter holds its own copy of the string.
 */
#include "common/NUVNotifyEvent.h"

#include <cstring>

#include <gtest/gtest.h>

#include "NotifyTestSupport.h"

using notifytest::CPayload;

namespace
{
enum ESample
{
    sampleSeven = 7
};
}

TEST(NotifyEventTest, PlainValuesPassThroughUnowned)
{
    // The enum value becomes the WPARAM as its number 7, and -1 reaches the LPARAM unchanged.
    CNUVNotifyEvent event(3, sampleSeven, -1, nuvEventPost);
    EXPECT_EQ(event.GetCode(), 3u);
    EXPECT_EQ(event.GetWParam(), 7u);
    EXPECT_EQ(event.GetLParam(), -1);
    EXPECT_TRUE(event.HasFlag(nuvEventPost));
    EXPECT_FALSE(event.HasFlag(nuvEventRetryPost));
    EXPECT_FALSE(CNUVNotifyParam(5).IsOwned());
    EXPECT_EQ(CNUVNotifyParam(nullptr).Get(), 0);
    EXPECT_EQ(NUV_EVENT_POST_ASYNC, 0xE0000000u);
}

TEST(NotifyEventTest, ObjectParameterKeepsItsObjectAliveAsLongAsAnyCopyOfTheEvent)
{
    const int nAliveBefore = CPayload::s_nAlive.load();
    auto ptrPayload = NUVMakeShared<CPayload>(42);
    CPayload* pPayload = ptrPayload.Get();
    CNUVNotifyEvent copy;
    {
        // The WPARAM is the raw object pointer, but the event also holds a reference, so the
        // payload survives when ptrPayload is cleared below and when this event leaves its scope.
        CNUVNotifyEvent event(2, CNUVNotifyParam::Object(pPayload), 0, 0);
        EXPECT_EQ(event.GetWParam(), reinterpret_cast<WPARAM>(pPayload));
        copy = event.WithFlags(nuvEventPost);
        ptrPayload = nullptr;   // the sender lets go
    }
    EXPECT_EQ(CPayload::s_nAlive.load(), nAliveBefore + 1);
    EXPECT_EQ(reinterpret_cast<CPayload*>(copy.GetWParam())->m_nValue, 42);
    EXPECT_EQ(copy.GetFlags(), static_cast<DWORD>(nuvEventPost));
    // Replacing the last holder with an empty event brings the live count back to its starting
    // value.
    copy = CNUVNotifyEvent();
    EXPECT_EQ(CPayload::s_nAlive.load(), nAliveBefore);
}

TEST(NotifyEventTest, TextParameterIsACopyThatOutlivesTheSendersBuffer)
{
    char szName[16];
    std::strcpy(szName, "Default");
    // A null Text gives an empty string rather than a null pointer, as the check on the copy's
    // LPARAM shows.
    CNUVNotifyEvent event(11, CNUVNotifyParam::Text(szName), CNUVNotifyParam::Text(nullptr), 0);
    // Overwriting the sender's buffer after construction must not reach the event's own copy.
    std::strcpy(szName, "Changed");
    CNUVNotifyEvent copy = event;
    event = CNUVNotifyEvent();
    EXPECT_STREQ(reinterpret_cast<const char*>(copy.GetWParam()), "Default");
    EXPECT_STREQ(reinterpret_cast<const char*>(copy.GetLParam()), "");
    EXPECT_TRUE(CNUVNotifyParam::Text("x").IsOwned());
}

TEST(NotifyEventTest, UnownedPointerIsPassedAsItIs)
{
    int nValue = 0;
    CNUVNotifyParam param = CNUVNotifyParam::Unowned(&nValue);
    EXPECT_EQ(param.Get(), reinterpret_cast<LPARAM>(&nValue));
    EXPECT_FALSE(param.IsOwned());
}
