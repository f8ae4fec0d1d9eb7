/*
 * Builds the stream described in its header lazily. ResetWindow starts an empty window either at
 * the stream's start or inside a line. Load calls AppendPiece to copy pieces of successive lines
 * into m_arText, recording one NUV_LINE_SPAN per line, and Reserve either drops bytes far behind
 * the position or grows the window. The spans map window indexes back to lines, so a character
 * move knows where a line ends and whether its text needs double-byte stepping. The inline
 * SeekNext and GetText fall back to the slow paths here, and SeekPos and SeekPrev rebuild the
 * window around a position when the look-behind would otherwise be lost.
 */
#include "editor/text/NUVLexoraTextIterator.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/base/CodePage.h"
#include "framework/base/Event.h"

namespace
{
// Bytes loaded beyond what a reader asks for, so that most steps find their text loaded: little
// right after a seek (painting reads a row or two), more as the reader goes on.
constexpr size_t NUV_LOAD_AHEAD_FIRST = 1u << 10;
constexpr size_t NUV_LOAD_AHEAD = 32u << 10;
// Bytes of text that a seek loads behind the position beyond the look-behind, so that stepping
// back does not rebuild the window every few characters.
constexpr int NUV_SEEK_BACK_EXTRA = 1024;
// Look-ahead that a seek loads.
constexpr size_t NUV_SEEK_AHEAD = 512;
// Lines walked back by a seek between two tests of its break event.
constexpr int NUV_SEEK_EVENT_LINES = 64;
// The final CR LF is these two bytes whatever the buffer's line-end style, matching the 2 bytes
// that GetLineEOLBytes gives the line after the last.
const char NUV_TRAILER_EOL[] = "\r\n";
}

// A nBackSize below NUV_MIN_BACK_SIZE is raised to it. The lead-byte table and its summary flag
// are filled here once and never refreshed.
CNUVLexoraTextIterator::CNUVLexoraTextIterator(CNUVLexoraBufferManager* pBuffer, int nBackSize)
    : m_pBuffer(CNUVSmartPtrInternalT<CNUVLexoraBufferManager>::AddRef(pBuffer)),
      m_nBackSize(std::max(nBackSize, NUV_MIN_BACK_SIZE))
{
    const INUVCodePage& cp = AfxGetCodePage();
    for (int i = 0; i < 256; i++)
    {
        m_arLeadByte[i] = cp.IsLeadByte(static_cast<BYTE>(i)) ? 1 : 0;
        m_bCodePageHasLeadBytes = m_bCodePageHasLeadBytes || m_arLeadByte[i];
    }
    SeekBegin();
}

CNUVLexoraTextIterator::~CNUVLexoraTextIterator() = default;

LPCTSTR CNUVLexoraTextIterator::GetEOL() const
{
    return m_pBuffer ? m_pBuffer->GetLineEndText() : "\r\n";
}

CString CNUVLexoraTextIterator::GetFileExt() const
{
    return m_pBuffer ? m_pBuffer->GetFileExt() : CString();
}

int CNUVLexoraTextIterator::GetLineTextBytes(int nLine) const
{
    // m_nRows is the row count read at the last SeekBegin.
    return nLine >= 1 && nLine <= m_nRows ? static_cast<int>(m_pBuffer->GetLineView(nLine).size()) : 0;
}

int CNUVLexoraTextIterator::GetLineEOLBytes(int nLine) const
{
    if (nLine >= 1 && nLine <= m_nRows)
        return m_nEOLBytes;
    // Line m_nRows + 1 is the final CR LF, which exists only when the buffer has lines; every real
    // line gets the current style's line end.
    return nLine == m_nRows + 1 && m_nRows > 0 ? 2 : 0;
}

// A lead byte pairs with the byte after it when one follows, and counts alone as the last byte.
// With L a lead byte, the bytes L, x, y give 2 characters.
int CNUVLexoraTextIterator::CountChars(const char* pText, size_t nBytes) const
{
    size_t nChars = 0;
    for (size_t i = 0; i < nBytes; nChars++)
        i += (m_arLeadByte[static_cast<BYTE>(pText[i])] && i + 1 < nBytes) ? 2 : 1;
    return static_cast<int>(nChars);
}

