// CNUVCommandBarsOptions: the options shared by every bar of one command-bars manager.
#pragma once

#include <set>

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"

class CNUVPropExchange;

// Popup animation (Animation).
enum NUVAnimationType : int
{
    nuvAnimateWindowsDefault = 0,
    nuvAnimateRandom = 1,
    nuvAnimateUnfold = 2,
    nuvAnimateSlide = 3,
    nuvAnimateFade = 4,
    nuvAnimateNone = 5
};

// When mnemonic underlines show (KeyboardCuesShow).
enum NUVKeyboardCuesShow : int
{
    nuvKeyboardCuesShowAlways = 0,
    nuvKeyboardCuesShowNever = 1,
    nuvKeyboardCuesShowWindowsDefault = 2
};

// KeyboardCuesUse: 2 means no bar answers Alt+mnemonic keys; otherwise bit 0 adds every visible
// toolbar to the menu bar and bit 2 changes the matching rule.
constexpr int NUV_KEYBOARDCUES_USE_NONE = 2;
constexpr int NUV_KEYBOARDCUES_USE_ALLBARS = 0x1;
constexpr int NUV_KEYBOARDCUES_USE_AMPERSANDONLY = 0x4;

// One per manager, owned by it. The first group is saved with the bar layout; the last four
// members are not.
class CNUVCommandBarsOptions : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVCommandBarsOptions)
public:
    CNUVCommandBarsOptions() = default;

    // The options in the saved order. With bUserOptionsOnly the exchange stops after Animation
    // (the options section of the profile); otherwise it goes on with the rest, guarded by the
    // exchange's schema. Loaded numbers out of range are put back in range.
    void DoPropExchange(CNUVPropExchange* pPX, BOOL bUserOptionsOnly);

    // The id is in HiddenCommands and not in UsedCommands.
    BOOL IsHiddenCommand(UINT nID) const;
    // Records a command the user ran; a used command is never hidden.
    void SetCommandUsed(UINT nID) { m_setUsedCommands.insert(nID); }
    void SetCommandHidden(UINT nID, BOOL bHidden);

    BOOL m_bAlwaysShowFullMenus = TRUE;
    BOOL m_bShowFullAfterDelay = TRUE;
    BOOL m_bToolBarScreenTips = TRUE;
    BOOL m_bToolBarAccelTips = FALSE;
    BOOL m_bLargeIcons = FALSE;
    BOOL m_bSyncFloatingBars = TRUE;
    BOOL m_bShowExpandButtonAlways = TRUE;
    BOOL m_bDblClickFloat = FALSE;
    BOOL m_bShowTextBelowIcons = FALSE;
    BOOL m_bAltDragCustomization = TRUE;
    BOOL m_bAutoHideUnusedPopups = TRUE;
    int m_nAnimationType = nuvAnimateWindowsDefault;
    CSize m_szIcons;          // (0, 0): not set
    CSize m_szLargeIcons;
    CSize m_szPopupIcons;
    int m_nKeyboardCuesUse = NUV_KEYBOARDCUES_USE_ALLBARS;
    int m_nKeyboardCuesShow = nuvKeyboardCuesShowWindowsDefault;
    std::set<UINT> m_setHiddenCommands;
    std::set<UINT> m_setUsedCommands;
    // Icon drawing flags of the paint manager, saved with the options.
    BOOL m_bIconsWithShadow = FALSE;
    BOOL m_bUseDisabledIcons = TRUE;
    BOOL m_bUseFadedIcons = TRUE;

    BOOL m_bDisableIfNoHandler = TRUE;   // controls whose command has no handler are disabled
    BOOL m_bDirty = FALSE;               // the layout changed since the last save or load
    BOOL m_bAutoShortcutText = TRUE;     // controls take their shortcut text from the shortcut manager
    BOOL m_bContextMenuShortcuts = FALSE;

protected:
    ~CNUVCommandBarsOptions() override = default;
};
