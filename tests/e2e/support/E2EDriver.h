// Drives the real program as a person would: starts it, waits for its windows, types, clicks,
// reads titles and texts, takes screenshots, reads the registry, and cleans up.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NUVE2E
{
// The main window's class and the application's registry key.
inline constexpr const char* kMainClass = "Tamberly-Scrivora-Sample";
inline constexpr const char* kAppKey = "Software\\Tamberly Software Sample Applications\\Tamberly Scrivora";

// A picture of a window: 32-bit pixels, top row first.
struct Screenshot
{
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint32_t> arPixels;   // 0x00RRGGBB
    COLORREF GetPixel(int x, int y) const;
    // Number of pixels in the rectangle whose colour is clr.
    int CountColor(const RECT& rc, COLORREF clr) const;
    // Writes a PNG file (for looking at a failure); FALSE when it cannot.
    bool SaveAsPng(const std::string& strPath) const;
};

// One run of the program. The destructor closes it (and anything it left open) and ends the
// process if it does not end by itself.
class CScrivoraProcess
{
public:
    CScrivoraProcess() = default;
    ~CScrivoraProcess();
    CScrivoraProcess(const CScrivoraProcess&) = delete;
    CScrivoraProcess& operator=(const CScrivoraProcess&) = delete;

    // Starts the program with the arguments (already quoted as needed) in the folder.
    bool Start(const std::string& strArguments = "", const std::string& strFolder = "");
    DWORD GetProcessId() const { return m_pi.dwProcessId; }
    HANDLE GetProcess() const { return m_pi.hProcess; }
    // Waits for the process to end; its exit code, or STILL_ACTIVE on time-out.
    DWORD WaitForExit(DWORD dwTimeoutMs);
    bool IsRunning() const;

    // A visible top-level window of this process with the class (null: any) and title (null: any).
    HWND WaitForWindow(const char* pszClass, const char* pszTitle, DWORD dwTimeoutMs = 15000) const;
    HWND FindWindow(const char* pszClass, const char* pszTitle) const;
    HWND WaitForMainWindow(DWORD dwTimeoutMs = 15000) const { return WaitForWindow(kMainClass, nullptr, dwTimeoutMs); }
    // Closes the main window (WM_CLOSE) and waits for the process to end.
    bool Close(DWORD dwTimeoutMs = 15000);

private:
    PROCESS_INFORMATION m_pi{};
};

// The program under test.
std::string GetScrivoraPath();
// A fresh folder for one test's files; removed by RemoveTree.
std::string MakeTempFolder(const char* pszName);
void RemoveTree(const std::string& strFolder);
bool WriteFileBytes(const std::string& strPath, const std::string& strBytes);
// Gives the file a last-write time that many seconds from now, whatever the file system's resolution.
bool SetLastWriteFromNow(const std::string& strPath, int nSeconds);
bool ReadFileBytes(const std::string& strPath, std::string& strBytes);

// Real input through the system's input queue.
void PressKey(WORD wVirtualKey, bool bCtrl = false, bool bShift = false, bool bAlt = false);
void TypeText(const std::string& strText);
// Moves the pointer to the screen's bottom-right corner, away from the program's windows, so that
// what opens next is not hovered by chance.
void MovePointerAway();
// Clicks at a point in the window's client coordinates.
void ClickClient(HWND hWnd, int x, int y, bool bRight = false);
// Clicks there with the middle button.
void MiddleClickClient(HWND hWnd, int x, int y);
// Moves the pointer to a point in the window's client coordinates and leaves it there.
void HoverClient(HWND hWnd, int x, int y);
// Presses the left button at one point of the window and lets it go at another, moving through
// a point between them; with bAlt the Alt key is held from before the press until after the release.
// With hWndTo the second point is in that window's client coordinates.
void DragClient(HWND hWnd, int x1, int y1, int x2, int y2, bool bAlt = false, HWND hWndTo = nullptr);
// Two clicks at one point, within the double-click time.
void DoubleClickClient(HWND hWnd, int x, int y);
// Turns the mouse wheel by nDelta (120 a notch, negative towards the user) over a point of the window.
void TurnWheel(HWND hWnd, int x, int y, int nDelta);
// Clicks the middle of a child window (a button).
void ClickChild(HWND hWndChild);
// Brings the window to the front and gives it the keyboard focus.
bool Activate(HWND hWnd);
// Waits until the process has processed its input.
void Settle(HANDLE hProcess, DWORD dwMs = 150);

std::string GetWindowTextOf(HWND hWnd);
std::string GetClassNameOf(HWND hWnd);
// The child with the control id, searched in depth.
HWND FindChildById(HWND hParent, int nID);
// The first view of a document window: the first pane (0xE900) of its splitter.
HWND FindFirstPane(HWND hDocumentWindow);
HWND FindChildByClass(HWND hParent, const char* pszClass);
// Waits for a condition on the window's title.
bool WaitForTitle(HWND hWnd, const std::string& strTitle, DWORD dwTimeoutMs = 10000);
// The text of a status-bar pane (read through the other process's memory).
std::string GetStatusBarPaneText(HWND hStatusBar, int nPane);

Screenshot CaptureWindow(HWND hWnd);
// The part of a picture of hWndOuter that shows the child window (screen positions compared).
RECT ChildRectIn(HWND hWndOuter, HWND hWndChild);

// A visible window of the test program itself, for taking the activation away from the program.
HWND GetDriverWindow();
// The MDI children of the main window, topmost (most recently active) first.
std::vector<HWND> GetDocumentWindows(HWND hMain);
// Waits until the main window holds that many document windows.
bool WaitForDocumentCount(HWND hMain, size_t nCount, DWORD dwTimeoutMs = 10000);
// The file-name field of a file dialog.
HWND GetFileDialogNameEdit(HWND hDialog);
// Puts the keyboard focus into a file dialog's name field with its mnemonic (Alt+N) and waits
// until it is there; FALSE when it never arrived.
bool FocusFileDialogNameField(HWND hDialog);
// Types a folder (if any) and then the names into a file dialog's name field, each followed by
// Return; FALSE when the typing did not arrive.
bool AnswerFileDialog(HWND hDialog, const std::string& strFolder, const std::string& strNames);
// Waits for a message box of the process and returns it, or null.
HWND WaitForMessageBox(const CScrivoraProcess& app, DWORD dwTimeoutMs = 10000);
std::string GetMessageBoxText(HWND hBox);

// The application's registry values; false when missing.
bool ReadAppDword(const char* pszSection, const char* pszValue, DWORD& dwValue);
bool ReadAppString(const char* pszSection, const char* pszValue, std::string& strValue);
bool WriteAppDword(const char* pszSection, const char* pszValue, DWORD dwValue);
bool WriteAppBinary(const char* pszSection, const char* pszValue, const void* pData, DWORD nBytes);
// Removes every setting of the application, so that a test starts as on a new machine.
void DeleteAppSettings();
}