bool CNUVLexoraTextIterator::HasLeadBytes(int nLine) const
{
    // The strings manager's plain flag lets most lines skip the byte scan.
    if (!m_bCodePageHasLeadBytes || nLine < 1 || nLine > m_nRows || m_pBuffer->GetStrings().IsPlain(nLine))
        return false;
    const std::string_view text = m_pBuffer->GetLineView(nLine);
    return std::any_of(text.begin(), text.end(), [this](char ch) { return m_arLeadByte[static_cast<BYTE>(ch)] != 0; });
}

int CNUVLexoraTextIterator::GetSpanTextChars(const NUV_LINE_SPAN& span) const
{
    if (span.nTextChars < 0)
    {
        const std::string_view text = m_pBuffer->GetLineView(span.nLine);
        // The cache is the span's own; the text does not change while the iterator is used.
        const_cast<NUV_LINE_SPAN&>(span).nTextChars = CountChars(text.data(), text.size());
    }
    return span.nTextChars;
}

int CNUVLexoraTextIterator::GetLineTextChars(int nLine) const
{
    if (nLine < 1 || nLine > m_nRows)
        return 0;
    // Spans hold consecutive lines in order, so a line's span sits at its line number minus the
    // first span's line.
    if (!m_arSpans.empty() && nLine >= m_arSpans.front().nLine && nLine <= m_arSpans.back().nLine)
    {
        const NUV_LINE_SPAN& span = m_arSpans[static_cast<size_t>(nLine - m_arSpans.front().nLine)];
        return span.bDbcs ? GetSpanTextChars(span) : span.nTextBytes;
    }
    const std::string_view text = m_pBuffer->GetLineView(nLine);
    return HasLeadBytes(nLine) ? CountChars(text.data(), text.size()) : static_cast<int>(text.size());
}

int CNUVLexoraTextIterator::GetRowCharCount(int nLine, BOOL bAddEOL) const
{
    if (nLine < 1 || nLine > m_nRows)
        return 0;
    return GetLineTextChars(nLine) + (bAddEOL ? m_nEOLBytes : 0);
}

int CNUVLexoraTextIterator::GetRowByteCount(int nLine, BOOL bAddEOL) const
{
    if (nLine < 1 || nLine > m_nRows)
        return 0;
    return GetLineTextBytes(nLine) + (bAddEOL ? m_nEOLBytes : 0);
}

NUV_EDIT_POSITION CNUVLexoraTextIterator::GetLastPos(BOOL bAddEOL) const
{
    if (m_nRows == 0)
        return NUV_EDIT_POSITION(0, 0);
    return NUV_EDIT_POSITION(m_nRows, GetRowCharCount(m_nRows, bAddEOL));
}

BOOL CNUVLexoraTextIterator::StepPosBack(NUV_EDIT_POSITION& pos) const
{
    if (pos.nLine < 1 || pos.nLine > m_nRows + 1 || pos.nCol < 0)
        return FALSE;
    if (pos.nCol > 0)
    {
        pos.nCol--;
        return TRUE;
    }
    if (pos.nLine == 1)
        return FALSE;
    pos = NUV_EDIT_POSITION(pos.nLine - 1, GetRowCharCount(pos.nLine - 1, TRUE) - 1);
    return TRUE;
}

BOOL CNUVLexoraTextIterator::StepPosForward(NUV_EDIT_POSITION& pos, int nChars) const
{
    // nLeft is 64 bits so that pos.nCol + nLeft cannot overflow. A move that ends exactly at the
    // final CR LF returns TRUE, and one that would pass it meets an out-of-range line and returns
    // FALSE. Example: a last line "ab" with CR LF has 4 columns, and moving 3 from (last, 1) gives
    // (last + 1, 0).
    int64_t nLeft = nChars;
    while (nLeft > 0)
    {
        if (pos.nLine < 1 || pos.nLine > m_nRows || pos.nCol < 0)
            return FALSE;
        const int nLength = GetRowCharCount(pos.nLine, TRUE);
        if (pos.nCol + nLeft < nLength)
        {
            pos.nCol += static_cast<int>(nLeft);
            return TRUE;
        }
        // A column past the line's end adds no characters instead of a negative count.
        nLeft -= std::max(nLength - pos.nCol, 0);
        pos = NUV_EDIT_POSITION(pos.nLine + 1, 0);
    }
    return TRUE;
}

