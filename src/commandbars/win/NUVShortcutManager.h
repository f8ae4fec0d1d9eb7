// CNUVShortcutManager: the keyboard shortcuts of a manager's commands.
#pragma once

#include "framework/win/WinHeaders.h"

#include <vector>

#include "framework/base/CmdTarget.h"

#include "commandbars/NUVShortcutText.h"

// Holds the table of shortcuts the bars translate when the program gives them one (it gives none
// yet: the frame's own accelerators are used), and the count of reasons shortcuts are off (print
// preview).
class CNUVShortcutManager : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVShortcutManager)
public:
    CNUVShortcutManager() = default;

    // Whether a table of the manager's own replaces the frame's accelerators.
    BOOL HasDefaultTable() const { return m_hAccelTable != nullptr; }
    // Takes over a copy of an accelerator table (null removes it).
    void SetDefaultTable(HACCEL hAccel);
    // Translates a key message through the table for hWndTarget; FALSE while disabled or without
    // a table.
    BOOL TranslateShortcut(HWND hWndTarget, MSG* pMsg);
    void DisableShortcuts(BOOL bDisable);
    BOOL IsDisabled() const { return m_nDisableShortcuts > 0; }

    // The frame whose accelerator table names the shortcuts while the manager has none.
    void SetFrameAccelSource(HACCEL* phFrameAccel) { m_phFrameAccel = phFrameAccel; }
    // The text to show beside a command: kept when one of the command's shortcuts has it, else
    // the one with the highest priority. FALSE and the text emptied when the command has none;
    // FALSE and the text kept when there is no table at all.
    virtual BOOL LookupShortcutText(int nCmd, CString& strText);
    // The display text of a shortcut and the name of a key (the keyboard driver's names after the
    // built-in ones unless m_bDriverKeyNames).
    virtual CString FormatShortcut(const NUV_SHORTCUTMANAGER_ACCEL& accel);
    virtual CString GetKeyName(WORD nKey);
    BOOL ParseShortcutText(const CString& strText, NUV_SHORTCUTMANAGER_ACCEL& accel);

    BOOL m_bDriverKeyNames = FALSE;

protected:
    ~CNUVShortcutManager() override;

private:
    // The shortcuts of an accelerator table, converted once per table.
    const std::vector<NUV_SHORTCUTMANAGER_ACCEL>* GetCandidates();
    CNUVShortcutText MakeText() const;

    HACCEL m_hAccelTable = nullptr;
    HACCEL* m_phFrameAccel = nullptr;   // the frame's member, read at each lookup
    HACCEL m_hConverted = nullptr;      // the table m_arConverted came from
    std::vector<NUV_SHORTCUTMANAGER_ACCEL> m_arConverted;
    int m_nDisableShortcuts = 0;
};
