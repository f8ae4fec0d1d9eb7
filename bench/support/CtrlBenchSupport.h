// Stand-ins for the edit control's window in benchmarks: a fixed-pitch measure (7 pixels, bold 8
// unless uniform), a canvas that counts what it would draw, a host with a string for a clipboard.
#pragma once

#include <string>
#include <string_view>

#include "editor/control/NUVLexoraCanvas.h"
#include "editor/control/NUVLexoraCtrlHost.h"
#include "editor/control/NUVTextMeasure.h"

// Supplies the edit control's benchmarks with a text measure that gives every byte the same width,
// a canvas that only tallies the paint plans it is given, and a host whose window calls do nothing
// and whose clipboard is two members. The canvas and the host each own a separate CBenchMeasure,
// so clearing m_bUniform on one leaves the other unchanged. Widths are per byte, not per
// character, so a multibyte UTF-8 character is as wide as its byte count. Rows are kRowHeight
// pixels tall.
constexpr int kRowHeight = 16;

class CBenchMeasure : public INUVTextMeasure
{
public:
    NUV_TEXT_METRICS GetMetrics() override
    {
        NUV_TEXT_METRICS metrics;
        metrics.nRowHeight = kRowHeight;
        metrics.nAveCharWidth = 7;
        metrics.nSpaceWidth = 7;
        metrics.nUniformAdvance = m_bUniform ? 7 : 0;
        return metrics;
    }
    // Writes the cumulative right edge of each byte and reports all bytes as fitting: three bytes
    // give 7, 14, 21, or 8, 16, 24 when bold (weight 600 or more) and m_bUniform is FALSE.
    int GetCharExtents(const NUV_FONT_STYLE& style, const char*, int nBytes, int* pExtents) override
    {
        const int nWidth = (!m_bUniform && style.lfWeight >= 600) ? 8 : 7;
        for (int i = 0; i < nBytes; i++)
            pExtents[i] = (i + 1) * nWidth;
        return nBytes;
    }
    // Matches the last extent GetCharExtents would give for the same bytes and style, so width and
    // extents agree.
    int GetTextWidth(const NUV_FONT_STYLE& style, const char*, int nBytes) override
    {
        return nBytes * ((!m_bUniform && style.lfWeight >= 600) ? 8 : 7);
    }
    // When TRUE, GetMetrics reports a uniform advance of 7 and bold text is no wider; when FALSE
    // the advance is reported as 0 and bold bytes take 8 pixels.
    BOOL m_bUniform = TRUE;
};

// Counts the steps and the text it would draw.
class CBenchCanvas : public INUVLexoraCanvas
{
public:
    // The counters add up over every call and are never reset here, so a benchmark reads or clears
    // them itself.
    void Execute(const CNUVLexoraPaintPlan& plan) override
    {
        m_nSteps += plan.GetItems().size();
        for (const NUV_PAINT_ITEM& item : plan.GetItems())
            m_nTextBytes += item.nTextLength;
    }
    INUVTextMeasure& GetMeasure() override { return m_measure; }
    BOOL IsPrinting() const override { return FALSE; }
    void* GetNativeHandle() const override { return nullptr; }
    CBenchMeasure m_measure;
    size_t m_nSteps = 0;
    size_t m_nTextBytes = 0;
};

class CBenchHost : public INUVLexoraCtrlHost
{
public:
    BOOL HasWindow() const override { return TRUE; }
    CRect GetClientArea() const override { return m_rcClient; }
    // Every notification counts as handled, with a result of 0.
    BOOL SendNotifyToParent(NUV_NMHDR&, LRESULT& lResult) override
    {
        lResult = 0;
        return TRUE;
    }
    void Redraw(BOOL) override {}
    void SetScrollBar(BOOL, const NUV_SCROLLBAR_INFO&) override {}
    void ShowScrollBars(BOOL, BOOL) override {}
    void StartTimer(UINT, UINT) override {}
    void StopTimer(UINT) override {}
    void SetCaret(const CRect*) override {}
    INUVTextMeasure* GetLayoutMeasure() override { return &m_measure; }
    // The clipboard: a string.
    BOOL SetClipboardText(std::string_view text, BOOL bColumn) override
    {
        m_strClipboard.assign(text.data(), text.size());
        m_bColumn = bColumn;
        return TRUE;
    }
    // Hands back the last text and column flag stored by SetClipboardText, or an empty string and
    // FALSE if nothing was stored yet.
    BOOL GetClipboardText(CString& strText, BOOL& bColumn) override
    {
        strText = CString(m_strClipboard);
        bColumn = m_bColumn;
        return TRUE;
    }
    // Returned as is by GetClientArea; it stays default-constructed until a benchmark sets it.
    CRect m_rcClient;
    CBenchMeasure m_measure;
    std::string m_strClipboard;
    BOOL m_bColumn = FALSE;
};