int64_t CNUVLexoraTextIterator::ColumnToByte(int nLine, int nCol) const
{
    // -1 marks a position that does not exist; the final CR LF accepts only column 0.
    if (nCol < 0)
        return -1;
    if (nLine == m_nRows + 1)
        return nCol == 0 && m_nRows > 0 ? 0 : -1;
    if (nLine < 1 || nLine > m_nRows)
        return -1;
    const std::string_view text = m_pBuffer->GetLineView(nLine);
    int64_t nByte = 0;
    int nLeft = nCol;
    if (HasLeadBytes(nLine))
    {
        size_t i = 0;
        for (; i < text.size() && nLeft > 0; nLeft--)
            i += (m_arLeadByte[static_cast<BYTE>(text[i])] && i + 1 < text.size()) ? 2 : 1;
        nByte = static_cast<int64_t>(i);
    }
    else
    {
        // Without lead bytes, each character of the text is one byte.
        nByte = std::min<int64_t>(nLeft, static_cast<int64_t>(text.size()));
        nLeft -= static_cast<int>(nByte);
    }
    // What is left lies in the line end, whose characters are single bytes.
    if (nLeft >= m_nEOLBytes)
        return -1;
    // Example: for "ab" with CR LF, column 3 is byte 3 (the LF) and column 4 gives -1.
    return nByte + nLeft;
}

// Reads the row count and line-end style afresh, so a seek made after the buffer changed picks
// them up; the peek offset is cleared as well.
void CNUVLexoraTextIterator::SeekBegin()
{
    m_nRows = m_pBuffer ? m_pBuffer->GetRowCount() : 0;
    // The stream has one line more than the buffer, the final CR LF, but no lines at all for an
    // empty buffer.
    m_nStreamLines = m_nRows > 0 ? m_nRows + 1 : 0;
    m_pszEOL = GetEOL();
    m_nEOLBytes = static_cast<int>(std::strlen(m_pszEOL));
    m_nPeekChars = 0;
    ResetWindow(0, 0);
    m_LCpos = NUV_EDIT_POSITION(1, 0);
    m_bEOF = m_nRows == 0;
    UpdateFastEnd();
}

void CNUVLexoraTextIterator::ResetWindow(int nLine, int nByte)
{
    m_nLoadAhead = NUV_LOAD_AHEAD_FIRST;
    m_arSpans.clear();
    m_nSpan = 0;
    m_nBase = 0;
    const size_t nGuard = static_cast<size_t>(m_nBackSize);
    // The window needs room for at least the guard, the CR LF and the NUL after them.
    if (m_arText.size() < nGuard + 3)
        m_arText.resize(std::max<size_t>(nGuard + 3, 1024));
    if (nLine == 0)
    {
        // The guard is zero bytes, so a look-behind from the first character reads the leading CR
        // LF and then zeros.
        std::memset(m_arText.data(), 0, nGuard);
        m_arText[nGuard] = '\r';
        m_arText[nGuard + 1] = '\n';
        m_nLoadedEnd = m_nOffset = nGuard + 2;
        m_nNextLine = 1;
        m_nNextByte = 0;
        m_bHasStreamStart = TRUE;
    }
    else
    {
        // A window inside the text starts empty; SeekPos then loads and moves m_nOffset on by the
        // distance to its target.
        m_nLoadedEnd = m_nOffset = 0;
        m_nNextLine = nLine;
        m_nNextByte = nByte;
        m_bHasStreamStart = FALSE;
    }
    m_arText[m_nLoadedEnd] = '\0';
}

