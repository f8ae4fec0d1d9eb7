// CNUVTabPaintManager: the options and the look shared by every tab strip of one owner, and the
// seam through which the strips measure text.
#pragma once

#include <memory>

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"

// Single-line text width of tab captions. The Win32 version measures with the strip's font; tests
// use a fixed pitch.
class INUVTabTextMeasure
{
public:
    virtual ~INUVTabTextMeasure() = default;
    virtual int GetTextWidth(const CString& strText) const = 0;
    virtual int GetTextHeight() const = 0;
};

// Layouts: 0 tabs at their own width, scrolling; 1 shrunk to fit; 2 fixed width; 4 several rows.
enum NUVTabLayout : int
{
    nuvTabLayoutAutoSize = 0,
    nuvTabLayoutSizeToFit = 1,
    nuvTabLayoutFixed = 2,
    nuvTabLayoutMultiRow = 4
};

// Sides of the strip: 0 and 2 are horizontal strips.
enum NUVTabStripSide : int
{
    nuvTabStripTop = 0,
    nuvTabStripLeft = 1,
    nuvTabStripBottom = 2,
    nuvTabStripRight = 3
};

// The metrics of one appearance (tab shapes). The property-page look is the one made here; other
// numbers fall back to it.
class CNUVTabAppearanceSet
{
public:
    virtual ~CNUVTabAppearanceSet() = default;
    // Space between the strip's edges and its tabs: left, top, right, bottom along a top strip.
    virtual CRect GetHeaderMargin() const { return CRect(2, 3, 2, 0); }
    // The thickness of a tab across the strip.
    virtual int GetTabHeight(int nTextHeight, int nImageHeight) const;
    // Length of a navigate button along the strip.
    virtual int GetButtonLength() const { return 14; }
};

// Reference counted: the tab client and its workspaces share one.
class CNUVTabPaintManager : public CCmdTarget
{
public:
    CNUVTabPaintManager();

    // Makes the appearance set of the number (every number gives the property-page look for now;
    // the number is kept).
    void SelectAppearance(int nAppearanceId);
    const CNUVTabAppearanceSet& GetAppearance() const { return *m_pAppearance; }
    // Not owned; must outlive every strip that measures with it. Call again when its font changed:
    // captions are measured again.
    void SetTextMeasure(const INUVTabTextMeasure* pMeasure)
    {
        m_pMeasure = pMeasure;
        m_nMeasureGeneration++;
    }
    const INUVTabTextMeasure* GetTextMeasure() const { return m_pMeasure; }
    // Changes whenever measured widths may have become stale.
    int GetMeasureGeneration() const { return m_nMeasureGeneration; }
    // The next automatic colour number of a new tab (0-7, cycling).
    int NextTabColorIndex() { return m_nTabsAdded++ % 8; }

    BOOL m_bTabImages = TRUE;
    BOOL m_bHighlightHot = FALSE;
    int m_nTipMode = 2;           // 0 never, 1 always, 2 for tabs drawn narrower than measured
    BOOL m_bDragOverSelect = TRUE;
    CSize m_szImage = CSize(16, 16);
    int m_nFixedWidth = 70;
    int m_nWidthMin = 0;          // 0: no limit
    int m_nWidthMax = 0;          // 0: no limit
    CRect m_rcTabPadding = CRect(6, 0, 6, 0);
    int m_nAppearanceId = 0;
    int m_nLayoutMode = nuvTabLayoutAutoSize;
    int m_nStripSide = nuvTabStripTop;

protected:
    ~CNUVTabPaintManager() override = default;

private:
    std::unique_ptr<CNUVTabAppearanceSet> m_pAppearance;
    const INUVTabTextMeasure* m_pMeasure = nullptr;
    int m_nMeasureGeneration = 0;
    int m_nTabsAdded = 0;
};
