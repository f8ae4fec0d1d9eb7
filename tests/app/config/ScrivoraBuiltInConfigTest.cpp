/*
 * Checks the built-in C/C++ configuration in both its variants, the plain one and the reload one,
 * by loading it the way the application does. BuiltInConfig parses the scheme text into class
 * infos, loads and builds the schema, then adds the Default and Alternative themes from one theme
 * text. The tests then look at the result from several sides: line endings, class names and
 * diagnostics, a golden dump of the class trees, word lists and separators, and theme colours with
 * their inheritance. They also check exactly how the reload text differs, that rewriting a scheme
 * file changes only the edited value, and that the word-list getters check their bounds.
 */
#include "app/config/ScrivoraBuiltInConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"
#include "support/LexerTestSupport.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// Every line ends in CR LF, the last one included, and no CR or LF stands alone.
void ExpectCrLfLines(const CString& strText, const char* pszWhat)
{
    // Bound by const reference, so the loop reads strText's characters whether Str() returns a
    // reference or a temporary.
    const std::string& s = strText.Str();
    // ASSERT rather than EXPECT: on failure it leaves the helper, so substr(s.size() - 2) never
    // runs on a text shorter than two characters.
    ASSERT_GE(s.size(), 2u) << pszWhat;
    EXPECT_EQ(s.substr(s.size() - 2), "\r\n") << pszWhat;
    for (size_t i = 0; i < s.size(); i++)
    {
        // Each CR must have an LF right after it, and each LF a CR right before it. "a\r\nb\r\n"
        // passes; "a\nb\r\n" fails at 1 on the LF check; "a\r\r\n" fails at 1 on the CR check.
        if (s[i] == '\r')
        {
            ASSERT_TRUE(i + 1 < s.size() && s[i + 1] == '\n') << pszWhat << " at " << i;
        }
        if (s[i] == '\n')
        {
            // The i > 0 test keeps s[i - 1] in range when the text starts with LF.
            ASSERT_TRUE(i > 0 && s[i - 1] == '\r') << pszWhat << " at " << i;
        }
    }
}

// Searches only one level: first the parent's children, then its dynamic children. Returns the
// first instance whose name matches, or nullptr if none does. Most tests dereference the result
// without a check, so a renamed class crashes the test rather than failing it.
CNUVLexoraLexClass* FindInstance(const CNUVLexoraLexClass& parent, const char* pszName)
{
    for (const CNUVLexoraLexClassPtrArray* pList : {&parent.GetChildren(), &parent.GetDynamicChildren()})
        for (const CNUVLexoraLexClassPtr& ptr : *pList)
            if (ptr->GetName() == pszName)
                return ptr.Get();
    return nullptr;
}

// Number of strings in an attribute's values.
int CountWords(const CNUVLexoraLexVariantPtrArrayExAutomat& attr)
{
    // Only values of the strings kind add to the count, and each adds its string count. For
    // example, values {strings "a","b"} and {strings "c"} give 3, while any other kind adds 0.
    int nWords = 0;
    for (int i = 0; i < attr.GetSize(); i++)
        nWords += attr.GetAt(i)->m_nKind == nuvVarKindStrings ? attr.GetAt(i)->m_arStrings.GetSize() : 0;
    return nWords;
}

// The built-in configuration as the application loads it: the scheme built, the themes listed in
// the configuration index loaded from the theme text, one of them applied.
class BuiltInConfig
{
public:
    // The order is parse, load classes, build. m_bBuilt keeps Build's result so that a test can
    // check it, instead of the constructor failing. Both themes are added from the same theme text
    // under different names; the tests show that each name reads only its own part of it.
    explicit BuiltInConfig(BOOL bReload)
    {
        m_infos = CNUVLexoraLexCfgFileReader::Parse(CScrivoraBuiltInConfig::GetSchemeText(bReload).View());
        m_schema.LoadClasses(m_infos);
        m_bBuilt = m_schema.Build();
        const CString strTheme = CScrivoraBuiltInConfig::GetThemeText(bReload);
        for (const char* pszName : {"Default", "Alternative"})
            m_themes.AddThemeFromText(pszName, strTheme.View());
    }
    // Finds the class by name: the first full root itself if its name matches, otherwise a direct
    // child of that root. For an unknown name, EXPECT_NE records a failure, but default attributes
    // are still returned so the test can go on.
    NUV_EDIT_TEXTATTRIBUTES AttributesOf(const char* pszClass)
    {
        // GetRoots(FALSE) gives the full trees and GetRoots(TRUE) the background ones, as the
        // golden dump labels them. Index 0 assumes at least one root was built.
        const CNUVLexoraLexClass& root = *m_schema.GetRoots(FALSE)[0];
        CNUVLexoraLexClass* pInstance = root.GetName() == pszClass ? m_schema.GetRoots(FALSE)[0].Get()
                                                                    : FindInstance(root, pszClass);
        EXPECT_NE(pInstance, nullptr) << pszClass;
        NUV_EDIT_TEXTATTRIBUTES attr;
        if (pInstance)
            pInstance->GetTextAttributes(attr);
        return attr;
    }

