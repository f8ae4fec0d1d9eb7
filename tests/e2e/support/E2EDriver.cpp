/*
 * Drives a separate running program through real system input and reads its state back from
 * outside. CScrivoraProcess owns one started process and finds its top-level windows by process
 * id. The input helpers send keys and pointer moves through SendInput and pause so the program can
 * take them. The readers use messages with time-outs, the other process's memory, screen captures
 * and the application's registry key. Most waits poll in 50 ms steps against GetTickCount and give
 * up early once the process or window is gone.
 */
#include "E2EDriver.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// GDI+ (flat interface) for writing PNG pictures of failures.
extern "C" {
struct GdiplusStartupInputFlat
{
    UINT32 GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};
int WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInputFlat* input, void* output);
int WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, INT format, BYTE* scan0, void** bitmap);
int WINAPI GdipSaveImageToFile(void* image, const WCHAR* filename, const CLSID* clsidEncoder, const void* params);
int WINAPI GdipDisposeImage(void* image);
}

namespace NUVE2E
{
namespace
{
// Poll interval shared by the wait loops below.
constexpr DWORD kPollMs = 50;

struct FindData
{
    DWORD dwProcessId;
    const char* pszClass;
    const char* pszTitle;
    HWND hFound;
};

// EnumWindows callback: keeps the first visible window of the process whose class and title match,
// where a null filter matches anything. Returning FALSE stops the enumeration at that window.
BOOL CALLBACK FindTopLevel(HWND hWnd, LPARAM lParam)
{
    auto* pData = reinterpret_cast<FindData*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pData->dwProcessId || !::IsWindowVisible(hWnd))
        return TRUE;
    if (pData->pszClass && GetClassNameOf(hWnd) != pData->pszClass)
        return TRUE;
    if (pData->pszTitle && GetWindowTextOf(hWnd) != pData->pszTitle)
        return TRUE;
    pData->hFound = hWnd;
    return FALSE;
}

// Sends one key transition with both the virtual key and its scan code filled in.
void SendKey(WORD wVirtualKey, bool bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = wVirtualKey;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(wVirtualKey, MAPVK_VK_TO_VSC));
    switch (wVirtualKey)
    {
    // Without the extended flag these keys share scan codes with the numeric keypad and can arrive
    // as keypad keys.
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        break;
    default:
        break;
    }
    if (bUp)
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof(input));
}

void SendMouse(DWORD dwFlags, int xScreen, int yScreen)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // SendInput's absolute coordinates run from 0 to 65535 across the screen. On a 1920-pixel-wide
    // screen x = 960 gives (960*65535 + 960) / 1919 = 32785. The max keeps a zero or one-pixel
    // metric from dividing by zero.
    input.mi.dx = static_cast<LONG>((xScreen * 65535 + cx / 2) / std::max(1, cx - 1));
    input.mi.dy = static_cast<LONG>((yScreen * 65535 + cy / 2) / std::max(1, cy - 1));
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
}

// Opens HKCU\<app key>\<section> with the requested access. Any failure gives null, which the
// callers report as a missing value.
HKEY OpenAppSection(const char* pszSection, REGSAM samDesired)
{
    const std::string strPath = std::string(kAppKey) + "\\" + pszSection;
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strPath.c_str(), 0, samDesired, &hKey) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}
}

// Points outside the picture give CLR_INVALID, so they never equal a real colour. The stored
// 0x00RRGGBB is turned into a COLORREF: 0x00112233 gives RGB(0x11, 0x22, 0x33).
COLORREF Screenshot::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
        return CLR_INVALID;
    const uint32_t n = arPixels[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)];
    return RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
}

// The rectangle is clipped to the picture first, so it may reach past the edges; an empty or
// inverted rectangle counts 0.
int Screenshot::CountColor(const RECT& rc, COLORREF clr) const
{
    int nCount = 0;
    for (int y = std::max(0, static_cast<int>(rc.top)); y < std::min(nHeight, static_cast<int>(rc.bottom)); y++)
        for (int x = std::max(0, static_cast<int>(rc.left)); x < std::min(nWidth, static_cast<int>(rc.right)); x++)
            nCount += GetPixel(x, y) == clr ? 1 : 0;
    return nCount;
}