// Spans are sorted and adjacent, so the last span that starts at or before nAt is the one holding
// it.
size_t CNUVLexoraTextIterator::FindSpan(int64_t nAt) const
{
    const auto it = std::upper_bound(m_arSpans.begin(), m_arSpans.end(), nAt,
                                     [](int64_t n, const NUV_LINE_SPAN& span) { return n < span.nStart; });
    if (it == m_arSpans.begin())
        return NUV_NO_SPAN;
    return static_cast<size_t>(it - m_arSpans.begin()) - 1;
}

void CNUVLexoraTextIterator::UpdateFastEnd()
{
    // SeekNext's fast path needs one byte per column up to window index m_nFastEnd. The limit
    // stays 0, turning the fast path off, with a peek offset, at the end, before the current span
    // is loaded, and on a double-byte or trailer line. The limit is the end of the current line,
    // line end included, so moving into the next line goes through SeekNextSlow, which advances
    // the line number.
    m_nFastEnd = 0;
    if (m_nPeekChars != 0 || m_bEOF || m_nSpan >= m_arSpans.size())
        return;
    const NUV_LINE_SPAN& span = m_arSpans[m_nSpan];
    if (!span.bDbcs && !span.bTrailer)
        m_nFastEnd = static_cast<size_t>(span.GetEnd() - m_nBase);
}

size_t CNUVLexoraTextIterator::GetCompactionCut() const
{
    if (m_nOffset <= static_cast<size_t>(m_nBackSize))
        return 0;
    // Example: m_nOffset 900 with a look-behind of 100 gives a cut at 800. If byte 800 lies inside
    // the text of a double-byte line, the cut moves back to that line's first byte, so
    // CharBytesBefore can still count from there.
    size_t nCut = m_nOffset - static_cast<size_t>(m_nBackSize);
    const int64_t nAt = m_nBase + static_cast<int64_t>(nCut);
    const size_t nSpan = FindSpan(nAt);
    if (nSpan != NUV_NO_SPAN)
    {
        const NUV_LINE_SPAN& span = m_arSpans[nSpan];
        if (span.bDbcs && nAt > span.nStart && nAt < span.GetTextEnd())
            nCut = static_cast<size_t>(std::max<int64_t>(span.nStart - m_nBase, 0));
    }
    return nCut;
}

void CNUVLexoraTextIterator::Compact(size_t nCut)
{
    // The +1 moves the NUL after the loaded bytes as well.
    std::memmove(m_arText.data(), m_arText.data() + nCut, m_nLoadedEnd - nCut + 1);
    m_nBase += static_cast<int64_t>(nCut);
    m_nOffset -= nCut;
    m_nLoadedEnd -= nCut;
    m_bHasStreamStart = FALSE;
    size_t nGone = 0;
    // Spans that lie wholly before the new base are dropped, and m_nSpan shifts down by the same
    // count. Window indexes shrink by nCut, while stream offsets stay the same.
    while (nGone < m_arSpans.size() && m_arSpans[nGone].GetEnd() <= m_nBase)
        nGone++;
    m_arSpans.erase(m_arSpans.begin(), m_arSpans.begin() + static_cast<std::ptrdiff_t>(nGone));
    m_nSpan -= nGone;
}

void CNUVLexoraTextIterator::Reserve(size_t nBytes)
{
    size_t nNeed = m_nLoadedEnd + nBytes + 1;
    if (nNeed <= m_arText.size())
        return;
    // Dropping costs a move of the bytes kept: only worth it when it frees at least as many.
    const size_t nCut = GetCompactionCut();
    // Example: with 1000 bytes loaded and the cut at 800, only 200 bytes move, so the window is
    // compacted. A cut at 300 would keep 700 bytes, so the window grows instead, at least
    // doubling.
    if (nCut > 0 && nCut >= m_nLoadedEnd - nCut)
    {
        Compact(nCut);
        nNeed -= nCut;
    }
    if (nNeed > m_arText.size())
        m_arText.resize(std::max(nNeed, m_arText.size() * 2));
}

