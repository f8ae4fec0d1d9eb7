// CNUVLexoraCtrlCore: the edit control without its window: caret, scrolling, layout, options, painting.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/NUVNotifySinkImpl.h"
#include "common/NUVSmartPtr.h"
#include "editor/control/NUVLexoraCtrlHost.h"
#include "editor/control/NUVLexoraCtrlNotify.h"
#include "editor/control/NUVLexoraCtrlOptions.h"
#include "editor/control/NUVLexoraDrawTextProcessor.h"
#include "editor/control/NUVLexoraEditRules.h"
#include "editor/control/ScreenSearchCache.h"
#include "editor/text/NUVEditTextBlock.h"
#include "editor/text/NUVLexoraCommand.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraSelection.h"
#include "framework/base/Geometry.h"

class CNUVLexoraPaintManager;
class INUVLexoraCanvas;

// The platform-free body of the syntax-colouring edit control (CNUVLexoraCtrl is it with a
// window). Shows one text buffer: keeps the caret (row, character position and display column, all
// 1-based and always naming one place), the top row and the horizontal scroll offset, lays rows
// out and paints them through its paint manager onto a canvas, reports what happens to the parent
// through numbered notifications, and follows the buffer's parser and configuration events.
//
// Owns: a reference to the buffer (its own empty one until it is given a document's), a reference
// to the paint manager, the draw-text processor, the selection and the screen cache. The window
// side (INUVLexoraCtrlHost) is not owned. Every call comes on the user-interface thread; parser
// events arrive there through the buffer's connections.
//
// Four kinds of number address the text: document rows (1..row count), visible rows (on screen
// from the top row, rows hidden in collapsed blocks skipped), character positions (1-based; a
// double-byte character counts once; row length + 1 lies after the last character) and display
// columns (1-based, tabs expanded). Conversions between the last two take the row's displayed text
// and the virtual-space option; beyond the end of a row they are exact inverses: without virtual
// space every position past the end is the end; with it, position len + 1 + m is column width + 1 + m.
class CNUVLexoraCtrlCore : public INUVLexoraSelectionOwner, public INUVLexoraCaretOwner
{
public:
    // Mouse flags of the handlers (the platform's MK_ values, Alt our own).
    static constexpr UINT c_nMouseShift = 0x0004;
    static constexpr UINT c_nMouseCtrl = 0x0008;
    static constexpr UINT c_nMouseAlt = 0x10000;
    // The drag menu's commands.
    static constexpr UINT c_nCmdMoveHere = 57645;
    static constexpr UINT c_nCmdCopyHere = 57646;
    static constexpr UINT c_nCmdCancel = 2;
    // DeleteText flags.
    static constexpr int c_nDeleteRepaint = 1;
    static constexpr int c_nDeleteBlock = 4;
    static constexpr int c_nDeleteDisplayCols = 8;

    // Timers of the control.
    static constexpr UINT c_nTimerMouseSelect = 100;   // 50 ms while the left button selects
    static constexpr UINT c_nTimerAutoScroll = 110;    // 120 ms while the mouse is in an auto-scroll zone
    static constexpr UINT c_nTimerParseRepaint = 200;  // one-shot repaint after parser progress
    // Rows scrolled by one mouse-wheel message.
    static constexpr int c_nWheelScrollLines = 4;
    // The paint times kept for the average.
    static constexpr int c_nPaintTimes = 100;
    // The colours a breakpoint row is drawn in.
    static constexpr COLORREF c_clrBreakpointBack = 0x000080;
    static constexpr COLORREF c_clrBreakpointText = 0xFFFFFF;

    // pAdoptPaintManager: the paint manager to use (adopted); null makes a platform-free one.
    explicit CNUVLexoraCtrlCore(INUVLexoraCtrlHost* pHost, CNUVLexoraPaintManager* pAdoptPaintManager = nullptr);
    virtual ~CNUVLexoraCtrlCore();
    CNUVLexoraCtrlCore(const CNUVLexoraCtrlCore&) = delete;
    CNUVLexoraCtrlCore& operator=(const CNUVLexoraCtrlCore&) = delete;

