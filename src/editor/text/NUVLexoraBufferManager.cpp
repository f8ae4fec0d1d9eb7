#include "editor/text/NUVLexoraBufferManager.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "editor/text/NUVColumnWalker.h"
#include "editor/text/NUVLexoraBufferCommand.h"
#include "editor/text/NUVLexoraLexerLink.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/Archive.h"
#include "framework/base/CodePage.h"
#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "framework/base/NUVBufferedWriter.h"
#include "framework/base/Profile.h"

IMPLEMENT_DYNCREATE(CNUVLexoraBufferManager, CCmdTarget)

namespace
{
const char* const g_arLineEnds[3] = {"\r\n", "\n\r", "\n"};
std::atomic<NUVLexerLinkFactory> g_pfnLexerLinkFactory{nullptr};

constexpr int NUV_MAX_TAB_SIZE = 64;
// Bytes read from a file at a time while loading: few enough to be scanned while in the cache.
constexpr size_t NUV_READ_PIECE_BYTES = 256u << 10;
constexpr int NUV_DEFAULT_TAB_SIZE = 4;

int ValidTabSize(int nTabSize)
{
    return nTabSize >= 1 && nTabSize <= NUV_MAX_TAB_SIZE ? nTabSize : NUV_DEFAULT_TAB_SIZE;
}

int SaturateToInt(int64_t n)
{
    return n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
}

// The line end that starts at p[0] (a CR, an LF or a NUL) with nAvail units from there on: its
// units and its style (0 CR LF or a lone CR, 1 LF CR, 2 LF, -1 a NUL, which ends a line without
// being a line end). FALSE when the next unit decides and is not known yet (bAtEnd: there is none).
template <class T>
BOOL TakeLineEnd(const T* p, size_t nAvail, BOOL bAtEnd, size_t& nUnits, int& nStyle)
{
    if (p[0] == 0)
    {
        nUnits = 1;
        nStyle = -1;
        return TRUE;
    }
    if (nAvail < 2 && !bAtEnd)
        return FALSE;
    const T chNext = nAvail >= 2 ? p[1] : T(0);
    if (p[0] == T('\r'))
    {
        nUnits = chNext == T('\n') ? 2 : 1;
        nStyle = 0;
    }
    else
    {
        nUnits = chNext == T('\r') ? 2 : 1;
        nStyle = chNext == T('\r') ? 1 : 2;
    }
    return TRUE;
}

BOOL IsLineStop(char ch)
{
    return ch == '\r' || ch == '\n' || ch == '\0';
}

// Splits a text into its lines by the rules of the file reader. bLastEnds: the last line came with
// a line end. An empty text has no lines.
void SplitLines(std::string_view text, std::vector<std::string_view>& arLines, BOOL& bLastEnds)
{
    arLines.clear();
    bLastEnds = FALSE;
    size_t nPos = 0;
    while (nPos < text.size())
    {
        size_t i = nPos;
        while (i < text.size() && !IsLineStop(text[i]))
            i++;
        arLines.push_back(text.substr(nPos, i - nPos));
        if (i == text.size())
        {
            bLastEnds = FALSE;
            return;
        }
        size_t nUnits = 0;
        int nStyle = -1;
        TakeLineEnd(text.data() + i, text.size() - i, TRUE, nUnits, nStyle);
        bLastEnds = nStyle >= 0;
        nPos = i + nUnits;
    }
}

// Bytes taken by the first nChars characters of a line (clamped to the line).
size_t CharsToBytes(std::string_view text, int64_t nChars, BOOL bPlain)
{
    if (nChars <= 0)
        return 0;
    if (bPlain)
        return static_cast<size_t>(std::min<int64_t>(nChars, static_cast<int64_t>(text.size())));
    const INUVCodePage& cp = AfxGetCodePage();
    size_t i = 0;
    for (int64_t n = 0; i < text.size() && n < nChars; n++)
        i += (i + 1 < text.size() && cp.IsLeadByte(static_cast<BYTE>(text[i]))) ? 2 : 1;
    return i;
}

int CountChars(std::string_view text)
{
    return static_cast<int>(NUVCharCount(text.data(), text.size()));
}

// How FindLineStop may skip bytes: eight at a time, for which the bytes that matter are the stops,
// a tab and, where the code page has lead bytes, any high byte; or one at a time (a code page
// with a lead byte below 0x80).
enum class NUV_SCAN_MODE
{
    nuvScanEightLowBytes,
    nuvScanEightAllBytes,
    nuvScanBytes
};

NUV_SCAN_MODE ScanModeFor(const BYTE* pNonPlain)
{
    NUV_SCAN_MODE nMode = NUV_SCAN_MODE::nuvScanEightLowBytes;
    for (int i = 0; i < 256; i++)
    {
        if (!pNonPlain[i] || i == '\t')
            continue;
        if (i < 0x80)
            return NUV_SCAN_MODE::nuvScanBytes;
        nMode = NUV_SCAN_MODE::nuvScanEightAllBytes;
    }
    return nMode;
}

// The first line stop (CR, LF or NUL) in p[i, n), or n; nFlags collects the classes of the bytes
// passed (2: a byte that makes a line not plain). A group of eight bytes that holds a byte that
// matters is looked at byte by byte.
size_t FindLineStop(const char* p, size_t i, size_t n, const BYTE* arClass, NUV_SCAN_MODE nMode, BYTE& nFlags)
{
    if (nMode == NUV_SCAN_MODE::nuvScanBytes)
    {
        for (; i < n; i++)
        {
            const BYTE nClass = arClass[static_cast<BYTE>(p[i])];
            if (nClass & 1)
                return i;
            nFlags |= nClass;
        }
        return n;
    }
    constexpr uint64_t k01 = 0x0101010101010101ull;
    constexpr uint64_t k80 = 0x8080808080808080ull;
    auto zeroBytes = [](uint64_t x) { return (x - k01) & ~x & k80; };
    for (;;)
    {
        while (i + 8 <= n)
        {
            uint64_t v;
            std::memcpy(&v, p + i, 8);
            uint64_t nHits = zeroBytes(v ^ (k01 * '\r')) | zeroBytes(v ^ (k01 * '\n')) | zeroBytes(v) | zeroBytes(v ^ (k01 * '\t'));
            if (nMode == NUV_SCAN_MODE::nuvScanEightAllBytes)
                nHits |= v & k80;
            if (nHits)
                break;
            i += 8;
        }
        const size_t nGroupEnd = std::min(i + 8, n);
        for (; i < nGroupEnd; i++)
        {
            const BYTE nClass = arClass[static_cast<BYTE>(p[i])];
            if (nClass & 1)
                return i;
            nFlags |= nClass;
        }
        if (i >= n)
            return n;
    }
}

// n line ends as CR LF.
CString CrLfTimes(int nCount)
{
    std::string str;
    for (int i = 0; i < nCount; i++)
        str += "\r\n";
    return CString(std::move(str));
}

std::unique_ptr<char[]> AllocateBlock(size_t nBytes)
{
    std::unique_ptr<char[]> p(new (std::nothrow) char[nBytes ? nBytes : 1]);
    if (!p)
        AfxThrowMemoryException();
    return p;
}
}

