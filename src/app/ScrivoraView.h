// CScrivoraView: the application's view of a document.
#pragma once

#include "editor/docview/NUVLexoraViewRules.h"
#include "editor/control/win/NUVLexoraGoToLineDlg.h"
#include "editor/docview/win/NUVLexoraView.h"

class CScrivoraDoc;

// The state that travels with hint 10: white space shown or not.
class CScrivoraWhitespaceHint : public CObject
{
public:
    explicit CScrivoraWhitespaceHint(BOOL bShow) : m_bShow(bShow) {}
    BOOL m_bShow;
};

// An editor view that starts with the built-in C/C++ configuration (held in memory), presets the
// ".cpp" extension for a new, unnamed document, shows the caret position in the status bars, and
// carries the application's commands: tabify, case, white space, bookmarks and breakpoints, read
// only, the options, go to, the three Reload Syntax commands and the context menu.
class CScrivoraView : public CNUVLexoraView
{
    DECLARE_DYNCREATE(CScrivoraView)
public:
    // Hint 10: another view of the document showed or hid white space.
    static constexpr LPARAM kHintWhitespace = 10;
    // Tab size and tab-with-space that ReloadSyntaxMode sets.
    static constexpr int kReloadModeTabSize = 5;

    CScrivoraView();

    CScrivoraDoc* GetDocument() const;
    // "Ln %d, Col %d" with the row and display column, in the main frame's and the child frame's pane.
    LRESULT OnCaretMoved(NUV_ECN_ROWCOL_INFO* pInfo) override;
    // The parse-time trace in the title: start, progress at most every 500 ms, the time taken.
    LRESULT OnParserState(NUV_ECN_PARSERSTATE_INFO* pInfo) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // Go To Line (Ctrl+G): the modeless dialog for this view's control.
    void OnEditGoTo();
    void OnEditTabify();
    void OnEditUntabify();
    void OnEditUppercase();
    void OnEditLowercase();
    // Flips white space in this view and tells the document's other views (hint 10).
    void OnViewWhitespace();
    void OnUpdateViewWhitespace(CCmdUI* pCmdUI);
    // Collapsing: no block can be collapsed yet, so both commands stay disabled.
    void OnUpdateCollapseAll(CCmdUI* pCmdUI);
    void OnEditToggleBookmark();
    void OnEditToggleBreakpoint();
    void OnEditNextBookmark();
    void OnEditPrevBookmark();
    void OnUpdateGoToBookmark(CCmdUI* pCmdUI);
    void OnEditReadOnly();
    void OnUpdateEditReadOnly(CCmdUI* pCmdUI);
    // Options: every view of every document reads the editing options again (hint 2); enabled
    // only while the configuration comes from a file.
    void OnToolsOptions();
    void OnUpdateToolsOptions(CCmdUI* pCmdUI);
    // Reload Syntax: the reload variant of the built-in texts, the scheme and then the theme
    // offered in the "Content editor" first.
    void OnToolsReloadSyntax();
    // ReloadSyntaxMode: the same with the scheme only; then tab size 5, tabs typed as spaces (both
    // kept in the profile) and white space shown.
    void OnToolsReloadSyntaxMode();
    // ReloadSyntax2IniMode: a configuration file chosen in the Open dialog (the proposal is
    // "EditConfig\Lexora.ini" beside the program). A file that cannot serve is reported and the
    // configuration in force stays.
    void OnToolsReloadSyntaxIni();

    // What the Reload commands ask of the user: EditText shows the "Content editor" (FALSE:
    // cancelled), AskConfigFile the Open dialog (FALSE: cancelled), ShowMessage a message box.
    virtual BOOL EditText(CString& strText);
    virtual BOOL AskConfigFile(CString& strPath);
    virtual void ShowMessage(const CString& strText);

protected:
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void ShowCaretPosition(int nRow, int nCol);
    // The reload variant in force after the user edited it: FALSE (nothing changed) without a buffer.
    BOOL ReloadBuiltInSyntax(BOOL bEditTheme);
    void GoToBookmark(BOOL bForward);
    // Every view of the document repaints its line marks.
    void ToggleMark(LPCTSTR pszMark);

    CNUVParseTrace m_parseTrace;
    CNUVLexoraGoToLineDlg m_dlgGoTo;

    DECLARE_MESSAGE_MAP()
};
