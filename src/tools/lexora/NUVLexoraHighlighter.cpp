#include "tools/lexora/NUVLexoraHighlighter.h"

#include <charconv>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"
#include "editor/lexer/config/NUVLexoraSectionManager.h"
#include "editor/lexer/parse/NUVLexoraLexRowRunsWalk.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/lexer/schema/NUVLexoraLexClass_file.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/Archive.h"
#include "framework/base/CodePage.h"
#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "tools/lexora/NUVLexoraConfigWatch.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// Input files and configuration files larger than this are refused.
constexpr size_t c_nMaxFileBytes = size_t(1) << 31;
// The theme used when none is named; a configuration without it colours with the schemes' own colours.
const char c_szDefaultTheme[] = "Default";
// Output is gathered up to this many bytes before it is written.
constexpr size_t c_nOutputChunk = size_t(1) << 20;
// Run returns this from a step when it should go on.
constexpr int c_nGoOn = -1;

BOOL ReadWholeFile(const std::string& strPath, std::string& strText)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return FALSE;
    in.seekg(0, std::ios::end);
    const std::streamoff nSize = in.tellg();
    if (nSize < 0 || static_cast<uint64_t>(nSize) > c_nMaxFileBytes)
        return FALSE;
    in.seekg(0, std::ios::beg);
    strText.resize(static_cast<size_t>(nSize));
    if (nSize > 0 && !in.read(strText.data(), nSize))
        return FALSE;
    return TRUE;
}

std::string Lower(std::string str)
{
    for (char& ch : str)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return str;
}

// A whole number within [nMin, nMax]; an empty text keeps nValue.
bool ReadNumber(const std::string& strText, int nMin, int nMax, int& nValue)
{
    if (strText.empty())
        return true;
    if (strText.size() > 9 || strText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int n = std::stoi(strText);
    if (n < nMin || n > nMax)
        return false;
    nValue = n;
    return true;
}

std::string HexColor(COLORREF clr)
{
    char sz[8];
    std::snprintf(sz, sizeof(sz), "#%02x%02x%02x", static_cast<unsigned>(clr & 0xFF), static_cast<unsigned>((clr >> 8) & 0xFF),
                  static_cast<unsigned>((clr >> 16) & 0xFF));
    return sz;
}

std::string ColorOrDash(const CNUVPaintManagerColor& clr)
{
    return clr.GetEffective() == NUV_COLOR_NOTSET ? std::string("-") : HexColor(clr.GetEffective());
}

// The marks of the run's bold, italic and underline, in that order, for those it has.
std::string FontMarks(const NUV_EDIT_TEXTBLOCK& run, const char* pszBold, const char* pszItalic, const char* pszUnderline)
{
    std::string str;
    if (run.lf.lfWeight == 700)
        str += pszBold;
    if (run.lf.lfItalic == 1)
        str += pszItalic;
    if (run.lf.lfUnderline == 1)
        str += pszUnderline;
    return str;
}

std::string AnsiColor(const char* pszKind, COLORREF clr)
{
    return std::string(";") + pszKind + ";2;" + std::to_string(clr & 0xFF) + ";" + std::to_string((clr >> 8) & 0xFF) + ";" +
           std::to_string((clr >> 16) & 0xFF);
}

void AppendNumber(std::string& strOut, int n)
{
    char sz[16];
    const auto result = std::to_chars(sz, sz + sizeof(sz), n);
    strOut.append(sz, result.ptr);
}

// The bytes that HTML text must escape.
bool IsHtmlSpecial(char ch)
{
    return ch == '<' || ch == '>' || ch == '&' || ch == '"';
}

// The first byte at or after nFrom that HTML text must escape, or the text's size.
size_t FindHtmlSpecial(std::string_view text, size_t nFrom)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time: most text has nothing to escape.
    const size_t nSize = text.size();
    if (nSize >= 16)
    {
        const __m128i lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), amp = _mm_set1_epi8('&'), quot = _mm_set1_epi8('"');
        // Bit i set when byte nAt + i must be escaped.
        auto Hits = [&](size_t nAt) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + nAt));
            const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, gt)),
                                              _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, quot)));
            return static_cast<unsigned>(_mm_movemask_epi8(hits));
        };
        for (; nFrom + 16 <= nSize; nFrom += 16)
            if (const unsigned nMask = Hits(nFrom))
                return nFrom + static_cast<size_t>(__builtin_ctz(nMask));
        if (nFrom >= nSize)
            return nSize;
        // The rest: the last sixteen bytes, without those already looked at.
        const size_t nLast = nSize - 16;
        const unsigned nMask = Hits(nLast) & (~0u << (nFrom - nLast));
        return nMask ? nLast + static_cast<size_t>(__builtin_ctz(nMask)) : nSize;
    }
