// CNUVLexoraGdiMeasure: the editor font's metrics and text extents measured in a device context.
#pragma once

#include <vector>

#include "editor/control/NUVTextMeasure.h"
#include "framework/win/WinHeaders.h"

class CNUVLexoraWinPaintManager;

// Measures with the fonts of a paint manager in one device context (not owned). Selects the font
// of the style asked for, and puts the context's first font back when it goes. The metrics are
// kept until the paint manager's fonts change. With a code page of single-byte characters the
// advance of every character of a style is measured once (one extent call over all 256 of them)
// and text is measured by adding advances: the same widths as measuring the text each time,
// without a call per piece.
class CNUVLexoraGdiMeasure : public INUVTextMeasure
{
public:
    CNUVLexoraGdiMeasure(HDC hDC, CNUVLexoraWinPaintManager* pPaintManager);
    ~CNUVLexoraGdiMeasure() override;
    CNUVLexoraGdiMeasure(const CNUVLexoraGdiMeasure&) = delete;
    CNUVLexoraGdiMeasure& operator=(const CNUVLexoraGdiMeasure&) = delete;

    NUV_TEXT_METRICS GetMetrics() override;
    int GetCharExtents(const NUV_FONT_STYLE& style, const char* pText, int nBytes, int* pExtents) override;
    int GetTextWidth(const NUV_FONT_STYLE& style, const char* pText, int nBytes) override;

    // Selects the font of the style (or, with bLineNumbers, the line-number font).
    void SelectStyle(const NUV_FONT_STYLE& style);
    void SelectLineNumberFont();
    HDC GetDC() const { return m_hDC; }
    // Measurements made later use the paint manager's fonts as they are then.
    void SetPaintManager(CNUVLexoraWinPaintManager* pPaintManager);

private:
    void UseFont(HFONT hFont);
    int AdvanceOf(HFONT hFont, const char* pszText);
    // The advances of the style's 256 characters, measured on first use; null when they cannot be.
    const int* GetAdvances(const NUV_FONT_STYLE& style);

    struct ADVANCES
    {
        NUV_FONT_STYLE style;
        std::vector<int> arAdvance;   // 256 entries
    };

    HDC m_hDC;
    CNUVLexoraWinPaintManager* m_pPaintManager;   // not owned
    HGDIOBJ m_hOldFont = nullptr;
    HFONT m_hSelected = nullptr;
    NUV_TEXT_METRICS m_metrics;
    DWORD m_dwMetricsGeneration = 0;
    BOOL m_bMetrics = FALSE;
    std::vector<int> m_arByteExtents;
    int m_nSingleByte = -1;                 // -1 unknown, else whether the code page has single-byte characters only
    std::vector<ADVANCES> m_arAdvances;     // by style, for the fonts of m_dwAdvancesGeneration
    DWORD m_dwAdvancesGeneration = 0;
};
