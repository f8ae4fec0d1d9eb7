// Whether a configuration file or an edited scheme text can replace the configuration in force.
#pragma once

#include <functional>
#include <string_view>

#include "framework/base/Collections.h"
#include "framework/base/String.h"

namespace NUVLexoraLexAnalyser
{
// What is wrong with a configuration file the user chose (in order of the checks).
enum ENUVConfigFileProblem
{
    nuvConfigFileUsable,           // every scheme file it lists exists
    nuvConfigFileSomeSchemesMissing,   // usable, but some of its scheme files are missing (arMissing)
    nuvConfigFileMissing,          // no such file, or a folder
    nuvConfigFileUnreadable,
    nuvConfigFileTooLarge,         // over CNUVLexoraSectionManager::c_nMaxConfigBytes
    nuvConfigFileEmpty,            // no bytes, or white space only
    nuvConfigFileBinary,           // NUL bytes or other control characters: not an ini text
    nuvConfigFileNoSchemes,        // its [Schemes] section lists nothing
    nuvConfigFileNoSchemeFound,    // none of the scheme files it lists exists (arMissing)
};

struct NUV_CONFIG_FILE_CHECK
{
    ENUVConfigFileProblem eProblem = nuvConfigFileUsable;
    CStringArray arMissing;   // full paths of the listed scheme files that do not exist

    // TRUE when switching to the file keeps at least one scheme.
    BOOL IsUsable() const { return eProblem == nuvConfigFileUsable || eProblem == nuvConfigFileSomeSchemesMissing; }
};

// Checks the text of a configuration file at pszConfigFile (relative scheme paths are taken from
// its folder); fnIsFile tells whether a scheme path names an existing file.
NUV_CONFIG_FILE_CHECK NUVCheckConfigText(std::string_view text, LPCTSTR pszConfigFile,
                                         const std::function<BOOL(const CString& strPath)>& fnIsFile);
// Reads the file and checks it as above, against the file system.
NUV_CONFIG_FILE_CHECK NUVCheckConfigFile(LPCTSTR pszConfigFile);

// TRUE when the scheme text builds a scheme that colours files of the extension (with its dot):
// an edited scheme without it would leave the document uncoloured.
BOOL NUVSchemeTextCoversExt(std::string_view text, const CString& strExt);
}
