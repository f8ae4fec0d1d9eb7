/*
 * Classifies characters and finds word bounds for word navigation and deletion, computes tab
 * stops, measures and builds indentation, counts smart-tab replacements and moves drop positions
 * when a dragged selection is removed. It needs no window. Word bounds work on a per-character
 * kind array built by RowKinds, so a double-byte character is one position. Indentation measuring
 * and text building use the same column arithmetic: a tab advances to the next multiple of the tab
 * size.
 */
#include "editor/control/NUVLexoraEditRules.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/base/CodePage.h"

namespace
{
// The delimiters that split words. Space, tab, CR and LF are classified before this list is
// consulted.
constexpr const char* NUV_WORD_DELIMITERS = "[]{}()<>.,;:!?=*&%@^#-+\"'/";

// The kind of each character of a row (a double-byte character is one entry, a word character).
std::vector<ENUVCharKind> RowKinds(std::string_view text)
{
    std::vector<ENUVCharKind> ar;
    ar.reserve(text.size());
    const INUVCodePage& cp = AfxGetCodePage();
    for (size_t i = 0; i < text.size(); i++)
    {
        // A lead byte only pairs with a following byte. A lead byte in the row's last byte is
        // classified alone by NUVGetCharKind.
        if (i + 1 < text.size() && cp.IsLeadByte(static_cast<BYTE>(text[i])))
        {
            ar.push_back(ENUVCharKind::Word);
            i++;
            continue;
        }
        ar.push_back(NUVGetCharKind(text[i]));
    }
    return ar;
}

BOOL IsBlank(ENUVCharKind kind)
{
    return kind == ENUVCharKind::WhiteSpace || kind == ENUVCharKind::LineEnd;
}
}   // namespace

ENUVCharKind NUVGetCharKind(char ch)
{
    if (ch == ' ' || ch == '\t')
        return ENUVCharKind::WhiteSpace;
    if (ch == '\r' || ch == '\n')
        return ENUVCharKind::LineEnd;
    // The '\0' test is needed because strchr also matches the string's terminator, which would
    // make '\0' a delimiter.
    if (ch != '\0' && std::strchr(NUV_WORD_DELIMITERS, ch))
        return ENUVCharKind::Delimiter;
    return ENUVCharKind::Word;
}

BOOL NUVIsTypingGroupBreak(char ch)
{
    // '\0' is excluded for the same reason as in NUVGetCharKind.
    return ch != '\0' && std::strchr(" [{()}];.,\t\r\n\"", ch) != nullptr;
}

BOOL NUVGetWordBounds(std::string_view text, int nDirection, int nCharPos, int& nStart, int& nEnd, BOOL& bWhiteSpace)
{
    const std::vector<ENUVCharKind> arKinds = RowKinds(text);
    const int nLength = static_cast<int>(arKinds.size());
    // i is the 0-based index of the character at the 1-based position. It is clamped so that
    // positions past the row's end read as the row's end.
    const int i = std::clamp(nCharPos - 1, 0, nLength);
    bWhiteSpace = FALSE;
    // Indices at or past the end read as LineEnd, so the row's end behaves as a blank.
    auto kind = [&](int n) { return n >= nLength ? ENUVCharKind::LineEnd : arKinds[static_cast<size_t>(n)]; };
    if (nDirection == nuvWordRight)
    {
        if (IsBlank(kind(i)))
        {
            bWhiteSpace = TRUE;
            int j = i;
            while (j < nLength && IsBlank(kind(j)))
                j++;
            // Example: "ab  cd" at position 3 (a space) gives nStart 3, nEnd 5. At the row's end j
            // stays at i, which gives the empty range.
            nStart = i + 1;
            nEnd = j + 1;
            return TRUE;
        }
        const ENUVCharKind k = kind(i);
        int a = i;
        // The run of the same kind is widened both ways, for example "ab  cd" at position 1 gives
        // nStart 1, nEnd 3.
        while (a > 0 && kind(a - 1) == k)
            a--;
        int b = i;
        while (b < nLength && kind(b) == k)
            b++;
        nStart = a + 1;
        nEnd = b + 1;
        return TRUE;
    }
    if (i == 0)
    {
        nStart = nEnd = 1;
        return FALSE;
    }
    int j = i - 1;
    if (IsBlank(kind(j)))
    {
        bWhiteSpace = TRUE;
        // Going left from position 5 of "ab  cd", j passes the two spaces to 'b' and the word
        // widening below yields nStart 1, nEnd 5.
        while (j >= 0 && IsBlank(kind(j)))
            j--;
        if (j < 0)
        {
            nStart = 1;
            nEnd = i + 1;
            return TRUE;
        }
    }
    const ENUVCharKind k = kind(j);
    while (j > 0 && kind(j - 1) == k)
        j--;
    nStart = j + 1;
    nEnd = i + 1;
    return TRUE;
}

