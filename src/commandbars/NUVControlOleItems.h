// CNUVControlOleItems and CNUVControlWorkspaceActions: placeholders for lists this program has no
// items for (the verbs of a selected embedded object; tab-group commands of the tab client).
#pragma once

#include "commandbars/NUVControlListPlaceholder.h"

// Created for id 57872 with the caption "<<OLE VERBS GO HERE>>" in menus. The program embeds no
// objects, so the list is always empty and the placeholder stays hidden outside customization.
class CNUVControlOleItems : public CNUVControlListPlaceholder
{
    DECLARE_DYNCREATE(CNUVControlOleItems)
public:
    CNUVControlOleItems() = default;

protected:
    ~CNUVControlOleItems() override = default;
    int InsertItems(INUVCommandBarsHost*, int) override { return 0; }
};

// Created for id 35002. The program's tab client has no tab groups, so there is nothing to list.
class CNUVControlWorkspaceActions : public CNUVControlListPlaceholder
{
    DECLARE_DYNCREATE(CNUVControlWorkspaceActions)
public:
    CNUVControlWorkspaceActions() = default;

protected:
    ~CNUVControlWorkspaceActions() override = default;
    int InsertItems(INUVCommandBarsHost*, int) override { return 0; }
};
