// Display texts of keyboard shortcuts: key names, the text of a shortcut ("Ctrl+Shift+F5",
// "Ctrl+K, C"), its priority, the text a menu shows for a command, and the text parsed back.
#pragma once

#include <map>
#include <vector>

#include "framework/base/String.h"
#include "framework/base/Types.h"
#include "framework/base/VirtualKeys.h"

// Flag bits of a key combination: the platform's accelerator flags plus the Windows key.
constexpr BYTE NUV_ACCEL_VIRTKEY = 0x01;
constexpr BYTE NUV_ACCEL_NOINVERT = 0x02;
constexpr BYTE NUV_ACCEL_SHIFT = 0x04;
constexpr BYTE NUV_ACCEL_CONTROL = 0x08;
constexpr BYTE NUV_ACCEL_ALT = 0x10;
constexpr BYTE NUV_ACCEL_WINKEY = 0x20;

// One key combination.
struct NUV_SHORTCUTMANAGER_KEY
{
    BYTE fVirt = 0;
    WORD key = 0;
};

// One shortcut: a command and one key combination, or a chord of two (second key 0: none).
struct NUV_SHORTCUTMANAGER_ACCEL
{
    int cmd = 0;
    NUV_SHORTCUTMANAGER_KEY key[2];
};

// Names of keys from the keyboard driver (the Win32 side asks the current layout). Tests use none.
class INUVKeyNameSource
{
public:
    virtual ~INUVKeyNameSource() = default;
    // The driver's name of a virtual-key code; empty when it has none.
    virtual CString GetDriverKeyName(WORD nKey) const = 0;
};

// Turns shortcuts into texts and back. Holds the built-in key names (108 of them).
class CNUVShortcutText
{
public:
    // pDriver (not owned, may be null) names keys too; with bDriverFirst its names come before the
    // built-in ones.
    explicit CNUVShortcutText(const INUVKeyNameSource* pDriver = nullptr, BOOL bDriverFirst = FALSE);

    // The name of a key: built-in and driver names in the chosen order, else "0x%x".
    CString GetKeyName(WORD nKey) const;
    // The text of a shortcut, for example "Ctrl+Shift+A" or "Ctrl+K, C".
    CString FormatShortcut(const NUV_SHORTCUTMANAGER_ACCEL& accel) const;
    // The text of one key combination; a combination with key 0 names only its modifiers.
    CString FormatKey(const NUV_SHORTCUTMANAGER_KEY& key) const;
    // The inverse of FormatShortcut. FALSE (and accel unchanged) when the text names no key.
    // Modifier names are matched with case, key names without.
    BOOL ParseShortcutText(const CString& strText, NUV_SHORTCUTMANAGER_ACCEL& accel) const;
    // The priority of a shortcut from its first key: no modifier 4, Ctrl 3, Alt 2, Shift 1.
    static int GetPriority(const NUV_SHORTCUTMANAGER_ACCEL& accel);
    // The text a menu shows for nCmd among the shortcuts: the current text when a shortcut of the
    // command has it, else the text of the command's shortcut with the highest priority (the first
    // on a tie). Without a shortcut for the command the text is emptied and the result is FALSE.
    BOOL LookupShortcutText(const std::vector<NUV_SHORTCUTMANAGER_ACCEL>& arTable, int nCmd, CString& strText) const;

private:
    // The first key code (1-255) with that name, without regard to case; 0 when none.
    WORD FindKeyByName(const CString& strName) const;
    BOOL ParseKey(CString strText, NUV_SHORTCUTMANAGER_KEY& key) const;

    std::map<WORD, CString> m_mapKeyNames;
    const INUVKeyNameSource* m_pDriver;
    BOOL m_bDriverFirst;
};
