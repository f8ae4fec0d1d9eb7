// CNUVControlWindowList: the placeholder of the open document windows in the Window menu.
#pragma once

#include "commandbars/NUVControlListPlaceholder.h"

// Created for id 35000. Inserts one button per visible document window (NUVControlList::
// BuildWindowList): id = the window's id, numbered caption, the active window checked, manual
// update, help id and prompt 61215 ("Activate this window"); the first item begins a group.
class CNUVControlWindowList : public CNUVControlListPlaceholder
{
    DECLARE_DYNCREATE(CNUVControlWindowList)
public:
    CNUVControlWindowList() = default;

protected:
    ~CNUVControlWindowList() override = default;
    int InsertItems(INUVCommandBarsHost* pHost, int nIndex) override;
};
