// Reads scheme texts of the lexer-schema language into class descriptions, and rewrites scheme files.
#pragma once

#include <mutex>
#include <string_view>

#include "editor/lexer/schema/NUVLexoraLexClassInfo.h"
#include "framework/base/File.h"

namespace NUVLexoraLexAnalyser
{
// Cache key of scheme texts read from memory.
inline constexpr const char* c_szInternalSyntaxSet = "InternalSyntaxSet";

// Supplies the text of an application resource; FALSE when there is none.
using NUVLexoraResourceTextLoader = BOOL (*)(UINT nResourceID, CString& strText);

// Turns scheme texts into flat lists of class descriptions (one per block) without interpreting the
// keys, keeps copies of cached reads, and rewrites scheme files with changed values. One reader
// serves the process (GetInstance); every operation is safe to call from several threads.
class CNUVLexoraLexCfgFileReader
{
public:
    // Scheme texts and files larger than this are not read.
    static constexpr uint64_t c_nMaxSchemeBytes = 64u * 1024u * 1024u;

    CNUVLexoraLexCfgFileReader() = default;
    CNUVLexoraLexCfgFileReader(const CNUVLexoraLexCfgFileReader&) = delete;
    CNUVLexoraLexCfgFileReader& operator=(const CNUVLexoraLexCfgFileReader&) = delete;

    // The process's reader, created on first use.
    static CNUVLexoraLexCfgFileReader& GetInstance();

    // Reads an open file from its position to its end and parses it; with bCache stores a copy
    // under strCacheKey. A file error empties the result and returns FALSE; so does a file larger
    // than c_nMaxSchemeBytes. The text ends at its first NUL.
    BOOL ReadScheme(CFile& file, const CString& strCacheKey, BOOL bCache);
    // Opens the file at the path and reads it as above, caching under the lower-cased full path.
    // Returns FALSE and keeps the previous result when the path names no file (or a folder).
    BOOL ReadSchemeFile(LPCTSTR pszPath, BOOL bCache);
    // Parses a text; with bCache stores a copy under "InternalSyntaxSet". (A plain char pointer is
    // ambiguous here on purpose: say whether it is a text or a path.)
    void ReadScheme(std::string_view text, BOOL bCache);
    void ReadScheme(const CString& strText, BOOL bCache) { ReadScheme(strText.View(), bCache); }
    // Parses the text of an application resource (no caching); FALSE, keeping the previous result,
    // when no loader is installed or the resource has no text.
    BOOL ReadScheme(UINT nResourceID);
    static void SetResourceLoader(NUVLexoraResourceTextLoader pfnLoader);

    // A copy of the blocks of the last read.
    CNUVLexoraLexClassInfoArray GetClassDescriptions() const;
    // Empties mapTarget and fills it with copies of every cached read under the same keys.
    void CopyCachedDescriptions(CNUVLexoraLexClassInfoMap& mapTarget) const;

    // Rewrites the scheme file at pszPath with the edited values, keeping its layout and comments;
    // a property whose values did not change keeps its line as written.
    // Does nothing and returns FALSE when infos.bModified is FALSE. The new text is written to
    // pszPath + ".tmp" and moved over the file in one step, so the old file stays whole until the
    // new one is complete. On success the result is emptied, bModified is cleared and TRUE is
    // returned; on a file error FALSE is returned and bModified stays set (the edits are not saved).
    BOOL RewriteSchemeFile(LPCTSTR pszPath, CNUVLexoraLexClassInfoArray& infos);

    // Parses one scheme text into blocks.
    [[nodiscard]] static CNUVLexoraLexClassInfoArray Parse(std::string_view text);
    // The text of a scheme after replacing the edited values (see RewriteSchemeFile); every line of
    // the result ends in CR LF.
    [[nodiscard]] static CString RewriteSchemeText(std::string_view text, const CNUVLexoraLexClassInfoArray& infos);

    // Value encoding: trims the value; with bQuoted a value enclosed in quotes keeps its quotes and
    // only the inside is decoded. Decoding turns \\ into one backslash, \a \b \f \n \r \t \v into
    // their control characters and \' into a quote; encoding is the inverse.
    [[nodiscard]] static CString DecodeValue(const CString& strValue, BOOL bQuoted);
    [[nodiscard]] static CString EncodeValue(const CString& strValue, BOOL bQuoted);

private:
    void StoreResult(CNUVLexoraLexClassInfoArray&& arResult, const CString& strCacheKey, BOOL bCache);

    mutable std::recursive_mutex m_mutex;  // guards m_arResult and m_mapCache
    CNUVLexoraLexClassInfoArray m_arResult;
    CNUVLexoraLexClassInfoMap m_mapCache;
};
}
