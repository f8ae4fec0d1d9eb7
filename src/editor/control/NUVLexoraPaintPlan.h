// CNUVLexoraPaintPlan: what to draw for a part of the edit control, as a list of primitive steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/control/NUVTextMeasure.h"
#include "framework/base/Geometry.h"
#include "framework/base/Types.h"

// The kinds of steps of a paint plan.
enum class ENUVPaintOp : BYTE
{
    Fill,          // rc in clrFore
    Halftone,      // rc in a checkerboard of clrFore and clrBack pixels (clrFore at even x + y)
    Text,          // the text at (x, y) in the style's font, clipped to rc; clrBack behind it when bOpaque
    LineNumber,    // the text right-aligned and centred vertically in rc, in the line-number font, no background
    DottedVLine,   // one pixel at x for every odd y from rc.top to rc.bottom - 1, in clrFore
    Image,         // mark image nImage with its top-left at (x, y), cut to rc
    Line,          // from (x, y) to (x2, y2), end excluded, 1 pixel in clrFore
    Rectangle,     // rc outlined in clrFore, inside filled with clrBack
    Frame          // rc outlined, 1 pixel in clrFore
};

// One step. Coordinates are pixels of the picture being painted.
struct NUV_PAINT_ITEM
{
    ENUVPaintOp eOp = ENUVPaintOp::Fill;
    BOOL bOpaque = FALSE;
    NUV_FONT_STYLE style;
    NUV_RECT rc{};
    int x = 0;
    int y = 0;
    int x2 = 0;
    int y2 = 0;
    int nImage = 0;
    COLORREF clrFore = 0;
    COLORREF clrBack = 0;
    uint32_t nTextStart = 0;   // the text: bytes of the plan's text store
    uint32_t nTextLength = 0;
};

// The steps of a paint in order, with the text they draw. Building a plan again after Clear
// allocates nothing once the plan has grown to the size it needs.
class CNUVLexoraPaintPlan
{
public:
    void Clear()
    {
        m_arItems.clear();
        m_strText.clear();
    }
    const std::vector<NUV_PAINT_ITEM>& GetItems() const { return m_arItems; }
    std::string_view GetText(const NUV_PAINT_ITEM& item) const
    {
        return std::string_view(m_strText).substr(item.nTextStart, item.nTextLength);
    }

    void AddFill(const NUV_RECT& rc, COLORREF clr)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::Fill);
        item.rc = rc;
        item.clrFore = clr;
    }
    void AddHalftone(const NUV_RECT& rc, COLORREF clrEven, COLORREF clrOdd)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::Halftone);
        item.rc = rc;
        item.clrFore = clrEven;
        item.clrBack = clrOdd;
    }
    void AddText(int x, int y, const NUV_RECT& rcClip, const NUV_FONT_STYLE& style, COLORREF clrText, COLORREF clrBack,
                 BOOL bOpaque, std::string_view text)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::Text);
        item.x = x;
        item.y = y;
        item.rc = rcClip;
        item.style = style;
        item.clrFore = clrText;
        item.clrBack = clrBack;
        item.bOpaque = bOpaque;
        StoreText(item, text);
    }
    void AddLineNumber(const NUV_RECT& rc, COLORREF clrText, std::string_view text)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::LineNumber);
        item.rc = rc;
        item.clrFore = clrText;
        StoreText(item, text);
    }
    void AddDottedVLine(int x, int nTop, int nBottom, COLORREF clr)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::DottedVLine);
        item.rc = NUV_RECT{x, nTop, x + 1, nBottom};
        item.x = x;
        item.clrFore = clr;
    }
    void AddImage(int nImage, int x, int y, const NUV_RECT& rcClip)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::Image);
        item.nImage = nImage;
        item.x = x;
        item.y = y;
        item.rc = rcClip;
    }
    void AddLine(int x1, int y1, int x2, int y2, COLORREF clr)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::Line);
        item.x = x1;
        item.y = y1;
        item.x2 = x2;
        item.y2 = y2;
        item.clrFore = clr;
    }
    void AddRectangle(const NUV_RECT& rc, COLORREF clrBorder, COLORREF clrInside)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::Rectangle);
        item.rc = rc;
        item.clrFore = clrBorder;
        item.clrBack = clrInside;
    }
    void AddFrame(const NUV_RECT& rc, COLORREF clr)
    {
        NUV_PAINT_ITEM& item = Add(ENUVPaintOp::Frame);
        item.rc = rc;
        item.clrFore = clr;
    }

private:
    NUV_PAINT_ITEM& Add(ENUVPaintOp eOp)
    {
        m_arItems.emplace_back();
        m_arItems.back().eOp = eOp;
        return m_arItems.back();
    }
    void StoreText(NUV_PAINT_ITEM& item, std::string_view text)
    {
        item.nTextStart = static_cast<uint32_t>(m_strText.size());
        item.nTextLength = static_cast<uint32_t>(text.size());
        m_strText.append(text);
    }

    std::vector<NUV_PAINT_ITEM> m_arItems;
    std::string m_strText;
};
