// CNUVLexoraBufferManager: the text of one document as lines: loading, saving, edit primitives, columns.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/NUVSmartPtr.h"
#include "editor/text/NUVEditPosition.h"
#include "editor/text/NUVLexoraLexerLink.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/LargeMemory.h"
#include "framework/base/String.h"

class CArchive;
class CFile;
class CNUVLexoraCommand;
class CNUVLexoraLineMarksManager;
class CNUVLexoraUndoRedoManager;
class CNUVNotifyConnection;
class INUVCodePage;

// The only place where text changes. Holds the lines of one document (8-bit text of the code page
// m_nCodePage; UTF-16 files are converted on load and save), the line-end style and tab size, and
// owns its undo history, its line marks and its link to the lexer (INUVLexoraLexerLink). Reference counted: the
// document and every edit control that shows the text hold a reference.
//
// Rows are 1-based line numbers. A "character column" counts characters (a double-byte character
// once); a "character index" is the 0-based form of it; a "display column" (1-based) is where a
// character is drawn when every tab advances to the next multiple of the tab size. Positions beyond
// the end of a line stand for virtual spaces after its last character. A row that does not exist
// reads as an empty line.
//
// Every operation runs on the buffer's (user-interface) thread; a background parse only reads, and
// every change of the text is preceded by StopBackgroundParse (the undo commands and the loading
// and saving do it themselves; other callers of the edit primitives must do it too).
class CNUVLexoraBufferManager : public CCmdTarget
{
    DECLARE_DYNCREATE(CNUVLexoraBufferManager)
public:
    // The lines. Line n is entry n of a table whose entry 0 is unused. Lines read from a file share
    // large blocks of the file's text (one allocation per few megabytes, not one per line); a line
    // that is changed gets its own copy, and a block is freed when no line uses it any more.
    class CNUVLexoraStringsManager
    {
    public:
        CNUVLexoraStringsManager() = default;
        ~CNUVLexoraStringsManager();
        CNUVLexoraStringsManager(const CNUVLexoraStringsManager&) = delete;
        CNUVLexoraStringsManager& operator=(const CNUVLexoraStringsManager&) = delete;

        // The table's size minus one, or 0 when it is empty.
        int GetRowCount() const { return m_arLines.empty() ? 0 : static_cast<int>(m_arLines.size()) - 1; }
        // The bytes of a line, empty for a row that does not exist; valid until the next change.
        std::string_view GetLine(int nRow) const;
        // TRUE when the line holds no tab and no lead byte, so that its characters are its bytes and
        // display column = character index + 1. Answered from a flag kept with the line.
        BOOL IsPlain(int nRow) const;
        int GetCharCount(int nRow) const;

        // Replaces the text of a line; a row past the end grows the table (the rows in between are empty).
        void SetLine(int nRow, std::string_view text);
        // Replaces nCount bytes from byte nByte (both clamped to the line) by text; grows the table as
        // SetLine. The text may lie inside the line itself.
        void ReplaceBytes(int nRow, size_t nByte, size_t nCount, std::string_view text);
        // Inserts nCount empty lines before nRow (1..count + 1), moving the following lines once.
        void InsertLines(int nRow, int nCount);
        // Removes nCount lines from nRow on (clamped to the table), moving the following lines once.
        void RemoveLines(int nRow, int nCount);
        void RemoveAll();
        // Exchanges the whole text (lines and blocks) with another set of lines.
        void Swap(CNUVLexoraStringsManager& other) noexcept;

        // Loading: a new block of nBytes for text that the lines appended next point into; nBlock
        // receives its number. Throws CMemoryException when there is no memory.
        char* AddBlock(size_t nBytes, int& nBlock);
        // Appends a line lying in block nBlock (nLength 0: an empty line, any block); the plain flag
        // was found while the text was scanned.
        void AppendBlockLine(int nBlock, const char* pText, int nLength, BOOL bPlain);
        // Frees a block that no line uses.
        void ReleaseBlockIfUnused(int nBlock);
        void ReserveRows(size_t nRows);

        // Bytes held for the text: line table, blocks and the lines' own allocations.
        size_t GetMemoryBytes() const;

