/*
 * Keeps a gallery's captions, cell size, column count and selection, and maps points to items in a
 * grid filled row by row from the control's top-left corner. Releasing the mouse over an item
 * selects it before the base release handling runs; a release elsewhere changes no selection.
 */
#include "commandbars/NUVControlGallery.h"

IMPLEMENT_DYNCREATE(CNUVControlGallery, CNUVControl)

CNUVControlGallery::CNUVControlGallery()
{
    m_nType = nuvControlGallery;
}

void CNUVControlGallery::RemoveAllItems()
{
    m_arItems.RemoveAll();
    m_nSelectedItem = -1;
    RedrawParent(TRUE);
}

void CNUVControlGallery::SetItemSize(CSize szItem)
{
    // Sizes with a zero or negative side are ignored, so the cell size that HitTestItem divides by
    // stays positive.
    if (szItem.cx > 0 && szItem.cy > 0)
        m_szItem = szItem;
}

BOOL CNUVControlGallery::SetSelectedItem(int nIndex)
{
    if (nIndex < -1 || nIndex >= m_arItems.GetSize())
        return FALSE;
    if (m_nSelectedItem != nIndex)
    {
        m_nSelectedItem = nIndex;
        RedrawParent(FALSE);
    }
    return TRUE;
}

int CNUVControlGallery::HitTestItem(CPoint pt) const
{
    if (!m_rcControl.PtInRect(pt))
        return -1;
    // With 20x20 cells and 4 columns, a point 45 right and 25 below the corner gives column 2 and
    // row 1, so index 6; column 4 or more lies past the grid and gives -1, as does an index at or
    // past the item count.
    const int nColumn = (pt.x - m_rcControl.left) / m_szItem.cx;
    const int nRow = (pt.y - m_rcControl.top) / m_szItem.cy;
    if (nColumn >= m_nColumns)
        return -1;
    const int nIndex = nRow * m_nColumns + nColumn;
    return nIndex < m_arItems.GetSize() ? nIndex : -1;
}

void CNUVControlGallery::OnLButtonUp(CPoint pt)
{
    if (!m_bTracking)
        return;
    const int nItem = HitTestItem(pt);
    if (nItem >= 0)
        SetSelectedItem(nItem);
    // Off an item, the base receives a point one pixel above and left of the control's rectangle
    // instead of the real one.
    CNUVControl::OnLButtonUp(nItem >= 0 ? pt : CPoint(m_rcControl.left - 1, m_rcControl.top - 1));
}

void CNUVControlGallery::Copy(CNUVControl* pSource, BOOL bRecursive)
{
    CNUVControl::Copy(pSource, bRecursive);
    if (auto* pGallery = DYNAMIC_DOWNCAST(CNUVControlGallery, pSource))
    {
        m_arItems.Copy(pGallery->m_arItems);
        m_szItem = pGallery->m_szItem;
        m_nColumns = pGallery->m_nColumns;
        m_nSelectedItem = pGallery->m_nSelectedItem;
    }
}
