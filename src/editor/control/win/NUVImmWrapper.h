// CNUVImmWrapper: the input-method functions the edit control uses, looked up when the program runs.
#pragma once

#include "framework/win/WinHeaders.h"

#include <imm.h>

// Loads "imm32.dll" at construction and looks up the few functions the control calls; without the
// library, or without a function, the call does nothing and reports 0. Unloads at destruction.
class CNUVImmWrapper
{
public:
    CNUVImmWrapper();
    ~CNUVImmWrapper();
    CNUVImmWrapper(const CNUVImmWrapper&) = delete;
    CNUVImmWrapper& operator=(const CNUVImmWrapper&) = delete;

    BOOL IsIME(HKL hKL) const;
    HIMC GetContext(HWND hWnd) const;
    BOOL ReleaseContext(HWND hWnd, HIMC hIMC) const;
    BOOL SetCompositionFontOf(HIMC hIMC, LOGFONTA* pLogFont) const;
    BOOL SetCompositionWindowOf(HIMC hIMC, COMPOSITIONFORM* pForm) const;

    // The window's input context gets the font for its composition (nothing without a context).
    void SetCompositionFont(HWND hWnd, const LOGFONTA& lf) const;
    // The composition window stands at the point (client coordinates).
    void MoveCompositionWindow(HWND hWnd, POINT pt) const;

private:
    using PFN_ImmIsIME = BOOL(WINAPI*)(HKL);
    using PFN_ImmGetContext = HIMC(WINAPI*)(HWND);
    using PFN_ImmReleaseContext = BOOL(WINAPI*)(HWND, HIMC);
    using PFN_ImmSetCompositionFontA = BOOL(WINAPI*)(HIMC, LOGFONTA*);
    using PFN_ImmSetCompositionWindow = BOOL(WINAPI*)(HIMC, COMPOSITIONFORM*);

    HMODULE m_hModule = nullptr;
    PFN_ImmIsIME m_pfnImmIsIME = nullptr;
    PFN_ImmGetContext m_pfnImmGetContext = nullptr;
    PFN_ImmReleaseContext m_pfnImmReleaseContext = nullptr;
    PFN_ImmSetCompositionFontA m_pfnImmSetCompositionFontA = nullptr;
    PFN_ImmSetCompositionWindow m_pfnImmSetCompositionWindow = nullptr;
};