bool Screenshot::SaveAsPng(const std::string& strPath) const
{
    // GDI+ is started on the first call only and stays started for the rest of the process.
    static ULONG_PTR s_token = 0;
    if (!s_token)
    {
        GdiplusStartupInputFlat input = {1, nullptr, FALSE, FALSE};
        if (GdiplusStartup(&s_token, &input, nullptr) != 0)
            return false;
    }
    // The bitmap creation takes a writable buffer, so it gets a copy instead of the const member.
    // The stride is four bytes per pixel with no row padding.
    std::vector<uint32_t> arCopy = arPixels;
    void* pBitmap = nullptr;
    constexpr INT kFormat32bppRGB = 0x00022009;
    if (GdipCreateBitmapFromScan0(nWidth, nHeight, nWidth * 4, kFormat32bppRGB, reinterpret_cast<BYTE*>(arCopy.data()), &pBitmap) != 0)
        return false;
    const CLSID clsidPng = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    // Widens byte by byte, so only plain ASCII paths come through intact.
    std::wstring strWide(strPath.begin(), strPath.end());
    const bool bOk = GdipSaveImageToFile(pBitmap, strWide.c_str(), &clsidPng, nullptr) == 0;
    GdipDisposeImage(pBitmap);
    return bOk;
}

std::string GetScrivoraPath()
{
    // The environment variable, when set, replaces the path worked out below.
    if (const char* pszOverride = std::getenv("NUV_SCRIVORA_EXE"))
        return pszOverride;
    // The test program lives in <build>\tests\e2e, the program in <build>\bin.
    char szModule[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    std::string strPath(szModule);
    // Drops three trailing path parts: C:\b\tests\e2e\t.exe becomes C:\b\tests\e2e, then
    // C:\b\tests, then C:\b, and the bin folder and program name are appended to that.
    for (int i = 0; i < 3; i++)
        strPath = strPath.substr(0, strPath.find_last_of("\\/"));
    return strPath + "\\bin\\Scrivora.exe";
}

std::string MakeTempFolder(const char* pszName)
{
    char szTemp[MAX_PATH] = {};
    ::GetTempPathA(sizeof(szTemp), szTemp);
    char szFolder[MAX_PATH * 2];
    // The process id keeps parallel test runs apart: temp folder C:\T\, name "open" and id 42 give
    // C:\T\nuv-e2e-open-42. Whatever an earlier run left under that name is removed first.
    std::snprintf(szFolder, sizeof(szFolder), "%snuv-e2e-%s-%lu", szTemp, pszName, ::GetCurrentProcessId());
    RemoveTree(szFolder);
    ::CreateDirectoryA(szFolder, nullptr);
    return szFolder;
}

void RemoveTree(const std::string& strFolder)
{
    std::string strFrom = strFolder;
    // SHFileOperation reads pFrom as a list ended by two nulls: c_str supplies one and this pushes
    // the other.
    strFrom.push_back('\0');
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = strFrom.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationA(&op);
}

bool WriteFileBytes(const std::string& strPath, const std::string& strBytes)
{
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bOk = std::fwrite(strBytes.data(), 1, strBytes.size(), pFile) == strBytes.size();
    // A write can fail only when the buffer is flushed at fclose, so both results decide success.
    return std::fclose(pFile) == 0 && bOk;
}

bool SetLastWriteFromNow(const std::string& strPath, int nSeconds)
{
    const HANDLE hFile = ::CreateFileA(strPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER when = {};
    when.LowPart = ft.dwLowDateTime;
    when.HighPart = ft.dwHighDateTime;
    // File times count 100-ns units, so 2 seconds adds 20,000,000. A negative count wraps through
    // the unsigned addition and moves the time back by the same amount.
    when.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(nSeconds) * 10000000LL);
    ft.dwLowDateTime = when.LowPart;
    ft.dwHighDateTime = when.HighPart;
    const bool bOk = ::SetFileTime(hFile, nullptr, nullptr, &ft) != FALSE;
    ::CloseHandle(hFile);
    return bOk;
}

bool ReadFileBytes(const std::string& strPath, std::string& strBytes)
{
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (!pFile)
        return false;
    strBytes.clear();
    char ar[65536];
    // Reads in 64 KB blocks until fread returns 0, so a file of any size is read whole.
    for (size_t n; (n = std::fread(ar, 1, sizeof(ar), pFile)) > 0;)
        strBytes.append(ar, n);
    std::fclose(pFile);
    return true;
}

// Does nothing for an object that was never started. Otherwise it closes the program politely
// first and forces it to end only when that fails within 5 s.
CScrivoraProcess::~CScrivoraProcess()
{
    if (!m_pi.hProcess)
        return;
    if (IsRunning() && !Close(5000))
    {
        // Whatever the program left on screen keeps it from ending: end it, so that the next test starts clean.
        ::TerminateProcess(m_pi.hProcess, 99);
        ::WaitForSingleObject(m_pi.hProcess, 5000);
    }
    ::CloseHandle(m_pi.hThread);
    ::CloseHandle(m_pi.hProcess);
}

bool CScrivoraProcess::Start(const std::string& strArguments, const std::string& strFolder)
{
    const std::string strExe = GetScrivoraPath();
    // The program path is quoted so that spaces in it do not split the command line.
    std::string strCommand = "\"" + strExe + "\"";
    if (!strArguments.empty())
        strCommand += " " + strArguments;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    // CreateProcessA may write into the command line, so it gets a writable, null-terminated copy.
    std::vector<char> arCommand(strCommand.begin(), strCommand.end());
    arCommand.push_back('\0');
    if (!::CreateProcessA(strExe.c_str(), arCommand.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          strFolder.empty() ? nullptr : strFolder.c_str(), &si, &m_pi))
        return false;
    ::WaitForInputIdle(m_pi.hProcess, 15000);
    return true;
}

DWORD CScrivoraProcess::WaitForExit(DWORD dwTimeoutMs)
{
    // A never-started object and a time-out both answer STILL_ACTIVE.
    if (!m_pi.hProcess || ::WaitForSingleObject(m_pi.hProcess, dwTimeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD dwCode = 0;
    ::GetExitCodeProcess(m_pi.hProcess, &dwCode);
    return dwCode;
}

bool CScrivoraProcess::IsRunning() const
{
    // A zero-time wait that times out means the process handle is not yet signalled, so the
    // process still runs.
    return m_pi.hProcess && ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

HWND CScrivoraProcess::FindWindow(const char* pszClass, const char* pszTitle) const
{
    FindData data = {m_pi.dwProcessId, pszClass, pszTitle, nullptr};
    ::EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&data));
    return data.hFound;
}

// After a match it waits for the process to be idle, at most 2 s, so the window can take input at
// once. It gives null early when the process has ended, because no window can appear after that.
HWND CScrivoraProcess::WaitForWindow(const char* pszClass, const char* pszTitle, DWORD dwTimeoutMs) const
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        if (const HWND hWnd = FindWindow(pszClass, pszTitle))
        {
            ::WaitForInputIdle(m_pi.hProcess, 2000);
            return hWnd;
        }
        if (!IsRunning() || ::GetTickCount() - dwStart > dwTimeoutMs)
            return nullptr;
        ::Sleep(kPollMs);
    }
}

