/*
 * Tests the class schema: loading parsed descriptions and building instance trees from parent,
 * dynamic-parent and children rules, in a full form and a background form that leaves out
 * ParseOnScreen classes. It also covers build limits, active tag sets, case sensitivity, cloning,
 * themes, concurrent readers and scheme checks. Trees are compared as text from
 * NUVLexTestDumpTrees: one indented line per instance, with its ClassID after '#' and flags such
 * as "dyn" and "self". LoadAndBuild and FindChild cover the usual setup and lookup.
 */
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "support/LexerTestSupport.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// Loads a scheme text and builds it; returns Build's result.
BOOL LoadAndBuild(CNUVLexoraLexClassSchema& schema, const std::string& strText)
{
    // LoadClasses only stores the descriptions; Build makes the trees, and can be run again later
    // on the same classes.
    schema.LoadClasses(CNUVLexoraLexCfgFileReader::Parse(strText));
    return schema.Build();
}

// Searches the static children first, then the dynamic ones, comparing names without case. Returns
// the first match, or null if there is none.
CNUVLexoraLexClass* FindChild(const CNUVLexoraLexClass& instance, const char* pszName)
{
    for (const CNUVLexoraLexClassPtrArray* pList : {&instance.GetChildren(), &instance.GetDynamicChildren()})
        for (const CNUVLexoraLexClassPtr& ptr : *pList)
            if (ptr->GetName().CompareNoCase(pszName) == 0)
                return ptr.Get();
    return nullptr;
}

// The braces scheme used by several tests. c_File is the root, c_Comment is a static child,
// c_Block is dynamic and nests in itself, and c_Word is dynamic and ParseOnScreen.
const char* const c_pszBraces =
    "lexClass: name = c_File\r\nparent:file = <*.x>\r\n"
    "lexClass: name = c_Block\r\nparent:dyn = c_File, c_Block\r\nstart:tag = '{'\r\nend:tag = '}'\r\n"
    "lexClass: name = c_Comment\r\nparent = c_File\r\nstart:tag = '/*'\r\nend:tag = '*/'\r\n"
    "lexClass: name = c_Word\r\nparent:dyn = c_File\r\nParseOnScreen = 1\r\ntoken:tag = 'if'\r\n";

// Without a parent:file class, Build still succeeds but yields no roots, while the loaded class
// stays in the pre-build list.
TEST(ClassSchemaTest, SchemeWithoutFileClassBuildsNoTree)
{
    CNUVLexoraLexClassSchema schema;
    EXPECT_TRUE(LoadAndBuild(schema, "lexClass: name = c_A\r\nstart:tag = 'a'\r\n"));
    EXPECT_TRUE(schema.GetRoots(FALSE).IsEmpty());
    EXPECT_TRUE(schema.GetRoots(TRUE).IsEmpty());
    EXPECT_EQ(schema.GetPreBuildClasses().GetSize(), 1);
}

TEST(ClassSchemaTest, BuildsFullAndBackgroundTrees)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema, c_pszBraces));
    // c_Block names itself: one instance that nests in itself. The dynamic classes also occur in
    // c_Comment, which occurs in c_File, and in each other; c_Word, whose ancestors include what it
    // names, may nest in itself like c_Block.
    EXPECT_EQ(NUVLexTestDumpTrees(schema.GetRoots(FALSE)),
              "c_File #1\n"
              "  c_Comment #2\n"
              "    c_Block #3 dyn self\n"
              "      c_Word #4 dyn self\n"
              "    c_Word #5 dyn self\n"
              "      c_Block #6 dyn self\n"
              "  c_Block #7 dyn self\n"
              "    c_Word #8 dyn self\n"
              "  c_Word #9 dyn self\n"
              "    c_Block #10 dyn self\n");
    // ParseOnScreen classes (with what they hold) are parsed only on screen; copies keep their ClassID.
    EXPECT_EQ(NUVLexTestDumpTrees(schema.GetRoots(TRUE)),
              "c_File #1\n"
              "  c_Comment #2\n"
              "    c_Block #3 dyn self\n"
              "  c_Block #7 dyn self\n");
    // Ten instances in the full tree. The background tree drops every c_Word instance together
    // with what it holds (#4, #5, #6, #8, #9, #10) and keeps IDs 1, 2, 3 and 7.
    EXPECT_EQ(schema.GetInstanceCount(), 10);
}

