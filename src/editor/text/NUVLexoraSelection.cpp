/*
 * Holds the two ends of an edit control's selection both as display columns and as character
 * indexes. Each setter converts its end through the owner's buffer, so the two forms stay matched.
 * Normalized orders the ends, as lesser and greater in stream mode and corner by corner in block
 * mode, and every query reads from it. Painting first uses TouchesRange as a cheap filter, then
 * GetRowSelStart and GetRowSelEnd. In block mode these two ask the owner to map the normalized
 * display columns onto the given screen row.
 */
#include "editor/text/NUVLexoraSelection.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "editor/text/NUVLexoraBufferManager.h"

CNUVLexoraSelection::CNUVLexoraSelection(INUVLexoraSelectionOwner* pOwnerCtrl) : m_pOwnerCtrl(pOwnerCtrl)
{
}

// The owner is nulled before the assignment so that operator= adopts the other selection's owner.
CNUVLexoraSelection::CNUVLexoraSelection(const CNUVLexoraSelection& other) : CCmdTarget(), m_pOwnerCtrl(nullptr)
{
    *this = other;
}

CNUVLexoraSelection& CNUVLexoraSelection::operator=(const CNUVLexoraSelection& other)
{
    if (this == &other)
        return *this;
    m_bSelectingRunning = other.m_bSelectingRunning;
    m_bWordSelectionMode = other.m_bWordSelectionMode;
    m_bBlockSelectionMode = other.m_bBlockSelectionMode;
    m_nWholeLinesAnchor = other.m_nWholeLinesAnchor;
    m_lcStartDisp = other.m_lcStartDisp;
    m_lcEndDisp = other.m_lcEndDisp;
    m_lcStartStr = other.m_lcStartStr;
    m_lcEndStr = other.m_lcEndStr;
    if (!m_pOwnerCtrl)
        m_pOwnerCtrl = other.m_pOwnerCtrl;
    return *this;
}

bool CNUVLexoraSelection::operator==(const CNUVLexoraSelection& other) const
{
    return m_bSelectingRunning == other.m_bSelectingRunning && m_bWordSelectionMode == other.m_bWordSelectionMode &&
           m_bBlockSelectionMode == other.m_bBlockSelectionMode && m_nWholeLinesAnchor == other.m_nWholeLinesAnchor &&
           m_lcStartDisp == other.m_lcStartDisp && m_lcEndDisp == other.m_lcEndDisp && m_lcStartStr == other.m_lcStartStr &&
           m_lcEndStr == other.m_lcEndStr;
}

CNUVLexoraBufferManager* CNUVLexoraSelection::GetBuffer() const
{
    return m_pOwnerCtrl ? m_pOwnerCtrl->GetTextBuffer() : nullptr;
}

int CNUVLexoraSelection::ToCharIndex(int nLine, int nDisplayCol) const
{
    const CNUVLexoraBufferManager* pBuffer = GetBuffer();
    return pBuffer ? pBuffer->DisplayColToCharIndex(nLine, nDisplayCol) : nDisplayCol;
}

int CNUVLexoraSelection::ToDisplayCol(int nLine, int nCharIndex) const
{
    const CNUVLexoraBufferManager* pBuffer = GetBuffer();
    return pBuffer ? pBuffer->CharIndexToDisplayCol(nLine, nCharIndex) : nCharIndex;
}

void CNUVLexoraSelection::SetStart_str(int nLine, int nCharIndex)
{
    m_lcStartStr = NUV_EDIT_POSITION(nLine, nCharIndex);
    m_lcStartDisp = NUV_EDIT_POSITION(nLine, ToDisplayCol(nLine, nCharIndex));
}

void CNUVLexoraSelection::SetEnd_str(int nLine, int nCharIndex)
{
    m_lcEndStr = NUV_EDIT_POSITION(nLine, nCharIndex);
    m_lcEndDisp = NUV_EDIT_POSITION(nLine, ToDisplayCol(nLine, nCharIndex));
}

// The column is clamped before the conversion, so both forms describe the clamped place.
void CNUVLexoraSelection::SetStart_disp(int nLine, int nDisplayCol)
{
    nDisplayCol = std::max(nDisplayCol, 1);
    m_lcStartDisp = NUV_EDIT_POSITION(nLine, nDisplayCol);
    m_lcStartStr = NUV_EDIT_POSITION(nLine, ToCharIndex(nLine, nDisplayCol));
}

void CNUVLexoraSelection::SetEnd_disp(int nLine, int nDisplayCol)
{
    nDisplayCol = std::max(nDisplayCol, 1);
    m_lcEndDisp = NUV_EDIT_POSITION(nLine, nDisplayCol);
    m_lcEndStr = NUV_EDIT_POSITION(nLine, ToCharIndex(nLine, nDisplayCol));
}

void CNUVLexoraSelection::CollapseToStart()
{
    m_bSelectingRunning = m_bWordSelectionMode = m_bBlockSelectionMode = FALSE;
    m_nWholeLinesAnchor = 0;
    m_lcEndStr = m_lcStartStr;
    m_lcEndDisp = m_lcStartDisp;
}

// The start is set first, so CollapseToStart copies the fresh start onto the end.
void CNUVLexoraSelection::Reset_str(int nLine, int nCharIndex)
{
    SetStart_str(nLine, nCharIndex);
    CollapseToStart();
}

