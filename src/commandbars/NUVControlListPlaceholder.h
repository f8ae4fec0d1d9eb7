// CNUVControlListPlaceholder: a button that stands for a list filled at run time (windows, recent
// files, toolbars) and the helpers that number the list's items.
#pragma once

#include <vector>

#include "commandbars/NUVCommandBarsHost.h"
#include "commandbars/NUVControlButton.h"

namespace NUVControlList
{
// Every '&' doubled, so that the text shows as it is and never makes a mnemonic.
CString EscapeAmpersands(const CString& strText);
// The caption of item n (from 1): n <= 9 "&n text", n == 10 "1&0 text", n > 10 "n text"; the text's
// own '&' are doubled first.
CString FormatItemCaption(int nPosition, const CString& strText);

// One item of the window list.
struct NUV_WINDOWLIST_ITEM
{
    UINT nID = 0;
    CString strCaption;
    BOOL bChecked = FALSE;
};
constexpr int NUV_WINDOWLIST_MAX_ITEMS = 9;
// The items for the visible document windows, in id order from the first document-window id
// (0xFF00; 0x8000 when the active window's id lies in 0x8000-0x802E; 1 when it lies in 1-46),
// at most nine, the active one checked.
std::vector<NUV_WINDOWLIST_ITEM> BuildWindowList(const std::vector<NUV_MDICHILD_INFO>& arChildren, UINT nActiveID);
}

// A placeholder of type 1. Whenever its bar is about to be laid out it removes the temporary
// items it inserted the last time, hides itself (NUV_HIDE_GENERIC) and inserts fresh temporary
// items right after itself; with no items it either hides itself or, when ShowsItselfWhenEmpty,
// stays as it is. While the bars are customized it shows itself instead, so it can be moved.
class CNUVControlListPlaceholder : public CNUVControlButton
{
    DECLARE_DYNAMIC(CNUVControlListPlaceholder)
public:
    void OnMeasure() override;
    // Runs nothing: the items run their commands.
    void OnExecute() override {}

protected:
    ~CNUVControlListPlaceholder() override = default;
    // Inserts the items after this control (at nIndex and on); returns how many.
    virtual int InsertItems(INUVCommandBarsHost* pHost, int nIndex) = 0;
    virtual BOOL ShowsItselfWhenEmpty() const { return FALSE; }
    // Inserts one temporary item; null when the collection refused it.
    CNUVControl* InsertItem(CNUVControl* pItem, int nIndex);
    void RemoveItems();
};
