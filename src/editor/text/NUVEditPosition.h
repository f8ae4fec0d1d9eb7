// NUV_EDIT_POSITION: a place in the text as a 1-based line and a 1-based character column.
#pragma once

#include <compare>

#include "framework/base/Types.h"

// A plain value, copied freely. Column 1 lies before the first character of the line and column
// n + 1 after its n-th character; a double-byte character counts once. Positions compare line
// first, then column.
struct NUV_EDIT_POSITION
{
    int nLine = 0;   // 1-based; 0 when the position is not set
    int nCol = 0;    // 1-based character column

    constexpr NUV_EDIT_POSITION() = default;
    constexpr NUV_EDIT_POSITION(int nLineIn, int nColIn) : nLine(nLineIn), nCol(nColIn) {}

    void Clear() { nLine = nCol = 0; }
    BOOL IsValidData() const { return nLine > 0; }

    // The line in the upper 20 bits and the column, masked to 0xFFF, in the lower 12 bits: a compact
    // ordering key for positions whose column stays below 4096.
    constexpr DWORD GetPackedKey() const
    {
        return (static_cast<DWORD>(nLine) << 12) | (static_cast<DWORD>(nCol) & 0xFFF);
    }

    // The smaller (larger) line together with the smaller (larger) column, taken independently: the
    // corners of the rectangle that two positions span.
    static constexpr NUV_EDIT_POSITION MinComponents(const NUV_EDIT_POSITION& a, const NUV_EDIT_POSITION& b)
    {
        return NUV_EDIT_POSITION(a.nLine < b.nLine ? a.nLine : b.nLine, a.nCol < b.nCol ? a.nCol : b.nCol);
    }
    static constexpr NUV_EDIT_POSITION MaxComponents(const NUV_EDIT_POSITION& a, const NUV_EDIT_POSITION& b)
    {
        return NUV_EDIT_POSITION(a.nLine > b.nLine ? a.nLine : b.nLine, a.nCol > b.nCol ? a.nCol : b.nCol);
    }

    friend constexpr auto operator<=>(const NUV_EDIT_POSITION&, const NUV_EDIT_POSITION&) = default;
    friend constexpr bool operator==(const NUV_EDIT_POSITION&, const NUV_EDIT_POSITION&) = default;

    static const NUV_EDIT_POSITION MAXPOS;
    static const NUV_EDIT_POSITION MINPOS;
    // Where a full parse starts.
    static const NUV_EDIT_POSITION POS_BEGIN;
};

inline constexpr NUV_EDIT_POSITION NUV_EDIT_POSITION::MAXPOS{2147483647, 2147483647};
inline constexpr NUV_EDIT_POSITION NUV_EDIT_POSITION::MINPOS{0, 0};
inline constexpr NUV_EDIT_POSITION NUV_EDIT_POSITION::POS_BEGIN{1, 0};

// Where a position of the text before an edit stands after it. The edit inserted the text that now
// lies between posA and posB (bInserted), or deleted the text that lay between them (posA before
// posB). Positions before posA stay; positions inside deleted text go to posA; later ones move
// with their text: on posA's (or the deletion's last) line by the columns, below it by the lines.
// Positions that are not set stay, and numbers saturate instead of wrapping.
inline NUV_EDIT_POSITION NUVMapPosAfterEdit(const NUV_EDIT_POSITION& pos, const NUV_EDIT_POSITION& posA,
                                            const NUV_EDIT_POSITION& posB, bool bInserted)
{
    if (!pos.IsValidData() || pos < posA)
        return pos;
    auto clamp = [](long long n) { return static_cast<int>(n < -2147483647 ? -2147483647 : (n > 2147483647 ? 2147483647 : n)); };
    const long long nLines = static_cast<long long>(posB.nLine) - posA.nLine;
    if (bInserted)
    {
        if (pos.nLine == posA.nLine)
            return NUV_EDIT_POSITION(posB.nLine, clamp(static_cast<long long>(pos.nCol) + posB.nCol - posA.nCol));
        return NUV_EDIT_POSITION(clamp(pos.nLine + nLines), pos.nCol);
    }
    if (pos < posB)
        return posA;
    if (pos.nLine == posB.nLine)
        return NUV_EDIT_POSITION(posA.nLine, clamp(static_cast<long long>(pos.nCol) - posB.nCol + posA.nCol));
    return NUV_EDIT_POSITION(clamp(pos.nLine - nLines), pos.nCol);
}
