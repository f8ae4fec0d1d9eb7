/*
 * Reads scheme texts made of "lexClass:" blocks of "key = value" lines into class descriptions,
 * keeps the last result and a cache by path, and writes edited descriptions back into a file while
 * keeping the lines it did not change. CSchemeParser splits the bytes into words, strings,
 * operators, comments and line breaks. Its Parse groups the properties of each block and records
 * each property's line and value span. RewriteSchemeText uses those spans to splice new values
 * into the original lines. The singleton reader guards its result and cache with a recursive
 * mutex; DecodeValue and EncodeValue convert backslash escapes in both directions.
 */
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"

#include <atomic>
#include <cctype>
#include <string>

#include "framework/base/CodePage.h"
#include "framework/base/Exceptions.h"
#include "framework/base/FileSystem.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
CString NUV_EDIT_LEXPROPINFO::GetKey() const
{
    // Example: names {"a", "b"} give the key "a:b"; an empty name list gives "".
    CString strKey;
    for (int i = 0; i < arPropName.GetSize(); i++)
    {
        if (i)
            strKey += ':';
        strKey += arPropName[i];
    }
    return strKey;
}

namespace
{
// TRUE when the string token so far ends in a backslash that escapes what follows: an odd run of
// backslashes after the opening quote. An even run is escaped backslashes, so '\\\\' is a string
// of two backslashes, as the writer encodes it.
bool EndsInEscape(const std::string& strToken)
{
    size_t nRun = 0;
    // The run stops before index 0, the opening quote. Example: for the token "'x\" the run is 1,
    // which is odd, so the next quote is escaped; for "'x\\" the run is 2 and the quote closes the
    // string.
    while (nRun + 1 < strToken.size() && strToken[strToken.size() - 1 - nRun] == '\\')
        nRun++;
    return nRun % 2 == 1;
}

// Atomic, so that SetResourceLoader and ReadScheme(UINT) can run on different threads.
std::atomic<NUVLexoraResourceTextLoader> g_pfnResourceLoader{nullptr};

// Character classes of the tokenizer.
enum class CharClass
{
    Letter,
    Quote,
    Slash,
    Blank,
    LineBreak,
    Operator,
    Other
};

enum class TokenKind
{
    End,
    Blank,
    Word,
    Other,
    String,
    Comment,
    LineBreak,
    Operator
};

// Splits a scheme text into tokens and applies the block and property grammar.
class CSchemeParser
{
public:
    explicit CSchemeParser(std::string_view text) : m_text(text)
    {
        // Letters come from the code page in force when the parser is built and stay fixed for its
        // whole run.
        const INUVCodePage& codePage = AfxGetCodePage();
        for (int i = 0; i < 256; i++)
            m_arLetter[i] = codePage.IsAlpha(static_cast<BYTE>(i)) != FALSE;
    }

    CNUVLexoraLexClassInfoArray Parse();

private:
    CharClass ClassOf(size_t nPos) const
    {
        const char ch = m_text[nPos];
        switch (ch)
        {
        case '\'': return CharClass::Quote;
        case '/': return CharClass::Slash;
        case ' ':
        case '\t':
        // A comma counts as a blank, so values can be separated by commas, by spaces, or by both.
        case ',': return CharClass::Blank;
        case '\r':
        case '\n': return CharClass::LineBreak;
        case '=':
        case ':': return CharClass::Operator;
        default: break;
        }
        return m_arLetter[static_cast<BYTE>(ch)] ? CharClass::Letter : CharClass::Other;
    }
    BOOL AtEnd() const { return m_nPos >= m_text.size(); }

    void ReadToken();
    void ReadSignificantToken();
    BOOL IsAssign() const { return m_kind == TokenKind::Operator && m_strToken == "="; }

    std::string_view m_text;
    bool m_arLetter[256];  // the code page's letters
    size_t m_nPos = 0;   // index of the next character
    int m_nLine = 1;     // 1-based; advanced by each line feed consumed

