// NUV_EDIT_TEXTBLOCK: one coloured run of a row, as the text schema hands it to the painter.
#pragma once

#include <vector>

#include "common/NUVLogFont.h"
#include "common/NUVPaintManagerColor.h"

// Columns are 0-based character columns of the row; the run covers [nPos, nNextBlockPos).
// clrBlock holds the painter's nine colour slots (0 text, 1 background, 2 read-only background,
// 3 selected text, 4 selected background, 5 and 6 inactive selection, 7 and 8 line numbers); a
// scheme class replaces the custom values of slots 0, 1, 3 and 4 where it sets a colour. In lf only
// lfWeight (700 bold, 255 not set), lfItalic and lfUnderline (1 set, 255 not set) come from the
// class; the other fields are the painter's.
struct NUV_EDIT_TEXTBLOCK
{
    static constexpr int c_nColorSlots = 9;

    int nPos = 0;
    int nNextBlockPos = 0;
    CNUVPaintManagerColor clrBlock[c_nColorSlots];
    NUV_LOGFONT lf;
};

using CNUVEditTextBlockArray = std::vector<NUV_EDIT_TEXTBLOCK>;