// What loading has seen so far.
struct CNUVLexoraBufferManager::LOAD_STATE
{
    BOOL bStyleSet = FALSE;      // a line end has set the style
    BOOL bLastHadEnd = FALSE;    // the last line came with a line end
    BOOL bReplaced = FALSE;      // UTF-16 characters without an 8-bit form were replaced
};

// The characters of a row between two display columns.
struct CNUVLexoraBufferManager::ROW_PART
{
    int nFrom = 0;          // character indexes, nFrom < nTo, within the row
    int nTo = 0;
    size_t nFromByte = 0;
    std::string strText;
};

// What the insertion core did, for the caller's undo record.
struct CNUVLexoraBufferManager::INSERT_RESULT
{
    NUV_EDIT_POSITION posEnd;          // just after the inserted text
    CString strReplaced;               // what overwrite mode replaced
    NUV_EDIT_POSITION posRecordFrom;   // where the text an undo must remove starts
    CString strRecordPrefix;           // created line ends and padding spaces before the inserted text
};

void NUVSetLexerLinkFactory(NUVLexerLinkFactory pfnFactory)
{
    g_pfnLexerLinkFactory.store(pfnFactory);
}

NUVLexerLinkFactory NUVGetLexerLinkFactory()
{
    return g_pfnLexerLinkFactory.load();
}

CNUVLexoraBufferManager::CNUVLexoraBufferManager()
    : m_pUndoRedoManager(std::make_unique<CNUVLexoraUndoRedoManager>()),
      m_pLineMarksManager(NUVMakeShared<CNUVLexoraLineMarksManager>())
{
    if (INUVProfile* pProfile = AfxGetProfile())
        m_nTabSize = ValidTabSize(static_cast<int>(pProfile->GetProfileInt("Settings", "TabSize", NUV_DEFAULT_TAB_SIZE)));
    if (const NUVLexerLinkFactory pfnFactory = NUVGetLexerLinkFactory())
        m_pLexerLink.reset(pfnFactory(this));
}

CNUVLexoraBufferManager::~CNUVLexoraBufferManager()
{
    Close();
    m_pLexerLink.reset();
}

void CNUVLexoraBufferManager::GetLineText(int nRow, CString& strText, BOOL bAddLineEnd, int nCRLFStyle) const
{
    const std::string_view text = m_Strings.GetLine(nRow);
    if (!bAddLineEnd)
    {
        strText = CString(text);
        return;
    }
    std::string str;
    const char* pszEnd = GetLineEndText(nCRLFStyle);
    str.reserve(text.size() + 2);
    str.append(text).append(pszEnd);
    strText = CString(std::move(str));
}

int CNUVLexoraBufferManager::GetLineByteLength(int nRow, BOOL bAddLineEnd, int nCRLFStyle) const
{
    const int nBytes = static_cast<int>(m_Strings.GetLine(nRow).size());
    return bAddLineEnd ? nBytes + static_cast<int>(std::strlen(GetLineEndText(nCRLFStyle))) : nBytes;
}

int CNUVLexoraBufferManager::GetLineCharCount(int nRow, BOOL bAddLineEnd, int nCRLFStyle) const
{
    const int nChars = m_Strings.GetCharCount(nRow);
    return bAddLineEnd ? nChars + static_cast<int>(std::strlen(GetLineEndText(nCRLFStyle))) : nChars;
}

LPCTSTR CNUVLexoraBufferManager::GetLineEndText(int nCRLFStyle) const
{
    if (nCRLFStyle >= 0 && nCRLFStyle <= 2)
        return g_arLineEnds[nCRLFStyle];
    if (m_nCRLFStyle >= 0 && m_nCRLFStyle <= 2)
        return g_arLineEnds[m_nCRLFStyle];
    return g_arLineEnds[0];
}

void CNUVLexoraBufferManager::SetLineEndStyle(int nCRLFStyle)
{
    if (nCRLFStyle >= 0 && nCRLFStyle <= 2)
        m_nCRLFStyle = nCRLFStyle;
}

BOOL CNUVLexoraBufferManager::IsLineEndAt(LPCTSTR pszText, BOOL bEndsAt) const
{
    if (!pszText)
        return FALSE;
    const char* pszEnd = GetLineEndText();
    const size_t nLength = std::strlen(pszEnd);
    const char* pStart = bEndsAt ? pszText - (nLength - 1) : pszText;
    return std::memcmp(pStart, pszEnd, nLength) == 0;
}

int CNUVLexoraBufferManager::CharIndexToDisplayCol(int nRow, int nCharIndex) const
{
    if (nCharIndex <= 0)
        return 1;
    if (m_Strings.IsPlain(nRow))
        return SaturateToInt(static_cast<int64_t>(nCharIndex) + 1);
    CNUVColumnWalker walker(m_Strings.GetLine(nRow), m_nTabSize);
    walker.SkipToChar(nCharIndex);
    return SaturateToInt(walker.GetDisplayCol() + 1 + (nCharIndex - walker.GetCharIndex()));
}

int CNUVLexoraBufferManager::DisplayColToCharIndex(int nRow, int nDisplayCol) const
{
    if (nDisplayCol <= 1)
        return 0;
    if (m_Strings.IsPlain(nRow))
        return nDisplayCol - 1;
    CNUVColumnWalker walker(m_Strings.GetLine(nRow), m_nTabSize);
    walker.SkipToCharStartingAt(nDisplayCol - 1);
    const int64_t nBeyond = walker.IsEnd() ? std::max<int64_t>(0, nDisplayCol - 1 - walker.GetDisplayCol()) : 0;
    return SaturateToInt(walker.GetCharIndex() + nBeyond);
}

int CNUVLexoraBufferManager::DisplayColToCoveringCharIndex(int nRow, int nDisplayCol) const
{
    if (nDisplayCol <= 1)
        return 0;
    if (m_Strings.IsPlain(nRow))
        return nDisplayCol - 1;
    CNUVColumnWalker walker(m_Strings.GetLine(nRow), m_nTabSize);
    walker.SkipToCoveringChar(nDisplayCol - 1);
    const int64_t nBeyond = walker.IsEnd() ? std::max<int64_t>(0, nDisplayCol - 1 - walker.GetDisplayCol()) : 0;
    return SaturateToInt(walker.GetCharIndex() + nBeyond);
}

int CNUVLexoraBufferManager::EstimateRangeBytes(int nRow1, int nRow2) const
{
    const int64_t nRows = nRow1 > nRow2 ? static_cast<int64_t>(nRow1) - nRow2 : static_cast<int64_t>(nRow2) - nRow1;
    return SaturateToInt((nRows * m_nAverageLineLen / 1024 + 1) * 1024);
}

