// Parsing a text in the lexer tests and the scheme fuzzer (so without the test framework): buffers
// from bytes, a full parse, and the laws every parse result keeps, whatever the scheme.
#pragma once

#include <string>
#include <string_view>

#include "editor/lexer/parse/NUVLexoraLexParseEngine.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "support/BufferBytes.h"

// A buffer holding the bytes (line ends of any style), with a file extension.
inline CBufferPtr NUVLexTestBuffer(std::string_view bytes, const char* pszExt = ".cpp")
{
    CBufferPtr ptr = NewBuffer();
    LoadInto(*ptr, bytes, 0, pszExt);
    return ptr;
}

// A full parse with the background trees, without events.
inline int NUVLexTestParse(NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema& schema, CNUVLexoraBufferManager& buffer)
{
    CNUVLexoraTextIterator iter(&buffer, 256);
    schema.Close();
    return schema.ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
}

inline std::string NUVLexTestPos(const NUV_EDIT_POSITION& pos)
{
    return std::to_string(pos.nLine) + ":" + std::to_string(pos.nCol);
}

// The most blocks a parse of the buffer's text may make: the file block, one per character for
// blocks that begin with a tag or a word, and the blocks that may start at one position without
// consuming text, at every character (line ends included).
inline long long NUVLexMaxBlocks(CNUVLexoraBufferManager& buffer)
{
    long long nChars = 0;
    for (int nRow = 1; nRow <= buffer.GetRowCount(); nRow++)
        nChars += static_cast<long long>(buffer.GetLineView(nRow).size()) + 2;
    return 1 + nChars * (NUVLexoraLexAnalyser::CNUVLexoraLexParseEngine::c_nMaxStillStarts + 1);
}

// What is wrong with the blocks of a finished parse; empty when nothing is. The laws: the blocks
// are bounded (NUVLexMaxBlocks); the first block is the file block, from the start of the text to
// its end (the final line end that the iterator shows after the last line); no other block starts
// at or after that end; every block ends at or after its start and no later than the text.
inline std::string NUVLexCheckBlockLaws(NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema& schema,
                                        CNUVLexoraBufferManager& buffer)
{
    const int nCount = schema.GetBlockCount();
    if (nCount == 0)
        return std::string();
    if (nCount > NUVLexMaxBlocks(buffer))
        return std::to_string(nCount) + " blocks, more than " + std::to_string(NUVLexMaxBlocks(buffer));
    const NUV_EDIT_POSITION posTextEnd(buffer.GetRowCount() + 1, 0);
    const auto ptrFile = schema.GetBlock(0);
    if (ptrFile->m_nDepth != 0 || ptrFile->m_posStart != NUV_EDIT_POSITION(1, 0) || ptrFile->m_posEnd != posTextEnd)
        return "the file block " + NUVLexTestPos(ptrFile->m_posStart) + "-" + NUVLexTestPos(ptrFile->m_posEnd) +
               " does not span the text to " + NUVLexTestPos(posTextEnd);
    for (int i = 0; i < nCount; i++)
    {
        const auto ptr = schema.GetBlock(i);
        const std::string strBlock = "block " + std::to_string(i) + " " + ptr->GetClassName().Str() + " " +
                                     NUVLexTestPos(ptr->m_posStart) + "-" + NUVLexTestPos(ptr->m_posEnd);
        if (i > 0 && (ptr->m_nDepth == 0 || !(ptr->m_posStart < posTextEnd)))
            return strBlock + ": starts at or after the end of the text " + NUVLexTestPos(posTextEnd);
        if (!ptr->m_posEnd.IsValidData())
            return strBlock + ": still open after the parse";
        if (ptr->m_posEnd < ptr->m_posStart)
            return strBlock + ": ends before its start";
        if (posTextEnd < ptr->m_posEnd)
            return strBlock + ": ends after the end of the text " + NUVLexTestPos(posTextEnd);
    }
    return std::string();
}