void CNUVLexoraTextIterator::AppendPiece(size_t nMaxBytes)
{
    const int nLine = m_nNextLine;
    const BOOL bTrailer = nLine == m_nRows + 1;
    const int nTextBytes = GetLineTextBytes(nLine);
    const int nEOLBytes = GetLineEOLBytes(nLine);
    if (m_arSpans.empty() || m_arSpans.back().nLine != nLine)
    {
        NUV_LINE_SPAN span;
        span.nStart = m_nBase + static_cast<int64_t>(m_nLoadedEnd) - m_nNextByte;
        span.nLine = nLine;
        span.nTextBytes = nTextBytes;
        span.nEOLBytes = nEOLBytes;
        span.nTextChars = -1;
        span.bDbcs = !bTrailer && HasLeadBytes(nLine);
        span.bTrailer = bTrailer;
        m_arSpans.push_back(span);
    }
    const std::string_view text = bTrailer ? std::string_view() : m_pBuffer->GetLineView(nLine);
    const size_t nFrom = static_cast<size_t>(m_nNextByte);
    const size_t nTotal = static_cast<size_t>(nTextBytes) + static_cast<size_t>(nEOLBytes);
    // At least one byte is taken, so each call moves loading on while the line has bytes left.
    size_t nTake = std::min(nTotal - nFrom, std::max<size_t>(nMaxBytes, 1));
    // Rounding to whole characters applies only inside the text of a double-byte line; line-end
    // bytes are single.
    if (m_arSpans.back().bDbcs && nFrom + nTake < text.size())
    {
        // A piece ends after a whole character.
        size_t i = nFrom;
        while (i < nFrom + nTake)
            i += (m_arLeadByte[static_cast<BYTE>(text[i])] && i + 1 < text.size()) ? 2 : 1;
        nTake = i - nFrom;
    }
    Reserve(nTake);
    char* pOut = m_arText.data() + m_nLoadedEnd;
    const size_t nTextPart = nFrom < text.size() ? std::min(nTake, text.size() - nFrom) : 0;
    if (nTextPart)
        std::memcpy(pOut, text.data() + nFrom, nTextPart);
    const char* pszEOL = bTrailer ? NUV_TRAILER_EOL : m_pszEOL;
    // Bytes past the text come from the line end, indexed by their place within it.
    for (size_t i = nTextPart; i < nTake; i++)
        pOut[i] = pszEOL[nFrom + i - text.size()];
    m_nLoadedEnd += nTake;
    m_arText[m_nLoadedEnd] = '\0';
    m_nNextByte += static_cast<int>(nTake);
    // Once a line and its line end are complete, loading moves on to the next line, which is the
    // trailer after the last row.
    if (static_cast<size_t>(m_nNextByte) == nTotal)
    {
        m_nNextLine++;
        m_nNextByte = 0;
    }
}

void CNUVLexoraTextIterator::Load(size_t nBytes)
{
    // Each load that runs doubles the extra look-ahead, from 1 KiB and 2 KiB up to 32 KiB. A
    // reader that keeps going reads large pieces, while one right after a seek reads little.
    if (m_nLoadedEnd - m_nOffset < nBytes && !IsAllLoaded())
    {
        const size_t nTarget = nBytes + m_nLoadAhead;
        m_nLoadAhead = std::min(2 * m_nLoadAhead, NUV_LOAD_AHEAD);
        while (m_nLoadedEnd - m_nOffset < nTarget && !IsAllLoaded())
            AppendPiece(nTarget - (m_nLoadedEnd - m_nOffset));
    }
    UpdateFastEnd();
}

size_t CNUVLexoraTextIterator::CharBytesAt(const NUV_LINE_SPAN& span, size_t nIndex) const
{
    if (!span.bDbcs)
        return 1;
    const int64_t nAt = m_nBase + static_cast<int64_t>(nIndex);
    // A lead byte starts a pair only when its trail byte is still in the line's text; a lead byte
    // just before the line end stands alone.
    return (nAt + 1 < span.GetTextEnd() && m_arLeadByte[static_cast<BYTE>(m_arText[nIndex])]) ? 2 : 1;
}

