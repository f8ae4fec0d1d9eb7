// The block list: parents and positions found across many pages, after replacing, changing depths
// and moving lines, compared with a plain walk over a copy of the records.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editor/lexer/parse/NUVLexoraLexBlockList.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// Records of a well-formed tree in list order: a file block, then blocks whose depth goes up by
// one at most; one block per line.
std::vector<NUV_LEX_BLOCKREC> RandomTree(std::mt19937& rng, int nCount, int nFirstLine)
{
    std::vector<NUV_LEX_BLOCKREC> ar;
    int nDepth = 1;
    for (int i = 0; i < nCount; i++)
    {
        const unsigned n = rng() % 8;
        nDepth = n == 0 ? nDepth + 1 : n < 3 ? std::max(1, nDepth - static_cast<int>(rng() % 4)) : nDepth;
        NUV_LEX_BLOCKREC rec{};
        rec.nStartLine = nFirstLine + i;
        rec.nEndLine = nFirstLine + i;
        rec.SetDepth(nDepth);
        ar.push_back(rec);
    }
    return ar;
}

void ExpectParentsAndStarts(const CNUVLexoraLexBlockList& list, const std::vector<NUV_LEX_BLOCKREC>& arCopy)
{
    ASSERT_EQ(static_cast<int>(arCopy.size()), list.GetCount());
    for (int i = 0; i < list.GetCount(); i++)
    {
        int nExpected = -1;
        for (int j = i - 1; j >= 0 && arCopy[static_cast<size_t>(i)].GetDepth() > 0; j--)
            if (arCopy[static_cast<size_t>(j)].GetDepth() < arCopy[static_cast<size_t>(i)].GetDepth())
            {
                nExpected = j;
                break;
            }
        ASSERT_EQ(nExpected, list.GetParent(i)) << i;
        ASSERT_EQ(arCopy[static_cast<size_t>(i)].nStartLine, list.GetStart(i).nLine) << i;
    }
}
}

TEST(BlockListTest, ParentsAndPositionsAcrossPages)
{
    std::mt19937 rng(7);
    NUV_LEX_BLOCKREC file{};
    file.nStartLine = 1;
    std::vector<NUV_LEX_BLOCKREC> arCopy{file};
    const auto arBody = RandomTree(rng, 40 * CNUVLexoraLexBlockList::c_nPageSize, 2);
    arCopy.insert(arCopy.end(), arBody.begin(), arBody.end());
    CNUVLexoraLexBlockList list;
    list.Append(arCopy.data(), static_cast<int>(arCopy.size()));
    ExpectParentsAndStarts(list, arCopy);
    EXPECT_EQ(999, list.FindAt(NUV_EDIT_POSITION(1000, 5)));   // line 1000 holds block 999

    // A stretch in the middle replaced by shallower blocks, whose parent lies pages back.
    const int nFrom = 9000;
    const int nTo = 15000;
    std::vector<NUV_LEX_BLOCKREC> arNew(2000);
    for (size_t i = 0; i < arNew.size(); i++)
    {
        arNew[i] = NUV_LEX_BLOCKREC{};
        arNew[i].nStartLine = nFrom + 1;   // one start: list order keeps them together
        arNew[i].SetDepth(1);
    }
    list.Replace(nFrom, nTo, arNew.data(), static_cast<int>(arNew.size()));
    arCopy.erase(arCopy.begin() + nFrom, arCopy.begin() + nTo);
    arCopy.insert(arCopy.begin() + nFrom, arNew.begin(), arNew.end());
    // Lines of everything after a point moved; a depth changed in place.
    list.ShiftLines(12000, 5);
    for (size_t i = 12000; i < arCopy.size(); i++)
        arCopy[i].nStartLine += 5;
    NUV_LEX_BLOCKREC rec = list.Get(14000);
    rec.SetDepth(1);
    list.Set(14000, rec);
    arCopy[14000].SetDepth(1);
    ExpectParentsAndStarts(list, arCopy);
    // The same depth raised again: the shallow block must no longer be found as anyone's parent.
    rec.SetDepth(40);
    list.Set(14000, rec);
    arCopy[14000].SetDepth(40);
    ExpectParentsAndStarts(list, arCopy);
}
