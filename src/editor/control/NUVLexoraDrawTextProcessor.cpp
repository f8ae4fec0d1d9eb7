/*
 * Lays out the visible rows into per-row records and converts between character positions, display
 * columns and pixels through them. Painting drives the order: ChooseWindow picks the columns to
 * lay out, BuildRowMaps fills a record's character and column maps and the shared display text,
 * and DrawRowPart then measures each piece in order and appends pixel edges. Conversions read a
 * record when the position falls inside its window; otherwise they use arithmetic for plain rows
 * or walk the buffer's line with a column walker. m_nDrawRow and m_strDisplay tie DrawRowPart to
 * the row built last, so a row's pieces must be drawn before the next row is built.
 */
#include "editor/control/NUVLexoraDrawTextProcessor.h"

#include <algorithm>
#include <climits>

#include "editor/text/NUVColumnWalker.h"
#include "editor/text/NUVLexoraBufferManager.h"

namespace
{
// Rows kept beyond those that fit in the text rectangle.
constexpr int NUV_EXTRA_ROW_RECORDS = 10;
// The glyphs of visible white space (Windows-1252: right-pointing double angle, middle dot).
constexpr char NUV_TAB_GLYPH = static_cast<char>(0xBB);
constexpr char NUV_SPACE_GLYPH = static_cast<char>(0xB7);

// Saturates 64-bit intermediates such as offset plus width, or column times advance: 3,000,000,000
// becomes INT_MAX.
int ClampToInt(int64_t n)
{
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}
}

CNUVLexoraDrawTextProcessor::CNUVLexoraDrawTextProcessor()
{
    // The display text is cleared and refilled for each row, so this capacity spares ordinary rows
    // a reallocation.
    m_strDisplay.reserve(1024);
}

void CNUVLexoraDrawTextProcessor::SetTextRect(const CRect& rc)
{
    m_rcText = rc;
}

void CNUVLexoraDrawTextProcessor::SetMetrics(const NUV_TEXT_METRICS& metrics)
{
    m_metrics = metrics;
    // Row height, average width and space width serve as divisors or steps in row counts, hit
    // tests and estimates, so each is kept at least 1; a uniform advance of 0 means none, so only
    // negative values are cut.
    m_metrics.nRowHeight = std::max(1, metrics.nRowHeight);
    m_metrics.nAveCharWidth = std::max(1, metrics.nAveCharWidth);
    m_metrics.nSpaceWidth = std::max(1, metrics.nSpaceWidth);
    m_metrics.nUniformAdvance = std::max(0, metrics.nUniformAdvance);
}

int CNUVLexoraDrawTextProcessor::GetRowsThatFit() const
{
    const int nHeight = std::max(0, m_rcText.Height());
    // Rounds up so that a partly visible bottom row counts: a height of 50 with rows of 16 gives
    // 4.
    return (nHeight + m_metrics.nRowHeight - 1) / m_metrics.nRowHeight;
}

CNUVLexoraDrawTextProcessor::CNUVRowInfo& CNUVLexoraDrawTextProcessor::GetRowInfo(int nVisibleRow)
{
    const int nLast = GetRowsThatFit() + NUV_EXTRA_ROW_RECORDS;
    // The clamp bounds the records by the screen: with 30 rows fitting, rows 40 and 100 share
    // record 40, and row -3 uses record 0.
    const int nIndex = std::clamp(nVisibleRow, 0, nLast);
    // Resizing can move every record, so a reference from an earlier call must not be kept across
    // this call.
    if (static_cast<int>(m_arRows.size()) <= nIndex)
        m_arRows.resize(static_cast<size_t>(nIndex) + 1);
    return m_arRows[static_cast<size_t>(nIndex)];
}

const CNUVLexoraDrawTextProcessor::CNUVRowInfo* CNUVLexoraDrawTextProcessor::FindRowInfo(int nVisibleRow) const
{
    const int nLast = GetRowsThatFit() + NUV_EXTRA_ROW_RECORDS;
    const int nIndex = std::clamp(nVisibleRow, 0, nLast);
    // A document row below 1 marks a reset or invalidated record, which counts as not laid out.
    if (nIndex >= static_cast<int>(m_arRows.size()) || m_arRows[static_cast<size_t>(nIndex)].m_nDocRow < 1)
        return nullptr;
    return &m_arRows[static_cast<size_t>(nIndex)];
}

