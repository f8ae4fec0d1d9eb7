/*
 * Tests walking and editing a CList by POSITION, and the bounds rules of CStringArray reads,
 * writes and removals.
 */
#include "framework/base/Collections.h"

#include <gtest/gtest.h>

TEST(CListTest, RemovingTheCurrentElementDuringAWalkKeepsTheWalkValid)
{
    CList<int, int> list;
    for (int i = 1; i <= 5; i++)
        list.AddTail(i);
    // Advance before removing, as a walk that closes documents does.
    int nSum = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        // GetNext moves pos on to the next node, so the current node must be saved first. Removing
        // it afterwards leaves pos on a node that still exists.
        const POSITION posCurrent = pos;
        const int n = list.GetNext(pos);
        nSum += n;
        if (n % 2 == 0)
            list.RemoveAt(posCurrent);
    }
    // 1+2+3+4+5 = 15 shows that every element was visited even though 2 and 4 were removed during
    // the walk.
    EXPECT_EQ(nSum, 15);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetHead(), 1);
    EXPECT_EQ(list.GetTail(), 5);
    EXPECT_EQ(list.Find(4), nullptr);
    // The list 1, 3, 5 becomes 1, 3, 4, 5. Walking back from the tail then yields 5 and 4.
    list.InsertBefore(list.Find(5), 4);
    POSITION pos = list.GetTailPosition();
    EXPECT_EQ(list.GetPrev(pos), 5);
    EXPECT_EQ(list.GetPrev(pos), 4);
}

TEST(CArrayTest, OutOfRangeReadsAreDefinedAndGrowIsExplicit)
{
    CStringArray ar;
    ar.Add("a");
    // Index 5 is past the size of 1, so the read returns an empty string instead of failing.
    EXPECT_EQ(ar.GetAt(5), "");
    // SetAt does not grow the array, so an out-of-range write is dropped. SetAtGrow does grow it.
    ar.SetAt(5, "ignored");
    EXPECT_EQ(ar.GetSize(), 1);
    ar.SetAtGrow(3, "d");
    EXPECT_EQ(ar.GetSize(), 4);
    // Removing 10 elements from index 1 when only 3 follow removes those 3, which leaves 1.
    ar.RemoveAt(1, 10);
    EXPECT_EQ(ar.GetSize(), 1);
}
