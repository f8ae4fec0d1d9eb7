/*
 * Tests of a lexer class built from scheme text. A helper parses a one-block "lexClass:" text with
 * the config reader, creates a class through the schema factory and feeds each parsed property to
 * SetProp, so every test follows the path the schema loader takes before build. Parameterized
 * suites check how tag keys gather strings, class names and variables into variants, and how plain
 * keys become integer or string attributes. The other tests cover parent and children lines,
 * variables, attribute queries, file-extension masks, inheritance through a runtime parent, cached
 * flags, copying, cloning and integer parsing.
 */
#include "editor/lexer/schema/NUVLexoraLexClass.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/schema/NUVLexoraLexClass_file.h"
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// The pre-build class of a one-block scheme text.
CNUVLexoraLexClassPtr ClassOf(const std::string& strBody, BOOL bFile = FALSE)
{
    // The block header and the fixed name "c_T" are put in front, so each test writes only its
    // property lines. ar[0] is the one class the reader returns, and the tests expect "c_T" back
    // from GetName and QueryAttribute("NAME").
    const CNUVLexoraLexClassInfoArray ar = CNUVLexoraLexCfgFileReader::Parse("lexClass:\r\nname = c_T\r\n" + strBody);
    // With bFile TRUE the factory gives a file class; the clone test confirms this with a
    // dynamic_cast to CNUVLexoraLexClass_file, and only that class answers IsExt queries.
    CNUVLexoraLexClassPtr ptr = CNUVLexoraLexClassSchema::NewClass(bFile);
    ptr->SetName(ar[0].csClassName);
    // Properties are applied in the order they are written, which the repeated-key and
    // last-parent-wins tests rely on.
    for (const NUV_EDIT_LEXPROPINFO& prop : ar[0].arPropertyDesc)
        ptr->SetProp(prop);
    return ptr;
}

// "kind:value|value" for every variant of a tag attribute: S strings, C class names, V variables.
std::string DumpTagAttr(const CNUVLexoraLexVariantPtrArrayExAutomat& attr)
{
    std::string strOut;
    for (int i = 0; i < attr.GetSize(); i++)
    {
        // A space separates variants and '|' separates the strings within one variant, so "S:a
        // V:@eol S:b" means three variants where "S:a|b" means one.
        const CNUVLexoraLexVariant& v = *attr.GetAt(i);
        strOut += i ? " " : "";
        // A variable variant is printed by its name alone; its string list is never read.
        if (v.m_nKind == nuvVarKindVariable)
        {
            strOut += "V:" + v.m_Variable.m_strName.Str();
            continue;
        }
        // Every kind other than strings and variables prints as "C:", which is how class-name
        // variants show.
        strOut += v.m_nKind == nuvVarKindStrings ? "S:" : "C:";
        for (int j = 0; j < v.m_arStrings.GetSize(); j++)
            strOut += (j ? "|" : "") + v.m_arStrings[j].Str();
    }
    return strOut;
}

struct TagValueCase
{
    const char* pszName;
    const char* pszLine;
    const char* pszAttr;      // lower-cased key
    const char* pszExpected;  // DumpTagAttr
};
void PrintTo(const TagValueCase& c, std::ostream* os) { *os << c.pszName; }

class TagValuesTest : public ::testing::TestWithParam<TagValueCase>
{
};

TEST_P(TagValuesTest, AcceptsTheValuesOfTheKeysKind)
{
    const TagValueCase& c = GetParam();
    CNUVLexoraLexClassPtr ptr = ClassOf(std::string(c.pszLine) + "\r\n");
    // FindTagAttr gives null for a key that names no tag attribute; the ASSERT ends the case
    // before the dereference.
    CNUVLexoraLexVariantPtrArrayExAutomat* pAttr = ptr->FindTagAttr(c.pszAttr);
    ASSERT_NE(pAttr, nullptr);
    EXPECT_EQ(DumpTagAttr(*pAttr), c.pszExpected);
    // This holds even when every value was dropped: PlainWordIsIgnoredForATagKey dumps "" yet the
    // attribute still counts as set.
    EXPECT_FALSE(pAttr->IsEmpty()) << "a key written in the scheme marks its attribute as set";
    EXPECT_FALSE(ptr->m_bEmptyAll);
}

