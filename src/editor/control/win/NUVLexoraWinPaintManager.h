// CNUVLexoraWinPaintManager: the edit control's paint manager with its GDI fonts, images, pen and cursors.
#pragma once

#include <map>

#include "editor/control/NUVLexoraPaintManager.h"
#include "framework/win/DC.h"
#include "framework/win/WinHeaders.h"

// The paint manager every Win32 edit control makes for itself (a host may share one between
// controls). Besides the colours and the font description it owns the GDI objects made from them:
// the editor font and its bold, italic and underlined variants (made once each and kept until the
// font changes), the line-number font, the status-bar font, the image list of the marks (bitmap
// 9700 of the program's resources), the border pen of collapse nodes, and the cursors.
class CNUVLexoraWinPaintManager : public CNUVLexoraPaintManager
{
public:
    // Resource ids of the program that the control uses.
    static constexpr UINT c_nIdbMarks = 9700;
    static constexpr UINT c_nIdcLineSelect = 9702;
    static constexpr UINT c_nIdcDragCopy = 9703;
    static constexpr UINT c_nIdcDragMove = 9704;
    // The marks' images: 20 pixels wide, pure green is transparent.
    static constexpr int c_nMarkImageWidth = 20;
    static constexpr COLORREF c_clrMarksTransparent = RGB(0, 255, 0);

    // Loads the cursors and the status-bar font, makes the default fonts, reads the colours and
    // the font from the profile and loads the marks' images.
    CNUVLexoraWinPaintManager();

    void ReloadImages() override;
    NUV_EDIT_SYSCOLORS GetSystemColors() const override;

    HFONT GetTextFont() const { return static_cast<HFONT>(m_fntText.GetSafeHandle()); }
    HFONT GetLineNumberFont() const { return static_cast<HFONT>(m_fntLineNumbers.GetSafeHandle()); }
    HFONT GetStatusFont() const { return static_cast<HFONT>(m_fntStatus.GetSafeHandle()); }
    // The editor font in a style; made on first use and kept until the font changes. Falls back to
    // the editor font when the variant cannot be made.
    HFONT GetStyleFont(const NUV_FONT_STYLE& style);
    // Changes whenever the fonts are made again (measurements cached for a font compare it).
    DWORD GetFontGeneration() const { return m_dwFontGeneration; }
    HIMAGELIST GetMarksImageList() const { return m_ilMarks; }
    HPEN GetBorderPen() const { return static_cast<HPEN>(m_penBorder.GetSafeHandle()); }
    HCURSOR GetLineSelectCursor() const { return m_hcurLineSelect; }
    HCURSOR GetDragMoveCursor() const { return m_hcurDragMove; }
    HCURSOR GetDragCopyCursor() const { return m_hcurDragCopy; }
    HCURSOR GetBeamCursor() const { return m_hcurBeam; }
    HCURSOR GetArrowCursor() const { return m_hcurArrow; }
    HCURSOR GetNoCursor() const { return m_hcurNo; }

protected:
    ~CNUVLexoraWinPaintManager() override;
    BOOL CreateFonts(const NUV_LOGFONT& lf) override;
    void OnSysColorsChanged() override;

private:
    static LOGFONTA ToLogFont(const NUV_LOGFONT& lf);
    void DeleteStyleFonts();

    CFont m_fntText;
    CFont m_fntLineNumbers;
    CFont m_fntStatus;
    std::map<DWORD, HFONT> m_mapStyleFonts;   // owned: deleted with the fonts
    DWORD m_dwFontGeneration = 0;
    HIMAGELIST m_ilMarks = nullptr;
    CPen m_penBorder;
    HCURSOR m_hcurLineSelect = nullptr;
    HCURSOR m_hcurDragMove = nullptr;
    HCURSOR m_hcurDragCopy = nullptr;
    HCURSOR m_hcurBeam = nullptr;
    HCURSOR m_hcurArrow = nullptr;
    HCURSOR m_hcurNo = nullptr;
};
