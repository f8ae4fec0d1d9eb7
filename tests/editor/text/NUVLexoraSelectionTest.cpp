// The selection of an edit control: its two ends in two forms, normalisation and the row queries.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/text/BufferTestSupport.h"
#include "editor/text/NUVLexoraSelection.h"

namespace
{
// An edit control as far as a selection sees it: a buffer, the virtual-space option, and a text
// layout that maps display columns as the buffer does (clamped to the row without virtual space).
class CFakeOwner : public INUVLexoraSelectionOwner
{
public:
    // Stores the raw pointer only. The buffer is held by the fixture's m_ptrBuffer, which is
    // declared earlier and so is destroyed after this owner.
    explicit CFakeOwner(CNUVLexoraBufferManager* pBuffer) : m_pBuffer(pBuffer) {}
    CNUVLexoraBufferManager* GetTextBuffer() const override { return m_pBuffer; }
    BOOL IsVirtualSpace() const override { return m_bVirtualSpace; }
    // The second argument is ignored. Without virtual space the index is clamped to the line's
    // character count, so on row 3 ("xy") a column past its end gives 2. With virtual space the
    // buffer's index passes through, and the tests expect 5 for display column 6.
    int GetRowCharIndex(int nLine, int, int nDisplayCol) const override
    {
        const int nIndex = m_pBuffer->DisplayColToCharIndex(nLine, nDisplayCol);
        return m_bVirtualSpace ? nIndex : std::min(nIndex, m_pBuffer->GetLineCharCount(nLine));
    }
    CNUVLexoraBufferManager* m_pBuffer;
    BOOL m_bVirtualSpace = FALSE;
};

class SelectionTest : public ::testing::Test
{
protected:
    // The rows are 1 "\tx", 2 "abcdef", 3 "xy", 4 "longer line" and 5 "z". Members initialise in
    // declaration order, so the buffer exists before m_owner takes its pointer, and the owner
    // exists before m_sel.
    CBufferPtr m_ptrBuffer = LoadBytes("\tx\r\nabcdef\r\nxy\r\nlonger line\r\nz");
    CFakeOwner m_owner{m_ptrBuffer.Get()};
    CNUVLexoraSelection m_sel{&m_owner};
};

TEST_F(SelectionTest, KeepsDisplayAndCharacterPositionsInStep)
{
    // Display column 3 falls inside the leading tab, and the character position moves forward to
    // 1, just past the tab. The end of row 1 (character 2) comes back as display column 6.
    m_sel.SetStart_disp(1, 3);
    EXPECT_EQ(m_sel.GetStart_str(), NUV_EDIT_POSITION(1, 1)) << "inside the tab maps after it";
    m_sel.SetEnd_str(1, 2);
    EXPECT_EQ(m_sel.GetEnd_disp(), NUV_EDIT_POSITION(1, 6));
    // Display columns below 1 come back as 1, both for 0 and for -5, so start and end meet at
    // (2,1) and nothing is selected.
    m_sel.SetStart_disp(2, 0);
    EXPECT_EQ(m_sel.GetStart_disp(), NUV_EDIT_POSITION(2, 1));
    m_sel.SetEnd_disp(2, -5);
    EXPECT_EQ(m_sel.GetEnd_disp(), NUV_EDIT_POSITION(2, 1));
    EXPECT_FALSE(m_sel.HasSelection());

    // Without an owner there is no layout to map through, so both forms of each end hold the same
    // numbers.
    CNUVLexoraSelection alone;
    alone.SetStart_disp(1, 7);
    EXPECT_EQ(alone.GetStart_str(), NUV_EDIT_POSITION(1, 7)) << "without an owner the column is copied";
    alone.SetEnd_str(2, 4);
    EXPECT_EQ(alone.GetEnd_disp(), NUV_EDIT_POSITION(2, 4));
}

TEST_F(SelectionTest, NormalizesByStreamOrByCorners)
{
    CNUVLexoraSelection sel;
    sel.SetStart_str(5, 10);
    sel.SetEnd_str(3, 2);
    EXPECT_EQ(sel.GetNormStart_str(), NUV_EDIT_POSITION(3, 2));
    EXPECT_EQ(sel.GetNormEnd_str(), NUV_EDIT_POSITION(5, 10));
    // With start (5,10) and end (3,2), the corners and the stream order agree, so block mode gives
    // the same pair.
    sel.m_bBlockSelectionMode = TRUE;
    EXPECT_EQ(sel.GetNormStart_str(), NUV_EDIT_POSITION(3, 2));
    EXPECT_EQ(sel.GetNormEnd_str(), NUV_EDIT_POSITION(5, 10));

    // With start (5,2) and end (3,10), block mode takes the smaller and larger line and column
    // separately: (3,2) to (5,10). Stream mode keeps each end whole and orders by line: (3,10) to
    // (5,2).
    sel.SetStart_str(5, 2);
    sel.SetEnd_str(3, 10);
    EXPECT_EQ(sel.GetNormStart_str(), NUV_EDIT_POSITION(3, 2));
    EXPECT_EQ(sel.GetNormEnd_str(), NUV_EDIT_POSITION(5, 10));
    sel.m_bBlockSelectionMode = FALSE;
    EXPECT_EQ(sel.GetNormStart_str(), NUV_EDIT_POSITION(3, 10));
    EXPECT_EQ(sel.GetNormEnd_str(), NUV_EDIT_POSITION(5, 2));
    EXPECT_TRUE(sel.HasSelection());
}

TEST_F(SelectionTest, ContainsPositionsUpToButNotIncludingTheEnd)
{
    // The display ends are (2,3) and (4,5). ContainsPos with FALSE tests display coordinates and
    // with TRUE character ones, which here run from (2,2) to (4,4), as the two checks after the
    // loop show.
    m_sel.SetStart_disp(2, 3);
    m_sel.SetEnd_disp(4, 5);
    struct Case
    {
        BOOL bBlock;
        int nLine, nCol;
        BOOL bInside;
    };
    const Case arCases[] = {
        {FALSE, 2, 3, TRUE},  {FALSE, 2, 2, FALSE}, {FALSE, 3, 1, TRUE},  {FALSE, 4, 4, TRUE},
        {FALSE, 4, 5, FALSE}, {FALSE, 5, 1, FALSE}, {TRUE, 3, 1, FALSE},  {TRUE, 3, 3, TRUE},
        {TRUE, 4, 4, TRUE},   {TRUE, 4, 5, FALSE},  {TRUE, 2, 4, TRUE},   {TRUE, 1, 4, FALSE},
    };
    for (const Case& c : arCases)
    {
        m_sel.m_bBlockSelectionMode = c.bBlock;
        EXPECT_EQ(m_sel.ContainsPos(FALSE, c.nLine, c.nCol), c.bInside) << c.bBlock << " " << c.nLine << ":" << c.nCol;
    }
    m_sel.m_bBlockSelectionMode = FALSE;
    EXPECT_TRUE(m_sel.ContainsPos(TRUE, 2, 2));
    EXPECT_FALSE(m_sel.ContainsPos(TRUE, 4, 4));
    m_sel.Reset_disp(2, 3);
    EXPECT_FALSE(m_sel.ContainsPos(FALSE, 2, 3)) << "an empty selection contains nothing";
}

TEST_F(SelectionTest, TouchesRangeTestsRowParts)
{
    // The character ends are (2,2) and (4,3). TouchesRange takes a row and a column range whose
    // end column is excluded, as the (2,0,2) and (4,3,5) cases show.
    m_sel.SetStart_str(2, 2);
    m_sel.SetEnd_str(4, 3);
    EXPECT_TRUE(m_sel.TouchesRange(TRUE, 2, 0, 3));
    EXPECT_FALSE(m_sel.TouchesRange(TRUE, 2, 0, 2)) << "ends where the selection starts";
    EXPECT_TRUE(m_sel.TouchesRange(TRUE, 2, 7, 9)) << "a stream selection runs on past an inner row's end";
    EXPECT_TRUE(m_sel.TouchesRange(TRUE, 4, 0, 1));
    EXPECT_FALSE(m_sel.TouchesRange(TRUE, 4, 3, 5));
    EXPECT_FALSE(m_sel.TouchesRange(TRUE, 5, 0, 1));
    EXPECT_FALSE(m_sel.TouchesRange(TRUE, 1, 0, 9));

    // A block from column 2 to 3: on the short row "xy" it lies past the row's end.
    m_sel.m_bBlockSelectionMode = TRUE;
    EXPECT_FALSE(m_sel.TouchesRange(TRUE, 3, 0, 2)) << "left of the block";
    EXPECT_TRUE(m_sel.TouchesRange(TRUE, 3, 0, 3));
    EXPECT_FALSE(m_sel.TouchesRange(TRUE, 3, 2, 3)) << "beyond the row without virtual space";
    // With virtual space, the part of the block past the end of "xy" counts as touched.
    m_owner.m_bVirtualSpace = TRUE;
    EXPECT_TRUE(m_sel.TouchesRange(TRUE, 3, 2, 3));
    EXPECT_TRUE(m_sel.TouchesRange(TRUE, 4, 2, 3));
    EXPECT_FALSE(m_sel.TouchesRange(TRUE, 4, 3, 4)) << "the block's right edge is outside";
    // Display positions: row 1 is tab, x; its end is display column 6.
    m_sel.m_bBlockSelectionMode = FALSE;
    m_owner.m_bVirtualSpace = FALSE;
    // Positions are set in stream mode with virtual space off, and only then is block mode
    // switched on. Display (1,2) lies inside row 1's tab.
    m_sel.SetStart_disp(1, 2);
    m_sel.SetEnd_disp(2, 1);
    m_sel.m_bBlockSelectionMode = TRUE;
    EXPECT_TRUE(m_sel.TouchesRange(FALSE, 1, 1, 3));
}

TEST_F(SelectionTest, SelectedPartOfEachRow)
{
    m_sel.SetStart_str(2, 2);
    m_sel.SetEnd_str(4, 3);
    // bToEdge starts TRUE, so each FALSE expected after a call is a value that call wrote.
    BOOL bToEdge = TRUE;
    // Row 1 is before the selection, so both of its ends are 0.
    EXPECT_EQ(m_sel.GetRowSelStart(1, 0), 0);
    EXPECT_EQ(m_sel.GetRowSelEnd(1, 0, &bToEdge), 0);
    EXPECT_FALSE(bToEdge);
    EXPECT_EQ(m_sel.GetRowSelStart(2, 0), 2);
    EXPECT_EQ(m_sel.GetRowSelEnd(2, 0, &bToEdge), 7) << "the row and its line end";
    EXPECT_FALSE(bToEdge);
    // Row 3 "xy" lies wholly inside: 0 to 3, its two characters plus the line end.
    EXPECT_EQ(m_sel.GetRowSelStart(3, 0), 0);
    EXPECT_EQ(m_sel.GetRowSelEnd(3, 0), 3);
    EXPECT_EQ(m_sel.GetRowSelEnd(4, 0, &bToEdge), 3);
    EXPECT_FALSE(bToEdge);

    // With virtual space, display column 20 lies past row 4's text, and the end on inner row 3
    // comes from the layout at that column: 19.
    m_owner.m_bVirtualSpace = TRUE;
    m_sel.SetEnd_disp(4, 20);
    EXPECT_EQ(m_sel.GetRowSelEnd(3, 0, &bToEdge), 19) << "the layout extrapolates past the row";
    EXPECT_TRUE(bToEdge);
    // With m_nWholeLinesAnchor set, the last row reports bToEdge too.
    m_sel.m_nWholeLinesAnchor = 2;
    m_sel.GetRowSelEnd(4, 0, &bToEdge);
    EXPECT_TRUE(bToEdge);

    // Reset_str puts the whole-lines anchor back to 0.
    m_sel.Reset_str(1, 0);
    EXPECT_EQ(m_sel.m_nWholeLinesAnchor, 0);
    m_sel.m_bBlockSelectionMode = TRUE;
    // Block display corners (2,2) and (4,6) give row 3 the columns 1 to 5 through the owner's
    // mapping. Without virtual space, CFakeOwner clamps 5 to the row's length, 2.
    m_sel.SetStart_disp(2, 2);
    m_sel.SetEnd_disp(4, 6);
    EXPECT_EQ(m_sel.GetRowSelStart(3, 0), 1);
    EXPECT_EQ(m_sel.GetRowSelEnd(3, 0), 5) << "row xy in virtual space";
    m_owner.m_bVirtualSpace = FALSE;
    EXPECT_EQ(m_sel.GetRowSelEnd(3, 0), 2);
}

TEST_F(SelectionTest, CopiesCompareWithoutTheirOwner)
{
    m_sel.SetStart_str(2, 1);
    m_sel.SetEnd_str(3, 2);
    m_sel.m_bWordSelectionMode = TRUE;
    // The copy constructor takes the source's owner along.
    CNUVLexoraSelection copy(m_sel);
    EXPECT_EQ(copy.GetOwner(), &m_owner);
    EXPECT_TRUE(copy == m_sel);

    CFakeOwner other(m_ptrBuffer.Get());
    CNUVLexoraSelection assigned(&other);
    // Assignment copies the ends and flags but keeps a target's owner. A target with no owner
    // takes the source's owner, and == ignores owners either way.
    assigned = m_sel;
    EXPECT_EQ(assigned.GetOwner(), &other) << "assignment keeps an owner that is there";
    EXPECT_TRUE(assigned == m_sel);
    CNUVLexoraSelection ownerless;
    ownerless = m_sel;
    EXPECT_EQ(ownerless.GetOwner(), &m_owner);

    // Equality looks at m_bSelectingRunning and at the ends: changing either makes the two differ.
    assigned.m_bSelectingRunning = TRUE;
    EXPECT_TRUE(assigned != m_sel);
    assigned.m_bSelectingRunning = FALSE;
    assigned.SetEnd_str(3, 1);
    EXPECT_TRUE(assigned != m_sel);
}
}
