/*
 * Translates key messages through the manager's own copy of an accelerator table and produces
 * shortcut text for commands. The copy is made by SetDefaultTable and destroyed by it or the
 * destructor, while a disable counter can switch translation off. Text lookups take the manager's
 * table, or else the frame's through the stored pointer, convert it once per handle into
 * NUV_SHORTCUTMANAGER_ACCEL entries, and hand formatting and parsing to a CNUVShortcutText built
 * on each call with the keyboard-layout name source.
 */
#include "commandbars/win/NUVShortcutManager.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CNUVShortcutManager, CCmdTarget)

namespace
{
// Key names from the keyboard layout in use.
class CDriverKeyNames : public INUVKeyNameSource
{
public:
    CString GetDriverKeyName(WORD nKey) const override
    {
        const UINT nScan = ::MapVirtualKeyExA(nKey, MAPVK_VK_TO_VSC, ::GetKeyboardLayout(0));
        // GetKeyNameText reads the scan code from bits 16 to 23 and the extended-key flag from bit
        // 24, so VK_HOME, for example, gets bit 24 and is told apart from the keypad key with the
        // same scan code.
        LONG lParam = static_cast<LONG>((nScan << 16) + 1);
        if (nKey >= VK_PRIOR && nKey <= VK_HELP)
            lParam |= 1 << 24;   // the extended keys
        char szName[50] = {};
        // A key with no scan code in the current layout, or no name for it, gives an empty string.
        if (nScan == 0 || ::GetKeyNameTextA(lParam, szName, sizeof(szName)) <= 0)
            return CString();
        // PAGE UP reads "Page up".
        CString strName(szName);
        strName.MakeLower();
        for (int i = 0; i < strName.GetLength(); i++)
        {
            if (::IsCharLowerA(strName[i]))
            {
                // CharUpperA given a value whose high word is zero treats its low byte as one
                // character and returns that character uppercased, so only the first lowercase
                // letter is raised.
                strName.SetAt(i, static_cast<char>(reinterpret_cast<ULONG_PTR>(::CharUpperA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<BYTE>(strName[i]))))) & 0xFF));
                break;
            }
        }
        return strName;
    }
};
const CDriverKeyNames g_driverKeyNames;

NUV_SHORTCUTMANAGER_ACCEL FromAccel(const ACCEL& accel)
{
    NUV_SHORTCUTMANAGER_ACCEL result;
    result.cmd = accel.cmd;
    result.key[0].fVirt = accel.fVirt;
    result.key[0].key = accel.key;
    return result;
}
}

CNUVShortcutManager::~CNUVShortcutManager()
{
    // Destroys the owned copy of the table and clears the conversion cache.
    SetDefaultTable(nullptr);
}

void CNUVShortcutManager::SetDefaultTable(HACCEL hAccel)
{
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
    m_hAccelTable = nullptr;
    // The cache is keyed by handle, and a handle can be reused once its table is destroyed, so it
    // is cleared here to force a fresh conversion.
    m_hConverted = nullptr;
    if (!hAccel)
        return;
    // With a null buffer the call returns the number of entries. A count of zero or less leaves
    // the manager without a table.
    const int nEntries = ::CopyAcceleratorTableA(hAccel, nullptr, 0);
    if (nEntries <= 0)
        return;
    std::vector<ACCEL> arAccel(static_cast<size_t>(nEntries));
    ::CopyAcceleratorTableA(hAccel, arAccel.data(), nEntries);
    // The manager owns this copy, and the caller keeps and frees hAccel. If creation fails,
    // m_hAccelTable stays null and HasDefaultTable is FALSE.
    m_hAccelTable = ::CreateAcceleratorTableA(arAccel.data(), nEntries);
}

BOOL CNUVShortcutManager::TranslateShortcut(HWND hWndTarget, MSG* pMsg)
{
    // FALSE lets the caller go on dispatching the message normally.
    if (m_nDisableShortcuts > 0 || !m_hAccelTable || !hWndTarget)
        return FALSE;
    return ::TranslateAcceleratorA(hWndTarget, m_hAccelTable, pMsg) != 0;
}

void CNUVShortcutManager::DisableShortcuts(BOOL bDisable)
{
    // Disables nest: two disables and one enable still leave shortcuts off. An enable at count 0
    // stays at 0.
    m_nDisableShortcuts += bDisable ? 1 : -1;
    if (m_nDisableShortcuts < 0)
        m_nDisableShortcuts = 0;
}

CNUVShortcutText CNUVShortcutManager::MakeText() const
{
    return CNUVShortcutText(&g_driverKeyNames, m_bDriverKeyNames);
}

const std::vector<NUV_SHORTCUTMANAGER_ACCEL>* CNUVShortcutManager::GetCandidates()
{
    // The manager's own table wins. The frame's member is read through the pointer on each call,
    // so a table the frame swaps in is seen.
    const HACCEL hTable = m_hAccelTable ? m_hAccelTable : (m_phFrameAccel ? *m_phFrameAccel : nullptr);
    if (!hTable)
        return nullptr;
    // Reconverts only when the table handle differs from the last one converted.
    if (hTable != m_hConverted)
    {
        m_arConverted.clear();
        const int nEntries = ::CopyAcceleratorTableA(hTable, nullptr, 0);
        std::vector<ACCEL> arAccel(static_cast<size_t>(std::max(nEntries, 0)));
        if (nEntries > 0)
            ::CopyAcceleratorTableA(hTable, arAccel.data(), nEntries);
        for (const ACCEL& accel : arAccel)
            m_arConverted.push_back(FromAccel(accel));
        m_hConverted = hTable;
    }
    return &m_arConverted;
}

BOOL CNUVShortcutManager::LookupShortcutText(int nCmd, CString& strText)
{
    const std::vector<NUV_SHORTCUTMANAGER_ACCEL>* pCandidates = GetCandidates();
    // Without any table, strText is left as the caller passed it.
    if (!pCandidates)
        return FALSE;
    return MakeText().LookupShortcutText(*pCandidates, nCmd, strText);
}

CString CNUVShortcutManager::FormatShortcut(const NUV_SHORTCUTMANAGER_ACCEL& accel)
{
    return MakeText().FormatShortcut(accel);
}

CString CNUVShortcutManager::GetKeyName(WORD nKey)
{
    return MakeText().GetKeyName(nKey);
}

BOOL CNUVShortcutManager::ParseShortcutText(const CString& strText, NUV_SHORTCUTMANAGER_ACCEL& accel)
{
    return MakeText().ParseShortcutText(strText, accel);
}