template <class TSink>
void CNUVLexoraBufferManager::WalkRange(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo,
                                        BOOL bColumnMode, BOOL bForceCRLF, TSink& writer) const
{
    NUV_EDIT_POSITION posA = posFrom;
    NUV_EDIT_POSITION posB = posTo;
    if (posB.nLine < posA.nLine)
        std::swap(posA, posB);
    if ((posA.nLine == posB.nLine || bColumnMode) && posA.nCol > posB.nCol)
        std::swap(posA.nCol, posB.nCol);
    const std::string_view lineEnd = bForceCRLF ? g_arLineEnds[0] : GetLineEndText();
    const int nFirst = std::max(posA.nLine, 1);
    // Rows past the text read as empty lines, written as such.
    const int nLast = posB.nLine;
    const int64_t nWidth = static_cast<int64_t>(posB.nCol) - posA.nCol;
    for (int64_t nRow = nFirst; nRow <= nLast; nRow++)
    {
        const int nLine = static_cast<int>(nRow);
        const std::string_view text = m_Strings.GetLine(nLine);
        if (!bColumnMode && nLine != nFirst && nLine != nLast)
        {
            // A whole row of a stream: its bytes as they are, no columns to find.
            writer.Write(text);
            writer.Write(lineEnd);
            continue;
        }
        const BOOL bPlain = m_Strings.IsPlain(nLine);
        const int nChars = bPlain ? static_cast<int>(text.size()) : CountChars(text);
        const int nStart = (nLine == nFirst || bColumnMode) ? std::min(DisplayColToCharIndex(nLine, posA.nCol), nChars) : 0;
        const int nEnd = (nLine == nLast || bColumnMode) ? std::min(DisplayColToCharIndex(nLine, posB.nCol), nChars) : nChars;
        if (nEnd > nStart)
        {
            const size_t nStartByte = CharsToBytes(text, nStart, bPlain);
            writer.Write(text.substr(nStartByte, CharsToBytes(text, nEnd, bPlain) - nStartByte));
        }
        const int nWritten = std::max(nEnd - nStart, 0);
        if (bColumnMode && nWritten < nWidth)
            writer.WriteRepeated(' ', static_cast<size_t>(nWidth - nWritten));
        if (bColumnMode || nLine < nLast)
            writer.Write(lineEnd);
    }
}

namespace
{
// Counts the bytes a walk of a range hands out.
struct CNUVByteCounter
{
    void Write(std::string_view text) { m_nBytes += text.size(); }
    void WriteRepeated(char, size_t nCount) { m_nBytes += nCount; }
    uint64_t m_nBytes = 0;
};

// Appends the bytes of a walk to a string made large enough beforehand.
struct CNUVStringAppender
{
    void Write(std::string_view text) { m_str.append(text); }
    void WriteRepeated(char ch, size_t nCount) { m_str.append(nCount, ch); }
    std::string m_str;
};
}   // namespace

BOOL CNUVLexoraBufferManager::GetBuffer(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo, CFile* pFile,
                                        BOOL bColumnMode, BOOL bForceCRLF) const
{
    CNUVBufferedWriter writer(pFile, 64u << 10);
    WalkRange(posFrom, posTo, bColumnMode, bForceCRLF, writer);
    writer.Flush();
    return TRUE;
}

CString CNUVLexoraBufferManager::GetRangeText(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo,
                                              BOOL bColumnMode, BOOL bForceCRLF) const
{
    CNUVByteCounter counter;
    WalkRange(posFrom, posTo, bColumnMode, bForceCRLF, counter);
    if (counter.m_nBytes > static_cast<uint64_t>(INT_MAX))
        AfxThrowMemoryException();
    CNUVStringAppender appender;
    appender.m_str.reserve(static_cast<size_t>(counter.m_nBytes));
    WalkRange(posFrom, posTo, bColumnMode, bForceCRLF, appender);
    return CString(std::move(appender.m_str));
}

void CNUVLexoraBufferManager::RecordCommand(std::unique_ptr<CNUVLexoraCommand> pCommand)
{
    m_pUndoRedoManager->AddCommand(std::move(pCommand));
}

BOOL CNUVLexoraBufferManager::InsertTextCore(std::string_view text, int nRow, int nCol, BOOL bOverwrite, INSERT_RESULT& result)
{
    std::vector<std::string_view> arPieces;
    BOOL bLastEnds = FALSE;
    SplitLines(text, arPieces, bLastEnds);

    // A row past the end is created; an undo removes it again as the line ends that lead to it.
    // They are recorded as CR LF, which never runs together with a CR or LF that follows.
    const int nRows = GetRowCount();
    result.posRecordFrom = NUV_EDIT_POSITION(nRow, nCol);
    if (nRow > nRows)
    {
        const int nFromRow = std::max(nRows, 1);
        result.posRecordFrom = NUV_EDIT_POSITION(nFromRow, m_Strings.GetCharCount(nFromRow) + 1);
        result.strRecordPrefix = CrLfTimes(nRow - nFromRow);
        m_Strings.SetLine(nRow, std::string_view());
    }

    std::string_view line = m_Strings.GetLine(nRow);
    const BOOL bPlain = m_Strings.IsPlain(nRow);
    const int nLength = bPlain ? static_cast<int>(line.size()) : CountChars(line);
    const int nIndex = nCol - 1;
    size_t nHead = line.size();
    size_t nCut = 0;
    if (nIndex < nLength)
    {
        nHead = CharsToBytes(line, nIndex, bPlain);
        if (bOverwrite && !arPieces.empty())
        {
            // As many bytes as the first inserted line has, rounded up to whole characters.
            const std::string_view tail = line.substr(nHead);
            const size_t nWant = std::min(arPieces[0].size(), tail.size());
            while (nCut < nWant)
                nCut += NUVCharBytes(tail.data() + nCut, tail.size() - nCut);
            result.strReplaced = CString(tail.substr(0, nCut));
        }
    }
    else if (nIndex > nLength)
    {
        const std::string strPad(static_cast<size_t>(nIndex - nLength), ' ');
        if (nRow <= nRows)
            result.posRecordFrom = NUV_EDIT_POSITION(nRow, nLength + 1);
        result.strRecordPrefix += CString(strPad);
        m_Strings.ReplaceBytes(nRow, line.size(), 0, strPad);
        nHead = m_Strings.GetLine(nRow).size();
    }

    if (arPieces.empty())
    {
        result.posEnd = NUV_EDIT_POSITION(nRow, nIndex + 1);
        return TRUE;
    }
    const int nPieces = static_cast<int>(arPieces.size());
    if (nPieces == 1 && !bLastEnds)
    {
        m_Strings.ReplaceBytes(nRow, nHead, nCut, arPieces[0]);
        result.posEnd = NUV_EDIT_POSITION(nRow, nIndex + CountChars(arPieces[0]) + 1);
        return TRUE;
    }
    // Several lines: the row keeps its head and the first line; the rest of the row follows the last.
    const std::string strTail(m_Strings.GetLine(nRow).substr(nHead + nCut));
    m_Strings.ReplaceBytes(nRow, nHead, std::string_view::npos, arPieces[0]);
    const int nNewRows = nPieces - 1 + (bLastEnds ? 1 : 0);
    if (static_cast<int64_t>(nRow) + nNewRows >= INT_MAX)
        AfxThrowMemoryException();
    m_Strings.InsertLines(nRow + 1, nNewRows);
    for (int i = 1; i < nPieces; i++)
        m_Strings.SetLine(nRow + i, arPieces[static_cast<size_t>(i)]);
    if (bLastEnds)
    {
        m_Strings.SetLine(nRow + nPieces, strTail);
        result.posEnd = NUV_EDIT_POSITION(nRow + nPieces, 1);
    }
    else
    {
        const int nLastRow = nRow + nPieces - 1;
        const std::string_view last = arPieces.back();
        m_Strings.ReplaceBytes(nLastRow, last.size(), 0, strTail);
        result.posEnd = NUV_EDIT_POSITION(nLastRow, CountChars(last) + 1);
    }
    return TRUE;
}

