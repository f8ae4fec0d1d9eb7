/*
 * Binds the input-method calls at run time. The constructor loads imm32.dll and resolves each
 * function by name. Every wrapper forwards to its pointer, or returns 0 when the pointer is
 * missing. The two helpers get the window's input context, apply one setting and release the
 * context again.
 */
#include "editor/control/win/NUVImmWrapper.h"

namespace
{
template <class PFN>
PFN Lookup(HMODULE hModule, const char* pszName)
{
    // With no module every pointer stays null. The cast through void* turns the FARPROC into the
    // typed pointer.
    return hModule ? reinterpret_cast<PFN>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName))) : nullptr;
}
}

CNUVImmWrapper::CNUVImmWrapper()
{
    m_hModule = ::LoadLibraryA("imm32.dll");
    m_pfnImmIsIME = Lookup<PFN_ImmIsIME>(m_hModule, "ImmIsIME");
    m_pfnImmGetContext = Lookup<PFN_ImmGetContext>(m_hModule, "ImmGetContext");
    m_pfnImmReleaseContext = Lookup<PFN_ImmReleaseContext>(m_hModule, "ImmReleaseContext");
    m_pfnImmSetCompositionFontA = Lookup<PFN_ImmSetCompositionFontA>(m_hModule, "ImmSetCompositionFontA");
    m_pfnImmSetCompositionWindow = Lookup<PFN_ImmSetCompositionWindow>(m_hModule, "ImmSetCompositionWindow");
}

CNUVImmWrapper::~CNUVImmWrapper()
{
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}

BOOL CNUVImmWrapper::IsIME(HKL hKL) const
{
    return m_pfnImmIsIME ? m_pfnImmIsIME(hKL) : FALSE;
}

HIMC CNUVImmWrapper::GetContext(HWND hWnd) const
{
    return m_pfnImmGetContext ? m_pfnImmGetContext(hWnd) : nullptr;
}

BOOL CNUVImmWrapper::ReleaseContext(HWND hWnd, HIMC hIMC) const
{
    return m_pfnImmReleaseContext ? m_pfnImmReleaseContext(hWnd, hIMC) : FALSE;
}

BOOL CNUVImmWrapper::SetCompositionFontOf(HIMC hIMC, LOGFONTA* pLogFont) const
{
    return m_pfnImmSetCompositionFontA ? m_pfnImmSetCompositionFontA(hIMC, pLogFont) : FALSE;
}

BOOL CNUVImmWrapper::SetCompositionWindowOf(HIMC hIMC, COMPOSITIONFORM* pForm) const
{
    return m_pfnImmSetCompositionWindow ? m_pfnImmSetCompositionWindow(hIMC, pForm) : FALSE;
}

void CNUVImmWrapper::SetCompositionFont(HWND hWnd, const LOGFONTA& lf) const
{
    const HIMC hIMC = GetContext(hWnd);
    if (!hIMC)
        return;
    // The API takes a non-const pointer, so it is handed a local copy rather than the caller's
    // font.
    LOGFONTA lfCopy = lf;
    SetCompositionFontOf(hIMC, &lfCopy);
    ReleaseContext(hWnd, hIMC);
}

void CNUVImmWrapper::MoveCompositionWindow(HWND hWnd, POINT pt) const
{
    const HIMC hIMC = GetContext(hWnd);
    if (!hIMC)
        return;
    COMPOSITIONFORM form = {};
    // CFS_POINT places the composition window's upper-left corner at ptCurrentPos.
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = pt;
    SetCompositionWindowOf(hIMC, &form);
    ReleaseContext(hWnd, hIMC);
}
