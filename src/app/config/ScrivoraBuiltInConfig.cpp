/*
 * Produces the built-in C/C++ configuration as text: a list of schemes and themes, a lexer scheme
 * with one block per syntax class, and a theme text with a Default and an Alternative schema. The
 * scheme and theme texts each come in two variants chosen by bReload; the reload variant adds one
 * keyword and changes some colours and the bold flag. Keywords and data types come from fixed
 * arrays through index accessors that return an empty string out of range. The local CSchemeWriter
 * assembles the scheme text from CRLF-terminated lines.
 */
#include "app/config/ScrivoraBuiltInConfig.h"

namespace
{
// Order matters: GetKeyword indexes this array, and the reload variant moves every entry after
// index 1 up by one.
constexpr const char* c_arKeywords[] = {
    "#elif", "#else", "#endif", "#error", "#if", "#ifdef", "#ifndef", "#import", "#include", "#line", "#pragma",
    "#undef", "__asm", "__assume", "__based", "__cdecl", "__declspec", "__except", "__fastcall", "__finally",
    "__inline", "__int16", "__int32", "__int64", "__int8", "__leave", "__multiple_inheritance",
    "__single_inheritance", "__stdcall", "__try", "__uuidof", "__virtual_inheritance", "auto", "bool", "break",
    "case", "catch", "char", "class", "const", "const_cast", "continue", "default", "defined", "delete", "do",
    "double", "dynamic_cast", "else", "enum", "explicit", "extern", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "operator", "private", "protected", "public",
    "register", "reinterpret_cast", "return", "short", "signed", "sizeof", "static", "static_cast", "struct",
    "switch", "template", "this", "throw", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "while", "wmain"};

// The Reload Syntax variant adds this keyword after c_arKeywords[c_nDefineAfter].
constexpr const char* c_pszReloadKeyword = "#define";
// In the reload variant, index 0 gives #elif, 1 gives #else, 2 gives #define and 3 gives
// c_arKeywords[2], #endif. The last keyword ends at GetKeywordCount(TRUE) - 1.
constexpr int c_nDefineAfter = 1;

// Each entry becomes one quoted token:tag line of the Data Type block, in this order.
constexpr const char* c_arDataTypes[] = {
    "FALSE", "TRUE", "BOOL", "BSTR", "BYTE", "COLORREF", "DWORD", "LONG", "LPARAM", "LPCSTR", "LPSTR",
    "LPCTSTR", "LPTSTR", "LPVOID", "LRESULT", "UINT", "WNDPROC", "WORD", "WPARAM", "POSITION", "LPCRECT"};

// These are the token boundaries for the keyword and data-type blocks; only the start set holds
// ',' and '/'.
constexpr const char* c_pszTokenStartSeparators = "' ', '\\t', ':', ';', '!', '(', ')', ',', '/', '{', '}', @eol";
constexpr const char* c_pszTokenEndSeparators = "' ', '\\t', ':', ';', '!', '(', ')', '{', '}', @eol";
// Each pair of backslashes in these literals reaches the scheme text as one backslash. This list
// is used by the double-quote string and the single-line comment.
constexpr const char* c_pszEscapedLineEnds = "'\\\\\\r\\n', '\\\\\\n\\r', '\\\\\\n', '\\\\\\r'";
// An escaped backslash is skipped first, so that the quote after it still ends the literal.
constexpr const char* c_pszEscapedBackslash = "'\\\\\\\\'";

// Builds a scheme text one block at a time.
class CSchemeWriter
{
public:
    // Every line ends in CRLF, as in the config and theme texts.
    void Line(const char* pszText)
    {
        m_str += pszText;
        m_str += "\r\n";
    }
    void Block(const char* pszName, const char* pszDisplayName)
    {
        // A blank line goes before each block unless nothing has been written yet. GetSchemeText
        // writes a header line first, so even its first block gets one.
        if (!m_str.IsEmpty())
            Line("");
        Line("lexClass:");
        Prop("name", pszName);
        // The display name is wrapped in single quotes, for example 'Normal Text'.
        Prop("DisplayName", CString('\'') + pszDisplayName + '\'');
    }
    void Prop(const char* pszKey, const CString& strValue)
    {
        CString strLine;
        // The key is left-aligned in 24 columns after a tab: caseSensitive has 13 characters, so
        // 11 spaces follow before " = 1". A longer key is written in full and pushes the "="
        // right.
        strLine.Format("\t%-24s = %s", pszKey, strValue.GetString());
        Line(strLine);
    }
    const CString& GetText() const { return m_str; }

private:
    CString m_str;
};
}

CString CScrivoraBuiltInConfig::GetConfigText()
{
    // Names the one scheme and the two schemas that GetThemeText defines.
    return "[Schemes]\r\nCPP\r\n[Themes]\r\nDefault\r\nAlternative\r\n";
}

int CScrivoraBuiltInConfig::GetKeywordCount(BOOL bReload)
{
    // The count is one higher in the reload variant for the inserted #define.
    return static_cast<int>(NUV_COUNTOF(c_arKeywords)) + (bReload ? 1 : 0);
}

