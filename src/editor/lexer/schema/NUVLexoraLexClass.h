// A lexical class of a text scheme: its typed attributes, tag attributes, parents and children.
#pragma once

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "editor/lexer/schema/NUVLexoraLexClassInfo.h"
#include "editor/lexer/schema/NUVLexoraLexObj_SpecCollT.h"
#include "framework/base/CmdTarget.h"

namespace NUVLexoraLexAnalyser
{
// How a class is attached to others (the parent kind).
enum NUVLexoraParentKind
{
    nuvParentNone = 0,
    nuvParentFile = 1,   // parent:file: a root, chosen by file extension
    nuvParentNamed = 2,  // parent: occurs in the named classes
    nuvParentDyn = 3     // parent:dyn: occurs in the named classes and everything nested in them
};

// Which candidates may become children.
enum NUVLexoraChildrenKind
{
    nuvChildrenNone = 1,
    nuvChildrenAny = 2,
    nuvChildrenListed = 3
};

// The colours and font flags of a class as painting uses them: −1 (NUV_COLOR_NOTSET) for a colour
// that is not set, 700 or NUV_ATTR_NOTSET for the weight, 1 or NUV_ATTR_NOTSET for italic and underline.
struct NUV_EDIT_TEXTATTRIBUTES
{
    COLORREF clrFG = NUV_COLOR_NOTSET;
    COLORREF clrBK = NUV_COLOR_NOTSET;
    COLORREF clrSelFG = NUV_COLOR_NOTSET;
    COLORREF clrSelBK = NUV_COLOR_NOTSET;
    int nWeight = NUV_ATTR_NOTSET;
    int nItalic = NUV_ATTR_NOTSET;
    int nUnderline = NUV_ATTR_NOTSET;
};

class CNUVLexoraLexClass;
using CNUVLexoraLexClassPtr = CNUVSmartPtrInternalT<CNUVLexoraLexClass>;
using CNUVLexoraLexClassPtrArray = CArray<CNUVLexoraLexClassPtr>;

// The parent information of a class.
struct NUV_LEX_PARENTINFO
{
    int nKind = nuvParentNone;   // NUVLexoraParentKind
    CStringArray arNames;        // the names (or, for a file class, the mask lists) as written
    // The instance this one is attached to in a built tree; not owned. Cleared when the parent is
    // destroyed or closed, so an instance that outlives its tree stops inheriting.
    CNUVLexoraLexClass* pRuntimeParent = nullptr;
};

using CNUVLexoraLexClassSpecColl =
    CNUVLexoraLexObj_SpecCollT<CNUVLexoraLexObj_Previous, CNUVLexoraLexObj_Start, CNUVLexoraLexObj_End,
                               CNUVLexoraLexObj_Token, CNUVLexoraLexObj_Skip, CNUVLexoraLexObj_ActiveTags>;

// A class of a scheme. As a pre-build class it holds what the scheme says; as an instance in a built
// tree (CNUVLexoraLexClassSchema) it also has a runtime parent, children and prepared automata.
// Attributes are queried by name without regard to case. Reference counted; an instance owns its
// children, never its parent.
class CNUVLexoraLexClass : public CCmdTarget, public CNUVLexoraLexClassSpecColl
{
public:
    CNUVLexoraLexClass() = default;

    // "name" gives a class-name variant with the class's name; a tag attribute key ("start:tag")
    // gives a nuvVarKindTagAttr variant pointing at the attribute; anything else gives null.
    virtual CNUVLexoraLexVariantPtr QueryAttribute(const CString& strName);
    virtual CString GetName() const { return m_strName; }
    // "CaseSensitive" (inherited) > 0; FALSE when absent. Cached until ResetCachedFlags.
    virtual BOOL IsCaseSensitive();
    // "Collapsable" (own): 0, 1 or 2. Cached until ResetCachedFlags.
    virtual int IsCollapsable();
    // Writes the colours that are set (inherited "txt:colorFG", "txt:colorBK", "txt:colorSelFG",
    // "txt:colorSelBK") and always writes the weight, italic and underline (own "txt:Bold",
    // "txt:Italic", "txt:Underline"; zero or absent means not set). Cached until the attributes change.
    virtual void GetTextAttributes(NUV_EDIT_TEXTATTRIBUTES& attr);
    // Drops children, attributes, tag values and the parent reference.
    virtual void Close();

    // The variant stored under the name; when absent and bDeep, the runtime parent's, recursively.
    virtual CNUVLexoraLexVariantPtr GetAttribute(const CString& strName, BOOL bDeep) const;
    // bDefault when absent or not an integer, else integer != 0.
    virtual BOOL GetAttributeBool(const CString& strName, BOOL bDeep, BOOL bDefault) const;
    // The integer of an integer variant, else nDefault.
    virtual int GetAttributeInt(const CString& strName, BOOL bDeep, int nDefault) const;
    // Stores under the lower-cased name, replacing any previous value; null removes the entry.
    virtual void SetAttribute(const CString& strName, const CNUVLexoraLexVariantPtr& ptrValue);

    virtual const CNUVLexoraLexClassPtrArray& GetChildren() const { return m_arChildren; }
    virtual const CNUVLexoraLexClassPtrArray& GetDynamicChildren() const { return m_arChildrenDyn; }
    // The instance itself when it may nest in itself (at most one entry; not owned).
    virtual const CArray<CNUVLexoraLexClass*>& GetSelfChildren() const { return m_arChildrenSelf; }
    virtual CNUVLexoraLexVariantPtrArrayExAutomat& GetActiveTagSet() { return m_ActiveTags; }

