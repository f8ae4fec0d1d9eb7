// CNUVLexoraSelection: the selection of one edit control, in display and in character positions.
#pragma once

#include <utility>

#include "editor/text/NUVEditPosition.h"
#include "framework/base/CmdTarget.h"

class CNUVLexoraBufferManager;

// What a selection needs of the edit control that holds it. The edit control implements it.
class INUVLexoraSelectionOwner
{
public:
    virtual ~INUVLexoraSelectionOwner() = default;
    // The buffer shown, or null.
    virtual CNUVLexoraBufferManager* GetTextBuffer() const = 0;
    // The control lets the caret go past the end of a row.
    virtual BOOL IsVirtualSpace() const = 0;
    // The character index at which a display column falls on a screen row of a line, as the text
    // layout maps it (beyond the row's end only when virtual space is on).
    virtual int GetRowCharIndex(int nLine, int nScreenRow, int nDisplayCol) const = 0;
};

// Two ends, the anchor (start) and the moving end (end, the caret side), each held as a line with
// a display column (1-based) and as a line with a character index (0-based), kept naming the same
// place through the owner's buffer. Without an owner or a buffer a column is copied unchanged into
// the other form. The ends are not ordered; the normalized start and end are the lesser and the
// greater end in stream mode, and the top-left and bottom-right corners in block (column) mode.
class CNUVLexoraSelection : public CCmdTarget
{
public:
    explicit CNUVLexoraSelection(INUVLexoraSelectionOwner* pOwnerCtrl = nullptr);
    // Copies the flags and the ends; a new copy takes the other's owner.
    CNUVLexoraSelection(const CNUVLexoraSelection& other);
    // Copies the flags and the ends; keeps this selection's owner, taking the other's when it has none.
    CNUVLexoraSelection& operator=(const CNUVLexoraSelection& other);
    // Equal when the flags and the ends are; the owner is not compared.
    bool operator==(const CNUVLexoraSelection& other) const;
    bool operator!=(const CNUVLexoraSelection& other) const { return !(*this == other); }

    INUVLexoraSelectionOwner* GetOwner() const { return m_pOwnerCtrl; }
    void SetOwner(INUVLexoraSelectionOwner* pOwnerCtrl) { m_pOwnerCtrl = pOwnerCtrl; }

    void SetStart_str(int nLine, int nCharIndex);
    void SetEnd_str(int nLine, int nCharIndex);
    // Display columns below 1 are taken as 1.
    void SetStart_disp(int nLine, int nDisplayCol);
    void SetEnd_disp(int nLine, int nDisplayCol);
    // Clears the four flags and puts both ends at one place: an empty selection.
    void Reset_str(int nLine, int nCharIndex);
    void Reset_disp(int nLine, int nDisplayCol);

    const NUV_EDIT_POSITION& GetStart_str() const { return m_lcStartStr; }
    const NUV_EDIT_POSITION& GetEnd_str() const { return m_lcEndStr; }
    const NUV_EDIT_POSITION& GetStart_disp() const { return m_lcStartDisp; }
    const NUV_EDIT_POSITION& GetEnd_disp() const { return m_lcEndDisp; }

    // TRUE when the normalized display start lies before the normalized display end.
    BOOL HasSelection() const;
    NUV_EDIT_POSITION GetNormStart_str() const { return Normalized(TRUE).first; }
    NUV_EDIT_POSITION GetNormEnd_str() const { return Normalized(TRUE).second; }
    NUV_EDIT_POSITION GetNormStart_disp() const { return Normalized(FALSE).first; }
    NUV_EDIT_POSITION GetNormEnd_disp() const { return Normalized(FALSE).second; }

    // Whether a place (character positions with bChars, else display positions) lies in the
    // selection. Stream mode: from the start up to, not including, the end. Block mode: rows of the
    // block from its left column up to, not including, its right column.
    BOOL ContainsPos(BOOL bChars, int nLine, int nCol) const;
    // A quick test whether a part of a row may touch the selection (painting asks it before it asks
    // for the row's exact range).
    BOOL TouchesRange(BOOL bChars, int nLine, int nColFrom, int nColTo) const;
    // The first selected character index of a line (0 for a line outside the selection).
    int GetRowSelStart(int nLine, int nScreenRow) const;
    // The end (exclusive) of the selected character indexes of a line; in stream mode a line that
    // the selection runs through ends one past its length (its line end is selected).
    // pbToRightEdge: the selection runs on to the right edge of the window.
    int GetRowSelEnd(int nLine, int nScreenRow, BOOL* pbToRightEdge = nullptr) const;

    BOOL m_bSelectingRunning = FALSE;    // the mouse is extending the selection
    BOOL m_bWordSelectionMode = FALSE;   // the mouse selection extends by whole words
    BOOL m_bBlockSelectionMode = FALSE;  // column selection: the rectangle between the ends
    int m_nWholeLinesAnchor = 0;         // non-zero while whole lines are selected from the line numbers

private:
    CNUVLexoraBufferManager* GetBuffer() const;
    // Clears the flags and moves the end onto the start.
    void CollapseToStart();
    int ToCharIndex(int nLine, int nDisplayCol) const;
    int ToDisplayCol(int nLine, int nCharIndex) const;
    // The normalized start and end of the character (bChars) or the display positions.
    std::pair<NUV_EDIT_POSITION, NUV_EDIT_POSITION> Normalized(BOOL bChars) const;

    INUVLexoraSelectionOwner* m_pOwnerCtrl;   // not owned
    // invariant: each end's display and character position name the same place of the same line
    NUV_EDIT_POSITION m_lcStartDisp{1, 1};
    NUV_EDIT_POSITION m_lcEndDisp{1, 1};
    NUV_EDIT_POSITION m_lcStartStr{1, 0};
    NUV_EDIT_POSITION m_lcEndStr{1, 0};
};
