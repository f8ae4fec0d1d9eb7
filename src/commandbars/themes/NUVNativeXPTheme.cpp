/*
 * Draws bar backgrounds and toolbar buttons through the visual-styles library when it is loaded
 * and styles are active, and hands everything else to the default theme. The library is loaded
 * once for the object's life. Theme handles are opened in UpdateMetrics, closed before each
 * reopening and closed again on destruction. Each drawing call looks up DrawThemeBackground again
 * and falls back to the base drawing when the handle or the function is missing, or when the call
 * fails.
 */
#include "commandbars/themes/NUVNativeXPTheme.h"

IMPLEMENT_DYNAMIC(CNUVNativeXPTheme, CNUVDefaultTheme)

namespace
{
using PFNOpenThemeData = HANDLE(WINAPI*)(HWND, LPCWSTR);
using PFNCloseThemeData = HRESULT(WINAPI*)(HANDLE);
using PFNDrawThemeBackground = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
using PFNIsThemeActive = BOOL(WINAPI*)();

// Parts and states of the system's toolbar and rebar styles.
constexpr int kToolbarButton = 1;
// Button state ids passed to DrawThemeBackground together with the toolbar button part.
constexpr int kButtonNormal = 1;
constexpr int kButtonHot = 2;
constexpr int kButtonPressed = 3;
constexpr int kButtonDisabled = 4;
constexpr int kButtonChecked = 5;
constexpr int kButtonHotChecked = 6;
}

CNUVNativeXPTheme::CNUVNativeXPTheme()
{
    m_hUxTheme = ::LoadLibraryA("uxtheme.dll");
}

CNUVNativeXPTheme::~CNUVNativeXPTheme()
{
    CloseThemes();
    if (m_hUxTheme)
        ::FreeLibrary(m_hUxTheme);
}

void CNUVNativeXPTheme::CloseThemes()
{
    // The handles are cleared even when CloseThemeData cannot be found, so no stale handle is used
    // afterwards.
    auto pfnClose = m_hUxTheme ? reinterpret_cast<PFNCloseThemeData>(::GetProcAddress(m_hUxTheme, "CloseThemeData")) : nullptr;
    if (pfnClose)
    {
        if (m_hToolbarTheme)
            pfnClose(m_hToolbarTheme);
        if (m_hRebarTheme)
            pfnClose(m_hRebarTheme);
    }
    m_hToolbarTheme = nullptr;
    m_hRebarTheme = nullptr;
}

void CNUVNativeXPTheme::UpdateMetrics()
{
    // Base metrics come first; the theme handles are closed before they are reopened, so a style
    // change leaves no old handle open.
    CNUVDefaultTheme::UpdateMetrics();
    CloseThemes();
    if (!m_hUxTheme)
        return;
    auto pfnActive = reinterpret_cast<PFNIsThemeActive>(::GetProcAddress(m_hUxTheme, "IsThemeActive"));
    auto pfnOpen = reinterpret_cast<PFNOpenThemeData>(::GetProcAddress(m_hUxTheme, "OpenThemeData"));
    // When styles are off, both handles stay null and every drawing call takes the default path.
    if (!pfnActive || !pfnOpen || !pfnActive())
        return;
    m_hToolbarTheme = pfnOpen(nullptr, L"TOOLBAR");
    m_hRebarTheme = pfnOpen(nullptr, L"REBAR");
}

void CNUVNativeXPTheme::FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    auto pfnDraw = m_hUxTheme ? reinterpret_cast<PFNDrawThemeBackground>(::GetProcAddress(m_hUxTheme, "DrawThemeBackground")) : nullptr;
    // Popups always keep the default menu fill.
    if (!m_hRebarTheme || !pfnDraw || bar.nKind == nuvPaintPopupBar)
    {
        CNUVDefaultTheme::FillCommandBar(pDC, rcBar, bar);
        return;
    }
    const RECT rc = {rcBar.left, rcBar.top, rcBar.right, rcBar.bottom};
    if (FAILED(pfnDraw(m_hRebarTheme, *pDC, 0, 0, &rc, nullptr)))
        CNUVDefaultTheme::FillCommandBar(pDC, rcBar, bar);
}

void CNUVNativeXPTheme::DrawControlBackground(CDC* pDC, const CRect& rc, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar)
{
    auto pfnDraw = m_hUxTheme ? reinterpret_cast<PFNDrawThemeBackground>(::GetProcAddress(m_hUxTheme, "DrawThemeBackground")) : nullptr;
    if (!m_hToolbarTheme || !pfnDraw || bar.nKind == nuvPaintPopupBar)
    {
        CNUVDefaultTheme::DrawControlBackground(pDC, rc, state, bar);
        return;
    }
    // The first matching state wins: disabled, then pressed or open, then checked (hot or not),
    // then hot. Example: an enabled, checked, hot button maps to kButtonHotChecked.
    int nState = kButtonNormal;
    if (!state.bEnabled)
        nState = kButtonDisabled;
    else if (state.bPressed || state.bPopupOpen)
        nState = kButtonPressed;
    else if (state.bChecked)
        nState = state.bHot ? kButtonHotChecked : kButtonChecked;
    else if (state.bHot)
        nState = kButtonHot;
    // Normal and disabled buttons draw no background and leave the bar's fill showing.
    if (nState == kButtonNormal || nState == kButtonDisabled)
        return;
    const RECT r = {rc.left, rc.top, rc.right, rc.bottom};
    if (FAILED(pfnDraw(m_hToolbarTheme, *pDC, kToolbarButton, nState, &r, nullptr)))
        CNUVDefaultTheme::DrawControlBackground(pDC, rc, state, bar);
}
