// Helpers for tests of the Win32 glue: the application object and automatic answers to message boxes.
#pragma once

#include <string>
#include <vector>

#include "framework/win/WinApp.h"
#include "framework/win/WinHeaders.h"

class CFrameWnd;

// The application object of the test program. Tests install it as the main window's owner and
// use its profile; it records the commands that reach it.
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("NuvFrameworkTests") {}
    void OnAppCommand() { m_strLog += "app;"; }
    CString m_strLog;
    DECLARE_MESSAGE_MAP()
};
CTestApp& GetTestApp();

// While it lives, the message boxes of this thread are answered in turn with the given answers
// (the last one for every box after them); the texts shown are kept.
class CMessageBoxAnswer
{
public:
    explicit CMessageBoxAnswer(int nAnswer) : CMessageBoxAnswer(std::vector<int>{nAnswer}) {}
    explicit CMessageBoxAnswer(std::vector<int> arAnswers);
    ~CMessageBoxAnswer();
    CMessageBoxAnswer(const CMessageBoxAnswer&) = delete;
    CMessageBoxAnswer& operator=(const CMessageBoxAnswer&) = delete;

    std::vector<std::string> m_arTexts;

private:
    static LRESULT CALLBACK Hook(int nCode, WPARAM wParam, LPARAM lParam);
    HHOOK m_hHook;
    std::vector<int> m_arAnswers;
};

// Runs the thread's messages until the queue is empty.
void PumpMessages();
// Creates a top-level test frame of the size at the screen's corner, shown without taking the
// activation and painted once. FALSE when the window could not be made.
bool CreateTestFrame(CFrameWnd* pFrame, const char* pszTitle, int cx, int cy);
// Ends a test's workspace: closes every document without saving, destroys the application's main
// window, drops the messages left behind (the quit message among them) and forgets the templates.
void CloseTestWorkspace();
// A fresh folder under the temporary folder.
std::string MakeTestFolder(const char* pszName);
std::string ReadBytes(const std::string& strPath);
void WriteBytes(const std::string& strPath, const std::string& strBytes);
int CountFiles(const std::string& strFolder);
