// Helpers for the text-model tests: lines, UTF-16 bytes, a fake lexer link (buffers from bytes are
// in support/BufferBytes.h).
#pragma once

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "support/BufferBytes.h"
#include "common/NUVSmartPtr.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraLexerLink.h"
#include "framework/base/String.h"

inline std::vector<std::string> Lines(const CNUVLexoraBufferManager& buffer)
{
    std::vector<std::string> ar;
    for (int i = 1; i <= buffer.GetRowCount(); i++)
        ar.emplace_back(buffer.GetLineView(i));
    return ar;
}

// UTF-16 little endian bytes of an ASCII text.
inline std::string Wide(std::string_view text)
{
    std::string str;
    for (const char ch : text)
    {
        str.push_back(ch);
        str.push_back('\0');
    }
    return str;
}

// A scheme as the lexer would hand it over: a name and the extensions it covers. The text model
// only passes scheme pointers back to its link, so the fake link hands these out in their place.
class CFakeScheme : public CCmdTarget
{
public:
    CFakeScheme(const char* pszName, std::vector<CString> arExts) : m_strName(pszName), m_arExts(std::move(arExts)) {}
    CString m_strName;
    std::vector<CString> m_arExts;
};
using NUVLexoraLexAnalyser::CNUVLexoraColorTheme;
using NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema;
inline CNUVLexoraLexTextSchema* AsScheme(CFakeScheme* p) { return reinterpret_cast<CNUVLexoraLexTextSchema*>(p); }
inline CFakeScheme* AsFake(CNUVLexoraLexTextSchema* p) { return reinterpret_cast<CFakeScheme*>(p); }

// Records what the buffer asks of its lexer side; answers from a small scheme table.
class CFakeLexerLink : public INUVLexoraLexerLink
{
public:
    ~CFakeLexerLink() override
    {
        if (!m_pOutliveLog)
            return;
        m_pOutliveLog->insert(m_pOutliveLog->end(), m_arLog.begin(), m_arLog.end());
        m_pOutliveLog->push_back("destroyed");
    }
    void HaltBackgroundParse() override { Log("halt"); }
    void ResumeBackgroundParse(BOOL bTextReplaced) override { Log(bTextReplaced ? "resume new text" : "resume"); }
    void OnTextChanged(const NUV_EDIT_POSITION& a, const NUV_EDIT_POSITION& b, NUVLexoraTextChange nChange) override
    {
        Log("changed " + std::to_string(a.nLine) + ":" + std::to_string(a.nCol) + "-" + std::to_string(b.nLine) + ":" +
            std::to_string(b.nCol) + " " + std::to_string(nChange));
    }
    CNUVLexoraLexTextSchema* GetParserScheme() override { return AsScheme(m_pParserScheme); }
    void SetParserScheme(CNUVLexoraLexTextSchema* pScheme) override
    {
        m_pParserScheme = AsFake(pScheme);
        Log(std::string("scheme ") + (pScheme ? m_pParserScheme->m_strName.GetString() : "none"));
    }
    CNUVLexoraLexTextSchema* GetTextSchema() override { return nullptr; }
    CNUVNotifyConnection* GetParseConnection() override { return nullptr; }
    void StartFullParse(const CString& strExt) override { Log("parse " + strExt.Str()); }
    void ApplyTheme(CNUVLexoraColorTheme*) override { Log("theme"); }
    void Close() override { Log("close"); }
    CNUVLexoraLexTextSchema* GetSchemeForExt(const CString& strExt) override
    {
        for (CFakeScheme* pScheme : m_arSchemes)
        {
            if (SchemeCoversExt(AsScheme(pScheme), strExt))
                return AsScheme(pScheme);
        }
        return nullptr;
    }
    BOOL SchemeCoversExt(CNUVLexoraLexTextSchema* pScheme, const CString& strExt) override
    {
        for (const CString& str : AsFake(pScheme)->m_arExts)
        {
            if (str.CompareNoCase(strExt) == 0)
                return TRUE;
        }
        return FALSE;
    }
    CString GetSchemeName(CNUVLexoraLexTextSchema* pScheme) override { return AsFake(pScheme)->m_strName; }
    BOOL IsConfigFromFile() override { return m_bFromFile; }
    CString GetConfigFile() override { return m_strConfigFile; }
    void ReloadConfig(LPCTSTR pszPath) override
    {
        m_strConfigFile = pszPath;
        Log(std::string("reload ") + pszPath);
    }
    CNUVNotifyConnection* GetConnection() override { return nullptr; }
    void SendEvent(NUVLexoraLexEvent nEvent, WPARAM, LPARAM) override { Log("send " + std::to_string(nEvent)); }

    // Every call, in order; TakeLog empties it.
    std::vector<std::string> TakeLog() { return std::exchange(m_arLog, {}); }

    std::vector<CFakeScheme*> m_arSchemes;
    std::vector<std::string>* m_pOutliveLog = nullptr;   // receives the log when the link is destroyed
    CFakeScheme* m_pParserScheme = nullptr;
    BOOL m_bFromFile = TRUE;
    CString m_strConfigFile;

private:
    void Log(const std::string& str) { m_arLog.push_back(str); }
    std::vector<std::string> m_arLog;
};

// Installs a factory that gives every new buffer a CFakeLexerLink, and remembers the last one.
class CFakeLexerLinkScope
{
public:
    CFakeLexerLinkScope() { NUVSetLexerLinkFactory(&Create); }
    ~CFakeLexerLinkScope() { NUVSetLexerLinkFactory(nullptr); }
    static CFakeLexerLink* Last() { return s_pLast; }

private:
    static INUVLexoraLexerLink* Create(CNUVLexoraBufferManager*)
    {
        s_pLast = new CFakeLexerLink;
        return s_pLast;
    }
    static inline CFakeLexerLink* s_pLast = nullptr;
};

// Registers the texts of the undo descriptions for the scope of a test.
class CUndoStringsScope
{
public:
    CUndoStringsScope() { AfxSetStringLoader(&Load); }
    ~CUndoStringsScope() { AfxSetStringLoader(nullptr); }

private:
    static BOOL Load(UINT nID, CString& str)
    {
        switch (nID)
        {
        case 9714: str = "Undefined command"; return TRUE;
        case 9715: str = "Multiple operations"; return TRUE;
        case 9716: str = "Delete: "; return TRUE;
        case 9717: str = "Insert: "; return TRUE;
        case 9718: str = "Typing"; return TRUE;
        case 9719: str = "Paste"; return TRUE;
        case 9720: str = "Move"; return TRUE;
        case 9721: str = "Copy"; return TRUE;
        case 9722: str = "Indentation"; return TRUE;
        case 9723: str = "Decrease Indent"; return TRUE;
        case 9724: str = "Format"; return TRUE;
        case 9725: str = "Tabify"; return TRUE;
        case 9726: str = "Untabify"; return TRUE;
        case 9728: str = "Change selection case"; return TRUE;
        case 9729: str = "Delete text block"; return TRUE;
        default: return FALSE;
        }
    }
};
