/*
 * Reads the rest of a file into a string in one call and cuts it at the first NUL.
 */
#include "editor/lexer/schema/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
BOOL NUVLexReadFile(CFile& file, uint64_t nMaxBytes, std::string& strText)
{
    strText.clear();
    const uint64_t nLength = file.GetLength();
    const uint64_t nPosition = file.GetPosition();
    // A position past the end leaves nothing to read, so the unsigned subtraction cannot wrap.
    const uint64_t nRemaining = nLength > nPosition ? nLength - nPosition : 0;
    if (nRemaining > nMaxBytes)
        return FALSE;
    strText.resize(static_cast<size_t>(nRemaining));
    const UINT nRead = strText.empty() ? 0 : file.Read(strText.data(), static_cast<UINT>(strText.size()));
    strText.resize(nRead);
    const size_t nNul = strText.find('\0');
    if (nNul != std::string::npos)
        strText.resize(nNul);
    return TRUE;
}
}