// A tag key takes quoted strings and @variables, and a class key takes bare words. A value of the
// wrong kind is dropped and ends the current gathering, so "'a', x, 'b'" gives two variants. The
// separator ' ' dumps as "S: " plus the joining space, which is why the expected text has two
// spaces.
INSTANTIATE_TEST_SUITE_P(
    ParseValues, TagValuesTest,
    ::testing::Values(
        TagValueCase{"StringsAreGatheredIntoOneVariant", "start:tag = 'a', 'b'", "start:tag", "S:a|b"},
        TagValueCase{"VariableStandsAlone", "end:tag = 'a', @eol, 'b'", "end:tag", "S:a V:@eol S:b"},
        TagValueCase{"ClassNamesForClassKeys", "start:CLASS = c_A, c_B", "start:class", "C:c_A|c_B"},
        TagValueCase{"PlainWordIsIgnoredForATagKey", "start:Tag = c_X", "start:tag", ""},
        TagValueCase{"StringIsIgnoredForAClassKey", "end:class = 'c_X', c_Y", "end:class", "C:c_Y"},
        TagValueCase{"IgnoredValueClosesTheGathering", "skip:tag = 'a', x, 'b'", "skip:tag", "S:a S:b"},
        TagValueCase{"SeparatorsTakeStringsAndVariables", "token:end:separators = ' ', @eol",
                     "token:end:separators", "S:  V:@eol"},
        TagValueCase{"InvertedVariableKeepsItsText", "previous:tag = @alpha:not", "previous:tag",
                     "V:@alpha:not"},
        TagValueCase{"LastKeyPartIgnoresCase", "previous:TAG:SEPARATORS = '\\t'", "previous:tag:separators",
                     "S:\t"}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(LexClassTest, RepeatedTagKeysAccumulate)
{
    CNUVLexoraLexClassPtr ptr = ClassOf("token:tag = 'if'\r\ntoken:tag = 'else'\r\n");
    // Two lines with the same key append to each other; the second does not replace the first.
    EXPECT_EQ(DumpTagAttr(ptr->m_TokenTag), "S:if S:else");
    EXPECT_FALSE(ptr->m_bEmptyToken);
    // A tag key that is never written stays empty, and its own flag stays set.
    EXPECT_TRUE(ptr->m_bEmptyStart);
    ptr->PrepareTags();
    // The class has no CaseSensitive line, so "ELSE" matches the stored "else" over all 4 bytes.
    EXPECT_EQ(ptr->m_TokenTag.FindMatch("ELSE", 4, FALSE), 4);  // not case-sensitive by default
}

struct SimpleValueCase
{
    const char* pszName;
    const char* pszLine;
    const char* pszAttr;
    int nKind;
    // Only int cases check nValue, but pszStrings is compared for every kind, so int cases expect
    // "".
    int nValue;               // for nuvVarKindInt
    const char* pszStrings;   // for strings, joined with '|'
};
void PrintTo(const SimpleValueCase& c, std::ostream* os) { *os << c.pszName; }

class SimpleValuesTest : public ::testing::TestWithParam<SimpleValueCase>
{
};

TEST_P(SimpleValuesTest, StoresTypedAttributes)
{
    const SimpleValueCase& c = GetParam();
    CNUVLexoraLexClassPtr ptr = ClassOf(std::string(c.pszLine) + "\r\n");
    // The key is given in a different case from the scheme line ("TXT:COLORFG" against
    // "txt:colorFG"), so the lookup ignores case. With FALSE, the inheritance test shows no parent
    // is consulted.
    const CNUVLexoraLexVariantPtr ptrValue = ptr->GetAttribute(c.pszAttr, FALSE);
    ASSERT_TRUE(ptrValue);
    EXPECT_EQ(ptrValue->m_nKind, c.nKind);
    if (c.nKind == nuvVarKindInt)
    {
        EXPECT_EQ(ptrValue->m_nValue, c.nValue);
    }
    std::string strJoined;
    for (int i = 0; i < ptrValue->m_arStrings.GetSize(); i++)
        strJoined += (i ? "|" : "") + ptrValue->m_arStrings[i].Str();
    EXPECT_EQ(strJoined, c.pszStrings);
}

// Colours are written 0xRRGGBB and stored with the outer bytes swapped: 0x0000FF becomes 0xFF0000.
// The base of an integer follows its prefix, and parsing stops at the first character that is not
// a digit. A quoted value loses its quotes, but among several values each keeps its text as
// written. An overflowing number saturates to the all-ones pattern, which reads back as -1.
INSTANTIATE_TEST_SUITE_P(
    SetPropSimple, SimpleValuesTest,
    ::testing::Values(
        SimpleValueCase{"ColourIsStoredBlueInTheThirdByte", "txt:colorFG = 0x0000FF", "TXT:COLORFG", nuvVarKindInt,
                        0xFF0000, ""},
        SimpleValueCase{"DecimalInteger", "Collapsable = 2", "collapsable", nuvVarKindInt, 2, ""},
        SimpleValueCase{"OctalInteger", "RecurrenceDepth = 010", "recurrencedepth", nuvVarKindInt, 8, ""},
        SimpleValueCase{"NegativeHexInteger", "x = -0x10", "x", nuvVarKindInt, -16, ""},
        SimpleValueCase{"NoNumberIsZero", "x = abc", "x", nuvVarKindInt, 0, ""},
        SimpleValueCase{"NumberStopsAtTheFirstOtherCharacter", "x = 12ab", "x", nuvVarKindInt, 12, ""},
        SimpleValueCase{"QuotedValueIsAString", "CollapsedText = '/**/'", "collapsedtext", nuvVarKindStrings, 0,
                        "/**/"},
        SimpleValueCase{"EndClassParentKeepsItsWord", "End:Class:Parent = this", "end:class:parent",
                        nuvVarKindStrings, 0, "this"},
        SimpleValueCase{"SeveralValuesAreStringsAsWritten", "DisplayName = a, 'b c'", "displayname",
                        nuvVarKindStrings, 0, "a|'b c'"},
        SimpleValueCase{"HugeNumberSaturates", "x = 99999999999999999999", "x", nuvVarKindInt, -1, ""}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(LexClassTest, ParentAndChildrenLinesSetKindsAndNames)
{
    CNUVLexoraLexClassPtr ptr = ClassOf("parent = c_A, c_B\r\nchildren = c_C\r\n");
    EXPECT_EQ(ptr->GetParentInfo().nKind, nuvParentNamed);
    EXPECT_EQ(ptr->GetParentInfo().arNames.GetSize(), 2);
    CStringArray arChildren;
    // GetChildrenInfo returns the kind and fills the array only when one is given; the later calls
    // pass nullptr.
    EXPECT_EQ(ptr->GetChildrenInfo(&arChildren), nuvChildrenListed);
    EXPECT_EQ(arChildren.GetSize(), 1);

    EXPECT_EQ(ClassOf("Parent:DYN = c_A\r\n")->GetParentInfo().nKind, nuvParentDyn);
    EXPECT_EQ(ClassOf("parent:file = <*.c>\r\n")->GetParentInfo().nKind, nuvParentFile);
    // "children = 0" means no children, while a class with no children line accepts any.
    EXPECT_EQ(ClassOf("children = 0\r\n")->GetChildrenInfo(nullptr), nuvChildrenNone);
    EXPECT_EQ(ClassOf("x = 1\r\n")->GetChildrenInfo(nullptr), nuvChildrenAny);
    // The last parent line wins; an unknown second part is an ordinary attribute.
    CNUVLexoraLexClassPtr ptrLast = ClassOf("parent = c_A\r\nparent:dyn = c_B\r\nparent:other = 3\r\n");
    EXPECT_EQ(ptrLast->GetParentInfo().nKind, nuvParentDyn);
    EXPECT_EQ(ptrLast->GetParentInfo().arNames[0], "c_B");
    // An unknown second part after "parent" is stored as an ordinary attribute, readable with a
    // default of 0.
    EXPECT_EQ(ptrLast->GetAttributeInt("parent:other", FALSE, 0), 3);
}

TEST(LexClassTest, VariablesAreLookedUpExactlyAndInvertedByNot)
{
    // Variable names are looked up exactly, so "@ALPHA" below is undefined and matches nothing.
    // The ":NOT" suffix is recognised in any case and inverts the match.
    const CNUVLexoraLexVariable alpha("@alpha");
    EXPECT_EQ(alpha.m_nID, nuvVarAlpha);
    EXPECT_FALSE(alpha.IsInverted());
    EXPECT_TRUE(alpha.IsMatch('Q'));
    const CNUVLexoraLexVariable notAlpha("@alpha:NOT");
    EXPECT_TRUE(notAlpha.IsInverted());
    EXPECT_TRUE(notAlpha.IsMatch('1'));
    EXPECT_FALSE(notAlpha.IsMatch('q'));
    const CNUVLexoraLexVariable upper("@ALPHA");
    EXPECT_EQ(upper.m_nID, nuvVarUndefined);
    EXPECT_FALSE(upper.IsMatch('a'));
    EXPECT_EQ(CNUVLexoraLexVariable::GetCharsOf(nuvVarSpecs).GetLength(), 32);
    EXPECT_EQ(CNUVLexoraLexVariable("@eol").GetChars(), "\r\n");
    EXPECT_EQ(CNUVLexoraLexVariable("@hexdigit").GetChars().GetLength(), 22);
}

TEST(LexClassTest, QueryAttributeAnswersNameAndTagAttributes)
{
    CNUVLexoraLexClassPtr ptr = ClassOf("start:tag = 'x'\r\n");
    // NAME is answered as a class-names variant that holds the class's own name.
    const CNUVLexoraLexVariantPtr ptrName = ptr->QueryAttribute("NAME");
    ASSERT_TRUE(ptrName);
    EXPECT_EQ(ptrName->m_nKind, nuvVarKindClassNames);
    EXPECT_EQ(ptrName->GetFirstString(), "c_T");
    const CNUVLexoraLexVariantPtr ptrTag = ptr->QueryAttribute("Start:Tag");
    ASSERT_TRUE(ptrTag);
    EXPECT_EQ(ptrTag->m_nKind, nuvVarKindTagAttr);
    // A tag attribute comes back as a variant that points at the class's own member, not at a copy
    // of it.
    EXPECT_EQ(ptrTag->m_pObject, &ptr->m_StartTag);
    // An attribute the class does not hold gives a null pointer.
    EXPECT_FALSE(ptr->QueryAttribute("txt:colorFG"));
    EXPECT_FALSE(ptr->QueryAttribute("IsExt=.c")) << "only a file class answers IsExt";
}

TEST(FileClassTest, MatchesExtensionsAgainstItsMasks)
{
    // The masks inside <...> are split on '|' and compared ignoring case, so "*.CPP" accepts
    // ".cpp".
    CNUVLexoraLexClassPtr ptr = ClassOf("parent:file = <*.c|*.CPP|*.h>\r\n", /*bFile=*/TRUE);
    struct
    {
        const char* pszQuery;
        int nExpected;
    } arCases[] = {{"IsExt=.cpp", 1}, {"isext=.Cpp", 1}, {"IsExt=.h", 1}, {"IsExt=.hpp", 0},
                   {"IsExt=cpp", 0},  {"IsExt=", 0},     {"IsExt=.c", 1}};
    for (const auto& c : arCases)
    {
        const CNUVLexoraLexVariantPtr ptrValue = ptr->QueryAttribute(c.pszQuery);
        ASSERT_TRUE(ptrValue) << c.pszQuery;
        EXPECT_EQ(ptrValue->m_nKind, nuvVarKindInt);
        EXPECT_EQ(ptrValue->m_nValue, c.nExpected) << c.pszQuery;
    }
    EXPECT_TRUE(ptr->QueryAttribute("name"));
}

TEST(LexClassTest, AttributesInheritThroughTheRuntimeParent)
{
    CNUVLexoraLexClassPtr ptrParent = ClassOf("CaseSensitive = 1\r\ntxt:colorBK = 0x112233\r\ntxt:Bold = 1\r\n");
    CNUVLexoraLexClassPtr ptrChild = ClassOf("txt:colorFG = 0xFF0000\r\n");
    // Before AddChild the child has no CaseSensitive line and no parent, so it is not case
    // sensitive.
    EXPECT_FALSE(ptrChild->IsCaseSensitive());
    ptrParent->AddChild(ptrChild.Get(), FALSE);
    EXPECT_EQ(ptrChild->GetParentInfo().pRuntimeParent, ptrParent.Get());
    EXPECT_TRUE(ptrChild->IsCaseSensitive());
    // The child reads the flag through its runtime parent; GetAttribute with FALSE still finds
    // nothing on the child itself.
    EXPECT_FALSE(ptrChild->GetAttribute("CaseSensitive", FALSE));
    // Both classes are named c_T, and the parent is found rather than the child, so the search
    // starts above the caller and compares names ignoring case.
    EXPECT_EQ(ptrChild->FindAncestor("C_T"), ptrParent.Get());

    NUV_EDIT_TEXTATTRIBUTES attr;
    attr.clrSelBK = NUVRgb(1, 2, 3);
    // The foreground comes from the child, the background from the parent, and colours set nowhere
    // keep the record's own values.
    ptrChild->GetTextAttributes(attr);
    EXPECT_EQ(attr.clrFG, NUVRgb(0xFF, 0, 0));
    EXPECT_EQ(attr.clrBK, NUVRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(attr.clrSelFG, NUV_COLOR_NOTSET);
    EXPECT_EQ(attr.clrSelBK, NUVRgb(1, 2, 3)) << "a colour that is not set leaves the record's";
    EXPECT_EQ(attr.nWeight, NUV_ATTR_NOTSET) << "font flags are the class's own";
    EXPECT_EQ(attr.nItalic, NUV_ATTR_NOTSET);

    NUV_EDIT_TEXTATTRIBUTES parentAttr;
    ptrParent->GetTextAttributes(parentAttr);
    // The parent's txt:Bold = 1 gives weight 700, yet the child gets NUV_ATTR_NOTSET, so font
    // flags are not inherited.
    EXPECT_EQ(parentAttr.nWeight, 700);
}

TEST(LexClassTest, BoldZeroAndNoBoldBothLeaveTheWeightUnset)
{
    for (const char* pszBody : {"txt:Bold = 0\r\n", "x = 1\r\n"})
    {
        NUV_EDIT_TEXTATTRIBUTES attr;
        // The preset 400 shows that both bodies overwrite the weight with NUV_ATTR_NOTSET instead
        // of leaving it alone.
        attr.nWeight = 400;
        ClassOf(pszBody)->GetTextAttributes(attr);
        EXPECT_EQ(attr.nWeight, NUV_ATTR_NOTSET) << pszBody;
        EXPECT_EQ(attr.nUnderline, NUV_ATTR_NOTSET);
    }
}

TEST(LexClassTest, CachedFlagsWaitForAReset)
{
    CNUVLexoraLexClassPtr ptr = ClassOf("Collapsable = 2\r\nRestartRunLoop = 0\r\nEnd:Class:Parent = this\r\n");
    EXPECT_EQ(ptr->IsCollapsable(), 2);
    EXPECT_FALSE(ptr->IsRestartRunLoop());
    EXPECT_TRUE(ptr->IsEndClassParentThis());
    NUV_EDIT_TEXTATTRIBUTES attr;
    // This first call fills the cached text attributes; the colour is unset because no colour line
    // exists.
    ptr->GetTextAttributes(attr);
    EXPECT_EQ(attr.clrFG, NUV_COLOR_NOTSET);
    // SetAttribute drops the cached values, so the next reads below see 0x123 and 1 without any
    // explicit reset.
    ptr->SetAttribute("txt:colorFG", CNUVLexoraLexVariant::NewInt(0x123));
    ptr->SetAttribute("Collapsable", CNUVLexoraLexVariant::NewInt(1));
    ptr->GetTextAttributes(attr);
    EXPECT_EQ(attr.clrFG, 0x123u) << "attribute changes drop the cached text attributes";
    EXPECT_EQ(ptr->IsCollapsable(), 1);
    // RestartRunLoop is TRUE when the scheme does not write it.
    EXPECT_TRUE(ClassOf("x = 1\r\n")->IsRestartRunLoop());
}

TEST(LexClassTest, CopyAndRemoveAttributesByPrefix)
{
    CNUVLexoraLexClassPtr ptrSource = ClassOf("txt:colorFG = 0x010203\r\ntxt:Bold = 1\r\nCollapsable = 1\r\n");
    CNUVLexoraLexClassPtr ptr = ClassOf("txt:Italic = 1\r\nParseOnScreen = 1\r\n");
    // The prefix is matched ignoring case. The target's "txt:" attributes are replaced, which
    // removes Italic, while Collapsable is not copied and ParseOnScreen is kept.
    ptr->CopyAttributes(*ptrSource, "TXT:");
    EXPECT_FALSE(ptr->GetAttribute("txt:Italic", FALSE));
    EXPECT_TRUE(ptr->GetAttribute("txt:Bold", FALSE));
    EXPECT_TRUE(ptr->GetAttribute("txt:colorFG", FALSE));
    EXPECT_FALSE(ptr->GetAttribute("Collapsable", FALSE));
    EXPECT_TRUE(ptr->GetAttribute("ParseOnScreen", FALSE));
    // An empty prefix matches every attribute.
    ptr->RemoveAttributes("");
    EXPECT_EQ(ptr->GetAttributeCount(), 0);
}

TEST(LexClassTest, CloneCopiesEverythingButTheChildren)
{
    CNUVLexoraLexClassPtr ptr = ClassOf("parent:file = <*.x>\r\nstart:tag = 'a'\r\nchildren = c_A\r\nq = 5\r\n", TRUE);
    CNUVLexoraLexClassPtr ptrChild = ClassOf("q = 1\r\n");
    // With TRUE the child is added as a dynamic child. Adding the class to itself with FALSE
    // records a self child, as the last check on the original shows.
    ptr->AddChild(ptrChild.Get(), TRUE);
    ptr->AddChild(ptr.Get(), FALSE);
    CNUVLexoraLexClassPtr ptrCopy = ptr->Clone();
    EXPECT_NE(dynamic_cast<CNUVLexoraLexClass_file*>(ptrCopy.Get()), nullptr);
    EXPECT_EQ(ptrCopy->GetName(), "c_T");
    EXPECT_EQ(ptrCopy->GetAttributeInt("q", FALSE, 0), 5);
    EXPECT_EQ(DumpTagAttr(ptrCopy->m_StartTag), "S:a");
    EXPECT_FALSE(ptrCopy->m_bEmptyStart);
    EXPECT_EQ(ptrCopy->GetChildrenInfo(nullptr), nuvChildrenListed);
    // The clone keeps the subclass, name, attributes, tag attributes and children line, but has no
    // dynamic or self children.
    EXPECT_TRUE(ptrCopy->GetDynamicChildren().IsEmpty());
    EXPECT_TRUE(ptrCopy->GetSelfChildren().IsEmpty());
    EXPECT_EQ(ptr->GetSelfChildren().GetSize(), 1);
}

TEST(LexClassTest, ChildOutlivingItsParentStopsInheriting)
{
    CNUVLexoraLexClassPtr ptrChild = ClassOf("x = 1\r\n");
    {
        CNUVLexoraLexClassPtr ptrParent = ClassOf("CaseSensitive = 1\r\n");
        ptrParent->AddChild(ptrChild.Get(), FALSE);
        EXPECT_TRUE(ptrChild->IsCaseSensitive());
    }
    // When the parent is destroyed, the child's runtime-parent pointer is cleared.
    EXPECT_EQ(ptrChild->GetParentInfo().pRuntimeParent, nullptr);
    // The reset makes the cached flag be read again, now without the parent.
    ptrChild->ResetCachedFlags();
    EXPECT_FALSE(ptrChild->IsCaseSensitive());
}

TEST(LexClassTest, ParsesIntegersWithAutomaticBase)
{
    EXPECT_EQ(NUVLexParseInteger("0x1F"), 31);
    EXPECT_EQ(NUVLexParseInteger("0X1f"), 31);
    EXPECT_EQ(NUVLexParseInteger("017"), 15);
    // Octal parsing stops at the first digit that is not octal, so "019" reads only "01" and gives
    // 1.
    EXPECT_EQ(NUVLexParseInteger("019"), 1);
    EXPECT_EQ(NUVLexParseInteger("+42"), 42);
    EXPECT_EQ(NUVLexParseInteger("-7"), -7);
    EXPECT_EQ(NUVLexParseInteger("0x"), 0);
    EXPECT_EQ(NUVLexParseInteger(""), 0);
    // A value beyond the int range keeps the all-ones pattern, which reads back as -1.
    EXPECT_EQ(NUVLexParseInteger("0xFFFFFFFF"), -1);
}
}