size_t CNUVLexoraTextIterator::CharBytesBefore(size_t nIndex) const
{
    if (nIndex == 0)
        return 0;
    const int64_t nLast = m_nBase + static_cast<int64_t>(nIndex) - 1;
    const size_t nSpan = FindSpan(nLast);
    if (nSpan == NUV_NO_SPAN)
        return 1;
    const NUV_LINE_SPAN& span = m_arSpans[nSpan];
    // Bytes of a line end and of single-byte text always step back one byte.
    if (!span.bDbcs || nLast >= span.GetTextEnd())
        return 1;
    // The byte before a run of lead-byte values (or the line's start) ends a character; from
    // there the run pairs up, so an odd run before the last byte makes it a trail byte.
    const int64_t nLineStart = span.nStart - m_nBase;   // held: a double-byte line's text is never cut
    // With L a lead byte: L L x before nIndex gives a run of 2 before x, so x is a one-byte
    // character. L x gives a run of 1, so x is the trail of L x and the step is 2 bytes.
    int64_t q = static_cast<int64_t>(nIndex) - 2;
    size_t nRun = 0;
    while (q >= nLineStart && q >= 0 && m_arLeadByte[static_cast<BYTE>(m_arText[static_cast<size_t>(q)])])
    {
        nRun++;
        q--;
    }
    return (nRun % 2 == 1) ? 2 : 1;
}

size_t CNUVLexoraTextIterator::MoveForward(size_t nIndex, int nChars) const
{
    for (int i = 0; i < nChars && nIndex < m_nLoadedEnd; i++)
    {
        const size_t nSpan = FindSpan(m_nBase + static_cast<int64_t>(nIndex));
        // Bytes outside every span (the guard and the leading CR LF) are stepped one at a time.
        nIndex += nSpan == NUV_NO_SPAN ? 1 : CharBytesAt(m_arSpans[nSpan], nIndex);
    }
    return std::min(nIndex, m_nLoadedEnd);
}

size_t CNUVLexoraTextIterator::MoveBack(size_t nIndex, int nChars) const
{
    for (int i = 0; i < nChars && nIndex > 0; i++)
        nIndex -= std::min(CharBytesBefore(nIndex), nIndex);
    return nIndex;
}

int CNUVLexoraTextIterator::GetLookBehindBytes() const
{
    return static_cast<int>(std::min<size_t>(GetPeekIndex(), INT_MAX));
}

const char* CNUVLexoraTextIterator::GetTextSlow(int nMinBytes)
{
    // A peek of n characters may need up to 2n more bytes loaded.
    const size_t nPeekBytes = m_nPeekChars > 0 ? 2 * static_cast<size_t>(m_nPeekChars) : 0;
    Load(static_cast<size_t>(std::max(nMinBytes, 0)) + nPeekBytes);
    return m_arText.data() + GetPeekIndex();
}

