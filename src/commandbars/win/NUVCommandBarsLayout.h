// Saving and loading the whole arrangement of a frame's command bars under a profile name: the
// options, the toolbars' places and visibility, the dock rows, the status bar, and the controls of
// customized bars.
#pragma once

#include <vector>

#include "commandbars/NUVBarLayoutState.h"
#include "framework/base/String.h"
#include "framework/win/WinHeaders.h"

class CNUVCommandBar;
class CNUVCommandBars;
class CNUVControls;
class INUVProfile;

// One save or load. The profile is the application's unless another is given; the screen and work
// area are the system's unless set (tests set them).
class CNUVCommandBarsLayout
{
public:
    explicit CNUVCommandBarsLayout(CNUVCommandBars* pCommandBars, INUVProfile* pProfile = nullptr);

    // Options, layout and controls, in that order. Nothing happens without a profile.
    void Save(LPCTSTR pszProfileName);
    // The same three (the controls before the places, so that toolbars the user made are placed
    // too). Each step that finds damaged data reports failure and leaves the bars as they were;
    // the others still run. Returns TRUE when the layout step restored a saved layout.
    BOOL Load(LPCTSTR pszProfileName, BOOL bSilent);

    // The arrangement as it is now.
    NUV_BAR_LAYOUT CollectLayout() const;
    // Puts the bars where a loaded layout says (bars it does not name stay where they are).
    void ApplyLayout(NUV_BAR_LAYOUT layout);

    // The controls of customized bars (only when the bars are customizable; otherwise the section
    // is removed). FALSE when nothing could be stored.
    BOOL SaveControls(LPCTSTR pszProfileName);
    // FALSE when nothing was saved or the saved controls are damaged (the bars then keep theirs).
    BOOL LoadControls(LPCTSTR pszProfileName, BOOL bSilent);
    // The bar list in the archive form (unpacked), and its reading and merging.
    std::vector<BYTE> StoreCustomizedBars();
    BOOL LoadCustomizedBars(const std::vector<BYTE>& raw, BOOL bSilent);

    // Where a controls file goes: the manager's m_strControlsFile, else the application's folder in
    // the user's application data.
    CString GetControlsFilePath(LPCTSTR pszProfileName) const;

    CSize m_szScreen;     // 0, 0: the system's
    CRect m_rcWorkArea;   // empty: the system's

private:
    struct SavedBar;
    void ListCustomizedBars(std::vector<CNUVCommandBar*>& arBars);
    // Puts one saved bar's controls where they belong (an existing bar, a new user toolbar, a
    // context menu); arSaved is the whole list, for the popups' child bars.
    void MergeBar(const SavedBar& saved, const std::vector<CNUVCommandBar*>& arSaved, BOOL bSilent);
    void PlaceToolBar(class CNUVToolBar* pBar, int nPosition);

    CNUVCommandBars* m_pCommandBars;
    INUVProfile* m_pProfile;
};
