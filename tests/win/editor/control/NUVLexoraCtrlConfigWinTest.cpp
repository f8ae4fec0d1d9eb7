// The edit control with the real lexer: the in-memory configuration of one window outlives it, and
// a reload during a background parse ends in a screen of the new colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/control/win/NUVLexoraCtrl.h"
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"
#include "editor/lexer/driver/NUVLexoraBufferLexerLink.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"
#include "support/win/MessageLoop.h"
#include "support/win/WinTestSupport.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// A top-level window that keeps the parser-state notifications of its controls.
class CParseRecordingParent : public CWnd
{
public:
    // A visible top-level window of 500 by 300 pixels in which the controls are created and
    // painted.
    BOOL Make() { return CreateEx(0, RegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr); }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        // Only parser-state notifications are kept; every notification still returns TRUE as
        // handled.
        if (static_cast<int>(pHeader->code) == NUV_ECN_PARSERSTATE)
        {
            const auto* pInfo = reinterpret_cast<const NUV_ECN_PARSERSTATE_INFO*>(lParam);
            // For event 3 the wParam holds the bits that LastEventEndsAParse tests against
            // nuvParseFinished; other events store 0.
            m_arEvents.push_back({pHeader->hwndFrom, pInfo->nEvent, pInfo->nEvent == 3 ? static_cast<DWORD>(pInfo->wParam) : 0u});
        }
        *pResult = 0;
        return TRUE;
    }
    struct EVENT
    {
        HWND hwndFrom;
        int nEvent;
        DWORD dwResult;
    };
    std::vector<EVENT> m_arEvents;
};

std::string CppText(int nCopies)
{
    std::string str;
    for (int i = 0; i < nCopies; i++)
        str += "#define X" + std::to_string(i) + " 1 // note\r\n/* block */ int f() { return \"s\"[0]; } BOOL b;\r\n";
    return str;
}

void LoadCpp(CNUVLexoraCtrl& ctrl, const std::string& strText)
{
    // CMemFile needs a writable buffer, so it gets a copy and the caller's string stays untouched.
    std::string strCopy = strText;
    CMemFile file(reinterpret_cast<BYTE*>(strCopy.data()), static_cast<UINT>(strCopy.size()));
    CArchive ar(&file, CArchive::load);
    // The .cpp extension picks the schema that is later compared with GetSchemaForExt(".cpp").
    ctrl.GetTextBuffer()->TransferText(ar, 0, TRUE, 0xFFFFFFFF, ".cpp");
    ctrl.SetText(ctrl.GetText());
}

// The runs of a row as text: start, end and text colour of each.
std::string RunsOf(CNUVLexoraCtrl& ctrl, int nRow)
{
    NUV_EDIT_TEXTBLOCK defaults;
    CNUVEditTextBlockArray arRuns;
    ctrl.GetRowRuns(nRow, 0, -1, defaults, arRuns);
    std::string str;
    for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
        str += std::to_string(run.nPos) + "-" + std::to_string(run.nNextBlockPos) + ":" +
               std::to_string(run.clrBlock[0].GetEffective()) + "/" + std::to_string(run.lf.lfWeight) + " ";
    return str;
}

class CtrlConfigWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown undoes this factory with NUVSetLexerLinkFactory(nullptr), so later tests start
        // without it.
        CNUVLexoraBufferLexerLink::Install();
        ASSERT_TRUE(m_parent.Make());
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        // Pumping lets destruction messages run before the lexer link factory is removed.
        PumpMessages();
        NUVSetLexerLinkFactory(nullptr);
    }
    // A control in the in-memory mode with texts that are gone once it was made.
    std::unique_ptr<CNUVLexoraCtrl> MakeCtrl(BOOL bReload, UINT nID)
    {
        auto ptrCtrl = std::make_unique<CNUVLexoraCtrl>();
        {
            // The texts live only in this block and are freed before Create, so the control must
            // hold its own copy of them.
            const std::string strScheme = CScrivoraBuiltInConfig::GetSchemeText(bReload).GetString();
            const std::string strTheme = CScrivoraBuiltInConfig::GetThemeText(bReload).GetString();
            // An empty file name with bFileMode FALSE selects the in-memory configuration.
            ptrCtrl->SetConfigFile("", /*bFileMode=*/FALSE);
            ptrCtrl->UseBuiltInConfig(strScheme.c_str(), strTheme.c_str(), FALSE, FALSE);
        }
        if (!ptrCtrl->Create(&m_parent, TRUE, TRUE, nullptr, nullptr, nID))
            return nullptr;
        ptrCtrl->MoveWindow(0, 0, 400, 200);
        return ptrCtrl;
    }
    CParseRecordingParent m_parent;
};
}

