// CArray and CMap: the framework's containers, thin over the standard library.
#pragma once

#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/String.h"

// A growable array with int indexes. Out-of-range reads through GetAt return a default value.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray
{
public:
    // Sizes are narrowed to int, so the array is limited to int range.
    int GetSize() const { return static_cast<int>(m_ar.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_ar.empty(); }
    // Returns -1 for an empty array.
    int GetUpperBound() const { return GetSize() - 1; }
    // A negative size empties the array; growing value-initializes the new slots.
    void SetSize(int nNewSize) { m_ar.resize(nNewSize > 0 ? static_cast<size_t>(nNewSize) : 0); }

    // Returns a copy. An invalid index gives a value-initialized TYPE, for example 0 for
    // CDWordArray.
    TYPE GetAt(int nIndex) const { return IsValid(nIndex) ? m_ar[static_cast<size_t>(nIndex)] : TYPE(); }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        // An invalid index is silently ignored.
        if (IsValid(nIndex))
            m_ar[static_cast<size_t>(nIndex)] = newElement;
    }
    // Grows the array when nIndex lies past its end.
    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            return;
        // For example, at size 3, SetAtGrow(5, x) grows to 6 and leaves slots 3 and 4
        // value-initialized.
        if (nIndex >= GetSize())
            SetSize(nIndex + 1);
        m_ar[static_cast<size_t>(nIndex)] = newElement;
    }
    // These go through at(), so an invalid index throws std::out_of_range, unlike GetAt.
    TYPE& ElementAt(int nIndex) { return m_ar.at(static_cast<size_t>(nIndex)); }
    TYPE& operator[](int nIndex) { return m_ar.at(static_cast<size_t>(nIndex)); }
    const TYPE& operator[](int nIndex) const { return m_ar.at(static_cast<size_t>(nIndex)); }
    TYPE* GetData() { return m_ar.data(); }
    const TYPE* GetData() const { return m_ar.data(); }

    int Add(ARG_TYPE newElement)
    {
        m_ar.push_back(newElement);
        // Returns the index of the new element.
        return GetSize() - 1;
    }
    // Moves the element in instead of copying it.
    int Add(TYPE&& newElement)
        requires(!std::is_same_v<ARG_TYPE, TYPE>)
    {
        m_ar.push_back(std::move(newElement));
        return GetSize() - 1;
    }
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0)
            return;
        // An index past the end pads with default elements first. For example, at size 2,
        // InsertAt(4, x, 2) pads to 4 and ends with size 6.
        if (nIndex > GetSize())
            SetSize(nIndex);
        m_ar.insert(m_ar.begin() + nIndex, static_cast<size_t>(nCount), newElement);
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize())
            return;
        // The count is clipped at the end. For example, at size 5, RemoveAt(3, 10) removes indexes
        // 3 and 4.
        const int nEnd = nIndex + nCount < GetSize() ? nIndex + nCount : GetSize();
        m_ar.erase(m_ar.begin() + nIndex, m_ar.begin() + nEnd);
    }
    void RemoveAll() { m_ar.clear(); }
    int Append(const CArray& src)
    {
        const int nOld = GetSize();
        m_ar.insert(m_ar.end(), src.m_ar.begin(), src.m_ar.end());
        // Returns the index where the appended elements begin.
        return nOld;
    }
    void Copy(const CArray& src) { m_ar = src.m_ar; }

    // These are vector iterators, invalidated by any growth or removal as a vector's are.
    auto begin() { return m_ar.begin(); }
    auto end() { return m_ar.end(); }
    auto begin() const { return m_ar.begin(); }
    auto end() const { return m_ar.end(); }

private:
    bool IsValid(int nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }

    std::vector<TYPE> m_ar;
};

using CStringArray = CArray<CString, LPCTSTR>;
using CPtrArray = CArray<void*, void*>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CWordArray = CArray<WORD, WORD>;
using CByteArray = CArray<BYTE, BYTE>;

// A hash map with the framework's lookup shape.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap
{
public:
    int GetCount() const { return static_cast<int>(m_map.size()); }
    int GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_map.empty(); }
    // Copies the value out; rValue is left untouched when the key is absent.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            return FALSE;
        rValue = it->second;
        return TRUE;
    }
    const VALUE* PLookup(ARG_KEY key) const
    {
        auto it = m_map.find(key);
        // The pointer stays valid until that key is removed or the map is cleared; rehashing does
        // not move elements.
        return it == m_map.end() ? nullptr : &it->second;
    }
    // Inserts a value-initialized VALUE when the key is absent.
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { m_map[key] = newValue; }
    // TRUE only when the key was present.
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) != 0; }
    void RemoveAll() { m_map.clear(); }

    // Iteration order is unspecified; each element is a std::pair of key and value.
    auto begin() { return m_map.begin(); }
    auto end() { return m_map.end(); }
    auto begin() const { return m_map.begin(); }
    auto end() const { return m_map.end(); }

