// The events of the buffer's lexer side that the edit control follows, in one place.
#pragma once

#include "framework/base/Types.h"

// The parser's connection (INUVLexoraLexerLink::GetParserConnection) and the buffer's connection
// (configuration events re-sent by the buffer) number their events so.
namespace NUVCtrlLexerEvents
{
constexpr DWORD c_nParseStarted = 1;
constexpr DWORD c_nParseProgress = 2;    // a block was completed
constexpr DWORD c_nParseFinished = 3;
constexpr DWORD c_nSchemeReloaded = 10;
constexpr DWORD c_nThemeReloaded = 11;
constexpr DWORD c_nConfigReloaded = 12;
}
