/*
 * Compares two kept blocks: their class names without regard to case, and whether one block's
 * start and end enclose the other's, with both ends set.
 */
#include "editor/lexer/parse/NUVLexoraLexTextBlock.h"

namespace NUVLexoraLexAnalyser
{
BOOL CNUVLexoraLexTextBlock::IsEqualLexClasses(const CNUVLexoraLexTextBlock& other) const
{
    return GetClassName().CompareNoCase(other.GetClassName()) == 0;
}

BOOL CNUVLexoraLexTextBlock::IsInclude(const CNUVLexoraLexTextBlock& other) const
{
    if (!m_posEnd.IsValidData() || !other.m_posEnd.IsValidData())
        return FALSE;
    return m_posStart <= other.m_posStart && m_posEnd >= other.m_posEnd;
}
}
