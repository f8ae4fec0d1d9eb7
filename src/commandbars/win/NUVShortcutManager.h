// CNUVShortcutManager: the keyboard shortcuts of a manager's commands.
#pragma once

#include "framework/win/WinHeaders.h"

#include "framework/base/CmdTarget.h"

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

protected:
    ~CNUVShortcutManager() override;

private:
    HACCEL m_hAccelTable = nullptr;
    int m_nDisableShortcuts = 0;
};
