// NUV_EDIT_COLORSET: the nine colours of the edit control, and the system colours they start from.
#pragma once

#include "common/NUVPaintManagerColor.h"
#include "framework/base/Types.h"

// The slots of the colour set, in order (the same order as NUV_EDIT_TEXTBLOCK::clrBlock).
enum ENUVEditColorSlot
{
    nuvClrText,
    nuvClrBack,
    nuvClrReadOnlyBack,
    nuvClrHiliteText,
    nuvClrHiliteBack,
    nuvClrInactiveHiliteText,
    nuvClrInactiveHiliteBack,
    nuvClrLineNumberText,
    nuvClrLineNumberBack,
    nuvClrSlotCount
};

// Each colour has a standard value (from the system) and an optional custom value.
struct NUV_EDIT_COLORSET
{
    CNUVPaintManagerColor clrText;
    CNUVPaintManagerColor clrBack;
    CNUVPaintManagerColor clrReadOnlyBack;
    CNUVPaintManagerColor clrHiliteText;
    CNUVPaintManagerColor clrHiliteBack;
    CNUVPaintManagerColor clrInactiveHiliteText;
    CNUVPaintManagerColor clrInactiveHiliteBack;
    CNUVPaintManagerColor clrLineNumberText;
    CNUVPaintManagerColor clrLineNumberBack;

    // A slot of 0..nuvClrSlotCount - 1.
    CNUVPaintManagerColor& operator[](int nSlot) { return this->*Slot(nSlot); }
    const CNUVPaintManagerColor& operator[](int nSlot) const { return this->*Slot(nSlot); }

private:
    static CNUVPaintManagerColor NUV_EDIT_COLORSET::*Slot(int nSlot)
    {
        static CNUVPaintManagerColor NUV_EDIT_COLORSET::*const s_arSlots[nuvClrSlotCount] = {
            &NUV_EDIT_COLORSET::clrText, &NUV_EDIT_COLORSET::clrBack, &NUV_EDIT_COLORSET::clrReadOnlyBack,
            &NUV_EDIT_COLORSET::clrHiliteText, &NUV_EDIT_COLORSET::clrHiliteBack, &NUV_EDIT_COLORSET::clrInactiveHiliteText,
            &NUV_EDIT_COLORSET::clrInactiveHiliteBack, &NUV_EDIT_COLORSET::clrLineNumberText, &NUV_EDIT_COLORSET::clrLineNumberBack};
        return s_arSlots[nSlot >= 0 && nSlot < nuvClrSlotCount ? nSlot : 0];
    }
};

// The system colours the standard values come from.
struct NUV_EDIT_SYSCOLORS
{
    COLORREF clrWindowText = NUVRgb(0, 0, 0);
    COLORREF clrWindow = NUVRgb(255, 255, 255);
    COLORREF clrBtnFace = NUVRgb(240, 240, 240);
    COLORREF clrHighlightText = NUVRgb(255, 255, 255);
    COLORREF clrHighlight = NUVRgb(0, 120, 215);
    COLORREF clrInactiveCaptionText = NUVRgb(0, 0, 0);
    COLORREF clrInactiveCaption = NUVRgb(191, 205, 219);
    COLORREF clrBtnShadow = NUVRgb(160, 160, 160);
};

// The standard value of the line-number colour (red 0, green 130, blue 132).
constexpr COLORREF NUV_LINENUMBER_TEXT_COLOR = 0x848200;