// The dynamic c_Url also appears under c_Note, which is nested in c_X. It does not appear under
// c_Quiet, whose children list names only c_Other, a class that does not exist, so c_Quiet gets no
// children.
TEST(ClassSchemaTest, DynamicParentReachesClassesNestedInTheParent)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema,
                             "lexClass: name = c_F\r\nparent:file = <*.x>\r\n"
                             "lexClass: name = c_X\r\nparent = c_F\r\nstart:tag = 'x'\r\n"
                             "lexClass: name = c_Note\r\nparent = c_X\r\nstart:tag = '#'\r\n"
                             "lexClass: name = c_Quiet\r\nparent = c_X\r\nchildren = c_Other\r\nstart:tag = '!'\r\n"
                             "lexClass: name = c_Url\r\nparent:dyn = c_X\r\nstart:tag = 'http:'\r\n"));
    EXPECT_EQ(NUVLexTestDumpTrees(schema.GetRoots(FALSE)),
              "c_F #1\n"
              "  c_X #2\n"
              "    c_Note #3\n"
              "      c_Url #4 dyn self\n"
              "    c_Quiet #5\n"
              "    c_Url #6 dyn self\n");
}

// children = 0 on c_Key keeps out c_In, though it names c_Key as both static and dynamic parent.
// It also keeps out c_In2, whose "C_KEY" shows that parent names match without case.
TEST(ClassSchemaTest, ChildrenZeroForbidsEveryChild)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema,
                             "lexClass: name = c_F\r\nparent:file = <*.x>\r\n"
                             "lexClass: name = c_Key\r\nparent = c_F\r\nchildren = 0\r\ntoken:tag = 'if'\r\n"
                             "lexClass: name = c_In\r\nparent = c_Key\r\nparent:dyn = c_Key\r\nstart:tag = 'a'\r\n"
                             "lexClass: name = c_In2\r\nparent = C_KEY\r\nstart:tag = 'b'\r\n"));
    EXPECT_EQ(NUVLexTestDumpTrees(schema.GetRoots(FALSE)), "c_F #1\n  c_Key #2\n");
}

// With RecurrenceDepth 2, c_A appears twice on one path (#2 and #4). c_B, taking its parent's
// depth, also appears twice, and no third c_A is built.
TEST(ClassSchemaTest, RecurrenceDepthAllowsThatManyCopiesOnOnePath)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema,
                             "lexClass: name = c_F\r\nparent:file = <*.x>\r\n"
                             "lexClass: name = c_A\r\nparent = c_F, c_B\r\nRecurrenceDepth = 2\r\nstart:tag = 'a'\r\n"
                             "lexClass: name = c_B\r\nparent = c_A\r\nstart:tag = 'b'\r\n"));
    // c_B has no RecurrenceDepth of its own and takes its parent instance's.
    EXPECT_EQ(NUVLexTestDumpTrees(schema.GetRoots(FALSE)),
              "c_F #1\n"
              "  c_A #2\n"
              "    c_B #3\n"
              "      c_A #4\n"
              "        c_B #5\n");
}