#endif
    while (nFrom < text.size() && !IsHtmlSpecial(text[nFrom]))
        nFrom++;
    return nFrom;
}

void HtmlEscape(std::string_view text, std::string& strOut)
{
    size_t nDone = 0;
    for (size_t i = FindHtmlSpecial(text, 0); i < text.size(); i = FindHtmlSpecial(text, nDone))
    {
        strOut.append(text.data() + nDone, i - nDone);
        switch (text[i])
        {
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '&': strOut += "&amp;"; break;
        default: strOut += "&quot;"; break;
        }
        nDone = i + 1;
    }
    strOut.append(text.data() + nDone, text.size() - nDone);
}

struct OPTIONS
{
    std::string strConfig;
    std::string strScheme;
    std::string strTheme;
    bool bThemeNamed = false;
    std::string strFormat = "html";
    std::string strOut;
    bool bStats = false;
    bool bWatch = false;
    int nIntervalMs = 3000;
    int nExitAfter = 0;
    int nWatchMs = -1;      // -1: no limit
    std::vector<std::string> arFiles;
};

// Reads the command line into opt. Returns c_nGoOn, or the exit code when the line is bad or
// asked for help.
int ReadOptions(const std::vector<std::string>& arArgs, OPTIONS& opt, std::ostream& out, std::ostream& err)
{
    std::string strInterval, strExitAfter, strWatchMs;
    for (size_t i = 0; i < arArgs.size(); i++)
    {
        const std::string& strArg = arArgs[i];
        auto Value = [&](std::string& strTarget) {
            if (i + 1 >= arArgs.size())
                return false;
            strTarget = arArgs[++i];
            return true;
        };
        bool bOk = true;
        if (strArg == "--config")
            bOk = Value(opt.strConfig);
        else if (strArg == "--scheme")
            bOk = Value(opt.strScheme);
        else if (strArg == "--theme")
        {
            bOk = Value(opt.strTheme);
            opt.bThemeNamed = true;
        }
        else if (strArg == "--format")
            bOk = Value(opt.strFormat);
        else if (strArg == "-o")
            bOk = Value(opt.strOut);
        else if (strArg == "--stats")
            opt.bStats = true;
        else if (strArg == "--watch")
            opt.bWatch = true;
        else if (strArg == "--interval")
            bOk = Value(strInterval);
        else if (strArg == "--exit-after")
            bOk = Value(strExitAfter);
        else if (strArg == "--watch-ms")
            bOk = Value(strWatchMs);
        else if (strArg == "-h" || strArg == "--help")
        {
            out << CNUVLexoraHighlighter::GetUsage();
            return 0;
        }
        else if (strArg.size() > 1 && strArg[0] == '-')
        {
            err << "lexora: unknown option " << strArg << "\n" << CNUVLexoraHighlighter::GetUsage();
            return 2;
        }
        else
            opt.arFiles.push_back(strArg);
        if (!bOk)
        {
            err << "lexora: " << strArg << " needs a value\n" << CNUVLexoraHighlighter::GetUsage();
            return 2;
        }
    }
    if (opt.strFormat != "html" && opt.strFormat != "ansi" && opt.strFormat != "runs" && opt.strFormat != "blocks")
    {
        err << "lexora: unknown format " << opt.strFormat << " (html, ansi, runs or blocks)\n";
        return 2;
    }
    if (opt.arFiles.empty() && !opt.bWatch)
    {
        err << "lexora: no input file\n" << CNUVLexoraHighlighter::GetUsage();
        return 2;
    }
    if (opt.bWatch && (opt.strConfig.empty() || !ReadNumber(strInterval, 1, 3600000, opt.nIntervalMs) ||
                       !ReadNumber(strExitAfter, 0, 1000000, opt.nExitAfter) || !ReadNumber(strWatchMs, 0, 864000000, opt.nWatchMs)))
    {
        err << "lexora: --watch needs --config, an --interval of 1 to 3600000 ms, and counts for --exit-after and --watch-ms\n"
            << CNUVLexoraHighlighter::GetUsage();
        return 2;
    }
    return c_nGoOn;
}

