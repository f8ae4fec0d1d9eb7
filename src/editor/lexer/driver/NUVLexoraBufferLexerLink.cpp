/*
 * Connects one text buffer to its lexer: a parser owned by this link, plus one configuration
 * manager shared by every link in the process and counted by hand under a mutex. The constructor
 * attaches to the shared manager and subscribes to its reload events. Those events are forwarded
 * to the buffer, which sends them back through SendEvent; there the event being handled is
 * recognised and passed on whole. Most other methods hand the call to the parser or the manager.
 * The destructor closes the link and drops its references before detaching, so the last link to go
 * closes the manager.
 */
#include "editor/lexer/driver/NUVLexoraBufferLexerLink.h"

#include <mutex>

#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
// Guards both the shared manager pointer and its user count; every function that reads or writes
// either one takes it.
std::mutex g_mutexShared;
CNUVLexoraConfigurationManagerPtr g_ptrSharedManager;   // under g_mutexShared
int g_nSharedUsers = 0;                                 // under g_mutexShared

// Creates the manager on first use and counts one more user; each call must be matched by one
// DetachShared. The copy returned is made under the lock, so a concurrent last detach cannot clear
// the global before the caller has its reference.
CNUVLexoraConfigurationManagerPtr AttachShared()
{
    std::lock_guard<std::mutex> lock(g_mutexShared);
    if (!g_ptrSharedManager)
        g_ptrSharedManager = CNUVLexoraConfigurationManagerPtr::Adopt(new CNUVLexoraConfigurationManager());
    g_nSharedUsers++;
    return g_ptrSharedManager;
}

// Counts one user off. The call that brings the count to zero takes the manager out of the global,
// leaving it null so the next AttachShared creates a new one.
void DetachShared()
{
    CNUVLexoraConfigurationManagerPtr ptrLast;
    {
        std::lock_guard<std::mutex> lock(g_mutexShared);
        if (--g_nSharedUsers > 0)
            return;
        // Clamps the count at zero, so an unmatched detach cannot leave it negative for the next
        // attach.
        g_nSharedUsers = 0;
        ptrLast = std::move(g_ptrSharedManager);
    }
    // Close runs outside the mutex, so attaches and GetSharedManager on other threads are not
    // blocked while it runs.
    if (ptrLast)
        ptrLast->Close();
}

// The factory that Install registers; each buffer gets its own link with its own parser.
INUVLexoraLexerLink* CreateLink(CNUVLexoraBufferManager* pBuffer)
{
    return new CNUVLexoraBufferLexerLink(pBuffer);
}

}

// Members are built in declaration order: the parser, then one reference to the shared manager
// (counted by AttachShared), then this link's own connection.
CNUVLexoraBufferLexerLink::CNUVLexoraBufferLexerLink(CNUVLexoraBufferManager* pBuffer)
    : m_pBuffer(pBuffer),
      m_ptrParser(CNUVLexoraLexParserPtr::Adopt(new CNUVLexoraLexParser())),
      m_ptrLexConfigManager(AttachShared()),
      m_ptrConnection(CNUVSmartPtrInternalT<CNUVNotifyConnection>::Adopt(new CNUVNotifyConnection()))
{
    CNUVNotifyConnection* pManagerConnection = m_ptrLexConfigManager->GetConnection();
    // Close removes these subscriptions, and OnConfigManagerEvent also checks m_bClosed, so the
    // buffer is not called after Close.
    for (DWORD dwEvent : {nuvLexEventSchemeReloaded, nuvLexEventThemeReloaded, nuvLexEventConfigReloaded})
        m_LexConfigManSinkMT.AdviseHandler(pManagerConnection, dwEvent, &CNUVLexoraBufferLexerLink::OnConfigManagerEvent);
}

CNUVLexoraBufferLexerLink::~CNUVLexoraBufferLexerLink()
{
    // Closing first stops manager events from reaching the buffer while references drop.
    // DetachShared comes last because it may close the manager this link has just released.
    Close();
    m_ptrParser.Release();
    m_ptrLastScheme.Release();
    m_ptrLexConfigManager.Release();
    DetachShared();
}

void CNUVLexoraBufferLexerLink::Install()
{
    NUVSetLexerLinkFactory(&CreateLink);
}

CNUVLexoraConfigurationManagerPtr CNUVLexoraBufferLexerLink::GetSharedManager()
{
    std::lock_guard<std::mutex> lock(g_mutexShared);
    return g_ptrSharedManager;
}

