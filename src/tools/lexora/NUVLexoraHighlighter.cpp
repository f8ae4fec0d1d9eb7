#include "tools/lexora/NUVLexoraHighlighter.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"
#include "editor/lexer/config/NUVLexoraSectionManager.h"
#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/schema/NUVLexoraLexClass_file.h"
#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/base/Archive.h"
#include "framework/base/CodePage.h"
#include "framework/base/MemFile.h"
#include "tools/lexora/NUVLexoraConfigWatch.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// Input files and configuration files larger than this are refused.
constexpr size_t c_nMaxFileBytes = size_t(1) << 31;

struct OPTIONS
{
    std::string strConfig;
    std::string strScheme;
    std::string strTheme = "Default";
    std::string strFormat = "html";
    std::string strOut;
    bool bStats = false;
    bool bWatch = false;
    std::string strInterval;
    std::string strExitAfter;
    std::string strWatchMs;
    std::vector<std::string> arFiles;
};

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

std::string Flags(const NUV_EDIT_TEXTBLOCK& run)
{
    std::string str;
    if (run.lf.lfWeight == 700)
        str += 'b';
    if (run.lf.lfItalic == 1)
        str += 'i';
    if (run.lf.lfUnderline == 1)
        str += 'u';
    return str.empty() ? std::string("-") : str;
}

void HtmlEscape(std::string_view text, std::string& strOut)
{
    for (char ch : text)
    {
        switch (ch)
        {
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '&': strOut += "&amp;"; break;
        case '"': strOut += "&quot;"; break;
        default: strOut += ch; break;
        }
    }
}

// The bytes of characters [nFrom, nTo) of a line (double-byte characters count once).
std::string_view CharSlice(std::string_view line, int nFrom, int nTo)
{
    const INUVCodePage& cp = AfxGetCodePage();
    size_t nByte = 0;
    size_t nStart = line.size();
    int nChar = 0;
    for (; nByte < line.size() && nChar < nTo; nChar++)
    {
        if (nChar == nFrom)
            nStart = nByte;
        nByte += (nByte + 1 < line.size() && cp.IsLeadByte(static_cast<BYTE>(line[nByte]))) ? 2 : 1;
    }
    if (nStart > nByte)
        nStart = nByte;
    return line.substr(nStart, nByte - nStart);
}