// What the configuration gives the files: the template text schemas in load order, the theme
// (null: the schemes' own colours) and the scheme named on the command line.
struct CONFIG
{
    std::vector<CNUVLexoraLexTextSchemaPtr> arSchemes;
    CNUVLexoraColorThemePtr ptrTheme;
    CNUVLexoraLexTextSchemaPtr ptrForced;
};

// Loads the configuration file (or the built-in one) into the manager and collects its schemes.
// Returns c_nGoOn or the exit code.
int LoadConfiguration(const OPTIONS& opt, CNUVLexoraConfigurationManager& manager, CONFIG& config, std::ostream& err)
{
    if (opt.strConfig.empty())
    {
        manager.SetInMemoryConfig(CScrivoraBuiltInConfig::GetConfigText(), CScrivoraBuiltInConfig::GetSchemeText(),
                                  CScrivoraBuiltInConfig::GetThemeText());
    }
    else
    {
        std::string strIni;
        if (!ReadWholeFile(opt.strConfig, strIni))
        {
            err << "lexora: cannot read the configuration file " << opt.strConfig << "\n";
            return 1;
        }
        if (opt.bWatch)
            manager.SetMonitorInterval(static_cast<DWORD>(opt.nIntervalMs));
        manager.ReloadConfig(opt.strConfig.c_str());
        if (manager.IsConfigTooLarge())
        {
            err << "lexora: the configuration file " << opt.strConfig << " is larger than "
                << (CNUVLexoraSectionManager::c_nMaxConfigBytes >> 20) << " MiB, the most a configuration file may hold\n";
            return 1;
        }
    }
    // A scheme file that cannot be read gives a scheme without classes: said, and left out.
    for (const NUV_EDIT_SCHEMAFILEINFO& info : manager.GetSchemeEntries())
    {
        std::string strScheme;
        if (!opt.strConfig.empty() && !ReadWholeFile(info.csValue.Str(), strScheme))
        {
            err << "lexora: cannot read the scheme file " << info.csValue.Str() << " (" << info.csName.Str() << ")\n";
            continue;
        }
        if (CNUVLexoraLexTextSchemaPtr ptr = manager.GetSchema(info.csName))
            config.arSchemes.push_back(ptr);
    }
    if (!opt.strConfig.empty() && config.arSchemes.empty() && !opt.bWatch)
    {
        err << "lexora: the configuration file " << opt.strConfig << " lists no readable scheme\n";
        return 1;
    }
    return c_nGoOn;
}

// The theme named on the command line, which must exist, or else "Default" when the
// configuration has it. Returns c_nGoOn or the exit code.
int ChooseTheme(const OPTIONS& opt, CNUVLexoraConfigurationManager& manager, CONFIG& config, std::ostream& err)
{
    manager.SetTheme(opt.bThemeNamed ? opt.strTheme.c_str() : c_szDefaultTheme);
    config.ptrTheme = manager.GetCurrentTheme();
    if (!config.ptrTheme && opt.bThemeNamed)
    {
        err << "lexora: unknown theme " << opt.strTheme << "\n";
        return 1;
    }
    return c_nGoOn;
}

// The scheme named on the command line, among those loaded. Returns c_nGoOn or the exit code.
int ChooseNamedScheme(const OPTIONS& opt, CONFIG& config, std::ostream& err)
{
    if (opt.strScheme.empty())
        return c_nGoOn;
    for (const auto& ptr : config.arSchemes)
        if (Lower(ptr->GetName().Str()) == Lower(opt.strScheme))
            config.ptrForced = ptr;
    if (!config.ptrForced)
    {
        err << "lexora: unknown scheme " << opt.strScheme << "\n";
        return 1;
    }
    return c_nGoOn;
}

