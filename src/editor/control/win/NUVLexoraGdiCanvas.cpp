/*
 * Carries out a paint plan item by item with GDI calls on one device context. The constructor
 * saves the context's state and sets transparent background mode; every text step assumes that
 * mode and sets it back afterwards. The destructor restores the saved state before deleting the
 * cached pen and halftone brush, so neither is still selected when it is deleted. Fonts are
 * selected through the measure object and images come from the paint manager's marks list. One pen
 * and one pattern brush are reused for as long as their colours stay the same.
 */
#include "editor/control/win/NUVLexoraGdiCanvas.h"

#include "editor/control/win/NUVLexoraWinPaintManager.h"

namespace
{
RECT ToRECT(const NUV_RECT& rc)
{
    return RECT{rc.left, rc.top, rc.right, rc.bottom};
}
}

CNUVLexoraGdiCanvas::CNUVLexoraGdiCanvas(HDC hDC, CNUVLexoraWinPaintManager* pPaintManager, BOOL bPrinting)
    : m_hDC(hDC), m_pPaintManager(pPaintManager), m_bPrinting(bPrinting), m_measure(hDC, pPaintManager)
{
    if (m_hDC)
    {
        // A zero from SaveDC means there is nothing to restore, and the destructor checks for
        // that.
        m_nSavedDC = ::SaveDC(m_hDC);
        ::SetBkMode(m_hDC, TRANSPARENT);
    }
}

CNUVLexoraGdiCanvas::~CNUVLexoraGdiCanvas()
{
    // RestoreDC runs first because it selects the context's own pen back, so the cached pen is no
    // longer in use when it is deleted.
    if (m_hDC && m_nSavedDC)
        ::RestoreDC(m_hDC, m_nSavedDC);
    if (m_hPen)
        ::DeleteObject(m_hPen);
    if (m_hHalftone)
        ::DeleteObject(m_hHalftone);
}