LPCTSTR CScrivoraBuiltInConfig::GetKeyword(int nIndex, BOOL bReload)
{
    // Any index out of range, negative ones included, gives an empty string.
    if (nIndex < 0 || nIndex >= GetKeywordCount(bReload))
        return "";
    // Indexes 0 and 1 map straight through in both variants; above that, the reload variant reads
    // one entry back.
    if (bReload && nIndex > c_nDefineAfter)
        return nIndex == c_nDefineAfter + 1 ? c_pszReloadKeyword : c_arKeywords[nIndex - 1];
    return c_arKeywords[nIndex];
}

int CScrivoraBuiltInConfig::GetDataTypeCount()
{
    return static_cast<int>(NUV_COUNTOF(c_arDataTypes));
}

LPCTSTR CScrivoraBuiltInConfig::GetDataType(int nIndex)
{
    // The range rule is the same as in GetKeyword.
    return nIndex >= 0 && nIndex < GetDataTypeCount() ? c_arDataTypes[nIndex] : "";
}

CString CScrivoraBuiltInConfig::GetSchemeText(BOOL bReload)
{
    // The parent list for blocks that may open inside normal text or inside a brace block.
    const char* pszDynParents = "c_CPP, c_CPPCodeBlock";
    // The variants differ in three scheme properties: this colour for both Afx marker blocks, the
    // single-line comment colour and whether data types are bold.
    const char* pszAfxColor = bReload ? "0x000000" : "0x00A000";
    CSchemeWriter w;
    w.Line("// C and C++: the built-in scheme");

    // The root block is bound to the listed file extensions and is case sensitive.
    w.Block("c_CPP", "Normal Text");
    w.Prop("parent:file", "<*.c|*.cpp|*.h|*.inl|*.tli|*.tlh|*.rc|*.rc2>");
    w.Prop("caseSensitive", "1");
    w.Prop("global:EditReparceInSeparateThread", "1");

    // Brace blocks can nest because their own class is among the dynamic parents; each one
    // collapses to '...'.
    w.Block("c_CPPCodeBlock", "Curly Braces");
    w.Prop("parent:dyn", "c_CPP, c_CPPCodeBlock");
    w.Prop("start:Tag", "'{'");
    w.Prop("end:tag", "'}'");
    w.Prop("Collapsable", "1");
    w.Prop("CollapsedText", "'...'");

    // A URL starts at 'http:' after one of the listed previous tags and ends at a space, tab, '*',
    // double quote or line end. Strings and comments list it as their child.
    w.Block("c_URL", "URL");
    w.Prop("ParseOnScreen", "0");
    w.Prop("parent:dyn", pszDynParents);
    w.Prop("caseSensitive", "0");
    w.Prop("children", "0");
    w.Prop("previous:tag", "@specs, ' ', '\\t', @eol");
    w.Prop("start:Tag", "'http:'");
    w.Prop("end:separators", "' ', '\\t', '*', '\"', @eol");
    w.Prop("txt:colorBK", "0xC0FFC0");
    w.Prop("txt:Underline", "1");

    w.Block("c_String", "String (Double Quotes)");
    w.Prop("parent:dyn", pszDynParents);
    w.Prop("children", "c_URL");
    w.Prop("start:Tag", "'\"'");
    // A backslash before a line end carries the string to the next line; an unescaped line end
    // closes it, as does the closing quote.
    w.Prop("skip:Tag", CString(c_pszEscapedBackslash) + ", '\\\"', " + c_pszEscapedLineEnds);
    w.Prop("end:Tag", "'\"', @eol");
    w.Prop("txt:colorFG", "0xE00000");

    w.Block("c_String_char", "String (Single Quotes)");
    w.Prop("parent:dyn", pszDynParents);
    w.Prop("children", "0");
    w.Prop("start:Tag", "'\\''");
    w.Prop("skip:Tag", CString(c_pszEscapedBackslash) + ", '\\\\\\''");
    w.Prop("end:Tag", "'\\'', @eol");
    w.Prop("txt:colorFG", "0xE00000");

    // Only a '<' after #include, with spaces or tabs between them, opens this block, so other
    // angle brackets stay normal text.
    w.Block("c_Str_include", "String (Include File)");
    w.Prop("parent:dyn", pszDynParents);
    w.Prop("children", "0");
    w.Prop("previous:tag", "'#include'");
    w.Prop("previous:tag:separators", "' ', '\\t'");
    w.Prop("start:Tag", "'<'");
    w.Prop("end:Tag", "'>', @eol");
    w.Prop("txt:colorFG", "0xE00000");

    w.Block("c_CPPCommentML", "Comment (Multi-Line)");
    w.Prop("parent:dyn", pszDynParents);
    w.Prop("children", "c_URL");
    w.Prop("start:Tag", "'/*'");
    w.Prop("end:Tag", "'*/'");
    w.Prop("Collapsable", "1");
    w.Prop("CollapsedText", "'/**/'");
    w.Prop("txt:colorFG", "0x008000");

    // The start and end markers are separate blocks, and the container below names them as its
    // start and end classes, so the region between them can collapse.
    w.Block("c_CPPAfxInsertBlock_Start", "Afx Comment Block (start)");
    w.Prop("parent", "c_CPP, c_CPPCodeBlock");
    w.Prop("children", "0");
    w.Prop("start:Tag", "'//{{AFX'");
    w.Prop("end:Separators", "@eol");
    w.Prop("txt:colorFG", pszAfxColor);

    w.Block("c_CPPAfxInsertBlock_End", "Afx Comment Block (end)");
    w.Prop("parent", "c_CPP, c_CPPCodeBlock, c_CPPAfxInsertBlock");
    w.Prop("children", "0");
    w.Prop("start:Tag", "'//}}AFX'");
    w.Prop("end:Separators", "@eol");
    w.Prop("txt:colorFG", pszAfxColor);

    w.Block("c_CPPAfxInsertBlock", "Afx Comment Block");
    w.Prop("parent", "c_CPP, c_CPPCodeBlock");
    w.Prop("children", "c_CPPAfxInsertBlock_End");
    w.Prop("start:CLASS", "c_CPPAfxInsertBlock_Start");
    w.Prop("end:CLASS", "c_CPPAfxInsertBlock_End");
    w.Prop("Collapsable", "1");
    w.Prop("txt:colorFG", "0x909090");

    // A backslash at the line end carries the comment onto the next line.
    w.Block("c_CPPCommentSL", "Comment (Single-Line)");
    w.Prop("parent", "c_CPP, c_CPPCodeBlock");
    w.Prop("children", "c_URL");
    w.Prop("start:tag", "'//'");
    w.Prop("skip:Tag", c_pszEscapedLineEnds);
    w.Prop("end:tag", "@eol");
    w.Prop("txt:colorFG", bReload ? "0xFFFF00" : "0x00FFFF");

    w.Block("c_CPPKeywords", "Keyword");
    w.Prop("ParseOnScreen", "0");
    w.Prop("parent:Dyn", pszDynParents);
    w.Prop("children", "0");
    // One quoted token:tag line per keyword, in GetKeyword order.
    for (int i = 0; i < GetKeywordCount(bReload); i++)
        w.Prop("token:tag", CString('\'') + GetKeyword(i, bReload) + '\'');
    w.Prop("token:start:separators", c_pszTokenStartSeparators);
    w.Prop("token:end:separators", c_pszTokenEndSeparators);
    w.Prop("txt:colorFG", "0x0000FF");
    w.Prop("txt:bold", "1");

    w.Block("c_CPPDataTypes", "Data Type");
    w.Prop("ParseOnScreen", "0");
    w.Prop("parent:Dyn", pszDynParents);
    w.Prop("children", "0");
    for (int i = 0; i < GetDataTypeCount(); i++)
        w.Prop("token:tag", CString('\'') + GetDataType(i) + '\'');
    w.Prop("token:start:separators", c_pszTokenStartSeparators);
    w.Prop("token:end:separators", c_pszTokenEndSeparators);
    w.Prop("txt:colorFG", "0x990099");
    w.Prop("txt:bold", bReload ? "0" : "1");
    return w.GetText();
}

