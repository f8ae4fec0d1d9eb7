// CNUVLexoraCtrlOptions: the switchable behaviour of one edit control and where each value is kept.
#pragma once

#include "framework/base/String.h"
#include "framework/base/Types.h"

class INUVProfile;

// The options of an edit control.
enum ENUVLexoraCtrlOption
{
    nuvOptLineNumbers,          // line-number column in the gutter
    nuvOptCollapsibleNodes,     // node column and collapsing
    nuvOptSelMargin,            // bookmark margin; clicks in it toggle breakpoints
    nuvOptVertScrollBar,
    nuvOptHorzScrollBar,
    nuvOptSyntaxColor,          // parsing and coloured painting
    nuvOptAutoIndent,           // a new row starts with the indentation of the row above
    nuvOptWideCaret,            // in overwrite mode the caret is one character wide
    nuvOptTabWithSpace,         // the Tab key inserts spaces up to the next tab stop
    nuvOptVirtualSpace,         // the caret may stand beyond the end of a row
    nuvOptViewWhiteSpace,       // spaces and tabs drawn as visible glyphs
    nuvOptReadOnly,             // every change of the text is refused
    nuvOptUseParentScrollBars,  // in a splitter the splitter's shared scroll bars are used
    nuvOptOleDragEnabled,       // the host registered a drop target
    nuvOptCount
};

// Plain state: the option values with their defaults and the configuration source. What a change
// does to the control is the control's business (its setters); this class only stores values and
// reads and writes the profile values under "Settings".
class CNUVLexoraCtrlOptions
{
public:
    // The profile section of the editor's settings.
    static constexpr const char* c_pszSection = "Settings";

    BOOL m_bEnableLineNumbers = TRUE;
    BOOL m_bEnableCollapsibleNodes = TRUE;
    BOOL m_bEnableSelMargin = TRUE;
    BOOL m_bEnableVertScrollBar = TRUE;
    BOOL m_bEnableHorzScrollBar = TRUE;
    BOOL m_bEnableSyntaxColor = TRUE;
    BOOL m_bEnableAutoIndent = TRUE;
    BOOL m_bEnableWideCaret = TRUE;
    BOOL m_bTabWithSpace = FALSE;
    BOOL m_bEnableVirtualSpace = FALSE;
    BOOL m_bViewWhiteSpace = FALSE;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bUseParentScrollBars = TRUE;
    BOOL m_bOleDragEnabled = FALSE;

    // The configuration source.
    CString m_strConfigFile;          // the configuration file's path
    BOOL m_bConfigFileMode = TRUE;    // the configuration comes from a file, which must exist
    BOOL m_bUseConfigFile = TRUE;     // the configuration manager's use-the-file switch
    CString m_strSchemeText;          // the in-memory mode's scheme text
    CString m_strThemeText;           // and its colour-theme text
    CString m_strConfigIniText;       // and its configuration-index text

    // The configuration-index text of the in-memory mode.
    static constexpr const char* c_pszBuiltInIniText = "[Schemes]\r\nCPP\r\n[Themes]\r\nDefault\r\nAlternative\r\n";

    BOOL Get(ENUVLexoraCtrlOption eOption) const;
    // Stores the value (any nonzero value is TRUE); with bUpdateProfile writes it under "Settings"
    // for the options the profile keeps. FALSE only when that write failed or there is no profile;
    // the value is stored in every case.
    BOOL Set(ENUVLexoraCtrlOption eOption, BOOL bValue, BOOL bUpdateProfile);
    // The profile value's name, or null for the options the profile does not keep.
    static LPCTSTR GetProfileName(ENUVLexoraCtrlOption eOption);
    // Reads the kept options, the current values being the defaults, in the order "VScrollBar",
    // "HScrollBar", "SyntaxColor", "AutoIndent", "SelMargin", "LineNumbers", "WideCaret",
    // "TabWithSpace", "VirtualSpace", "CollapsibleNodes". Without a profile nothing changes.
    void LoadSettings(INUVProfile* pProfile);

private:
    BOOL* Member(ENUVLexoraCtrlOption eOption);
};