const char* CNUVLexoraTextIterator::SeekNextSlow(int nChars, int nMinBytes)
{
    size_t nLeft = static_cast<size_t>(std::max(nChars, 0));
    const size_t nWant = static_cast<size_t>(std::max(nMinBytes, 0)) + (m_nPeekChars > 0 ? 2 * static_cast<size_t>(m_nPeekChars) : 0);
    // A character takes at most two bytes; a long move loads and steps piece by piece.
    auto loadFor = [&] { Load(std::min(2 * nLeft, NUV_LOAD_AHEAD) + nWant); };
    loadFor();
    // Nothing is left at or after the position: null, and the iterator is at the end.
    if (m_nOffset >= m_nLoadedEnd)
    {
        m_bEOF = TRUE;
        UpdateFastEnd();
        return nullptr;
    }
    const NUV_EDIT_POSITION posBefore = m_LCpos;
    while (nLeft > 0)
    {
        if (m_nOffset >= m_nLoadedEnd)
        {
            loadFor();
            if (m_nOffset >= m_nLoadedEnd)
                break;
        }
        const NUV_LINE_SPAN& span = m_arSpans[m_nSpan];
        const size_t nEnd = static_cast<size_t>(span.GetEnd() - m_nBase);
        size_t nBytes = 1;
        size_t nCols = 1;
        // Single-byte lines and every line end are crossed in one step over whole runs. In
        // double-byte text, each pass takes one character of 1 or 2 bytes, counted as one column.
        if (!span.bDbcs || m_nBase + static_cast<int64_t>(m_nOffset) >= span.GetTextEnd())
        {
            // Single-byte characters up to the line's end: one step.
            nBytes = std::min({nLeft, nEnd - m_nOffset, m_nLoadedEnd - m_nOffset});
            nCols = nBytes;
        }
        else
        {
            nBytes = CharBytesAt(span, m_nOffset);
        }
        m_nOffset += nBytes;
        nLeft -= nCols;
        // Reaching the span's end means the line and its line end are passed, so the position
        // moves to the next line, column 0.
        if (m_nOffset >= nEnd)
        {
            m_nSpan++;
            m_LCpos = NUV_EDIT_POSITION(m_LCpos.nLine + 1, 0);
        }
        else if (!span.bTrailer)
        {
            // Inside the trailer, both bytes stay at column 0.
            m_LCpos.nCol += static_cast<int>(nCols);
        }
    }
    // Loads what GetText would need at the new position before the pointer is handed out.
    Load(nWant);
    // The end is reached only when nothing is left to load. The position then falls back to where
    // the move started.
    m_bEOF = m_nOffset >= m_nLoadedEnd && IsAllLoaded();
    if (m_bEOF)
        m_LCpos = posBefore;
    UpdateFastEnd();
    return m_arText.data() + GetPeekIndex();
}

const char* CNUVLexoraTextIterator::SeekPrev()
{
    if (m_nRows == 0)
        return nullptr;
    if (m_bEOF)
    {
        // Onto the last byte of the text: the LF of the final CR LF.
        m_nOffset = m_nLoadedEnd - 1;
        // The position of the final CR LF is (m_nRows + 1, 0).
        m_nSpan = m_arSpans.size() - 1;
        m_LCpos = NUV_EDIT_POSITION(m_nRows + 1, 0);
        m_bEOF = FALSE;
        UpdateFastEnd();
        return m_arText.data() + GetPeekIndex();
    }
    // The leading CR LF has no position, so nothing lies before (1, 0).
    if (m_LCpos == NUV_EDIT_POSITION(1, 0))
        return nullptr;
    if (!m_bHasStreamStart && m_nOffset < static_cast<size_t>(m_nBackSize) + 2)
    {
        // Keep the look-behind: rebuild the window around the position. Both bytes of the final
        // CR LF have one position, which a seek takes to the CR.
        const int nPeek = m_nPeekChars;
        // Unless the window holds the stream start, stepping back up to two bytes from below
        // m_nBackSize + 2 would leave less than the look-behind. The peek offset is saved because
        // SeekPos clears it through SeekBegin.
        const BOOL bOnFinalLF = m_nSpan < m_arSpans.size() && m_arSpans[m_nSpan].bTrailer &&
                                m_nBase + static_cast<int64_t>(m_nOffset) > m_arSpans[m_nSpan].nStart;
        if (!SeekPos(m_LCpos))
            return nullptr;
        if (bOnFinalLF)
            m_nOffset++;
        m_nPeekChars = nPeek;
    }
    const size_t nBytes = CharBytesBefore(m_nOffset);
    m_nOffset -= nBytes;
    const int64_t nAt = m_nBase + static_cast<int64_t>(m_nOffset);
    // Stepping back across the current span's start, or with that span not yet loaded, lands in
    // the previous line's line end.
    if (m_nSpan >= m_arSpans.size() || nAt < m_arSpans[m_nSpan].nStart)
    {
        // Back over a line end: onto the last character of the line before.
        m_nSpan--;
        const NUV_LINE_SPAN& span = m_arSpans[m_nSpan];
        const int nTextChars = span.bDbcs ? GetSpanTextChars(span) : span.nTextBytes;
        // The last column is the LF: "ab" with CR LF gives column 2 + 2 - 1 = 3.
        m_LCpos = NUV_EDIT_POSITION(span.nLine, nTextChars + span.nEOLBytes - 1);
    }
    else if (!m_arSpans[m_nSpan].bTrailer)
    {
        m_LCpos.nCol--;
    }
    UpdateFastEnd();
    return GetText(1);
}

