// The saved arrangement of a frame's toolbars, dock rows and status bar in the application profile,
// written and read apart from the bar windows.
#pragma once

#include <utility>
#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/String.h"

class INUVProfile;

// Stored values never exceed these; a profile that claims more is damaged.
constexpr int NUV_BARLAYOUT_MAX_BARS = 1024;         // toolbar records, and entries of one dock list
constexpr int NUV_BARLAYOUT_MAX_COORD = 1000000;     // any stored position or size, in pixels
constexpr UINT NUV_BARLAYOUT_MAX_BARID = 0xFFFFFF;   // larger ids are given to popups only
constexpr int NUV_BARLAYOUT_NO_MRUWIDTH = 32767;     // MRUWidth when the bar never had one
constexpr int NUV_BARLAYOUT_DOCKS = 4;               // dock bars: top, bottom, left, right

// The state of one toolbar. Positions are screen pixels when floating, else the place kept by its
// dock bar.
struct NUV_BAR_STATE
{
    UINT nBarID = 0;
    BOOL bVisible = TRUE;
    BOOL bFloating = FALSE;
    CPoint ptPos = CPoint(-1, -1);               // -1, -1: no position
    int nMRUWidth = NUV_BARLAYOUT_NO_MRUWIDTH;
    int nMRUDockID = 0;                          // the dock bar it was last docked to (0-3)
    CRect rcMRUDockPos;                          // its rectangle there
    CPoint ptMRUFloatPos;                        // the last floating position
    BOOL bDialogBar = FALSE;
    CSize szDockingClient = CSize(200, 200);     // dialog bars only
    CSize szFloatingClient = CSize(200, 200);

    bool operator==(const NUV_BAR_STATE&) const = default;
};

// The status bar's part of the layout.
struct NUV_STATUSBAR_STATE
{
    BOOL bPresent = FALSE;          // the frame has a status bar
    BOOL bVisible = TRUE;
    BOOL bAllowCustomize = FALSE;   // pane visibility is saved too
    std::vector<std::pair<UINT, BOOL>> arPanes;   // pane id and visible

    bool operator==(const NUV_STATUSBAR_STATE&) const = default;
};

// Everything the profile keeps of the arrangement.
struct NUV_BAR_LAYOUT
{
    std::vector<NUV_BAR_STATE> arBars;
    CSize szScreen;   // the screen when saved; 0, 0 when unknown
    // Per dock bar the ids of its toolbars in order; a 0 ends a row (never two in a row).
    std::vector<UINT> arDockLists[NUV_BARLAYOUT_DOCKS];
    NUV_STATUSBAR_STATE statusBar;

    bool operator==(const NUV_BAR_LAYOUT&) const = default;
};

namespace NUVBarLayout
{
// Writes the layout under the profile name: "%s-Bar%d" per record, "%s-Summary", "%s-DockBar%d" per
// dock bar, the status bar's values in the section "%s". Each section is emptied first, so saving
// the same layout twice leaves the same values; sections of records beyond the new count are removed.
void Save(INUVProfile& profile, LPCTSTR pszProfileName, const NUV_BAR_LAYOUT& layout);

// Reads what Save wrote. Returns FALSE (layout emptied) when nothing was saved or when any stored
// count, id, flag or position is out of range: the bars then keep what the resources gave them.
// A bar id listed more than once in the dock lists keeps its first place only. The status bar's
// state is read only when layout.statusBar.bPresent is set by the caller (with bAllowCustomize).
BOOL Load(INUVProfile& profile, LPCTSTR pszProfileName, NUV_BAR_LAYOUT& layout);

// Scales every saved position from the saved screen size to the current one (when both are known
// and differ), then moves a position whose left (top) lies beyond the work area's right (bottom)
// edge to that edge.
void FitToScreen(NUV_BAR_LAYOUT& layout, CSize szScreen, const CRect& rcWorkArea);
}
