/*
 * Builds and keeps the GDI objects the Win32 edit control draws with: the cursors, the text,
 * line-number, status-bar and style fonts, the marks' image list and the collapse-node border pen.
 * CreateFonts replaces the text and line-number fonts from one font description and drops every
 * cached style font. GetStyleFont then makes those again on demand, keyed by weight, italic and
 * underline. The constructor loads the cursors and the status font before calling SetFont,
 * UpdateMetrics and ReloadImages.
 */
#include "editor/control/win/NUVLexoraWinPaintManager.h"

#include <cstring>

#include "framework/win/WinApp.h"

namespace
{
// Packs a style into one map key: the weight's low 16 bits, italic as bit 16 and underline as bit
// 17. For example, weight 700 italic gives 700 + 65536 = 66236.
DWORD StyleKey(const NUV_FONT_STYLE& style)
{
    return static_cast<DWORD>(style.lfWeight & 0xFFFF) | (static_cast<DWORD>(style.lfItalic ? 1 : 0) << 16) |
           (static_cast<DWORD>(style.lfUnderline ? 1 : 0) << 17);
}

HCURSOR LoadOwnCursor(UINT nId, HCURSOR hFallback)
{
    const HCURSOR hCursor = ::LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nId));
    return hCursor ? hCursor : hFallback;
}
}

CNUVLexoraWinPaintManager::CNUVLexoraWinPaintManager()
{
    m_hcurBeam = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32513));    // IDC_IBEAM
    m_hcurArrow = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));   // IDC_ARROW
    m_hcurNo = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32648));      // IDC_NO
    // The program's own cursors fall back to the arrow, so the arrow has to be loaded first.
    m_hcurLineSelect = LoadOwnCursor(c_nIdcLineSelect, m_hcurArrow);
    m_hcurDragMove = LoadOwnCursor(c_nIdcDragMove, m_hcurArrow);
    m_hcurDragCopy = LoadOwnCursor(c_nIdcDragCopy, m_hcurArrow);
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof(ncm);
    // If the metrics can't be read, m_fntStatus stays empty and GetStatusFont returns a null
    // handle.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        m_fntStatus.CreateFontIndirect(&ncm.lfStatusFont);
    SetFont(nullptr, /*bUpdateProfile=*/FALSE);
    UpdateMetrics();
    ReloadImages();
}

CNUVLexoraWinPaintManager::~CNUVLexoraWinPaintManager()
{
    DeleteStyleFonts();
    if (m_ilMarks)
        ImageList_Destroy(m_ilMarks);
}

LOGFONTA CNUVLexoraWinPaintManager::ToLogFont(const NUV_LOGFONT& lf)
{
    static_assert(sizeof(LOGFONTA) == sizeof(NUV_LOGFONT), "the same layout");
    LOGFONTA lfWin;
    std::memcpy(&lfWin, &lf, sizeof(lfWin));
    return lfWin;
}

void CNUVLexoraWinPaintManager::DeleteStyleFonts()
{
    for (const auto& [dwKey, hFont] : m_mapStyleFonts)
        ::DeleteObject(hFont);
    m_mapStyleFonts.clear();
}

BOOL CNUVLexoraWinPaintManager::CreateFonts(const NUV_LOGFONT& lf)
{
    const LOGFONTA lfWin = ToLogFont(lf);
    CFont fntText;
    CFont fntNumbers;
    // Both new fonts are made before anything is replaced, so a failure returns FALSE and leaves
    // the old fonts and the style cache untouched.
    if (!fntText.CreateFontIndirect(&lfWin) || !fntNumbers.CreateFontIndirect(&lfWin))
        return FALSE;
    m_fntText.DeleteObject();
    m_fntText.Attach(fntText.Detach());
    m_fntLineNumbers.DeleteObject();
    m_fntLineNumbers.Attach(fntNumbers.Detach());
    // Style fonts were derived from the old description, so they are dropped. The generation rises
    // so that measurements cached for the old font no longer match.
    DeleteStyleFonts();
    m_dwFontGeneration++;
    return TRUE;
}

HFONT CNUVLexoraWinPaintManager::GetStyleFont(const NUV_FONT_STYLE& style)
{
    const NUV_LOGFONT& lf = GetLogFont();
    // The current font's own style is served by the text font and never enters the map; italic and
    // underline are compared as 0 or 1.
    if (style.lfWeight == lf.lfWeight && style.lfItalic == (lf.lfItalic ? 1 : 0) && style.lfUnderline == (lf.lfUnderline ? 1 : 0))
        return GetTextFont();
    const DWORD dwKey = StyleKey(style);
    const auto it = m_mapStyleFonts.find(dwKey);
    if (it != m_mapStyleFonts.end())
        return it->second;
    LOGFONTA lfWin = ToLogFont(lf);
    lfWin.lfWeight = style.lfWeight;
    lfWin.lfItalic = style.lfItalic;
    lfWin.lfUnderline = style.lfUnderline;
    const HFONT hFont = ::CreateFontIndirectA(&lfWin);
    // Nothing is cached on failure, so the next call tries to create the variant again.
    if (!hFont)
        return GetTextFont();
    m_mapStyleFonts[dwKey] = hFont;
    return hFont;
}

void CNUVLexoraWinPaintManager::ReloadImages()
{
    if (m_ilMarks)
    {
        ImageList_Destroy(m_ilMarks);
        m_ilMarks = nullptr;
    }
    const HBITMAP hBitmap = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(c_nIdbMarks), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hBitmap)
        return;   // no marks' images: marks are not drawn
    BITMAP bm = {};
    ::GetObjectA(hBitmap, sizeof(bm), &bm);
    // One image is c_nMarkImageWidth wide and as tall as the bitmap, or 13 when no height is read.
    // The image list keeps its own copy of the images, so the bitmap is deleted afterwards.
    m_ilMarks = ImageList_Create(c_nMarkImageWidth, bm.bmHeight > 0 ? bm.bmHeight : 13, ILC_COLOR24 | ILC_MASK, 3, 1);
    if (m_ilMarks)
        ImageList_AddMasked(m_ilMarks, hBitmap, c_clrMarksTransparent);
    ::DeleteObject(hBitmap);
}

NUV_EDIT_SYSCOLORS CNUVLexoraWinPaintManager::GetSystemColors() const
{
    NUV_EDIT_SYSCOLORS sys;
    sys.clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    sys.clrWindow = ::GetSysColor(COLOR_WINDOW);
    sys.clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    sys.clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    sys.clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    sys.clrInactiveCaptionText = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    sys.clrInactiveCaption = ::GetSysColor(COLOR_INACTIVECAPTION);
    sys.clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    return sys;
}

void CNUVLexoraWinPaintManager::OnSysColorsChanged()
{
    m_penBorder.DeleteObject();
    m_penBorder.CreatePen(PS_SOLID, 1, GetSysColors().clrBtnShadow);
}
