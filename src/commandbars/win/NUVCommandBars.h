// CNUVCommandBars: the manager of one frame's command bars: its toolbars and menu bar, dock bars,
// options, context menus, actions, the command-state updates, popup tracking and the frame hooks.
#pragma once

#include <memory>
#include <vector>

#include "framework/win/FrameWnd.h"

#include "commandbars/NUVCommandBarsHost.h"
#include "commandbars/NUVCommandBarsOptions.h"
#include "commandbars/NUVControlAction.h"
#include "commandbars/win/NUVCommandBarList.h"
#include "commandbars/win/NUVShortcutManager.h"

class CNUVCommandBar;
class CNUVDockBar;
class CNUVImageManager;
class CNUVMenuBar;
class CNUVPaintManager;
class CNUVPopupBar;
class CNUVToolBar;

// Reference counted; the frame (CNUVCommandBarsSiteBase) holds one reference. Lives on the
// user-interface thread. Creates its options, context-menu list, shortcut manager and actions;
// uses the global paint and image managers unless given its own.
class CNUVCommandBars : public CCmdTarget, public INUVCommandBarsHost
{
    DECLARE_DYNCREATE(CNUVCommandBars)
public:
    CNUVCommandBars();

    // Binds the manager to its frame: asks the frame's route whether it handles the Customize
    // command (35001) and whether it lays out right to left.
    virtual void BindSite(CWnd* pSite);
    CWnd* GetSite() const { return m_pSite; }
    // The bar's controls take the shortcut texts of their commands from the shortcut manager
    // (none in context menus unless the options ask for them).
    void UpdateShortcutTexts(CNUVCommandBar* pBar);
    // Creates the four dock bars along the frame's edges; throws the framework's memory exception
    // when a window cannot be made.
    void CreateDockBars();
    CNUVDockBar* GetDockBar(int nPosition) const;

    // The menu bar: made from the menu resource; null (nothing made) on failure.
    CNUVMenuBar* SetMenu(LPCTSTR pszCaption, UINT nMenuID);
    // A new empty toolbar docked at a position (or floating); null on failure.
    CNUVToolBar* Add(LPCTSTR pszCaption, int nPosition, const CRuntimeClass* pToolBarClass = nullptr);
    // A toolbar made by customization or tear-off (the frame may supply it).
    CNUVToolBar* CreateCustomToolBar(LPCTSTR pszCaption, UINT nBarID, BOOL bTearOff);

    int GetCount() const { return static_cast<int>(m_arToolBars.size()); }
    // Null out of range.
    CNUVToolBar* GetAt(int nIndex) const;
    CNUVMenuBar* GetMenuBar() const;
    // The first toolbar with that id; null for 0.
    CNUVToolBar* FindBarById(UINT nBarID) const;
    void Remove(CNUVToolBar* pBar);
    void RemoveAll();
    void ToggleVisible(int nIndex);

    // The frame lays its bars out now, or at the next idle time with bDelay.
    void RelayoutFrame(BOOL bDelay = FALSE);
    // After a system change: every bar measured and drawn again, the frame laid out.
    void RepaintAllBars();

    // A context menu from a Win32 menu, tracked until it closes. With TPM_RETURNCMD the chosen
    // command id is returned instead of being sent (0: none).
    int TrackPopupMenu(HMENU hMenu, UINT nFlags, int x, int y, CWnd* pOwner = nullptr, const CRect* prcExclude = nullptr);
    // The same for a popup bar already filled; the bar is shown and tracked, not released.
    int TrackPopupBar(CNUVPopupBar* pPopup, UINT nFlags, int x, int y, CWnd* pOwner, const CRect* prcExclude);
    // The menu of toolbars at a screen point (right click on a bar).
    void ShowBarListMenu(CPoint ptScreen);

    // Popup tracking shared by the bars: the open popups, innermost last.
    BOOL IsTracking() const { return !m_arTrackStack.empty(); }
    // Enters the modal tracking loop with a popup opened from a bar (a menu bar item).
    void TrackFromBar(CNUVCommandBar* pBar, CNUVPopupBar* pPopup, BOOL bKeyboard);
    // Keyboard mode of a bar (Alt or F10 on the frame): its first control is hot, the arrows move,
    // Down, Up or Enter open the hot menu, a character its mnemonic, Escape ends.
    void TrackKeyboardMode(CNUVCommandBar* pBar);
    // Opens a nested popup from an open one.
    void PushPopup(CNUVPopupBar* pPopup);
    // Closes the innermost popups down to (not including) the given one; null closes all.
    void ClosePopupsAbove(CNUVPopupBar* pKeep);
    // Ends tracking: every popup closes.
    void CloseAllPopups();
    CNUVCommandBar* GetTrackingBar() const { return m_pTrackingBar; }

    BOOL IsHiddenCommand(UINT nID) const;
    BOOL IsHiddenControl(CNUVControl* pControl) const;

    // KeyboardCuesShow: 0 always, 1 never, 2 the system's setting (toggling with Alt when it hides).
    void SetKeyboardCuesMode(int nMode);
    BOOL IsKeyboardCuesVisible() const { return m_bCuesShown; }
    void ShowKeyboardCues(BOOL bShow);

