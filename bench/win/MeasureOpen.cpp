// Measures, in the real program, how long a large file takes from Return in the Open dialog to its
// first lines on screen. Not a test: it prints the figure (make measure-open).
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/E2EDriver.h"

using namespace NUVE2E;

int main(int argc, char** argv)
{
    const long long nMegabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const std::string strFolder = MakeTempFolder("measure-open");
    const std::string strPath = strFolder + "\\big.cpp";
    {
        // About nMegabytes of C-like text in lines of 50 bytes.
        std::string strLine = "    int nValue = Compute(nIndex, \"text\"); // note\r\n";
        std::string strBlock;
        while (strBlock.size() < (1u << 20))
            strBlock += strLine;
        FILE* pFile = std::fopen(strPath.c_str(), "wb");
        for (long long i = 0; i < nMegabytes; i++)
            std::fwrite(strBlock.data(), 1, strBlock.size(), pFile);
        std::fclose(pFile);
    }
    DeleteAppSettings();
    CScrivoraProcess app;
    if (!app.Start())
        return 1;
    const HWND hDialog = app.WaitForWindow("#32770", "Open");
    if (!hDialog)
        return 2;
    // Type the name, then time from Return.
    if (!FocusFileDialogNameField(hDialog))
        return 2;
    TypeText(strPath);
    const DWORD dwStart = ::GetTickCount();
    PressKey(VK_RETURN);
    HWND hMain = nullptr;
    DWORD dwShown = 0;
    for (;;)
    {
        hMain = hMain ? hMain : app.FindWindow(kMainClass, nullptr);
        const HWND hView = hMain && !GetDocumentWindows(hMain).empty() ? FindFirstPane(GetDocumentWindows(hMain).front()) : nullptr;
        if (hView)
        {
            // The first lines are on screen when the view shows dark (text) pixels.
            const Screenshot shot = CaptureWindow(hMain);
            const RECT rc = ChildRectIn(hMain, hView);
            int nDark = 0;
            for (int y = rc.top; y < rc.bottom && y < rc.top + 60; y++)
                for (int x = rc.left; x < rc.right; x++)
                    nDark += GetRValue(shot.GetPixel(x, y)) < 96 ? 1 : 0;
            if (nDark > 50)
            {
                dwShown = ::GetTickCount() - dwStart;
                break;
            }
        }
        if (::GetTickCount() - dwStart > 60000)
            break;
        ::Sleep(20);
    }
    std::printf("%lld MB file: first lines shown %lu ms after Return in the Open dialog\n", nMegabytes,
                static_cast<unsigned long>(dwShown));
    app.Close();
    RemoveTree(strFolder);
    return dwShown ? 0 : 3;
}