    CNUVLexoraLexClassInfoArray m_infos;
    CNUVLexoraLexClassSchema m_schema;
    CNUVLexoraColorThemesManager m_themes;
    BOOL m_bBuilt = FALSE;
};

// The config index names one scheme, CPP, and two themes, Default and Alternative; these are the
// names BuiltInConfig loads.
TEST(BuiltInConfigTest, TextsUseCarriageReturnLineFeedThroughout)
{
    for (BOOL bReload : {FALSE, TRUE})
    {
        ExpectCrLfLines(CScrivoraBuiltInConfig::GetSchemeText(bReload), bReload ? "reload scheme" : "scheme");
        ExpectCrLfLines(CScrivoraBuiltInConfig::GetThemeText(bReload), bReload ? "reload themes" : "themes");
    }
    EXPECT_EQ(CScrivoraBuiltInConfig::GetConfigText(), "[Schemes]\r\nCPP\r\n[Themes]\r\nDefault\r\nAlternative\r\n");
}

// Every message from CheckClasses becomes a failure carrying its own text. The 13 names must come
// in the order the scheme text defines them.
TEST(BuiltInConfigTest, SchemeLoadsWithoutDiagnostics)
{
    for (BOOL bReload : {FALSE, TRUE})
    {
        BuiltInConfig config(bReload);
        CStringArray arMessages;
        CNUVLexoraLexClassSchema::CheckClasses(config.m_infos, arMessages);
        for (const CString& str : arMessages)
            ADD_FAILURE() << str.Str();
        EXPECT_TRUE(config.m_bBuilt);
        ASSERT_EQ(config.m_infos.GetSize(), 13);
        const char* arNames[] = {"c_CPP", "c_CPPCodeBlock", "c_URL", "c_String", "c_String_char", "c_Str_include",
                                 "c_CPPCommentML", "c_CPPAfxInsertBlock_Start", "c_CPPAfxInsertBlock_End",
                                 "c_CPPAfxInsertBlock", "c_CPPCommentSL", "c_CPPKeywords", "c_CPPDataTypes"};
        for (int i = 0; i < 13; i++)
            EXPECT_EQ(config.m_infos[i].csClassName, arNames[i]);
    }
}

// Compares the dumps of the full and the background trees with the golden file
// lexer/builtin_cpp.trees. Any change to the scheme's tree shape means updating that file.
TEST(BuiltInConfigTest, BuildsTheGoldenClassTrees)
{
    BuiltInConfig config(FALSE);
    NUVLexTestExpectGolden("full:\n" + NUVLexTestDumpTrees(config.m_schema.GetRoots(FALSE)) + "background:\n" +
                               NUVLexTestDumpTrees(config.m_schema.GetRoots(TRUE)),
                           "lexer/builtin_cpp.trees");
}

