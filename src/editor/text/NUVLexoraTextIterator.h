// CNUVLexoraTextIterator: a buffer's text read as one stream of characters, with look-ahead and look-behind.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/NUVSmartPtr.h"
#include "editor/text/NUVEditPosition.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/String.h"

class CEvent;

// Reads the lines of a buffer as one run of bytes, line ends included, without copying the whole
// text: a window holds the bytes around the current position, further text is copied in as the
// reader moves on, and what lies far behind is dropped.
//
// The stream: a guard of zero bytes, CR LF, then every line followed by the line end of the
// buffer's current style (the last line too), then one more CR LF. The leading CR LF lets a reader
// that looks behind the first character see a line start; it cannot be reached by stepping back.
// Positions are (line, column) with a 1-based line and a 0-based character index into the line's
// text followed by its line end (a double-byte character counts once, a line end's CR and LF once
// each). Both bytes of the final CR LF stand at (last line + 1, 0).
//
// The text handed out is the window itself: a pointer stays valid until the next call that moves
// the iterator or asks for text. At least GetLookBehindLimit() bytes before the current position
// are always held (zero guard bytes before the text's start), so a reader may look that far back
// from a pointer handed out while no negative peek offset is set; GetLookBehindBytes tells how many
// bytes are held before the pointer in any case. A NUL byte follows the text loaded.
//
// The iterator holds a reference to its buffer and does not follow later changes of the text: the
// buffer is not changed while the iterator is used (a background parse is stopped before every
// change), and after a change it must seek again. One thread at a time; it takes no lock. The
// usual move (forward within a line without double-byte characters) runs inline.
class CNUVLexoraTextIterator final : public CCmdTarget
{
public:
    // Look-behind kept when the parser's schema asks for nothing else, and the least kept.
    static constexpr int NUV_DEFAULT_BACK_SIZE = 100;
    static constexpr int NUV_MIN_BACK_SIZE = 20;

    // nBackSize: the bytes to keep behind the current position (the parser's maximum back offset
    // for the buffer's file extension), at least NUV_MIN_BACK_SIZE. Ends with SeekBegin.
    explicit CNUVLexoraTextIterator(CNUVLexoraBufferManager* pBuffer = nullptr, int nBackSize = NUV_DEFAULT_BACK_SIZE);
    ~CNUVLexoraTextIterator() override;

    // The buffer's current line-end text; "\r\n" without a buffer.
    LPCTSTR GetEOL() const;
    // To (1, 0) with nothing loaded; at the end at once when the buffer has no lines.
    void SeekBegin();
    // To a position: a character of a line (its line end included) or (last line + 1, 0). FALSE,
    // and the iterator is at the beginning, when the text has no such position or when pBreakEvent
    // (tested without waiting, as the work goes on) became signalled. The test takes the signal of
    // an auto-reset event: a break event that others watch too is a manual-reset one.
    BOOL SeekPos(const NUV_EDIT_POSITION& pos, CEvent* pBreakEvent = nullptr);
    // Loads until at least nMinBytes follow the current position (or the text ends) and returns
    // the current position moved by the peek offset.
    const char* GetText(int nMinBytes = 1)
    {
        if (m_nPeekChars == 0 && m_nOffset + static_cast<size_t>(nMinBytes > 0 ? nMinBytes : 0) <= m_nLoadedEnd)
            return m_arText.data() + m_nOffset;
        return GetTextSlow(nMinBytes);
    }
    // Advances nChars characters (limited to the text left) and returns the text as GetText does
    // for nMinBytes; null, with nothing changed, when no text was left. When the move reaches the
    // end of the text the iterator is at the end (IsEOF) and the position stays where it was.
    const char* SeekNext(int nChars = 1, int nMinBytes = 1)
    {
        const size_t nNext = m_nOffset + static_cast<size_t>(nChars);
        if (nChars >= 0 && nNext < m_nFastEnd && nNext + static_cast<size_t>(nMinBytes > 0 ? nMinBytes : 0) <= m_nLoadedEnd)
        {
            m_nOffset = nNext;
            m_LCpos.nCol += nChars;
            return m_arText.data() + nNext;
        }
        return SeekNextSlow(nChars, nMinBytes);
    }
    // One character back; from the end of the text, onto its last character. Returns the text as
    // GetText(1) does; null, with nothing changed, at (1, 0) and on an empty text.
    const char* SeekPrev();
    BOOL IsEOF() const { return m_bEOF; }
    const NUV_EDIT_POSITION& GetCurrentPos() const { return m_LCpos; }
    // (last line, its length in characters, plus its line end's when asked); (0, 0) without lines.
    NUV_EDIT_POSITION GetLastPos(BOOL bAddEOL) const;
    // One character back: within the line, or from column 0 to the last character of the line
    // before. FALSE, and the position unchanged, from (1, 0) or from a position past (last + 1, 0).
    BOOL StepPosBack(NUV_EDIT_POSITION& pos) const;
    // nChars characters on, line ends included; it stops at (last line + 1, 0), the position of
    // the final CR LF. FALSE when it stopped before going all the way.
    BOOL StepPosForward(NUV_EDIT_POSITION& pos, int nChars) const;
    // Length of a line in characters or bytes, plus its line end's when asked; 0 for a line that
    // does not exist.
    int GetRowCharCount(int nLine, BOOL bAddEOL) const;
    int GetRowByteCount(int nLine, BOOL bAddEOL) const;
    // The pointers handed out point nChars characters after (or, negative, before) the current
    // position. Looking back stops at the first byte held (the first guard byte at the start of
    // the text); looking ahead at the end of the text.
    void PeekAtOffset(int nChars) { m_nPeekChars = nChars; UpdateFastEnd(); }
    // The buffer's file extension, empty without a buffer.
    CString GetFileExt() const;
    int GetLookBehindLimit() const { return m_nBackSize; }
    // Bytes loaded after the text that GetText would hand out now (the NUL after them excluded):
    // how far a reader may look ahead without loading more.
    int GetLookAheadBytes() const
    {
        const size_t nIndex = GetPeekIndex();
        return nIndex < m_nLoadedEnd ? static_cast<int>(std::min<size_t>(m_nLoadedEnd - nIndex, 0x7FFFFFFF)) : 0;
    }
    // Bytes held before the text that GetText would hand out now: how far a reader may look back.
    int GetLookBehindBytes() const;

private:
    // A line of which the window holds bytes (the final CR LF counts as a line of its own).
    struct NUV_LINE_SPAN
    {
        int64_t nStart;        // stream offset of its first byte
        int nLine;
        int nTextBytes;
        int nEOLBytes;
        int nTextChars;        // -1 until counted
        bool bDbcs;            // its text holds lead bytes: characters are stepped one by one
        bool bTrailer;         // the final CR LF: both bytes stand at column 0
        int64_t GetTextEnd() const { return nStart + nTextBytes; }
        int64_t GetEnd() const { return nStart + nTextBytes + nEOLBytes; }
    };