    // The three setters of SetProp; each returns TRUE when it handled the property.
    virtual BOOL SetPropParentChildren(const NUV_EDIT_LEXPROPINFO& prop);
    virtual BOOL SetPropSpecial(const NUV_EDIT_LEXPROPINFO& prop);
    virtual BOOL SetPropSimple(const NUV_EDIT_LEXPROPINFO& prop);
    // Appends the values accepted for a key ending in strLastKeyPart ("tag", "separators": quoted
    // strings and @variables; "class": plain class names) to the attribute.
    virtual void ParseValues(const CString& strLastKeyPart, const CStringArray& arValues,
                             CNUVLexoraLexVariantPtrArrayExAutomat& attr);
    // A value longer than one character with a quote at both ends.
    virtual BOOL IsStringValue(const CString& strValue) const;
    // A value longer than one character that begins with '@'.
    virtual BOOL IsVariableName(const CString& strValue) const;
    // Builds the automata of all tag attributes, ignoring case unless IsCaseSensitive.
    virtual void PrepareTags();
    // As PrepareTags, sharing automata of equal content through the cache.
    void PrepareTags(CNUVLexoraLexAutomatCache* pCache);

    // Applies one property of the scheme: parent/children, then tag attributes, then simple values.
    virtual void SetProp(const NUV_EDIT_LEXPROPINFO& prop);
    // Attaches a child: another class gets this one as its runtime parent and joins the dynamic or
    // the plain children; this class itself joins the self children once.
    virtual void AddChild(CNUVLexoraLexClass* pChild, BOOL bDyn);
    // Copies parent and children information, name, tag values and all attributes; no children.
    virtual void CopyFrom(const CNUVLexoraLexClass& src);
    // A new class of the same kind, copied with CopyFrom.
    [[nodiscard]] virtual CNUVLexoraLexClassPtr Clone() const;
    // Removes own attributes whose name begins with strPrefix, then copies the source's ones.
    virtual void CopyAttributes(const CNUVLexoraLexClass& src, const CString& strPrefix);
    // Removes attributes whose name begins with strPrefix (any case); an empty prefix removes all.
    virtual void RemoveAttributes(const CString& strPrefix);
    virtual const NUV_LEX_PARENTINFO& GetParentInfo() const { return m_Parent; }
    // The children kind (NUVLexoraChildrenKind) and, for nuvChildrenListed, the names.
    virtual int GetChildrenInfo(CStringArray* pNames) const;
    // Rebuilds the "_active_tags" list of this instance and, first, of its plain and dynamic
    // children (recursively): own start tags (or previous tags when there are none), token words, the leading
    // tags of the children (no duplicates), then skip, end and end-separator tags. Rebuilds the
    // automata of _active_tags and token:tag, and the leading tags of classes that ignore case with
    // their own automaton (GetActiveTagsNoCase). Returns the number of leading tags.
    virtual int CollectActiveTags();
    // The nearest runtime ancestor (not this one) with the name, or null.
    virtual CNUVLexoraLexClass* FindAncestor(const CString& strName) const;
    // "RestartRunLoop" (own, default TRUE). Cached until ResetCachedFlags.
    virtual BOOL IsRestartRunLoop();
    // TRUE when "End:Class:Parent" (own) is a string list holding "this". Cached until ResetCachedFlags.
    virtual BOOL IsEndClassParentThis();
    // Forgets the cached flags and text attributes.
    virtual void ResetCachedFlags();

    // The "_active_tags" lists without building automata (children first); see CollectActiveTags.
    int CollectActiveTagLists();
    int GetActiveStartTagCount() const { return m_nActiveStartTags; }
    // The leading active tags that classes ignoring case contribute; its automaton ignores case.
    const CNUVLexoraLexVariantPtrArrayExAutomat& GetActiveTagsNoCase() const { return m_ActiveTagsNoCase; }
    void SetName(const CString& strName) { m_strName = strName; }
    // Number of attributes in the map.
    int GetAttributeCount() const { return static_cast<int>(m_mapAttributes.size()); }

protected:
    ~CNUVLexoraLexClass() override;

    CString m_strName;
    NUV_LEX_PARENTINFO m_Parent;
    int m_nChildrenKind = nuvChildrenAny;
    CStringArray m_arChildrenNames;
    std::unordered_map<CString, CNUVLexoraLexVariantPtr> m_mapAttributes;  // by lower-cased name
    CNUVLexoraLexClassPtrArray m_arChildren;
    CNUVLexoraLexClassPtrArray m_arChildrenDyn;
    CArray<CNUVLexoraLexClass*> m_arChildrenSelf;
    int m_nActiveStartTags = 0;
    // The leading tags of "_active_tags" that come from classes matching without regard to case
    // (this one's own when it does), with an automaton that ignores case: the scan of a
    // case-sensitive class looks for them without case too. Built, never written in a scheme.
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szActiveTagsNoCase> m_ActiveTagsNoCase;

private:
    void DetachChildren();
    int CollectActiveTagsImpl(BOOL bBuildAutomata);

    // −1 until first asked.
    std::atomic<int> m_nCaseSensitive{-1};
    std::atomic<int> m_nCollapsable{-1};
    std::atomic<int> m_nRestartRunLoop{-1};
    std::atomic<int> m_nEndClassParentThis{-1};
    std::mutex m_mutexTextAttr;
    BOOL m_bTextAttrValid = FALSE;         // under m_mutexTextAttr
    NUV_EDIT_TEXTATTRIBUTES m_textAttr;    // under m_mutexTextAttr
};

// The integer of a scheme value: optional sign, then 0x for hexadecimal, a leading 0 for octal,
// else decimal, up to the first character that does not fit; 0 when there is no number. Values
// beyond 32 bits saturate before the sign is applied.
int NUVLexParseInteger(const CString& strValue);
}
