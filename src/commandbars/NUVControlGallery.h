// CNUVControlGallery: a grid of items on a bar, one of which is selected.
#pragma once

#include "commandbars/NUVControl.h"
#include "framework/base/Collections.h"

// Type 10. Items are captions in a grid of equal cells; choosing an item selects it and runs the
// command. Items are given by the program and not saved.
class CNUVControlGallery : public CNUVControl
{
    DECLARE_DYNCREATE(CNUVControlGallery)
public:
    CNUVControlGallery();

    int AddItem(LPCTSTR pszCaption) { return m_arItems.Add(pszCaption); }
    void RemoveAllItems();
    int GetItemCount() const { return m_arItems.GetSize(); }
    CString GetItemCaption(int nIndex) const { return m_arItems.GetAt(nIndex); }
    CSize GetItemSize() const { return m_szItem; }
    void SetItemSize(CSize szItem);
    int GetColumns() const { return m_nColumns; }
    void SetColumns(int nColumns) { m_nColumns = nColumns > 0 ? nColumns : 1; }
    int GetSelectedItem() const { return m_nSelectedItem; }
    // FALSE for an index out of range (-1 clears the selection).
    BOOL SetSelectedItem(int nIndex);
    // The item under a point (bar coordinates), or -1.
    int HitTestItem(CPoint pt) const;

    void OnLButtonUp(CPoint pt) override;
    void Copy(CNUVControl* pSource, BOOL bRecursive) override;

protected:
    ~CNUVControlGallery() override = default;

private:
    CStringArray m_arItems;
    CSize m_szItem = CSize(20, 20);
    int m_nColumns = 4;
    int m_nSelectedItem = -1;
};
