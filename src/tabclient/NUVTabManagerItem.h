// CNUVTabManagerItem and CNUVTabManagerNavigateButton: one tab of a strip, and one button at the
// strip's end (scroll arrows, close, buttons of the owner).
#pragma once

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"
#include "framework/base/Types.h"

// Visibility of a navigate button.
enum NUVTabButtonVisibility : int
{
    nuvTabButtonHidden = 0,
    nuvTabButtonWhenNeeded = 1,
    nuvTabButtonAlways = 2
};

// Ids of the strip's own buttons.
enum NUVTabButtonId : int
{
    nuvTabButtonScrollLeft = 0,
    nuvTabButtonScrollRight = 1,
    nuvTabButtonClose = 2,
    nuvTabButtonActiveFiles = 3
};

// Colours of tabs in colour-coded looks: automatic colour k is NUV_TAB_AUTOCOLOR + k.
constexpr COLORREF NUV_TAB_AUTOCOLOR = 0x1000000;

// Reference counted; held by its strip's array.
class CNUVTabManagerItem : public CCmdTarget
{
public:
    CNUVTabManagerItem() = default;

    CString m_strCaption;
    CString m_strToolTip;
    int m_nImageIndex = -1;
    int m_nPos = -1;             // invariant: the index in the strip's array
    BOOL m_bVisible = TRUE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bCanClose = TRUE;
    intptr_t m_nOwnerData = 0;
    void* m_hTabWnd = nullptr;   // the window the tab stands for
    COLORREF m_clrTab = NUV_TAB_AUTOCOLOR;
    CRect m_rcTab;               // set by the layout
    int m_nRow = 0;
    int m_nButtonsWidth = 0;     // the tab's own buttons, measured
    int m_nTabWidth = 0;         // the whole tab, measured
    int m_nCloseVisibility = nuvTabButtonHidden;   // a close button on the tab itself
    // The caption's measured width, valid while the caption and the measure generation are these.
    CString m_strMeasuredCaption;
    int m_nMeasureGeneration = -1;
    int m_nCaptionWidth = 0;

    BOOL IsSelectable() const { return m_bVisible && m_bEnabled; }

protected:
    ~CNUVTabManagerItem() override = default;
};

// Owned by its strip (or by the owner that added it).
class CNUVTabManagerNavigateButton
{
public:
    CNUVTabManagerNavigateButton(int nID, int nVisibility, LPCTSTR pszToolTip)
        : m_nID(nID), m_nVisibility(nVisibility), m_strToolTip(pszToolTip) {}
    virtual ~CNUVTabManagerNavigateButton() = default;

    // Runs when the button is clicked; the strip handles its own ids before calling this.
    virtual void OnExecute() {}

    int m_nID;
    int m_nVisibility;
    CString m_strToolTip;
    BOOL m_bShown = FALSE;     // set by the layout
    BOOL m_bEnabled = TRUE;    // set by the layout
    BOOL m_bHot = FALSE;
    BOOL m_bPressed = FALSE;
    CRect m_rcButton;          // set by the layout; empty when not shown
};