// The template that colours a file: the named scheme, else the first whose file class accepts the
// extension; null when none does. strExt is the extension the text is loaded with: a named scheme
// that does not cover the file gets the first mask of its first file class.
CNUVLexoraLexTextSchemaPtr ChooseScheme(const CONFIG& config, const std::string& strFile, std::string& strExt)
{
    const size_t nDot = strFile.find_last_of('.');
    const size_t nSep = strFile.find_last_of("/\\");
    strExt = nDot != std::string::npos && (nSep == std::string::npos || nDot > nSep) ? strFile.substr(nDot) : "";
    if (!config.ptrForced)
    {
        for (const auto& ptr : config.arSchemes)
            if (ptr->FindFileClass(strExt.c_str(), TRUE))
                return ptr;
        return nullptr;
    }
    if (!config.ptrForced->FindFileClass(strExt.c_str(), TRUE))
    {
        CNUVLexoraLexClassSchema* pClasses = config.ptrForced->GetClassSet();
        if (pClasses && !pClasses->GetRoots(TRUE).IsEmpty())
        {
            const CStringArray arMasks = static_cast<CNUVLexoraLexClass_file*>(pClasses->GetRoots(TRUE)[0].Get())->GetFileMasks();
            if (!arMasks.IsEmpty())
                strExt = arMasks[0].Str();
        }
    }
    return config.ptrForced;
}

// Writes parsed texts in one of the formats, gathering the output in chunks. Each class entry's
// look is worked out once: the runs of the rows only pick it up.
class CTextWriter
{
public:
    CTextWriter(const std::string& strFormat, std::ostream& os) : m_strFormat(strFormat), m_os(os)
    {
        const INUVCodePage& cp = AfxGetCodePage();
        for (int i = 0; i < 256; i++)
        {
            m_arLeadByte[i] = cp.IsLeadByte(static_cast<BYTE>(i)) != FALSE;
            m_bLeadBytes = m_bLeadBytes || m_arLeadByte[i];
        }
        m_strOut.reserve(c_nOutputChunk + 4096);
    }
    ~CTextWriter() { Flush(); }

    // Writes one text; pSchema null writes it without colours.
    void WriteText(const std::string& strFile, CNUVLexoraBufferManager& buffer, CNUVLexoraLexTextSchema* pSchema,
                   CNUVLexoraTextIterator& iter);
    void Flush()
    {
        m_os.write(m_strOut.data(), static_cast<std::streamsize>(m_strOut.size()));
        m_strOut.clear();
    }

private:
    // How the runs of one class entry (or of the defaults) are written.
    struct LOOK
    {
        std::string strRunTail;   // runs: " fg bg flags\n"
        std::string strAnsi;      // ansi: the escape that starts a run
        std::string strSpan;      // html: the opening span, empty when the run has no style
    };

    void WriteBlocks(CNUVLexoraLexRowRunsWalk& walk);
    void WriteRows(CNUVLexoraBufferManager& buffer, CNUVLexoraLexRowRunsWalk* pWalk);
    void PrepareLooks(const CNUVLexoraLexRowRunsWalk& walk);
    static LOOK MakeLook(const NUV_EDIT_TEXTBLOCK& run);
    // The byte where character nChar of the line starts, going on from the last one asked for in
    // the same line (characters are asked for in order).
    size_t ByteOfChar(std::string_view line, int nChar);
    void MaybeFlush()
    {
        if (m_strOut.size() >= c_nOutputChunk)
            Flush();
    }

    const std::string m_strFormat;
    std::ostream& m_os;
    std::string m_strOut;
    std::vector<LOOK> m_arLooks;   // entry + 1: the defaults first
    bool m_arLeadByte[256] = {};
    bool m_bLeadBytes = false;
    int m_nLineChar = 0;           // ByteOfChar's place in the current line
    size_t m_nLineByte = 0;
};

CTextWriter::LOOK CTextWriter::MakeLook(const NUV_EDIT_TEXTBLOCK& run)
{
    LOOK look;
    look.strRunTail = ' ';
    look.strRunTail += ColorOrDash(run.clrBlock[0]);
    look.strRunTail += ' ';
    look.strRunTail += ColorOrDash(run.clrBlock[1]);
    look.strRunTail += ' ';
    const std::string strFlags = FontMarks(run, "b", "i", "u");
    look.strRunTail += strFlags.empty() ? std::string("-") : strFlags;
    look.strRunTail += '\n';
    const COLORREF clrFG = run.clrBlock[0].GetEffective();
    const COLORREF clrBK = run.clrBlock[1].GetEffective();
    look.strAnsi = "\x1b[0";
    if (clrFG != NUV_COLOR_NOTSET)
        look.strAnsi += AnsiColor("38", clrFG);
    if (clrBK != NUV_COLOR_NOTSET)
        look.strAnsi += AnsiColor("48", clrBK);
    look.strAnsi += FontMarks(run, ";1", ";3", ";4");
    look.strAnsi += "m";
    std::string strStyle;
    if (clrFG != NUV_COLOR_NOTSET)
        strStyle += "color:" + HexColor(clrFG) + ";";
    if (clrBK != NUV_COLOR_NOTSET)
        strStyle += "background:" + HexColor(clrBK) + ";";
    strStyle += FontMarks(run, "font-weight:bold;", "font-style:italic;", "text-decoration:underline;");
    if (!strStyle.empty())
        look.strSpan = "<span style=\"" + strStyle + "\">";
    return look;
}

