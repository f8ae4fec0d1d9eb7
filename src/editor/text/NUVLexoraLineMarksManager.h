// CNUVLexoraLineMarksManager: bookmarks, breakpoints and other marks on rows, moving with the text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/NUVSmartPtr.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/String.h"

// The kinds of mark the program sets. Any other name makes a kind of its own; names are compared
// exactly (case-sensitive).
constexpr LPCTSTR NUV_LINEMARK_BOOKMARK = "Bookmark";
constexpr LPCTSTR NUV_LINEMARK_BREAKPOINT = "Breakpoint";
// The collapsed state of a collapsible block, on its first row; the parameter holds the block's
// NUV_EDIT_COLLAPSEDBLOCK.
constexpr LPCTSTR NUV_LINEMARK_COLLAPSED = "Collapsed";

// Flags of ReapplyLineMarks. Rows A and B name the changed range; lo and hi are the lesser and the
// greater of the two.
constexpr int NUV_LINEMARKS_ROWSINSERTED = 0x01;   // hi - lo rows were inserted after row lo: later marks move down
constexpr int NUV_LINEMARKS_ROWSDELETED = 0x02;    // rows lo + 1 .. hi were joined into lo: their marks go, later marks move up
constexpr int NUV_LINEMARKS_DROPFIRSTROW = 0x10;   // drop the marks of row lo (no mark moves)
constexpr int NUV_LINEMARKS_DROPLASTROW = 0x20;    // drop the marks of row hi (no mark moves)
constexpr int NUV_LINEMARKS_MOVEFIRSTROW = 0x40;   // the marks of row lo move with the inserted rows

// Types of NUV_EDIT_LMPARAM::m_eType.
enum NUV_LMPARAM_TYPE
{
    nuvLMParamNone = 0,
    nuvLMParamInt = 1,
    nuvLMParamValue8 = 2,
    nuvLMParamObject = 3
};

// Holds one object for the parameters of marks and frees it with the last reference: through its
// deleter, or, without one, with operator delete (the object must then come from a plain new of a
// type without a destructor).
class CNUVLexoraVoidObj : public CCmdTarget
{
public:
    using NUVDeleter = void (*)(void* pObject);

    CNUVLexoraVoidObj(void* pObject, NUVDeleter pfnDeleter) : m_pObject(pObject), m_pfnDeleter(pfnDeleter) {}
    void* GetPtr() const { return m_pObject; }

protected:
    ~CNUVLexoraVoidObj() override;

private:
    void* m_pObject;
    NUVDeleter m_pfnDeleter;
};

// The optional value of a mark: none, an integer, an 8-byte value or a shared object. Copies share
// the object, so that every copy of a "Collapsed" parameter reaches the same block record.
struct NUV_EDIT_LMPARAM
{
    int m_eType = nuvLMParamNone;
    int64_t m_nValue = 0;   // the integer (type 1, sign-extended) or the 8-byte value (type 2)
    CNUVSmartPtrInternalT<CNUVLexoraVoidObj> m_ptrObject;   // type 3 only; may be null

    NUV_EDIT_LMPARAM() = default;
    NUV_EDIT_LMPARAM(const NUV_EDIT_LMPARAM&) = default;
    NUV_EDIT_LMPARAM(NUV_EDIT_LMPARAM&&) = default;
    NUV_EDIT_LMPARAM& operator=(const NUV_EDIT_LMPARAM&) = default;
    NUV_EDIT_LMPARAM& operator=(NUV_EDIT_LMPARAM&&) = default;
    virtual ~NUV_EDIT_LMPARAM() = default;

    void SetInt(int nValue);
    // The integer of type 1; 0 for other types.
    int GetInt() const { return m_eType == nuvLMParamInt ? static_cast<int>(m_nValue) : 0; }
    void SetValue8(int64_t nValue);
    // The value of type 2; 0 for other types.
    int64_t GetValue8() const { return m_eType == nuvLMParamValue8 ? m_nValue : 0; }
    // Makes a type-3 parameter that owns pObject through a new holder; a null object leaves the
    // type 3 without a holder (and nothing is owned).
    void SetPtr(void* pObject, CNUVLexoraVoidObj::NUVDeleter pfnDeleter);
    // The object of type 3, or null.
    void* GetPtr() const;
    // Type 0, value 0, and this copy's share of the object dropped.
    void Clear();
};

// One mark: its row (1-based) and its parameter.
struct NUV_EDIT_LMDATA
{
    int m_nRow = 0;
    NUV_EDIT_LMPARAM m_Param;

    NUV_EDIT_LMDATA() = default;
    NUV_EDIT_LMDATA(int nRow, const NUV_EDIT_LMPARAM& param) : m_nRow(nRow), m_Param(param) {}
    virtual ~NUV_EDIT_LMDATA() = default;
};