void CNUVLexoraDrawTextProcessor::ResetRowInfo(int nVisibleRow)
{
    // Also sets the drawing position; with its maps empty, DrawRowPart finds no characters and the
    // row's width stays 0.
    CNUVRowInfo& info = GetRowInfo(nVisibleRow);
    info.m_nRowWidth = 0;
    info.m_nDocRow = 0;
    info.m_nRowBytes = 0;
    info.m_nRowChars = 0;
    info.m_bPlain = TRUE;
    info.m_nFirstChar = 0;
    info.m_nFirstDisp = 0;
    info.m_nFirstX = 0;
    info.m_bToEnd = TRUE;
    info.m_arCharX.clear();
    info.m_arTabOffset.clear();
    info.m_arDispToStr.clear();
    info.m_arStrToDisp.clear();
    info.m_arStrToByte.clear();
    m_nDrawRow = nVisibleRow;
}

void CNUVLexoraDrawTextProcessor::InvalidateRows()
{
    // Only the document row is cleared; the vectors keep their capacity for the next layout.
    for (CNUVRowInfo& info : m_arRows)
        info.m_nDocRow = 0;
}

int CNUVLexoraDrawTextProcessor::GetPlacingAdvance() const
{
    // A uniform advance places columns exactly; otherwise the average width is an estimate, used
    // only for columns before a window.
    return m_metrics.nUniformAdvance > 0 ? m_metrics.nUniformAdvance : std::max(1, m_metrics.nAveCharWidth);
}

CNUVLexoraDrawTextProcessor::NUV_LAYOUT_WINDOW CNUVLexoraDrawTextProcessor::ChooseWindow(std::string_view text, BOOL bPlain,
                                                                                        int nNeedDisp) const
{
    NUV_LAYOUT_WINDOW window;
    const int nUniform = m_metrics.nUniformAdvance;
    const int nAdvance = GetPlacingAdvance();
    const int64_t nWidth = std::max(0, m_rcText.Width());
    // The columns that may be seen: a uniform advance knows them; otherwise every character is
    // taken to be at least one pixel wide.
    const int64_t nSeen = nUniform > 0 ? nWidth / nUniform + 2 : nWidth + 2;
    // With a uniform advance of 8 and a scroll offset of 800, the first column seen is 100; a
    // width of 400 then gives an end of 800+400 over 8, plus 2, which is 152.
    int64_t nStart = m_nScrollXOffset / nAdvance;
    // Without a uniform advance any pixel may be a column, so the offset plus the width plus 2
    // bounds the visible columns.
    int64_t nEnd = nUniform > 0 ? (m_nScrollXOffset + nWidth) / nUniform + 2 : m_nScrollXOffset + nWidth + 2;
    // A needed column left of the window starts it one column earlier; to the right, the window
    // ends two past that column and starts one seen width back. Uniform 8, width 400 (nSeen 52)
    // and column 300 give 248 to 302.
    if (nNeedDisp >= 0 && (nNeedDisp < nStart || nNeedDisp >= nEnd))
    {
        // A column away from what is seen (where the caret is to be brought): the window goes there.
        nStart = std::max<int64_t>(0, nNeedDisp - (nNeedDisp < nStart ? 1 : nSeen));
        nEnd = static_cast<int64_t>(nNeedDisp) + 2;
    }
    // Without a uniform advance a row is laid out exactly from its start, unless the window lies
    // far out: its first character is then placed by the average width.
    if (nUniform <= 0 && nStart < c_nExactPrefixCols)
        nStart = 0;
    // Set before the early return, so every window carries its end bound.
    window.nEndDisp = ClampToInt(nEnd);
    // A window at the row's start needs nothing else: its character, column, byte and x are all 0.
    if (nStart <= 0)
        return window;
    if (bPlain)
    {
        // In a plain row a byte is a character and a column; capped at the length, a start past
        // the end yields a window that lays out nothing.
        const int64_t nChar = std::min<int64_t>(nStart, static_cast<int64_t>(text.size()));
        window.nFirstChar = static_cast<int>(nChar);
        window.nFirstDisp = static_cast<int>(nChar);
        window.nFirstByte = static_cast<size_t>(nChar);
    }
    else
    {
        // The walker stops at the character covering nStart, so when that character spans several
        // columns the window can begin left of nStart.
        CNUVColumnWalker walker(text, m_nTabSize);
        walker.SkipToCoveringChar(nStart);
        window.nFirstChar = walker.GetCharIndex();
        window.nFirstDisp = ClampToInt(walker.GetDisplayCol());
        window.nFirstByte = walker.GetByte();
    }
    // The left edge comes from arithmetic rather than measurement: column 100 with advance 8
    // starts at 800, matching GetColPosX and HitTestCol before a window.
    window.nFirstX = ClampToInt(static_cast<int64_t>(window.nFirstDisp) * nAdvance);
    return window;
}

