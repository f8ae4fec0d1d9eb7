// Numbers the command bars share: control types, bar positions, flags, special command ids and the
// notifications sent to the frame the bars serve.
#pragma once

#include "framework/base/Types.h"

// Control types; the values are also stored with saved controls.
enum NUVControlType : int
{
    nuvControlError = 0,
    nuvControlButton = 1,
    nuvControlPopup = 2,
    nuvControlPopupButton = 3,
    nuvControlSplitPopup = 4,
    nuvControlComboBox = 5,
    nuvControlEdit = 6,
    nuvControlCustom = 7,
    nuvControlLabel = 8,
    nuvControlCheckBox = 9,
    nuvControlGallery = 10,
    nuvControlRadioButton = 11
};
constexpr bool NUVIsPopupType(int nType) { return nType >= nuvControlPopup && nType <= nuvControlSplitPopup; }
constexpr bool NUVIsValidControlType(int nType) { return nType >= nuvControlButton && nType <= nuvControlRadioButton; }

// Where a bar is: docked at an edge, floating, or a popup.
enum NUVBarPosition : int
{
    nuvBarTop = 0,
    nuvBarBottom = 1,
    nuvBarLeft = 2,
    nuvBarRight = 3,
    nuvBarFloating = 4,
    nuvBarPopup = 5
};
constexpr bool NUVIsValidBarPosition(int nPosition) { return nPosition >= nuvBarTop && nPosition <= nuvBarPopup; }

// Bar types (the bar's Type).
enum NUVBarType : int
{
    nuvBarTypeNormal = 1,
    nuvBarTypePopup = 2
};

// Display styles of a control (its Style, or the CustomStyle the user chose).
enum NUVButtonStyle : int
{
    nuvButtonAutomatic = 0,        // icon when there is one, else the caption (toolbars)
    nuvButtonIcon = 1,
    nuvButtonCaption = 2,
    nuvButtonIconAndCaption = 3
};

// Control flags (m_dwFlags).
constexpr DWORD NUV_CONTROLFLAG_MANUALUPDATE = 0x08;   // the update walk leaves the control alone
constexpr DWORD NUV_CONTROLFLAG_WRAPROW = 0x80;        // starts a new column (popup) or row

// Reasons for a control to be hidden (m_dwHideFlags).
constexpr DWORD NUV_HIDE_GENERIC = 0x01;     // by code; list controls while their items are shown
constexpr DWORD NUV_HIDE_WRAP = 0x02;        // does not fit in the bar (set by layout)
constexpr DWORD NUV_HIDE_STYLE = 0x04;       // by an edit-control style
constexpr DWORD NUV_HIDE_CUSTOMIZE = 0x10;   // by the user ("Add or Remove Buttons")
// The reasons the command-state update walk ignores.
constexpr DWORD NUV_HIDE_IGNORED_BY_UPDATE = 0x29;

// Bar flags (m_dwFlags of a bar).
constexpr DWORD NUV_BARFLAG_HIDEMINIMIZE = 0x100;
constexpr DWORD NUV_BARFLAG_HIDEMAXIMIZE = 0x200;
constexpr DWORD NUV_BARFLAG_IGNORESETMENUMESSAGE = 0x400;
constexpr DWORD NUV_BARFLAG_HIDECLOSE = 0x1000;
constexpr DWORD NUV_BARFLAG_HIDEMDIBUTTONS = NUV_BARFLAG_HIDEMINIMIZE | NUV_BARFLAG_HIDEMAXIMIZE | NUV_BARFLAG_HIDECLOSE;
constexpr DWORD NUV_BARFLAG_SHOWMDISYSMENU = 0x2000;
constexpr DWORD NUV_BARFLAG_NOWRAP = 0x200000;

// Bar ids.
constexpr UINT NUV_BARID_MENUBAR = 1;
constexpr UINT NUV_BARID_FIRST_NUMBERED = 0x1000000;   // popup bars numbered when a layout is saved

// Command ids with a meaning of their own.
constexpr UINT NUV_ID_WINDOWLIST = 35000;
constexpr UINT NUV_ID_CUSTOMIZE = 35001;
constexpr UINT NUV_ID_WORKSPACE_ACTIONS = 35002;
constexpr UINT NUV_ID_RECENTFILELIST = 35003;
constexpr UINT NUV_ID_TOOLBARLIST = 0xE800;
constexpr UINT NUV_ID_FILE_MRU_FIRST = 57616;   // the first recent file (the framework's)
constexpr UINT NUV_ID_OLE_VERB_FIRST = 57872;
constexpr UINT NUV_ID_FIRST_MDICHILD = 0xFF00;
constexpr UINT NUV_ID_HELP = 0xE146;
constexpr UINT NUV_IDS_ACTIVATE_WINDOW = 61215;   // "Activate this window": prompt of window-list items
constexpr const char* NUV_OLE_VERBS_CAPTION = "<<OLE VERBS GO HERE>>";
// Controls the bars place themselves.
constexpr UINT NUV_ID_TOOLBAR_EXPAND = 9148;
constexpr UINT NUV_ID_TOOLBAR_HIDE = 9149;
constexpr UINT NUV_ID_POPUPBAR_EXPAND = 9150;
constexpr UINT NUV_ID_MENUBAR_CLOSE = 9151;
constexpr UINT NUV_ID_MENUBAR_RESTORE = 9152;
constexpr UINT NUV_ID_MENUBAR_MINIMIZE = 9153;
constexpr UINT NUV_ID_MENUBAR_SYSMENU = 9154;

// Messages sent to the frame the bars serve. The program answers none; a non-zero answer to the
// first three means the frame supplied what the record asks for.
constexpr UINT NUV_WM_INITCOMMANDSPOPUP = 0x285C;   // wParam source, lParam the popup bar
constexpr UINT NUV_WM_CREATECONTROL = 0x285E;       // lParam NUV_CONTROL_CREATE_INFO
constexpr UINT NUV_WM_AFTERCREATECONTROL = 0x285F;  // lParam NUV_CONTROL_CREATE_INFO
constexpr UINT NUV_WM_GETCHILDICON = 0x2860;
constexpr UINT NUV_WM_CREATECOMMANDBAR = 0x2861;    // lParam NUV_COMMANDBAR_CREATE_INFO
constexpr UINT NUV_WM_CONTROLNOTIFY = 0x2862;       // lParam NUV_CONTROL_NOTIFY
constexpr UINT NUV_WM_CUSTOMIZESELECTION = 0x2857;
// The notification code of an executed control, and the extended command code that offers the
// execution to the command route before WM_COMMAND is sent.
constexpr UINT NUV_CN_EXECUTE = 100;
constexpr UINT NUV_CN_EXECUTE_EXTENDED = 0x4E0000 + NUV_CN_EXECUTE;

// Timer of a button that repeats its command while held down.
constexpr UINT NUV_TIMER_REPEAT = 4269;