    TokenKind m_kind = TokenKind::End;
    std::string m_strToken;   // a string token drops the second quote of a leading ''
    size_t m_nTokenStart = 0;
    size_t m_nTokenEnd = 0;   // just after the token's last character (before a skipped one)
    BOOL m_bClassKeyword = FALSE;
};

void CSchemeParser::ReadToken()
{
    m_strToken.clear();
    m_bClassKeyword = FALSE;
    m_nTokenStart = m_nPos;
    if (AtEnd())
    {
        m_kind = TokenKind::End;
        m_nTokenEnd = m_nPos;
        return;
    }
    const CharClass cls = ClassOf(m_nPos);
    switch (cls)
    {
    case CharClass::Blank:
        m_kind = TokenKind::Blank;
        m_nPos++;
        break;
    case CharClass::Letter:
        m_kind = TokenKind::Word;
        // A word runs on through digits and other non-letters, so "a1-b" is one word. It stops at
        // '=' and ':', which lets "a:b=" split into names.
        while (!AtEnd())
        {
            const CharClass c = ClassOf(m_nPos);
            if (c == CharClass::Quote || c == CharClass::Slash || c == CharClass::Blank || c == CharClass::LineBreak ||
                c == CharClass::Operator)
                break;
            m_nPos++;
        }
        break;
    case CharClass::Other:
        m_kind = TokenKind::Other;
        // Unlike a word, this token swallows quotes, '=' and ':', so "#1=2" is one token.
        while (!AtEnd())
        {
            const CharClass c = ClassOf(m_nPos);
            if (c == CharClass::Blank || c == CharClass::LineBreak || c == CharClass::Slash)
                break;
            m_nPos++;
        }
        break;
    case CharClass::Slash:
        m_kind = TokenKind::Comment;
        // A single slash starts a comment that runs to the line end. So "a/b" outside quotes reads
        // as the word "a" followed by a comment, and "//:lexClass" is only a comment.
        while (!AtEnd() && ClassOf(m_nPos) != CharClass::LineBreak)
            m_nPos++;
        break;
    case CharClass::LineBreak:
        m_kind = TokenKind::LineBreak;
        while (!AtEnd() && ClassOf(m_nPos) == CharClass::LineBreak)
        {
            // Only LF advances the line count, which matches how SplitLines numbers the lines.
            if (m_text[m_nPos] == '\n')
                m_nLine++;
            m_nPos++;
        }
        break;
    case CharClass::Operator:
        m_kind = TokenKind::Operator;
        while (!AtEnd() && ClassOf(m_nPos) == CharClass::Operator)
            m_nPos++;
        break;
    case CharClass::Quote:
        m_kind = TokenKind::String;
        // A string token keeps its opening quote and, when it has one, its closing quote.
        m_strToken = '\'';
        m_nPos++;
        while (!AtEnd())
        {
            const char ch = m_text[m_nPos];
            // A line break ends the string; it is left for the line-break token that follows.
            if (ch == '\r' || ch == '\n')
                break;
            if (ch == '\'' && !EndsInEscape(m_strToken))
            {
                m_nPos++;
                if (m_strToken.size() == 1)
                    continue;  // '' at the start: the second quote is dropped and the string goes on
                m_strToken += ch;
                m_nTokenEnd = m_nPos;
                // The character after a closing quote is a separator and is consumed, except a
                // line break, which must still end the property.
                if (!AtEnd() && m_text[m_nPos] != '\r' && m_text[m_nPos] != '\n')
                    m_nPos++;
                return;
            }
            m_strToken += ch;
            m_nPos++;
        }
        // An unterminated string ends at the line break or at the end of the text, and has no
        // closing quote.
        m_nTokenEnd = m_nPos;
        return;
    }
    m_nTokenEnd = m_nPos;
    m_strToken.assign(m_text.substr(m_nTokenStart, m_nPos - m_nTokenStart));
}

void CSchemeParser::ReadSignificantToken()
{
    do
        ReadToken();
    // A lone ":" is skipped, so "a:b" gives two name tokens. A longer run such as "::" is kept as
    // an operator.
    while (m_kind == TokenKind::Blank || m_kind == TokenKind::Comment ||
           (m_kind == TokenKind::Operator && m_strToken == ":"));
    if (m_kind == TokenKind::Word && m_strToken == "lexClass")
    {
        // The operator characters right after "lexClass" are joined to it. Only exactly
        // "lexClass:" starts a block, so "lexClass=" does not.
        while (!AtEnd() && ClassOf(m_nPos) == CharClass::Operator)
            m_strToken += m_text[m_nPos++];
        m_nTokenEnd = m_nPos;
        m_bClassKeyword = m_strToken == "lexClass:";
    }
}

CNUVLexoraLexClassInfoArray CSchemeParser::Parse()
{
    CNUVLexoraLexClassInfoArray arResult;
    size_t nMark = 0;  // read position just after the last value token taken

    // Everything before the first "lexClass:" is ignored.
    ReadSignificantToken();
    while (m_kind != TokenKind::End && !m_bClassKeyword)
        ReadSignificantToken();

    while (m_bClassKeyword)
    {
        NUV_EDIT_LEXCLASSINFO info;
        // The block starts on the keyword's line; the parser is still on that line after reading
        // it.
        info.arPropertyDesc.nStartLine = m_nLine;
        info.arPropertyDesc.nEndLine = m_nLine;
        ReadSignificantToken();
        for (;;)
        {
            NUV_EDIT_LEXPROPINFO prop;
            BOOL bName = FALSE;
            int nKeyLine = m_nLine;
            // Name tokens are gathered up to the '='. Line breaks between them are passed over,
            // and nKeyLine ends up on the last name token's line.
            while (m_kind != TokenKind::End && !m_bClassKeyword && !IsAssign())
            {
                if (m_kind != TokenKind::LineBreak)
                {
                    CString strToken(m_strToken);
                    // A "name" key names the class: its values set csClassName, and it is not kept
                    // as a property.
                    if (m_kind == TokenKind::Word && NUVLexIsKeyword(strToken, "name"))
                        bName = TRUE;
                    else
                        prop.arPropName.Add(std::move(strToken));
                    nKeyLine = m_nLine;
                }
                ReadSignificantToken();
            }
            if (!IsAssign())
                break;
            ReadSignificantToken();
            size_t nFirstStart = 0;
            size_t nLastEnd = 0;
            // Each token up to the line end is one value.
            while (m_kind != TokenKind::End && m_kind != TokenKind::LineBreak)
            {
                if (prop.arPropValue.IsEmpty())
                {
                    nFirstStart = m_nTokenStart;
                    // nOffset counts from the read position after the previous value taken (or
                    // from the start of the text) to this first value.
                    prop.nOffset = static_cast<int>(m_nTokenStart - nMark);
                }
                nLastEnd = m_nTokenEnd;
                nMark = m_nPos;
                CString strToken(m_strToken);
                prop.arPropValue.Add(CNUVLexoraLexCfgFileReader::DecodeValue(strToken, TRUE));
                // The class name is the raw token of the last value, not the decoded one.
                if (bName)
                    info.csClassName = std::move(strToken);
                ReadSignificantToken();
            }
            if (prop.arPropValue.IsEmpty())
                continue;
            prop.nLine = nKeyLine;
            prop.nLength = static_cast<int>(nLastEnd - nFirstStart);
            if (nKeyLine > info.arPropertyDesc.nEndLine)
                info.arPropertyDesc.nEndLine = nKeyLine;
            if (!bName)
                info.arPropertyDesc.Add(std::move(prop));
        }
        // A block without a name is dropped.
        if (!info.csClassName.IsEmpty())
            arResult.Add(std::move(info));
    }
    return arResult;
}

// Lines of a text without their line ends (LF, with a CR before it removed); a final line end
// does not start another line.
CStringArray SplitLines(std::string_view text)
{
    // Example: "a\r\nb\n" gives {"a", "b"}, and "a\n\nb" gives {"a", "", "b"}. A CR not followed
    // by LF stays in its line.
    CStringArray arLines;
    size_t nStart = 0;
    while (nStart < text.size())
    {
        size_t nEnd = text.find('\n', nStart);
        const size_t nNext = nEnd == std::string_view::npos ? text.size() : nEnd + 1;
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        std::string_view line = text.substr(nStart, nEnd - nStart);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        arLines.Add(CString(line));
        nStart = nNext;
    }
    return arLines;
}

CString JoinEncodedValues(const CStringArray& arValues)
{
    // Example: values {"x", "y"} give "x, y", each value encoded first.
    CString strValues;
    for (int i = 0; i < arValues.GetSize(); i++)
    {
        if (i)
            strValues += ", ";
        strValues += CNUVLexoraLexCfgFileReader::EncodeValue(arValues[i], TRUE);
    }
    return strValues;
}

CString NewPropertyLine(const NUV_EDIT_LEXPROPINFO& prop)
{
    return prop.GetKey() + " = " + JoinEncodedValues(prop.arPropValue);
}

BOOL SameValues(const NUV_EDIT_LEXPROPINFO& a, const NUV_EDIT_LEXPROPINFO& b)
{
    // Values are compared in order and with case.
    if (a.arPropValue.GetSize() != b.arPropValue.GetSize())
        return FALSE;
    for (int i = 0; i < a.arPropValue.GetSize(); i++)
        if (a.arPropValue[i] != b.arPropValue[i])
            return FALSE;
    return TRUE;
}

BOOL SameKey(const NUV_EDIT_LEXPROPINFO& a, const NUV_EDIT_LEXPROPINFO& b)
{
    // Keys are compared without case and must also have the same number of name tokens.
    return a.arPropName.GetSize() == b.arPropName.GetSize() && a.GetKey().CompareNoCase(b.GetKey()) == 0;
}

}