int CNUVLexoraDrawTextProcessor::BuildRowMaps(int nVisibleRow, int nDocRow, std::string_view text, BOOL bPlain,
                                              const NUV_LAYOUT_WINDOW& window, int nNeedDisp, BOOL bViewWhiteSpace)
{
    CNUVRowInfo& info = GetRowInfo(nVisibleRow);
    info.m_nDocRow = nDocRow;
    // Capped so that a huge line still fits the int fields.
    info.m_nRowBytes = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    info.m_bPlain = bPlain;
    // A plain row's characters are its bytes; otherwise the count stays -1 until the walk reaches
    // the end or CountRowChars counts it.
    info.m_nRowChars = bPlain ? info.m_nRowBytes : -1;
    info.m_nFirstChar = window.nFirstChar;
    info.m_nFirstDisp = window.nFirstDisp;
    info.m_nFirstX = window.nFirstX;
    // DrawRowPart appends pixel edges starting from the window's left edge.
    info.m_nRowWidth = window.nFirstX;
    info.m_arCharX.clear();
    info.m_arTabOffset.clear();
    info.m_arDispToStr.clear();
    info.m_arStrToDisp.clear();
    info.m_arStrToByte.clear();
    // Only this window's text is kept, and m_nDrawRow now refuses pieces for any row built
    // earlier.
    m_strDisplay.clear();
    m_nDrawRow = nVisibleRow;

    // The bound also covers the needed column: column 300 with a window ending at 152 lays out to
    // 302.
    const int64_t nEndDisp = std::max<int64_t>(window.nEndDisp, static_cast<int64_t>(nNeedDisp) + 2);

    CNUVColumnWalker walker(text, m_nTabSize, window.nFirstByte, window.nFirstChar, window.nFirstDisp);
    // Stops at the first character starting at or past the bound, so a tab straddling the bound is
    // laid out whole.
    while (!walker.IsEnd() && walker.GetDisplayCol() < nEndDisp)
    {
        const int nChar = walker.GetCharIndex();
        info.m_arStrToDisp.push_back(ClampToInt(walker.GetDisplayCol()));
        // Byte offsets point into the display text, which differs from the source bytes once tabs
        // are expanded.
        info.m_arStrToByte.push_back(static_cast<int>(m_strDisplay.size()));
        const char* pChar = text.data() + walker.GetByte();
        if (walker.IsTab())
        {
            // A tab of span 3 gets the offsets 0, 2, 1 (the columns to the span's end), each
            // mapping back to the tab; only its first column may carry the glyph.
            const int nSpan = walker.GetSpan();
            for (int j = 0; j < nSpan; j++)
            {
                info.m_arTabOffset.push_back(j == 0 ? 0 : nSpan - j);
                info.m_arDispToStr.push_back(nChar);
                m_strDisplay.push_back(j == 0 && bViewWhiteSpace ? NUV_TAB_GLYPH : ' ');
            }
        }
        else
        {
            info.m_arTabOffset.push_back(0);
            info.m_arDispToStr.push_back(nChar);
            // A shown space is replaced by its one-byte glyph; any other character is copied with
            // all its bytes.
            if (*pChar == ' ' && bViewWhiteSpace)
                m_strDisplay.push_back(NUV_SPACE_GLYPH);
            else
                m_strDisplay.append(pChar, static_cast<size_t>(walker.GetCharBytes()));
        }
        walker.Next();
    }
    // Closing entries for the window's end make the range i to i+1 valid for every character, the
    // last one included.
    info.m_arStrToDisp.push_back(ClampToInt(walker.GetDisplayCol()));
    info.m_arStrToByte.push_back(static_cast<int>(m_strDisplay.size()));
    info.m_arDispToStr.push_back(walker.GetCharIndex());
    // Only a walk that reached the row's end knows the character count.
    info.m_bToEnd = walker.IsEnd();
    if (info.m_bToEnd)
        info.m_nRowChars = walker.GetCharIndex();
    // The index of the first character not laid out, or the row's length when the row is whole.
    return walker.GetCharIndex();
}

