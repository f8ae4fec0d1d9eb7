// Random edits for the law tests: one generator of places, ranges and texts, so that every law
// walks a text the same way and its seed alone decides the walk.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/text/NUVLexoraBufferManager.h"

// One edit: an insertion of strText at (nRow, nCol), or a deletion from (nRow, nCol) to
// (nToRow, nToCol). Columns are 1-based character columns as the buffer takes them.
struct NUV_RANDOM_EDIT
{
    bool bInsert = true;
    int nRow = 1;
    int nCol = 1;
    int nToRow = 1;
    int nToCol = 1;
    std::string strText;
};

// Pieces of C-like code that open and close the built-in scheme's blocks: quotes, comments, braces,
// line ends, escapes, an include, a URL and the wizard markers.
inline std::vector<std::string> NUVCodeEditPieces()
{
    return {"\"", "'", "/*", "*/", "{", "}", "\r\n", "//", "\\", " ", "x", "int", "#include <a>",
            "http://q ", "//{{AFX", "//}}AFX", "\t", "/"};
}

// Makes the edit in the buffer and gives the range the text schema is told about, in the text
// iterator's 0-based columns: the inserted text, or the deleted range's start and old end. FALSE
// when the buffer refused the edit (nothing changed).
inline bool NUVApplyRandomEdit(CNUVLexoraBufferManager& buffer, const NUV_RANDOM_EDIT& edit, NUV_EDIT_POSITION& posFrom,
                               NUV_EDIT_POSITION& posTo)
{
    posFrom = NUV_EDIT_POSITION(edit.nRow, edit.nCol - 1);
    if (edit.bInsert)
    {
        NUV_EDIT_POSITION posEnd;
        if (!buffer.InsertText(edit.strText.c_str(), edit.nRow, edit.nCol, FALSE, &posEnd))
            return false;
        posTo = NUV_EDIT_POSITION(posEnd.nLine, posEnd.nCol - 1);
        return true;
    }
    if (!buffer.DeleteText(edit.nRow, edit.nCol, edit.nToRow, edit.nToCol, FALSE))
        return false;
    posTo = NUV_EDIT_POSITION(edit.nToRow, edit.nToCol - 1);
    return true;
}

class CNUVRandomEdits
{
public:
    // arPieces: the texts insertions are made of.
    CNUVRandomEdits(unsigned nSeed, std::vector<std::string> arPieces) : m_rng(nSeed), m_arPieces(std::move(arPieces)) {}

    std::mt19937& Rng() { return m_rng; }
    // A number in [0, n), 0 when n is 0.
    unsigned Below(unsigned n) { return n ? static_cast<unsigned>(m_rng() % n) : 0u; }
    bool OneIn(unsigned n) { return Below(n) == 0; }

    // A row and a character column of the text (the column up to one past the row's end); with
    // nExtraRows and nExtraCols, places that far past the last row and the row's end too.
    NUV_EDIT_POSITION AnyPlace(const CNUVLexoraBufferManager& buffer, int nExtraRows = 0, int nExtraCols = 0)
    {
        const int nRow = 1 + static_cast<int>(Below(static_cast<unsigned>(std::max(buffer.GetRowCount(), 1) + nExtraRows)));
        return NUV_EDIT_POSITION(nRow, AnyCol(buffer, nRow, nExtraCols));
    }
    int AnyCol(const CNUVLexoraBufferManager& buffer, int nRow, int nExtraCols = 0)
    {
        return 1 + static_cast<int>(Below(static_cast<unsigned>(buffer.GetLineCharCount(nRow) + 1 + nExtraCols)));
    }

    // nCount pieces joined (at least one).
    std::string AnyText(int nCount = 1)
    {
        std::string str;
        for (int i = 0; i < std::max(nCount, 1); i++)
            str += m_arPieces[Below(static_cast<unsigned>(m_arPieces.size()))];
        return str;
    }

    // An insertion of one piece at any place of the text or, one time in nDeleteOneIn, a
    // deletion inside the text that starts at any place and ends after it: up to nMaxChars
    // characters on in the row, or, one time in three, on one of the next nMaxRows rows. A
    // deletion that would be empty becomes an insertion.
    NUV_RANDOM_EDIT Next(const CNUVLexoraBufferManager& buffer, unsigned nDeleteOneIn = 3, int nMaxRows = 1, int nMaxChars = 6)
    {
        NUV_RANDOM_EDIT edit;
        const NUV_EDIT_POSITION pos = AnyPlace(buffer);
        edit.nRow = pos.nLine;
        edit.nCol = pos.nCol;
        if (OneIn(nDeleteOneIn))
        {
            int nToRow = edit.nRow;
            if (nMaxRows > 0 && OneIn(3))
                nToRow = std::min(edit.nRow + 1 + static_cast<int>(Below(static_cast<unsigned>(nMaxRows))), buffer.GetRowCount());
            const int nToCol = nToRow == edit.nRow
                                   ? std::min(edit.nCol + 1 + static_cast<int>(Below(static_cast<unsigned>(nMaxChars))),
                                              buffer.GetLineCharCount(nToRow) + 1)
                                   : AnyCol(buffer, nToRow);
            if (nToRow > edit.nRow || nToCol > edit.nCol)
            {
                edit.bInsert = false;
                edit.nToRow = nToRow;
                edit.nToCol = nToCol;
                return edit;
            }
        }
        edit.strText = AnyText();
        return edit;
    }

private:
    std::mt19937 m_rng;
    std::vector<std::string> m_arPieces;
};
