// Placing the panes of a status bar: fixed and measured widths, stretching panes and the panes cut
// off at the right edge.
#pragma once

#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/Types.h"

// Pane styles (the framework's values).
constexpr UINT NUV_SBPS_NOBORDERS = 0x100;
constexpr UINT NUV_SBPS_POPOUT = 0x200;
constexpr UINT NUV_SBPS_DISABLED = 0x4000000;
constexpr UINT NUV_SBPS_STRETCH = 0x8000000;
// The border drawn around a pane that has one.
constexpr int NUV_STATUSPANE_BORDER = 2;
// The length a status bar asks for along its edge: all there is.
constexpr int NUV_MAX_STATUSBAR_LENGTH = 32767;

// One pane as the layout sees it. The caller fills the inputs; the layout the outputs.
struct NUV_STATUSPANE_LAYOUT
{
    int nWidth = 0;           // the fixed width, or the measured text width when the pane has none
    UINT nStyle = 0;          // NUV_SBPS_...
    BOOL bVisible = TRUE;
    BOOL bSeparator = TRUE;   // a spacing gap precedes the pane
    CRect rcMargins;          // outside margins: left, top, right, bottom
    // Outputs.
    CRect rcPane;             // empty when cut off or invisible
    BOOL bCutOff = FALSE;
    int nIndex = -1;          // position in the bar
};

// Places the visible panes inside rcBar (the bar's client area without its borders), starting
// at nLeftMargin with nPaneSpacing before every visible pane after the first that asks for it.
// Stretching panes share the free width (an odd pixel goes to the later one); a pane that does
// not fit is cut off with every pane after it, unless it stretches: then it is clipped to the edge.
void NUVCalcStatusBarLayout(std::vector<NUV_STATUSPANE_LAYOUT>& arPanes, const CRect& rcBar, int nLeftMargin, int nPaneSpacing);
