/*
 * Keeps a row-sorted list of marks for each named kind, each mark with an optional parameter, and
 * moves or drops marks when rows are inserted or deleted. AddLineMark fills the map from name to
 * shared list through GetOrCreateList when a kind is first used. Every other call reaches a list
 * through FindList and treats a missing one as empty. Each list stays ascending with at most one
 * mark per row, so lookups, next and previous searches and index iteration all rest on the binary
 * search in LowerBound. ReapplyLineMarks rewrites every list in one compacting pass that keeps
 * this order.
 */
#include "editor/text/NUVLexoraLineMarksManager.h"

#include <algorithm>
#include <climits>
#include <new>

// A null object is left alone. Without a deleter only the storage is freed through operator
// delete, and no destructor runs.
CNUVLexoraVoidObj::~CNUVLexoraVoidObj()
{
    if (!m_pObject)
        return;
    if (m_pfnDeleter)
        m_pfnDeleter(m_pObject);
    else
        ::operator delete(m_pObject);
}

void NUV_EDIT_LMPARAM::SetInt(int nValue)
{
    // Release drops this copy's share of any held object first, so switching away from type 3
    // stops this copy keeping the object alive; other copies keep their share.
    m_ptrObject.Release();
    m_eType = nuvLMParamInt;
    m_nValue = nValue;
}

void NUV_EDIT_LMPARAM::SetValue8(int64_t nValue)
{
    m_ptrObject.Release();
    m_eType = nuvLMParamValue8;
    m_nValue = nValue;
}

void NUV_EDIT_LMPARAM::SetPtr(void* pObject, CNUVLexoraVoidObj::NUVDeleter pfnDeleter)
{
    m_eType = nuvLMParamObject;
    m_nValue = 0;
    // A null object still sets type 3 but releases the holder, so GetPtr returns null. Otherwise a
    // fresh holder replaces this copy's share of any previous object.
    if (!pObject)
    {
        m_ptrObject.Release();
        return;
    }
    m_ptrObject = NUVMakeShared<CNUVLexoraVoidObj>(pObject, pfnDeleter);
}

void* NUV_EDIT_LMPARAM::GetPtr() const
{
    return m_eType == nuvLMParamObject && m_ptrObject ? m_ptrObject->GetPtr() : nullptr;
}

void NUV_EDIT_LMPARAM::Clear()
{
    m_eType = nuvLMParamNone;
    m_nValue = 0;
    m_ptrObject.Release();
}

// This binary search is valid only because the list is kept sorted. With rows 3, 7 and 9,
// LowerBound(7) is 1 and LowerBound(10) is 3, the size.
size_t CNUVLexoraLineMarksManager::CLineMarksList::LowerBound(int nRow) const
{
    const auto it = std::lower_bound(m_arMarks.begin(), m_arMarks.end(), nRow,
                                     [](const std::unique_ptr<NUV_EDIT_LMDATA>& p, int n) { return p->m_nRow < n; });
    return static_cast<size_t>(it - m_arMarks.begin());
}

// A null name is looked up as the empty name. The transparent hash and equal_to<> let a
// string_view find the key without building a std::string.
CNUVLexoraLineMarksManager::CLineMarksList* CNUVLexoraLineMarksManager::FindList(LPCTSTR pszName) const
{
    const auto it = m_mapLists.find(std::string_view(pszName ? pszName : ""));
    return it == m_mapLists.end() ? nullptr : it->second.Get();
}

CNUVLexoraLineMarksManager::CLineMarksList& CNUVLexoraLineMarksManager::GetOrCreateList(LPCTSTR pszName)
{
    const std::string_view name(pszName ? pszName : "");
    auto it = m_mapLists.find(name);
    if (it == m_mapLists.end())
        it = m_mapLists.emplace(std::string(name), NUVMakeShared<CLineMarksList>()).first;
    return *it->second;
}

BOOL CNUVLexoraLineMarksManager::AddLineMark(int nRow, LPCTSTR pszName, const NUV_EDIT_LMPARAM* pParam)
{
    if (nRow < 1)
        return FALSE;
    const NUV_EDIT_LMPARAM param = pParam ? *pParam : NUV_EDIT_LMPARAM();
    CLineMarksList& list = GetOrCreateList(pszName);
    const size_t i = list.LowerBound(nRow);
    // An existing mark on the row keeps its place and only takes the new parameter, so no row
    // appears twice.
    if (i < list.m_arMarks.size() && list.m_arMarks[i]->m_nRow == nRow)
    {
        list.m_arMarks[i]->m_Param = param;
        return TRUE;
    }
    list.m_arMarks.insert(list.m_arMarks.begin() + static_cast<std::ptrdiff_t>(i), std::make_unique<NUV_EDIT_LMDATA>(nRow, param));
    return TRUE;
}