// Draws no text with ETO_OPAQUE, which paints the rectangle in the background colour; the
// background colour is left set to clr.
void CNUVLexoraGdiCanvas::Fill(const RECT& rc, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

void CNUVLexoraGdiCanvas::Halftone(const RECT& rc, COLORREF clrEven, COLORREF clrOdd)
{
    // The brush is rebuilt only when the colour pair changes, so a run of halftone items in the
    // same colours shares one brush.
    if (!m_hHalftone || clrEven != m_clrHalftoneEven || clrOdd != m_clrHalftoneOdd)
    {
        if (m_hHalftone)
            ::DeleteObject(m_hHalftone);
        // An 8 x 8 pattern of the two colours, alternating pixel by pixel.
        struct
        {
            BITMAPINFOHEADER header;
            DWORD arPixels[64];
        } packed = {};
        packed.header.biSize = sizeof(packed.header);
        packed.header.biWidth = 8;
        // A negative height makes the DIB top-down, so row y of arPixels is row y on screen.
        packed.header.biHeight = -8;
        packed.header.biPlanes = 1;
        packed.header.biBitCount = 32;
        packed.header.biCompression = BI_RGB;
        for (int y = 0; y < 8; y++)
        {
            for (int x = 0; x < 8; x++)
            {
                // Pixels (1,0) and (0,1) get clrOdd, while (0,0) and (1,1) get clrEven, which
                // gives a checkerboard.
                const COLORREF clr = ((x + y) & 1) ? clrOdd : clrEven;
                // A 32-bit BI_RGB pixel holds blue in its low byte and red in its third byte, the
                // reverse of a COLORREF's order, so the channels are moved one by one.
                packed.arPixels[y * 8 + x] =
                    (static_cast<DWORD>(GetRValue(clr)) << 16) | (static_cast<DWORD>(GetGValue(clr)) << 8) | GetBValue(clr);
            }
        }
        m_hHalftone = ::CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
        m_clrHalftoneEven = clrEven;
        m_clrHalftoneOdd = clrOdd;
    }
    // The brush origin is reset to 0,0 so the pattern lines up the same way for every item. If the
    // brush could not be made, this item falls back to a plain fill with clrEven, and the null
    // handle makes the next call try again.
    if (m_hHalftone)
    {
        ::SetBrushOrgEx(m_hDC, 0, 0, nullptr);
        ::FillRect(m_hDC, &rc, m_hHalftone);
    }
    else
        Fill(rc, clrEven);
}

HPEN CNUVLexoraGdiCanvas::GetPen(COLORREF clr)
{
    if (!m_hPen || clr != m_clrPen)
    {
        // A pen still selected in the context must not be deleted, so the stock black pen takes
        // its place first.
        if (m_hPen)
        {
            ::SelectObject(m_hDC, ::GetStockObject(BLACK_PEN));
            ::DeleteObject(m_hPen);
        }
        m_hPen = ::CreatePen(PS_SOLID, 1, clr);
        m_clrPen = clr;
    }
    return m_hPen;
}

void CNUVLexoraGdiCanvas::Execute(const CNUVLexoraPaintPlan& plan)
{
    if (!m_hDC)
        return;
    for (const NUV_PAINT_ITEM& item : plan.GetItems())
    {
        const RECT rc = ToRECT(item.rc);
        switch (item.eOp)
        {
        case ENUVPaintOp::Fill:
            Fill(rc, item.clrFore);
            break;
        case ENUVPaintOp::Halftone:
            Halftone(rc, item.clrFore, item.clrBack);
            break;
        case ENUVPaintOp::Text:
        {
            const std::string_view text = plan.GetText(item);
            // The font is selected through the measure so that its record of the selected font
            // stays correct. The background mode is set back to transparent afterwards, as the
            // other items expect.
            m_measure.SelectStyle(item.style);
            ::SetTextColor(m_hDC, item.clrFore);
            ::SetBkColor(m_hDC, item.clrBack);
            ::SetBkMode(m_hDC, item.bOpaque ? OPAQUE : TRANSPARENT);
            ::ExtTextOutA(m_hDC, item.x, item.y, ETO_CLIPPED, &rc, text.data(), static_cast<UINT>(text.size()), nullptr);
            ::SetBkMode(m_hDC, TRANSPARENT);
            break;
        }
        case ENUVPaintOp::LineNumber:
        {
            const std::string_view text = plan.GetText(item);
            m_measure.SelectLineNumberFont();
            ::SetTextColor(m_hDC, item.clrFore);
            ::SetBkMode(m_hDC, TRANSPARENT);
            // DrawTextA takes a writable rectangle, so a copy is passed; the number is
            // right-aligned and centred vertically in the item's rectangle.
            RECT rcText = rc;
            ::DrawTextA(m_hDC, text.data(), static_cast<int>(text.size()), &rcText, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            break;
        }
        case ENUVPaintOp::DottedVLine:
            // Only odd rows are set: for rc.top 10 and rc.bottom 14, the pixels at y 11 and 13 are
            // drawn.
            for (int y = rc.top; y < rc.bottom; y++)
            {
                if (y & 1)
                    ::SetPixelV(m_hDC, item.x, y, item.clrFore);
            }
            break;
        case ENUVPaintOp::Image:
        {
            const HIMAGELIST hImages = m_pPaintManager ? m_pPaintManager->GetMarksImageList() : nullptr;
            // An image index outside the list is skipped rather than drawn.
            if (!hImages || item.nImage < 0 || item.nImage >= ImageList_GetImageCount(hImages))
                break;
            // The clip is narrowed to the item's rectangle for this image only; RestoreDC puts the
            // earlier clip back.
            const int nSaved = ::SaveDC(m_hDC);
            ::IntersectClipRect(m_hDC, rc.left, rc.top, rc.right, rc.bottom);
            ImageList_Draw(hImages, item.nImage, m_hDC, item.x, item.y, ILD_TRANSPARENT);
            ::RestoreDC(m_hDC, nSaved);
            break;
        }
        case ENUVPaintOp::Line:
            ::SelectObject(m_hDC, GetPen(item.clrFore));
            ::MoveToEx(m_hDC, item.x, item.y, nullptr);
            ::LineTo(m_hDC, item.x2, item.y2);
            break;
        case ENUVPaintOp::Rectangle:
        {
            ::SelectObject(m_hDC, GetPen(item.clrFore));
            // The fill brush is made for each item, and it is deleted only after the old brush has
            // been selected back.
            const HBRUSH hBrush = ::CreateSolidBrush(item.clrBack);
            const HGDIOBJ hOld = ::SelectObject(m_hDC, hBrush);
            ::Rectangle(m_hDC, rc.left, rc.top, rc.right, rc.bottom);
            ::SelectObject(m_hDC, hOld);
            ::DeleteObject(hBrush);
            break;
        }
        case ENUVPaintOp::Frame:
        {
            const HBRUSH hBrush = ::CreateSolidBrush(item.clrFore);
            ::FrameRect(m_hDC, &rc, hBrush);
            ::DeleteObject(hBrush);
            break;
        }
        }
    }
}