void CNUVLexoraBufferLexerLink::HaltBackgroundParse()
{
    // BeginEdit stops any running background parse and keeps the parser's thread data until
    // ResumeBackgroundParse calls EndEdit.
    m_ptrParser->BeginEdit();
}

void CNUVLexoraBufferLexerLink::OnTextChanged(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd,
                                              NUVLexoraTextChange nChange)
{
    m_ptrParser->OnTextChanged(posStart, posEnd, nChange, m_pBuffer);
}

void CNUVLexoraBufferLexerLink::ResumeBackgroundParse(BOOL bTextReplaced)
{
    m_ptrParser->EndEdit();
    // A replaced text is parsed again from the start only when the parser has a schema; otherwise
    // only the held queue resumes.
    if (bTextReplaced && m_ptrParser->GetTextSchema())
        StartFullParse(m_pBuffer->GetFileExt());
}

CNUVLexoraLexTextSchema* CNUVLexoraBufferLexerLink::GetParserScheme()
{
    return m_ptrParser->GetTemplate();
}

CNUVLexoraLexTextSchema* CNUVLexoraBufferLexerLink::GetTextSchema()
{
    return m_ptrParser->GetTextSchema();
}

CNUVNotifyConnection* CNUVLexoraBufferLexerLink::GetParseConnection()
{
    return m_ptrParser->GetConnection();
}

void CNUVLexoraBufferLexerLink::SetParserScheme(CNUVLexoraLexTextSchema* pScheme)
{
    // The parser copies the template while holding the manager's lock, so a reload on the polling
    // thread cannot change it during the copy.
    m_ptrParser->SetTextSchema(pScheme, m_ptrLexConfigManager->GetLock());
    // A text that is there already gets its first parse with the new scheme.
    if (pScheme && m_pBuffer->GetRowCount() > 0)
        StartFullParse(m_pBuffer->GetFileExt());
}

void CNUVLexoraBufferLexerLink::StartFullParse(const CString& strFileExt)
{
    // The options come from the schema file class matching the extension (cached by the parser).
    // They choose between a background first parse and one on this thread.
    const CNUVLexoraLexParserSchemaOptions options = m_ptrParser->GetParserOptions(strFileExt);
    m_ptrParser->StartFullParse(m_pBuffer, options.m_bFirstParseInSeparateThread);
}

void CNUVLexoraBufferLexerLink::ApplyTheme(CNUVLexoraColorTheme* pTheme)
{
    // A theme looks up its parent in the manager's themes, which the polling thread may change.
    CSingleLock lock(m_ptrLexConfigManager->GetLock(), TRUE);
    m_ptrParser->ApplyTheme(pTheme);
}

void CNUVLexoraBufferLexerLink::Close()
{
    if (m_bClosed)
        return;
    m_bClosed = TRUE;
    m_LexConfigManSinkMT.UnadviseAll();
    m_ptrParser->Close();
}

CNUVLexoraLexTextSchema* CNUVLexoraBufferLexerLink::GetSchemeForExt(const CString& strFileExt)
{
    // Keeping the reference in the member is what keeps the returned raw pointer valid until the
    // next call. A null result also drops the template handed out before.
    m_ptrLastScheme = m_ptrLexConfigManager->GetSchemaForExt(strFileExt);
    return m_ptrLastScheme.Get();
}

BOOL CNUVLexoraBufferLexerLink::SchemeCoversExt(CNUVLexoraLexTextSchema* pScheme, const CString& strFileExt)
{
    // A null scheme covers no extension.
    return pScheme && pScheme->FindFileClass(strFileExt, TRUE) ? TRUE : FALSE;
}

CString CNUVLexoraBufferLexerLink::GetSchemeName(CNUVLexoraLexTextSchema* pScheme)
{
    return pScheme ? pScheme->GetName() : CString();
}

BOOL CNUVLexoraBufferLexerLink::IsConfigFromFile()
{
    return m_ptrLexConfigManager->IsFromFile();
}

CString CNUVLexoraBufferLexerLink::GetConfigFile()
{
    return m_ptrLexConfigManager->GetConfigFile();
}

void CNUVLexoraBufferLexerLink::ReloadConfig(LPCTSTR pszConfigFile)
{
    m_ptrLexConfigManager->ReloadConfig(pszConfigFile);
}