CNUVLexoraLexCfgFileReader& CNUVLexoraLexCfgFileReader::GetInstance()
{
    // A function-local static: built on first use and shared by every caller.
    static CNUVLexoraLexCfgFileReader s_reader;
    return s_reader;
}

CNUVLexoraLexClassInfoArray CNUVLexoraLexCfgFileReader::Parse(std::string_view text)
{
    return CSchemeParser(text).Parse();
}

void CNUVLexoraLexCfgFileReader::StoreResult(CNUVLexoraLexClassInfoArray&& arResult, const CString& strCacheKey,
                                             BOOL bCache)
{
    // The cache gets a copy of the result, and the result itself is moved into m_arResult.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (bCache)
        m_mapCache[strCacheKey] = arResult;
    m_arResult = std::move(arResult);
}

void CNUVLexoraLexCfgFileReader::ReadScheme(std::string_view text, BOOL bCache)
{
    // An oversized text is parsed as empty. The result is then emptied and, when caching, stored
    // under c_szInternalSyntaxSet.
    if (text.size() > c_nMaxSchemeBytes)
        text = std::string_view();
    StoreResult(Parse(text), c_szInternalSyntaxSet, bCache);
}

BOOL CNUVLexoraLexCfgFileReader::ReadScheme(CFile& file, const CString& strCacheKey, BOOL bCache)
{
    std::string strText;
    BOOL bRead = FALSE;
    try
    {
        // Exceptions from reading are caught here, so a read failure always ends in the FALSE
        // branch below.
        bRead = NUVLexReadFile(file, c_nMaxSchemeBytes, strText);
    }
    catch (const CFileException&)
    {
        bRead = FALSE;
    }
    if (!bRead)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_arResult.RemoveAll();
        return FALSE;
    }
    StoreResult(Parse(strText), strCacheKey, bCache);
    return TRUE;
}