    // The buffer and the paint manager.
    CNUVLexoraBufferManager* GetTextBuffer() const override { return m_pBuffer.Get(); }
    // Takes a reference to the buffer and releases the one held; null keeps the current buffer.
    void SetTextBuffer(CNUVLexoraBufferManager* pBuffer);
    virtual CNUVLexoraPaintManager* GetPaintManager() const { return m_pPaintManager.Get(); }
    // A null paint manager is ignored.
    virtual void SetPaintManager(CNUVLexoraPaintManager* pPaintManager);
    CNUVLexoraDrawTextProcessor& GetDrawTextProcessor() { return m_DrawTextProcessor; }
    const CNUVLexoraDrawTextProcessor& GetDrawTextProcessor() const { return m_DrawTextProcessor; }
    CNUVLexoraSelection& GetSelection() { return m_Selection; }
    const CNUVLexoraCtrlOptions& GetOptions() const { return m_Options; }
    CScreenSearchCache& GetScreenCache() { return m_ScreenCache; }

    // The selection's questions.
    BOOL IsVirtualSpace() const override { return m_Options.m_bEnableVirtualSpace; }
    int GetRowCharIndex(int nLine, int nScreenRow, int nDisplayCol) const override;

    // Text and coordinates.
    int GetRowCount() const { return m_pBuffer ? m_pBuffer->GetRowCount() : 0; }
    // The row's text as displayed: the buffer's text, cut where a collapsed block starts.
    std::string_view GetDisplayRowText(int nRow) const;
    int GetDisplayRowChars(int nRow) const;
    // Character position (1-based) -> display column (1-based) on the row's displayed text.
    int CharPosToColumn(int nRow, int nCharPos) const;
    // Display column -> the character position whose span covers it (a column inside a tab's span
    // gives the tab), at least 1.
    int ColumnToCharPos(int nRow, int nColumn) const;
    // The display column of the first character boundary at or after the column.
    int AlignColumn(int nRow, int nColumn) const;

    // Document rows and visible rows (rows hidden under collapsed blocks are not visible).
    int GetDocRowFromVisible(int nStartRow, int nCount) const;
    int GetVisibleRowsBetween(int nRowA, int nRowB) const;
    int GetVisibleRowCount(int nRow = -1) const;
    int GetVisibleRowIndex(int nRow) const { return GetVisibleRowsBetween(m_nTopRow, nRow); }
    int GetDocRowAtVisible(int nVisibleIndex) const { return GetDocRowFromVisible(m_nTopRow, nVisibleIndex); }
    int GetCurrentVisibleRow() const { return GetVisibleRowIndex(m_nCurrentDocumentRow); }
    // Node flags of a row for painting and the rows hidden under it (collapsing fills this in).
    virtual int QueryRowNodes(int nRow, int& nHiddenRows);

    // Screen layout.
    // Places the margin, line-number, node and text areas in the rectangle (the client rectangle
    // without one).
    virtual void LayoutAreas(const CRect* pRect = nullptr);
    // Recomputes the gutter width; with a change, the areas, scroll bars and caret follow and the
    // window repaints. nRowsForDigits: the row count the line numbers must hold (0: the buffer's).
    void UpdateGutterWidth(int nRowsForDigits = 0);
    // Rows that fit in the text area (at least 1).
    int GetScreenRows() const;
    const CRect& GetTextRect() const { return m_rcText; }
    const CRect& GetMarginRect() const { return m_rcMargin; }
    const CRect& GetLineNumbersRect() const { return m_rcLineNums; }
    const CRect& GetNodesRect() const { return m_rcNodes; }
    int GetEditSpace() const { return m_nEditSpace; }
    int GetLineNumWidth() const { return m_nLineNumWidth; }