void CTextWriter::PrepareLooks(const CNUVLexoraLexRowRunsWalk& walk)
{
    // The painter's defaults: no colour and no font attribute of its own.
    NUV_EDIT_TEXTBLOCK defaults;
    defaults.lf.lfWeight = NUV_ATTR_NOTSET;
    defaults.lf.lfItalic = NUV_ATTR_NOTSET;
    defaults.lf.lfUnderline = NUV_ATTR_NOTSET;
    m_arLooks.clear();
    m_arLooks.push_back(MakeLook(defaults));
    for (int nEntry = 0; nEntry < walk.GetEntryCount(); nEntry++)
    {
        NUV_EDIT_TEXTBLOCK run = defaults;
        CNUVLexoraLexRowRuns::ApplyAttributes(*walk.GetAttributes(nEntry), run);
        m_arLooks.push_back(MakeLook(run));
    }
}

size_t CTextWriter::ByteOfChar(std::string_view line, int nChar)
{
    if (!m_bLeadBytes)
        return std::min(static_cast<size_t>(std::max(nChar, 0)), line.size());
    if (nChar < m_nLineChar)
    {
        m_nLineChar = 0;
        m_nLineByte = 0;
    }
    // A lead byte takes the next byte with it, unless it is the line's last.
    for (; m_nLineByte < line.size() && m_nLineChar < nChar; m_nLineChar++)
        m_nLineByte += (m_nLineByte + 1 < line.size() && m_arLeadByte[static_cast<BYTE>(line[m_nLineByte])]) ? 2 : 1;
    return m_nLineByte;
}

void CTextWriter::WriteBlocks(CNUVLexoraLexRowRunsWalk& walk)
{
    std::vector<std::string> arNames;
    for (int nEntry = 0; nEntry < walk.GetEntryCount(); nEntry++)
        arNames.push_back(walk.GetClassName(nEntry).Str());
    const int nCount = walk.GetBlockCount();
    for (int i = 0; i < nCount; i++)
    {
        const NUV_LEX_BLOCKREC rec = walk.GetBlock(i);
        m_strOut.append(static_cast<size_t>(rec.GetDepth()) * 2, ' ');
        if (rec.nEntry < arNames.size())
            m_strOut += arNames[rec.nEntry];
        m_strOut += ' ';
        AppendNumber(m_strOut, rec.nStartLine);
        m_strOut += ':';
        AppendNumber(m_strOut, rec.nStartCol);
        m_strOut += ' ';
        const NUV_EDIT_POSITION posEnd = rec.GetEnd();
        if (posEnd.IsValidData())
        {
            AppendNumber(m_strOut, posEnd.nLine);
            m_strOut += ':';
            AppendNumber(m_strOut, posEnd.nCol);
        }
        else
        {
            m_strOut += "open";
        }
        m_strOut += '\n';
        MaybeFlush();
    }
}