// FindMatch returns the length matched at the start of the text, or 0 for no match.
// "__multiple_inheritance;" (23 chars) matches 22, the word without the ';'. "#define" gives 0
// because only the reload variant adds it as a keyword. The counts 92 and 21 agree with
// GetKeywordCount and GetDataTypeCount.
TEST(BuiltInConfigTest, KeywordAndDataTypeClassesHoldTheirWords)
{
    BuiltInConfig config(FALSE);
    const CNUVLexoraLexClass& root = *config.m_schema.GetRoots(FALSE)[0];
    const CNUVLexoraLexClass& keywords = *FindInstance(root, "c_CPPKeywords");
    const CNUVLexoraLexClass& types = *FindInstance(root, "c_CPPDataTypes");
    EXPECT_EQ(CountWords(keywords.m_TokenTag), 92);
    EXPECT_EQ(CountWords(types.m_TokenTag), 21);
    EXPECT_EQ(keywords.m_TokenTag.FindMatch("__multiple_inheritance;", 23, FALSE), 22);
    EXPECT_EQ(keywords.m_TokenTag.FindMatch("#define", 7, FALSE), 0);
    EXPECT_EQ(keywords.m_TokenTag.FindMatch("While", 5, FALSE), 0) << "c_CPP is case-sensitive";
    EXPECT_EQ(types.m_TokenTag.FindMatch("LPCTSTR", 7, FALSE), 7);
    // Separators: a quoted tab, a quoted colon and the line ends.
    EXPECT_EQ(keywords.m_TokenStartSeparators.FindMatch("\t", 1, FALSE), 1);
    // A comma may stand before a keyword but does not end one, because it is in the start
    // separators and not in the end separators.
    EXPECT_EQ(keywords.m_TokenStartSeparators.FindMatch(",", 1, FALSE), 1);
    EXPECT_EQ(keywords.m_TokenEndSeparators.FindMatch(",", 1, FALSE), 0);
    EXPECT_EQ(keywords.m_TokenEndSeparators.FindMatch("\n", 1, FALSE), 1);

    const CNUVLexoraLexClass& str = *FindInstance(root, "c_String");
    // The skip tags let an escaped quote and a backslash line continuation stay inside a string.
    // The continuation is 3 chars whether the line end is CR LF or LF CR. The end tag "\r" closes
    // a string at a line end.
    EXPECT_EQ(str.m_SkipTag.FindMatch("\\\"", 2, FALSE), 2);
    EXPECT_EQ(str.m_SkipTag.FindMatch("\\\r\n", 3, FALSE), 3);
    EXPECT_EQ(str.m_SkipTag.FindMatch("\\\n\r", 3, FALSE), 3);
    EXPECT_EQ(str.m_EndTag.FindMatch("\r", 1, FALSE), 1);
    EXPECT_EQ(FindInstance(root, "c_String_char")->m_StartTag.FindMatch("'", 1, FALSE), 1);
    EXPECT_EQ(FindInstance(root, "c_URL")->m_PreviousTag.FindMatch("\\", 1, FALSE), 1);

    // An "IsExt=<ext>" query gives 1 for an extension the scheme claims (.CPP, .rc2) and 0
    // otherwise (.txt).
    const CNUVLexoraLexVariantPtr ptrIsCpp = config.m_schema.GetRoots(FALSE)[0]->QueryAttribute("IsExt=.CPP");
    EXPECT_EQ(ptrIsCpp->m_nValue, 1);
    EXPECT_EQ(config.m_schema.GetRoots(FALSE)[0]->QueryAttribute("IsExt=.rc2")->m_nValue, 1);
    EXPECT_EQ(config.m_schema.GetRoots(FALSE)[0]->QueryAttribute("IsExt=.txt")->m_nValue, 0);
    // Read with default 0, so the 1 proves the scheme sets the global attribute itself.
    EXPECT_EQ(root.GetAttributeInt("global:EditReparceInSeparateThread", FALSE, 0), 1);
}

