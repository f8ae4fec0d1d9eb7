/*
 * Measures editor text in one device context with fonts taken from the paint manager. UseFont
 * records the font it last selected and the context's first font, which the destructor selects
 * back. GetMetrics keeps its results until the manager's font generation changes. For a
 * single-byte code page, GetAdvances measures the 256 byte advances of a style once and keeps them
 * per style for the current generation. GetCharExtents and GetTextWidth add up those advances, and
 * fall back to GDI extent calls when no table is available.
 */
#include "editor/control/win/NUVLexoraGdiMeasure.h"

#include <algorithm>

#include "editor/control/win/NUVLexoraWinPaintManager.h"
#include "framework/base/CodePage.h"

CNUVLexoraGdiMeasure::CNUVLexoraGdiMeasure(HDC hDC, CNUVLexoraWinPaintManager* pPaintManager)
    : m_hDC(hDC), m_pPaintManager(pPaintManager)
{
}

CNUVLexoraGdiMeasure::~CNUVLexoraGdiMeasure()
{
    if (m_hDC && m_hOldFont)
        ::SelectObject(m_hDC, m_hOldFont);
}

void CNUVLexoraGdiMeasure::SetPaintManager(CNUVLexoraWinPaintManager* pPaintManager)
{
    // Clearing m_hSelected makes the next UseFont select its font even when the handle is the
    // same, and clearing m_bMetrics makes GetMetrics measure again.
    if (pPaintManager == m_pPaintManager)
        return;
    m_pPaintManager = pPaintManager;
    m_bMetrics = FALSE;
    m_hSelected = nullptr;
}

void CNUVLexoraGdiMeasure::UseFont(HFONT hFont)
{
    if (!m_hDC || !hFont || hFont == m_hSelected)
        return;
    const HGDIOBJ hOld = ::SelectObject(m_hDC, hFont);
    // Only the first SelectObject's result is kept, because that is the context's own font, which
    // the destructor puts back; later results are fonts of the paint manager.
    if (!m_hOldFont)
        m_hOldFont = hOld;
    m_hSelected = hFont;
}

void CNUVLexoraGdiMeasure::SelectStyle(const NUV_FONT_STYLE& style)
{
    if (m_pPaintManager)
        UseFont(m_pPaintManager->GetStyleFont(style));
}

void CNUVLexoraGdiMeasure::SelectLineNumberFont()
{
    if (m_pPaintManager)
        UseFont(m_pPaintManager->GetLineNumberFont());
}

int CNUVLexoraGdiMeasure::AdvanceOf(HFONT hFont, const char* pszText)
{
    UseFont(hFont);
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hDC, pszText, 1, &size);
    return size.cx;
}

NUV_TEXT_METRICS CNUVLexoraGdiMeasure::GetMetrics()
{
    if (!m_hDC || !m_pPaintManager)
        return m_metrics;
    // The cached metrics hold as long as the paint manager's font generation is the one they were
    // measured for.
    if (m_bMetrics && m_dwMetricsGeneration == m_pPaintManager->GetFontGeneration())
        return m_metrics;
    const HFONT hText = m_pPaintManager->GetTextFont();
    UseFont(hText);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(m_hDC, &tm);
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hDC, " ", 1, &size);
    // Each value is at least 1, even when the calls fail and leave the zeroed structures as they
    // were.
    m_metrics.nRowHeight = std::max(1, static_cast<int>(tm.tmHeight));
    m_metrics.nAveCharWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
    m_metrics.nSpaceWidth = std::max(1, static_cast<int>(size.cx));
    // Every style advancing every character by one width: the widest and the narrowest letters
    // of each variant agree, and the code page has single-byte characters only.
    m_metrics.nUniformAdvance = 0;
    CPINFO cpInfo = {};
    const BOOL bSingleByte = ::GetCPInfo(CP_ACP, &cpInfo) && cpInfo.MaxCharSize == 1 && !AfxGetCodePage().IsLeadByte(0x81);
    if (bSingleByte)
    {
        const LONG nBaseWeight = m_pPaintManager->GetLogFont().lfWeight;
        int nAdvance = -1;
        BOOL bUniform = TRUE;
        // There are four variants: bit 0 makes the font bold (weight 700) and bit 1 makes it
        // italic. The first advance measured is the reference, and any different advance ends the
        // loop.
        for (int nVariant = 0; nVariant < 4 && bUniform; nVariant++)
        {
            NUV_FONT_STYLE style;
            style.lfWeight = (nVariant & 1) ? 700 : nBaseWeight;
            style.lfItalic = (nVariant & 2) ? 1 : 0;
            const HFONT hFont = m_pPaintManager->GetStyleFont(style);
            for (const char* psz : {"W", "i", "M", " ", "."})
            {
                // For instance, if 'W' measures 8 in the regular font and 'i' measures 4, bUniform
                // becomes FALSE and nUniformAdvance stays 0.
                const int n = AdvanceOf(hFont, psz);
                if (nAdvance < 0)
                    nAdvance = n;
                bUniform = bUniform && n == nAdvance;
            }
        }
        // A zero advance also counts as not uniform.
        m_metrics.nUniformAdvance = bUniform && nAdvance > 0 ? nAdvance : 0;
    }
    m_dwMetricsGeneration = m_pPaintManager->GetFontGeneration();
    m_bMetrics = TRUE;
    return m_metrics;
}