// Hitting a build cap makes Build return FALSE and leaves both root lists empty, though the
// pre-build classes stay: 13 in the wide case.
TEST(ClassSchemaTest, UnboundedSchemeStopsAtTheCapAndColoursNothing)
{
    // Two classes nesting in each other a million times.
    CNUVLexoraLexClassSchema deep;
    EXPECT_FALSE(LoadAndBuild(deep,
                              "lexClass: name = c_F\r\nparent:file = <*.x>\r\n"
                              "lexClass: name = c_A\r\nparent = c_F, c_B\r\nRecurrenceDepth = 1000000\r\n"
                              "lexClass: name = c_B\r\nparent = c_A\r\nRecurrenceDepth = 1000000\r\n"));
    EXPECT_TRUE(deep.GetRoots(FALSE).IsEmpty());
    EXPECT_TRUE(deep.GetRoots(TRUE).IsEmpty());

    // Twelve classes that may each occur in every other one: every order of them is a path.
    std::string strWide = "lexClass: name = c_F\r\nparent:file = <*.x>\r\n";
    std::string strParents = "c_F";
    for (int i = 0; i < 12; i++)
        strParents += ", c_" + std::to_string(i);
    for (int i = 0; i < 12; i++)
        strWide += "lexClass: name = c_" + std::to_string(i) + "\r\nparent:dyn = " + strParents +
                   "\r\nstart:tag = '" + std::to_string(i) + "'\r\n";
    CNUVLexoraLexClassSchema wide;
    EXPECT_FALSE(LoadAndBuild(wide, strWide));
    EXPECT_TRUE(wide.GetRoots(FALSE).IsEmpty());
    EXPECT_EQ(wide.GetPreBuildClasses().GetSize(), 13);

    // Lower bounds: the braces scheme has ten instances at most three deep.
    CNUVLexoraLexClassSchema bounded;
    // The limits are instance count and depth. Nine instances are too few for the ten the braces
    // scheme needs. Build runs again on the already-loaded classes after each change of limits.
    // The depth limit counts the root level, so the four levels c_File, c_Comment, c_Block, c_Word
    // fail at 3 and pass at 4.
    bounded.SetBuildLimits(9, 64);
    EXPECT_FALSE(LoadAndBuild(bounded, c_pszBraces));
    bounded.SetBuildLimits(10, 3);
    EXPECT_FALSE(bounded.Build());
    bounded.SetBuildLimits(10, 4);
    EXPECT_TRUE(bounded.Build());
    EXPECT_EQ(bounded.GetInstanceCount(), 10);
}

// A class's active tag set gathers the start tags and token words that can begin something in its
// subtree, plus its own end tag. FindMatch returns the matched length, or 0 on no match. The root
// lacks '}', because only c_Block ends with it.
TEST(ClassSchemaTest, CollectsActiveTagsOfTheSubtree)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema, c_pszBraces));
    CNUVLexoraLexClass& root = *schema.GetRoots(FALSE)[0];
    // Leading: the start tags and token words that can begin something inside the file block.
    EXPECT_EQ(root.GetActiveStartTagCount(), 3);  // '/*', '{', 'if', each once
    const CNUVLexoraLexVariantPtrArrayExAutomat& active = root.GetActiveTagSet();
    EXPECT_EQ(active.FindMatch("/*", 2, TRUE), 2);
    EXPECT_EQ(active.FindMatch("{", 1, TRUE), 1);
    EXPECT_EQ(active.FindMatch("IF", 2, TRUE), 2);
    EXPECT_EQ(active.FindMatch("}", 1, TRUE), 0);

    CNUVLexoraLexClass& block = *FindChild(root, "c_Block");
    // Own start tag, the word of its child, then its end tag.
    EXPECT_EQ(block.GetActiveStartTagCount(), 2);
    EXPECT_EQ(block.GetActiveTagSet().GetSize(), 3);
    EXPECT_EQ(block.GetActiveTagSet().FindMatch("}", 1, TRUE), 1);

    CNUVLexoraLexClass& bgRoot = *schema.GetRoots(TRUE)[0];
    // The background tree holds no c_Word, so its root has neither "if" nor that word's start-tag
    // count.
    EXPECT_EQ(bgRoot.GetActiveStartTagCount(), 2) << "the background tree has no token class";
    EXPECT_EQ(bgRoot.GetActiveTagSet().FindMatch("if", 2, TRUE), 0);
}

