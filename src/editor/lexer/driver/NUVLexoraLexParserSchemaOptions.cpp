/*
 * Turns a file class's "global:" attributes into the driver's options and converts the stored
 * settings into waits. ReadFrom passes each field's current value as the fallback, so an attribute
 * the class does not set leaves that field unchanged. The idle lifetime is the one setting read in
 * seconds and stored in milliseconds.
 */
#include "editor/lexer/driver/NUVLexoraLexParserSchemaOptions.h"

#include <climits>

#include "editor/lexer/schema/NUVLexoraLexClass.h"
#include "framework/base/SyncObject.h"

namespace NUVLexoraLexAnalyser
{
void CNUVLexoraLexParserSchemaOptions::ReadFrom(const CNUVLexoraLexClass* pFileClass)
{
    if (!pFileClass)
        return;
    m_bFirstParseInSeparateThread = pFileClass->GetAttributeBool("global:FirstParseInSeparateThread", FALSE, m_bFirstParseInSeparateThread);
    m_bEditReparceInSeparateThread = pFileClass->GetAttributeBool("global:EditReparceInSeparateThread", FALSE, m_bEditReparceInSeparateThread);
    m_bConfigChangedReparceInSeparateThread =
        pFileClass->GetAttributeBool("global:ConfigChangedReparceInSeparateThread", FALSE, m_bConfigChangedReparceInSeparateThread);
    m_nMaxBackParseOffset = pFileClass->GetAttributeInt("global:MaxBackParseOffset", FALSE, m_nMaxBackParseOffset);
    m_nEditReparceTimeout_ms = pFileClass->GetAttributeInt("global:EditReparceTimeout_ms", FALSE, m_nEditReparceTimeout_ms);
    m_nOnScreenSchCacheLifeTime_sec = pFileClass->GetAttributeInt("global:OnScreenSchCacheLifeTime_sec", FALSE, m_nOnScreenSchCacheLifeTime_sec);
    // INT_MIN marks the attribute as absent, so the stored milliseconds are not fed through
    // SecondsToMs again; a value of 30 becomes 30000.
    const int nIdleSec = pFileClass->GetAttributeInt("global:ParserThreadIdleLifeTime_sec", FALSE, INT_MIN);
    if (nIdleSec != INT_MIN)
        m_nParserThreadIdleLifeTime_ms = SecondsToMs(nIdleSec);
}

int CNUVLexoraLexParserSchemaOptions::SecondsToMs(int nSeconds)
{
    if (nSeconds < 0)
        return -1;
    // INT_MAX / 1000 is 2147483, so 2147484 seconds or more would overflow the product and is
    // saturated to INT_MAX instead.
    if (nSeconds > INT_MAX / 1000)
        return INT_MAX;
    return nSeconds * 1000;
}

DWORD CNUVLexoraLexParserSchemaOptions::GetIdleWaitMs() const
{
    // A lifetime of 0 or -1 gives INFINITE, and 60000 gives a 60000 ms wait.
    return m_nParserThreadIdleLifeTime_ms <= 0 ? INFINITE : static_cast<DWORD>(m_nParserThreadIdleLifeTime_ms);
}

DWORD CNUVLexoraLexParserSchemaOptions::GetQuietWaitMs() const
{
    return m_nEditReparceTimeout_ms <= 0 ? 0 : static_cast<DWORD>(m_nEditReparceTimeout_ms);
}
}