TEST_F(CtrlConfigWinTest, AReloadDuringAParseOutlivesAClosedWindowAndEndsInTheNewColours)
{
    auto ptrFirst = MakeCtrl(FALSE, 1);
    ASSERT_TRUE(ptrFirst);
    LoadCpp(*ptrFirst, CppText(5));
    auto ptrSecond = MakeCtrl(FALSE, 2);
    ASSERT_TRUE(ptrSecond);
    // 20000 copies make the second control's parse long enough to still be running at the reload.
    LoadCpp(*ptrSecond, CppText(20000));
    PumpMessages();
    // The first window goes; the configuration it handed over stays whole.
    ptrFirst->DestroyWindow();
    ptrFirst.reset();
    PumpMessages();

    // Reload Syntax in the second window while its background parse runs.
    CNUVLexoraLexParser* pParser = static_cast<CNUVLexoraBufferLexerLink*>(ptrSecond->GetTextBuffer()->GetParser())->GetLexParser();
    // The lambda below requires at least one event after this index, so a parse end from before
    // the reload does not count.
    const size_t nEventsBefore = m_parent.m_arEvents.size();
    {
        const std::string strScheme = CScrivoraBuiltInConfig::GetSchemeText(TRUE).GetString();
        const std::string strTheme = CScrivoraBuiltInConfig::GetThemeText(TRUE).GetString();
        ptrSecond->UseBuiltInConfig(strScheme.c_str(), strTheme.c_str(), FALSE, FALSE);
    }
    const HWND hSecond = ptrSecond->m_hWnd;
    // True when the newest event from the second control is event 3 with nuvParseFinished set.
    auto LastEventEndsAParse = [&] {
        for (auto it = m_parent.m_arEvents.rbegin(); it != m_parent.m_arEvents.rend(); ++it)
            if (it->hwndFrom == hSecond)
                return it->nEvent == 3 && (it->dwResult & nuvParseFinished) && m_parent.m_arEvents.size() > nEventsBefore;
        return false;
    };
    // WaitUntilIdle(0) polls without waiting, and both conditions must hold at the same time while
    // messages run.
    ASSERT_TRUE(RunMessageLoopUntil([&] { return LastEventEndsAParse() && pParser->WaitUntilIdle(0); }));
    PumpMessages();
    // After more pumping, no later event from the second control may follow the parse's end.
    ASSERT_TRUE(LastEventEndsAParse()) << "nothing after the parse's end";
    // The parser now uses the shared manager's current .cpp schema, the one from the reload.
    EXPECT_EQ(pParser->GetTemplate(), CNUVLexoraBufferLexerLink::GetSharedManager()->GetSchemaForExt(".cpp").Get());
    // No update region left means the control repainted after the parse ended.
    EXPECT_FALSE(::GetUpdateRect(hSecond, nullptr, FALSE)) << "the end of the parse was painted";

    // What the second window shows is what a window made now under the reload colours shows.
    auto ptrFresh = MakeCtrl(TRUE, 3);
    ASSERT_TRUE(ptrFresh);
    LoadCpp(*ptrFresh, CppText(20000));
    CNUVLexoraLexParser* pFreshParser = static_cast<CNUVLexoraBufferLexerLink*>(ptrFresh->GetTextBuffer()->GetParser())->GetLexParser();
    ASSERT_TRUE(RunMessageLoopUntil([&] { return pFreshParser->WaitUntilIdle(0); }));
    PumpMessages();
    // Rows near the start and rows past 20000 cover text the background parse reached early and
    // late.
    for (int nRow : {1, 2, 3, 4, 20000, 40000})
        EXPECT_EQ(RunsOf(*ptrSecond, nRow), RunsOf(*ptrFresh, nRow)) << "row " << nRow;
    // The test expects the reload theme to draw plain text in RGB(0xFF, 0x00, 0xFF).
    EXPECT_NE(RunsOf(*ptrSecond, 1).find(std::to_string(RGB(0xFF, 0x00, 0xFF))), std::string::npos)
        << "plain text in the reload theme's colour: " << RunsOf(*ptrSecond, 1);
}
