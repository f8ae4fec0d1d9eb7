// CNUVControlToolbars: the placeholder of the list of toolbars (shown or hidden by a click).
#pragma once

#include "commandbars/NUVControlListPlaceholder.h"

// Created for id 0xE800. Inserts one CNUVControlToolbar per toolbar that can be closed and has its
// context menu: the bar's title as caption, checked while the bar is visible. The items have id 0:
// they toggle their bar and send no command.
class CNUVControlToolbars : public CNUVControlListPlaceholder
{
    DECLARE_DYNCREATE(CNUVControlToolbars)
public:
    CNUVControlToolbars() = default;

    // One toolbar of the list: clicking shows or hides it.
    class CNUVControlToolbar : public CNUVControlButton
    {
    public:
        explicit CNUVControlToolbar(CNUVCommandBar* pBar) : m_pToolbar(pBar) {}
        CNUVCommandBar* GetToolbar() const { return m_pToolbar; }
        void OnExecute() override;

    protected:
        ~CNUVControlToolbar() override = default;

    private:
        CNUVCommandBar* m_pToolbar;   // not owned; the item lives only while the list is shown
    };

protected:
    ~CNUVControlToolbars() override = default;
    int InsertItems(INUVCommandBarsHost* pHost, int nIndex) override;
};