const int* CNUVLexoraGdiMeasure::GetAdvances(const NUV_FONT_STYLE& style)
{
    if (m_nSingleByte < 0)
    {
        CPINFO cpInfo = {};
        // This is decided once for each measure object and kept in m_nSingleByte.
        m_nSingleByte = ::GetCPInfo(CP_ACP, &cpInfo) && cpInfo.MaxCharSize == 1 && !AfxGetCodePage().IsLeadByte(0x81) ? 1 : 0;
    }
    if (!m_nSingleByte || !m_hDC || !m_pPaintManager)
        return nullptr;
    // A new font generation drops every cached style, because those widths were measured with the
    // old fonts.
    if (m_dwAdvancesGeneration != m_pPaintManager->GetFontGeneration())
    {
        m_arAdvances.clear();
        m_dwAdvancesGeneration = m_pPaintManager->GetFontGeneration();
    }
    for (const ADVANCES& advances : m_arAdvances)
    {
        if (advances.style == style)
            return advances.arAdvance.data();
    }
    SelectStyle(style);
    char arBytes[256];
    for (int i = 0; i < 256; i++)
        arBytes[i] = static_cast<char>(i);
    int arExtents[256] = {};
    SIZE size = {};
    // GetTextExtentExPointA fills cumulative extents, where arExtents[i] is the width of bytes 0
    // through i.
    if (!::GetTextExtentExPointA(m_hDC, arBytes, 256, 0, nullptr, arExtents, &size))
        return nullptr;
    ADVANCES advances;
    advances.style = style;
    advances.arAdvance.resize(256);
    for (int i = 0; i < 256; i++)
        advances.arAdvance[static_cast<size_t>(i)] = arExtents[i] - (i > 0 ? arExtents[i - 1] : 0);
    m_arAdvances.push_back(std::move(advances));
    return m_arAdvances.back().arAdvance.data();
}

int CNUVLexoraGdiMeasure::GetCharExtents(const NUV_FONT_STYLE& style, const char* pText, int nBytes, int* pExtents)
{
    if (!m_hDC || nBytes <= 0 || !pText)
        return 0;
    if (const int* pAdvances = GetAdvances(style))
    {
        int x = 0;
        for (int i = 0; i < nBytes; i++)
        {
            // pExtents gets one cumulative extent per byte, so it must hold nBytes ints. The byte
            // is read as unsigned so that bytes 128 to 255 index the upper half of the table.
            x += pAdvances[static_cast<BYTE>(pText[i])];
            pExtents[i] = x;
        }
        return nBytes;
    }
    SelectStyle(style);
    // The member buffer is reused across calls and grown to nBytes.
    m_arByteExtents.resize(static_cast<size_t>(nBytes));
    SIZE size = {};
    if (!::GetTextExtentExPointA(m_hDC, pText, nBytes, 0, nullptr, m_arByteExtents.data(), &size))
        return 0;
    // One extent per character: a double-byte character takes its trail byte's.
    int nChars = 0;
    for (int i = 0; i < nBytes; i++)
    {
        // Example: the bytes A, lead, trail give two entries, A's extent and the trail byte's
        // extent. A lead byte in the last position is counted as a character of its own.
        if (i + 1 < nBytes && AfxGetCodePage().IsLeadByte(static_cast<BYTE>(pText[i])))
            i++;
        pExtents[nChars++] = m_arByteExtents[static_cast<size_t>(i)];
    }
    return nChars;
}

int CNUVLexoraGdiMeasure::GetTextWidth(const NUV_FONT_STYLE& style, const char* pText, int nBytes)
{
    if (!m_hDC || nBytes <= 0 || !pText)
        return 0;
    // The sum equals the last extent that GetCharExtents would give for the same bytes.
    if (const int* pAdvances = GetAdvances(style))
    {
        int x = 0;
        for (int i = 0; i < nBytes; i++)
            x += pAdvances[static_cast<BYTE>(pText[i])];
        return x;
    }
    SelectStyle(style);
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hDC, pText, nBytes, &size);
    return size.cx;
}