void CTextWriter::WriteRows(CNUVLexoraBufferManager& buffer, CNUVLexoraLexRowRunsWalk* pWalk)
{
    const bool bRuns = m_strFormat == "runs";
    const bool bHtml = m_strFormat == "html";
    const int nRows = buffer.GetRowCount();
    for (int nRow = 1; nRow <= nRows; nRow++)
    {
        const std::string_view line = buffer.GetLineView(nRow);
        const std::vector<NUV_LEX_ROWRUN>* pRuns = nullptr;
        if (pWalk && pWalk->NextRow())
            pRuns = &pWalk->GetRuns();
        const bool bColoured = pRuns && !pRuns->empty();
        if (bRuns)
        {
            for (size_t i = 0; bColoured && i < pRuns->size(); i++)
            {
                const NUV_LEX_ROWRUN& run = (*pRuns)[i];
                m_strOut += 'R';
                AppendNumber(m_strOut, nRow);
                m_strOut += ' ';
                AppendNumber(m_strOut, run.nPos);
                m_strOut += ' ';
                AppendNumber(m_strOut, run.nNextBlockPos);
                m_strOut += m_arLooks[static_cast<size_t>(run.nEntry + 1)].strRunTail;
            }
            MaybeFlush();
            continue;
        }
        // Rows are separated by line ends: a text that ends with one ends with an empty row.
        if (nRow > 1)
            m_strOut += '\n';
        if (!bColoured)
        {
            if (bHtml)
                HtmlEscape(line, m_strOut);
            else
                m_strOut += line;
            MaybeFlush();
            continue;
        }
        m_nLineChar = 0;
        m_nLineByte = 0;
        // Most lines have nothing to escape: one look over the whole line spares a look per run.
        const bool bEscape = bHtml && FindHtmlSpecial(line, 0) < line.size();
        size_t nByte = ByteOfChar(line, (*pRuns)[0].nPos);
        for (const NUV_LEX_ROWRUN& run : *pRuns)
        {
            const size_t nEnd = ByteOfChar(line, run.nNextBlockPos);
            const std::string_view piece = line.substr(nByte, nEnd - nByte);
            nByte = nEnd;
            const LOOK& look = m_arLooks[static_cast<size_t>(run.nEntry + 1)];
            if (!bHtml)
            {
                m_strOut += look.strAnsi;
                m_strOut += piece;
                continue;
            }
            const bool bSpan = !look.strSpan.empty();
            if (bSpan)
                m_strOut += look.strSpan;
            if (bEscape)
                HtmlEscape(piece, m_strOut);
            else
                m_strOut += piece;
            if (bSpan)
                m_strOut += "</span>";
        }
        if (!bHtml)
            m_strOut += "\x1b[0m";
        MaybeFlush();
    }
}

void CTextWriter::WriteText(const std::string& strFile, CNUVLexoraBufferManager& buffer, CNUVLexoraLexTextSchema* pSchema,
                            CNUVLexoraTextIterator& iter)
{
    std::unique_ptr<CNUVLexoraLexRowRunsWalk> ptrWalk(pSchema ? new CNUVLexoraLexRowRunsWalk(*pSchema, iter) : nullptr);
    if (m_strFormat == "blocks")
    {
        if (ptrWalk)
            WriteBlocks(*ptrWalk);
        return;
    }
    if (ptrWalk)
        PrepareLooks(*ptrWalk);
    const bool bHtml = m_strFormat == "html";
    if (bHtml)
    {
        m_strOut += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n<title>";
        HtmlEscape(strFile, m_strOut);
        m_strOut += "</title>\n</head>\n<body>\n<pre style=\"font-family: monospace\">";
    }
    WriteRows(buffer, ptrWalk.get());
    if (bHtml)
        m_strOut += "</pre>\n</body>\n</html>\n";
}

