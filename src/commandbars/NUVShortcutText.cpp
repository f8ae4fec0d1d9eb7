/*
 * Formats accelerator entries as display text and parses that text back, using a map of built-in
 * virtual-key names plus an optional driver name source. GetKeyName chooses between the two
 * sources by m_bDriverFirst and otherwise falls back to hex. FormatKey and FormatShortcut build
 * the text from it. ParseShortcutText splits chords and ParseKey strips modifier prefixes, then
 * finds the rest through FindKeyByName, which scans codes 1-255 via GetKeyName. LookupShortcutText
 * picks a command's menu text by GetPriority.
 */
#include "commandbars/NUVShortcutText.h"

#include <cstdlib>

namespace
{
struct NUV_KEYNAME
{
    WORD nKey;
    const char* pszName;
};

// Codes 91 and 92 share the name "Win", so FindKeyByName turns "Win" back into 91.
const NUV_KEYNAME g_arKeyNames[] = {
    {1, "Left Button"}, {2, "Right Button"}, {3, "Ctrl+Break"}, {4, "Middle Button"}, {8, "Backspace"}, {9, "Tab"},
    {12, "Clear"}, {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"}, {19, "Pause"}, {20, "Caps Lock"},
    {27, "Esc"}, {32, "Space"}, {33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"}, {37, "Left Arrow"},
    {38, "Up Arrow"}, {39, "Right Arrow"}, {40, "Down Arrow"}, {41, "Select"}, {42, "Print"}, {43, "Execute"},
    {44, "Snapshot"}, {45, "Ins"}, {46, "Del"}, {47, "Help"}, {91, "Win"}, {92, "Win"}, {93, "Application"},
    {106, "Num *"}, {107, "Num +"}, {108, "Separator"}, {109, "Num -"}, {110, "Num ."}, {111, "Num /"},
    {144, "Num Lock"}, {145, "Scrl Lock"}, {246, "Attn"}, {247, "Crsel"}, {248, "Exsel"}, {249, "Ereof"},
    {250, "Play"}, {251, "Zoom"}, {252, "No Name"}, {253, "Pa1"}, {254, "Oem Clear"},
};

// A higher value wins in LookupShortcutText.
constexpr int kPriorityPlain = 4;
constexpr int kPriorityCtrl = 3;
constexpr int kPriorityAlt = 2;
constexpr int kPriorityShift = 1;
}

CNUVShortcutText::CNUVShortcutText(const INUVKeyNameSource* pDriver, BOOL bDriverFirst)
    : m_pDriver(pDriver), m_bDriverFirst(bDriverFirst)
{
    // Digits and letters are named by their own character, 112-123 become F1-F12 and 96-105 become
    // Num 0-Num 9; the table supplies the rest.
    for (WORD nKey = '0'; nKey <= '9'; nKey++)
        m_mapKeyNames[nKey] = CString(static_cast<char>(nKey));
    for (WORD nKey = 'A'; nKey <= 'Z'; nKey++)
        m_mapKeyNames[nKey] = CString(static_cast<char>(nKey));
    for (WORD i = 0; i < 12; i++)
    {
        CString strName;
        strName.Format("F%d", i + 1);
        m_mapKeyNames[static_cast<WORD>(112 + i)] = strName;
    }
    for (WORD i = 0; i < 10; i++)
    {
        CString strName;
        strName.Format("Num %d", i);
        m_mapKeyNames[static_cast<WORD>(96 + i)] = strName;
    }
    for (const NUV_KEYNAME& name : g_arKeyNames)
        m_mapKeyNames[name.nKey] = name.pszName;
}

CString CNUVShortcutText::GetKeyName(WORD nKey) const
{
    const auto it = m_mapKeyNames.find(nKey);
    const CString strBuiltIn = it != m_mapKeyNames.end() ? it->second : CString();
    // The cancel key is never asked of the driver, so its name comes only from the built-in map.
    const CString strDriver = m_pDriver && nKey != NUV_VK_CANCEL ? m_pDriver->GetDriverKeyName(nKey) : CString();
    // Without bDriverFirst, code 65 is "A" whatever the driver says. A code with no name from
    // either source, such as 200, becomes "0xc8".
    CString strName = m_bDriverFirst ? (strDriver.IsEmpty() ? strBuiltIn : strDriver) : (strBuiltIn.IsEmpty() ? strDriver : strBuiltIn);
    if (strName.IsEmpty())
        strName.Format("0x%x", static_cast<unsigned>(nKey));
    return strName;
}

CString CNUVShortcutText::FormatKey(const NUV_SHORTCUTMANAGER_KEY& key) const
{
    CString strText;
    // Modifier prefixes are left off a virtual cancel key; ParseKey reads that key's whole name
    // back as itself.
    if (key.key != NUV_VK_CANCEL || !(key.fVirt & NUV_ACCEL_VIRTKEY))
    {
        if (key.fVirt & NUV_ACCEL_CONTROL)
            strText += GetKeyName(NUV_VK_CONTROL) + "+";
        if (key.fVirt & NUV_ACCEL_SHIFT)
            strText += GetKeyName(NUV_VK_SHIFT) + "+";
        if (key.fVirt & NUV_ACCEL_ALT)
            strText += GetKeyName(NUV_VK_MENU) + "+";
        if (key.fVirt & NUV_ACCEL_WINKEY)
            strText += GetKeyName(NUV_VK_LWIN) + "+";
    }
    if (key.key == 0)
    {
        // Modifiers alone: no trailing plus.
        if (!strText.IsEmpty())
            strText = strText.Left(strText.GetLength() - 1);
        return strText;
    }
    // A virtual key is shown by name. A character code 1-26 whose flags are exactly NOINVERT is
    // shown as Ctrl plus a letter, so 3 gives "Ctrl+C". Other codes below 256, except escape and
    // tab, are shown as the character itself, and anything else adds nothing.
    if (key.fVirt & NUV_ACCEL_VIRTKEY)
        strText += GetKeyName(key.key);
    else if (key.key >= 1 && key.key <= 26 && key.fVirt == NUV_ACCEL_NOINVERT)
        strText += GetKeyName(NUV_VK_CONTROL) + "+" + CString(static_cast<char>(key.key + 64));
    else if (key.key != NUV_VK_ESCAPE && key.key != NUV_VK_TAB && key.key < 256)
        strText += CString(static_cast<char>(key.key));
    return strText;
}

CString CNUVShortcutText::FormatShortcut(const NUV_SHORTCUTMANAGER_ACCEL& accel) const
{
    // A second key of 0 means no chord. A second key whose text is empty adds no comma either.
    CString strText = FormatKey(accel.key[0]);
    if (accel.key[1].key != 0)
    {
        const CString strSecond = FormatKey(accel.key[1]);
        if (!strSecond.IsEmpty())
            strText += ", " + strSecond;
    }
    return strText;
}

int CNUVShortcutText::GetPriority(const NUV_SHORTCUTMANAGER_ACCEL& accel)
{
    // Only the first key's flags count, and Ctrl outranks Alt, so Ctrl+Alt gets 3.
    const BYTE fVirt = accel.key[0].fVirt;
    if (fVirt & NUV_ACCEL_CONTROL)
        return kPriorityCtrl;
    if (fVirt & NUV_ACCEL_ALT)
        return kPriorityAlt;
    if (fVirt & NUV_ACCEL_SHIFT)
        return kPriorityShift;
    return kPriorityPlain;
}

BOOL CNUVShortcutText::LookupShortcutText(const std::vector<NUV_SHORTCUTMANAGER_ACCEL>& arTable, int nCmd, CString& strText) const
{
    const NUV_SHORTCUTMANAGER_ACCEL* pBest = nullptr;
    for (const NUV_SHORTCUTMANAGER_ACCEL& accel : arTable)
    {
        if (accel.cmd != nCmd)
            continue;
        // When the current text matches the formatted text of any of the command's shortcuts, it
        // is kept and the scan stops early.
        if (!strText.IsEmpty() && FormatShortcut(accel) == strText)
            return TRUE;
        // Strict > keeps the earlier shortcut on a tie.
        if (!pBest || GetPriority(accel) > GetPriority(*pBest))
            pBest = &accel;
    }
    if (!pBest)
    {
        strText.Empty();
        return FALSE;
    }
    strText = FormatShortcut(*pBest);
    return TRUE;
}

WORD CNUVShortcutText::FindKeyByName(const CString& strName) const
{
    // Goes through GetKeyName, so driver names and hex fallback names such as "0xc8" for codes
    // 1-255 match too. Each of the up to 255 calls may query the driver.
    for (int nKey = 1; nKey < 256; nKey++)
    {
        if (GetKeyName(static_cast<WORD>(nKey)).CompareNoCase(strName) == 0)
            return static_cast<WORD>(nKey);
    }
    return 0;
}

BOOL CNUVShortcutText::ParseKey(CString strText, NUV_SHORTCUTMANAGER_KEY& key) const
{
    BYTE fVirt = NUV_ACCEL_VIRTKEY;
    // A key whose own name holds a modifier ("Ctrl+Break") reads back as itself.
    if (const WORD nWhole = FindKeyByName(strText); nWhole == NUV_VK_CANCEL)
    {
        key.fVirt = fVirt;
        key.key = nWhole;
        return TRUE;
    }
    const struct
    {
        WORD nKey;
        BYTE fFlag;
    } arModifiers[] = {{NUV_VK_CONTROL, NUV_ACCEL_CONTROL}, {NUV_VK_MENU, NUV_ACCEL_ALT}, {NUV_VK_SHIFT, NUV_ACCEL_SHIFT}};
    // Each prefix, such as "Ctrl+", is found anywhere in the text (with case) and removed once, so
    // "Shift+Ctrl+F5" gives Ctrl|Shift and leaves "F5". Only these three modifiers are recognised.
    for (const auto& modifier : arModifiers)
    {
        const CString strPrefix = GetKeyName(modifier.nKey) + "+";
        const int nAt = strText.Find(strPrefix);
        if (nAt < 0)
            continue;
        strText.Delete(nAt, strPrefix.GetLength());
        fVirt |= modifier.fFlag;
    }
    WORD nCode = FindKeyByName(strText);
    // Hex names of codes 1-255 were already matched by FindKeyByName, so this reads higher codes.
    // "0x1a2" gives 418; the whole rest must be hex and at most 0xFFFF.
    if (nCode == 0 && strText.GetLength() > 3 && strText.Left(2) == "0x")
    {
        char* pEnd = nullptr;
        const unsigned long nValue = std::strtoul(strText.GetString() + 2, &pEnd, 16);
        if (pEnd && *pEnd == '\0' && nValue <= 0xFFFF)
            nCode = static_cast<WORD>(nValue);
    }
    if (nCode == 0)
        return FALSE;
    key.fVirt = fVirt;
    key.key = nCode;
    return TRUE;
}

BOOL CNUVShortcutText::ParseShortcutText(const CString& strText, NUV_SHORTCUTMANAGER_ACCEL& accel) const
{
    // Both keys start at zero, so a text without ", " leaves the second key 0 (none). accel is
    // written only when every part parses, and its cmd is never touched.
    NUV_SHORTCUTMANAGER_KEY arKeys[2];
    const int nComma = strText.Find(", ");
    if (nComma >= 0)
    {
        if (!ParseKey(strText.Left(nComma), arKeys[0]) || !ParseKey(strText.Mid(nComma + 2), arKeys[1]))
            return FALSE;
    }
    else if (!ParseKey(strText, arKeys[0]))
        return FALSE;
    accel.key[0] = arKeys[0];
    accel.key[1] = arKeys[1];
    return TRUE;
}