CString CScrivoraBuiltInConfig::GetThemeText(BOOL bReload)
{
    // Two schemas share one text: Default, then Alternative, which names Default as its parent and
    // overrides only c_URL and the single-line comment.
    CString str;
    str += "; parent schema\r\n";
    str += "; SchemaName=Default\r\n";
    str += "\r\n";
    str += "[c_CPP]\r\n";
    str += "colorBK=0xFFFFFF\r\n";
    // The reload variant changes four Default colours: normal text, URL, single-line comment and
    // c_Token1. The Alternative part is the same in both variants.
    str += bReload ? "colorFG=0xFF00FF\r\n" : "colorFG=0x000000\r\n";
    str += "\r\n";
    str += "[c_URL]\r\n";
    str += bReload ? "colorFG=0x00FFFF\r\n" : "colorFG=0x0000FF\r\n";
    str += "italic=1\r\n";
    str += "\r\n";
    str += "[c_CPPCommentML]\r\n";
    str += "colorFG=0x008200\r\n";
    str += "\r\n";
    str += "[c_CPPCommentSL]\r\n";
    str += bReload ? "colorFG=0x0082FF\r\n" : "colorFG=0x008200\r\n";
    str += "\r\n";
    str += "[c_Token1]\r\n";
    str += bReload ? "colorFG=0xFF11AA\r\n" : "colorFG=0x0011AA\r\n";
    str += "\r\n";
    str += "SchemaName=Alternative\r\n";
    str += "[Main]\r\n";
    str += "ParentSchema=Default\r\n";
    str += "\r\n";
    str += "[c_URL]\r\n";
    str += "colorBK=0xCCFF00\r\n";
    str += "colorFG=0xAA1100\r\n";
    str += "Bold =1\r\n";
    str += "\r\n";
    str += "[c_CPPCommentSL]\r\n";
    str += "colorFG=0xCCFF00\r\n";
    str += "colorBK=0xAA1100\r\n";
    str += "Italic=1 \r\n";
    return str;
}
