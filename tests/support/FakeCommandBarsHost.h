// A command-bars host without windows, for tests, benchmarks and fuzz targets of the control model:
// bars are plain objects holding their controls, menus are built in memory, executions and timers
// are recorded.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "commandbars/NUVCommandBarsHost.h"
#include "commandbars/NUVCommandBarsOptions.h"
#include "commandbars/NUVControlAction.h"
#include "commandbars/NUVControls.h"
#include "commandbars/NUVImageManager.h"
#include "commandbars/NUVMenuSource.h"

// The bar of these programs: the control model knows bars only by pointer, and the windows of the
// real program are not linked here.
class CNUVCommandBar
{
public:
    // Each bar creates its own controls collection, names itself as their parent, and gives up
    // that one reference in the destructor.
    CNUVCommandBar() : m_pControls(new CNUVControls) { m_pControls->SetParent(this); }
    ~CNUVCommandBar() { m_pControls->InternalRelease(); }
    // Copying is deleted because two bars would release the same controls collection.
    CNUVCommandBar(const CNUVCommandBar&) = delete;
    CNUVCommandBar& operator=(const CNUVCommandBar&) = delete;
    CNUVControls* GetControls() const { return m_pControls; }

private:
    CNUVControls* m_pControls;
};

// A menu held in memory.
class CFakeMenu : public INUVMenuSource
{
public:
    // The submenu is shared, so copies of a menu, such as the ones LoadMenuResource returns, point
    // at the same submenus.
    struct Item
    {
        NUV_MENUITEM item;
        std::shared_ptr<CFakeMenu> pSubMenu;
    };

    // Each builder returns the menu, so items can be chained. Commands get an ID and text.
    CFakeMenu& Command(UINT nID, LPCTSTR pszText)
    {
        Item entry;
        entry.item.nID = nID;
        entry.item.strText = pszText;
        m_arItems.push_back(entry);
        return *this;
    }
    CFakeMenu& Separator()
    {
        Item entry;
        entry.item.bSeparator = TRUE;
        m_arItems.push_back(entry);
        return *this;
    }
    CFakeMenu& Popup(LPCTSTR pszText, std::shared_ptr<CFakeMenu> pSubMenu)
    {
        Item entry;
        entry.item.strText = pszText;
        entry.item.bHasSubMenu = TRUE;
        entry.pSubMenu = std::move(pSubMenu);
        m_arItems.push_back(entry);
        return *this;
    }
    // The last item added, to set its flags.
    NUV_MENUITEM& Last() { return m_arItems.back().item; }

    int GetItemCount() const override { return static_cast<int>(m_arItems.size()); }
    // An index out of range returns FALSE and leaves item untouched.
    BOOL GetItem(int nIndex, NUV_MENUITEM& item) const override
    {
        if (nIndex < 0 || nIndex >= GetItemCount())
            return FALSE;
        item = m_arItems[static_cast<size_t>(nIndex)].item;
        return TRUE;
    }
    // Returns null for an index out of range or an item without a submenu. Otherwise the shared
    // submenu is wrapped, so the caller owns the wrapper while the submenu stays shared.
    std::unique_ptr<INUVMenuSource> GetSubMenu(int nIndex) const override
    {
        if (nIndex < 0 || nIndex >= GetItemCount() || !m_arItems[static_cast<size_t>(nIndex)].pSubMenu)
            return nullptr;
        return std::make_unique<CSharedMenu>(m_arItems[static_cast<size_t>(nIndex)].pSubMenu);
    }

private:
    // A view of a shared menu, handed out as the owned submenu.
    class CSharedMenu : public INUVMenuSource
    {
    public:
        // Forwards every call to the shared menu.
        explicit CSharedMenu(std::shared_ptr<CFakeMenu> pMenu) : m_pMenu(std::move(pMenu)) {}
        int GetItemCount() const override { return m_pMenu->GetItemCount(); }
        BOOL GetItem(int nIndex, NUV_MENUITEM& item) const override { return m_pMenu->GetItem(nIndex, item); }
        std::unique_ptr<INUVMenuSource> GetSubMenu(int nIndex) const override { return m_pMenu->GetSubMenu(nIndex); }

    private:
        std::shared_ptr<CFakeMenu> m_pMenu;
    };

    std::vector<Item> m_arItems;
};

class CFakeCommandBarsHost : public INUVCommandBarsHost
{
public:
    // Creates the options, actions and image manager. The destructor releases each one with
    // InternalRelease.
    CFakeCommandBarsHost()
        : m_pOptions(new CNUVCommandBarsOptions), m_pActions(new CNUVControlActions), m_pImages(new CNUVImageManager)
    {
    }
    ~CFakeCommandBarsHost() override
    {
        // The bars are destroyed first, while the objects released below still exist.
        m_arBars.clear();
        m_pActions->InternalRelease();
        m_pOptions->InternalRelease();
        m_pImages->InternalRelease();
    }