    // Caret and scrolling.
    int GetTopRow() const { return m_nTopRow; }
    int GetCurrentRow() const { return m_nCurrentDocumentRow; }
    int GetCurrentCol() const { return m_nCurrentCol; }
    int GetCurrentDispCol() const { return m_nDispCol; }
    void MoveCaretTo(int nRow, int nDispCol, BOOL bNotify, BOOL bEnsureVisible);
    void GoToRow(int nRow, int nDispCol, BOOL bKeepSelection, BOOL bEnsureVisible);
    virtual void EnsureVisible(int nRow, int nDispCol);
    void SetTopRow(int nRow);
    // The horizontal scroll offset in pixels (views of one splitter column share it).
    int GetScrollXOffset() const { return m_DrawTextProcessor.GetScrollXOffset(); }
    void SetScrollXOffset(int nOffset) { SetScrollOffset(nOffset); }
    BOOL ScrollUp(int nRows, BOOL bKeepCaret);
    BOOL ScrollDown(int nRows, BOOL bKeepCaret);
    void Scroll(int nChars, int nRows);
    BOOL Select(int nRow1, int nCol1, int nRow2, int nCol2, BOOL bRedraw);
    // The whole text / replaces it (re-coloured, scroll bars updated, repainted).
    virtual CString GetText();
    virtual void SetText(const CString& strText);
    // Drops the screen cache, restarts the parse (or, with colouring off, expands every block) and repaints.
    virtual void ReloadColors();
    // Shows the caret where it stands now (hidden without the focus or off the text area).
    void PlaceCaret();
    // Window point -> document row, character position, visible row and display column (all
    // 1-based); nVirtual < 0 takes the virtual-space option. Lays the row out first.
    void HitTest(const CPoint& pt, int nVirtual, int& nRow, int& nCharPos, int& nVisibleRow, int& nDispCol);
    // Lays a row out as a paint would, without drawing (nNeedDisp: a 0-based display column that
    // must be covered, -1 for none).
    void LayoutRow(int nVisibleRow, int nDocRow, int nNeedDisp = -1);

    // Notifications and permission. Each sends its record; -1 when there is no parent to send to.
    virtual LRESULT NotifyParent(NUV_NMHDR& hdr, int nCode);
    LRESULT NotifyCaretMoved();
    LRESULT NotifyViewChanged(int nWhatChanged);
    LRESULT NotifyTextChanged(int nRowFrom, int nRowTo, int nAction);
    LRESULT NotifyModifiedState();
    virtual LRESULT NotifyMouseEvent(int nCode, const CPoint& pt);
    virtual LRESULT NotifyMarginClick(int nRow, int nDispCol);
    virtual LRESULT NotifySelectionReset();
    virtual LRESULT NotifyScrollBarState(DWORD dwScrollBars, DWORD dwState);
    // Where a point lies against the auto-scroll zones around the text area: 0x100 above, 0x1000
    // below, 0x1 left, 0x10 right (combined in corners), and how fast to scroll there: rows (or
    // characters) per step, negative upwards and to the left.
    virtual int AutoScrollHitTest(const CPoint& pt, int& nRowSpeed, int& nColSpeed) const;
    // FALSE when read-only or when the parent forbids the change; a parent that cannot be asked allows it.
    virtual BOOL QueryCanEdit();
    virtual BOOL IsReadOnly() const { return m_Options.m_bReadOnly; }
    virtual void SetReadOnly(BOOL bReadOnly);
    virtual BOOL IsActive() const { return m_bActive; }
    virtual void SetActive(BOOL bActive);
    BOOL IsFocused() const { return m_bFocused; }
    virtual BOOL GetUseParentScrollBars() const { return m_Options.m_bUseParentScrollBars; }
    virtual void SetUseParentScrollBars(BOOL bUse) { m_Options.m_bUseParentScrollBars = bUse ? TRUE : FALSE; }
    // The splitter's scroll bars serve the control (used only inside a splitter).
    BOOL UsesParentScrollBars() const;

    // Window messages, platform-free.
    void HandleSize();
    // The 32-bit track position for the thumb requests.
    void HandleVScroll(int nRequest, int nTrackPos);
    void HandleHScroll(int nRequest, int nTrackPos);
    void HandleMouseWheel(int nDelta);
    void HandleSetFocus();
    void HandleKillFocus();
    void HandleActivate(BOOL bActive);
    void HandleTimer(UINT nId);
    // WM_KEYDOWN: the caret keys (Shift extends the selection, Ctrl the variants of the key map),
    // Insert, Backspace and Delete. TRUE when the key was one of them.
    BOOL HandleKeyDown(UINT nVirtualKey, BOOL bCtrl, BOOL bShift);
    // WM_CHAR: Tab and Shift+Tab indent, Ctrl+L deletes rows, Esc unselects, other characters are
    // typed (a lead byte waits for its trail byte).
    void HandleChar(UINT nChar, BOOL bCtrl, BOOL bAlt, BOOL bShift);
    // The mouse (nFlags: c_nMouse... bits). Points are client coordinates.
    void HandleLButtonDown(const CPoint& pt, UINT nFlags = 0);
    void HandleLButtonUp(const CPoint& pt, UINT nFlags = 0);
    void HandleLButtonDblClk(const CPoint& pt, UINT nFlags = 0);
    void HandleRButtonDown(const CPoint& pt, UINT nFlags = 0);
    void HandleMouseMove(const CPoint& pt, UINT nFlags = 0);
    // Another window took the capture: a running selection or drag ends where it is, nothing dropped.
    void HandleCaptureLost();
    // The end of a right-button drag (the context menu's moment): TRUE when the drag menu was
    // shown (and its choice carried out), FALSE when the view's own menu should show.
    BOOL HandleDragMenu(const CPoint& pt, BOOL bCtrl);
    // The cursor for a client point in the current state.
    ENUVLexoraCursor GetCursorAt(const CPoint& pt, BOOL bCtrl);
    void UpdateMouseCursor(const CPoint& pt, BOOL bCtrl);
    BOOL IsDragging() const { return m_bDragging; }
    BOOL IsRightDragPending() const { return m_bRightDragPending; }
    BOOL IsDropAllowed() const { return m_bDropAllowed; }
    // Where a drag would drop: row and display column.
    const NUV_EDIT_POSITION& GetDropPos() const { return m_lcDropPos; }
    void SetDropPos(const NUV_EDIT_POSITION& pos) { m_lcDropPos = pos; }
    // The pending indentation of an empty new row (0: none).
    int GetAutoIndentCol() const { return m_nAutoIndentCol; }