        // 1 for each byte that makes a line not plain (a tab or a lead byte of the code page the
        // flags were computed with).
        const BYTE* GetNonPlainTable() const { return m_arNonPlain; }
        // Makes the flags follow the code page in force (recomputes them when it changed).
        void SyncCodePage();

    private:
        // 16 bytes a line. A line's own allocation keeps its capacity in the 8 bytes before pText.
        struct LINE
        {
            char* pText;       // null for an empty line
            int nLength;       // bytes
            uint32_t nInfo;    // NUV_LINE_PLAIN, NUV_LINE_OWNED, else the number of its block
        };
        static constexpr uint32_t NUV_LINE_PLAIN = 0x80000000u;
        static constexpr uint32_t NUV_LINE_OWNED = 0x40000000u;
        static constexpr uint32_t NUV_LINE_BLOCK = 0x3FFFFFFFu;
        static constexpr LINE NUV_EMPTY_LINE{nullptr, 0, NUV_LINE_PLAIN};
        struct BLOCK
        {
            char* pText;       // null once freed
            size_t nBytes;
            int nLines;        // lines that point into the block; freed at 0 once loading has passed it
        };

        LINE& Grow(int nRow);
        void FreeText(LINE& line);
        static size_t GetCapacity(const LINE& line);
        BOOL ComputePlain(std::string_view text) const;
        void FreeBlock(BLOCK& block);

        // invariant: empty, or entry 0 is an empty line never used
        std::vector<LINE, CNUVLargeMemoryAllocator<LINE>> m_arLines;
        std::vector<BLOCK> m_arBlocks;
        size_t m_nOwnedBytes = 0;      // capacity of the lines' own allocations
        const INUVCodePage* m_pFlagsCodePage = nullptr;   // the code page the plain flags follow
        BYTE m_arNonPlain[256] = {};
    };

    CNUVLexoraBufferManager();

    // Text access.
    int GetRowCount() const { return m_Strings.GetRowCount(); }
    void GetLineText(int nRow, CString& strText, BOOL bAddLineEnd = FALSE, int nCRLFStyle = -1) const;
    // The line's bytes without a line end; valid until the next change of the text.
    std::string_view GetLineView(int nRow) const { return m_Strings.GetLine(nRow); }
    int GetLineByteLength(int nRow, BOOL bAddLineEnd = FALSE, int nCRLFStyle = -1) const;
    int GetLineCharCount(int nRow, BOOL bAddLineEnd = FALSE, int nCRLFStyle = -1) const;
    // The text of style 0..2; otherwise of the current style; "\r\n" when that is out of range too.
    LPCTSTR GetLineEndText(int nCRLFStyle = -1) const;
    int GetLineEndStyle() const { return m_nCRLFStyle; }
    // Ignores styles outside 0..2.
    void SetLineEndStyle(int nCRLFStyle);
    // TRUE when the current line end starts at pszText or, with bEndsAt, ends there (its last byte
    // is the one pointed to). The caller guarantees that the bytes compared exist.
    BOOL IsLineEndAt(LPCTSTR pszText, BOOL bEndsAt = FALSE) const;
    // Writes the text between two positions given in display columns. Stream mode: from the first
    // position to the second, with a line end between lines. Column mode: the block between the two
    // columns on every line, padded with spaces to the block's width, each line followed by a line
    // end. Line ends are "\r\n" when bForceCRLF, else the current style's. Returns TRUE.
    BOOL GetBuffer(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo, CFile* pFile,
                   BOOL bColumnMode = FALSE, BOOL bForceCRLF = FALSE) const;
    // The same bytes as GetBuffer writes, in one string made at its exact size: the text is copied
    // once, which matters for a copy of the whole of a large text. Throws CMemoryException when the
    // bytes would not fit a CString.
    CString GetRangeText(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo, BOOL bColumnMode = FALSE,
                         BOOL bForceCRLF = FALSE) const;

