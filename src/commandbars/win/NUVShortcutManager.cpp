#include "commandbars/win/NUVShortcutManager.h"

#include <vector>

IMPLEMENT_DYNAMIC(CNUVShortcutManager, CCmdTarget)

CNUVShortcutManager::~CNUVShortcutManager()
{
    SetDefaultTable(nullptr);
}

void CNUVShortcutManager::SetDefaultTable(HACCEL hAccel)
{
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = nullptr;
    if (!hAccel)
        return;
    const int nEntries = ::CopyAcceleratorTableA(hAccel, nullptr, 0);
    if (nEntries <= 0)
        return;
    std::vector<ACCEL> arAccel(static_cast<size_t>(nEntries));
    ::CopyAcceleratorTableA(hAccel, arAccel.data(), nEntries);
    m_hAccelTable = ::CreateAcceleratorTableA(arAccel.data(), nEntries);
}

BOOL CNUVShortcutManager::TranslateShortcut(HWND hWndTarget, MSG* pMsg)
{
    if (m_nDisableShortcuts > 0 || !m_hAccelTable || !hWndTarget)
        return FALSE;
    return ::TranslateAcceleratorA(hWndTarget, m_hAccelTable, pMsg) != 0;
}

void CNUVShortcutManager::DisableShortcuts(BOOL bDisable)
{
    m_nDisableShortcuts += bDisable ? 1 : -1;
    if (m_nDisableShortcuts < 0)
        m_nDisableShortcuts = 0;
}