    // Editing operations. Those that change the text change nothing when QueryCanEdit says no.
    // Copy puts the selection on the clipboard; FALSE without a selection or when that failed.
    BOOL Copy();
    // Copy, then DeleteSelection; FALSE without a selection.
    BOOL Cut();
    // Inserts the clipboard's text at the caret in place of the selection (a column block when it
    // is marked as one), as one undo step; FALSE when nothing was inserted.
    BOOL Paste();
    // The selected text (a column block when the selection is one), as Copy takes it.
    CString GetSelectedText() const;
    // Deletes the selected text (a column block when the selection is one); the caret goes to the
    // selection's start. FALSE without a selection.
    BOOL DeleteSelection();
    // Deletes between two places (either order; display columns with c_nDeleteDisplayCols, else
    // character positions; each row between the columns with c_nDeleteBlock, as one undo step).
    BOOL DeleteText(int nRow1, int nCol1, int nRow2, int nCol2, int nFlags);
    // Inserts text at a character position (first deleting the selection with bDeleteSelection, as
    // one undo step); the caret goes after the text.
    BOOL InsertString(const CString& strText, int nRow, int nCharPos, BOOL bDeleteSelection);
    // The same for a column block: its lines go into successive rows at one display column.
    BOOL InsertBlock(const CString& strText, int nRow, int nCharPos, BOOL bDeleteSelection);
    BOOL ChangeCase(BOOL bUpper);
    BOOL Tabify(BOOL bTabify);
    // Deletes the selected rows, or the caret row.
    BOOL DeleteRows();
    void SelectAll();
    BOOL Undo(int nCount = 1);
    BOOL Redo(int nCount = 1);
    // Collapses the selection to its moving end.
    void Unselect();
    // Tab and Shift+Tab. TRUE when the key was handled (the tab is then not typed).
    BOOL IncreaseIndent();
    BOOL DecreaseIndent();
    // The word at a character position of a row (nuvWordLeft / nuvWordRight); 1-based bounds.
    BOOL GetWordBounds(int nDirection, int nRow, int nCharPos, int& nStart, int& nEnd, BOOL& bWhiteSpace) const;
    void MoveCaretByWord(int nDirection);
    // The word under a client point becomes the selection (nothing on white space).
    void SelectWord(int x, int y);
    // Drops the selection at the drop place, copying or moving it (one undo step). FALSE when
    // nothing was dropped.
    BOOL DragDrop(BOOL bCopy);
    // TRUE when the place (row, display column) lies inside the selection.
    BOOL IsInSelection(int nRow, int nDispCol) const;
    void ToggleBookmark(int nRow);
    void ToggleBreakpoint(int nRow);
    // The caret of undo and redo steps.
    void SetCaretCharPos(const NUV_EDIT_POSITION& pos) override;
    void UpdateScrollBars();
    void UpdateVertScrollBar();
    void UpdateHorzScrollBar();

