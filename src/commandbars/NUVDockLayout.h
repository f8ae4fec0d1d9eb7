// The rows of a dock bar: where each docked toolbar goes, how a row that is too long is compressed,
// and when a toolbar has to go to a line of its own.
#pragma once

#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/Types.h"

// A toolbar as a dock row sees it. Sizes and rectangles are in the dock bar's own coordinates
// (a vertical dock bar's rows are columns: its bars answer with their real width and height).
class INUVDockedBar
{
public:
    virtual ~INUVDockedBar() = default;
    // The bar's size for nLength pixels along the row in a layout mode (NUV_LM_...).
    virtual CSize CalcBarLayout(int nLength, DWORD dwMode) = 0;
    // Whether the bar can hide controls that do not fit (its length can shrink).
    virtual BOOL CanHideControls() const = 0;
    // Whether the bar fills the free length of its row.
    virtual BOOL IsStretched() const = 0;
    // The bar's last docked rectangle: its preferred place along the row.
    virtual CRect GetPreferredRect() const = 0;
};

// Where a bar goes.
struct NUV_DOCK_PLACE
{
    INUVDockedBar* pBar = nullptr;
    CRect rc;            // in the dock bar
    int nLength = 0;     // the length it was laid out with
    int nRowThickness = 0;
};

// Lays out the rows of a dock bar. arBars lists the visible bars row by row, a null ending each
// row (leading and repeated nulls are allowed). nLength is the length available along the rows.
// dwMode is the frame's request (NUV_LM_HORZ | NUV_LM_HORZDOCK, or NUV_LM_VERTDOCK, plus
// NUV_LM_STRETCH); with bCommit the bars are also laid out at their places (NUV_LM_COMMIT) and
// arPlaces lists them. The result is the dock bar's size: its thickness across the rows, and along
// them 0x7FFF when stretched and 0 otherwise.
CSize NUVCalcDockBarLayout(const std::vector<INUVDockedBar*>& arBars, int nLength, DWORD dwMode, BOOL bCommit,
                           std::vector<NUV_DOCK_PLACE>* parPlaces);

// The result of laying out one row.
struct NUV_DOCK_ROW_RESULT
{
    int nThickness = 0;
    INUVDockedBar* pWrapBar = nullptr;   // a bar that must go to the next line (nothing placed then)
    std::vector<NUV_DOCK_PLACE> arPlaces;  // in the row's order of places, left to right
};
// One row at nOffset across the dock bar; bars in the row's order.
NUV_DOCK_ROW_RESULT NUVCalcDockRow(const std::vector<INUVDockedBar*>& arRow, int nOffset, int nLength, BOOL bHorizontal);
