// INUVCommandBarsHost: what the platform-free control model asks of the bars and the frame around it.
#pragma once

#include <memory>
#include <vector>

#include "framework/base/String.h"

class CNUVCommandBar;   // a bar window (commandbars/win); the control model only passes it on
class CNUVCommandBarsOptions;
class CNUVControl;
class CNUVControlActions;
class CNUVControls;
class CNUVImageManager;
class INUVMenuSource;

// One document window for the window list.
struct NUV_MDICHILD_INFO
{
    UINT nID = 0;          // the child window's id
    CString strTitle;      // its window text
    BOOL bVisible = TRUE;
};

// One file of the recent-file list.
struct NUV_RECENTFILE_INFO
{
    CString strDisplayName;   // relative to the current folder where possible
    CString strPath;          // the full path
};

// One toolbar for the toolbar list.
struct NUV_TOOLBAR_INFO
{
    CNUVCommandBar* pBar = nullptr;
    CString strTitle;
    BOOL bVisible = TRUE;
};

// The record of the messages NUV_WM_CREATECONTROL and NUV_WM_AFTERCREATECONTROL: a control about
// to be made (or just made) from a menu item.
struct NUV_CONTROL_CREATE_INFO
{
    UINT nID = 0;
    CString strCaption;
    int nType = 0;
    CNUVCommandBar* pCommandBar = nullptr;   // the bar that receives the control
    int nIndex = -1;                         // its place among the bar's controls
    CNUVControl* pControl = nullptr;         // out: a control the frame made (one reference)
};

// The record of NUV_WM_CREATECOMMANDBAR: a bar about to be made.
struct NUV_COMMANDBAR_CREATE_INFO
{
    CNUVCommandBar* pCommandBar = nullptr;   // out: a bar the frame made
    BOOL bPopup = FALSE;
    BOOL bExpandBar = FALSE;
    BOOL bCustomBar = FALSE;
    BOOL bTearOffBar = FALSE;
    LPCTSTR pszCaption = nullptr;
    UINT nID = 0;
};

// The manager of a frame's bars answers these for the controls of its bars (commandbars/win);
// tests use a fake. Controls reach it through their collection; a collection without a host
// works alone (no options, no actions, nothing loaded or executed).
class INUVCommandBarsHost
{
public:
    virtual ~INUVCommandBarsHost() = default;

    virtual CNUVCommandBarsOptions* GetOptions() = 0;
    // The actions when they are enabled, else null.
    virtual CNUVControlActions* GetActions() = 0;
    virtual BOOL IsCustomizing() const = 0;
    // The image manager the bars draw with (custom icons are stored with their controls).
    virtual CNUVImageManager* GetImageManager() = 0;

    // A new empty popup bar for a popup control (the frame may supply it); null on failure. The
    // caller owns it and gives it back with ReleaseBar.
    virtual CNUVCommandBar* CreatePopupBar(CNUVControl* pOwner) = 0;
    virtual void ReleaseBar(CNUVCommandBar* pBar) = 0;
    virtual CNUVControls* GetBarControls(CNUVCommandBar* pBar) = 0;
    // The controls of a bar changed (added, removed, shown, hidden, retyped): lay it out again.
    virtual void OnControlsChanged(CNUVControls* pControls) = 0;
    // A control's look changed (state, caption).
    virtual void RedrawControl(CNUVControl* pControl) = 0;

    // The menu resource of that id, or null when there is none.
    virtual std::unique_ptr<INUVMenuSource> LoadMenuResource(UINT nID) = 0;
    // NUV_WM_CREATECONTROL: returns a control the frame made from a menu item, or null.
    virtual CNUVControl* OnCreateControl(NUV_CONTROL_CREATE_INFO& info) = 0;
    // NUV_WM_AFTERCREATECONTROL.
    virtual void OnControlCreated(NUV_CONTROL_CREATE_INFO& info) = 0;

    // Runs a control's command: closes what must close, notifies the owner, routes the command.
    virtual void ExecuteControl(CNUVControl* pControl) = 0;
    // The repeat timer of a pressed button (NUV_TIMER_REPEAT on its bar).
    virtual void StartRepeatTimer(CNUVControl* pControl, UINT nInterval) = 0;
    virtual void StopRepeatTimer(CNUVControl* pControl) = 0;

    // What the list controls show.
    virtual void GetMDIChildren(std::vector<NUV_MDICHILD_INFO>& arChildren, UINT& nActiveID) = 0;
    virtual void GetRecentFiles(std::vector<NUV_RECENTFILE_INFO>& arFiles) = 0;
    virtual void GetToolbarList(std::vector<NUV_TOOLBAR_INFO>& arBars) = 0;
    virtual void ToggleToolbar(CNUVCommandBar* pBar) = 0;
};