BOOL CNUVLexoraBufferManager::InsertText(const CString& strText, int nRow, int nCol, BOOL bCanUndo, NUV_EDIT_POSITION* pEndPos)
{
    if (nRow < 1)
        return FALSE;
    nCol = std::max(nCol, 1);
    if (strText.IsEmpty())
    {
        // The row is written back unchanged, which creates it when it does not exist.
        const int nRows = GetRowCount();
        if (nRow > nRows)
            m_Strings.SetLine(nRow, std::string_view());
        const NUV_EDIT_POSITION posEnd(nRow, m_Strings.GetCharCount(nRow) + 1);
        if (pEndPos)
            *pEndPos = posEnd;
        if (bCanUndo && nRow > nRows && nRows >= 1)
            RecordCommand(std::make_unique<CNUVLexoraInsertStringCommand>(
                this, CrLfTimes(nRow - nRows), NUV_EDIT_POSITION(nRows, m_Strings.GetCharCount(nRows) + 1), posEnd));
        return TRUE;
    }
    INSERT_RESULT result;
    InsertTextCore(strText.View(), nRow, nCol, m_bOverwrite, result);
    if (pEndPos)
        *pEndPos = result.posEnd;
    if (!bCanUndo)
        return TRUE;
    if (!result.strReplaced.IsEmpty())
    {
        m_pUndoRedoManager->SetTypingGroup(FALSE);
        RecordCommand(std::make_unique<CNUVLexoraReplaceStringCommand>(this, strText, result.strReplaced,
                                                                       NUV_EDIT_POSITION(nRow, nCol), result.posEnd));
    }
    else
    {
        const CString strRecord = result.strRecordPrefix.IsEmpty() ? strText : result.strRecordPrefix + strText;
        RecordCommand(std::make_unique<CNUVLexoraInsertStringCommand>(this, strRecord, result.posRecordFrom, result.posEnd));
    }
    return TRUE;
}

BOOL CNUVLexoraBufferManager::InsertColumnBlock(const CString& strText, int nRow, int nCol, BOOL bCanUndo, NUV_EDIT_POSITION* pEndPos)
{
    if (nRow < 1)
        return FALSE;
    nCol = std::max(nCol, 1);
    const int nDisplayCol = CharIndexToDisplayCol(nRow, nCol - 1);
    std::vector<std::string_view> arPieces;
    BOOL bLastEnds = FALSE;
    SplitLines(strText.View(), arPieces, bLastEnds);
    if (static_cast<int64_t>(nRow) + static_cast<int64_t>(arPieces.size()) >= INT_MAX)
        AfxThrowMemoryException();
    if (bCanUndo)
        m_pUndoRedoManager->SetTypingGroup(TRUE);
    NUV_EDIT_POSITION posEnd(nRow, nCol);
    for (size_t j = 0; j < arPieces.size(); j++)
    {
        const int nLine = nRow + static_cast<int>(j);
        // DisplayColToCharIndex counts the virtual columns past a short row's end.
        const int nIndex = DisplayColToCharIndex(nLine, nDisplayCol);
        INSERT_RESULT result;
        InsertTextCore(arPieces[j], nLine, nIndex + 1, /*bOverwrite=*/FALSE, result);
        posEnd = result.posEnd;
        const CString strRecord = result.strRecordPrefix + CString(arPieces[j]);
        if (bCanUndo && !strRecord.IsEmpty())
            RecordCommand(std::make_unique<CNUVLexoraInsertStringCommand>(this, strRecord, result.posRecordFrom, result.posEnd));
    }
    if (bCanUndo)
        m_pUndoRedoManager->SetTypingGroup(FALSE);
    if (pEndPos)
        *pEndPos = posEnd;
    return TRUE;
}

BOOL CNUVLexoraBufferManager::DeleteText(int nFromRow, int nFromCol, int nToRow, int nToCol, BOOL bCanUndo, BOOL bDisplayColumns)
{
    // Both ends as character indexes clamped to their rows, in text order, and within the text.
    auto toIndex = [&](int nRow, int nCol) {
        const int nIndex = bDisplayColumns ? DisplayColToCharIndex(nRow, nCol) : nCol - 1;
        return std::clamp(nIndex, 0, m_Strings.GetCharCount(nRow));
    };
    int nA = toIndex(nFromRow, nFromCol);
    int nB = toIndex(nToRow, nToCol);
    if (nToRow < nFromRow || (nToRow == nFromRow && nB < nA))
    {
        std::swap(nFromRow, nToRow);
        std::swap(nA, nB);
    }
    const int nRows = GetRowCount();
    if (nToRow < 1 || nFromRow > nRows)
        return FALSE;
    if (nFromRow < 1)
    {
        nFromRow = 1;
        nA = 0;
    }
    if (nToRow > nRows)
    {
        nToRow = nRows;
        nB = m_Strings.GetCharCount(nRows);
    }
    if (nFromRow == nToRow && nA == nB)
        return FALSE;

    CString strDeleted;
    if (bCanUndo)
    {
        strDeleted = GetRangeText(NUV_EDIT_POSITION(nFromRow, CharIndexToDisplayCol(nFromRow, nA)),
                                  NUV_EDIT_POSITION(nToRow, CharIndexToDisplayCol(nToRow, nB)));
    }

    const std::string_view from = m_Strings.GetLine(nFromRow);
    const size_t nFromByte = CharsToBytes(from, nA, m_Strings.IsPlain(nFromRow));
    if (nFromRow == nToRow)
    {
        const size_t nToByte = CharsToBytes(from, nB, m_Strings.IsPlain(nFromRow));
        m_Strings.ReplaceBytes(nFromRow, nFromByte, nToByte - nFromByte, std::string_view());
    }
    else
    {
        const std::string_view to = m_Strings.GetLine(nToRow);
        const std::string strRest(to.substr(CharsToBytes(to, nB, m_Strings.IsPlain(nToRow))));
        m_Strings.ReplaceBytes(nFromRow, nFromByte, std::string_view::npos, strRest);
        m_Strings.RemoveLines(nFromRow + 1, nToRow - nFromRow);
    }

    if (bCanUndo)
        RecordCommand(std::make_unique<CNUVLexoraDeleteStringCommand>(this, strDeleted, NUV_EDIT_POSITION(nFromRow, nA + 1),
                                                                      NUV_EDIT_POSITION(nToRow, nB + 1)));
    return TRUE;
}