// An already ended process counts as closed. Without a main window nothing is posted and it only
// waits for the exit.
bool CScrivoraProcess::Close(DWORD dwTimeoutMs)
{
    if (!IsRunning())
        return true;
    const HWND hMain = FindWindow(kMainClass, nullptr);
    if (hMain)
        ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    return WaitForExit(dwTimeoutMs) != STILL_ACTIVE;
}

// Modifiers go down in the order Ctrl, Shift, Alt before the key and come up in reverse after it,
// so the key is seen with all of them held.
void PressKey(WORD wVirtualKey, bool bCtrl, bool bShift, bool bAlt)
{
    if (bCtrl)
        SendKey(VK_CONTROL, false);
    if (bShift)
        SendKey(VK_SHIFT, false);
    if (bAlt)
        SendKey(VK_MENU, false);
    SendKey(wVirtualKey, false);
    SendKey(wVirtualKey, true);
    if (bAlt)
        SendKey(VK_MENU, true);
    if (bShift)
        SendKey(VK_SHIFT, true);
    if (bCtrl)
        SendKey(VK_CONTROL, true);
    ::Sleep(20);
}

// Each character is sent as a Unicode key press and release with the byte as its character code,
// so no keyboard layout is involved. Newlines become Return key presses instead.
void TypeText(const std::string& strText)
{
    for (char ch : strText)
    {
        if (ch == '\n')
        {
            PressKey(VK_RETURN);
            continue;
        }
        INPUT arInput[2] = {};
        for (int i = 0; i < 2; i++)
        {
            arInput[i].type = INPUT_KEYBOARD;
            arInput[i].ki.wScan = static_cast<WORD>(static_cast<unsigned char>(ch));
            arInput[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
        }
        ::SendInput(2, arInput, sizeof(INPUT));
        ::Sleep(5);
    }
}

// Moves the pointer to a screen point and waits (up to a second) until the system has it there, so
// that a button pressed next is pressed at that point.
static void MovePointer(const POINT& pt)
{
    // Under Wine's virtual desktop the display's pointer follows a move a little later than the
    // system's: a step next to the point first, then the point, and time for both to arrive.
    SendMouse(MOUSEEVENTF_MOVE, pt.x + 1, pt.y);
    ::Sleep(30);
    SendMouse(MOUSEEVENTF_MOVE, pt.x, pt.y);
    // Waits up to 50 × 20 ms for the cursor to report the target point, then 150 ms more so the
    // program sees it there.
    for (int i = 0; i < 50; i++)
    {
        POINT ptNow = {};
        if (::GetCursorPos(&ptNow) && ptNow.x == pt.x && ptNow.y == pt.y)
            break;
        ::Sleep(20);
    }
    ::Sleep(150);
}

void MovePointerAway()
{
    // Five pixels inside the corner keeps the point on the screen.
    MovePointer(POINT{::GetSystemMetrics(SM_CXSCREEN) - 5, ::GetSystemMetrics(SM_CYSCREEN) - 5});
}

void ClickClient(HWND hWnd, int x, int y, bool bRight)
{
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    MovePointer(pt);
    // The button events carry the same point, so the pointer stays put during the click.
    SendMouse(bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, pt.x, pt.y);
    SendMouse(bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, pt.x, pt.y);
    ::Sleep(20);
}

void MiddleClickClient(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    MovePointer(pt);
    SendMouse(MOUSEEVENTF_MIDDLEDOWN, pt.x, pt.y);
    SendMouse(MOUSEEVENTF_MIDDLEUP, pt.x, pt.y);
    ::Sleep(20);
}

void HoverClient(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    MovePointer(pt);
}

void DragClient(HWND hWnd, int x1, int y1, int x2, int y2, bool bAlt, HWND hWndTo)
{
    POINT pt1 = {x1, y1};
    POINT pt2 = {x2, y2};
    ::ClientToScreen(hWnd, &pt1);
    ::ClientToScreen(hWndTo ? hWndTo : hWnd, &pt2);
    // The midpoint is one pixel lower: dragging from (10,20) to (110,20) passes through (60,21).
    POINT ptMiddle = {(pt1.x + pt2.x) / 2, (pt1.y + pt2.y) / 2 + 1};
    MovePointer(pt1);
    if (bAlt)
        SendKey(VK_MENU, false);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt1.x, pt1.y);
    ::Sleep(60);
    MovePointer(ptMiddle);
    MovePointer(pt2);
    SendMouse(MOUSEEVENTF_LEFTUP, pt2.x, pt2.y);
    if (bAlt)
        SendKey(VK_MENU, true);
    ::Sleep(20);
}

