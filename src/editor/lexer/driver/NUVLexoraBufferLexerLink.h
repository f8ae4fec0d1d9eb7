// CNUVLexoraBufferLexerLink: a text buffer's lexer side: its parser, the shared configuration and its events.
#pragma once

#include "common/NUVNotifyConnection.h"
#include "common/NUVNotifySinkImplMT.h"
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"
#include "editor/lexer/driver/NUVLexoraLexParser.h"
#include "editor/text/NUVLexoraLexerLink.h"

namespace NUVLexoraLexAnalyser
{
// Created by each buffer (through the factory Install sets) on the buffer's thread and owned by it.
// Owns the buffer's parser and its connection, holds the process-wide configuration manager (the
// first link creates it, the last one closes and drops it), and subscribes to the manager's events
// 10, 11 and 12: they reach CNUVLexoraBufferManager::OnConfigEvent on the buffer's thread, and the
// buffer re-sends them through SendEvent with the event's own (owned) parameters.
//
// Templates handed to the buffer stay referenced by the link until the next one is asked for, so a
// reload on another thread cannot free a template between the buffer's calls.
class CNUVLexoraBufferLexerLink : public INUVLexoraLexerLink
{
public:
    explicit CNUVLexoraBufferLexerLink(CNUVLexoraBufferManager* pBuffer);
    ~CNUVLexoraBufferLexerLink() override;

    // Makes every buffer constructed from now on create a link of this kind.
    static void Install();
    // The process-wide configuration manager, or null while no buffer has a link.
    static CNUVLexoraConfigurationManagerPtr GetSharedManager();

    CNUVLexoraLexParser* GetLexParser() const { return m_ptrParser.Get(); }

    // The parser.
    void HaltBackgroundParse() override;
    void OnTextChanged(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd, NUVLexoraTextChange nChange) override;
    void ResumeBackgroundParse(BOOL bTextReplaced) override;
    void SetParserPriority(int nPriority) override
    {
        if (m_ptrParser)
            m_ptrParser->SetThreadPriority(nPriority);
    }
    CNUVLexoraLexTextSchema* GetParserScheme() override;
    void SetParserScheme(CNUVLexoraLexTextSchema* pScheme) override;
    CNUVLexoraLexTextSchema* GetTextSchema() override;
    CNUVNotifyConnection* GetParseConnection() override;
    void StartFullParse(const CString& strFileExt) override;
    void ApplyTheme(CNUVLexoraColorTheme* pTheme) override;
    void Close() override;

    // The shared configuration.
    CNUVLexoraLexTextSchema* GetSchemeForExt(const CString& strFileExt) override;
    BOOL SchemeCoversExt(CNUVLexoraLexTextSchema* pScheme, const CString& strFileExt) override;
    CString GetSchemeName(CNUVLexoraLexTextSchema* pScheme) override;
    BOOL IsConfigFromFile() override;
    CString GetConfigFile() override;
    void ReloadConfig(LPCTSTR pszConfigFile) override;

    CNUVNotifyConnection* GetConnection() override { return m_ptrConnection.Get(); }
    void SendEvent(NUVLexoraLexEvent nEvent, WPARAM wParam, LPARAM lParam) override;

    // Painting.
    BOOL GetParseProgressRows(WPARAM wParam, int& nFirstRow, int& nLastRow, int& nBlockRow) override;
    BOOL GetRowRuns(int nRow, int nFirstCol, int nLastCol, const NUV_EDIT_TEXTBLOCK& defaults,
                    CNUVEditTextBlockArray& arRuns, const CNUVLexoraScreenParse* pScreen) override;
    CNUVLexoraScreenParsePtr ParseVisibleRows(int nFirstRow, int nLastRow) override;
    int GetScreenCacheLifetime(const CString& strFileExt) override;
    BOOL UseInMemoryConfig(LPCTSTR pszConfigText, LPCTSTR pszSchemeText, LPCTSTR pszThemeText) override;

private:
    void OnConfigManagerEvent(const CNUVNotifyEvent& event);

    CNUVLexoraBufferManager* m_pBuffer;   // not owned: the buffer owns this link
    CNUVLexoraLexParserPtr m_ptrParser;
    CNUVLexoraConfigurationManagerPtr m_ptrLexConfigManager;
    CNUVLexoraLexTextSchemaPtr m_ptrLastScheme;   // the template last handed out
    CNUVSmartPtrInternalT<CNUVNotifyConnection> m_ptrConnection;
    const CNUVNotifyEvent* m_pCurrentEvent = nullptr;
    CNUVSmartPtrInternalT<CNUVLexoraTextIterator> m_ptrPaintIter;   // reads the buffer for painting   // the manager's event being handled
    BOOL m_bClosed = FALSE;
    CNUVNotifySinkImplMT<CNUVLexoraBufferLexerLink> m_LexConfigManSinkMT{this};
};
}