BOOL CNUVLexoraBufferManager::GetRowPart(int nRow, int nFromDisplayCol, int nToDisplayCol, ROW_PART& part) const
{
    if (nRow < 1 || nRow > GetRowCount())
        return FALSE;
    const int nChars = m_Strings.GetCharCount(nRow);
    part.nFrom = std::clamp(DisplayColToCharIndex(nRow, nFromDisplayCol), 0, nChars);
    part.nTo = std::clamp(DisplayColToCharIndex(nRow, nToDisplayCol), 0, nChars);
    if (part.nFrom > part.nTo)
        std::swap(part.nFrom, part.nTo);
    if (part.nFrom == part.nTo)
        return FALSE;
    const std::string_view line = m_Strings.GetLine(nRow);
    const BOOL bPlain = m_Strings.IsPlain(nRow);
    part.nFromByte = CharsToBytes(line, part.nFrom, bPlain);
    part.strText.assign(line.substr(part.nFromByte, CharsToBytes(line, part.nTo, bPlain) - part.nFromByte));
    return TRUE;
}

BOOL CNUVLexoraBufferManager::ChangeCase(int nRow, int nFromDisplayCol, int nToDisplayCol, BOOL bUpper, BOOL bCanUndo)
{
    ROW_PART part;
    if (!GetRowPart(nRow, nFromDisplayCol, nToDisplayCol, part))
        return TRUE;
    std::string strNew = part.strText;
    if (bUpper)
        AfxGetCodePage().MakeUpper(strNew.data(), strNew.size());
    else
        AfxGetCodePage().MakeLower(strNew.data(), strNew.size());
    m_Strings.ReplaceBytes(nRow, part.nFromByte, part.strText.size(), strNew);
    if (bCanUndo)
        RecordCommand(std::make_unique<CNUVLexoraReplaceStringCommand>(this, CString(strNew), CString(part.strText),
                                                                       NUV_EDIT_POSITION(nRow, part.nFrom + 1),
                                                                       NUV_EDIT_POSITION(nRow, part.nTo + 1)));
    return TRUE;
}

BOOL CNUVLexoraBufferManager::ConvertIndentTabs(int nRow, int nFromDisplayCol, int nToDisplayCol, BOOL bTabify, BOOL bCanUndo)
{
    ROW_PART part;
    if (!GetRowPart(nRow, nFromDisplayCol, nToDisplayCol, part))
        return TRUE;
    const std::string& strOld = part.strText;
    std::string strNew;
    strNew.reserve(strOld.size());
    const size_t nTab = static_cast<size_t>(m_nTabSize);
    size_t nSpaces = 0;   // tabify: spaces seen since the last other character
    for (size_t i = 0; i < strOld.size();)
    {
        const size_t nBytes = NUVCharBytes(strOld.data() + i, strOld.size() - i);
        const char ch = strOld[i];
        if (bTabify && nBytes == 1 && ch == ' ')
        {
            if (++nSpaces == nTab)
            {
                strNew += '\t';
                nSpaces = 0;
            }
        }
        else if (!bTabify && nBytes == 1 && ch == '\t')
        {
            strNew.append(nTab, ' ');
        }
        else
        {
            strNew.append(nSpaces, ' ');
            nSpaces = 0;
            strNew.append(strOld, i, nBytes);
        }
        i += nBytes;
    }
    strNew.append(nSpaces, ' ');
    m_Strings.ReplaceBytes(nRow, part.nFromByte, strOld.size(), strNew);
    if (bCanUndo)
    {
        const NUV_EDIT_POSITION posFrom(nRow, part.nFrom + 1);
        RecordCommand(std::make_unique<CNUVLexoraDeleteStringCommand>(this, CString(strOld), posFrom, NUV_EDIT_POSITION(nRow, part.nTo + 1)));
        RecordCommand(std::make_unique<CNUVLexoraInsertStringCommand>(this, CString(strNew), posFrom,
                                                                      NUV_EDIT_POSITION(nRow, part.nFrom + CountChars(strNew) + 1)));
    }
    return TRUE;
}

BOOL CNUVLexoraBufferManager::SetTabSize(int nTabSize, BOOL bStore)
{
    m_nTabSize = ValidTabSize(nTabSize);
    if (!bStore)
        return TRUE;
    INUVProfile* pProfile = AfxGetProfile();
    return pProfile && pProfile->WriteProfileInt("Settings", "TabSize", m_nTabSize);
}

void CNUVLexoraBufferManager::SetFileExt(LPCTSTR pszFileExt)
{
    const CString strExt(pszFileExt);
    if (!m_strFileExt.IsEmpty() && m_strFileExt.CompareNoCase(strExt) == 0)
        return;
    m_strFileExt = strExt;
    if (m_bParserEnabled && m_pLexerLink)
        m_pLexerLink->SetParserScheme(m_pLexerLink->GetSchemeForExt(m_strFileExt));
}

void CNUVLexoraBufferManager::SetParsing(BOOL bEnable)
{
    bEnable = bEnable ? TRUE : FALSE;
    if (bEnable == m_bParserEnabled)
        return;
    m_bParserEnabled = bEnable;
    if (!m_pLexerLink)
        return;
    if (!bEnable)
    {
        m_pLexerLink->SetParserScheme(nullptr);
        return;
    }
    m_pLexerLink->SetParserScheme(m_pLexerLink->GetSchemeForExt(m_strFileExt));
    m_pLexerLink->StartFullParse(m_strFileExt);
}

void CNUVLexoraBufferManager::OnConfigEvent(int nEvent, WPARAM wParam, LPARAM lParam)
{
    using NUVLexoraLexAnalyser::CNUVLexoraColorTheme;
    using NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema;
    if (!m_bParserEnabled || !m_bConfigEventsOn || !m_pLexerLink)
        return;
    INUVLexoraLexerLink& link = *m_pLexerLink;
    if (nEvent == nuvLexEventThemeReloaded)
    {
        if (!link.GetParserScheme())
            return;
        link.ApplyTheme(reinterpret_cast<CNUVLexoraColorTheme*>(lParam));
        link.SendEvent(nuvLexEventThemeReloaded, wParam, lParam);
        return;
    }
    if (nEvent != nuvLexEventSchemeReloaded && nEvent != nuvLexEventConfigReloaded)
        return;
    CNUVLexoraLexTextSchema* pNewScheme = nullptr;
    if (nEvent == nuvLexEventConfigReloaded)
        pNewScheme = link.GetSchemeForExt(m_strFileExt);
    else if (auto* pReloaded = reinterpret_cast<CNUVLexoraLexTextSchema*>(lParam))
    {
        if (link.SchemeCoversExt(pReloaded, m_strFileExt))
            pNewScheme = pReloaded;
        else
        {
            // A scheme that no longer covers this file is dropped only when it is the one in use.
            CNUVLexoraLexTextSchema* pCurrent = link.GetParserScheme();
            if (!pCurrent || link.GetSchemeName(pCurrent).CompareNoCase(link.GetSchemeName(pReloaded)) != 0)
                return;
        }
    }
    else if (link.GetSchemeForExt(m_strFileExt))
        return;
    link.SetParserScheme(pNewScheme);
    if (pNewScheme)
        link.StartFullParse(m_strFileExt);
    link.SendEvent(static_cast<NUVLexoraLexEvent>(nEvent), wParam, lParam);
}