    // Column arithmetic.
    // Characters of the line that start before the display column, plus the virtual columns between
    // the line's end and the display column when it lies beyond; a column inside a tab's span maps
    // to the index after the tab. Display columns below 1 give 0.
    virtual int DisplayColToCharIndex(int nRow, int nDisplayCol) const;
    // The display column at which character nCharIndex starts; past the end of the line each missing
    // character counts one column.
    virtual int CharIndexToDisplayCol(int nRow, int nCharIndex) const;
    // The index of the character whose columns include the display column (a column inside a tab's
    // span gives the tab), past the end of the line the number of characters plus the columns
    // between the line's end and the display column. Display columns below 1 give 0. Where the
    // column is a character's first, the same as DisplayColToCharIndex.
    int DisplayColToCoveringCharIndex(int nRow, int nDisplayCol) const;
    // ((|nRow1 - nRow2| * m_nAverageLineLen) / 1024 + 1) * 1024, saturated at INT_MAX.
    virtual int EstimateRangeBytes(int nRow1, int nRow2) const;
    // Follows a configuration event (nuvLexEventSchemeReloaded, nuvLexEventThemeReloaded,
    // nuvLexEventConfigReloaded) and re-sends it to the buffer's listeners when it concerns this
    // buffer. Ignored while parsing is off, after Close and without a lexer link.
    virtual void OnConfigEvent(int nEvent, WPARAM wParam, LPARAM lParam);

    // Edit primitives. None of them tells the parser, the line marks or the window; the caller does. With bCanUndo
    // each records what it did in the undo history, so that undoing restores the text byte for byte.
    //
    // Inserts text (it may hold line ends of any style; a NUL splits lines as on loading) at a
    // character column (1-based) of a row, padding the row with spaces when the column lies beyond
    // its end and creating the row when it does not exist. In overwrite mode the first line of the
    // text replaces as many bytes after the column as it has, rounded up to whole characters.
    // pEndPos receives the position just after the inserted text. FALSE (nothing done) for a row
    // below 1; a column below 1 counts as 1.
    BOOL InsertText(const CString& strText, int nRow, int nCol, BOOL bCanUndo, NUV_EDIT_POSITION* pEndPos = nullptr);
    // Inserts one line of the text into each row from nRow on, all at the display column of
    // (nRow, nCol); with bCanUndo the rows undo as one step. pEndPos receives the last row and the
    // column after its piece.
    BOOL InsertColumnBlock(const CString& strText, int nRow, int nCol, BOOL bCanUndo, NUV_EDIT_POSITION* pEndPos = nullptr);
    // Deletes between two places given in character columns (1-based) or, with bDisplayColumns, in
    // display columns; the two ends may come in either order and are clamped to the text. Returns
    // FALSE, and records nothing, when the range holds no text.
    BOOL DeleteText(int nFromRow, int nFromCol, int nToRow, int nToCol, BOOL bCanUndo, BOOL bDisplayColumns = FALSE);
    // Upper- or lower-cases the characters of a row between two display columns by the code page's rules.
    BOOL ChangeCase(int nRow, int nFromDisplayCol, int nToDisplayCol, BOOL bUpper, BOOL bCanUndo);
    // Between two display columns of a row: tabify turns every run of exactly tab-size spaces into
    // one tab, left to right, without regard to tab stops; untabify turns every tab into tab-size spaces.
    BOOL ConvertIndentTabs(int nRow, int nFromDisplayCol, int nToDisplayCol, BOOL bTabify, BOOL bCanUndo);

    // Settings.
    int GetTabSize() const { return m_nTabSize; }
    // A size outside 1..64 becomes 4. With bStore the size is written to the profile under
    // "Settings" / "TabSize"; FALSE only when that write was asked for and failed. The new size is in
    // force in either case.
    BOOL SetTabSize(int nTabSize, BOOL bStore = FALSE);
    BOOL IsOverwriteMode() const { return m_bOverwrite; }
    void SetOverwriteMode(BOOL bOverwrite) { m_bOverwrite = bOverwrite; }
    UINT GetCodePage() const { return m_nCodePage; }
    BOOL IsWideFile() const { return m_bUnicodeFile; }
    // TRUE when the last load met UTF-16 characters that the code page cannot hold: they were
    // replaced, and saving writes the replacements. Cleared by a load without such characters and
    // by ClearReplacedChars (the user agreed to save them as they are now).
    BOOL HasReplacedChars() const { return m_bCharsReplaced; }
    void ClearReplacedChars() { m_bCharsReplaced = FALSE; }
    const CString& GetFileExt() const { return m_strFileExt; }
    // Stores the extension (with its dot) and, while parsing is on, gives the parser the scheme the
    // configuration has for it. Nothing when the stored extension is non-empty and equal ignoring case.
    void SetFileExt(LPCTSTR pszFileExt);
    BOOL IsParsingEnabled() const { return m_bParserEnabled; }
    // Switching on gives the parser the extension's scheme and starts a full parse; off, no scheme.
    void SetParsing(BOOL bEnable);
    // The configuration file of the shared configuration manager, empty without one.
    CString GetConfigFile() const;
    // FALSE without a configuration manager, and for an empty path while the manager reads a file.
    BOOL SetConfigFile(LPCTSTR pszConfigFile);