BOOL CNUVLexoraLineMarksManager::DeleteLineMark(int nRow, LPCTSTR pszName)
{
    CLineMarksList* pList = FindList(pszName);
    if (!pList)
        return FALSE;
    const size_t i = pList->LowerBound(nRow);
    if (i >= pList->m_arMarks.size() || pList->m_arMarks[i]->m_nRow != nRow)
        return FALSE;
    pList->m_arMarks.erase(pList->m_arMarks.begin() + static_cast<std::ptrdiff_t>(i));
    return TRUE;
}

BOOL CNUVLexoraLineMarksManager::IsRowMarked(int nRow, LPCTSTR pszName, NUV_EDIT_LMPARAM* pParam) const
{
    const CLineMarksList* pList = FindList(pszName);
    if (!pList)
        return FALSE;
    const size_t i = pList->LowerBound(nRow);
    if (i >= pList->m_arMarks.size() || pList->m_arMarks[i]->m_nRow != nRow)
        return FALSE;
    if (pParam)
        *pParam = pList->m_arMarks[i]->m_Param;
    return TRUE;
}

BOOL CNUVLexoraLineMarksManager::ToggleLineMark(int nRow, LPCTSTR pszName, const NUV_EDIT_LMPARAM* pParam)
{
    // A successful delete means the row had the mark, so the result is FALSE. Otherwise the result
    // is AddLineMark's, which is FALSE for a row below 1.
    if (DeleteLineMark(nRow, pszName))
        return FALSE;
    return AddLineMark(nRow, pszName, pParam);
}

BOOL CNUVLexoraLineMarksManager::FindNextLineMark(int& nRow, LPCTSTR pszName) const
{
    const CLineMarksList* pList = FindList(pszName);
    const size_t i = pList ? pList->LowerBound(nRow) : 0;
    if (!pList || i >= pList->m_arMarks.size())
    {
        nRow = -1;
        return FALSE;
    }
    nRow = pList->m_arMarks[i]->m_nRow;
    return TRUE;
}

BOOL CNUVLexoraLineMarksManager::FindPrevLineMark(int& nRow, LPCTSTR pszName) const
{
    const CLineMarksList* pList = FindList(pszName);
    // The first mark after nRow, then one back.
    const size_t i = pList && nRow < INT_MAX ? pList->LowerBound(nRow + 1) : (pList ? pList->m_arMarks.size() : 0);
    if (i == 0)
    {
        nRow = -1;
        return FALSE;
    }
    nRow = pList->m_arMarks[i - 1]->m_nRow;
    return TRUE;
}

int CNUVLexoraLineMarksManager::GetLastLineMarkRow(LPCTSTR pszName) const
{
    int nRow = 2147483646;
    FindPrevLineMark(nRow, pszName);
    return nRow;
}

// A kind that exists, even with no marks (as after RemoveAllLineMarks), starts at -1. The first
// GetNextLineMark call then returns null and 0.
int CNUVLexoraLineMarksManager::GetFirstLineMarkPos(LPCTSTR pszName) const
{
    return FindList(pszName) ? -1 : 0;
}

const NUV_EDIT_LMDATA* CNUVLexoraLineMarksManager::GetNextLineMark(int& nPos, LPCTSTR pszName) const
{
    const CLineMarksList* pList = FindList(pszName);
    // With three marks: -1 returns the first mark and sets 2, then 2 returns the second and sets
    // 3, then 3 returns the third and sets 0.
    const int nIndex = nPos == -1 ? 1 : nPos;   // 1-based
    if (!pList || nIndex < 1 || static_cast<size_t>(nIndex) > pList->m_arMarks.size())
    {
        nPos = 0;
        return nullptr;
    }
    nPos = static_cast<size_t>(nIndex) < pList->m_arMarks.size() ? nIndex + 1 : 0;
    return pList->m_arMarks[static_cast<size_t>(nIndex) - 1].get();
}

const NUV_EDIT_LMDATA* CNUVLexoraLineMarksManager::FindLineMark(int nIndex, LPCTSTR pszName) const
{
    const CLineMarksList* pList = FindList(pszName);
    if (!pList || nIndex < 1 || static_cast<size_t>(nIndex) > pList->m_arMarks.size())
        return nullptr;
    return pList->m_arMarks[static_cast<size_t>(nIndex) - 1].get();
}

int CNUVLexoraLineMarksManager::GetLineMarksCount(LPCTSTR pszName) const
{
    const CLineMarksList* pList = FindList(pszName);
    return pList ? static_cast<int>(pList->m_arMarks.size()) : 0;
}