CString CNUVLexoraBufferManager::GetConfigFile() const
{
    return m_pLexerLink ? m_pLexerLink->GetConfigFile() : CString();
}

BOOL CNUVLexoraBufferManager::SetConfigFile(LPCTSTR pszConfigFile)
{
    if (!m_pLexerLink)
        return FALSE;
    if (!m_pLexerLink->IsConfigFromFile())
    {
        m_pLexerLink->ReloadConfig("");
        return TRUE;
    }
    const CString strPath(pszConfigFile);
    if (strPath.IsEmpty())
        return FALSE;
    if (m_pLexerLink->GetConfigFile().CompareNoCase(strPath) != 0)
        m_pLexerLink->ReloadConfig(strPath);
    return TRUE;
}

CNUVNotifyConnection* CNUVLexoraBufferManager::GetConnection() const
{
    return m_pLexerLink ? m_pLexerLink->GetConnection() : nullptr;
}

BOOL CNUVLexoraBufferManager::IsModified() const
{
    return m_pUndoRedoManager->IsModified();
}

void CNUVLexoraBufferManager::StopBackgroundParse()
{
    if (m_pLexerLink)
        m_pLexerLink->HaltBackgroundParse();
}

void CNUVLexoraBufferManager::ReportTextChange(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd, NUVLexoraTextChange nChange)
{
    if (m_pLexerLink)
        m_pLexerLink->OnTextChanged(posStart, posEnd, nChange);
}

void CNUVLexoraBufferManager::MoveLineMarks(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo, NUVLexoraTextChange nChange)
{
    const NUV_EDIT_POSITION& posA = posFrom < posTo ? posFrom : posTo;
    const NUV_EDIT_POSITION& posB = posFrom < posTo ? posTo : posFrom;
    if (posA.nLine == posB.nLine)
        return;
    const BOOL bWholeFirstRow = posA.nCol <= 1;
    if (nChange == nuvTextInserted)
    {
        m_pLineMarksManager->ReapplyLineMarks(posA.nLine, posB.nLine,
                                              bWholeFirstRow ? (NUV_LINEMARKS_ROWSINSERTED | NUV_LINEMARKS_MOVEFIRSTROW)
                                                             : NUV_LINEMARKS_ROWSINSERTED);
    }
    else if (nChange == nuvTextDeleted)
    {
        if (bWholeFirstRow)
            m_pLineMarksManager->ReapplyLineMarks(posA.nLine, posB.nLine, NUV_LINEMARKS_ROWSDELETED | NUV_LINEMARKS_DROPFIRSTROW);
        m_pLineMarksManager->ReapplyLineMarks(posA.nLine, posB.nLine, NUV_LINEMARKS_ROWSDELETED);
    }
}

void CNUVLexoraBufferManager::RemoveAll()
{
    m_Strings.RemoveAll();
    m_pUndoRedoManager->Clear();
    m_pUndoRedoManager->SetSavePoint();
}

void CNUVLexoraBufferManager::TakeTextFrom(CNUVLexoraBufferManager& source)
{
    if (&source == this)
        return;
    // Neither buffer's worker may read its lines while they change hands.
    if (m_bParserEnabled)
        StopBackgroundParse();
    if (source.m_bParserEnabled)
        source.StopBackgroundParse();
    m_Strings.Swap(source.m_Strings);
    m_nCRLFStyle = source.m_nCRLFStyle;
    m_nCodePage = source.m_nCodePage;
    m_bUnicodeFile = source.m_bUnicodeFile;
    m_bCharsReplaced = source.m_bCharsReplaced;
    m_pUndoRedoManager->Clear();
    m_pUndoRedoManager->SetSavePoint();
    if (m_bParserEnabled && m_pLexerLink)
        m_pLexerLink->ResumeBackgroundParse(/*bTextReplaced=*/TRUE);
    if (source.m_bParserEnabled && source.m_pLexerLink)
        source.m_pLexerLink->ResumeBackgroundParse(/*bTextReplaced=*/TRUE);
}

void CNUVLexoraBufferManager::Close()
{
    m_bConfigEventsOn = FALSE;
    if (m_pLexerLink)
        m_pLexerLink->Close();
    RemoveAll();
}

void CNUVLexoraBufferManager::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        TransferText(ar);
        return;
    }
    TransferText(ar, -1, /*bWriteBOM=*/TRUE);
    m_pUndoRedoManager->SetSavePoint();
}

