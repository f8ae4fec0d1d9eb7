// CNUVLexoraSectionManager: the [Schemes] and [Themes] sections of a configuration, from a file or a text.
#pragma once

#include <string_view>

#include "editor/lexer/config/NUVLexoraSchemaFileInfo.h"

namespace NUVLexoraLexAnalyser
{
// Reads configuration sections.
//
// A configuration file is an ini file: sections are found without regard to case (the first of
// equal names counts, as the platform's ini reader does); each line "name = path ; description"
// gives an entry, name and path trimmed; lines without "=" and comment lines (";") are skipped. A
// relative path is taken relative to the configuration file's folder.
//
// The in-memory configuration is a text of lines: "[Schemes]", one scheme name per line, "[Themes]",
// one theme name per line; a section's names run to the next line that starts with "[" or to the
// end. Its entries have names only.
class CNUVLexoraSectionManager
{
public:
    // The largest configuration file read; a larger one is no configuration (IsTooLarge).
    static constexpr uint64_t c_nMaxConfigBytes = 4u << 20;

    // Entries of a section of an ini text; pszBaseFolder (with or without its final separator)
    // resolves relative paths.
    static CNUVLexoraSchemaFileInfoList ReadIniSection(std::string_view text, LPCTSTR pszSection, LPCTSTR pszBaseFolder);
    // Entries of a section of a configuration file; empty when the file cannot be read or is larger
    // than c_nMaxConfigBytes.
    static CNUVLexoraSchemaFileInfoList ReadFileSection(LPCTSTR pszConfigFile, LPCTSTR pszSection);
    // TRUE when the file exists and is larger than c_nMaxConfigBytes.
    static BOOL IsTooLarge(LPCTSTR pszConfigFile);
    // Names of a section of the in-memory configuration text.
    static CNUVLexoraSchemaFileInfoList ReadMemorySection(std::string_view text, LPCTSTR pszSection);
    // The folder of a path up to and including its last separator ("" when there is none).
    static CString GetFolderOf(LPCTSTR pszPath);
    // The folder with a final separator (the kind it already uses; a backslash when it has none).
    static CString WithFinalSeparator(LPCTSTR pszFolder);
    // TRUE for a path that names its folder from the root or a drive.
    static BOOL IsAbsolutePath(LPCTSTR pszPath);
};
}