// The marks of one buffer, a sorted list for each kind of mark. Owned by the buffer; user-interface
// thread only. Lookups are binary searches, so painting may ask about every visible row. An unknown
// kind behaves as an empty list.
//
// The marks do not follow the text by themselves; whoever changes the text reports it. The undo
// commands do it for every undo and redo (through the buffer's MoveLineMarks). The edit control,
// for the edits it makes itself, calls the buffer's MoveLineMarks with each changed range after the
// change; before deleting whole rows it drops their marks with ReapplyLineMarks (DROPFIRSTROW |
// ROWSDELETED, with DROPLASTROW too when the deletion ends inside the last row); after Undo and
// Redo it moves nothing.
class CNUVLexoraLineMarksManager : public CCmdTarget
{
public:
    // The marks of one kind, sorted by row, at most one a row. Shared by reference count; the
    // marks are deleted with the list.
    class CLineMarksList : public CCmdTarget
    {
    public:
        CLineMarksList() = default;

        // invariant: ascending m_nRow, no row twice, every pointer set
        std::vector<std::unique_ptr<NUV_EDIT_LMDATA>> m_arMarks;

        // The first index whose row is at or after nRow (the count when there is none).
        size_t LowerBound(int nRow) const;

    protected:
        ~CLineMarksList() override = default;
    };

    CNUVLexoraLineMarksManager() = default;

    // Adds a mark on the row; a mark of the kind already there takes the new parameter (none:
    // an empty one). FALSE for a row below 1.
    BOOL AddLineMark(int nRow, LPCTSTR pszName, const NUV_EDIT_LMPARAM* pParam = nullptr);
    // Removes the row's mark; FALSE when it had none.
    BOOL DeleteLineMark(int nRow, LPCTSTR pszName);
    // TRUE when the row carries the mark; pParam receives its parameter then.
    BOOL IsRowMarked(int nRow, LPCTSTR pszName, NUV_EDIT_LMPARAM* pParam = nullptr) const;
    // Removes the row's mark when it has one, else adds it. Returns TRUE when the row carries the
    // mark afterwards.
    BOOL ToggleLineMark(int nRow, LPCTSTR pszName, const NUV_EDIT_LMPARAM* pParam = nullptr);
    // nRow becomes the row of the first mark at or after it, or -1; TRUE when there was one.
    BOOL FindNextLineMark(int& nRow, LPCTSTR pszName) const;
    // nRow becomes the row of the last mark at or before it, or -1; TRUE when there was one.
    BOOL FindPrevLineMark(int& nRow, LPCTSTR pszName) const;
    // The row of the last mark, or -1.
    int GetLastLineMarkRow(LPCTSTR pszName) const;

    // Iteration: -1 (start) when the kind has a list, 0 (none) otherwise. GetNextLineMark returns
    // the mark at the position (-1: the first) and moves on; the position becomes 0 after the last
    // mark, and a position that names no mark gives null and 0. Marks stay valid until the list changes.
    int GetFirstLineMarkPos(LPCTSTR pszName) const;
    const NUV_EDIT_LMDATA* GetNextLineMark(int& nPos, LPCTSTR pszName) const;
    // The mark with the 1-based index, or null.
    const NUV_EDIT_LMDATA* FindLineMark(int nIndex, LPCTSTR pszName) const;
    int GetLineMarksCount(LPCTSTR pszName) const;
    void RemoveAllLineMarks(LPCTSTR pszName);

    // Follows inserted or deleted rows in every kind's list, in one pass a list. With lo and hi
    // the lesser and the greater of the rows and n = hi - lo, each mark in row order:
    // 1. a mark below lo, or at lo unless nFlags has DROPFIRSTROW or MOVEFIRSTROW, stays;
    // 2. a mark goes when (ROWSDELETED and row < hi), (DROPFIRSTROW and row = lo) or
    //    (DROPLASTROW and row = hi);
    // 3. unless DROPFIRSTROW or DROPLASTROW is set it moves n rows: down, or up with ROWSDELETED;
    // 4. it goes when its row is not after the row of the last mark kept (two marks never share a
    //    row), and when it would leave the rows 1 .. INT_MAX.
    virtual void ReapplyLineMarks(int nRowA, int nRowB, int nFlags);

    // Where Next (bForward) or Prev Bookmark takes the caret from nCaretRow: the nearest mark after
    // (before) it whose row is not shown on the caret's screen row (fnIsOnCaretRow; without it, the
    // caret row itself), wrapping to the first (last) mark of the kind. -1 when the caret stays:
    // no mark, or the mark found is shown on the caret's row.
    int FindLineMarkToGo(int nCaretRow, LPCTSTR pszName, BOOL bForward,
                         const std::function<BOOL(int nRow)>& fnIsOnCaretRow = {}) const;

protected:
    ~CNUVLexoraLineMarksManager() override = default;

private:
    using CListPtr = CNUVSmartPtrInternalT<CLineMarksList>;
    struct NUV_NAME_HASH
    {
        using is_transparent = void;
        size_t operator()(std::string_view str) const { return std::hash<std::string_view>()(str); }
    };

    // The kind's list, or null.
    CLineMarksList* FindList(LPCTSTR pszName) const;
    CLineMarksList& GetOrCreateList(LPCTSTR pszName);

    std::unordered_map<std::string, CListPtr, NUV_NAME_HASH, std::equal_to<>> m_mapLists;
};