    // Painting.
    // Draws every row into the canvas within the rectangle.
    virtual void Draw(INUVLexoraCanvas& canvas, const CRect& rc);
    // Prints the rows from the top row that fit into the rectangle; the number of rows printed.
    virtual int PrintPage(INUVLexoraCanvas& canvas, const CRect& rc);
    void RecordPaintTime(DWORD dwMs);
    // The average of the recorded paint times (333 when none was recorded).
    DWORD GetAveragePaintTime() const;
    // The coloured runs of a row (empty with colouring off, without a scheme or a parse result).
    virtual void GetRowRuns(int nRow, int nFirstCol, int nLastCol, const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns);
    const CNUVLexoraScreenParse* LookupScreenBlocks(int nRow);
    void InvalidateScreenCache(int nRow);
    // Per-row colour overrides: a background of 0xFFFFFF or -1 and a text colour of 0 or -1 remove
    // the row's override; row -1 clears the map. A lookup without an override gives 0xFFFFFF / 0.
    void SetRowBkColor(int nRow, COLORREF clr);
    void SetRowColor(int nRow, COLORREF clr);
    COLORREF GetRowBkColor(int nRow) const;
    COLORREF GetRowColor(int nRow) const;
    BOOL HasRowBkColor(int nRow) const { return m_mapRowBkColor.count(nRow) != 0; }
    BOOL HasRowColor(int nRow) const { return m_mapRowColor.count(nRow) != 0; }
    const std::vector<int>& GetCollapsedRows() const { return m_arCollapsedRows; }