BOOL CNUVLexoraLexCfgFileReader::ReadSchemeFile(LPCTSTR pszPath, BOOL bCache)
{
    NUV_FILESTATUS status;
    // A missing path, a file that cannot be found, or a directory returns FALSE and leaves the
    // last result untouched. Only a failed open empties it.
    if (!pszPath || !*pszPath || !NUVFileSystem::GetStatus(pszPath, status) ||
        (status.dwAttributes & NUV_FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_arResult.RemoveAll();
        return FALSE;
    }
    CString strKey = NUVFileSystem::GetFullPath(pszPath);
    // The cache key is the full path in lower case.
    strKey.MakeLower();
    return ReadScheme(file, strKey, bCache);
}

BOOL CNUVLexoraLexCfgFileReader::ReadScheme(UINT nResourceID)
{
    const NUVLexoraResourceTextLoader pfnLoader = g_pfnResourceLoader.load();
    CString strText;
    // Without a loader, or when the loader fails, the last result is left as it is.
    if (!pfnLoader || !pfnLoader(nResourceID, strText))
        return FALSE;
    const std::string_view text = strText.View();
    // The text is cut at its first NUL character, and the result is not cached.
    StoreResult(Parse(text.substr(0, text.find('\0'))), CString(), FALSE);
    return TRUE;
}

void CNUVLexoraLexCfgFileReader::SetResourceLoader(NUVLexoraResourceTextLoader pfnLoader)
{
    g_pfnResourceLoader.store(pfnLoader);
}

CNUVLexoraLexClassInfoArray CNUVLexoraLexCfgFileReader::GetClassDescriptions() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The caller gets a copy, taken under the lock.
    return m_arResult;
}

