// INUVLexoraCanvas: where the edit control's paint plans are drawn (the screen, a printer, a test).
#pragma once

#include "editor/control/NUVLexoraPaintPlan.h"
#include "editor/control/NUVTextMeasure.h"

// A surface that performs paint plans. The Win32 version draws with GDI into a device context;
// tests record the plans. Its measure is that of the editor font on this surface.
class INUVLexoraCanvas
{
public:
    virtual ~INUVLexoraCanvas() = default;
    // Performs the steps of the plan in order.
    virtual void Execute(const CNUVLexoraPaintPlan& plan) = 0;
    virtual INUVTextMeasure& GetMeasure() = 0;
    // TRUE for a printer (or a print preview): backgrounds, selection and separators are left out.
    virtual BOOL IsPrinting() const = 0;
    // The platform's handle of the surface (a device context), handed to a parent that draws the
    // marks of a row itself; null where there is none.
    virtual void* GetNativeHandle() const = 0;
};
