// CNUVLexoraDrawTextProcessor: the layout of the rows on screen: characters, display columns, pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/control/NUVLexoraPaintPlan.h"
#include "editor/control/NUVTextMeasure.h"
#include "framework/base/Geometry.h"
#include "framework/base/Types.h"

class CNUVLexoraBufferManager;

// Embedded in each edit control. Knows the text rectangle, the font metrics, the tab size and the
// horizontal scroll offset, and keeps for every visible row a layout record that maps the row's
// characters to display columns and its display columns to pixels. Painting fills a record when it
// lays out a row (ResetRowInfo, BuildRowMaps, then DrawRowPart for each piece in order); every
// conversion between pixels and columns of that row goes through it until the row is laid out again.
//
// Only what can be seen is laid out: a record covers a window of the row's characters that starts
// at the row's start, or, when every character of the font advances by the same width, at the first
// character that reaches into the visible part, and ends just after the visible part (or a column
// asked for). Positions outside the window are converted through the buffer's column functions, so
// a row of any length costs what its visible part costs, and a plain row no more. Conversions are
// exact inverses of each other beyond the end of a row as well: without virtual space a position
// beyond the end is the end; with it, the position len + m is the column width + m (0-based).
//
// Display columns, character positions and pixel positions here are 0-based; pixels of a record are
// counted from the start of the row's text (before scrolling).
class CNUVLexoraDrawTextProcessor
{
public:
    // The layout of one visible row.
    class CNUVRowInfo
    {
    public:
        int m_nRowWidth = 0;       // pixels of the text drawn so far: the right edge of its last character
        int m_nDocRow = 0;         // the document row laid out, 0 for none
        int m_nRowBytes = 0;       // bytes of the displayed text of the row
        int m_nRowChars = -1;      // its characters; -1 until counted
        BOOL m_bPlain = TRUE;      // no tab and no double-byte character: index = display column
        int m_nFirstChar = 0;      // the window: its first character
        int m_nFirstDisp = 0;      // that character's display column
        int m_nFirstX = 0;         // and left edge
        BOOL m_bToEnd = TRUE;      // the window reaches the end of the row
        // For every display column from m_nFirstDisp drawn: the right edge of its character.
        std::vector<int> m_arCharX;
        // For every display column of the window: 0 where a character starts, inside a tab's span
        // the number of columns to the span's end.
        std::vector<int> m_arTabOffset;
        // For every display column of the window, plus one for the window's end: the index of the
        // character that covers it.
        std::vector<int> m_arDispToStr;
        // For every character of the window, plus one for the window's end: its display column.
        std::vector<int> m_arStrToDisp;
        // For every character of the window, plus one: where its display text starts (bytes).
        std::vector<int> m_arStrToByte;

        int GetEndChar() const { return m_nFirstChar + static_cast<int>(m_arStrToDisp.size()) - 1; }
        int GetEndDisp() const { return m_arStrToDisp.empty() ? m_nFirstDisp : m_arStrToDisp.back(); }
        // Display columns whose right edge was measured.
        int GetMeasuredEndDisp() const { return m_nFirstDisp + static_cast<int>(m_arCharX.size()); }
        int GetLastX() const { return m_arCharX.empty() ? m_nFirstX : m_arCharX.back(); }
    };

    // Which characters of a row to lay out; see ChooseWindow.
    struct NUV_LAYOUT_WINDOW
    {
        int nFirstChar = 0;
        int nFirstDisp = 0;
        int nFirstX = 0;
        size_t nFirstByte = 0;
        int nEndDisp = 0;   // the display column to lay out to (at least)
    };
    // A font that does not advance uniformly is laid out exactly from a row's start up to here.
    static constexpr int c_nExactPrefixCols = 4096;

    CNUVLexoraDrawTextProcessor();

    void SetTabSize(int nTabSize) { m_nTabSize = nTabSize < 1 ? 1 : nTabSize; }
    int GetTabSize() const { return m_nTabSize; }
    void SetTextRect(const CRect& rc);
    const CRect& GetTextRect() const { return m_rcText; }
    // Never below 0.
    void SetScrollXOffset(int nOffset) { m_nScrollXOffset = nOffset < 0 ? 0 : nOffset; }
    int GetScrollXOffset() const { return m_nScrollXOffset; }
    // The metrics of the editor font on the surface painted; a row is at least 1 pixel high.
    void SetMetrics(const NUV_TEXT_METRICS& metrics);
    const NUV_TEXT_METRICS& GetMetrics() const { return m_metrics; }
    int GetRowHeight() const { return m_metrics.nRowHeight; }
    int GetSpaceWidth() const { return m_metrics.nSpaceWidth; }
    // The buffer whose rows are laid out: positions outside a record's window are converted with
    // its column functions. Not owned.
    void SetBuffer(const CNUVLexoraBufferManager* pBuffer) { m_pBuffer = pBuffer; }