void DoubleClickClient(HWND hWnd, int x, int y)
{
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    MovePointer(pt);
    // Two clicks sent back to back with no pause, so they fall within the double-click time.
    for (int i = 0; i < 2; i++)
    {
        SendMouse(MOUSEEVENTF_LEFTDOWN, pt.x, pt.y);
        SendMouse(MOUSEEVENTF_LEFTUP, pt.x, pt.y);
    }
    ::Sleep(20);
}

void TurnWheel(HWND hWnd, int x, int y, int nDelta)
{
    POINT pt = {x, y};
    ::ClientToScreen(hWnd, &pt);
    MovePointer(pt);
    // At the pointer's own position: a wheel turn with a relative move of nothing can leave the
    // system's idea of the pointer behind the next moves.
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((pt.x * 65535 + cx / 2) / std::max(1, cx - 1));
    input.mi.dy = static_cast<LONG>((pt.y * 65535 + cy / 2) / std::max(1, cy - 1));
    // A negative delta is stored as its two's complement; the wheel data is read back as signed.
    input.mi.mouseData = static_cast<DWORD>(nDelta);
    input.mi.dwFlags = MOUSEEVENTF_WHEEL | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
    ::Sleep(20);
}

void ClickChild(HWND hWndChild)
{
    RECT rc = {};
    ::GetClientRect(hWndChild, &rc);
    // Half the client width and height, in client coordinates.
    ClickClient(hWndChild, (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2);
}

bool Activate(HWND hWnd)
{
    // Only the foreground request: attaching to the program's input or moving its windows from here
    // can wait on the program while the program waits on an activation of its own.
    const bool bOk = ::SetForegroundWindow(hWnd) != FALSE;
    // Waits up to 20 × 25 ms for the window to come to the front. The result is only whether the
    // request was accepted, not whether it arrived.
    for (int i = 0; i < 20 && ::GetForegroundWindow() != hWnd; i++)
        ::Sleep(25);
    ::Sleep(50);
    return bOk;
}

void Settle(HANDLE hProcess, DWORD dwMs)
{
    ::Sleep(dwMs);
    // A null handle gives just the pause.
    if (hProcess)
        ::WaitForInputIdle(hProcess, 5000);
}

std::string GetWindowTextOf(HWND hWnd)
{
    // WM_GETTEXT, not GetWindowText: for another process's controls the latter answers the text
    // the control was created with, not what it holds now.
    char sz[1024] = {};
    DWORD_PTR nResult = 0;
    ::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(sz), reinterpret_cast<LPARAM>(sz), SMTO_ABORTIFHUNG, 5000, &nResult);
    return sz;
}

