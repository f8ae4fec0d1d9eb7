// CNUVLexoraGdiCanvas: performs the edit control's paint plans with GDI in a device context.
#pragma once

#include "editor/control/NUVLexoraCanvas.h"
#include "editor/control/win/NUVLexoraGdiMeasure.h"
#include "framework/win/WinHeaders.h"

class CNUVLexoraWinPaintManager;

// Draws into a device context (not owned) with the fonts, images and pens of a paint manager.
// The context's objects and modes are put back when the canvas goes.
class CNUVLexoraGdiCanvas : public INUVLexoraCanvas
{
public:
    CNUVLexoraGdiCanvas(HDC hDC, CNUVLexoraWinPaintManager* pPaintManager, BOOL bPrinting = FALSE);
    ~CNUVLexoraGdiCanvas() override;
    CNUVLexoraGdiCanvas(const CNUVLexoraGdiCanvas&) = delete;
    CNUVLexoraGdiCanvas& operator=(const CNUVLexoraGdiCanvas&) = delete;

    void Execute(const CNUVLexoraPaintPlan& plan) override;
    INUVTextMeasure& GetMeasure() override { return m_measure; }
    BOOL IsPrinting() const override { return m_bPrinting; }
    void* GetNativeHandle() const override { return m_hDC; }

private:
    void Fill(const RECT& rc, COLORREF clr);
    void Halftone(const RECT& rc, COLORREF clrEven, COLORREF clrOdd);
    HPEN GetPen(COLORREF clr);

    HDC m_hDC;
    CNUVLexoraWinPaintManager* m_pPaintManager;   // not owned
    BOOL m_bPrinting;
    int m_nSavedDC = 0;
    CNUVLexoraGdiMeasure m_measure;
    HPEN m_hPen = nullptr;          // owned: the pen of the last line colour
    COLORREF m_clrPen = CLR_INVALID;
    HBRUSH m_hHalftone = nullptr;   // owned: the checkerboard of the last two colours
    COLORREF m_clrHalftoneEven = CLR_INVALID;
    COLORREF m_clrHalftoneOdd = CLR_INVALID;
};
