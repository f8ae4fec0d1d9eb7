// Runs the calling thread's message loop in tests where nothing else pumps it.
#pragma once

#include <windows.h>

// Runs the loop until pred holds or 30 s pass; FALSE on the time-out.
template <class TPred>
bool RunMessageLoopUntil(TPred pred)
{
    const DWORD dwStart = GetTickCount();
    while (!pred())
    {
        if (GetTickCount() - dwStart > 30000)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}
