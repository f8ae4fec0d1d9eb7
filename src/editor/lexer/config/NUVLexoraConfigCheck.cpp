/*
 * Decides whether a configuration file can be put in force. The file check tests existence, size
 * and readability, then the text check tests content, then the [Schemes] list against the file
 * system. Each check returns the first problem found, with the paths of missing scheme files. The
 * text check takes the existence test as a function, so it runs without touching the disk; the
 * file check passes IsExistingFile.
 */
#include "editor/lexer/config/NUVLexoraConfigCheck.h"

#include <string>

#include "editor/lexer/config/NUVLexoraSectionManager.h"
#include "editor/lexer/config/NUVLexoraTextSchemesManager.h"
#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "framework/base/FileSystem.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
// Control characters other than tab, line ends, form feed and the old end-of-file mark.
bool IsBinaryByte(unsigned char ch)
{
    // NUL is below 0x20, so it counts as binary; 0x1A is let through so that a text ending in the
    // old end-of-file mark still passes.
    return ch < 0x20 && ch != '\t' && ch != '\r' && ch != '\n' && ch != '\f' && ch != 0x1A;
}

BOOL IsExistingFile(const CString& strPath)
{
    NUV_FILESTATUS status;
    // A path that exists but names a folder is not a file.
    return NUVFileSystem::GetStatus(strPath, status) && !(status.dwAttributes & NUV_FILE_ATTRIBUTE_DIRECTORY);
}
}

NUV_CONFIG_FILE_CHECK NUVCheckConfigText(std::string_view text, LPCTSTR pszConfigFile,
                                         const std::function<BOOL(const CString& strPath)>& fnIsFile)
{
    NUV_CONFIG_FILE_CHECK result;
    // Catches both an empty text and a text of white space only.
    if (text.find_first_not_of(" \t\r\n\f") == std::string_view::npos)
    {
        result.eProblem = nuvConfigFileEmpty;
        return result;
    }
    for (char ch : text)
    {
        if (IsBinaryByte(static_cast<unsigned char>(ch)))
        {
            result.eProblem = nuvConfigFileBinary;
            return result;
        }
    }
    // Relative scheme paths are resolved against the configuration file's folder.
    const CNUVLexoraSchemaFileInfoList arSchemes =
        CNUVLexoraSectionManager::ReadIniSection(text, "Schemes", CNUVLexoraSectionManager::GetFolderOf(pszConfigFile));
    if (arSchemes.empty())
    {
        result.eProblem = nuvConfigFileNoSchemes;
        return result;
    }
    for (const NUV_EDIT_SCHEMAFILEINFO& info : arSchemes)
        if (!fnIsFile(info.csValue))
            result.arMissing.Add(info.csValue);
    // With 3 schemes listed: 3 missing gives NoSchemeFound, 1 missing gives SomeSchemesMissing,
    // which is still usable, and 0 missing leaves Usable.
    if (result.arMissing.GetSize() == static_cast<int>(arSchemes.size()))
        result.eProblem = nuvConfigFileNoSchemeFound;
    else if (result.arMissing.GetSize() > 0)
        result.eProblem = nuvConfigFileSomeSchemesMissing;
    return result;
}

NUV_CONFIG_FILE_CHECK NUVCheckConfigFile(LPCTSTR pszConfigFile)
{
    NUV_CONFIG_FILE_CHECK result;
    // A null or empty path, or a folder, counts as missing.
    if (!pszConfigFile || !*pszConfigFile || !IsExistingFile(pszConfigFile))
    {
        result.eProblem = nuvConfigFileMissing;
        return result;
    }
    std::string strText;
    try
    {
        CFile file(pszConfigFile, CFile::modeRead | CFile::shareDenyNone);
        const uint64_t nLength = file.GetLength();
        // The size is checked before any bytes are read, so an oversize file is never loaded into
        // memory.
        if (nLength > CNUVLexoraSectionManager::c_nMaxConfigBytes)
        {
            result.eProblem = nuvConfigFileTooLarge;
            return result;
        }
        strText.resize(static_cast<size_t>(nLength));
        // Shrinks the buffer to the bytes actually read, in case the file got shorter after its
        // length was taken.
        strText.resize(file.Read(strText.data(), static_cast<UINT>(strText.size())));
    }
    catch (const CException&)
    {
        // Opening or reading failures are reported as Unreadable, not thrown.
        result.eProblem = nuvConfigFileUnreadable;
        return result;
    }
    return NUVCheckConfigText(strText, pszConfigFile, IsExistingFile);
}

BOOL NUVSchemeTextCoversExt(std::string_view text, const CString& strExt)
{
    const CNUVLexoraLexTextSchemaPtr ptrSchema = CNUVLexoraTextSchemesManager::LoadFromText("Edited", text);
    // FALSE when the text builds no schema at all, or builds one that has no file class for the
    // extension.
    return ptrSchema && ptrSchema->FindFileClass(strExt, TRUE) != nullptr;
}
}
