// Resource ids of the command bars' own strings and pictures (plain macros, so that resource scripts
// can include this header too).
#pragma once

// Pictures: the window buttons of the menu bar (restore, minimize, maximize, close, 16 x 16 each)
// and the pictures offered for buttons in customization (42 of 16 x 16).
#define NUV_IDB_MDIBUTTONS 9102
#define NUV_IDB_PICTURES 9103

// Texts.
#define NUV_IDS_ADDORREMOVE 9122
#define NUV_IDS_RESETTOOLBAR 9123
#define NUV_IDS_TOOLBAROPTIONS 9148
#define NUV_IDS_HIDETOOLBAR 9149
#define NUV_IDS_EXPAND 9150
#define NUV_IDS_MDICLOSE 9151
#define NUV_IDS_MDIRESTORE 9152
#define NUV_IDS_MDIMINIMIZE 9153
#define NUV_IDS_CUSTOMIZE 9161
#define NUV_IDS_CONFIRM_UPDATE 9177
#define NUV_IDS_CUSTOMIZESTATUSBAR 9186
// Prompts of the system commands: (command - 0xF000) / 16 + 0xEF00.
#define NUV_IDS_SCSIZE 0xEF00
#define NUV_IDS_SCMOVE 0xEF01
#define NUV_IDS_SCMINIMIZE 0xEF02
#define NUV_IDS_SCMAXIMIZE 0xEF03
#define NUV_IDS_SCNEXTWINDOW 0xEF04
#define NUV_IDS_SCPREVWINDOW 0xEF05
#define NUV_IDS_SCCLOSE 0xEF06
#define NUV_IDS_SCRESTORE 0xEF12
#define NUV_IDS_SCTASKLIST 0xEF13
#define NUV_IDS_MDICHILD 0xEF1F
