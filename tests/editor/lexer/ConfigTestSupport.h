// Helpers of the configuration and parser tests: scheme and theme files, an event recorder, colours.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/NUVNotifySinkImplMT.h"
#include "common/NUVNotifyThreadDispatcher.h"
#include "editor/lexer/schema/NUVLexoraColorTheme.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/lexer/TextSchemaTestSupport.h"
#include "support/TempFolder.h"

namespace configtest
{
// A scheme with one file class for the extensions (masks "*.a|*.b"), coloured clrFG (0xRRGGBB), and
// the parser options given as "global:" lines.
inline std::string SchemeText(const char* pszClass, const char* pszMasks, const char* pszColor = "0x112233",
                              const std::string& strGlobals = std::string())
{
    return std::string("lexClass:\r\n name = ") + pszClass + "\r\n parent:file = <" + pszMasks + ">\r\n txt:colorFG = " +
           pszColor + "\r\n" + strGlobals +
           "\r\nlexClass:\r\n name = c_Comment\r\n parent = " + pszClass +
           "\r\n start:Tag = '/*'\r\n end:Tag = '*/'\r\n txt:colorFG = 0x00AA00\r\n";
}

// A theme that colours the class (0xRRGGBB).
inline std::string ThemeText(const char* pszClass, const char* pszColor, const char* pszParent = nullptr)
{
    std::string str;
    if (pszParent)
        str += std::string("[Main]\r\nParentSchema=") + pszParent + "\r\n";
    return str + "[" + pszClass + "]\r\ncolorFG=" + pszColor + "\r\n";
}

// The text colour (0x00BBGGRR) that the schema's copy gives the first character of a one-line text.
inline COLORREF ColourOf(CNUVLexoraLexTextSchema& schemaTemplate, const char* pszExt, const char* pszText = "x")
{
    auto ptrSchema = schemaTemplate.Clone();
    auto ptrBuffer = NUVLexTestBuffer(pszText, pszExt);
    NUVLexTestParse(*ptrSchema, *ptrBuffer);
    CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
    NUV_EDIT_TEXTBLOCK defaults;
    CNUVEditTextBlockArray arRuns;
    ptrSchema->GetRowRuns(&iter, 1, 0, -1, defaults, arRuns);
    return arRuns.empty() ? NUV_COLOR_NOTSET : arRuns[0].clrBlock[0].GetEffective();
}

// A configuration folder of its own for one test, with a subfolder "sub".
class CConfigFolder : public CTempFolder
{
public:
    CConfigFolder() : CTempFolder("nuv-config") { MakeFolder("sub"); }
};

// One event as the recorder saw it on its thread.
struct CONFIG_EVENT
{
    DWORD dwEvent = 0;
    std::string strName;                       // wParam read as a text (events 10 and 11)
    LPARAM nValue = 0;                          // wParam of other events
    CNUVSmartPtrInternalT<CCmdTarget> ptrObject;   // the event's object, referenced by the recorder
};

// Records events of a connection on the constructing thread; Pump delivers the waiting ones.
class CEventRecorder
{
public:
    CEventRecorder() : m_sink(this) {}
    ~CEventRecorder() { m_sink.UnadviseAll(); }

    void Advise(CNUVNotifyConnection* pConnection, std::initializer_list<DWORD> arEvents)
    {
        for (DWORD dwEvent : arEvents)
            m_sink.AdviseHandler(pConnection, dwEvent, &CEventRecorder::OnEvent);
    }
    // Pumps until nCount events were recorded in all, or the time ran out; returns the count.
    size_t PumpUntil(size_t nCount, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto tEnd = std::chrono::steady_clock::now() + timeout;
        CNUVNotifyThreadDispatcher::PumpCurrentThread();
        while (m_arEvents.size() < nCount && std::chrono::steady_clock::now() < tEnd)
            CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(10);
        return m_arEvents.size();
    }
    std::vector<CONFIG_EVENT> Take() { return std::exchange(m_arEvents, {}); }
    std::vector<DWORD> TakeCodes()
    {
        std::vector<DWORD> arCodes;
        for (const CONFIG_EVENT& e : Take())
            arCodes.push_back(e.dwEvent);
        return arCodes;
    }

private:
    void OnEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam)
    {
        CONFIG_EVENT e;
        e.dwEvent = dwEvent;
        e.nValue = static_cast<LPARAM>(wParam);
        if ((dwEvent == 10 || dwEvent == 11) && wParam)
            e.strName = reinterpret_cast<LPCTSTR>(wParam);
        // Event 2 of a parser carries its block in wParam; events 10 and 11 their object in lParam.
        const LPARAM nObject = dwEvent == 2 ? static_cast<LPARAM>(wParam) : (dwEvent == 10 || dwEvent == 11 ? lParam : 0);
        e.ptrObject = CNUVSmartPtrInternalT<CCmdTarget>::AddRef(reinterpret_cast<CCmdTarget*>(nObject));
        m_arEvents.push_back(std::move(e));
    }

    CNUVNotifySinkImplMT<CEventRecorder> m_sink;
    std::vector<CONFIG_EVENT> m_arEvents;
};
}