int CNUVLexoraDrawTextProcessor::ExpandTabs(std::string_view text, int nCol, BOOL bViewWhiteSpace)
{
    m_strDisplay.clear();
    // Starting at nCol keeps tab stops aligned to the text's place in its row; this overwrites the
    // display text left by BuildRowMaps.
    CNUVColumnWalker walker(text, m_nTabSize, 0, 0, nCol);
    for (; !walker.IsEnd(); walker.Next())
    {
        const char* pChar = text.data() + walker.GetByte();
        if (walker.IsTab())
        {
            m_strDisplay.push_back(bViewWhiteSpace ? NUV_TAB_GLYPH : ' ');
            // A tab of span 4 becomes its first byte plus 3 spaces, one byte per column.
            m_strDisplay.append(static_cast<size_t>(walker.GetSpan() - 1), ' ');
        }
        else if (*pChar == ' ' && bViewWhiteSpace)
            m_strDisplay.push_back(NUV_SPACE_GLYPH);
        else
            m_strDisplay.append(pChar, static_cast<size_t>(walker.GetCharBytes()));
    }
    return ClampToInt(walker.GetDisplayCol());
}

int CNUVLexoraDrawTextProcessor::DrawRowPart(int nVisibleRow, INUVTextMeasure& measure, const NUV_FONT_STYLE& style,
                                             int nFromChar, int nToChar, CNUVLexoraPaintPlan* pPlan, COLORREF clrText,
                                             COLORREF clrBack, BOOL bOpaque)
{
    CNUVRowInfo& info = GetRowInfo(nVisibleRow);
    // Clipped to the window and made relative to it: the piece 5 to 20 in a window of characters 8
    // to 15 gives indices 0 to 7.
    const int nFirst = std::max(nFromChar, info.m_nFirstChar) - info.m_nFirstChar;
    const int nLast = std::min(nToChar, info.GetEndChar()) - info.m_nFirstChar;
    // A piece for a row other than the one built last, or one that is empty after clipping, adds
    // nothing.
    if (m_nDrawRow != nVisibleRow || nLast <= nFirst)
        return info.m_nRowWidth;
    // Index nLast is valid because of the end entry BuildRowMaps appends.
    const int nFromByte = info.m_arStrToByte[static_cast<size_t>(nFirst)];
    const int nToByte = info.m_arStrToByte[static_cast<size_t>(nLast)];
    const int nFromDisp = info.m_arStrToDisp[static_cast<size_t>(nFirst)];
    const int nDispChars = info.m_arStrToDisp[static_cast<size_t>(nLast)] - nFromDisp;
    // Pieces come in order: one that does not continue where the last one ended is left out.
    if (nFromDisp != info.GetMeasuredEndDisp() || nToByte > static_cast<int>(m_strDisplay.size()))
        return info.m_nRowWidth;
    const char* pText = m_strDisplay.data() + nFromByte;
    const int nBytes = nToByte - nFromByte;
    // The drawing x is the rectangle's left, minus the scroll, plus the pixels already drawn in
    // this row.
    const int x = m_rcText.left - m_nScrollXOffset + info.m_nRowWidth;
    if (pPlan)
    {
        // The clip starts at the piece or at the rectangle's left, whichever is further right, so
        // text scrolled off the left is not drawn.
        const NUV_RECT rcClip{std::max<LONG>(x, m_rcText.left), m_rcText.top, m_rcText.right, m_rcText.bottom};
        pPlan->AddText(x, m_rcText.top + nVisibleRow * m_metrics.nRowHeight, rcClip, style, clrText, clrBack, bOpaque,
                       std::string_view(pText, static_cast<size_t>(nBytes)));
    }
    // At least one element, so data() has storage even for a zero-byte piece.
    m_arExtents.resize(static_cast<size_t>(std::max(nBytes, 1)));
    const int nMeasured = std::min(measure.GetCharExtents(style, pText, nBytes, m_arExtents.data()), nDispChars);
    const int nStart = info.m_nRowWidth;
    // Extents are cumulative from the piece's start, so with 100 pixels drawn and extents 7, 14
    // and 21 the right edges are 107, 114 and 121.
    for (int j = 0; j < nDispChars; j++)
    {
        // A surface that measured fewer characters than the piece has gives the rest no width.
        const int nExtent = j < nMeasured ? m_arExtents[static_cast<size_t>(j)] : (nMeasured > 0 ? m_arExtents[static_cast<size_t>(nMeasured - 1)] : 0);
        info.m_arCharX.push_back(nStart + std::max(0, nExtent));
    }
    // The next piece must continue from this edge.
    info.m_nRowWidth = info.GetLastX();
    return info.m_nRowWidth;
}