    // Options (each setter: the value first, then the profile when asked; FALSE only when that
    // write failed, the value and its effect staying in force).
    BOOL GetLineNumbers() const { return m_Options.m_bEnableLineNumbers; }
    BOOL SetLineNumbers(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetSelMargin() const { return m_Options.m_bEnableSelMargin; }
    BOOL SetSelMargin(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetCollapsibleNodes() const { return m_Options.m_bEnableCollapsibleNodes; }
    BOOL SetCollapsibleNodes(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetSyntaxColor() const { return m_Options.m_bEnableSyntaxColor; }
    BOOL SetSyntaxColor(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetAutoIndent() const { return m_Options.m_bEnableAutoIndent; }
    BOOL SetAutoIndent(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetTabWithSpace() const { return m_Options.m_bTabWithSpace; }
    BOOL SetTabWithSpace(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetVirtualSpace() const { return m_Options.m_bEnableVirtualSpace; }
    BOOL SetVirtualSpace(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetWideCaret() const { return m_Options.m_bEnableWideCaret; }
    BOOL SetWideCaret(BOOL bEnable, BOOL bUpdateProfile);
    BOOL GetShowWhitespace() const { return m_Options.m_bViewWhiteSpace; }
    void SetShowWhitespace(BOOL bShow);
    BOOL GetVertScrollBar() const { return m_Options.m_bEnableVertScrollBar; }
    BOOL GetHorzScrollBar() const { return m_Options.m_bEnableHorzScrollBar; }
    BOOL SetScrollBars(BOOL bHorz, BOOL bVert, BOOL bUpdateProfile);
    BOOL GetOleDragEnabled() const { return m_Options.m_bOleDragEnabled; }
    void SetOleDragEnabled(BOOL bEnabled) { m_Options.m_bOleDragEnabled = bEnabled ? TRUE : FALSE; }
    int GetTabSize() const;
    BOOL SetTabSize(int nTabSize, BOOL bUpdateProfile);
    // Reads the kept options from the profile, the current values being the defaults.
    void LoadSettings();
    // Takes caret, row colours and options from another control whose window exists.
    void CopySettings(CNUVLexoraCtrlCore& other);

    // The lexer configuration.
    BOOL SetConfigFile(LPCTSTR pszPath, BOOL bFileMode);
    CString GetConfigFile() const;
    BOOL IsConfigFileMode() const { return m_Options.m_bConfigFileMode; }
    void UseBuiltInConfig(LPCTSTR pszSchemeText, LPCTSTR pszThemeText, BOOL bEditScheme, BOOL bEditTheme);
    void UseConfigFile();

    // Life cycle.
    // What the window's creation does once it exists: layout, configuration, caret, subscriptions.
    virtual void InitializeControl();
    // Before the window goes: the parser stopped (when this control holds the buffer alone),
    // subscriptions dropped, the screen cache cleared. Called again harmlessly.
    void ShutDown();
    // Parser and configuration events (subscribed by InitializeControl).
    void OnParserEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam);
    void OnConfigEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam);

protected:
    // The caret's display column snapped to a character boundary; virtual when the option or a
    // pending indentation allows it.
    int GetCaretWidth() const;
    BOOL IsCaretVirtual() const { return m_Options.m_bEnableVirtualSpace || m_nAutoIndentCol > 0; }
    void ClampTopRow();
    // After a jump of the caret: the caret in view and told about, scroll bars, a repaint.
    void ShowMovedCaret();
    // After an edit: as ShowMovedCaret, and the views told.
    void ShowEditedCaret();
    // Horizontal offset change (not below 0) handed to the processor and the scroll bar.
    void SetScrollOffset(int nOffset);
    // Draws one row: gutter and text.
    void DrawRow(INUVLexoraCanvas& canvas, CNUVLexoraPaintPlan& plan, int nVisibleRow, int nDocRow, int nNodeFlags, const CRect& rc);
    // The gutter's widths for a row count (0: the buffer's) and a character width.
    void ComputeGutter(int nRowsForDigits, int nCharWidth, int& nEditSpace, int& nLineNumWidth) const;
    int GetLayoutCharWidth() const;
    // A row for printing: its text wrapped at the text area's right edge. The height it took, or
    // -1 when it does not fit below nYOffset.
    int PrintLineText(CNUVLexoraPaintPlan& plan, INUVTextMeasure& measure, int nRow, int nYOffset);
    int PrintRowPart(CNUVLexoraPaintPlan& plan, INUVTextMeasure& measure, const NUV_FONT_STYLE& style, COLORREF clrText,
                     int nYOffset, std::string_view text, int& nHeightUsed, int& nPrinted);
    void AdviseBuffer();
    void UnadviseBuffer();
    BOOL ApplyOption(ENUVLexoraCtrlOption eOption, BOOL bValue, BOOL bUpdateProfile);
    // Folding hooks of Enter and Backspace: a collapsed block that starts on the row (Enter) or
    // ends on it (Backspace joining the next row) is expanded. No blocks collapse yet: nothing.
    virtual void ExpandBlockStartingAt(int nRow) { (void)nRow; }
    virtual void ExpandBlockEndingAt(int nRow) { (void)nRow; }

    // Editing helpers (EditOps).
    // Each primitive stops the parser first, records for undo, and tells the parser and the line marks.
    NUV_EDIT_POSITION EditInsert(const CString& strText, int nRow, int nCharPos);
    NUV_EDIT_POSITION EditInsertBlock(const CString& strText, int nRow, int nCharPos);
    // Character positions, either order; FALSE when the range holds no text.
    BOOL EditDelete(NUV_EDIT_POSITION posA, NUV_EDIT_POSITION posB);
    // Deletes the selection without the caret or notifications; FALSE without one.
    BOOL EditDeleteSelection();
    // After an edit: the caret to a character position, the parser and parent told, repainted.
    void FinishEdit(int nRowFrom, int nRowTo, int nAction, const NUV_EDIT_POSITION& posCaret);
    // The caret key part of HandleKeyDown.
    BOOL HandleCaretKey(UINT nVirtualKey, BOOL bCtrl, BOOL bShift);
    // The caret to the next word's start or end, without notifications.
    void MoveCaretByWordRaw(int nDirection);
    BOOL UndoRedo(BOOL bUndo, int nCount);
    BOOL InsertTextAt(const CString& strText, int nRow, int nCharPos, BOOL bDeleteSelection, BOOL bBlock);
    // Case change and tabify: fnRow changes a row between display columns (TRUE when it did), all
    // rows as one undo step described by nTextId.
    BOOL ChangeSelectedRows(UINT nTextId, const std::function<BOOL(int nRow, int nFrom, int nTo)>& fnRow);
    BOOL HandleBackspace(BOOL bCtrl);
    BOOL HandleDelete(BOOL bCtrl);
    void TypeChar(UINT nChar);
    // The text a typed character inserts (Typing rules); may delete blanks before the caret first.
    CString PrepareTyping(char ch, int& nInsertCol, BOOL& bLazyIndent, NUV_INDENTATION& indent);
    void DropPendingIndent() { m_nAutoIndentCol = m_nAutoIndentTabs = m_nAutoIndentSpaces = 0; }
    CString PendingIndentText() const;
    // The rows a row operation acts on: the selection's, its last row left out when the selection
    // ends at that row's column 1; FALSE without a selection.
    BOOL GetSelectedRows(int& nFirst, int& nLast) const;
    // The display columns of a selected row for case change and tabify.
    void GetRowSelColumns(int nRow, int& nFrom, int& nTo) const;
    // After a row operation: the selection over whole rows, the parent told.
    void FinishRowOperation(int nFirst, int nLast);
    // Mouse helpers.
    void ExtendMouseSelection(const CPoint& pt);
    void UpdateDrag(const CPoint& pt, BOOL bCtrl);
    void EndDrag();
    void EndMouseSelection();
    void AutoScrollStep();

    // The new caret after a vertical move of nRows visible rows (keeps the display column).
    void MoveCaretVertically(int nRows);
    // Moves the caret (and for the page keys and Ctrl+Up/Down the view) as a caret key does; TRUE
    // when the move keeps the display column (vertical moves).
    BOOL MoveCaretByKey(UINT nVirtualKey, BOOL bCtrl);

    INUVLexoraCtrlHost* m_pHost;   // not owned: the window side
    CNUVSmartPtrInternalT<CNUVLexoraBufferManager> m_pBuffer;
    CNUVSmartPtrInternalT<CNUVLexoraPaintManager> m_pPaintManager;
    CNUVLexoraDrawTextProcessor m_DrawTextProcessor;
    CNUVLexoraSelection m_Selection;
    CScreenSearchCache m_ScreenCache;
    CNUVLexoraCtrlOptions m_Options;
    std::vector<int> m_arCollapsedRows;
    std::unordered_map<int, COLORREF> m_mapRowBkColor;
    std::unordered_map<int, COLORREF> m_mapRowColor;
    CNUVLexoraPaintPlan m_plan;      // reused by every paint
    int m_nPrintX = 0;               // printing: the x reached on the current line of the row
    DWORD m_arPaintTimes[c_nPaintTimes] = {};
    int m_nPaintTimes = 0;        // recorded, at most c_nPaintTimes
    int m_nNextPaintTime = 0;     // the ring's next slot

    // Position state, 1-based.
    int m_nTopRow = 1;               // invariant: 1..row count (1 when empty)
    int m_nCurrentDocumentRow = 1;
    int m_nCurrentCol = 1;
    int m_nDispCol = 1;
    int m_nAutoIndentCol = 0;        // pending indentation column after a new row (0: none)
    int m_nAutoIndentTabs = 0;
    int m_nAutoIndentSpaces = 0;
    // Input state.
    BOOL m_bDragging = FALSE;            // the selection is being dragged inside the control
    BOOL m_bRightDragPending = FALSE;    // the right button went down inside the selection
    BOOL m_bDropAllowed = FALSE;         // the drag's place lies outside the selection
    NUV_EDIT_POSITION m_lcDropPos;       // row and display column where a drag would drop
    BYTE m_chLeadByte = 0;               // a double-byte character's first byte, waiting for its second
    BOOL m_bMouseSelectionMoved = FALSE; // the running mouse selection was extended
    BOOL m_bDragMoved = FALSE;           // the running drag left the place it started
    BOOL m_bCopyDrag = FALSE;            // the running drag copies (Ctrl was held at the last move)
    BOOL m_bMouseCaptured = FALSE;       // a button went down here and the capture was not lost since
    CPoint m_ptMouse;                    // the last mouse point, for auto-scrolling
    NUV_EDIT_POSITION m_lcWordAnchorStart;   // a word-mode mouse selection: the first word's bounds
    NUV_EDIT_POSITION m_lcWordAnchorEnd;
    BOOL m_bFocused = FALSE;
    BOOL m_bActive = FALSE;
    int m_nWheelScrollLines = c_nWheelScrollLines;
    int m_nMarginWidth = 20;
    int m_nLineNumWidth = 0;
    int m_nNodesWidth = 10;
    int m_nEditSpace = 30;           // the gutter's width: the text area starts this far right
    int m_nHScrollMax = 0;           // only grows
    CRect m_rcClient;
    CRect m_rcMargin;
    CRect m_rcLineNums;
    CRect m_rcNodes;
    CRect m_rcText;

    // Parser progress.
    DWORD m_dwParseTick = 0;         // when the last repaint for parser progress was allowed
    BOOL m_bParserBusy = FALSE;      // a paint found the parser's data held: the rest of it uses defaults
    BOOL m_bInitialized = FALSE;     // InitializeControl ran and ShutDown did not
    CNUVNotifySinkImpl<CNUVLexoraCtrlCore> m_ParserSink{this};
    CNUVNotifySinkImpl<CNUVLexoraCtrlCore> m_ConfigSink{this};
};
