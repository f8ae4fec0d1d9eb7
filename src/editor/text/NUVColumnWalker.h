// CNUVColumnWalker: the characters of one line with the display columns they cover (tabs expanded).
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/base/CodePage.h"

// The one place where a line's characters are matched with display columns: the buffer's column
// functions and the edit control's row layout both walk with it, so the two can never disagree.
//
// Steps through a line one character at a time (a double-byte character once). For the current
// character it knows its 0-based character index, its byte offset, its bytes, and the 0-based
// display column where it starts together with the columns it covers: a tab covers the columns up
// to the next multiple of the tab size, any other character one column. At the end of the line the
// index is the number of characters and the column the line's width in columns.
class CNUVColumnWalker
{
public:
    // The text is not copied and must outlive the walker. Tab sizes below 1 count as 1.
    CNUVColumnWalker(std::string_view text, int nTabSize, const INUVCodePage& cp = AfxGetCodePage())
        : m_text(text), m_nTabSize(nTabSize < 1 ? 1 : nTabSize), m_cp(cp)
    {
        Measure();
    }
    // Starts at a character whose byte offset, index and display column the caller knows (from an
    // earlier walk, or equal for a line without tabs and double-byte characters).
    CNUVColumnWalker(std::string_view text, int nTabSize, size_t nByte, int nCharIndex, int64_t nDisplayCol,
                     const INUVCodePage& cp = AfxGetCodePage())
        : m_text(text), m_nTabSize(nTabSize < 1 ? 1 : nTabSize), m_cp(cp), m_nByte(nByte), m_nChar(nCharIndex), m_nCol(nDisplayCol)
    {
        Measure();
    }

    BOOL IsEnd() const { return m_nByte >= m_text.size(); }
    int GetCharIndex() const { return m_nChar; }
    size_t GetByte() const { return m_nByte; }
    int64_t GetDisplayCol() const { return m_nCol; }
    // Bytes and display columns of the current character (0 at the end).
    int GetCharBytes() const { return m_nBytes; }
    int GetSpan() const { return m_nSpan; }
    BOOL IsTab() const { return !IsEnd() && m_text[m_nByte] == '\t'; }

    void Next()
    {
        if (IsEnd())
            return;
        m_nByte += static_cast<size_t>(m_nBytes);
        m_nCol += m_nSpan;
        m_nChar++;
        Measure();
    }
    // Moves on until the character index is reached or the line ends.
    void SkipToChar(int64_t nCharIndex)
    {
        while (!IsEnd() && m_nChar < nCharIndex)
            Next();
    }
    // Moves on to the character whose columns include nDisplayCol (0-based), or to the end of the
    // line when the line ends before that column.
    void SkipToCoveringChar(int64_t nDisplayCol)
    {
        while (!IsEnd() && m_nCol + m_nSpan <= nDisplayCol)
            Next();
    }
    // Moves on to the first character that starts at or after nDisplayCol (0-based), or to the end.
    void SkipToCharStartingAt(int64_t nDisplayCol)
    {
        while (!IsEnd() && m_nCol < nDisplayCol)
            Next();
    }

private:
    void Measure()
    {
        if (IsEnd())
        {
            m_nBytes = 0;
            m_nSpan = 0;
            return;
        }
        const char ch = m_text[m_nByte];
        if (ch == '\t')
        {
            m_nBytes = 1;
            m_nSpan = static_cast<int>(m_nTabSize - m_nCol % m_nTabSize);
            return;
        }
        m_nBytes = (m_nByte + 1 < m_text.size() && m_cp.IsLeadByte(static_cast<BYTE>(ch))) ? 2 : 1;
        m_nSpan = 1;
    }

    std::string_view m_text;
    int64_t m_nTabSize;
    const INUVCodePage& m_cp;
    size_t m_nByte = 0;
    int m_nChar = 0;
    int64_t m_nCol = 0;
    int m_nBytes = 0;
    int m_nSpan = 0;
};