BOOL CNUVLexoraDrawTextProcessor::IsRowDrawnFarEnough(int nVisibleRow, int nNeedDisp) const
{
    const CNUVRowInfo* pInfo = FindRowInfo(nVisibleRow);
    if (!pInfo)
        return FALSE;
    const int64_t nVisibleRight = static_cast<int64_t>(m_nScrollXOffset) + std::max(0, m_rcText.Width());
    // A row that is not laid out never counts as drawn far enough.
    return pInfo->m_nRowWidth > nVisibleRight && pInfo->GetMeasuredEndDisp() > nNeedDisp;
}

std::string_view CNUVLexoraDrawTextProcessor::GetRowText(const CNUVRowInfo& info) const
{
    // With no buffer the row text is empty, and the fallbacks see an empty row.
    if (!m_pBuffer)
        return {};
    const std::string_view line = m_pBuffer->GetLineView(info.m_nDocRow);
    // Cut to the bytes that were laid out, so a longer buffer line does not change the results.
    return line.substr(0, std::min<size_t>(line.size(), static_cast<size_t>(info.m_nRowBytes)));
}

int CNUVLexoraDrawTextProcessor::CountRowChars(const CNUVRowInfo& info) const
{
    // The count cached by BuildRowMaps is used when present; otherwise the text is counted again
    // on every call.
    if (info.m_nRowChars >= 0)
        return info.m_nRowChars;
    const std::string_view text = GetRowText(info);
    return static_cast<int>(NUVCharCount(text.data(), text.size()));
}

int CNUVLexoraDrawTextProcessor::GetRowDisplayWidth(const CNUVRowInfo& info) const
{
    // A whole row's width is its end column and a plain row's is its byte count; any other row is
    // walked to its end.
    if (info.m_bToEnd)
        return info.GetEndDisp();
    if (info.m_bPlain)
        return info.m_nRowBytes;
    CNUVColumnWalker walker(GetRowText(info), m_nTabSize);
    walker.SkipToChar(INT_MAX);
    return ClampToInt(walker.GetDisplayCol());
}

int CNUVLexoraDrawTextProcessor::CharPosToDisplayCol(int nVisibleRow, int nCharPos, BOOL bVirtual) const
{
    const CNUVRowInfo* pInfo = FindRowInfo(nVisibleRow);
    if (!pInfo || nCharPos < 0)
        return 0;
    const CNUVRowInfo& info = *pInfo;
    const int nIndex = nCharPos - info.m_nFirstChar;
    // Inside the window, its end entry included, the map answers directly.
    if (nIndex >= 0 && nIndex < static_cast<int>(info.m_arStrToDisp.size()))
        return info.m_arStrToDisp[static_cast<size_t>(nIndex)];
    const int nChars = CountRowChars(info);
    if (nCharPos >= nChars)
    {
        // Beyond the end: the end, or one column for each virtual space.
        const int64_t nWidth = GetRowDisplayWidth(info);
        // A row 12 columns wide with 10 characters maps position 13 to column 15 with virtual
        // space, and to 12 without it.
        return ClampToInt(bVirtual ? nWidth + (nCharPos - nChars) : nWidth);
    }
    // In a plain row outside the window, position and column are equal.
    if (info.m_bPlain)
        return nCharPos;
    CNUVColumnWalker walker(GetRowText(info), m_nTabSize);
    walker.SkipToChar(nCharPos);
    return ClampToInt(walker.GetDisplayCol());
}