void CNUVLexoraLexCfgFileReader::CopyCachedDescriptions(CNUVLexoraLexClassInfoMap& mapTarget) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The target is emptied first, so it ends up holding exactly the cache.
    mapTarget.RemoveAll();
    for (const auto& entry : m_mapCache)
        mapTarget[entry.first] = entry.second;
}

CString CNUVLexoraLexCfgFileReader::RewriteSchemeText(std::string_view text, const CNUVLexoraLexClassInfoArray& infos)
{
    const CNUVLexoraLexClassInfoArray arFile = Parse(text);
    const CStringArray arLines = SplitLines(text);
    const int nLines = arLines.GetSize();
    CString strOut;
    // The number of the last file line that was written or consumed; lines are numbered from 1.
    int nLastWritten = 0;
    auto WriteLine = [&strOut](const CString& strLine) {
        strOut += strLine;
        strOut += "\r\n";
    };
    // Copies the file's lines after the last one written and before nLine (1-based).
    auto CopyLinesBefore = [&](int nLine) {
        // nStop is capped at the file's line count, so a line number past the end copies only the
        // rest of the file.
        const int nStop = nLine - 1 < nLines ? nLine - 1 : nLines;
        for (int i = nLastWritten + 1; i <= nStop; i++)
            WriteLine(arLines[i - 1]);
        if (nStop > nLastWritten)
            nLastWritten = nStop;
    };
    // Edited classes that no file block matches are appended as new blocks at the end.
    std::vector<BOOL> arEditedMatched(static_cast<size_t>(infos.GetSize()), FALSE);

    for (const NUV_EDIT_LEXCLASSINFO& fileBlock : arFile)
    {
        int nEdited = -1;
        // The first edited class with the block's name, compared without case, is used; two file
        // blocks of the same name both match it.
        for (int i = 0; i < infos.GetSize() && nEdited < 0; i++)
            if (infos[i].csClassName.CompareNoCase(fileBlock.csClassName) == 0)
                nEdited = i;
        if (nEdited < 0)
        {
            // A file block with no edited class has its lines from the keyword to its last key
            // line skipped, so it is left out of the output.
            CopyLinesBefore(fileBlock.arPropertyDesc.nStartLine);
            if (fileBlock.arPropertyDesc.nEndLine > nLastWritten)
                nLastWritten = fileBlock.arPropertyDesc.nEndLine;
            continue;
        }
        arEditedMatched[static_cast<size_t>(nEdited)] = TRUE;
        const CNUVLexoraLexPropInfoArray& arEdited = infos[nEdited].arPropertyDesc;
        std::vector<BOOL> arUsed(static_cast<size_t>(arEdited.GetSize()), FALSE);
        for (const NUV_EDIT_LEXPROPINFO& fileProp : fileBlock.arPropertyDesc)
        {
            CopyLinesBefore(fileProp.nLine);
            // A line already written (never the case in a well-formed file) is not written twice.
            const BOOL bLineFree = fileProp.nLine > nLastWritten && fileProp.nLine <= nLines;
            if (fileProp.nLine > nLastWritten)
                nLastWritten = fileProp.nLine;
            int nMatch = -1;
            // Edited properties are matched in order by key, each one at most once, so two file
            // lines with the same key take the first two edited properties with that key.
            for (int i = 0; i < arEdited.GetSize() && nMatch < 0; i++)
                if (!arUsed[static_cast<size_t>(i)] && SameKey(arEdited[i], fileProp))
                    nMatch = i;
            if (nMatch < 0)
                continue;  // a property without an edited counterpart loses its line
            arUsed[static_cast<size_t>(nMatch)] = TRUE;
            const NUV_EDIT_LEXPROPINFO& edited = arEdited[nMatch];
            const CString strLine = bLineFree ? arLines[fileProp.nLine - 1] : CString();
            const int nAssign = strLine.Find('=');
            if (bLineFree && SameValues(edited, fileProp))
            {
                WriteLine(strLine);  // unchanged values keep their spelling
            }
            else if (nAssign > 0)
            {
                // The line keeps everything through the '=' and the blanks after it, and
                // everything after the old value span. Example: "a = 'x' // c" has nAssign 2,
                // nValue 4 and nLength 3, and becomes "a = " + new values + " // c".
                int nValue = nAssign + 1;
                while (nValue < strLine.GetLength() && (strLine[nValue] == ' ' || strLine[nValue] == '\t'))
                    nValue++;
                WriteLine(strLine.Left(nValue) + JoinEncodedValues(edited.arPropValue) +
                          strLine.Mid(nValue + fileProp.nLength));
            }
            else
            {
                // Without a usable original line, the property is written as a new "key = values"
                // line.
                WriteLine(NewPropertyLine(edited));
            }
        }
        for (int i = 0; i < arEdited.GetSize(); i++)
            if (!arUsed[static_cast<size_t>(i)])
                WriteLine(NewPropertyLine(arEdited[i]));
    }
    // All file lines after the last one written are copied.
    CopyLinesBefore(nLines + 1);

    for (int i = 0; i < infos.GetSize(); i++)
    {
        if (arEditedMatched[static_cast<size_t>(i)])
            continue;
        WriteLine(CString());
        // Written in the layout the parser reads; the closing "//:lexClass" is a comment to it.
        WriteLine("lexClass:");
        // The name goes first: a block without one would be dropped by the next read.
        WriteLine("name = " + infos[i].csClassName);
        for (const NUV_EDIT_LEXPROPINFO& prop : infos[i].arPropertyDesc)
            WriteLine(NewPropertyLine(prop));
        WriteLine("//:lexClass");
    }
    return strOut;
}

