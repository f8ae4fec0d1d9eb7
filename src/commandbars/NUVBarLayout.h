// Placing the controls of a toolbar or menu bar: rows wrapped at groups, the hide mode that drops
// what does not fit, the floating shape searches and the reserved place of the expand button.
#pragma once

#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/Types.h"

// Layout modes: the framework's values, and the two the bars add.
constexpr DWORD NUV_LM_STRETCH = 0x01;
constexpr DWORD NUV_LM_HORZ = 0x02;
constexpr DWORD NUV_LM_MRUWIDTH = 0x04;
constexpr DWORD NUV_LM_HORZDOCK = 0x08;
constexpr DWORD NUV_LM_VERTDOCK = 0x10;
constexpr DWORD NUV_LM_LENGTHY = 0x20;
constexpr DWORD NUV_LM_COMMIT = 0x40;
constexpr DWORD NUV_LM_HIDEWRAP = 0x80;   // hide what does not fit instead of wrapping
constexpr DWORD NUV_LM_BALANCE = 0x100;   // floating: a shape near a square

// What a wrap did.
constexpr DWORD NUV_LAYOUT_WRAPPED = 0x01;   // a row was broken
constexpr DWORD NUV_LAYOUT_HIDDEN = 0x02;    // controls were hidden because they did not fit

// The width of the expand button at the end of a docked toolbar.
constexpr int NUV_EXPAND_BUTTON_THICKNESS = 11;
// The content of a bar without a visible control.
constexpr int NUV_EMPTY_BAR_WIDTH = 23;
constexpr int NUV_EMPTY_BAR_HEIGHT = 22;
// The widest search of the floating shapes.
constexpr int NUV_MAX_BAR_LENGTH = 32767;

// One control as the layout sees it. The caller fills the inputs; the layout the outputs.
struct NUV_BAR_LAYOUT_ITEM
{
    CSize sz;                  // measured size
    BOOL bVisible = TRUE;      // visible, not counting the does-not-fit reason
    BOOL bBeginGroup = FALSE;  // a separator precedes it
    BOOL bWrapRow = FALSE;     // always starts a new row (control flag 0x80)
    // Outputs.
    BOOL bWrap = FALSE;        // first of its row
    BOOL bHidden = FALSE;      // hidden because it did not fit
    CRect rc;                  // place in the bar (empty when hidden or invisible)
    int nRow = -1;
};

// The theme's numbers that the layout needs.
struct NUV_BAR_LAYOUT_METRICS
{
    CRect rcBorders;           // left, top, right, bottom
    CSize szSpacing;           // gap between two controls of a group (cx) and between rows (cy)
    int nSeparator = 6;        // gap before a control (or row) that begins a group
    BOOL bCenter = TRUE;       // centre controls across their row (off for bar flag 0x200000)
};

// A bar's layout request.
struct NUV_BAR_LAYOUT_REQUEST
{
    int nLength = 0;           // the length offered (a width, or a height with NUV_LM_LENGTHY)
    DWORD dwMode = 0;          // NUV_LM_...
    int nMRUWidth = 0;         // the bar's last floating width
    BOOL bVertical = FALSE;    // docked at the left or right: columns instead of rows
    int nMinLength = 0;        // a docked bar keeps at least this length
};

// Lays out controls in rows. Vertical bars are handled by swapping the coordinates.
class CNUVBarLayout
{
public:
    CNUVBarLayout(std::vector<NUV_BAR_LAYOUT_ITEM>& arItems, const NUV_BAR_LAYOUT_METRICS& metrics);

    // The bar size for the request (borders included); the items carry their rectangles after it.
    // Returns the wrap result bits in *pdwResult when given.
    CSize Calc(const NUV_BAR_LAYOUT_REQUEST& request, DWORD* pdwResult = nullptr);

    // Breaks the visible items into rows no wider than nWidth (content width, without borders).
    // In hide mode the items that do not fit are hidden up to the next forced row start.
    // Returns NUV_LAYOUT_WRAPPED and NUV_LAYOUT_HIDDEN bits.
    DWORD WrapControls(int nWidth, BOOL bHide);
    // Places the rows one after another from the borders' top-left corner; returns the content's
    // far corner (borders not yet added on the right and bottom).
    CSize CalcSize();
    // The number of rows of the last wrap.
    int GetRowCount() const;

private:
    // The wrap and size at a content width.
    CSize WrapAndSize(int nWidth, BOOL bHide, DWORD* pdwResult);
    int GapBefore(const NUV_BAR_LAYOUT_ITEM& item) const;
    void Swap();

    std::vector<NUV_BAR_LAYOUT_ITEM>& m_arItems;
    NUV_BAR_LAYOUT_METRICS m_metrics;
};

// The layout of a docked toolbar that shows an expand button when controls do not fit.
struct NUV_EXPAND_LAYOUT
{
    CSize sz;                 // the bar size
    BOOL bExpandButton = FALSE;
    CRect rcExpand;           // the expand button's place when shown
    DWORD dwResult = 0;       // NUV_LAYOUT_... bits
};
// bAlways: the button is always shown (ShowExpandButtonAlways). The request is laid out in hide
// mode; without a commit the size only measures (at least the smallest size plus the button when
// more than one control is visible).
NUV_EXPAND_LAYOUT NUVCalcExpandLayout(std::vector<NUV_BAR_LAYOUT_ITEM>& arItems, const NUV_BAR_LAYOUT_METRICS& metrics,
                                      const NUV_BAR_LAYOUT_REQUEST& request, BOOL bAlways);