void CNUVLexoraSelection::Reset_disp(int nLine, int nDisplayCol)
{
    SetStart_disp(nLine, nDisplayCol);
    CollapseToStart();
}

// In block mode the corners are taken component by component: ends (5,10) and (8,3) give (5,3) and
// (8,10). In stream mode the two ends are swapped when needed.
std::pair<NUV_EDIT_POSITION, NUV_EDIT_POSITION> CNUVLexoraSelection::Normalized(BOOL bChars) const
{
    const NUV_EDIT_POSITION& a = bChars ? m_lcStartStr : m_lcStartDisp;
    const NUV_EDIT_POSITION& b = bChars ? m_lcEndStr : m_lcEndDisp;
    if (m_bBlockSelectionMode)
        return {NUV_EDIT_POSITION::MinComponents(a, b), NUV_EDIT_POSITION::MaxComponents(a, b)};
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

BOOL CNUVLexoraSelection::HasSelection() const
{
    const auto [s, e] = Normalized(FALSE);
    return s < e;
}

BOOL CNUVLexoraSelection::ContainsPos(BOOL bChars, int nLine, int nCol) const
{
    const auto [s, e] = Normalized(bChars);
    if (!(s < e))
        return FALSE;
    if (m_bBlockSelectionMode)
        return s.nLine <= nLine && nLine <= e.nLine && s.nCol <= nCol && nCol < e.nCol;
    const NUV_EDIT_POSITION pos(nLine, nCol);
    return s <= pos && pos < e;
}

// On rows other than the normalized end row, the end column is replaced by that row's length, or
// by INT_MAX in virtual space, while its line stays the same. The range must then lie between the
// ends, and in block mode its columns must also overlap the block's columns.
BOOL CNUVLexoraSelection::TouchesRange(BOOL bChars, int nLine, int nColFrom, int nColTo) const
{
    auto [s, e] = Normalized(bChars);
    if (!(s < e))
        return FALSE;
    if (nLine != e.nLine)
    {
        // On other rows the selection reaches the row's end (or on without limit in virtual space).
        if (m_pOwnerCtrl && m_pOwnerCtrl->IsVirtualSpace())
            e.nCol = INT_MAX;
        else
        {
            const CNUVLexoraBufferManager* pBuffer = GetBuffer();
            const int nLength = pBuffer ? pBuffer->GetLineCharCount(nLine) : 0;
            e.nCol = bChars ? nLength : ToDisplayCol(nLine, nLength);
        }
    }
    const NUV_EDIT_POSITION posFrom(nLine, nColFrom);
    const NUV_EDIT_POSITION posTo(nLine, nColTo);
    if (!(posTo > s && posFrom < e))
        return FALSE;
    return !m_bBlockSelectionMode || (s.nCol < nColTo && nColFrom < e.nCol);
}

// Lines outside the selection give 0. In stream mode only the start line begins at the start
// column and later lines begin at 0. In block mode the owner maps the left display column onto the
// screen row.
int CNUVLexoraSelection::GetRowSelStart(int nLine, int nScreenRow) const
{
    const auto [s, e] = Normalized(TRUE);
    if (nLine < s.nLine || nLine > e.nLine)
        return 0;
    if (m_bBlockSelectionMode)
        return m_pOwnerCtrl ? m_pOwnerCtrl->GetRowCharIndex(nLine, nScreenRow, GetNormStart_disp().nCol) : s.nCol;
    return nLine == s.nLine ? s.nCol : 0;
}

// The end line returns the end column, and it reports the right edge only while whole lines are
// selected in virtual space. Lines the selection runs through report the right edge whenever
// virtual space is on.
int CNUVLexoraSelection::GetRowSelEnd(int nLine, int nScreenRow, BOOL* pbToRightEdge) const
{
    if (pbToRightEdge)
        *pbToRightEdge = FALSE;
    const auto [s, e] = Normalized(TRUE);
    if (nLine < s.nLine || nLine > e.nLine)
        return 0;
    if (m_bBlockSelectionMode)
        return m_pOwnerCtrl ? m_pOwnerCtrl->GetRowCharIndex(nLine, nScreenRow, GetNormEnd_disp().nCol) : e.nCol;
    const BOOL bVirtual = m_pOwnerCtrl && m_pOwnerCtrl->IsVirtualSpace();
    if (nLine == e.nLine)
    {
        if (pbToRightEdge && m_nWholeLinesAnchor)
            *pbToRightEdge = bVirtual;
        return e.nCol;
    }
    if (pbToRightEdge)
        *pbToRightEdge = bVirtual;
    // A 12-character line inside a stream selection gives at least 13, or the owner's mapping of
    // the end display column when that is greater.
    const CNUVLexoraBufferManager* pBuffer = GetBuffer();
    const int nLength = pBuffer ? pBuffer->GetLineCharCount(nLine) : 0;
    const int nAtEnd = m_pOwnerCtrl ? m_pOwnerCtrl->GetRowCharIndex(nLine, nScreenRow, GetNormEnd_disp().nCol) : e.nCol;
    // The "+ 1" selects the line end itself.
    return std::max(nLength + 1, nAtEnd);
}