// Writes one parsed file in the format asked for.
void WriteFile(const OPTIONS& opt, const std::string& strFile, CNUVLexoraBufferManager& buffer,
               CNUVLexoraLexTextSchema* pSchema, CNUVLexoraTextIterator& iter, std::ostream& os)
{
    if (opt.strFormat == "blocks")
    {
        if (!pSchema)
            return;
        const int nCount = pSchema->GetBlockCount();
        for (int i = 0; i < nCount; i++)
        {
            const auto ptr = pSchema->GetBlock(i);
            os << std::string(static_cast<size_t>(ptr->m_nDepth) * 2, ' ') << ptr->GetClassName().Str() << " "
               << ptr->m_posStart.nLine << ":" << ptr->m_posStart.nCol << " ";
            if (ptr->m_posEnd.IsValidData())
                os << ptr->m_posEnd.nLine << ":" << ptr->m_posEnd.nCol;
            else
                os << "open";
            os << "\n";
        }
        return;
    }
    NUV_EDIT_TEXTBLOCK defaults;
    defaults.lf.lfWeight = NUV_ATTR_NOTSET;
    defaults.lf.lfItalic = NUV_ATTR_NOTSET;
    defaults.lf.lfUnderline = NUV_ATTR_NOTSET;
    if (opt.strFormat == "html")
    {
        os << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n<title>";
        std::string strTitle;
        HtmlEscape(strFile, strTitle);
        os << strTitle << "</title>\n</head>\n<body>\n<pre style=\"font-family: monospace\">";
    }
    CNUVEditTextBlockArray arRuns;
    std::string strLine;
    for (int nRow = 1; nRow <= buffer.GetRowCount(); nRow++)
    {
        const std::string_view line = buffer.GetLineView(nRow);
        arRuns.clear();
        if (pSchema)
            pSchema->GetRowRuns(&iter, nRow, 0, -1, defaults, arRuns);
        strLine.clear();
        for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
        {
            const std::string_view piece = CharSlice(line, run.nPos, run.nNextBlockPos);
            const COLORREF clrFG = run.clrBlock[0].GetEffective();
            const COLORREF clrBK = run.clrBlock[1].GetEffective();
            if (opt.strFormat == "runs")
            {
                os << "R" << nRow << " " << run.nPos << " " << run.nNextBlockPos << " " << ColorOrDash(run.clrBlock[0]) << " "
                   << ColorOrDash(run.clrBlock[1]) << " " << Flags(run) << "\n";
                continue;
            }
            if (opt.strFormat == "ansi")
            {
                strLine += "\x1b[0";
                if (clrFG != NUV_COLOR_NOTSET)
                    strLine += ";38;2;" + std::to_string(clrFG & 0xFF) + ";" + std::to_string((clrFG >> 8) & 0xFF) + ";" +
                               std::to_string((clrFG >> 16) & 0xFF);
                if (clrBK != NUV_COLOR_NOTSET)
                    strLine += ";48;2;" + std::to_string(clrBK & 0xFF) + ";" + std::to_string((clrBK >> 8) & 0xFF) + ";" +
                               std::to_string((clrBK >> 16) & 0xFF);
                if (run.lf.lfWeight == 700)
                    strLine += ";1";
                if (run.lf.lfItalic == 1)
                    strLine += ";3";
                if (run.lf.lfUnderline == 1)
                    strLine += ";4";
                strLine += "m";
                strLine += piece;
                continue;
            }
            std::string strStyle;
            if (clrFG != NUV_COLOR_NOTSET)
                strStyle += "color:" + HexColor(clrFG) + ";";
            if (clrBK != NUV_COLOR_NOTSET)
                strStyle += "background:" + HexColor(clrBK) + ";";
            if (run.lf.lfWeight == 700)
                strStyle += "font-weight:bold;";
            if (run.lf.lfItalic == 1)
                strStyle += "font-style:italic;";
            if (run.lf.lfUnderline == 1)
                strStyle += "text-decoration:underline;";
            if (strStyle.empty())
            {
                HtmlEscape(piece, strLine);
                continue;
            }
            strLine += "<span style=\"" + strStyle + "\">";
            HtmlEscape(piece, strLine);
            strLine += "</span>";
        }
        if (opt.strFormat == "runs")
            continue;
        if (arRuns.empty())
        {
            if (opt.strFormat == "html")
                HtmlEscape(line, strLine);
            else
                strLine += line;
        }
        else if (opt.strFormat == "ansi")
        {
            strLine += "\x1b[0m";
        }
        // Rows are separated by line ends: a text that ends with one ends with an empty row.
        if (nRow > 1)
            os << "\n";
        os << strLine;
    }
    if (opt.strFormat == "html")
        os << "</pre>\n</body>\n</html>\n";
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
            bOk = Value(opt.strTheme);
        else if (strArg == "--format")
            bOk = Value(opt.strFormat);
        else if (strArg == "-o")
            bOk = Value(opt.strOut);
        else if (strArg == "--stats")
            opt.bStats = true;
        else if (strArg == "--watch")
            opt.bWatch = true;
        else if (strArg == "--interval")
            bOk = Value(opt.strInterval);
        else if (strArg == "--exit-after")
            bOk = Value(opt.strExitAfter);
        else if (strArg == "--watch-ms")
            bOk = Value(opt.strWatchMs);
        else if (strArg == "-h" || strArg == "--help")
        {
            out << GetUsage();
            return 0;
        }
        else if (strArg.size() > 1 && strArg[0] == '-')
        {
            err << "lexora: unknown option " << strArg << "\n" << GetUsage();
            return 2;
        }
        else
            opt.arFiles.push_back(strArg);
        if (!bOk)
        {
            err << "lexora: " << strArg << " needs a value\n" << GetUsage();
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
        err << "lexora: no input file\n" << GetUsage();
        return 2;
    }
    int nIntervalMs = 3000;
    int nExitAfter = 0;
    int nWatchMs = -1;
    if (opt.bWatch && (opt.strConfig.empty() || !ReadNumber(opt.strInterval, 1, 3600000, nIntervalMs) ||
                       !ReadNumber(opt.strExitAfter, 0, 1000000, nExitAfter) || !ReadNumber(opt.strWatchMs, 0, 864000000, nWatchMs)))
    {
        err << "lexora: --watch needs --config, an --interval of 1 to 3600000 ms, and counts for --exit-after and --watch-ms\n"
            << GetUsage();
        return 2;
    }

    // The configuration: template text schemas in load order, themes.
    auto ptrManager = CNUVLexoraConfigurationManagerPtr::Adopt(new CNUVLexoraConfigurationManager());
    struct CLOSE_MANAGER
    {
        CNUVLexoraConfigurationManager* p;
        ~CLOSE_MANAGER() { p->Close(); }
    } closeManager{ptrManager.Get()};
    // Listening before the first load, so that its event is printed too.
    std::unique_ptr<CNUVLexoraConfigWatch> ptrWatch(opt.bWatch ? new CNUVLexoraConfigWatch(ptrManager.Get(), out) : nullptr);
    std::vector<CNUVLexoraLexTextSchemaPtr> arSchemes;
    if (opt.strConfig.empty())
    {
        ptrManager->SetInMemoryConfig(CScrivoraBuiltInConfig::GetConfigText(), CScrivoraBuiltInConfig::GetSchemeText(),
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
            ptrManager->SetMonitorInterval(static_cast<DWORD>(nIntervalMs));
        ptrManager->ReloadConfig(opt.strConfig.c_str());
        if (ptrManager->IsConfigTooLarge())
        {
            err << "lexora: the configuration file " << opt.strConfig << " is larger than "
                << (CNUVLexoraSectionManager::c_nMaxConfigBytes >> 20) << " MiB, the most a configuration file may hold\n";
            return 1;
        }
    }
    // A scheme file that cannot be read gives a scheme without classes: said, and left out.
    for (const NUV_EDIT_SCHEMAFILEINFO& info : ptrManager->GetSchemeEntries())
    {
        std::string strScheme;
        if (!opt.strConfig.empty() && !ReadWholeFile(info.csValue.Str(), strScheme))
        {
            err << "lexora: cannot read the scheme file " << info.csValue.Str() << " (" << info.csName.Str() << ")\n";
            continue;
        }
        if (CNUVLexoraLexTextSchemaPtr ptr = ptrManager->GetSchema(info.csName))
            arSchemes.push_back(ptr);
    }
    if (!opt.strConfig.empty() && arSchemes.empty() && !opt.bWatch)
    {
        err << "lexora: the configuration file " << opt.strConfig << " lists no readable scheme\n";
        return 1;
    }
    ptrManager->SetTheme(opt.strTheme.c_str());
    const CNUVLexoraColorThemePtr ptrTheme = ptrManager->GetCurrentTheme();
    if (!ptrTheme && !(opt.strConfig.empty() == false && ptrManager->GetThemeNames().IsEmpty()))
    {
        err << "lexora: unknown theme " << opt.strTheme << "\n";
        return 1;
    }
    CNUVLexoraLexTextSchemaPtr ptrForced;
    if (!opt.strScheme.empty())
    {
        for (const auto& ptr : arSchemes)
            if (Lower(ptr->GetName().Str()) == Lower(opt.strScheme))
                ptrForced = ptr;
        if (!ptrForced)
        {
            err << "lexora: unknown scheme " << opt.strScheme << "\n";
            return 1;
        }
    }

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
    for (const std::string& strFile : opt.arFiles)
    {
        std::string strText;
        if (!ReadWholeFile(strFile, strText))
        {
            err << "lexora: cannot read " << strFile << "\n";
            nExit = 1;
            continue;
        }
        const size_t nDot = strFile.find_last_of('.');
        const size_t nSep = strFile.find_last_of("/\\");
        std::string strExt = nDot != std::string::npos && (nSep == std::string::npos || nDot > nSep) ? strFile.substr(nDot) : "";
        CNUVLexoraLexTextSchemaPtr ptrTemplate = ptrForced;
        if (!ptrTemplate)
            for (const auto& ptr : arSchemes)
                if (!ptrTemplate && ptr->FindFileClass(strExt.c_str(), TRUE))
                    ptrTemplate = ptr;
        if (ptrForced && !ptrForced->FindFileClass(strExt.c_str(), TRUE))
        {
            // A scheme named for a file it does not cover: its first file class takes the text.
            CNUVLexoraLexClassSchema* pClasses = ptrForced->GetClassSet();
            if (pClasses && !pClasses->GetRoots(TRUE).IsEmpty())
            {
                const CStringArray arMasks = static_cast<CNUVLexoraLexClass_file*>(pClasses->GetRoots(TRUE)[0].Get())->GetFileMasks();
                if (!arMasks.IsEmpty())
                    strExt = arMasks[0].Str();
            }
        }
        auto ptrBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
        {
            CMemFile file(reinterpret_cast<BYTE*>(strText.data()), static_cast<UINT>(strText.size()));
            CArchive ar(&file, CArchive::load);
            ptrBuffer->TransferText(ar, -1, TRUE, 0xFFFFFFFF, strExt.c_str());
        }
        CNUVLexoraLexTextSchemaPtr ptrSchema = ptrTemplate ? ptrTemplate->Clone() : nullptr;
        const auto tStart = std::chrono::steady_clock::now();
        CNUVLexoraTextIterator iter(ptrBuffer.Get(), 256);
        if (ptrSchema)
        {
            ptrSchema->ApplyTheme(ptrTheme.Get());
            ptrSchema->ParseRange(TRUE, &iter, NUV_EDIT_POSITION::POS_BEGIN, NUV_EDIT_POSITION(), FALSE);
        }
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        WriteFile(opt, strFile, *ptrBuffer, ptrSchema.Get(), iter, os);
        if (opt.bStats)
        {
            // The bytes of the file as read (line ends of any style).
            const size_t nBytes = strText.size();
            char sz[256];
            std::snprintf(sz, sizeof(sz), "%s: %zu bytes, %d rows, %d blocks, parse %.3f s, %.1f MB/s\n", strFile.c_str(),
                          nBytes, ptrBuffer->GetRowCount(), ptrSchema ? ptrSchema->GetBlockCount() : 0, dSeconds,
                          dSeconds > 0 ? static_cast<double>(nBytes) / 1e6 / dSeconds : 0.0);
            err << sz;
        }
    }
    if (!os)
    {
        err << "lexora: writing failed\n";
        return 1;
    }
    if (opt.bWatch)
    {
        // Keeps running: one line for each reload of a watched scheme, theme or configuration file.
        err << "lexora: watching " << ptrManager->GetWatchedCount() << " files every " << nIntervalMs << " ms\n";
        ptrWatch->Run(nExitAfter, nWatchMs < 0 ? INFINITE : static_cast<DWORD>(nWatchMs));
    }
    return nExit;
}
