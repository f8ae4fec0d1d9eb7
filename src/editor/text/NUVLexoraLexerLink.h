// INUVLexoraLexerLink: what a text buffer asks of its lexer parser and of the shared configuration.
#pragma once

#include "common/NUVSmartPtr.h"
#include "editor/text/NUVEditPosition.h"
#include "editor/text/NUVEditTextBlock.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/String.h"

class CNUVLexoraBufferManager;
class CNUVNotifyConnection;

// The lexer's objects that cross the seam, seen by the text model only as pointers it hands back.
namespace NUVLexoraLexAnalyser
{
class CNUVLexoraLexTextSchema;
class CNUVLexoraColorTheme;
}

// Events of the lexer as the text model's listeners receive them.
enum NUVLexoraLexEvent : DWORD
{
    // Of a buffer's parser (INUVLexoraLexerLink::GetParseConnection), on the buffer's thread.
    nuvLexEventParseStarted = 1,     // a parse began
    nuvLexEventBlockCompleted = 2,   // a parse made progress: wParam the newest completed block (owned by the event)
    nuvLexEventParseFinished = 3,    // a parse ended: wParam its result flags
    // Of the shared configuration, re-sent by each buffer (INUVLexoraLexerLink::GetConnection).
    nuvLexEventSchemeReloaded = 10,  // wParam the scheme's name (owned text), lParam the new template scheme
    nuvLexEventThemeReloaded = 11,   // wParam the theme's name (owned text), lParam the current theme
    nuvLexEventConfigReloaded = 12   // the configuration was (re)loaded, or its file is missing
};

// The result of an on-screen parse of a few rows (their blocks parsed with every class of the
// scheme), which the edit control keeps in its screen cache and hands back when it asks for the
// colours of those rows. Only the lexer makes them; others see the rows they cover. Reference
// counted.
class CNUVLexoraScreenParse : public CCmdTarget
{
public:
    int m_nFirstRow = 0;   // the rows the parse covers, both inclusive
    int m_nLastRow = 0;

protected:
    ~CNUVLexoraScreenParse() override = default;
};
using CNUVLexoraScreenParsePtr = CNUVSmartPtrInternalT<CNUVLexoraScreenParse>;

// What an edit did to the text between two positions, as the parser is told.
enum NUVLexoraTextChange : int
{
    nuvTextInserted = 1,   // the text between the positions is new
    nuvTextDeleted = 2     // the text that stood between the positions is gone
};

// The lexer side of one text buffer. The text model does not know the lexer's classes: the lexer's
// parser driver (CNUVLexoraLexParser) together with the process-wide configuration manager
// (CNUVLexoraConfigurationManager) implement this interface and install a factory with
// NUVSetLexerLinkFactory; each buffer then creates its own link when it is constructed. Without a
// factory a buffer has no link and works as a plain text store (no parsing, no configuration, no
// events).
//
// The implementation also owns what ties the buffer to the configuration manager: the process-wide
// manager reference with its count of buffers (taken when a link is created, dropped when it is
// destroyed, the last one closing the manager), the multi-thread sink that subscribes to events 10,
// 11 and 12 of the manager and calls CNUVLexoraBufferManager::OnConfigEvent on the buffer's thread,
// and the buffer's own notification connection through which SendEvent re-sends them.
//
// Schemes and themes travel as the lexer's reference-counted objects (the template
// CNUVLexoraLexTextSchema of a scheme, a CNUVLexoraColorTheme), declared above and only handed back
// by the text model; the pointers are borrowed for the call. Every operation is called on the
// buffer's (user-interface) thread.
class INUVLexoraLexerLink
{
public:
    virtual ~INUVLexoraLexerLink() = default;

    // The parser.
    // Stops a background parse and returns when it has stopped; called before every change of the text.
    virtual void HaltBackgroundParse() = 0;
    // The text between the two positions was inserted or deleted. Ends what HaltBackgroundParse
    // began: the background parse may go on.
    virtual void OnTextChanged(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd, NUVLexoraTextChange nChange) = 0;
    // Lets the background parse go on after HaltBackgroundParse when no change is reported: the
    // text was saved, or (bTextReplaced) replaced as a whole, which asks for a full parse.
    virtual void ResumeBackgroundParse(BOOL bTextReplaced) { (void)bTextReplaced; }
    // The thread priority of the background parse (the view showing the text is active or not).
    virtual void SetParserPriority(int nPriority) { (void)nPriority; }
    // The template of the parser's current scheme (its identity), or null.
    virtual NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema* GetParserScheme() = 0;
    // Gives the parser a scheme (a template that it copies), or none.
    virtual void SetParserScheme(NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema* pScheme) = 0;
    // The parser's own copy of its scheme, which holds the blocks of this buffer's text (what
    // painting reads), or null.
    virtual NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema* GetTextSchema() = 0;
    // The parser's events nuvLexEventParseStarted, nuvLexEventBlockCompleted and
    // nuvLexEventParseFinished, delivered on the buffer's thread.
    virtual CNUVNotifyConnection* GetParseConnection() = 0;
    // A full parse from NUV_EDIT_POSITION::POS_BEGIN: in the background when the scheme's options
    // for the extension ask for it, otherwise at once.
    virtual void StartFullParse(const CString& strFileExt) = 0;
    // Applies a colour theme to the parser's scheme.
    virtual void ApplyTheme(NUVLexoraLexAnalyser::CNUVLexoraColorTheme* pTheme) = 0;
    // Ends the subscription to configuration events and closes the parser; called again harmlessly.
    virtual void Close() = 0;