    // Rows that fit in the text rectangle, a partial row counted.
    int GetRowsThatFit() const;
    // The record of a visible row, made if missing; indexes past the rows that fit + 10 use that
    // last record, negative ones the first.
    CNUVRowInfo& GetRowInfo(int nVisibleRow);
    const CNUVRowInfo* FindRowInfo(int nVisibleRow) const;
    // Empties the record (row width 0, nothing laid out); drawing goes on in that row.
    void ResetRowInfo(int nVisibleRow);
    // Forgets the layout of every row (after a change of text, font, tab size or scrolling).
    void InvalidateRows();

    // Which part of a row's displayed text to lay out: the visible part, or, for a display column
    // nNeedDisp (-1: none) away from it, the part around that column. It starts at the row's start,
    // or, with a uniform advance (without one: beyond c_nExactPrefixCols columns), at the character
    // covering its first column, placed by arithmetic.
    NUV_LAYOUT_WINDOW ChooseWindow(std::string_view text, BOOL bPlain, int nNeedDisp = -1) const;
    // Lays out the characters of the window of a row's displayed text: from the window's start to
    // the first character past the visible part and past nNeedDisp (a display column that must be
    // covered, -1 for none), or to the row's end. Fills the maps and the display text (tabs as
    // spaces; with bViewWhiteSpace a tab's first column 0xBB and a space 0xB7). Returns the end of
    // the window (a character index).
    int BuildRowMaps(int nVisibleRow, int nDocRow, std::string_view text, BOOL bPlain, const NUV_LAYOUT_WINDOW& window,
                     int nNeedDisp, BOOL bViewWhiteSpace);
    // Tab expansion of a whole text from display column nCol, as BuildRowMaps does it, into the
    // display text; returns the column reached.
    int ExpandTabs(std::string_view text, int nCol, BOOL bViewWhiteSpace);
    const std::string& GetDisplayText() const { return m_strDisplay; }
    // Measures the characters [nFromChar, nToChar) of the laid-out window in the style and
    // appends their right edges to the record (the pieces of a row come in order). With a plan,
    // adds the step that draws them at the drawing position, clipped to the text rectangle. Returns
    // the x reached (pixels from the row's start).
    int DrawRowPart(int nVisibleRow, INUVTextMeasure& measure, const NUV_FONT_STYLE& style, int nFromChar, int nToChar,
                    CNUVLexoraPaintPlan* pPlan, COLORREF clrText, COLORREF clrBack, BOOL bOpaque);
    // TRUE once the drawn part of the row reaches past the visible part and past nNeedDisp.
    BOOL IsRowDrawnFarEnough(int nVisibleRow, int nNeedDisp) const;

    // Conversions for a laid-out row.
    int CharPosToDisplayCol(int nVisibleRow, int nCharPos, BOOL bVirtual) const;
    int DisplayColToCharPos(int nVisibleRow, int nDisplayCol, BOOL bVirtual) const;
    // A column inside a tab's span moves to the column after the span; without bVirtual the
    // result is at most the row's width.
    int AlignDisplayCol(int nVisibleRow, int nDisplayCol, BOOL bVirtual) const;
    // The window x (text rectangle, scrolled) of the column's left edge; pWidth receives the width
    // of the character there (one space beyond the row's end, 0 for column 0).
    int GetColPosX(int nVisibleRow, int nDisplayCol, int* pWidth, BOOL bVirtual) const;
    // The display column nearest to the window x (the boundary to the right when x is at or past
    // the middle of a character); TRUE when x lies on a character of the row.
    BOOL HitTestCol(int nVisibleRow, int x, int& nDisplayCol, BOOL bVirtual) const;
    // TRUE when the text rectangle's top <= y < its bottom; the visible row from the top.
    BOOL HitTestRow(int y, int& nVisibleRow) const;
    // Pixels of the text drawn in a row; the largest over the rows that fit (a row laid out only in
    // part counts one text width more, so that scrolling can go on to the right).
    int GetRowWidth(int nVisibleRow) const;
    int GetMaxRowWidth() const;
    // Where a caret of the given size stands before the display column (snapped off a tab's inside
    // and written back): FALSE, and hidden, when asked to hide or when it is outside the text rectangle.
    BOOL PlaceCaret(int nVisibleRow, int& nDisplayCol, int nWidth, int nHeight, BOOL bHide, BOOL bVirtual, CRect& rcCaret) const;

    // Bytes held for the records and the display text (memory follows the rows on screen).
    size_t GetMemoryBytes() const;

private:
    int CountRowChars(const CNUVRowInfo& info) const;
    // The width by which columns before a window are placed.
    int GetPlacingAdvance() const;
    int GetRowDisplayWidth(const CNUVRowInfo& info) const;
    std::string_view GetRowText(const CNUVRowInfo& info) const;

    int m_nTabSize = 4;
    CRect m_rcText;
    int m_nScrollXOffset = 0;
    NUV_TEXT_METRICS m_metrics;
    const CNUVLexoraBufferManager* m_pBuffer = nullptr;
    std::vector<CNUVRowInfo> m_arRows;
    int m_nDrawRow = -1;            // the drawing position: the row being drawn
    std::string m_strDisplay;       // the display text of the window last laid out
    std::vector<int> m_arExtents;   // scratch for measured extents
};