    static constexpr size_t NUV_NO_SPAN = SIZE_MAX;

    const char* GetTextSlow(int nMinBytes);
    const char* SeekNextSlow(int nChars, int nMinBytes);
    // An empty window whose first byte is byte nByte of the text and line end of nLine; nLine 0:
    // the stream's start, the guard and the leading CR LF, with the current offset after them.
    void ResetWindow(int nLine, int nByte);
    // Loads until at least nBytes follow the current offset (and then some more), or the text ends.
    void Load(size_t nBytes);
    // Appends at most about nMaxBytes of the line being loaded (whole characters).
    void AppendPiece(size_t nMaxBytes);
    // Makes room for nBytes more loaded bytes and the NUL after them: drops the bytes before the
    // look-behind when they are at least as many as the bytes kept, and grows the window otherwise.
    void Reserve(size_t nBytes);
    // The window index before which bytes may be dropped: the look-behind stays, and the text of a
    // line with double-byte characters is never cut, so that the first byte held starts a character.
    size_t GetCompactionCut() const;
    void Compact(size_t nCut);
    BOOL IsAllLoaded() const { return m_nNextLine > m_nStreamLines; }
    // The span that holds stream offset nAt (which must be loaded); NUV_NO_SPAN before the first
    // line (the guard and the leading CR LF).
    size_t FindSpan(int64_t nAt) const;
    // Bytes of the character at window index nIndex of a span, and of the character that ends at
    // nIndex (for a double-byte line found by counting lead bytes back, at most to its start).
    size_t CharBytesAt(const NUV_LINE_SPAN& span, size_t nIndex) const;
    size_t CharBytesBefore(size_t nIndex) const;
    // nChars characters forward (back) from window index nIndex, limited to the loaded bytes (to
    // the first byte held).
    size_t MoveForward(size_t nIndex, int nChars) const;
    size_t MoveBack(size_t nIndex, int nChars) const;
    size_t GetPeekIndex() const { return m_nPeekChars == 0 ? m_nOffset : (m_nPeekChars > 0 ? MoveForward(m_nOffset, m_nPeekChars) : MoveBack(m_nOffset, -m_nPeekChars)); }
    void UpdateFastEnd();

    // The buffer's lines without a copy (line m_nRows + 1: the final CR LF).
    int GetLineTextBytes(int nLine) const;
    int GetLineEOLBytes(int nLine) const;
    // Characters of a line's text (from the window's spans when they hold it).
    int GetLineTextChars(int nLine) const;
    int GetSpanTextChars(const NUV_LINE_SPAN& span) const;
    int CountChars(const char* pText, size_t nBytes) const;
    bool HasLeadBytes(int nLine) const;
    // The byte offset of character nCol within the text and line end of a line; -1 past its end.
    int64_t ColumnToByte(int nLine, int nCol) const;

    CNUVSmartPtrInternalT<CNUVLexoraBufferManager> m_pBuffer;
    NUV_EDIT_POSITION m_LCpos;     // the current position
    BOOL m_bEOF = TRUE;            // no text at or after the current position
    std::vector<char> m_arText;    // the window; its size is its capacity
    size_t m_nOffset = 0;          // window index of the current position
    size_t m_nLoadedEnd = 0;       // window index after the last byte loaded; invariant: < m_arText.size(), and a NUL there
    size_t m_nFastEnd = 0;         // a move that ends before it is one byte and one column a character
    size_t m_nLoadAhead = 0;       // bytes loaded beyond what is asked for: grows from a seek on
    int64_t m_nBase = 0;           // stream offset of window index 0
    int m_nNextLine = 1;           // the line to load from next (m_nStreamLines + 1: none)
    int m_nNextByte = 0;           // bytes of that line's text and line end already loaded
    int m_nRows = 0;               // the buffer's lines
    int m_nStreamLines = 0;        // lines of the stream: the buffer's, plus the final CR LF when there are any
    mutable std::vector<NUV_LINE_SPAN> m_arSpans;   // lines with bytes in the window, in order (character counts cached)
    size_t m_nSpan = 0;            // the span of the current position (m_arSpans.size(): not loaded yet)
    BOOL m_bHasStreamStart = TRUE; // the window holds the guard: nothing lies before its first byte
    int m_nBackSize;               // look-behind kept; invariant: >= NUV_MIN_BACK_SIZE
    int m_nPeekChars = 0;
    const char* m_pszEOL = "\r\n";
    int m_nEOLBytes = 2;
    bool m_bCodePageHasLeadBytes = false;
    BYTE m_arLeadByte[256] = {};
};