void CNUVLexoraLineMarksManager::RemoveAllLineMarks(LPCTSTR pszName)
{
    if (CLineMarksList* pList = FindList(pszName))
        pList->m_arMarks.clear();
}

void CNUVLexoraLineMarksManager::ReapplyLineMarks(int nRowA, int nRowB, int nFlags)
{
    const int nLo = std::min(nRowA, nRowB);
    const int nHi = std::max(nRowA, nRowB);
    // The shift and the new rows are int64_t so that moving a row near INT_MAX cannot overflow;
    // results beyond INT_MAX are dropped below.
    const int64_t nShift = static_cast<int64_t>(nHi) - nLo;
    const BOOL bDeleted = (nFlags & NUV_LINEMARKS_ROWSDELETED) != 0;
    const BOOL bDropFirst = (nFlags & NUV_LINEMARKS_DROPFIRSTROW) != 0;
    const BOOL bDropLast = (nFlags & NUV_LINEMARKS_DROPLASTROW) != 0;
    const BOOL bMoveFirst = (nFlags & NUV_LINEMARKS_MOVEFIRSTROW) != 0;
    for (auto& [strName, ptrList] : m_mapLists)
    {
        auto& arMarks = ptrList->m_arMarks;
        size_t nKept = 0;
        int64_t nLastRow = INT64_MIN;
        for (size_t i = 0; i < arMarks.size(); i++)
        {
            std::unique_ptr<NUV_EDIT_LMDATA>& pMark = arMarks[i];
            const int nRow = pMark->m_nRow;
            int64_t nNewRow = nRow;
            // Marks below lo, and marks on lo without DROPFIRSTROW or MOVEFIRSTROW, keep their row
            // and go straight to the ordering test.
            if (!(nRow < nLo || (nRow == nLo && !bDropFirst && !bMoveFirst)))
            {
                if ((bDeleted && nRow < nHi) || (bDropFirst && nRow == nLo) || (bDropLast && nRow == nHi))
                    continue;
                if (!bDropFirst && !bDropLast)
                    nNewRow = bDeleted ? nRow - nShift : nRow + nShift;
            }
            // Example with ROWSDELETED, rows 5 and 8, and marks 2, 5, 6, 8, 10: 2 and 5 stay, 6
            // goes because it is below 8, 8 moves up to 5 and goes because 5 is already kept, and
            // 10 becomes 7.
            if (nNewRow <= nLastRow || nNewRow < 1 || nNewRow > INT_MAX)
                continue;
            pMark->m_nRow = static_cast<int>(nNewRow);
            nLastRow = nNewRow;
            // Kept marks move down in place. A dropped mark is freed when a kept one is moved onto
            // its slot, or else by the resize.
            if (nKept != i)
                arMarks[nKept] = std::move(pMark);
            nKept++;
        }
        arMarks.resize(nKept);
    }
}

// Because several rows can count as the caret's screen row, the search steps past every mark on
// that row before it wraps. Forward, with marks 4, 11 and 15, caret row 10, and row 11 on the
// caret's screen row: the search from 11 finds 11, steps to 12 and finds 15.
int CNUVLexoraLineMarksManager::FindLineMarkToGo(int nCaretRow, LPCTSTR pszName, BOOL bForward,
                                                 const std::function<BOOL(int nRow)>& fnIsOnCaretRow) const
{
    auto isOnCaretRow = [&](int nRow) { return fnIsOnCaretRow ? fnIsOnCaretRow(nRow) : nRow == nCaretRow; };
    int nRow = -1;
    if (bForward)
    {
        nRow = nCaretRow < INT_MAX ? nCaretRow + 1 : -1;
        if (nRow != -1)
            FindNextLineMark(nRow, pszName);
        while (nRow != -1 && isOnCaretRow(nRow))
        {
            if (nRow == INT_MAX)
            {
                nRow = -1;
                break;
            }
            nRow++;
            FindNextLineMark(nRow, pszName);
        }
        if (nRow == -1)
        {
            nRow = 1;
            FindNextLineMark(nRow, pszName);
        }
    }
    else
    {
        // A caret on row 1 searches from row 0, which finds no mark and wraps to the last mark.
        nRow = nCaretRow - 1;
        FindPrevLineMark(nRow, pszName);
        while (nRow != -1 && isOnCaretRow(nRow))
        {
            nRow--;
            FindPrevLineMark(nRow, pszName);
        }
        if (nRow == -1)
            nRow = GetLastLineMarkRow(pszName);
    }
    if (nRow == -1 || isOnCaretRow(nRow))
        return -1;
    return nRow;
}