std::string GetClassNameOf(HWND hWnd)
{
    char sz[256] = {};
    ::GetClassNameA(hWnd, sz, sizeof(sz));
    return sz;
}

HWND FindFirstPane(HWND hDocumentWindow)
{
    const HWND hSplitter = ::GetDlgItem(hDocumentWindow, 0xE900);
    // Two lookups by the same id: first the splitter in the document window, then its pane.
    return hSplitter ? ::GetDlgItem(hSplitter, 0xE900) : nullptr;
}

HWND FindChildById(HWND hParent, int nID)
{
    struct Data
    {
        int nID;
        HWND hFound;
    } data = {nID, nullptr};
    ::EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* p = reinterpret_cast<Data*>(lParam);
            if (::GetDlgCtrlID(hWnd) != p->nID)
                return TRUE;
            p->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&data));
    return data.hFound;
}

HWND FindChildByClass(HWND hParent, const char* pszClass)
{
    struct Data
    {
        const char* pszClass;
        HWND hFound;
    } data = {pszClass, nullptr};
    ::EnumChildWindows(
        hParent,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* p = reinterpret_cast<Data*>(lParam);
            if (GetClassNameOf(hWnd) != p->pszClass)
                return TRUE;
            p->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&data));
    return data.hFound;
}

bool WaitForTitle(HWND hWnd, const std::string& strTitle, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    // Gives up when the time-out passes or the window is destroyed, so a closed window does not
    // hold the test for the full time.
    while (GetWindowTextOf(hWnd) != strTitle)
    {
        if (::GetTickCount() - dwStart > dwTimeoutMs || !::IsWindow(hWnd))
            return false;
        ::Sleep(kPollMs);
    }
    return true;
}