    // Companions.
    CNUVLexoraUndoRedoManager* GetUndoManager() const { return m_pUndoRedoManager.get(); }
    // Bookmarks, breakpoints and collapsed blocks; never null.
    CNUVLexoraLineMarksManager* GetMarksManager() const { return m_pLineMarksManager.Get(); }
    // The lexer link (the parser's side), or null when the buffer has none.
    INUVLexoraLexerLink* GetParser() const { return m_pLexerLink.get(); }
    // The connection on which configuration events are re-sent, or null without a lexer link.
    CNUVNotifyConnection* GetConnection() const;
    // TRUE when the undo history is not at its save mark.
    BOOL IsModified() const;
    // Stops the parser's background parse (before a change of the text), when there is a parser.
    void StopBackgroundParse();
    // Tells the parser that text was inserted or deleted between the positions.
    void ReportTextChange(const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd, NUVLexoraTextChange nChange);
    // Moves the line marks after text was inserted (it now stands between the two character
    // positions) or deleted (it stood between them), so that each mark stays with the
    // text of its row. Nothing when both positions are on one row. An insertion moves the marks of
    // later rows down; when it starts at column 1 the row's whole text moves down to the last
    // inserted row, and its marks with it. A deletion drops the marks of the rows it removes and
    // moves later marks up; the rest of its last row joins the first row, whose marks win, except
    // when the deletion starts at column 1: the first row's text is then gone and its marks go too.
    // The undo commands call it when they change the text; the other callers of the edit
    // primitives (the edit control) call it after each change they make.
    void MoveLineMarks(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo, NUVLexoraTextChange nChange);

    // Files and lifecycle.
    // Loading calls TransferText with detection; storing with the buffer's own encoding and a
    // byte-order mark, then marks the undo history as saved.
    void Serialize(CArchive& ar) override;
    // Loads or stores the text through the archive's file.
    // nEncoding: -1 detect on load / keep on store, 0 8-bit, 1 UTF-16 little endian.
    // nCodePage: the code page of the 8-bit text (used on load and on save); 0xFFFFFFFF keeps it.
    // pszFileExt: the extension to choose the scheme with; null takes it from the file's path.
    // nDataSizeLimit: on store, stop after the line whose bytes (line ends included, byte-order mark
    // not) pass it; -1 or 0 for none.
    // Loading replaces the lines, clears the undo history and marks the buffer unmodified. A file
    // that only the statistics take for UTF-16 (no byte-order mark) is read as 8-bit text when its
    // characters would not all survive the conversion to the code page. File and
    // memory exceptions pass through; a load that fails part-way keeps the lines read so far.
    void TransferText(CArchive& ar, int nEncoding = -1, BOOL bWriteBOM = TRUE, UINT nCodePage = 0xFFFFFFFF,
                      LPCTSTR pszFileExt = nullptr, int64_t nDataSizeLimit = -1);
    // Drops every line, clears the undo history and marks the (now empty) buffer unmodified. The
    // line marks stay.
    void RemoveAll();
    // Takes over the text of another buffer (its lines, line-end style, encoding and code page), as
    // a load would: the undo history is cleared and the buffer is unmodified. The other buffer is
    // left with this buffer's old lines. Used to reload a file into a separate buffer first, so that
    // a failed read leaves this text, its history and its modified state alone.
    void TakeTextFrom(CNUVLexoraBufferManager& source);
    // Ends the configuration subscription, closes the parser, then RemoveAll.
    void Close();