// c_K has no CaseSensitive of its own and takes c_F's 1, so "if" does not match its 'If'. c_L's
// own 0 makes "iF" match.
TEST(ClassSchemaTest, PreparedAutomataFollowCaseSensitivity)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema,
                             "lexClass: name = c_F\r\nparent:file = <*.x>\r\nCaseSensitive = 1\r\n"
                             "lexClass: name = c_K\r\nparent = c_F\r\ntoken:tag = 'If'\r\n"
                             "lexClass: name = c_L\r\nparent = c_F\r\nCaseSensitive = 0\r\ntoken:tag = 'If'\r\n"));
    CNUVLexoraLexClass& root = *schema.GetRoots(FALSE)[0];
    EXPECT_EQ(FindChild(root, "c_K")->m_TokenTag.FindMatch("if", 2, FALSE), 0) << "inherits CaseSensitive";
    EXPECT_EQ(FindChild(root, "c_K")->m_TokenTag.FindMatch("If", 2, FALSE), 2);
    EXPECT_EQ(FindChild(root, "c_L")->m_TokenTag.FindMatch("iF", 2, FALSE), 2);
}

// Clone makes a deep copy. Root pointers and pre-build classes differ, and runtime parents and
// self-children point into the copy. The copy's automata still match after the original's
// RemoveAll. FindPreBuildClass matches names without case.
TEST(ClassSchemaTest, CloneIsAnIndependentCopy)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema, c_pszBraces));
    CNUVLexoraLexClassSchema copy;
    ASSERT_TRUE(schema.Clone(copy));
    EXPECT_EQ(NUVLexTestDumpTrees(copy.GetRoots(FALSE)), NUVLexTestDumpTrees(schema.GetRoots(FALSE)));
    EXPECT_EQ(NUVLexTestDumpTrees(copy.GetRoots(TRUE)), NUVLexTestDumpTrees(schema.GetRoots(TRUE)));
    EXPECT_NE(copy.GetRoots(FALSE)[0].Get(), schema.GetRoots(FALSE)[0].Get());
    EXPECT_NE(copy.FindPreBuildClass("c_block").Get(), schema.FindPreBuildClass("c_block").Get());
    CNUVLexoraLexClass* pBlock = FindChild(*copy.GetRoots(FALSE)[0], "c_Block");
    EXPECT_EQ(pBlock->GetParentInfo().pRuntimeParent, copy.GetRoots(FALSE)[0].Get());
    EXPECT_EQ(pBlock->GetSelfChildren()[0], pBlock);
    EXPECT_EQ(pBlock->m_StartTag.FindMatch("{", 1, FALSE), 1);
    schema.RemoveAll();
    EXPECT_EQ(copy.GetRoots(FALSE)[0]->GetActiveTagSet().FindMatch("{", 1, TRUE), 1);
}

// Themes are looked up without case ("bold" finds "Bold") and are applied in place, so the keyword
// reference stays valid. In the Bold theme, c_K's weight comes from its own section and its colour
// from the parent theme Base's c_K section, not from Bold's c_F colour. Attributes the theme
// leaves unset keep the scheme's values.
TEST(ClassSchemaTest, ThemeColoursReplaceSchemeColoursUntilRemoved)
{
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema,
                             "lexClass: name = c_F\r\nparent:file = <*.x>\r\ntxt:colorFG = 0x000000\r\n"
                             "lexClass: name = c_K\r\nparent = c_F\r\ntoken:tag = 'if'\r\ntxt:Bold = 0\r\n"
                             "txt:colorBK = 0x0000FF\r\n"));
    CNUVLexoraColorThemesManager themes;
    themes.AddThemeFromText("Base", "[c_K]\r\ncolorFG=0xAA1100\r\n");
    themes.AddThemeFromText("Bold", "[Main]\r\nParentSchema=Base\r\n[c_K]\r\nBold=1\r\n[c_F]\r\ncolorFG=0x010203\r\n");
    themes.AddThemeFromText("Empty", "; nothing\r\n");

    CNUVLexoraLexClass& keyword = *FindChild(*schema.GetRoots(FALSE)[0], "c_K");
    NUV_EDIT_TEXTATTRIBUTES attr;
    schema.ApplyTheme(themes.GetTheme("bold").Get());
    keyword.GetTextAttributes(attr);
    EXPECT_EQ(attr.nWeight, 700);
    EXPECT_EQ(attr.clrFG, NUVRgb(0xAA, 0x11, 0x00)) << "inherited from the parent theme's section";
    EXPECT_EQ(attr.clrBK, NUVRgb(0, 0, 0xFF)) << "the scheme's colour stays where the theme says nothing";
    NUV_EDIT_TEXTATTRIBUTES bgAttr;
    FindChild(*schema.GetRoots(TRUE)[0], "c_K")->GetTextAttributes(bgAttr);
    EXPECT_EQ(bgAttr.nWeight, 700) << "the background trees are themed too";

    // A theme with no sections takes every theme value away. c_K's foreground then falls back to
    // c_F's scheme colour, and ApplyTheme(nullptr) keeps the scheme's own background.
    schema.ApplyTheme(themes.GetTheme("Empty").Get());
    NUV_EDIT_TEXTATTRIBUTES plain;
    keyword.GetTextAttributes(plain);
    EXPECT_EQ(plain.nWeight, NUV_ATTR_NOTSET);
    EXPECT_EQ(plain.clrFG, NUVRgb(0, 0, 0)) << "c_K inherits the file class's scheme colour again";
    schema.ApplyTheme(nullptr);
    keyword.GetTextAttributes(plain);
    EXPECT_EQ(plain.clrBK, NUVRgb(0, 0, 0xFF));
}