int CNUVLexoraDrawTextProcessor::DisplayColToCharPos(int nVisibleRow, int nDisplayCol, BOOL bVirtual) const
{
    const CNUVRowInfo* pInfo = FindRowInfo(nVisibleRow);
    if (!pInfo || nDisplayCol < 0)
        return 0;
    const CNUVRowInfo& info = *pInfo;
    const int nIndex = nDisplayCol - info.m_nFirstDisp;
    // At the row's end the last entry is skipped, so that the end and the columns beyond it are
    // handled below.
    if (nIndex >= 0 && nIndex < static_cast<int>(info.m_arDispToStr.size()) && (nIndex + 1 < static_cast<int>(info.m_arDispToStr.size()) || !info.m_bToEnd))
        return info.m_arDispToStr[static_cast<size_t>(nIndex)];
    const int64_t nWidth = GetRowDisplayWidth(info);
    if (nDisplayCol >= nWidth)
    {
        const int nChars = CountRowChars(info);
        // The inverse of the example above: width 12 and 10 characters give position 13 for column
        // 15 with virtual space, and 10 without.
        return ClampToInt(bVirtual ? nChars + (nDisplayCol - nWidth) : nChars);
    }
    if (info.m_bPlain)
        return nDisplayCol;
    CNUVColumnWalker walker(GetRowText(info), m_nTabSize);
    // A column inside a character's span gives that character, so any column inside a tab maps to
    // the tab.
    walker.SkipToCoveringChar(nDisplayCol);
    return walker.GetCharIndex();
}

int CNUVLexoraDrawTextProcessor::AlignDisplayCol(int nVisibleRow, int nDisplayCol, BOOL bVirtual) const
{
    const CNUVRowInfo* pInfo = FindRowInfo(nVisibleRow);
    // With no layout or a negative column, only negative values are changed, raised to 0.
    if (!pInfo || nDisplayCol < 0)
        return std::max(nDisplayCol, 0);
    const CNUVRowInfo& info = *pInfo;
    int nResult = nDisplayCol;
    const int nIndex = nDisplayCol - info.m_nFirstDisp;
    // For a tab spanning columns 4 to 6, column 5 becomes 5 + 2 = 7, the column after the span.
    if (nIndex >= 0 && nIndex < static_cast<int>(info.m_arTabOffset.size()))
        nResult += info.m_arTabOffset[static_cast<size_t>(nIndex)];
    else if (!info.m_bPlain && (nIndex < 0 || !info.m_bToEnd))
    {
        // Outside the window: where the covering character's span ends, unless the column starts it.
        CNUVColumnWalker walker(GetRowText(info), m_nTabSize);
        walker.SkipToCoveringChar(nDisplayCol);
        // Only a column strictly inside a span moves; a column at a character's start stays where
        // it is.
        if (!walker.IsEnd() && walker.GetDisplayCol() < nDisplayCol)
            nResult = ClampToInt(walker.GetDisplayCol() + walker.GetSpan());
    }
    // Without virtual space the result is capped at the row's width.
    if (!bVirtual)
        nResult = std::min(nResult, GetRowDisplayWidth(info));
    return nResult;
}