void CNUVLexoraBufferManager::TransferText(CArchive& ar, int nEncoding, BOOL bWriteBOM, UINT nCodePage, LPCTSTR pszFileExt,
                                           int64_t nDataSizeLimit)
{
    CFile* pFile = ar.GetFile();
    if (!pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    if (m_bParserEnabled)
        StopBackgroundParse();
    // The parser is held from here until it is resumed, also when reading or writing throws.
    struct RESUME
    {
        CNUVLexoraBufferManager* pThis;
        BOOL bTextReplaced;
        ~RESUME()
        {
            if (pThis && pThis->m_bParserEnabled && pThis->m_pLexerLink)
                pThis->m_pLexerLink->ResumeBackgroundParse(bTextReplaced);
        }
    } resume{this, ar.IsLoading()};
    if (nCodePage != 0xFFFFFFFF)
        m_nCodePage = nCodePage;
    if (ar.IsLoading())
    {
        RemoveAll();
        m_bCharsReplaced = FALSE;
        // Only a guess from the statistics may turn out to be 8-bit text after all.
        BOOL bGuessed = FALSE;
        if (nEncoding < 0)
        {
            const WideTextSign nSign = DetectWideText(pFile);
            m_bUnicodeFile = nSign != nuvWideNone;
            bGuessed = nSign == nuvWideStatistics;
        }
        else
            m_bUnicodeFile = nEncoding > 0 ? TRUE : FALSE;
        const int nStyle = m_nCRLFStyle;
        if (!LoadText(pFile, m_bUnicodeFile, bGuessed))
        {
            // The guess would lose characters that have no 8-bit form (short 8-bit files fool the
            // statistics): such a file is read as the 8-bit text it most likely is.
            RemoveAll();
            m_nCRLFStyle = nStyle;
            m_bUnicodeFile = FALSE;
            pFile->SeekToBegin();
            (void)LoadText(pFile, FALSE, FALSE);
        }
    }
    else
    {
        SaveText(pFile, nEncoding < 0 ? m_bUnicodeFile : (nEncoding != 0 ? TRUE : FALSE), bWriteBOM, nDataSizeLimit);
    }
    const CString strExt = pszFileExt ? CString(pszFileExt) : AfxGetFileExt(pFile->GetFilePath());
    if (!strExt.IsEmpty())
        SetFileExt(strExt);
}

CNUVLexoraBufferManager::WideTextSign CNUVLexoraBufferManager::DetectWideText(CFile* pFile)
{
    BYTE arMark[2] = {};
    pFile->SeekToBegin();
    if (pFile->Read(arMark, 2) == 2 && arMark[0] == 0xFF && arMark[1] == 0xFE)
        return nuvWideByteOrderMark;
    if (pFile->GetLength() % 2 != 0)
    {
        pFile->SeekToBegin();
        return nuvWideNone;
    }
    BYTE arHead[1024];
    pFile->SeekToBegin();
    const UINT nRead = pFile->Read(arHead, sizeof(arHead));
    pFile->SeekToBegin();
    const int n = static_cast<int>(nRead / 2);
    std::vector<BYTE> arLow(static_cast<size_t>(n)), arHigh(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
    {
        arLow[static_cast<size_t>(i)] = arHead[2 * i];
        arHigh[static_cast<size_t>(i)] = arHead[2 * i + 1];
        if ((arHead[2 * i] == '\n' || arHead[2 * i] == '\r') && arHead[2 * i + 1] == 0)
            return nuvWideLineEnd;
    }
    std::sort(arLow.begin(), arLow.end());
    std::sort(arHigh.begin(), arHigh.end());
    int nLowSteps = 0, nHighSteps = 0, nLowHigh = 0;
    for (int i = 1; i < n; i++)
    {
        const size_t k = static_cast<size_t>(i);
        nLowSteps += arLow[k] != arLow[k - 1];
        nHighSteps += arHigh[k] != arHigh[k - 1];
        nLowHigh += arHigh[k] < 9;
    }
    BOOL bWide;
    if (n < 10)
        bWide = nLowSteps > nHighSteps || nLowHigh > 0;
    else
    {
        const int nRatio = nLowSteps * 100 / std::max(nHighSteps, 1);
        const int nLowShare = nLowHigh * 100 / n;
        bWide = nRatio > 150 || nLowShare > 3;
    }
    return bWide ? nuvWideStatistics : nuvWideNone;
}

BOOL CNUVLexoraBufferManager::LoadText(CFile* pFile, BOOL bWide, BOOL bVerifyWide)
{
    LOAD_STATE state;
    if (bWide)
    {
        if (!LoadText16(pFile, state, bVerifyWide))
            return FALSE;
    }
    else
        LoadText8(pFile, state);
    if (state.bLastHadEnd)
        m_Strings.AppendBlockLine(-1, nullptr, 0, TRUE);
    m_bCharsReplaced = state.bReplaced;
    return TRUE;
}

namespace
{
// Bytes still to come from the file, 0 when that is not known.
size_t RemainingBytes(CFile* pFile)
{
    const uint64_t nLength = pFile->GetLength();
    const uint64_t nPos = pFile->GetPosition();
    return nPos < nLength ? static_cast<size_t>(std::min<uint64_t>(nLength - nPos, SIZE_MAX / 4)) : 0;
}

// Fills p[nData, nSize) from the file; bEnd when the file has no more.
size_t ReadBlock(CFile* pFile, char* p, size_t nData, size_t nSize, BOOL& bEnd)
{
    bEnd = FALSE;
    while (nData < nSize)
    {
        const UINT nRead = pFile->Read(p + nData, static_cast<UINT>(std::min<size_t>(nSize - nData, 1u << 30)));
        if (nRead == 0)
        {
            bEnd = TRUE;
            break;
        }
        nData += nRead;
    }
    return nData;
}
}

// Appends one loaded line and follows the line-end style: the first line end sets it.
void CNUVLexoraBufferManager::AddLoadedLine(int nBlock, const char* pText, size_t nLength, BOOL bPlain, int nStyle, LOAD_STATE& state)
{
    if (nLength > static_cast<size_t>(INT_MAX))
        AfxThrowMemoryException();
    m_Strings.AppendBlockLine(nBlock, pText, static_cast<int>(nLength), bPlain);
    if (nStyle >= 0 && !state.bStyleSet)
    {
        SetLineEndStyle(nStyle);
        state.bStyleSet = TRUE;
    }
    state.bLastHadEnd = nStyle >= 0;
}

void CNUVLexoraBufferManager::LoadText8(CFile* pFile, LOAD_STATE& state)
{
    // Large blocks straight from the file become the lines' storage. The line that a block ends in
    // the middle of moves to the start of the next block; a line longer than a block makes the
    // next block take all that remains of the file.
    m_Strings.SyncCodePage();
    BYTE arClass[256];   // 1: ends a line (CR, LF, NUL); 2: makes a line not plain (tab, lead byte)
    const BYTE* pNonPlain = m_Strings.GetNonPlainTable();
    for (int i = 0; i < 256; i++)
        arClass[i] = pNonPlain[i] ? 2 : 0;
    arClass[static_cast<BYTE>('\r')] = arClass[static_cast<BYTE>('\n')] = arClass[0] = 1;
    const NUV_SCAN_MODE nMode = ScanModeFor(pNonPlain);

    const char* pCarry = nullptr;
    size_t nCarry = 0;
    size_t nCarryScanned = 0;   // bytes of the carried line known to hold no line stop
    BYTE nFlags = 0;            // classes of the current line's bytes scanned so far
    int nCarryBlock = -1;
    BOOL bReserved = FALSE;
    for (;;)
    {
        if (nCarry > static_cast<size_t>(INT_MAX))
            AfxThrowMemoryException();   // a line longer than a line can be
        const size_t nRemaining = RemainingBytes(pFile);
        size_t nSize = std::max(m_nReadBlockBytes, nCarry * 2);
        if (nCarry >= m_nReadBlockBytes)
            nSize = std::max(nSize, nCarry + nRemaining + 1);
        nSize = std::min(nSize, nCarry + nRemaining + 1);
        int nBlock = -1;
        char* p = m_Strings.AddBlock(nSize, nBlock);
        if (nCarry)
            std::memcpy(p, pCarry, nCarry);
        m_Strings.ReleaseBlockIfUnused(nCarryBlock);

        // The block is filled piece by piece, each piece scanned while it is still in the cache.
        size_t nData = nCarry;
        size_t nStart = 0;
        size_t nScan = nCarryScanned;
        BOOL bEnd = FALSE;
        while (!bEnd && nData < nSize)
        {
            const UINT nRead = pFile->Read(p + nData, static_cast<UINT>(std::min<size_t>(nSize - nData, NUV_READ_PIECE_BYTES)));
            if (nRead == 0)
                bEnd = TRUE;
            nData += nRead;
            for (;;)
            {
                const size_t i = FindLineStop(p, nScan, nData, arClass, nMode, nFlags);
                size_t nUnits = 0;
                int nStyle = -1;
                nScan = i;
                if (i == nData || !TakeLineEnd(p + i, nData - i, bEnd, nUnits, nStyle))
                    break;
                AddLoadedLine(nBlock, p + nStart, i - nStart, (nFlags & 2) == 0, nStyle, state);
                nStart = nScan = i + nUnits;
                nFlags = 0;
            }
            if (!bReserved && nStart > 0)
            {
                // The line table is sized once from the first lines, so that it is not copied
                // again and again while it grows.
                bReserved = TRUE;
                const double nRowsPerByte = static_cast<double>(m_Strings.GetRowCount()) / static_cast<double>(nStart);
                m_Strings.ReserveRows(static_cast<size_t>(nRowsPerByte * static_cast<double>(nData + RemainingBytes(pFile)) * 1.05) + 16);
            }
        }
        pCarry = p + nStart;
        nCarry = nData - nStart;
        nCarryScanned = nScan - nStart;
        nCarryBlock = nBlock;
        if (bEnd)
        {
            if (nCarry)
                AddLoadedLine(nBlock, pCarry, nCarry, (nFlags & 2) == 0, -1, state);
            m_Strings.ReleaseBlockIfUnused(nBlock);
            return;
        }
    }
}

BOOL CNUVLexoraBufferManager::LoadText16(CFile* pFile, LOAD_STATE& state, BOOL bVerify)
{
    // Units are read in large blocks; each finished line is converted with the buffer's code page
    // and placed in large blocks of 8-bit text. A trailing odd byte is kept as a unit of its own.
    m_Strings.SyncCodePage();
    const BYTE* pNonPlain = m_Strings.GetNonPlainTable();
    const INUVCodePage& cp = AfxGetCodePage();
    const size_t nReadBytes = std::max<size_t>(std::min(m_nReadBlockBytes, NUV_READ_PIECE_BYTES) & ~static_cast<size_t>(1), 2);
    std::unique_ptr<char[]> pRaw = AllocateBlock(nReadBytes + 1);
    std::u16string units;   // the current line's units first, then what was read after them
    size_t nRawCarry = 0;   // an odd byte waiting for its partner
    char* pOut = nullptr;
    size_t nOutSize = 0, nOutUsed = 0;
    int nOutBlock = -1;

    // A line whose units do not come back from its 8-bit form lost characters: FALSE when
    // verifying, else the load is marked as one with replaced characters. Every code page keeps
    // the first 128 characters, so only lines with others are converted back to check.
    auto addLine = [&](size_t nFrom, size_t nTo, int nStyle) -> BOOL {
        const std::u16string_view lineUnits = std::u16string_view(units).substr(nFrom, nTo - nFrom);
        const std::string text = cp.FromUtf16(lineUnits, m_nCodePage);
        const BOOL bAscii = std::all_of(lineUnits.begin(), lineUnits.end(), [](char16_t ch) { return ch < 0x80; });
        if (!bAscii && cp.ToUtf16(text, m_nCodePage) != lineUnits)
        {
            if (bVerify)
                return FALSE;
            state.bReplaced = TRUE;
        }
        if (text.empty())
        {
            AddLoadedLine(-1, nullptr, 0, TRUE, nStyle, state);
            return TRUE;
        }
        if (nOutUsed + text.size() > nOutSize)
        {
            m_Strings.ReleaseBlockIfUnused(nOutBlock);
            // A unit never makes more than two bytes: the rest of the file bounds the need.
            nOutSize = std::max(text.size(), std::min(m_nReadBlockBytes, RemainingBytes(pFile) + 2 * units.size()));
            pOut = m_Strings.AddBlock(nOutSize, nOutBlock);
            nOutUsed = 0;
        }
        std::memcpy(pOut + nOutUsed, text.data(), text.size());
        BOOL bPlain = TRUE;
        for (const char ch : text)
            bPlain = bPlain && !pNonPlain[static_cast<BYTE>(ch)];
        AddLoadedLine(nOutBlock, pOut + nOutUsed, text.size(), bPlain, nStyle, state);
        nOutUsed += text.size();
        return TRUE;
    };

    size_t nScan = 0;   // units before this one hold no line stop
    for (;;)
    {
        BOOL bEnd = FALSE;
        const size_t nRaw = ReadBlock(pFile, pRaw.get(), nRawCarry, nReadBytes, bEnd);
        const size_t nPairs = nRaw / 2;
        const size_t nOld = units.size();
        units.resize(nOld + nPairs + (bEnd && nRaw % 2 ? 1 : 0));
        const BYTE* pBytes = reinterpret_cast<const BYTE*>(pRaw.get());
        for (size_t i = 0; i < nPairs; i++)
            units[nOld + i] = static_cast<char16_t>(pBytes[2 * i] | (pBytes[2 * i + 1] << 8));
        if (nRaw % 2)
        {
            if (bEnd)
                units[nOld + nPairs] = static_cast<char16_t>(pBytes[nRaw - 1]);
            else
                pRaw[0] = pRaw[nRaw - 1];
        }
        nRawCarry = bEnd ? 0 : nRaw % 2;

        size_t nStart = 0;
        for (;;)
        {
            size_t i = std::max(nScan, nStart);
            while (i < units.size() && units[i] != u'\r' && units[i] != u'\n' && units[i] != 0)
                i++;
            nScan = i;
            size_t nUnits = 0;
            int nStyle = -1;
            if (i == units.size() || !TakeLineEnd(units.data() + i, units.size() - i, bEnd, nUnits, nStyle))
                break;
            if (!addLine(nStart, i, nStyle))
                return FALSE;
            nStart = i + nUnits;
        }
        if (bEnd)
        {
            if (nStart < units.size() && !addLine(nStart, units.size(), -1))
                return FALSE;
            m_Strings.ReleaseBlockIfUnused(nOutBlock);
            return TRUE;
        }
        if (nStart)
        {
            units.erase(0, nStart);
            nScan -= std::min(nScan, nStart);
        }
    }
}

void CNUVLexoraBufferManager::SaveText(CFile* pFile, BOOL bWide, BOOL bWriteBOM, int64_t nDataSizeLimit)
{
    CNUVBufferedWriter writer(pFile);
    if (bWide && bWriteBOM)
        writer.Write("\xFF\xFE", 2);
    const INUVCodePage& cp = AfxGetCodePage();
    const std::string_view lineEnd = GetLineEndText();
    const std::u16string lineEndWide = cp.ToUtf16(lineEnd, m_nCodePage);
    std::string strBytes;   // UTF-16 little endian of one line
    const int nRows = GetRowCount();
    int64_t nWritten = 0;
    for (int nRow = 1; nRow <= nRows; nRow++)
    {
        const std::string_view text = m_Strings.GetLine(nRow);
        const BOOL bLineEnd = nRow < nRows;
        if (!bWide)
        {
            writer.Write(text);
            nWritten += static_cast<int64_t>(text.size());
            if (bLineEnd)
            {
                writer.Write(lineEnd);
                nWritten += static_cast<int64_t>(lineEnd.size());
            }
        }
        else
        {
            std::u16string wide = cp.ToUtf16(text, m_nCodePage);
            if (bLineEnd)
                wide += lineEndWide;
            strBytes.resize(wide.size() * 2);
            for (size_t i = 0; i < wide.size(); i++)
            {
                strBytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
                strBytes[2 * i + 1] = static_cast<char>(wide[i] >> 8);
            }
            writer.Write(strBytes);
            nWritten += static_cast<int64_t>(strBytes.size());
        }
        if (nDataSizeLimit > 0 && nWritten > nDataSizeLimit)
            break;
    }
    writer.Flush();
}