// The appended lines follow c_Word's lines, so the colour and Collapsable belong to c_Word. Four
// threads read attributes, cached flags and matches at once, and each now and then clears the
// cached flags while the others read. All results must stay the same. "if(" matches only its first
// two characters.
TEST(ClassSchemaTest, ReadersOfABuiltSchemaMayRunAtOnce)
{
    // A parser thread matches and asks for cached flags while painting asks for text attributes.
    CNUVLexoraLexClassSchema schema;
    ASSERT_TRUE(LoadAndBuild(schema, std::string(c_pszBraces) + "txt:colorFG = 0x00FF00\r\nCollapsable = 1\r\n"));
    CNUVLexoraLexClass& root = *schema.GetRoots(FALSE)[0];
    CNUVLexoraLexClass& word = *FindChild(root, "c_Word");
    std::vector<std::thread> arThreads;
    for (int t = 0; t < 4; t++)
    {
        arThreads.emplace_back([&root, &word] {
            for (int i = 0; i < 500; i++)
            {
                NUV_EDIT_TEXTATTRIBUTES attr;
                word.GetTextAttributes(attr);
                ASSERT_EQ(attr.clrFG, NUVRgb(0, 0xFF, 0));
                ASSERT_EQ(word.IsCollapsable(), 1);
                ASSERT_FALSE(word.IsCaseSensitive());
                ASSERT_EQ(root.GetActiveTagSet().FindMatch("if(", 3, TRUE), 2);
                if (i % 100 == 0)
                    word.ResetCachedFlags();
            }
        });
    }
    for (std::thread& thread : arThreads)
        thread.join();
}

TEST(ClassSchemaTest, ChecksWhatASchemeSaysToNoEffect)
{
    const CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse(
        "lexClass: name = c_F\r\nparent:file = <*.x>\r\n"
        "lexClass: name = c_A\r\nparent = c_F, c_Missing\r\nstart:Tag = c_X\r\nend:tag = @nothing, '}'\r\n"
        "start:class = c_F\r\nchildren = 0\r\n"
        "lexClass: name = C_a\r\n");
    CStringArray arMessages;
    CNUVLexoraLexClassSchema::CheckClasses(infos, arMessages);
    ASSERT_EQ(arMessages.GetSize(), 4);
    EXPECT_EQ(arMessages[0], "C_a, line 9: the class name is used twice");
    EXPECT_EQ(arMessages[1], "c_A, line 4: no class is named c_Missing of parent");
    EXPECT_EQ(arMessages[2], "c_A, line 5: ignored value c_X of start:Tag");
    EXPECT_EQ(arMessages[3], "c_A, line 6: undefined variable @nothing of end:tag");
}
}
