// CNUVLexoraLexTextBlock: one block of a parse as an object that callers may keep; parse results.
#pragma once

#include "editor/lexer/schema/NUVLexoraLexClass.h"
#include "editor/text/NUVEditPosition.h"

namespace NUVLexoraLexAnalyser
{
// Flags of a parse step or a whole parse.
enum NUVLexoraParseResult
{
    nuvParseFound = 0x001,      // the class matched: a block started, or is open and goes on
    nuvParseEnded = 0x002,      // the block ended in this step
    nuvParseProgress = 0x010,   // text was consumed or a block started
    nuvParseTakeOver = 0x020,   // a block started by class took an earlier block as its first child
    nuvParseError = 0x100,      // no iterator, no schema, or no block could be made
    nuvParseFinished = 0x200,   // re-joined the old blocks, reached the end of the text or of the wanted rows
    nuvParseBreak = 0x400,      // stopped because the break event was signalled
    nuvParseRestart = 0x800,    // a block of a class with RestartRunLoop completed: the class list starts over
    // The blocks could not be moved after an edit (the locks could not be had): they are stale, and
    // the next parse of this schema is a full one whatever region it is given.
    nuvParseStale = 0x1000,
    // ShiftBlocksAfterEdit: the block at the edit's start changed.
    nuvParseEditBlockChanged = 0x2000
};

// A range of text to parse: start and end (1-based line, 0-based character column, as the text
// iterator counts); an end of (0, 0) means the end of the text.
struct CNUVLexoraTextRegion
{
    NUV_EDIT_POSITION posStart;
    NUV_EDIT_POSITION posEnd;

    CNUVLexoraTextRegion() = default;
    CNUVLexoraTextRegion(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo) : posStart(posFrom), posEnd(posTo) {}
    BOOL IsEmpty() const { return !posStart.IsValidData() && !posEnd.IsValidData(); }
};

// A copy of one block as it stood when asked for (the text schema keeps its blocks in compact
// records; this object does not follow later parses). Positions as the text iterator counts them;
// m_posEnd is (0, 0) for a block that is still open. Reference counted.
class CNUVLexoraLexTextBlock : public CCmdTarget
{
public:
    CNUVLexoraLexTextBlock() = default;

    CNUVLexoraLexClassPtr m_ptrLexClass;   // the class instance the block is an occurrence of
    NUV_EDIT_POSITION m_posStart;
    NUV_EDIT_POSITION m_posEnd;
    int m_bEndByParent = 0;
    int m_nStartTagLen = 0;
    int m_nEndTagLen = 0;
    int m_nDepth = 0;                       // 0 for the file block
    // For a block reported by a running parse (event 2): the rows parsed since the previous report,
    // first and last.
    int m_nParsedFromRow = 0;
    int m_nParsedToRow = 0;

    CString GetClassName() const { return m_ptrLexClass ? m_ptrLexClass->GetName() : CString(); }
    // Drops the class reference.
    void Close() { m_ptrLexClass = nullptr; }
    // The class names are equal without regard to case.
    BOOL IsEqualLexClasses(const CNUVLexoraLexTextBlock& other) const;
    // This block starts at or before the other and ends at or after it; both ends set.
    BOOL IsInclude(const CNUVLexoraLexTextBlock& other) const;

protected:
    ~CNUVLexoraLexTextBlock() override = default;
};

using CNUVLexoraLexTextBlockPtr = CNUVSmartPtrInternalT<CNUVLexoraLexTextBlock>;
}
