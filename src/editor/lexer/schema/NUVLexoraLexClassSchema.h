// The classes of one text scheme and the class trees built from them.
#pragma once

#include <unordered_map>

#include "editor/lexer/schema/NUVLexoraLexClass.h"

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraColorTheme;

// Owns the pre-build classes of a scheme (one per block, in file order, attributes set, not
// connected) and the trees built from them: one full tree per file class, in which every place a
// class may occur holds its own instance, and the background trees, which leave out the classes
// marked ParseOnScreen. Callers serialise access (the text schema's locks).
class CNUVLexoraLexClassSchema : public CCmdTarget
{
public:
    // Build stops when the trees would hold more instances, or be deeper, than this (by default).
    static constexpr int c_nMaxInstances = 4096;
    static constexpr int c_nMaxDepth = 64;

    CNUVLexoraLexClassSchema() = default;
    ~CNUVLexoraLexClassSchema() override;

    // Empties the schema and creates one pre-build class per description, setting its properties in
    // file order. Returns FALSE when there is no description.
    BOOL LoadClasses(const CNUVLexoraLexClassInfoArray& arInfos);
    void AddPreBuildClass(const CNUVLexoraLexClassPtr& ptrClass);
    // Releases the pre-build classes and both forests.
    void RemoveAll();
    // The first pre-build class of that name (any case), or null.
    CNUVLexoraLexClassPtr FindPreBuildClass(const CString& strName) const;
    // A new class: a file class when bFile.
    [[nodiscard]] static CNUVLexoraLexClassPtr NewClass(BOOL bFile);
    const CNUVLexoraLexClassPtrArray& GetPreBuildClasses() const { return m_arPreBuild; }

    // Builds the full trees from the file classes, then the background trees, collects the active
    // tags and prepares every automaton. Instances are numbered from 1 in the attribute "ClassID".
    // A scheme whose trees would pass c_nMaxInstances or c_nMaxDepth (unbounded recurrence, wide
    // parent:dyn closures) is left without trees and FALSE is returned: it colours nothing.
    // (See SetBuildLimits.)
    BOOL Build();
    // bBackground: the background roots; else the full roots.
    const CNUVLexoraLexClassPtrArray& GetRoots(BOOL bBackground) const { return bBackground ? m_arBgRoots : m_arRoots; }
    // Fills target with copies of the pre-build classes and of the full trees, then builds its
    // background trees and prepares its automata.
    BOOL Clone(CNUVLexoraLexClassSchema& target) const;
    // Resets every instance's "txt:" attributes to its pre-build class's and overlays the theme's
    // section for the class's name (with inheritance); colours are converted from 0xRRGGBB. A null
    // theme restores the scheme's own colours.
    void ApplyTheme(const CNUVLexoraColorTheme* pTheme);
    // Number of instances in the full trees.
    int GetInstanceCount() const;
    // Lowers (or restores) the bounds of Build; values outside 1..the defaults take the defaults.
    void SetBuildLimits(int nMaxInstances, int nMaxDepth);

    // Lists what a scheme says to no effect, one message per finding ("c_X, line 12: ..."): tag
    // values the key does not accept, undefined variables, class names that name no class, and
    // class names used twice. The scheme loads all the same; the list is for people writing schemes.
    static void CheckClasses(const CNUVLexoraLexClassInfoArray& arInfos, CStringArray& arMessages);

protected:
    struct BUILDSTATE;
    struct CANDIDATES;

    // The classes that may become children of an instance of pre-build class nPre: nKindIndex 0
    // through parent, 1 through parent:dyn.
    const CANDIDATES& GetCandidates(BUILDSTATE& st, int nKindIndex, int nPre) const;
    void BuildChildren(BUILDSTATE& st, int nKind, CNUVLexoraLexClass* pParent, int nParentPre, int nDepth) const;
    CNUVLexoraLexClassPtr CopyTree(const CNUVLexoraLexClass& src, BOOL bBackground, int& nBudget) const;
    // Builds the background trees, collects active tags and prepares the automata, sharing those of
    // equal content; pCache may hold automata already built (of the schema cloned).
    BOOL FinishTrees(CNUVLexoraLexAutomatCache* pCache = nullptr);
    // Adds every automaton of the trees to the cache.
    void FillAutomatCache(CNUVLexoraLexAutomatCache& cache) const;

    CNUVLexoraLexClassPtrArray m_arPreBuild;
    std::unordered_map<CString, int> m_mapPreBuildIndex;  // lower-cased name -> first index
    CNUVLexoraLexClassPtrArray m_arRoots;
    CNUVLexoraLexClassPtrArray m_arBgRoots;
    int m_nMaxInstances = c_nMaxInstances;
    int m_nMaxDepth = c_nMaxDepth;
};
}