    // The shared configuration.
    // The scheme the configuration chooses for a file extension (with its dot), or null.
    virtual NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema* GetSchemeForExt(const CString& strFileExt) = 0;
    // TRUE when the scheme accepts files of the extension.
    virtual BOOL SchemeCoversExt(NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema* pScheme, const CString& strFileExt) = 0;
    virtual CString GetSchemeName(NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema* pScheme) = 0;
    // TRUE while the configuration is read from a configuration file (not from texts in memory).
    virtual BOOL IsConfigFromFile() = 0;
    virtual CString GetConfigFile() = 0;
    // Hands a configuration file path (empty: none) to the manager, which reloads.
    virtual void ReloadConfig(LPCTSTR pszConfigFile) = 0;

    // The buffer's listeners (the edit controls that show it): the configuration events, re-sent.
    virtual CNUVNotifyConnection* GetConnection() = 0;
    virtual void SendEvent(NUVLexoraLexEvent nEvent, WPARAM wParam, LPARAM lParam) = 0;

    // What the edit control asks for painting, in the text model's terms. The defaults answer as
    // a link without a scheme.
    //
    // For an event nuvLexEventBlockCompleted of the parse connection: the rows parsed since the
    // previous report and the row where the completed block starts. FALSE (nothing set) otherwise.
    virtual BOOL GetParseProgressRows(WPARAM wParam, int& nFirstRow, int& nLastRow, int& nBlockRow)
    {
        (void)wParam, (void)nFirstRow, (void)nLastRow, (void)nBlockRow;
        return FALSE;
    }
    // TRUE while the parser has a scheme (the text can be coloured).
    virtual BOOL HasParserScheme() { return GetTextSchema() != nullptr; }
    // The coloured runs of a row (1-based) between 0-based character columns (nLastCol -1: to the
    // end of the row), sorted and covering the range; with pScreen, the blocks of that on-screen
    // parse are used. Leaves the array empty without a scheme. FALSE when the parser's data could
    // not be had within a paint's patience (a parse holds it): the runs are then the defaults.
    virtual BOOL GetRowRuns(int nRow, int nFirstCol, int nLastCol, const NUV_EDIT_TEXTBLOCK& defaults,
                            CNUVEditTextBlockArray& arRuns, const CNUVLexoraScreenParse* pScreen)
    {
        (void)nRow, (void)nFirstCol, (void)nLastCol, (void)defaults, (void)pScreen;
        arRuns.clear();
        return TRUE;
    }
    // Parses rows nFirstRow..nLastRow with every class of the scheme into a result of their own.
    // Null without a scheme, when the parser's data could not be had at once, and when no class of
    // the scheme is parsed on screen only (the text's own blocks then say everything).
    virtual CNUVLexoraScreenParsePtr ParseVisibleRows(int nFirstRow, int nLastRow)
    {
        (void)nFirstRow, (void)nLastRow;
        return nullptr;
    }
    // Seconds the edit control keeps on-screen parses of a text of the extension (0 and -1: no
    // expiry).
    virtual int GetScreenCacheLifetime(const CString& strFileExt)
    {
        (void)strFileExt;
        return 180;
    }
    // Hands the shared configuration the texts of the in-memory mode (configuration index, schemes,
    // themes), which it loads unless the same texts are in force already. FALSE when nothing was
    // reloaded.
    virtual BOOL UseInMemoryConfig(LPCTSTR pszConfigText, LPCTSTR pszSchemeText, LPCTSTR pszThemeText)
    {
        (void)pszConfigText, (void)pszSchemeText, (void)pszThemeText;
        return FALSE;
    }
};

// Creates the link of a new buffer; returns null to leave the buffer without one.
using NUVLexerLinkFactory = INUVLexoraLexerLink* (*)(CNUVLexoraBufferManager* pBuffer);
// Installs the factory (null removes it). Buffers constructed afterwards use it.
void NUVSetLexerLinkFactory(NUVLexerLinkFactory pfnFactory);
NUVLexerLinkFactory NUVGetLexerLinkFactory();