BOOL CNUVLexoraLexCfgFileReader::RewriteSchemeFile(LPCTSTR pszPath, CNUVLexoraLexClassInfoArray& infos)
{
    // Nothing is written unless the descriptions are marked modified.
    if (!infos.bModified || !pszPath || !*pszPath)
        return FALSE;
    const CString strPath(pszPath);
    const CString strTemp = strPath + ".tmp";
    try
    {
        std::string strText;
        {
            CFile fileIn(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary);
            // When NUVLexReadFile fails, FALSE is returned and no file is written.
            if (!NUVLexReadFile(fileIn, c_nMaxSchemeBytes, strText))
                return FALSE;
        }
        const CString strNew = RewriteSchemeText(strText, infos);
        {
            CFile fileOut(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary);
            // The whole text is written to path + ".tmp" first; the original is replaced only
            // after the write has finished.
            fileOut.Write(strNew.GetString(), static_cast<UINT>(strNew.GetLength()));
            fileOut.Flush();
            fileOut.Close();
        }
        NUVFileSystem::Error error;
        // A failed move is turned into a CFileException, so the single catch below removes the
        // temporary file.
        if (!NUVFileSystem::ReplaceByMove(strTemp, strPath, error))
            AfxThrowFileException(error.nCause, error.lOsError, strPath);
    }
    catch (const CFileException&)
    {
        NUVFileSystem::RemoveFile(strTemp);
        return FALSE;
    }
    infos.bModified = FALSE;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // After a successful write, the last result is emptied; the cache is left as it is.
    m_arResult.RemoveAll();
    return TRUE;
}