std::string GetStatusBarPaneText(HWND hStatusBar, int nPane)
{
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hStatusBar, &dwProcessId);
    // SB_GETTEXTA writes to a pointer that is read inside the status bar's process, so the buffer
    // must be allocated there and read back.
    const HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcessId);
    if (!hProcess)
        return std::string();
    const LRESULT lLength = ::SendMessageA(hStatusBar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(nPane), 0);
    // The low word of the answer is the text length; one more byte holds the terminator.
    const SIZE_T nBytes = static_cast<SIZE_T>(LOWORD(lLength)) + 1;
    void* pRemote = ::VirtualAllocEx(hProcess, nullptr, nBytes, MEM_COMMIT, PAGE_READWRITE);
    std::string strText;
    if (pRemote)
    {
        ::SendMessageA(hStatusBar, SB_GETTEXTA, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(pRemote));
        // One extra zero byte keeps the copy terminated even when fewer bytes are read.
        std::vector<char> ar(nBytes + 1, '\0');
        SIZE_T nRead = 0;
        if (::ReadProcessMemory(hProcess, pRemote, ar.data(), nBytes, &nRead))
            strText = ar.data();
        ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    }
    ::CloseHandle(hProcess);
    return strText;
}

Screenshot CaptureWindow(HWND hWnd)
{
    Screenshot shot;
    RECT rc = {};
    // Failure or an empty window rectangle gives a zero-size picture with no pixels.
    if (!::GetWindowRect(hWnd, &rc))
        return shot;
    shot.nWidth = rc.right - rc.left;
    shot.nHeight = rc.bottom - rc.top;
    if (shot.nWidth <= 0 || shot.nHeight <= 0)
        return shot;
    // What the screen shows where the window is (the window must not be covered).
    const HDC hScreen = ::GetDC(nullptr);
    const HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = shot.nWidth;
    // A negative height makes the rows top-down, so row 0 is the window's top row.
    bmi.bmiHeader.biHeight = -shot.nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    const HBITMAP hBitmap = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    const HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, shot.nWidth, shot.nHeight, hScreen, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    const auto* p = static_cast<const uint32_t*>(pBits);
    shot.arPixels.assign(p, p + static_cast<size_t>(shot.nWidth) * static_cast<size_t>(shot.nHeight));
    // The top byte is cleared so pixels compare equal whatever it held after the copy.
    for (uint32_t& n : shot.arPixels)
        n &= 0x00FFFFFF;
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    return shot;
}

RECT ChildRectIn(HWND hWndOuter, HWND hWndChild)
{
    RECT rcOuter = {};
    RECT rcChild = {};
    ::GetWindowRect(hWndOuter, &rcOuter);
    ::GetWindowRect(hWndChild, &rcChild);
    ::OffsetRect(&rcChild, -rcOuter.left, -rcOuter.top);
    return rcChild;
}

HWND GetDriverWindow()
{
    // The window lives on a thread of its own that pumps its messages, so that the program under
    // test never waits on it while activation moves between the two.
    static HWND s_hWnd = nullptr;
    if (s_hWnd && ::IsWindow(s_hWnd))
        return s_hWnd;
    // A manual-reset event that the window thread sets once the window exists, whether creation
    // worked or not.
    HANDLE hReady = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Start
    {
        HANDLE hReady;
        HWND* phWnd;
    };
    // Static, because a thread still starting after the 10 s wait gave up must not read a dead
    // stack frame. It points at the static handle that later calls return.
    static Start s_start;
    s_start = {hReady, &s_hWnd};
    const HANDLE hThread = ::CreateThread(
        nullptr, 0,
        [](LPVOID pv) -> DWORD {
            auto* pStart = static_cast<Start*>(pv);
            WNDCLASSA wc = {};
            wc.lpfnWndProc = ::DefWindowProcA;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "NuvE2EDriverWindow";
            ::RegisterClassA(&wc);
            *pStart->phWnd = ::CreateWindowA("NuvE2EDriverWindow", "Driver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 900, 600, 100,
                                             80, nullptr, nullptr, wc.hInstance, nullptr);
            ::SetEvent(pStart->hReady);
            MSG msg;
            // Runs until WM_QUIT or an error, so the window keeps answering messages for the life
            // of the test program.
            while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessageA(&msg);
            return 0;
        },
        &s_start, 0, nullptr);
    ::WaitForSingleObject(hReady, 10000);
    ::CloseHandle(hReady);
    // Closing the handle does not stop the thread; the window keeps running on it.
    if (hThread)
        ::CloseHandle(hThread);
    return s_hWnd;
}