BOOL CNUVLexoraTextIterator::SeekPos(const NUV_EDIT_POSITION& posTarget, CEvent* pBreakEvent)
{
    const NUV_EDIT_POSITION pos = posTarget;   // a copy: the caller may pass the current position
    // Lock(0) tests the event without waiting.
    auto isBroken = [pBreakEvent] { return pBreakEvent && pBreakEvent->Lock(0); };
    // SeekBegin runs first, so every early failure below leaves the iterator at the beginning.
    SeekBegin();
    if (m_nRows == 0 || isBroken())
        return FALSE;
    // Checks that the position exists and finds its byte within its line's text and line end.
    const int64_t nByte = ColumnToByte(pos.nLine, pos.nCol);
    if (nByte < 0)
        return FALSE;

    // Where to start loading: far enough back for the look-behind, and then some for stepping back.
    int64_t nNeed = static_cast<int64_t>(m_nBackSize) + NUV_SEEK_BACK_EXTRA;
    int nStartLine = pos.nLine;
    int64_t nStartByte = 0;
    int64_t nDistance = 0;   // bytes from the first byte loaded to the position
    // Example with a look-behind of 100: nNeed is 1124. A target at byte 2000 of its line starts
    // loading at byte 876 of the same line, 1124 bytes before it.
    if (nByte >= nNeed)
    {
        nStartByte = nByte - nNeed;
        nDistance = nNeed;
    }
    else
    {
        nDistance = nByte;
        nNeed -= nByte;
        nStartLine = 0;   // the stream's start, unless a line before reaches far enough
        // Walks back over whole lines, text plus line end, until one covers what is still needed;
        // the break event is tested every 64 lines.
        for (int nLine = pos.nLine - 1; nLine >= 1; nLine--)
        {
            if ((pos.nLine - nLine) % NUV_SEEK_EVENT_LINES == 0 && isBroken())
            {
                SeekBegin();
                return FALSE;
            }
            const int64_t nBytes = GetLineTextBytes(nLine) + GetLineEOLBytes(nLine);
            if (nBytes >= nNeed)
            {
                nStartLine = nLine;
                nStartByte = nBytes - nNeed;
                nDistance += nNeed;
                break;
            }
            nNeed -= nBytes;
            nDistance += nBytes;
        }
    }
    // Starting inside the text of a double-byte line could split a character. Loading therefore
    // starts at that line's first byte, and the distance grows by the bytes skipped.
    if (nStartLine > 0 && nStartByte > 0 && nStartByte < GetLineTextBytes(nStartLine) && HasLeadBytes(nStartLine))
    {
        nDistance += nStartByte;   // the text of a double-byte line is loaded from its start
        nStartByte = 0;
    }
    if (nStartLine > 0)
        ResetWindow(nStartLine, static_cast<int>(nStartByte));

    Load(static_cast<size_t>(nDistance) + NUV_SEEK_AHEAD);
    // If the loaded bytes do not reach past the target, the iterator cannot stand on it.
    if (isBroken() || m_nLoadedEnd - m_nOffset <= static_cast<size_t>(nDistance))
    {
        SeekBegin();
        return FALSE;
    }
    m_nOffset += static_cast<size_t>(nDistance);
    // The span holding the target is found from its stream offset.
    m_nSpan = FindSpan(m_nBase + static_cast<int64_t>(m_nOffset));
    m_LCpos = pos;
    m_bEOF = FALSE;
    UpdateFastEnd();
    return TRUE;
}