    // How a file was recognised as UTF-16 little endian.
    enum WideTextSign
    {
        nuvWideNone = 0,        // 8-bit text
        nuvWideByteOrderMark,   // FF FE at the start (the file is left after it)
        nuvWideLineEnd,         // a CR or LF unit among the first 512 units
        nuvWideStatistics       // only the statistics of the bytes' distribution say so
    };
    // TRUE when the file, read from its start, looks like UTF-16 little endian: a byte-order mark
    // (the file is then left after it), or, for an even length, a CR or LF unit or the statistics of
    // its first 1024 bytes. Otherwise the file is left at its start.
    static BOOL LooksLikeWideText(CFile* pFile) { return DetectWideText(pFile) != nuvWideNone; }
    // The same decision, with what it rests on.
    static WideTextSign DetectWideText(CFile* pFile);

    // Direct access to the lines for readers that need no copy (the text iterator, painting).
    const CNUVLexoraStringsManager& GetStrings() const { return m_Strings; }
    // Bytes read or converted per block while loading (at least 1). Small values serve tests of
    // lines that cross block boundaries.
    void SetReadBlockSize(size_t nBytes) { m_nReadBlockBytes = nBytes ? nBytes : 1; }

protected:
    ~CNUVLexoraBufferManager() override;

private:
    // Walks the range of GetBuffer and hands its bytes to sink.Write(std::string_view) and
    // sink.WriteRepeated(char, size_t), in order.
    template <class TSink>
    void WalkRange(const NUV_EDIT_POSITION& posFrom, const NUV_EDIT_POSITION& posTo, BOOL bColumnMode, BOOL bForceCRLF,
                   TSink& sink) const;
    struct INSERT_RESULT;
    struct LOAD_STATE;
    struct ROW_PART;
    // FALSE when the row does not exist or holds no characters between the columns.
    BOOL GetRowPart(int nRow, int nFromDisplayCol, int nToDisplayCol, ROW_PART& part) const;
    BOOL InsertTextCore(std::string_view text, int nRow, int nCol, BOOL bOverwrite, INSERT_RESULT& result);
    // FALSE (with bVerifyWide) when UTF-16 text does not convert to the code page and back.
    BOOL LoadText(CFile* pFile, BOOL bWide, BOOL bVerifyWide);
    void LoadText8(CFile* pFile, LOAD_STATE& state);
    BOOL LoadText16(CFile* pFile, LOAD_STATE& state, BOOL bVerify);
    void AddLoadedLine(int nBlock, const char* pText, size_t nLength, BOOL bPlain, int nStyle, LOAD_STATE& state);
    void SaveText(CFile* pFile, BOOL bWide, BOOL bWriteBOM, int64_t nDataSizeLimit);
    void RecordCommand(std::unique_ptr<CNUVLexoraCommand> pCommand);

    int m_nAverageLineLen = 30;   // bytes per line assumed by EstimateRangeBytes
    int m_nTabSize = 4;           // invariant: 1..64
    int m_nCRLFStyle = 0;         // 0 CR LF, 1 LF CR, 2 LF
    UINT m_nCodePage = 0;         // 0: the process's code page
    BOOL m_bUnicodeFile = FALSE;  // the file was, and will be written as, UTF-16 little endian
    BOOL m_bCharsReplaced = FALSE;  // the last load replaced characters the code page lacks
    BOOL m_bOverwrite = FALSE;
    std::unique_ptr<CNUVLexoraUndoRedoManager> m_pUndoRedoManager;
    CNUVSmartPtrInternalT<CNUVLexoraLineMarksManager> m_pLineMarksManager;   // created and destroyed with the buffer
    std::unique_ptr<INUVLexoraLexerLink> m_pLexerLink;   // parser, shared configuration, connection
    CString m_strFileExt;
    BOOL m_bParserEnabled = TRUE;
    BOOL m_bConfigEventsOn = TRUE;   // FALSE after Close
    CNUVLexoraStringsManager m_Strings;
    size_t m_nReadBlockBytes = 4u << 20;
};