std::vector<HWND> GetDocumentWindows(HWND hMain)
{
    std::vector<HWND> arWindows;
    const HWND hClient = FindChildByClass(hMain, "MDIClient");
    // Walks the MDI client's children in Z-order through GW_HWNDNEXT and skips hidden ones.
    for (HWND h = hClient ? ::GetWindow(hClient, GW_CHILD) : nullptr; h; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        if (::IsWindowVisible(h))
            arWindows.push_back(h);
    }
    return arWindows;
}

bool WaitForDocumentCount(HWND hMain, size_t nCount, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    while (GetDocumentWindows(hMain).size() != nCount)
    {
        if (::GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        ::Sleep(50);
    }
    return true;
}

HWND GetFileDialogNameEdit(HWND hDialog)
{
    const HWND hName = FindChildById(hDialog, 0x47C);   // cmb13, the name box
    const HWND hEdit = hName ? FindChildByClass(hName, "Edit") : nullptr;
    // Uses the edit inside the combo box when there is one, and otherwise looks up the plain edit
    // control.
    return hEdit ? hEdit : FindChildById(hDialog, 0x480);   // edt1
}

bool FocusFileDialogNameField(HWND hDialog)
{
    // Keys only: a mouse click on the dialog while it is still busy has been seen to end it.
    const HWND hEdit = GetFileDialogNameEdit(hDialog);
    const DWORD dwThread = ::GetWindowThreadProcessId(hDialog, nullptr);
    // Reads the focus of the dialog's thread; GetFocus would see only this thread's focus.
    auto hasFocus = [&]
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(dwThread, &info) && info.hwndFocus == hEdit;
    };
    // Up to four rounds, each one activating the dialog, pressing Alt+N and polling for 2 s (40 ×
    // 50 ms). It stops early once the dialog is destroyed.
    for (int nAttempt = 0; nAttempt < 4 && ::IsWindow(hDialog); nAttempt++)
    {
        Activate(hDialog);
        if (hasFocus())
            return true;
        PressKey('N', false, false, true);
        for (int i = 0; i < 40; i++)
        {
            if (hasFocus())
                return true;
            ::Sleep(50);
        }
    }
    // Without an edit to compare against, this reports no focus.
    return hEdit && hasFocus();
}

namespace
{
// Types the text into the dialog's name field, replacing what it holds, and checks that it
// arrived before Return is pressed (input can be lost while the dialog is still busy).
bool TypeIntoNameField(HWND hDialog, const std::string& strText)
{
    const HWND hEdit = GetFileDialogNameEdit(hDialog);
    bool bTyped = false;
    for (int nAttempt = 0; nAttempt < 4 && !bTyped && ::IsWindow(hDialog); nAttempt++)
    {
        if (!FocusFileDialogNameField(hDialog))
            continue;
        // Home and then Shift+End select the field's line, so the typed text replaces what the
        // field held.
        PressKey(VK_HOME);
        PressKey(VK_END, false, true);
        TypeText(strText);
        // The program may be slow to take the keys: wait for them before judging.
        for (int i = 0; i < 100 && !bTyped; i++)
        {
            // Without a found edit nothing can be checked, so the typing is taken as done.
            bTyped = !hEdit || GetWindowTextOf(hEdit) == strText;
            if (!bTyped)
                ::Sleep(50);
        }
    }
    if (bTyped)
        PressKey(VK_RETURN);
    else
        std::printf("the name field holds \"%s\" instead of \"%s\" (dialog %s)\n", GetWindowTextOf(hEdit).c_str(),
                    strText.c_str(), ::IsWindow(hDialog) ? "open" : "gone");
    return bTyped;
}
}

