// INUVTextMeasure: pixel metrics of the editor font, the seam between row layout and the platform.
#pragma once

#include "framework/base/Types.h"

// The variant of the editor font a piece of text is drawn in. The face, size and character set are
// those of the editor font; a run of coloured text may make it bold, italic or underlined.
struct NUV_FONT_STYLE
{
    LONG lfWeight = 400;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;

    friend bool operator==(const NUV_FONT_STYLE&, const NUV_FONT_STYLE&) = default;
};

// Metrics of the editor font in its regular style.
struct NUV_TEXT_METRICS
{
    int nRowHeight = 16;        // the font's height: one row
    int nAveCharWidth = 8;      // average character width
    int nSpaceWidth = 6;        // width of one space
    // When every character of every style (bold, italic) advances by the same number of pixels and
    // the code page has single-byte characters only, that number; otherwise 0. Layout then finds
    // the pixel position of a column by arithmetic instead of measuring everything before it.
    int nUniformAdvance = 0;
};

// Measures text in the editor font. The Win32 version wraps a device context with the font's
// variants; tests use a fixed-pitch fake. Text is 8-bit text of the code page in force.
class INUVTextMeasure
{
public:
    virtual ~INUVTextMeasure() = default;
    virtual NUV_TEXT_METRICS GetMetrics() = 0;
    // For each character of the text (a double-byte character once), the width of the text from
    // its start to that character's right edge; writes as many values as there are characters and
    // returns that number.
    virtual int GetCharExtents(const NUV_FONT_STYLE& style, const char* pText, int nBytes, int* pExtents) = 0;
    // The width of the whole text.
    virtual int GetTextWidth(const NUV_FONT_STYLE& style, const char* pText, int nBytes) = 0;
};