int CNUVLexoraDrawTextProcessor::GetColPosX(int nVisibleRow, int nDisplayCol, int* pWidth, BOOL bVirtual) const
{
    const int nLeft = m_rcText.left - m_nScrollXOffset;
    int nWidth = m_metrics.nSpaceWidth;
    int64_t x = 0;
    const CNUVRowInfo* pInfo = FindRowInfo(nVisibleRow);
    // Column 0 is always the row's left edge, with width 0, whether the row is laid out or not.
    if (nDisplayCol < 1)
    {
        nWidth = 0;
        x = nLeft;
    }
    else if (!pInfo)
        x = nLeft + (bVirtual ? static_cast<int64_t>(nDisplayCol) * m_metrics.nSpaceWidth : 0);
    else
    {
        const CNUVRowInfo& info = *pInfo;
        const int nIndex = nDisplayCol - info.m_nFirstDisp;
        const int nMeasured = static_cast<int>(info.m_arCharX.size());
        if (nIndex < 0)
        {
            // Before a window that begins further out: placed as the window's start was.
            const int nAdvance = GetPlacingAdvance();
            // Uses the same arithmetic that placed the window's first x, so the two agree at the
            // window's start.
            x = nLeft + static_cast<int64_t>(nDisplayCol) * nAdvance;
            nWidth = nAdvance;
        }
        else if (nIndex < nMeasured)
        {
            // A column's left edge is the right edge of the column before it, or the window's x
            // for its first column.
            const int nPrev = nIndex == 0 ? info.m_nFirstX : info.m_arCharX[static_cast<size_t>(nIndex - 1)];
            x = nLeft + nPrev;
            nWidth = info.m_arCharX[static_cast<size_t>(nIndex)] - nPrev;
        }
        else if (info.m_bToEnd && info.GetMeasuredEndDisp() >= info.GetEndDisp())
        {
            // Beyond the row's end: virtual spaces.
            x = nLeft + info.GetLastX();
            // Only virtual columns reach past the last edge, one space width each; otherwise every
            // column beyond the end shares the end's x.
            if (bVirtual)
                x += static_cast<int64_t>(nDisplayCol - info.GetMeasuredEndDisp()) * m_metrics.nSpaceWidth;
        }
        else
        {
            // Past the part measured: off the visible part, estimated.
            x = nLeft + info.GetLastX() + static_cast<int64_t>(nDisplayCol - info.GetMeasuredEndDisp()) * m_metrics.nAveCharWidth;
            nWidth = m_metrics.nAveCharWidth;
        }
    }
    if (pWidth)
        *pWidth = nWidth;
    return ClampToInt(x);
}

BOOL CNUVLexoraDrawTextProcessor::HitTestCol(int nVisibleRow, int x, int& nDisplayCol, BOOL bVirtual) const
{
    // p counts pixels from the start of the row's text, with the scroll added back.
    const int64_t p = static_cast<int64_t>(x) + m_nScrollXOffset - m_rcText.left;
    nDisplayCol = 0;
    // Left of the text's start: column 0, not on a character.
    if (p < 0)
        return FALSE;
    const CNUVRowInfo* pInfo = FindRowInfo(nVisibleRow);
    if (!pInfo)
    {
        // A row that is not laid out gives a virtual column by space width and never TRUE.
        nDisplayCol = bVirtual ? ClampToInt(p / std::max(1, m_metrics.nSpaceWidth)) : 0;
        return FALSE;
    }
    const CNUVRowInfo& info = *pInfo;
    if (p < info.m_nFirstX)
    {
        const int nAdvance = GetPlacingAdvance();
        // Rounded to the nearest boundary: with advance 8, p = 21 gives (21 + 4) / 8 = 3.
        nDisplayCol = ClampToInt((p + nAdvance / 2) / nAdvance);
        return TRUE;
    }
    // The first character whose right edge is at or past p.
    const auto it = std::lower_bound(info.m_arCharX.begin(), info.m_arCharX.end(), p);
    if (it != info.m_arCharX.end())
    {
        const int nIndex = static_cast<int>(it - info.m_arCharX.begin());
        const int nPrev = nIndex == 0 ? info.m_nFirstX : info.m_arCharX[static_cast<size_t>(nIndex - 1)];
        // Edges at 100 and 107 give a middle of 104, so p = 104 picks the boundary to the right.
        const int nMid = nPrev + (*it - nPrev + 1) / 2;
        nDisplayCol = info.m_nFirstDisp + nIndex + (p >= nMid ? 1 : 0);
        return TRUE;
    }
    const int nLastX = info.GetLastX();
    nDisplayCol = info.GetMeasuredEndDisp();
    // The unmeasured rest of a row is estimated by average width; at a whole row's end only
    // virtual space moves the column. Either way x lies off the characters.
    if (!info.m_bToEnd || info.GetMeasuredEndDisp() < info.GetEndDisp())
    {
        // Beyond what was measured of a row that goes on.
        nDisplayCol += ClampToInt((p - nLastX) / std::max(1, m_metrics.nAveCharWidth));
        return FALSE;
    }
    if (bVirtual)
        nDisplayCol += ClampToInt((p - nLastX) / std::max(1, m_metrics.nSpaceWidth));
    return FALSE;
}

