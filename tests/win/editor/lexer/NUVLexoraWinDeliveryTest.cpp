// On Windows the parser's and the configuration's events reach the user-interface thread through
// its message loop alone (the hidden notification window), as they do in the program.
#include <windows.h>

#include <atomic>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "common/NotifyTestSupport.h"
#include "support/win/MessageLoop.h"
#include "editor/lexer/driver/NUVLexoraBufferLexerLink.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "support/BufferBytes.h"
#include "support/TempFolder.h"

using namespace NUVLexoraLexAnalyser;
using namespace notifytest;

namespace
{
// Install runs before every test and the link factory is set back to null after it, so each test
// builds its buffers' parsers through the same link.
class WinDeliveryTest : public ::testing::Test
{
protected:
    void SetUp() override { CNUVLexoraBufferLexerLink::Install(); }
    void TearDown() override { NUVSetLexerLinkFactory(nullptr); }
};
}

// Events 1 and 3 are advised on the parser. The loop is pumped until the last received event is 3
// with the nuvParseFinished bit in its wParam. Every event recorded up to then must carry this
// thread's id.
TEST_F(WinDeliveryTest, BackgroundParseEventsArriveThroughTheMessageLoop)
{
    std::string strText;
    // 2000 copies of a line with a comment, a function and a string literal. The finished schema
    // must then hold more than 2000 blocks.
    for (int i = 0; i < 2000; i++)
        strText += "/* comment */ int f() { return \"s\"[0]; }\r\n";
    auto ptrKeep = NUVMakeShared<CNUVLexoraBufferManager>();
    // The shared manager gets the built-in configuration, scheme and theme texts in memory, so the
    // .cpp load below needs no files.
    CNUVLexoraBufferLexerLink::GetSharedManager()->SetInMemoryConfig(
        CScrivoraBuiltInConfig::GetConfigText(), CScrivoraBuiltInConfig::GetSchemeText(), CScrivoraBuiltInConfig::GetThemeText());
    CListener listener;
    // Advised before the text arrives: the first parse starts with the load.
    auto ptrBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
    CNUVLexoraLexParser* pParser = static_cast<CNUVLexoraBufferLexerLink*>(ptrBuffer->GetParser())->GetLexParser();
    listener.Advise(pParser->GetConnection(), 1);
    listener.Advise(pParser->GetConnection(), 3);
    LoadInto(*ptrBuffer, strText, 0, ".cpp");
    ASSERT_TRUE(RunMessageLoopUntil([&] {
        const auto arReceived = listener.Received();
        return !arReceived.empty() && arReceived.back().dwEvent == 3 && (arReceived.back().wParam & nuvParseFinished);
    }));
    for (const RECEIVED& received : listener.Received())
        EXPECT_EQ(received.idThread, std::this_thread::get_id());
    // The first recorded event must be 1, because the listener was advised before LoadInto started
    // the parse.
    EXPECT_EQ(listener.Received().front().dwEvent, 1u);
    EXPECT_GT(pParser->GetTextSchema()->GetBlockCount(), 2000);
}

TEST_F(WinDeliveryTest, ChangedSchemeFileReachesTheBufferListenersThroughTheMessageLoop)
{
    CTempFolder folder("nuv-win-delivery");
    // Scheme A, described by the .schclass file, covers *.a files, and the ini maps A to that
    // file.
    const std::string strScheme = folder.Write("nuv_win_delivery.schclass", "lexClass:\r\n name = c_A\r\n parent:file = <*.a>\r\n");
    const std::string strIni = folder.Write("nuv_win_delivery.ini", "[Schemes]\r\nA = nuv_win_delivery.schclass\r\n[Themes]\r\n");
    auto ptrBuffer = NewBuffer();
    LoadInto(*ptrBuffer, "x y z", 0, ".a");
    auto ptrManager = CNUVLexoraBufferLexerLink::GetSharedManager();
    // A short monitor interval lets the polling thread notice the rewritten scheme file soon.
    ptrManager->SetMonitorInterval(10);
    CListener listener;
    std::string strReloaded;
    // Only event 10's wParam is read, as text, and only while the hook runs. It names the reloaded
    // scheme.
    listener.m_fnHook = [&](DWORD dwEvent, WPARAM wParam, LPARAM) {
        if (dwEvent == 10)
            strReloaded = reinterpret_cast<LPCTSTR>(wParam);
    };
    for (DWORD dwEvent : {10u, 12u})
        listener.Advise(ptrBuffer->GetConnection(), dwEvent);
    ASSERT_TRUE(ptrBuffer->SetConfigFile(strIni.c_str()));
    // Setting the configuration file produces the first event before the scheme file is changed.
    ASSERT_TRUE(RunMessageLoopUntil([&] { return listener.ReceivedCount() >= 1; }));
    CNUVLexoraLexParser* pParser = static_cast<CNUVLexoraBufferLexerLink*>(ptrBuffer->GetParser())->GetLexParser();
    ASSERT_TRUE(pParser->GetTextSchema());

    // Another size: the polling thread sees the change and the event comes through the window.
    folder.Write("nuv_win_delivery.schclass", "lexClass:\r\n name = c_A\r\n parent:file = <*.a|*.b>\r\n");
    ASSERT_TRUE(RunMessageLoopUntil([&] { return listener.ReceivedCount() >= 2; }));
    const auto arReceived = listener.Received();
    // The rewrite produces event 12 and then event 10 for scheme A. After that the parser uses the
    // manager's new schema A, which knows .b files.
    EXPECT_EQ(arReceived[0].dwEvent, 12u);
    EXPECT_EQ(arReceived[1].dwEvent, 10u);
    EXPECT_EQ(strReloaded, "A");
    EXPECT_EQ(arReceived[1].idThread, std::this_thread::get_id());
    EXPECT_EQ(pParser->GetTemplate(), ptrManager->GetSchema("A").Get());
    EXPECT_TRUE(pParser->GetTextSchema()->FindFileClass(".b", TRUE));
    // Closing and releasing the buffer here puts this before the end of scope, where the listener,
    // declared later, would be destroyed first.
    ptrBuffer->Close();
    ptrBuffer.Release();
}