private:
    std::unordered_map<KEY, VALUE> m_map;
};

// A position in a CList: stays valid until its element is removed.
using POSITION = struct NUV_POSITION_TAG*;

// A doubly-linked list walked by POSITION, as the framework's lists are: removing the element at
// one position leaves every other position valid.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList
{
    // Each node is a separate heap allocation, which is why positions survive removal of other
    // elements.
    struct Node
    {
        Node* pNext;
        Node* pPrev;
        TYPE data;
    };

public:
    CList() = default;
    // The list owns its nodes, so copying is deleted.
    ~CList() { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // A null pPrev makes the new node the head, and a null pNext makes it the tail.
    POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pTail, nullptr, newElement); }
    POSITION InsertBefore(POSITION pos, ARG_TYPE newElement)
    {
        // A null position inserts at the head; in InsertAfter, a null position appends at the
        // tail.
        Node* p = ToNode(pos);
        return p ? InsertNode(p->pPrev, p, newElement) : AddHead(newElement);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE newElement)
    {
        Node* p = ToNode(pos);
        return p ? InsertNode(p, p->pNext, newElement) : AddTail(newElement);
    }

    // The list must not be empty; nothing checks this.
    TYPE& GetHead() { return m_pHead->data; }
    TYPE& GetTail() { return m_pTail->data; }
    TYPE RemoveHead()
    {
        // The data is copied before RemoveAt frees the node.
        TYPE data = m_pHead->data;
        RemoveAt(FromNode(m_pHead));
        return data;
    }
    TYPE RemoveTail()
    {
        TYPE data = m_pTail->data;
        RemoveAt(FromNode(m_pTail));
        return data;
    }
    void RemoveAt(POSITION pos)
    {
        // A null position is ignored; any other position must belong to this list.
        Node* p = ToNode(pos);
        if (!p)
            return;
        (p->pPrev ? p->pPrev->pNext : m_pHead) = p->pNext;
        (p->pNext ? p->pNext->pPrev : m_pTail) = p->pPrev;
        // Any POSITION to this node is dangling from here on.
        delete p;
        m_nCount--;
    }
    void RemoveAll()
    {
        // Walks from the head freeing each node; the tail and count are reset after the walk.
        while (m_pHead)
        {
            Node* p = m_pHead;
            m_pHead = p->pNext;
            delete p;
        }
        m_pTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return FromNode(m_pHead); }
    POSITION GetTailPosition() const { return FromNode(m_pTail); }
    // Returns the element at pos and moves pos to the next one (null after the last).
    TYPE& GetNext(POSITION& pos) const
    {
        // pos must not be null; it becomes null after the last element.
        Node* p = ToNode(pos);
        pos = FromNode(p->pNext);
        return p->data;
    }
    TYPE& GetPrev(POSITION& pos) const
    {
        Node* p = ToNode(pos);
        pos = FromNode(p->pPrev);
        return p->data;
    }
    TYPE& GetAt(POSITION pos) const { return ToNode(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ToNode(pos)->data = newElement; }
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The search begins after startAfter and compares with TYPE's operator==.
        Node* p = startAfter ? ToNode(startAfter)->pNext : m_pHead;
        for (; p; p = p->pNext)
        {
            if (p->data == searchValue)
                return FromNode(p);
        }
        return nullptr;
    }
    POSITION FindIndex(int nIndex) const
    {
        Node* p = m_pHead;
        // For example, with 3 elements, index 3 gives null because p runs off the end; a negative
        // index also gives null.
        for (int i = 0; p && i < nIndex; i++)
            p = p->pNext;
        return nIndex >= 0 ? FromNode(p) : nullptr;
    }

private:
    // A POSITION is the node pointer itself, reinterpreted.
    static Node* ToNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }
    static POSITION FromNode(Node* p) { return reinterpret_cast<POSITION>(p); }
    POSITION InsertNode(Node* pPrev, Node* pNext, ARG_TYPE newElement)
    {
        // The braced list follows field order, so pNext comes before pPrev.
        Node* p = new Node{pNext, pPrev, newElement};
        (pPrev ? pPrev->pNext : m_pHead) = p;
        (pNext ? pNext->pPrev : m_pTail) = p;
        // Every insertion goes through this method, so m_nCount stays equal to the number of
        // linked nodes.
        m_nCount++;
        return FromNode(p);
    }

    // Both ends are null exactly when the list is empty.
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
};

using CPtrList = CList<void*, void*>;