BOOL CNUVLexoraDrawTextProcessor::HitTestRow(int y, int& nVisibleRow) const
{
    const int64_t nOffset = static_cast<int64_t>(y) - m_rcText.top;
    // Rounded down, above the rectangle too.
    nVisibleRow = ClampToInt(nOffset >= 0 ? nOffset / m_metrics.nRowHeight : -((-nOffset + m_metrics.nRowHeight - 1) / m_metrics.nRowHeight));
    // The row is computed even for y outside the rectangle; only the return value tells whether y
    // is inside.
    return y >= m_rcText.top && y < m_rcText.bottom;
}

int CNUVLexoraDrawTextProcessor::GetRowWidth(int nVisibleRow) const
{
    const CNUVRowInfo* pInfo = FindRowInfo(nVisibleRow);
    return pInfo ? pInfo->m_nRowWidth : 0;
}

int CNUVLexoraDrawTextProcessor::GetMaxRowWidth() const
{
    int nMax = 0;
    // Only the rows that fit count; the extra records beyond them are left out.
    const int nRows = std::min(GetRowsThatFit(), static_cast<int>(m_arRows.size()));
    for (int i = 0; i < nRows; i++)
    {
        const CNUVRowInfo& info = m_arRows[static_cast<size_t>(i)];
        if (info.m_nDocRow < 1)
            continue;
        // A partial row 500 pixels wide with a text width of 400 counts as 900.
        const int64_t nWidth = info.m_nRowWidth + (info.m_bToEnd ? 0 : static_cast<int64_t>(std::max(0, m_rcText.Width())));
        nMax = std::max(nMax, ClampToInt(nWidth));
    }
    return nMax;
}

BOOL CNUVLexoraDrawTextProcessor::PlaceCaret(int nVisibleRow, int& nDisplayCol, int nWidth, int nHeight, BOOL bHide,
                                             BOOL bVirtual, CRect& rcCaret) const
{
    // Snapped first and written back, so the caller's column leaves a tab's inside before x is
    // computed.
    nDisplayCol = AlignDisplayCol(nVisibleRow, nDisplayCol, bVirtual);
    const int x = GetColPosX(nVisibleRow, nDisplayCol, nullptr, bVirtual);
    const int64_t y = m_rcText.top + static_cast<int64_t>(nVisibleRow) * m_metrics.nRowHeight;
    rcCaret = CRect(x, ClampToInt(y), x + nWidth, ClampToInt(y + nHeight));
    // The rectangle is filled even when FALSE is returned; only its left edge and top are tested
    // against the text rectangle.
    if (bHide || x < m_rcText.left || x >= m_rcText.right || y < m_rcText.top || y >= m_rcText.bottom)
        return FALSE;
    return TRUE;
}

size_t CNUVLexoraDrawTextProcessor::GetMemoryBytes() const
{
    // Counts capacities rather than sizes, so memory kept by records after InvalidateRows is
    // included.
    size_t nBytes = m_arRows.capacity() * sizeof(CNUVRowInfo) + m_strDisplay.capacity() + m_arExtents.capacity() * sizeof(int);
    for (const CNUVRowInfo& info : m_arRows)
        nBytes += (info.m_arCharX.capacity() + info.m_arTabOffset.capacity() + info.m_arDispToStr.capacity() +
                   info.m_arStrToDisp.capacity() + info.m_arStrToByte.capacity()) * sizeof(int);
    return nBytes;
}
