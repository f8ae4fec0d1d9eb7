/*
 * Maps each option to its BOOL member, so reads, writes and profile loading all go through one
 * switch. A name table indexed by the option says which options the profile keeps, and a fixed
 * list sets the order in which they are read back. Set normalizes the value and stores it first,
 * then writes 1 or 0 under the settings section only when asked and when the option has a name.
 */
#include "editor/control/NUVLexoraCtrlOptions.h"

#include "framework/base/Profile.h"

namespace
{
// Indexed by the option's value, so the order must follow the enum; the four null entries are view
// white space, read-only, parent scroll bars and OLE drag, which Set never writes.
const char* const g_arProfileNames[nuvOptCount] = {
    "LineNumbers", "CollapsibleNodes", "SelMargin", "VScrollBar", "HScrollBar", "SyntaxColor",
    "AutoIndent", "WideCaret", "TabWithSpace", "VirtualSpace", nullptr, nullptr, nullptr, nullptr};

// Each entry has both a name above and a member in Member, which LoadSettings depends on when it
// indexes and dereferences without checks.
const ENUVLexoraCtrlOption g_arLoadOrder[] = {
    nuvOptVertScrollBar, nuvOptHorzScrollBar, nuvOptSyntaxColor, nuvOptAutoIndent, nuvOptSelMargin,
    nuvOptLineNumbers, nuvOptWideCaret, nuvOptTabWithSpace, nuvOptVirtualSpace, nuvOptCollapsibleNodes};
}

// Returns null only for nuvOptCount or a value outside the enum, so callers check before writing
// through it.
BOOL* CNUVLexoraCtrlOptions::Member(ENUVLexoraCtrlOption eOption)
{
    switch (eOption)
    {
    case nuvOptLineNumbers: return &m_bEnableLineNumbers;
    case nuvOptCollapsibleNodes: return &m_bEnableCollapsibleNodes;
    case nuvOptSelMargin: return &m_bEnableSelMargin;
    case nuvOptVertScrollBar: return &m_bEnableVertScrollBar;
    case nuvOptHorzScrollBar: return &m_bEnableHorzScrollBar;
    case nuvOptSyntaxColor: return &m_bEnableSyntaxColor;
    case nuvOptAutoIndent: return &m_bEnableAutoIndent;
    case nuvOptWideCaret: return &m_bEnableWideCaret;
    case nuvOptTabWithSpace: return &m_bTabWithSpace;
    case nuvOptVirtualSpace: return &m_bEnableVirtualSpace;
    case nuvOptViewWhiteSpace: return &m_bViewWhiteSpace;
    case nuvOptReadOnly: return &m_bReadOnly;
    case nuvOptUseParentScrollBars: return &m_bUseParentScrollBars;
    case nuvOptOleDragEnabled: return &m_bOleDragEnabled;
    case nuvOptCount: break;
    }
    return nullptr;
}

BOOL CNUVLexoraCtrlOptions::Get(ENUVLexoraCtrlOption eOption) const
{
    // The cast only reaches the shared switch; nothing is written, and an unknown option reads as
    // FALSE.
    const BOOL* pMember = const_cast<CNUVLexoraCtrlOptions*>(this)->Member(eOption);
    return pMember ? *pMember : FALSE;
}

LPCTSTR CNUVLexoraCtrlOptions::GetProfileName(ENUVLexoraCtrlOption eOption)
{
    // Range check first, so an out-of-range option gives null rather than an index past the table.
    return eOption >= 0 && eOption < nuvOptCount ? g_arProfileNames[eOption] : nullptr;
}

BOOL CNUVLexoraCtrlOptions::Set(ENUVLexoraCtrlOption eOption, BOOL bValue, BOOL bUpdateProfile)
{
    BOOL* pMember = Member(eOption);
    if (!pMember)
        return FALSE;
    *pMember = bValue ? TRUE : FALSE;
    LPCTSTR pszName = GetProfileName(eOption);
    // The value is already stored, so skipping the write still counts as success.
    if (!bUpdateProfile || !pszName)
        return TRUE;
    INUVProfile* pProfile = AfxGetProfile();
    // FALSE when there is no application profile or the write fails.
    return pProfile && pProfile->WriteProfileInt(c_pszSection, pszName, *pMember ? 1 : 0);
}

void CNUVLexoraCtrlOptions::LoadSettings(INUVProfile* pProfile)
{
    if (!pProfile)
        return;
    for (ENUVLexoraCtrlOption eOption : g_arLoadOrder)
    {
        // The current value is the default, so a missing name leaves it unchanged; any nonzero
        // stored number, e.g. 5, becomes TRUE.
        BOOL* pMember = Member(eOption);
        *pMember = pProfile->GetProfileInt(c_pszSection, g_arProfileNames[eOption], *pMember ? 1 : 0) != 0;
    }
}