void CNUVLexoraBufferLexerLink::SendEvent(NUVLexoraLexEvent nEvent, WPARAM wParam, LPARAM lParam)
{
    const CNUVNotifyEvent* pEvent = m_pCurrentEvent;
    // When the buffer sends back the manager event it is handling, with the same code and
    // parameters, the original event object goes out, so the payloads it owns go with it. Any
    // other call builds a new event from the raw values.
    if (pEvent && pEvent->GetCode() == static_cast<DWORD>(nEvent) && pEvent->GetWParam() == wParam && pEvent->GetLParam() == lParam)
    {
        // The manager's event, passed on with the payloads it owns.
        m_ptrConnection->SendEvent(pEvent->WithFlags(0));
        return;
    }
    m_ptrConnection->SendEvent(static_cast<DWORD>(nEvent), static_cast<LPARAM>(wParam), lParam, 0);
}

void CNUVLexoraBufferLexerLink::OnConfigManagerEvent(const CNUVNotifyEvent& event)
{
    if (m_bClosed)
        return;
    // The outer event is saved and restored, also when the buffer throws. Nested manager events
    // each see their own event, and m_pCurrentEvent never points at an event that has ended.
    const CNUVNotifyEvent* pOuter = m_pCurrentEvent;
    m_pCurrentEvent = &event;
    try
    {
        m_pBuffer->OnConfigEvent(static_cast<int>(event.GetCode()), event.GetWParam(), event.GetLParam());
    }
    catch (...)
    {
        m_pCurrentEvent = pOuter;
        throw;
    }
    m_pCurrentEvent = pOuter;
}
BOOL CNUVLexoraBufferLexerLink::GetParseProgressRows(WPARAM wParam, int& nFirstRow, int& nLastRow, int& nBlockRow)
{
    // Event 2 carries the completed block; the parser's own connection passes nothing else with it.
    const auto* pBlock = reinterpret_cast<const CNUVLexoraLexTextBlock*>(wParam);
    // A zero parameter returns FALSE and leaves the three outputs unchanged.
    if (!pBlock)
        return FALSE;
    nFirstRow = pBlock->m_nParsedFromRow;
    nLastRow = pBlock->m_nParsedToRow;
    nBlockRow = pBlock->m_posStart.nLine;
    return TRUE;
}

BOOL CNUVLexoraBufferLexerLink::GetRowRuns(int nRow, int nFirstCol, int nLastCol, const NUV_EDIT_TEXTBLOCK& defaults,
                                           CNUVEditTextBlockArray& arRuns, const CNUVLexoraScreenParse* pScreen)
{
    CNUVLexoraLexTextSchema* pSchema = m_ptrParser->GetTextSchema();
    if (!pSchema)
    {
        // With no schema, an empty run list is still reported as success.
        arRuns.clear();
        return TRUE;
    }
    // Every on-screen parse handed out came from ParseVisibleRows below.
    const auto* pBlocks = static_cast<const CNUVLexoraLexOnScreenParseCnt*>(pScreen);
    // The runs are built over the row's character count in the buffer.
    return pSchema->GetRowRunsOfLength(m_pBuffer->GetLineCharCount(nRow), nRow, nFirstCol, nLastCol, defaults, arRuns, pBlocks);
}

CNUVLexoraScreenParsePtr CNUVLexoraBufferLexerLink::ParseVisibleRows(int nFirstRow, int nLastRow)
{
    CNUVLexoraLexTextSchema* pSchema = m_ptrParser->GetTextSchema();
    // Without classes of its own an on-screen parse would repeat the text's blocks.
    if (!pSchema || !pSchema->HasScreenOnlyClasses())
        return nullptr;
    const CNUVLexoraLexParserSchemaOptions options = m_ptrParser->GetParserOptions(m_pBuffer->GetFileExt());
    // The iterator may read back from the first row as far as the options' back-parse offset.
    CNUVLexoraTextIterator iter(m_pBuffer, options.m_nMaxBackParseOffset);
    CNUVLexoraLexOnScreenParseCntPtr ptrResult;
    // A failed parse and a successful parse with no result both give null.
    if (!pSchema->ParseVisibleRows(&iter, nFirstRow, nLastRow, ptrResult) || !ptrResult)
        return nullptr;
    // The result is handed out with a reference of its own, so it outlives ptrResult.
    return CNUVLexoraScreenParsePtr::AddRef(ptrResult.Get());
}

int CNUVLexoraBufferLexerLink::GetScreenCacheLifetime(const CString& strFileExt)
{
    return m_ptrParser->GetParserOptions(strFileExt).m_nOnScreenSchCacheLifeTime_sec;
}

BOOL CNUVLexoraBufferLexerLink::UseInMemoryConfig(LPCTSTR pszConfigText, LPCTSTR pszSchemeText, LPCTSTR pszThemeText)
{
    return m_ptrLexConfigManager->SetInMemoryConfig(pszConfigText, pszSchemeText, pszThemeText);
}
}