bool AnswerFileDialog(HWND hDialog, const std::string& strFolder, const std::string& strNames)
{
    if (!strFolder.empty())
    {
        // The folder goes in first and is confirmed with Return; the pause lets the dialog switch
        // folders before the names are typed.
        if (!TypeIntoNameField(hDialog, strFolder))
            return false;
        ::Sleep(300);
    }
    return TypeIntoNameField(hDialog, strNames);
}

HWND WaitForMessageBox(const CScrivoraProcess& app, DWORD dwTimeoutMs)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        struct Data
        {
            DWORD dwProcessId;
            HWND hFound;
        } data = {app.GetProcessId(), nullptr};
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                auto* p = reinterpret_cast<Data*>(lParam);
                DWORD dwProcessId = 0;
                ::GetWindowThreadProcessId(hWnd, &dwProcessId);
                // A message box is taken to be a visible dialog-class window of the process that
                // has a child with id 0xFFFF, the control GetMessageBoxText reads.
                if (dwProcessId != p->dwProcessId || !::IsWindowVisible(hWnd) || GetClassNameOf(hWnd) != "#32770" ||
                    !::GetDlgItem(hWnd, 0xFFFF))
                    return TRUE;
                p->hFound = hWnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&data));
        if (data.hFound)
            return data.hFound;
        if (!app.IsRunning() || ::GetTickCount() - dwStart > dwTimeoutMs)
            return nullptr;
        ::Sleep(kPollMs);
    }
}

std::string GetMessageBoxText(HWND hBox)
{
    return GetWindowTextOf(::GetDlgItem(hBox, 0xFFFF));
}

bool ReadAppDword(const char* pszSection, const char* pszValue, DWORD& dwValue)
{
    const HKEY hKey = OpenAppSection(pszSection, KEY_READ);
    if (!hKey)
        return false;
    DWORD dwType = 0;
    DWORD dwSize = sizeof(dwValue);
    // Fails when the value is missing, too big for a DWORD, or of another type.
    const LONG lResult = ::RegQueryValueExA(hKey, pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &dwSize);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS && dwType == REG_DWORD;
}

bool ReadAppString(const char* pszSection, const char* pszValue, std::string& strValue)
{
    const HKEY hKey = OpenAppSection(pszSection, KEY_READ);
    if (!hKey)
        return false;
    char sz[2048] = {};
    DWORD dwType = 0;
    // One byte is kept back, so the zero-filled buffer stays terminated even when the stored data
    // is not.
    DWORD dwSize = sizeof(sz) - 1;
    const LONG lResult = ::RegQueryValueExA(hKey, pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(sz), &dwSize);
    ::RegCloseKey(hKey);
    // Assigned even when the read fails: a section that exists but lacks the value leaves an empty
    // string. A missing section leaves strValue unchanged.
    strValue = sz;
    return lResult == ERROR_SUCCESS && dwType == REG_SZ;
}

static bool WriteAppValue(const char* pszSection, const char* pszValue, DWORD dwType, const void* pData, DWORD nBytes)
{
    const std::string strPath = std::string(kAppKey) + "\\" + pszSection;
    HKEY hKey = nullptr;
    // Creates the section key when it is missing, so writes work on a fresh machine.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, strPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG lResult = ::RegSetValueExA(hKey, pszValue, 0, dwType, static_cast<const BYTE*>(pData), nBytes);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

bool WriteAppDword(const char* pszSection, const char* pszValue, DWORD dwValue)
{
    return WriteAppValue(pszSection, pszValue, REG_DWORD, &dwValue, sizeof(dwValue));
}

bool WriteAppBinary(const char* pszSection, const char* pszValue, const void* pData, DWORD nBytes)
{
    return WriteAppValue(pszSection, pszValue, REG_BINARY, pData, nBytes);
}

// SHDeleteKeyA removes the key with all its subkeys.
void DeleteAppSettings()
{
    ::SHDeleteKeyA(HKEY_CURRENT_USER, kAppKey);
}
}