// Loads a file into the buffer straight from the file, with the extension given. FALSE when it
// cannot be read or is larger than c_nMaxFileBytes; nBytes receives its size.
BOOL LoadFile(const std::string& strFile, const std::string& strExt, CNUVLexoraBufferManager& buffer, size_t& nBytes)
{
    CFile file;
    if (!file.Open(strFile.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return FALSE;
    try
    {
        const uint64_t nLength = file.GetLength();
        if (nLength > c_nMaxFileBytes)
            return FALSE;
        nBytes = static_cast<size_t>(nLength);
        CArchive ar(&file, CArchive::load);
        buffer.TransferText(ar, -1, TRUE, 0xFFFFFFFF, strExt.c_str());
    }
    catch (const CException&)
    {
        return FALSE;
    }
    return TRUE;
}

double SecondsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Reads, parses and writes one file; --stats adds a line to the error stream. FALSE when the file
// cannot be read.
BOOL HighlightFile(const OPTIONS& opt, const CONFIG& config, const std::string& strFile, CTextWriter& writer, std::ostream& err)
{
    const auto tLoad = std::chrono::steady_clock::now();
    std::string strExt;
    const CNUVLexoraLexTextSchemaPtr ptrTemplate = ChooseScheme(config, strFile, strExt);
    auto ptrBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
    size_t nBytes = 0;
    if (!LoadFile(strFile, strExt, *ptrBuffer, nBytes))
    {
        err << "lexora: cannot read " << strFile << "\n";
        return FALSE;
    }
    const double dLoad = SecondsSince(tLoad);
    CNUVLexoraLexTextSchemaPtr ptrSchema = ptrTemplate ? ptrTemplate->Clone() : nullptr;
    const auto tParse = std::chrono::steady_clock::now();
    CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
    if (ptrSchema)
    {
        ptrSchema->ApplyTheme(config.ptrTheme.Get());
        ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
    }
    const double dParse = SecondsSince(tParse);
    const auto tWrite = std::chrono::steady_clock::now();
    writer.WriteText(strFile, *ptrBuffer, ptrSchema.Get(), iter);
    const double dWrite = SecondsSince(tWrite);
    if (opt.bStats)
    {
        // The bytes of the file as read (line ends of any style); the output as handed on (the
        // last of it may still wait to be written).
        char sz[320];
        std::snprintf(sz, sizeof(sz), "%s: %zu bytes, %d rows, %d blocks, parse %.3f s, %.1f MB/s; load %.3f s, output %.3f s\n",
                      strFile.c_str(), nBytes, ptrBuffer->GetRowCount(), ptrSchema ? ptrSchema->GetBlockCount() : 0, dParse,
                      dParse > 0 ? static_cast<double>(nBytes) / 1e6 / dParse : 0.0, dLoad, dWrite);
        err << sz;
    }
    return TRUE;
}
}

const char* CNUVLexoraHighlighter::GetUsage()
{
    return "usage: lexora [--config FILE.ini] [--scheme NAME] [--theme NAME] [--format html|ansi|runs|blocks]\n"
           "              [-o OUT] [--stats] FILE...\n"
           "       lexora --config FILE.ini --watch [--interval MS] [--exit-after N] [--watch-ms MS] [FILE...]\n"
           "              keeps running and prints a line for each reloaded scheme, theme or configuration\n"
           "              (until N lines were printed or MS milliseconds passed, when given)\n";
}

int CNUVLexoraHighlighter::Run(const std::vector<std::string>& arArgs, std::ostream& out, std::ostream& err)
{
    OPTIONS opt;
    int nStep = ReadOptions(arArgs, opt, out, err);
    if (nStep != c_nGoOn)
        return nStep;

    auto ptrManager = CNUVLexoraConfigurationManagerPtr::Adopt(new CNUVLexoraConfigurationManager());
    struct CLOSE_MANAGER
    {
        CNUVLexoraConfigurationManager* p;
        ~CLOSE_MANAGER() { p->Close(); }
    } closeManager{ptrManager.Get()};
    // Listening before the first load, so that its event is printed too.
    std::unique_ptr<CNUVLexoraConfigWatch> ptrWatch(opt.bWatch ? new CNUVLexoraConfigWatch(ptrManager.Get(), out) : nullptr);
    CONFIG config;
    if ((nStep = LoadConfiguration(opt, *ptrManager, config, err)) != c_nGoOn ||
        (nStep = ChooseTheme(opt, *ptrManager, config, err)) != c_nGoOn || (nStep = ChooseNamedScheme(opt, config, err)) != c_nGoOn)
        return nStep;

    std::ofstream fileOut;
    if (!opt.strOut.empty())
    {
        fileOut.open(opt.strOut, std::ios::binary);
        if (!fileOut)
        {
            err << "lexora: cannot write " << opt.strOut << "\n";
            return 1;
        }
    }
    std::ostream& os = opt.strOut.empty() ? out : fileOut;
    int nExit = 0;
    {
        CTextWriter writer(opt.strFormat, os);
        for (const std::string& strFile : opt.arFiles)
            if (!HighlightFile(opt, config, strFile, writer, err))
                nExit = 1;
    }
    if (!os.flush())
    {
        err << "lexora: writing failed\n";
        return 1;
    }
    if (opt.bWatch)
    {
        // Keeps running: one line for each reload of a watched scheme, theme or configuration file.
        err << "lexora: watching " << ptrManager->GetWatchedCount() << " files every " << opt.nIntervalMs << " ms\n";
        ptrWatch->Run(opt.nExitAfter, opt.nWatchMs < 0 ? INFINITE : static_cast<DWORD>(opt.nWatchMs));
    }
    return nExit;
}