int NUVNextTabStop(int nDisplayCol, int nTabSize)
{
    nTabSize = std::max(nTabSize, 1);
    nDisplayCol = std::max(nDisplayCol, 1);
    // Example with tab size 4: column 5 gives 9 and column 6 gives 9.
    return nDisplayCol + nTabSize - (nDisplayCol - 1) % nTabSize;
}

int NUVPrevTabStop(int nDisplayCol, int nTabSize)
{
    nTabSize = std::max(nTabSize, 1);
    const int n = std::max(nDisplayCol, 1) - 1;
    // Example with tab size 4: column 9 gives 5, column 7 gives 5, and column 1 computes -3 and is
    // raised to 1.
    return std::max(1, (n / nTabSize - (n % nTabSize == 0 ? 1 : 0)) * nTabSize + 1);
}

NUV_INDENTATION NUVMeasureIndentation(std::string_view text, int nTabSize, int nUpToCharPos)
{
    nTabSize = std::max(nTabSize, 1);
    NUV_INDENTATION ind;
    int nCol = 0;
    // The loop counts bytes before nUpToCharPos and stops at the first character that is neither a
    // space nor a tab.
    for (size_t i = 0; i < text.size() && static_cast<int>(i) < nUpToCharPos - 1; i++)
    {
        if (text[i] == ' ')
            nCol++;
        else if (text[i] == '\t')
            nCol += nTabSize - nCol % nTabSize;
        else
            break;
    }
    ind.nWidth = nCol;
    ind.nTabs = nCol / nTabSize;
    ind.nSpaces = nCol % nTabSize;
    return ind;
}

std::string NUVIndentationText(int nTabs, int nSpaces, int nTabSize, BOOL bSpacesOnly)
{
    nTabs = std::max(nTabs, 0);
    nSpaces = std::max(nSpaces, 0);
    if (bSpacesOnly)
        return std::string(static_cast<size_t>(nTabs) * static_cast<size_t>(std::max(nTabSize, 1)) + static_cast<size_t>(nSpaces), ' ');
    return std::string(static_cast<size_t>(nTabs), '\t') + std::string(static_cast<size_t>(nSpaces), ' ');
}

int NUVSmartTabCount(int nCol, int nSpaces, int nTabSize)
{
    nTabSize = std::max(nTabSize, 1);
    // s is the display column where the blanks start.
    const int s = nCol - nSpaces;
    int nCount = 0;
    // Example: nCol 9, nSpaces 3 and tab size 4 give s 6. The only stop from 9 up to 9 is 9
    // itself, so the count is 1.
    for (int t = NUVNextTabStop(s, nTabSize); t <= nCol; t += nTabSize)
        nCount++;
    return nCount;
}

NUV_EDIT_POSITION NUVShiftDropPos(const NUV_EDIT_POSITION& posDrop, const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd)
{
    // The removed selection is handled as a deletion of posStart..posEnd.
    return NUVMapPosAfterEdit(posDrop, posStart, posEnd, /*bInserted=*/false);
}

NUV_EDIT_POSITION NUVShiftDropPosBlock(const NUV_EDIT_POSITION& posDrop, int nTop, int nBottom, int nLeft, int nRight)
{
    // Drops outside the block's rows or left of its right edge stay put. Others move left by the
    // block's width, for example nLeft 5, nRight 9 and a drop at column 12 give column 8.
    if (posDrop.nLine < nTop || posDrop.nLine > nBottom || posDrop.nCol < nRight)
        return posDrop;
    return NUV_EDIT_POSITION(posDrop.nLine, posDrop.nCol - (nRight - nLeft));
}