    // A top-level bar of this host.
    CNUVControls* NewBar()
    {
        // The host owns the bar. Its controls get this host, and the returned pointer stays valid
        // until the host is destroyed.
        m_arBars.push_back(std::make_unique<CNUVCommandBar>());
        m_arBars.back()->GetControls()->SetHost(this);
        return m_arBars.back()->GetControls();
    }

    CNUVCommandBarsOptions* GetOptions() override { return m_pOptions; }
    // Returns null unless a test sets m_bActionsEnabled, which starts FALSE.
    CNUVControlActions* GetActions() override { return m_bActionsEnabled ? m_pActions : nullptr; }
    BOOL IsCustomizing() const override { return m_bCustomizing; }
    CNUVImageManager* GetImageManager() override { return m_pImages; }

    // Counts popup bars. The caller hands each one back to ReleaseBar, which deletes it.
    CNUVCommandBar* CreatePopupBar(CNUVControl*) override
    {
        m_nPopupBarsMade++;
        return new CNUVCommandBar;
    }
    void ReleaseBar(CNUVCommandBar* pBar) override { delete pBar; }
    // A null bar gives null controls.
    CNUVControls* GetBarControls(CNUVCommandBar* pBar) override { return pBar ? pBar->GetControls() : nullptr; }
    // Counts layout requests and redraw requests.
    void OnControlsChanged(CNUVControls*) override { m_nLayouts++; }
    void RedrawControl(CNUVControl*) override { m_nRedraws++; }

    std::unique_ptr<INUVMenuSource> LoadMenuResource(UINT nID) override
    {
        // An unknown ID returns null and is not counted. A known ID returns a fresh copy of the
        // stored menu, whose submenus stay shared.
        auto it = m_mapMenus.find(nID);
        if (it == m_mapMenus.end())
            return nullptr;
        m_nMenuLoads++;
        return std::make_unique<CFakeMenu>(*it->second);
    }
    // Never supplies a control of its own.
    CNUVControl* OnCreateControl(NUV_CONTROL_CREATE_INFO&) override { return nullptr; }
    void OnControlCreated(NUV_CONTROL_CREATE_INFO&) override { m_nControlsCreated++; }

    // Records the ID of each executed control, in order.
    void ExecuteControl(CNUVControl* pControl) override { m_arExecuted.push_back(pControl->GetID()); }
    // Only one repeat timer is remembered. A new start replaces the previous control and interval.
    void StartRepeatTimer(CNUVControl* pControl, UINT nInterval) override
    {
        m_pTimerControl = pControl;
        m_nTimerInterval = nInterval;
    }
    void StopRepeatTimer(CNUVControl* pControl) override
    {
        // Stopping clears the timer only when it belongs to the same control.
        if (m_pTimerControl == pControl)
            m_pTimerControl = nullptr;
    }
    // Fires the repeat timer as the bar's window would.
    void TickRepeatTimer()
    {
        // After a stop, a tick does nothing.
        if (m_pTimerControl)
            m_pTimerControl->OnRepeatTimer();
    }

    // Hands out copies of the lists and the active ID that the test set up.
    void GetMDIChildren(std::vector<NUV_MDICHILD_INFO>& arChildren, UINT& nActiveID) override
    {
        arChildren = m_arChildren;
        nActiveID = m_nActiveChild;
    }
    void GetRecentFiles(std::vector<NUV_RECENTFILE_INFO>& arFiles) override { arFiles = m_arRecentFiles; }
    void GetToolbarList(std::vector<NUV_TOOLBAR_INFO>& arBars) override { arBars = m_arToolbars; }
    void ToggleToolbar(CNUVCommandBar* pBar) override { m_arToggled.push_back(pBar); }

    // The fields are public, so tests can set up the host and read back what it recorded.
    CNUVCommandBarsOptions* m_pOptions;
    CNUVControlActions* m_pActions;
    CNUVImageManager* m_pImages;
    BOOL m_bActionsEnabled = FALSE;
    BOOL m_bCustomizing = FALSE;
    // Menus by resource ID, for LoadMenuResource.
    std::map<UINT, std::shared_ptr<CFakeMenu>> m_mapMenus;
    std::vector<NUV_MDICHILD_INFO> m_arChildren;
    UINT m_nActiveChild = 0;
    std::vector<NUV_RECENTFILE_INFO> m_arRecentFiles;
    std::vector<NUV_TOOLBAR_INFO> m_arToolbars;
    std::vector<int> m_arExecuted;
    std::vector<CNUVCommandBar*> m_arToggled;
    // The control whose repeat timer is running, or null.
    CNUVControl* m_pTimerControl = nullptr;
    UINT m_nTimerInterval = 0;
    int m_nPopupBarsMade = 0;
    int m_nLayouts = 0;
    int m_nRedraws = 0;
    int m_nMenuLoads = 0;
    int m_nControlsCreated = 0;

private:
    // Owns the top-level bars made by NewBar.
    std::vector<std::unique_ptr<CNUVCommandBar>> m_arBars;
};