namespace
{
// Escapes of scheme values: the letter after the backslash and the character it stands for.
constexpr char c_arEscapes[][2] = {{'\\', '\\'}, {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                   {'r', '\r'},   {'t', '\t'}, {'v', '\v'}, {'\'', '\''}};

// The character that backslash + chLetter stands for, or 0.
char DecodeEscape(char chLetter)
{
    // An unknown letter gives 0, so DecodeValue keeps the backslash and the letter as they are:
    // "\q" stays "\q".
    for (const auto& escape : c_arEscapes)
        if (escape[0] == chLetter)
            return escape[1];
    return 0;
}

// The letter that follows the backslash in the escape of ch, or 0 when ch is written as it is.
char EncodeEscape(char ch)
{
    for (const auto& escape : c_arEscapes)
        if (escape[1] == ch)
            return escape[0];
    return 0;
}

// Trims a value and, with bQuoted, sets its enclosing quotes aside: fn(inside, out) writes the
// coded inside, and the quotes are put back around it.
template <class FN>
CString RecodeValue(const CString& strValue, BOOL bQuoted, FN fn)
{
    // The value is trimmed first. Quotes are set aside only when it has at least two characters
    // and starts and ends with one, so "'" on its own is treated as an inside.
    const std::string s = NUVLexTrimmed(strValue).Str();
    const BOOL bEnclosed = bQuoted && s.size() >= 2 && s.front() == '\'' && s.back() == '\'';
    const std::string_view inside = bEnclosed ? std::string_view(s).substr(1, s.size() - 2) : std::string_view(s);
    std::string strOut;
    strOut.reserve(s.size() + 8);
    if (bEnclosed)
        strOut += '\'';
    fn(inside, strOut);
    if (bEnclosed)
        strOut += '\'';
    return CString(std::move(strOut));
}
}

CString CNUVLexoraLexCfgFileReader::DecodeValue(const CString& strValue, BOOL bQuoted)
{
    // Most values have no escape and nothing to trim: they decode to themselves.
    const std::string& s = strValue.Str();
    // Example of the fast path: "'ab'" is returned unchanged. " 'ab'" has a leading blank and goes
    // through RecodeValue, which trims it.
    if (s.find('\\') == std::string::npos && (s.empty() || (!std::isspace(static_cast<unsigned char>(s.front())) &&
                                                             !std::isspace(static_cast<unsigned char>(s.back())))))
        return strValue;
    return RecodeValue(strValue, bQuoted, [](std::string_view inside, std::string& strOut) {
        for (size_t i = 0; i < inside.size(); i++)
        {
            // A backslash in the last position has no letter after it and is kept. Example: the
            // inside a\\b decodes to a\b, and a\tb decodes to a, then a tab, then b.
            const char chDecoded = i + 1 < inside.size() && inside[i] == '\\' ? DecodeEscape(inside[i + 1]) : 0;
            if (chDecoded)
            {
                strOut += chDecoded;
                i++;
            }
            else
            {
                strOut += inside[i];
            }
        }
    });
}

CString CNUVLexoraLexCfgFileReader::EncodeValue(const CString& strValue, BOOL bQuoted)
{
    // Every character of the escape table is written as a backslash and its letter. Example: a tab
    // becomes "\t", a backslash becomes "\\", and a quote inside the enclosing quotes becomes
    // "\'".
    return RecodeValue(strValue, bQuoted, [](std::string_view inside, std::string& strOut) {
        for (const char ch : inside)
        {
            const char chEscape = EncodeEscape(ch);
            if (chEscape)
            {
                strOut += '\\';
                strOut += chEscape;
            }
            else
            {
                strOut += ch;
            }
        }
    });
}
}
