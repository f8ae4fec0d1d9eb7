// CNUVLexoraLexParserSchemaOptions: how the parser driver treats texts of one file extension.
#pragma once

#include "framework/base/Types.h"

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraLexClass;

// Filled from the "global:" attributes of the file class that accepts the extension (its own, not
// inherited); defaults when no class does. Values from the scheme are clamped to sane ranges when
// they are turned into waits.
class CNUVLexoraLexParserSchemaOptions
{
public:
    BOOL m_bFirstParseInSeparateThread = TRUE;            // global:FirstParseInSeparateThread
    BOOL m_bEditReparceInSeparateThread = TRUE;           // global:EditReparceInSeparateThread
    BOOL m_bConfigChangedReparceInSeparateThread = TRUE;  // global:ConfigChangedReparceInSeparateThread
    int m_nMaxBackParseOffset = 100;                      // global:MaxBackParseOffset, characters
    int m_nEditReparceTimeout_ms = 500;                   // global:EditReparceTimeout_ms, quiet time
    int m_nOnScreenSchCacheLifeTime_sec = 180;            // global:OnScreenSchCacheLifeTime_sec
    // global:ParserThreadIdleLifeTime_sec times 1000; 0 and negative values: the worker waits for ever.
    int m_nParserThreadIdleLifeTime_ms = 60000;

    // Reads the attributes the file class sets; the others keep their values. Null reads nothing.
    void ReadFrom(const CNUVLexoraLexClass* pFileClass);
    // The worker's wait for work before it ends: INFINITE for a lifetime of 0 or below.
    DWORD GetIdleWaitMs() const;
    // The quiet period: 0 for a negative timeout.
    DWORD GetQuietWaitMs() const;
    // Seconds as milliseconds, saturated at the int range; -1 stays -1 and 0 stays 0 (for ever).
    static int SecondsToMs(int nSeconds);
};
}
