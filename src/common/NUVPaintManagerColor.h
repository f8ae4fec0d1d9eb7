// CNUVPaintManagerColor: a painter's colour with a standard value and an optional custom value.
#pragma once

#include "framework/base/Types.h"

// The effective colour is the custom value when it is set, else the standard one; NUV_COLOR_NOTSET
// (-1) marks a value that is not set. Colours are COLORREF values (0x00BBGGRR).
class CNUVPaintManagerColor
{
public:
    CNUVPaintManagerColor() = default;
    explicit CNUVPaintManagerColor(COLORREF clrStandard) : m_clrStandard(clrStandard) {}

    COLORREF GetStandardColor() const { return m_clrStandard; }
    COLORREF GetCustomColor() const { return m_clrCustom; }
    void SetStandardValue(COLORREF clr) { m_clrStandard = clr; }
    // NUV_COLOR_NOTSET removes the custom value.
    void SetCustomValue(COLORREF clr) { m_clrCustom = clr; }
    BOOL IsCustomValue() const { return m_clrCustom != NUV_COLOR_NOTSET; }
    COLORREF GetEffective() const { return IsCustomValue() ? m_clrCustom : m_clrStandard; }
    operator COLORREF() const { return GetEffective(); }

    friend bool operator==(const CNUVPaintManagerColor&, const CNUVPaintManagerColor&) = default;

private:
    COLORREF m_clrStandard = NUV_COLOR_NOTSET;
    COLORREF m_clrCustom = NUV_COLOR_NOTSET;
};
