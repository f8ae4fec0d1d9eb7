/*
 * Stores a buffer's lines as a 1-based table of (pointer, length, flags) entries whose slot 0 is
 * never a row. A line's text either points into a large shared block filled by a loader through
 * AddBlock and AppendBlockLine, or lives in its own malloc'd allocation prefixed by its capacity.
 * Each block counts the lines that use it and is freed when that count drops to zero. The first
 * ReplaceBytes that leaves a block line non-empty moves it into its own allocation. A per-line
 * plain flag (no tab, no lead byte) is cached against the code page it was computed with, and
 * SyncCodePage recomputes every flag when the current code page differs.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "editor/text/NUVLexoraBufferManager.h"
#include "framework/base/Assert.h"
#include "framework/base/CodePage.h"
#include "framework/base/Exceptions.h"

using CStrings = CNUVLexoraBufferManager::CNUVLexoraStringsManager;

CStrings::~CNUVLexoraStringsManager()
{
    RemoveAll();
}

std::string_view CStrings::GetLine(int nRow) const
{
    // Slot 0 and rows past the end have no text, so both read as an empty view.
    if (nRow < 1 || nRow > GetRowCount())
        return {};
    const LINE& line = m_arLines[static_cast<size_t>(nRow)];
    return line.pText ? std::string_view(line.pText, static_cast<size_t>(line.nLength)) : std::string_view();
}

// Uses the cached non-plain table when it belongs to the current code page, and otherwise asks the
// code page byte by byte. GetCharCount takes the plain byte count only for text with no tab and no
// lead byte.
BOOL CStrings::ComputePlain(std::string_view text) const
{
    const INUVCodePage& cp = AfxGetCodePage();
    if (&cp == m_pFlagsCodePage)
    {
        for (const char ch : text)
        {
            if (m_arNonPlain[static_cast<BYTE>(ch)])
                return FALSE;
        }
        return TRUE;
    }
    for (const char ch : text)
    {
        if (ch == '\t' || cp.IsLeadByte(static_cast<BYTE>(ch)))
            return FALSE;
    }
    return TRUE;
}

BOOL CStrings::IsPlain(int nRow) const
{
    // Rows that do not exist are empty and therefore plain.
    if (nRow < 1 || nRow > GetRowCount())
        return TRUE;
    // The flags follow the code page they were computed with; another one (tests switch them)
    // is answered by looking at the text.
    if (&AfxGetCodePage() != m_pFlagsCodePage)
        return ComputePlain(GetLine(nRow));
    return (m_arLines[static_cast<size_t>(nRow)].nInfo & NUV_LINE_PLAIN) != 0;
}

int CStrings::GetCharCount(int nRow) const
{
    const std::string_view text = GetLine(nRow);
    if (IsPlain(nRow))
        return static_cast<int>(text.size());
    return static_cast<int>(NUVCharCount(text.data(), text.size()));
}

// Rebuilds the 256-entry table and every line's plain flag once per code-page change. ReplaceBytes
// and AddBlock call it first, so the flags they combine or store refer to the current code page.
void CStrings::SyncCodePage()
{
    const INUVCodePage& cp = AfxGetCodePage();
    if (&cp == m_pFlagsCodePage)
        return;
    m_pFlagsCodePage = &cp;
    for (int i = 0; i < 256; i++)
        m_arNonPlain[i] = (i == '\t' || cp.IsLeadByte(static_cast<BYTE>(i))) ? 1 : 0;
    // Starts at 1 because slot 0 is not a row.
    for (size_t i = 1; i < m_arLines.size(); i++)
    {
        LINE& line = m_arLines[i];
        const BOOL bPlain = ComputePlain(line.pText ? std::string_view(line.pText, static_cast<size_t>(line.nLength))
                                                    : std::string_view());
        line.nInfo = bPlain ? (line.nInfo | NUV_LINE_PLAIN) : (line.nInfo & ~NUV_LINE_PLAIN);
    }
}

// Extends the table with empty lines until row nRow exists: with 3 rows (size 4), nRow 6 gives
// size 7 and empty rows 4 to 6.
CStrings::LINE& CStrings::Grow(int nRow)
{
    NUV_ASSERT(nRow >= 1, "rows are 1-based");
    if (static_cast<size_t>(nRow) >= m_arLines.size())
        m_arLines.resize(static_cast<size_t>(nRow) + 1, NUV_EMPTY_LINE);
    return m_arLines[static_cast<size_t>(nRow)];
}

// An owned line's allocation starts with its capacity, stored in a size_t just before pText. Block
// lines and empty lines report 0, which ReplaceBytes treats as no room, so any non-empty result
// gets its own allocation.
size_t CStrings::GetCapacity(const LINE& line)
{
    size_t nCapacity = 0;
    if (line.nInfo & NUV_LINE_OWNED)
        std::memcpy(&nCapacity, line.pText - sizeof(size_t), sizeof(size_t));
    return nCapacity;
}

// An owned allocation is freed and its capacity taken off m_nOwnedBytes. A block line lowers its
// block's line count, and the block is freed with its last line. In either case the entry ends up
// empty.
void CStrings::FreeText(LINE& line)
{
    if (line.nInfo & NUV_LINE_OWNED)
    {
        m_nOwnedBytes -= GetCapacity(line);
        std::free(line.pText - sizeof(size_t));
    }
    else if (line.pText)
    {
        // For a line that is not owned, the bits of nInfo under NUV_LINE_BLOCK hold its block
        // index.
        BLOCK& block = m_arBlocks[line.nInfo & NUV_LINE_BLOCK];
        if (--block.nLines == 0)
            FreeBlock(block);
    }
    line = NUV_EMPTY_LINE;
}

void CStrings::SetLine(int nRow, std::string_view text)
{
    ReplaceBytes(nRow, 0, static_cast<size_t>(GetLine(nRow).size()), text);
}

// nByte and nCount are clamped to the line: on a 5-byte line, nByte 7 with nCount 3 becomes an
// append at byte 5 that removes nothing.
void CStrings::ReplaceBytes(int nRow, size_t nByte, size_t nCount, std::string_view text)
{
    SyncCodePage();
    LINE& line = Grow(nRow);
    const size_t nOld = static_cast<size_t>(line.nLength);
    nByte = std::min(nByte, nOld);
    nCount = std::min(nCount, nOld - nByte);
    const size_t nNew = nOld - nCount + text.size();
    // The length is stored in an int, so a longer result is refused.
    if (nNew > static_cast<size_t>(INT_MAX))
        AfxThrowMemoryException();
    // A line that becomes empty gives up its storage.
    if (nNew == 0)
    {
        FreeText(line);
        return;
    }
    // If the line was plain and the inserted text is plain, the result is plain without a rescan.
    // Otherwise the whole new line is checked at the end, because removing bytes can make a line
    // plain too.
    const BOOL bPlain = (line.nInfo & NUV_LINE_PLAIN) && ComputePlain(text);
    const size_t nCapacity = GetCapacity(line);
    // The new text may come from this very line: keep a copy while the line is rewritten.
    std::string strCopy;
    const std::less<const char*> before;
    // std::less gives a total order even on unrelated pointers, so testing whether text lies
    // inside the line's allocation is well-defined.
    if (line.pText && !before(text.data(), line.pText) && before(text.data(), line.pText + std::max(nOld, nCapacity)))
    {
        strCopy.assign(text);
        text = strCopy;
    }
    // In place: the tail after the replaced bytes moves first (memmove, since source and target
    // overlap), then the new text is copied in.
    if (nNew <= nCapacity)
    {
        std::memmove(line.pText + nByte + text.size(), line.pText + nByte + nCount, nOld - nByte - nCount);
        if (!text.empty())
            std::memcpy(line.pText + nByte, text.data(), text.size());
    }
    else
    {
        // A new allocation with room for a few more characters, growing by half for long lines,
        // so that typing into a line costs amortised constant time per character.
        const size_t nNewCapacity = std::min(nNew + std::min<size_t>(nNew / 2, 1u << 20) + 8, static_cast<size_t>(INT_MAX));
        char* pBlock = static_cast<char*>(std::malloc(sizeof(size_t) + nNewCapacity));
        if (!pBlock)
            AfxThrowMemoryException();
        std::memcpy(pBlock, &nNewCapacity, sizeof(size_t));
        char* pNew = pBlock + sizeof(size_t);
        // A block line's bytes are copied out before FreeText drops its block reference, which may
        // free the block.
        if (line.pText)
        {
            std::memcpy(pNew, line.pText, nByte);
            std::memcpy(pNew + nByte + text.size(), line.pText + nByte + nCount, nOld - nByte - nCount);
        }
        if (!text.empty())
            std::memcpy(pNew + nByte, text.data(), text.size());
        FreeText(line);
        line.pText = pNew;
        // Assigning the flag alone clears the block index and the old plain bit; the plain bit is
        // set again below.
        line.nInfo = NUV_LINE_OWNED;
        m_nOwnedBytes += nNewCapacity;
    }
    line.nLength = static_cast<int>(nNew);
    if (bPlain || ComputePlain(std::string_view(line.pText, nNew)))
        line.nInfo |= NUV_LINE_PLAIN;
    else
        line.nInfo &= ~NUV_LINE_PLAIN;
}

// The new rows are empty. Inserting past the end only grows the table: with 5 rows, InsertLines(8,
// 2) calls Grow(9), so rows 6 to 9 exist.
void CStrings::InsertLines(int nRow, int nCount)
{
    if (nCount <= 0 || nRow < 1)
        return;
    // The sum is taken in 64 bits so that the row count cannot overflow int.
    if (static_cast<int64_t>(GetRowCount()) + nCount >= INT_MAX)
        AfxThrowMemoryException();
    if (nRow > GetRowCount())
    {
        Grow(nRow - 1 + nCount);
        return;
    }
    m_arLines.insert(m_arLines.begin() + nRow, static_cast<size_t>(nCount), NUV_EMPTY_LINE);
}

void CStrings::RemoveLines(int nRow, int nCount)
{
    const int nRows = GetRowCount();
    if (nRow < 1 || nRow > nRows || nCount <= 0)
        return;
    // The end is clamped in 64 bits so that nRow + nCount cannot overflow. With 10 rows,
    // RemoveLines(8, 5) gives nEnd 11 and removes rows 8 to 10.
    const int nEnd = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(nRow) + nCount, static_cast<int64_t>(nRows) + 1));
    for (int i = nRow; i < nEnd; i++)
        FreeText(m_arLines[static_cast<size_t>(i)]);
    m_arLines.erase(m_arLines.begin() + nRow, m_arLines.begin() + nEnd);
}

// Owned allocations are freed directly rather than through FreeText. All blocks are released below
// anyway, so their line counts need no upkeep.
void CStrings::RemoveAll()
{
    for (LINE& line : m_arLines)
    {
        if (line.nInfo & NUV_LINE_OWNED)
            std::free(line.pText - sizeof(size_t));
    }
    m_arLines.clear();
    m_arLines.shrink_to_fit();
    for (BLOCK& block : m_arBlocks)
        FreeBlock(block);
    m_arBlocks.clear();
    m_nOwnedBytes = 0;
}

// A block index must fit in the NUV_LINE_BLOCK bits of a line's nInfo, which is why the block
// count is limited. A new block starts with no lines, and AppendBlockLine counts them as they are
// added.
char* CStrings::AddBlock(size_t nBytes, int& nBlock)
{
    SyncCodePage();
    if (m_arBlocks.size() >= NUV_LINE_BLOCK)
        AfxThrowMemoryException();
    char* p = static_cast<char*>(NUVLargeMemory::Allocate(nBytes));
    if (!p)
        AfxThrowMemoryException();
    m_arBlocks.push_back(BLOCK{p, nBytes, 0});
    nBlock = static_cast<int>(m_arBlocks.size()) - 1;
    return p;
}

void CStrings::FreeBlock(BLOCK& block)
{
    NUVLargeMemory::Free(block.pText, block.nBytes);
    block.pText = nullptr;
}

// Lines are appended after the existing rows, and the first call on an empty table adds slot 0. An
// empty line takes no block reference, so a block whose lines are all empty is left for
// ReleaseBlockIfUnused. bPlain is stored as given.
void CStrings::AppendBlockLine(int nBlock, const char* pText, int nLength, BOOL bPlain)
{
    if (m_arLines.size() >= static_cast<size_t>(INT_MAX))
        AfxThrowMemoryException();
    if (m_arLines.empty())
        m_arLines.push_back(NUV_EMPTY_LINE);
    if (nLength <= 0)
    {
        m_arLines.push_back(NUV_EMPTY_LINE);
        return;
    }
    NUV_ASSERT(nBlock >= 0 && static_cast<size_t>(nBlock) < m_arBlocks.size(), "a loaded line lies in a block");
    m_arBlocks[static_cast<size_t>(nBlock)].nLines++;
    m_arLines.push_back(LINE{const_cast<char*>(pText), nLength, static_cast<uint32_t>(nBlock) | (bPlain ? NUV_LINE_PLAIN : 0u)});
}

void CStrings::ReleaseBlockIfUnused(int nBlock)
{
    if (nBlock >= 0 && static_cast<size_t>(nBlock) < m_arBlocks.size() && m_arBlocks[static_cast<size_t>(nBlock)].nLines == 0)
        FreeBlock(m_arBlocks[static_cast<size_t>(nBlock)]);
}

// The extra slot is row 0.
void CStrings::ReserveRows(size_t nRows)
{
    if (nRows < static_cast<size_t>(INT_MAX))
        m_arLines.reserve(nRows + 1);
}

// Adds the line table's capacity, the capacities of owned texts (without their size prefixes) and
// every block still allocated.
size_t CStrings::GetMemoryBytes() const
{
    size_t nBytes = m_arLines.capacity() * sizeof(LINE) + m_nOwnedBytes;
    for (const BLOCK& block : m_arBlocks)
    {
        if (block.pText)
            nBytes += block.nBytes;
    }
    return nBytes;
}

void CNUVLexoraBufferManager::CNUVLexoraStringsManager::Swap(CNUVLexoraStringsManager& other) noexcept
{
    m_arLines.swap(other.m_arLines);
    m_arBlocks.swap(other.m_arBlocks);
    std::swap(m_nOwnedBytes, other.m_nOwnedBytes);
    std::swap(m_pFlagsCodePage, other.m_pFlagsCodePage);
    for (int i = 0; i < 256; i++)
        std::swap(m_arNonPlain[i], other.m_arNonPlain[i]);
}
