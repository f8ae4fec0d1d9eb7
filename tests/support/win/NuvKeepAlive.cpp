// Keeps one hidden window open so that Wine's helper processes stay up while tests come and go.
// Ends when its window receives WM_CLOSE or the Wine server stops.
#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInstance;
    wc.lpszClassName = "NuvKeepAlive";
    ::RegisterClassA(&wc);
    const HWND hWnd = ::CreateWindowA("NuvKeepAlive", "NuvKeepAlive", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, hInstance, nullptr);
    if (!hWnd)
        return 1;
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        if (msg.message == WM_CLOSE)
            break;
        ::DispatchMessageA(&msg);
    }
    return 0;
}