// The theme text names Default as its own parent, yet the loaded theme has no parent, so no loop
// forms. Colours come from AttributesOf after ApplyTheme. c_CPP has no weight set, while keywords
// and data types get weight 700.
TEST(BuiltInConfigTest, DefaultThemeGivesTheFirstScreensColours)
{
    BuiltInConfig config(FALSE);
    const CNUVLexoraColorThemePtr ptrDefault = config.m_themes.GetTheme("Default");
    EXPECT_EQ(ptrDefault->GetParentTheme(), nullptr) << "the theme text names Default as its own parent";
    config.m_schema.ApplyTheme(ptrDefault.Get());

    const NUV_EDIT_TEXTATTRIBUTES text = config.AttributesOf("c_CPP");
    EXPECT_EQ(text.clrFG, NUVRgb(0, 0, 0));
    EXPECT_EQ(text.clrBK, NUVRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(text.nWeight, NUV_ATTR_NOTSET);

    const NUV_EDIT_TEXTATTRIBUTES keyword = config.AttributesOf("c_CPPKeywords");
    EXPECT_EQ(keyword.clrFG, NUVRgb(0, 0, 0xFF));
    EXPECT_EQ(keyword.nWeight, 700);
    const NUV_EDIT_TEXTATTRIBUTES type = config.AttributesOf("c_CPPDataTypes");
    EXPECT_EQ(type.clrFG, NUVColorFromRRGGBB(0x990099));
    EXPECT_EQ(type.nWeight, 700);
    EXPECT_EQ(config.AttributesOf("c_String").clrFG, NUVColorFromRRGGBB(0xE00000));
    EXPECT_EQ(config.AttributesOf("c_String_char").clrFG, NUVColorFromRRGGBB(0xE00000));
    EXPECT_EQ(config.AttributesOf("c_CPPCommentML").clrFG, NUVColorFromRRGGBB(0x008200));
    EXPECT_EQ(config.AttributesOf("c_CPPCommentSL").clrFG, NUVColorFromRRGGBB(0x008200));

    const NUV_EDIT_TEXTATTRIBUTES url = config.AttributesOf("c_URL");
    EXPECT_EQ(url.clrFG, NUVRgb(0, 0, 0xFF));
    EXPECT_EQ(url.clrBK, NUVColorFromRRGGBB(0xC0FFC0));
    EXPECT_EQ(url.nItalic, 1);
    EXPECT_EQ(url.nUnderline, 1);
    EXPECT_EQ(url.nWeight, NUV_ATTR_NOTSET);
}

// The lookup "alternative" finds the theme added as "Alternative", so GetTheme matched the name
// here regardless of case. The parent is linked to the same Default object that GetTheme returns.
// Default has no colorBK of its own for c_URL, so Alternative's value for it is not read into
// Default.
TEST(BuiltInConfigTest, AlternativeThemeReadsItsOwnPartWithDefaultAsParent)
{
    BuiltInConfig config(FALSE);
    const CNUVLexoraColorThemePtr ptrAlternative = config.m_themes.GetTheme("alternative");
    ASSERT_TRUE(ptrAlternative);
    EXPECT_EQ(ptrAlternative->GetParentName(), "Default");
    EXPECT_EQ(ptrAlternative->GetParentTheme(), config.m_themes.GetTheme("Default").Get());
    EXPECT_EQ(config.m_themes.GetTheme("Default")->GetColorInfo("c_URL", FALSE)->GetValue("colorBK", FALSE), "")
        << "Default reads only its own part";
    // Once Alternative is applied, its own values win: c_URL gets new colours and weight 700.
    // Italic, which Alternative leaves unset, still comes from Default.
    config.m_schema.ApplyTheme(ptrAlternative.Get());
    const NUV_EDIT_TEXTATTRIBUTES url = config.AttributesOf("c_URL");
    EXPECT_EQ(url.clrFG, NUVColorFromRRGGBB(0xAA1100));
    EXPECT_EQ(url.clrBK, NUVColorFromRRGGBB(0xCCFF00));
    EXPECT_EQ(url.nWeight, 700);
    EXPECT_EQ(url.nItalic, 1) << "inherited from Default";
    const NUV_EDIT_TEXTATTRIBUTES comment = config.AttributesOf("c_CPPCommentSL");
    EXPECT_EQ(comment.clrFG, NUVColorFromRRGGBB(0xCCFF00));
    EXPECT_EQ(comment.clrBK, NUVColorFromRRGGBB(0xAA1100));
    EXPECT_EQ(comment.nItalic, 1);
    // What Alternative leaves unset comes from Default.
    EXPECT_EQ(config.AttributesOf("c_CPP").clrBK, NUVRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(config.AttributesOf("c_CPPCommentML").clrFG, NUVColorFromRRGGBB(0x008200));
}

// The reload scheme has 93 keywords: "#define" is added at index 2 after "#else", so GetKeyword(3,
// TRUE) is "#endif". Under Default some colours differ from the plain variant. ApplyTheme(nullptr)
// then removes the theme, which leaves the scheme's own colours: 0xFFFF00 for c_CPPCommentSL and
// 0x909090 for c_CPPAfxInsertBlock.
TEST(BuiltInConfigTest, ReloadVariantDiffersOnlyWhereItShould)
{
    BuiltInConfig config(TRUE);
    const CNUVLexoraLexClass& root = *config.m_schema.GetRoots(FALSE)[0];
    const CNUVLexoraLexClass& keywords = *FindInstance(root, "c_CPPKeywords");
    EXPECT_EQ(CountWords(keywords.m_TokenTag), 93);
    EXPECT_EQ(keywords.m_TokenTag.GetAt(1)->GetFirstString(), "#else");
    EXPECT_EQ(keywords.m_TokenTag.GetAt(2)->GetFirstString(), "#define");
    EXPECT_EQ(CScrivoraBuiltInConfig::GetKeyword(3, TRUE), CString("#endif"));

    config.m_schema.ApplyTheme(config.m_themes.GetTheme("Default").Get());
    EXPECT_EQ(config.AttributesOf("c_CPPAfxInsertBlock_Start").clrFG, NUVRgb(0, 0, 0));
    EXPECT_EQ(config.AttributesOf("c_CPPAfxInsertBlock_End").clrFG, NUVRgb(0, 0, 0));
    EXPECT_EQ(config.AttributesOf("c_CPPDataTypes").nWeight, NUV_ATTR_NOTSET);
    EXPECT_EQ(config.AttributesOf("c_CPP").clrFG, NUVColorFromRRGGBB(0xFF00FF));
    EXPECT_EQ(config.AttributesOf("c_URL").clrFG, NUVColorFromRRGGBB(0x00FFFF));
    EXPECT_EQ(config.AttributesOf("c_CPPCommentSL").clrFG, NUVColorFromRRGGBB(0x0082FF));
    config.m_schema.ApplyTheme(nullptr);
    EXPECT_EQ(config.AttributesOf("c_CPPCommentSL").clrFG, NUVColorFromRRGGBB(0xFFFF00));
    EXPECT_EQ(config.AttributesOf("c_CPPAfxInsertBlock").clrFG, NUVColorFromRRGGBB(0x909090));

    // Apart from those lines the two scheme texts are the same.
    const CString strBuiltIn = CScrivoraBuiltInConfig::GetSchemeText(FALSE);
    const CString strReload = CScrivoraBuiltInConfig::GetSchemeText(TRUE);
    // Rebuilds the reload text from the plain one with four edits: two colour replacements, the
    // inserted "#define" token line after "#else", and the last '1' in the text turned into '0'.
    // If any edit misses, or the texts differ anywhere else, the comparison fails.
    CString strPatched = strBuiltIn;
    strPatched.Replace("= 0x00A000", "= 0x000000");
    strPatched.Replace("= 0x00FFFF", "= 0xFFFF00");
    strPatched.Replace("'#else'\r\n", "'#else'\r\n\ttoken:tag                = '#define'\r\n");
    const int nBold = strPatched.ReverseFind('1');
    strPatched.SetAt(nBold, '0');
    EXPECT_EQ(strPatched, strReload);
}

TEST(BuiltInConfigTest, SchemeFileRewrittenWithOneNewColourChangesOnlyThatValue)
{
    // Written in binary so the CR LF line ends reach the file unchanged.
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "builtin_rewrite.schclass";
    const CString strScheme = CScrivoraBuiltInConfig::GetSchemeText();
    std::ofstream(path, std::ios::binary) << strScheme.Str();
    CNUVLexoraLexClassInfoArray infos = CNUVLexoraLexCfgFileReader::Parse(strScheme.View());
    // Index 11 is c_CPPKeywords in the class order that SchemeLoadsWithoutDiagnostics checks.
    for (NUV_EDIT_LEXPROPINFO& prop : infos[11].arPropertyDesc)  // c_CPPKeywords
        if (prop.GetKey() == "txt:colorFG")
            prop.arPropValue[0] = "0x123456";
    infos.bModified = TRUE;
    CNUVLexoraLexCfgFileReader reader;
    ASSERT_TRUE(reader.RewriteSchemeFile(path.string().c_str(), infos));
    std::stringstream ss;
    {
        // The inner scope closes the stream before the file is removed at the end of the test.
        std::ifstream in(path, std::ios::binary);
        ss << in.rdbuf();
    }
    CString strExpected = strScheme;
    // The expected text is the original with one change. In the first "= 0x0000FF" after the
    // c_CPPKeywords name line, nColour + 2 skips "= " and the 8 characters of "0x0000FF" become
    // "0x123456".
    const int nKeywords = strExpected.Find("name                     = c_CPPKeywords");
    const int nColour = strExpected.Find("= 0x0000FF", nKeywords);
    ASSERT_GT(nColour, nKeywords);
    strExpected.Delete(nColour + 2, 8);
    strExpected.Insert(nColour + 2, "0x123456");
    EXPECT_EQ(ss.str(), strExpected.Str());
    std::filesystem::remove(path);
}

TEST(BuiltInConfigTest, WordListsAreBoundsChecked)
{
    // Valid indexes run from 0 to count - 1. Both -1 and the count itself give an empty string,
    // and index 20 is the last data type, "LPCRECT".
    EXPECT_EQ(CScrivoraBuiltInConfig::GetKeywordCount(), 92);
    EXPECT_EQ(CScrivoraBuiltInConfig::GetDataTypeCount(), 21);
    EXPECT_EQ(CScrivoraBuiltInConfig::GetKeyword(92), CString(""));
    EXPECT_EQ(CScrivoraBuiltInConfig::GetKeyword(-1), CString(""));
    EXPECT_EQ(CScrivoraBuiltInConfig::GetDataType(20), CString("LPCRECT"));
    EXPECT_EQ(CScrivoraBuiltInConfig::GetDataType(21), CString(""));
}
}
