// CNUVControlRecentFileList: the placeholder of the recently used files in the File menu.
#pragma once

#include "commandbars/NUVControlListPlaceholder.h"

// Created for id 57616 in menus and 35003 through Add. Inserts one button per recent file: id =
// 57616 + index, the numbered display name as caption, the full path as tooltip, manual update.
// With no recent files the placeholder keeps showing its own caption.
class CNUVControlRecentFileList : public CNUVControlListPlaceholder
{
    DECLARE_DYNCREATE(CNUVControlRecentFileList)
public:
    CNUVControlRecentFileList() = default;

protected:
    ~CNUVControlRecentFileList() override = default;
    int InsertItems(INUVCommandBarsHost* pHost, int nIndex) override;
    BOOL ShowsItselfWhenEmpty() const override { return TRUE; }
};
