#include "E2ETest.h"

#include <windows.h>

void CE2ETest::TearDown()
{
    if (!HasFailure())
        return;
    // What the screen showed when the test failed.
    const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
    const std::string strName = std::string(pInfo->test_suite_name()) + "." + pInfo->name() + ".png";
    NUVE2E::Screenshot shot = NUVE2E::CaptureWindow(::GetDesktopWindow());
    if (shot.SaveAsPng(strName))
        std::printf("screenshot of the failure: %s\n", strName.c_str());
}

HWND CE2ETest::StartAndCancelOpenDialog(NUVE2E::CScrivoraProcess& app, const std::string& strArguments)
{
    if (!app.Start(strArguments))
        return nullptr;
    const HWND hDialog = app.WaitForWindow("#32770", "Open");
    if (!hDialog)
        return nullptr;
    // A key that arrives while the dialog is still settling can be lost: try again, but only after
    // waiting long enough that a slow one cannot still be on its way.
    for (int nAttempt = 0; nAttempt < 3 && ::IsWindow(hDialog); nAttempt++)
    {
        NUVE2E::Settle(app.GetProcess(), 200);
        NUVE2E::Activate(hDialog);
        NUVE2E::PressKey(VK_ESCAPE);
        for (int i = 0; i < 200 && ::IsWindow(hDialog); i++)
            ::Sleep(50);
    }
    return app.WaitForMainWindow();
}