    void OnSetPreviewMode(BOOL bPreview);
    BOOL IsInPreview() const { return m_bInPreview; }
    // The frame's key messages; TRUE when consumed.
    BOOL FilterFrameKey(MSG* pMsg);
    // Sees every input message of the frame's windows before anything handles it, so that a
    // key or a mouse button pressed while Alt is held (an Alt+drag in the editor) keeps the
    // release of Alt from taking the menu bar into keyboard mode.
    void NoteFrameInput(const MSG* pMsg);
    // The frame's window messages; TRUE when handled (the frame stops).
    BOOL FilterFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // The whole arrangement under a profile name ("CommandBars" in the program): options, the
    // toolbars' places, dock rows, status bar and the controls of customized bars. Loading leaves
    // the bars as the resources made them wherever the saved data is missing or damaged; TRUE when
    // a saved layout was restored. (CNUVCommandBarsLayout does the work.)
    void SaveBarLayout(LPCTSTR pszProfileName);
    BOOL LoadBarLayout(LPCTSTR pszProfileName, BOOL bSilent = FALSE);
    // The options go to and come from the profile section "%s-Options" (registry, or the ini file
    // when the program has no registry key).
    void StoreOptions(LPCTSTR pszProfileName);
    void RestoreOptions(LPCTSTR pszProfileName);

    CNUVCommandBarsOptions* GetCommandBarsOptions() const { return m_pOptions; }
    CNUVShortcutManager* GetShortcutManager() const { return m_pShortcutManager; }
    CNUVControlActions* GetControlActions() const { return m_pActions; }
    // Actions are made for menu items only when enabled (the program does not).
    void EnableActions(BOOL bEnable = TRUE) { m_bEnableActions = bEnable; }
    CNUVCommandBarsContextMenus* GetContextMenuList() const { return m_pContextMenus; }
    CNUVPaintManager* GetPaintManager() const;
    void SetPaintManager(CNUVPaintManager* pPaintManager);
    CNUVImageManager* GetImageManagerOrGlobal() const;
    void SetImageManager(CNUVImageManager* pImageManager);

    UINT m_nMenuID = 0;
    BOOL m_bCustomizable = FALSE;
    BOOL m_bRightToLeft = FALSE;
    CString m_strControlsFile;
    BOOL m_bLockLayout = FALSE;
    BOOL m_bCustomizing = FALSE;
    BOOL m_bInPreview = FALSE;
    BOOL m_bCuesShown = TRUE;
    BOOL m_bCuesToggle = FALSE;
    BOOL m_bAltPressSpoiled = FALSE;   // something else was pressed since Alt went down
    CNUVControl* m_pDragControl = nullptr;
    UINT m_nHelpContext = 0;

    // INUVCommandBarsHost.
    CNUVCommandBarsOptions* GetOptions() override { return m_pOptions; }
    CNUVControlActions* GetActions() override { return m_bEnableActions ? m_pActions : nullptr; }
    BOOL IsCustomizing() const override { return m_bCustomizing; }
    CNUVImageManager* GetImageManager() override { return GetImageManagerOrGlobal(); }
    CNUVCommandBar* CreatePopupBar(CNUVControl* pOwner) override;
    void ReleaseBar(CNUVCommandBar* pBar) override;
    CNUVControls* GetBarControls(CNUVCommandBar* pBar) override;
    void OnControlsChanged(CNUVControls* pControls) override;
    void RedrawControl(CNUVControl* pControl) override;
    std::unique_ptr<INUVMenuSource> LoadMenuResource(UINT nID) override;
    CNUVControl* OnCreateControl(NUV_CONTROL_CREATE_INFO& info) override;
    void OnControlCreated(NUV_CONTROL_CREATE_INFO& info) override;
    void ExecuteControl(CNUVControl* pControl) override;
    void StartRepeatTimer(CNUVControl* pControl, UINT nInterval) override;
    void StopRepeatTimer(CNUVControl* pControl) override;
    void GetMDIChildren(std::vector<NUV_MDICHILD_INFO>& arChildren, UINT& nActiveID) override;
    void GetRecentFiles(std::vector<NUV_RECENTFILE_INFO>& arFiles) override;
    void GetToolbarList(std::vector<NUV_TOOLBAR_INFO>& arBars) override;
    void ToggleToolbar(CNUVCommandBar* pBar) override;

protected:
    ~CNUVCommandBars() override;

    // Asks the frame to supply a bar (NUV_WM_CREATECOMMANDBAR); null when it did not.
    CNUVCommandBar* AskSiteForBar(NUV_COMMANDBAR_CREATE_INFO& info);
    // The modal loop while popups are open; returns when the last one closed.
    void RunTrackingLoop();
    // A mouse message during tracking: to the open bar under the cursor; TRUE when consumed.
    BOOL RouteTrackingMouse(const MSG& msg);
    // The target of command-state updates: the frame.
    CFrameWnd* GetUpdateTarget() const;

    CWnd* m_pSite = nullptr;
    std::vector<CNUVToolBar*> m_arToolBars;   // one reference each; the menu bar included
    CNUVDockBar* m_pDockBars[4] = {nullptr, nullptr, nullptr, nullptr};
    CNUVCommandBarsOptions* m_pOptions;
    CNUVCommandBarsContextMenus* m_pContextMenus;
    CNUVShortcutManager* m_pShortcutManager;
    CNUVControlActions* m_pActions;
    CNUVPaintManager* m_pPaintManager = nullptr;   // null: the global one
    CNUVImageManager* m_pImageManager = nullptr;   // null: the global one
    BOOL m_bEnableActions = FALSE;

    // Popup tracking.
    std::vector<CNUVPopupBar*> m_arTrackStack;   // open popups, innermost last; one reference each
    CNUVCommandBar* m_pTrackingBar = nullptr;    // the bar a tracked popup came from (menu bar)
    UINT m_nTrackFlags = 0;
    int m_nTrackResult = 0;
    BOOL m_bTrackingLoop = FALSE;
    CWnd* m_pTrackOwner = nullptr;
    // Visible toolbars before preview mode hid them.
    std::vector<CNUVToolBar*> m_arHiddenForPreview;
};

// Commands the manager knows by number.
constexpr UINT NUV_TPM_RETURNCMD = 0x100;
