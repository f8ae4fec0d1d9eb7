// CNUVTabClientWnd: the frame's MDI client window made a tabbed workspace: a strip of tabs above
// the client area, one tab per visible document window, kept in step with the framework's MDI
// creation, activation and destruction.
#pragma once

#include <memory>
#include <vector>

#include "framework/win/MDIFrameWnd.h"
#include "framework/win/Wnd.h"
#include "tabclient/NUVTabManager.h"

class CNUVTabClientDropTarget;
class CNUVTabTextMeasureWin32;

// Notifications sent to a child frame (or the main frame); the program answers none.
constexpr UINT NUV_TCN_WINDOWICON = 0x2860;     // answer: an HICON for the tab
constexpr UINT NUV_TCN_TABDRAGDROP = 0x2868;
constexpr UINT NUV_TCN_TABCAPTION = 0x2869;     // answer: a caption string (const char*)
constexpr UINT NUV_TCN_TABTOOLTIP = 0x286B;     // wParam: the item; answer: a tooltip string
constexpr UINT NUV_TCN_TABCREATED = 0x286C;     // wParam: the new item

// Navigate-button flags (SetFlags).
constexpr DWORD NUV_TCF_ARROWS_WHEN_NEEDED = 0x01;   // with 0x08: arrows hidden; neither: always shown
constexpr DWORD NUV_TCF_NO_CLOSE = 0x02;
constexpr DWORD NUV_TCF_ACTIVE_FILES = 0x04;
constexpr DWORD NUV_TCF_NO_ARROWS = 0x08;
constexpr DWORD NUV_TCF_CLOSE_ON_TABS = 0x10;
constexpr DWORD NUV_TCF_CLOSE_ON_TABS_HOT = 0x20;

// A member of the main frame; Attach subclasses the frame's MDI client. The strip is drawn in the
// client's non-client area above its client area; the tab manager works in the client's
// coordinates, where the strip lies above 0. Owns the paint manager, the workspace, the drop
// target and the tooltip window. One workspace: tab groups are not offered. A click on a tab
// activates its window, a middle click closes it.
class CNUVTabClientWnd : public CWnd, public CNUVTabManagerAtom
{
public:
    // One tab group: the strip and the client area below it.
    class CWorkspace : public CNUVTabManager
    {
    public:
        CWorkspace(CNUVTabClientWnd* pClient, CNUVTabPaintManager* pPaintManager);
        void OnSelectionChanged(CNUVTabManagerItem* pItem) override;
        void OnNavigateButtonClick(CNUVTabManagerNavigateButton* pButton) override;
        CString GetItemToolTip(const CNUVTabManagerItem* pItem) const override;
        void RedrawControl() override;

    private:
        CNUVTabClientWnd* m_pClient;
    };

    // The drop-down button that lists every window.
    class CNavigateButtonActiveFiles : public CNUVTabManagerNavigateButton
    {
    public:
        explicit CNavigateButtonActiveFiles(CNUVTabClientWnd* pClient);
        void OnExecute() override;

    private:
        CNUVTabClientWnd* m_pClient;
    };

    CNUVTabClientWnd();
    ~CNUVTabClientWnd() override;

    // FALSE (frame untouched) when already attached, without an MDI client, or when the client
    // cannot be subclassed. Groups are not offered: bEnableGroups must be FALSE.
    BOOL Attach(CMDIFrameWnd* pFrame, BOOL bEnableGroups = FALSE);
    // Gives the MDI client back unchanged (the strip goes).
    void Detach();
    BOOL IsAttached() const { return m_pFrame != nullptr; }

    void SetFlags(DWORD dwFlags);
    DWORD GetFlags() const { return m_dwFlags; }
    // Hides the strip (print preview) or shows it again; nothing when unchanged.
    void ShowTabStrip(BOOL bShow);
    BOOL IsTabStripShown() const { return m_bTabsShown; }

    // Brings the tabs in step with the MDI children: a tab for every visible child, in z-order
    // walks; captions read again; the active child's tab selected. Re-entrant calls do nothing.
    void SyncTabs();
    // The child's caption: its answer to NUV_TCN_TABCAPTION, else its document's title, else its
    // window text, with the parse trace cut off.
    CString GetTabCaption(CWnd* pChild) const;
    // The item's own tooltip, else the child's answer, else its document's path, else the caption.
    CString GetTabTooltip(const CNUVTabManagerItem* pItem) const;
    // A new tab for the child where m_nNewTabPlace says.
    CNUVTabManagerItem* AddTabFor(CWnd* pChild);
    CNUVTabManagerItem* FindTabFor(HWND hChild) const;

    CNUVTabPaintManager* GetPaintManager() const { return m_pPaintManager; }
    int GetWorkspaceCount() const { return m_pWorkspace ? 1 : 0; }
    CWorkspace* GetWorkspace(int nIndex = 0) const { return nIndex == 0 ? m_pWorkspace.get() : nullptr; }
    void Reposition() override;

    // The captions the active-files popup lists, in tab order, '&' doubled.
    std::vector<CString> GetActiveFilesList() const;
    // Shows the active-files popup under its button; choosing activates that tab's window.
    // Nothing while the strip is hidden.
    void ShowActiveFilesPopup();
    // Activates the window of a tab (through the framework).
    void ActivateTab(CNUVTabManagerItem* pItem);
    // Closes the window of a tab as the framework closes it (a modified document asks first);
    // nothing without an item or window.
    void CloseTab(CNUVTabManagerItem* pItem);
    // Something dragged is over a screen point: the tab there is selected (when the paint
    // manager allows it). TRUE when a tab was activated.
    BOOL OnDragOverPoint(CPoint ptScreen);
    HWND GetToolTipWnd() const { return m_hToolTip; }
    // The strip's rectangle in screen coordinates (empty while hidden).
    CRect GetStripScreenRect() const;

    int m_nNewTabPlace = 0;          // 0 after the last tab, 1 before the first, 2 after the selected
    BOOL m_bRefreshCaptions = TRUE;
    BOOL m_bEnableGroups = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SyncTabs(BOOL bRefreshCaptions);
    // After an activation: the active window's tab is selected and scrolled into view without
    // walking every window; a window without a tab yet brings all tabs in step.
    void SelectActiveTab();
    CString GetCaptionOf(HWND hChild) const;
    CNUVTabManagerItem* AddTabOf(HWND hChild);
    // The offset from client coordinates to window coordinates.
    CPoint GetClientOffset() const;
    BOOL IsInStrip(CPoint ptClient) const;
    int GetImageFor(HWND hChild);
    void DrawStrip(HDC hWindowDC);
    void UpdateToolTip(CPoint ptClient);
    void EndTracking(CPoint ptClient, BOOL bCancel);
    LRESULT OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    void RefreshFrame();

    CMDIFrameWnd* m_pFrame = nullptr;
    CNUVTabPaintManager* m_pPaintManager;   // one reference
    std::unique_ptr<CNUVTabTextMeasureWin32> m_pMeasure;
    std::unique_ptr<CWorkspace> m_pWorkspace;
    CNavigateButtonActiveFiles* m_pActiveFilesButton = nullptr;   // owned by the workspace
    CNUVTabClientDropTarget* m_pDropTarget = nullptr;             // one reference
    HWND m_hToolTip = nullptr;
    CString m_strToolTip;
    std::vector<HICON> m_arIcons;    // the tabs' images by index (not owned)
    DWORD m_dwFlags = 0;
    BOOL m_bTabsShown = TRUE;
    BOOL m_bInSync = FALSE;
    BOOL m_bTrackingLeave = FALSE;
    BOOL m_bCaptured = FALSE;
};
