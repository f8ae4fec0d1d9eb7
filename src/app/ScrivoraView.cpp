/*
 * Wraps the editor control for the application: the constructor gives each view the built-in C/C++
 * scheme and theme, and the handlers act on the control from GetEditCtrl. Caret moves and view
 * activation feed ShowCaretPosition, which writes the same text into the main frame's and the
 * child frame's status bars. State shared by the views of one document travels through
 * UpdateAllViews: the options hint, and hint 10 with a CScrivoraWhitespaceHint that OnUpdate picks
 * up. The Reload Syntax commands reach the user only through the virtual EditText, AskConfigFile
 * and ShowMessage, so overriding those replaces the dialogs.
 */
#include "app/ScrivoraView.h"

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/ScrivoraDoc.h"
#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/control/win/NUVLexoraStringDlg.h"
#include "editor/lexer/config/NUVLexoraConfigCheck.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/FileDialog.h"
#include "framework/win/FrameWnd.h"
#include "app/ScrivoraApp.h"
#include "commandbars/win/NUVCommandBars.h"
#include "framework/win/WinApp.h"

using namespace NUVLexoraLexAnalyser;

IMPLEMENT_DYNCREATE(CScrivoraView, CNUVLexoraView)

namespace
{
// Puts a newline between entries and none after the last: {"a", "b"} gives a, newline, b, and an
// empty array gives an empty string.
CString JoinLines(const CStringArray& arLines)
{
    CString strText;
    for (int i = 0; i < arLines.GetSize(); i++)
        strText += (i ? "\n" : "") + arLines[i];
    return strText;
}
}

BEGIN_MESSAGE_MAP(CScrivoraView, CNUVLexoraView)
    ON_COMMAND(ID_EDIT_GOTO, OnEditGoTo)
    ON_COMMAND(ID_EDIT_TABIFY, OnEditTabify)
    ON_COMMAND(ID_EDIT_UNTABIFY, OnEditUntabify)
    ON_COMMAND(ID_EDIT_UPPERCASE, OnEditUppercase)
    ON_COMMAND(ID_EDIT_LOWERCASE, OnEditLowercase)
    ON_COMMAND(ID_VIEW_WHITESPACE, OnViewWhitespace)
    ON_UPDATE_COMMAND_UI(ID_VIEW_WHITESPACE, OnUpdateViewWhitespace)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COLLAPSE_ALL, OnUpdateCollapseAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_EXPAND_ALL, OnUpdateCollapseAll)
    ON_COMMAND(ID_EDIT_TOGGLE_BOOKMARK, OnEditToggleBookmark)
    ON_COMMAND(ID_EDIT_TOGGLE_BREAKPOINT, OnEditToggleBreakpoint)
    ON_COMMAND(ID_EDIT_NEXT_BOOKMARK, OnEditNextBookmark)
    ON_COMMAND(ID_EDIT_PREV_BOOKMARK, OnEditPrevBookmark)
    ON_UPDATE_COMMAND_UI(ID_EDIT_NEXT_BOOKMARK, OnUpdateGoToBookmark)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PREV_BOOKMARK, OnUpdateGoToBookmark)
    ON_COMMAND(ID_EDIT_READ_ONLY, OnEditReadOnly)
    ON_UPDATE_COMMAND_UI(ID_EDIT_READ_ONLY, OnUpdateEditReadOnly)
    ON_COMMAND(ID_TOOLS_OPTIONS, OnToolsOptions)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_OPTIONS, OnUpdateToolsOptions)
    ON_COMMAND(ID_TOOLS_RELOAD_SYNTAX, OnToolsReloadSyntax)
    ON_COMMAND(ID_TOOLS_RELOAD_SYNTAX_INI, OnToolsReloadSyntaxIni)
    ON_COMMAND(ID_TOOLS_RELOAD_SYNTAX_MODE, OnToolsReloadSyntaxMode)
END_MESSAGE_MAP()

CScrivoraView::CScrivoraView()
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // The view starts without a configuration file, so the built-in texts below are the
    // configuration in force.
    pEdit->SetConfigFile("", /*bFileMode=*/FALSE);
    // A new, unnamed document is C++ text.
    if (CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer())
        pBuffer->SetFileExt(".cpp");
    // The texts are applied after the extension is already .cpp, and both are the non-reload
    // variants.
    pEdit->UseBuiltInConfig(CScrivoraBuiltInConfig::GetSchemeText(), CScrivoraBuiltInConfig::GetThemeText(),
                            /*bEditScheme=*/FALSE, /*bEditTheme=*/FALSE);
}

CScrivoraDoc* CScrivoraView::GetDocument() const
{
    // A plain cast is used because the application's template pairs this view only with
    // CScrivoraDoc.
    return static_cast<CScrivoraDoc*>(m_pDocument);
}

void CScrivoraView::ShowCaretPosition(int nRow, int nCol)
{
    // The main frame's pane is written first. The child frame's own bar follows only when the
    // parent is a CChildFrame whose bar window exists.
    if (CWnd* pMain = AfxGetMainWnd())
        static_cast<CMainFrame*>(pMain)->ShowCaretPosition(nRow, nCol);
    if (auto* pFrame = dynamic_cast<CChildFrame*>(GetParentFrame()); pFrame && pFrame->m_wndStatusBar.m_hWnd)
    {
        CString strText;
        strText.Format("Ln %d, Col %d", nRow, nCol);
        // The pane is looked up by its command ID, so the text reaches the row/column indicator
        // wherever it sits in the bar.
        pFrame->m_wndStatusBar.SetPaneText(pFrame->m_wndStatusBar.CommandToIndex(ID_INDICATOR_ROWCOL), strText);
    }
}

LRESULT CScrivoraView::OnCaretMoved(NUV_ECN_ROWCOL_INFO* pInfo)
{
    ShowCaretPosition(pInfo->nRow, pInfo->nCol);
    return 0;
}

void CScrivoraView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CNUVLexoraView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // Only the view becoming active refreshes the panes, so switching windows shows the newly
    // active document's caret.
    if (bActivate && pActivateView == this)
    {
        CNUVLexoraCtrl* pEdit = GetEditCtrl();
        // The control's current column is a character position; CharPosToColumn turns it into the
        // display column that is shown.
        ShowCaretPosition(pEdit->GetCurrentRow(), pEdit->CharPosToColumn(pEdit->GetCurrentRow(), pEdit->GetCurrentCol()));
    }
}

LRESULT CScrivoraView::OnParserState(NUV_ECN_PARSERSTATE_INFO* pInfo)
{
    CDocument* pDoc = m_pDocument;
    // Without a document there is no title to change.
    if (!pDoc || !pInfo)
        return 0;
    bool bChanged = false;
    // The block start row is passed only for event 2 with a nonzero wParam, and wParam is read as
    // flags only for event 3. Every other case passes 0.
    const int nBlockRow = pInfo->nEvent == 2 && pInfo->wParam ? pInfo->nBlockStartRow : 0;
    const DWORD dwFlags = pInfo->nEvent == 3 ? static_cast<DWORD>(pInfo->wParam) : 0;
    // The trace decides from the event and the tick count whether its text changed. When bChanged
    // is false, the title is left alone.
    const CString strMessage = m_parseTrace.OnParserEvent(pInfo->nEvent, nBlockRow, dwFlags, ::GetTickCount(), bChanged);
    if (!bChanged)
        return 0;
    const CString strTitle = NUVTitleWithTrace(pDoc->GetTitle(), pDoc->IsModified(), strMessage);
    // SetTitle runs only when the title really differs, so repeated events with the same text do
    // not set it again.
    if (strTitle != pDoc->GetTitle())
        pDoc->SetTitle(strTitle);
    return 0;
}

void CScrivoraView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CNUVLexoraView::OnUpdate(pSender, lHint, pHint);
    // Skips this view's own broadcast, every hint other than white space, and a view whose control
    // window does not exist yet.
    if (pSender == this || lHint != kHintWhitespace || !GetEditCtrl()->m_hWnd)
        return;
    // The dynamic_cast ignores a hint-10 update that carries no CScrivoraWhitespaceHint.
    if (auto* pWhitespace = dynamic_cast<CScrivoraWhitespaceHint*>(pHint))
        GetEditCtrl()->SetShowWhitespace(pWhitespace->m_bShow);
}

void CScrivoraView::OnEditGoTo()
{
    // The dialog is a member, so it lives as long as this view and can stay open modelessly over
    // the main window.
    m_dlgGoTo.Show(GetEditCtrl(), AfxGetMainWnd());
}

void CScrivoraView::OnEditTabify()
{
    GetEditCtrl()->Tabify(TRUE);
}

void CScrivoraView::OnEditUntabify()
{
    GetEditCtrl()->Tabify(FALSE);
}

void CScrivoraView::OnEditUppercase()
{
    GetEditCtrl()->ChangeCase(TRUE);
}

void CScrivoraView::OnEditLowercase()
{
    GetEditCtrl()->ChangeCase(FALSE);
}

void CScrivoraView::OnViewWhitespace()
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // The other views receive this new value instead of flipping their own, so every view of the
    // document ends in the same state.
    const BOOL bShow = !pEdit->GetShowWhitespace();
    pEdit->SetShowWhitespace(bShow);
    if (m_pDocument)
    {
        CScrivoraWhitespaceHint hint(bShow);
        // The hint can live on the stack because UpdateAllViews calls each OnUpdate before
        // returning. Passing this as sender keeps this view from applying it twice.
        m_pDocument->UpdateAllViews(this, kHintWhitespace, &hint);
    }
}

void CScrivoraView::OnUpdateViewWhitespace(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetEditCtrl()->GetShowWhitespace() ? 1 : 0);
}

void CScrivoraView::OnUpdateCollapseAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CScrivoraView::ToggleMark(LPCTSTR pszMark)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // Any mark other than the bookmark name toggles a breakpoint; both act on the caret's row.
    if (CString(pszMark) == NUV_LINEMARK_BOOKMARK)
        pEdit->ToggleBookmark(pEdit->GetCurrentRow());
    else
        pEdit->ToggleBreakpoint(pEdit->GetCurrentRow());
    RedrawViews();
}

void CScrivoraView::OnEditToggleBookmark()
{
    ToggleMark(NUV_LINEMARK_BOOKMARK);
}

void CScrivoraView::OnEditToggleBreakpoint()
{
    ToggleMark(NUV_LINEMARK_BREAKPOINT);
}

void CScrivoraView::GoToBookmark(BOOL bForward)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer();
    // A control without a text buffer has no marks to search.
    if (!pBuffer)
        return;
    const int nRow = pBuffer->GetMarksManager()->FindLineMarkToGo(pEdit->GetCurrentRow(), NUV_LINEMARK_BOOKMARK, bForward);
    // A result of 0 or less is treated as no bookmark in that direction, and the caret stays put.
    // A found row is entered at column 1, dropping the selection.
    if (nRow > 0)
        pEdit->GoToRow(nRow, 1, /*bKeepSelection=*/FALSE, /*bEnsureVisible=*/TRUE);
}

void CScrivoraView::OnEditNextBookmark()
{
    GoToBookmark(TRUE);
}

void CScrivoraView::OnEditPrevBookmark()
{
    GoToBookmark(FALSE);
}

void CScrivoraView::OnUpdateGoToBookmark(CCmdUI* pCmdUI)
{
    CNUVLexoraBufferManager* pBuffer = GetEditCtrl()->GetTextBuffer();
    // Enabled only while the buffer holds at least one bookmark.
    pCmdUI->Enable(pBuffer && pBuffer->GetMarksManager()->GetLineMarksCount(NUV_LINEMARK_BOOKMARK) > 0);
}

void CScrivoraView::OnEditReadOnly()
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // The checkmark that OnUpdateEditReadOnly sets follows the control's state after this flip.
    pEdit->SetReadOnly(!pEdit->IsReadOnly());
}

void CScrivoraView::OnUpdateEditReadOnly(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetEditCtrl()->IsReadOnly() ? 1 : 0);
}

void CScrivoraView::OnToolsOptions()
{
    CWinApp* pApp = AfxGetApp();
    // The cast relies on AfxGetApp returning the CScrivoraApp. Without the application or a
    // template, nothing is broadcast.
    CDocTemplate* pTemplate = pApp ? static_cast<CScrivoraApp*>(pApp)->m_pDocTemplate : nullptr;
    if (!pTemplate)
        return;
    // Walks every open document of the template and sends the options hint to its views, with this
    // view as the sender.
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
        pTemplate->GetNextDoc(pos)->UpdateAllViews(this, kHintOptions);
}

void CScrivoraView::OnUpdateToolsOptions(CCmdUI* pCmdUI)
{
    // Among the handlers here, only OnToolsReloadSyntaxIni passes TRUE as the file mode to
    // SetConfigFile.
    pCmdUI->Enable(GetEditCtrl()->IsConfigFileMode());
}

BOOL CScrivoraView::EditText(CString& strText)
{
    // strText changes only on OK; a cancel leaves the caller's text as it was.
    CNUVLexoraStringDlg dlg(strText, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strText = dlg.m_strText;
    return TRUE;
}

BOOL CScrivoraView::AskConfigFile(CString& strPath)
{
    // A cancel leaves strPath untouched, and OnToolsReloadSyntaxIni relies on that to keep its
    // proposal.
    CFileDialog dlg(TRUE, "ini", "*.ini", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = dlg.GetPathName();
    return TRUE;
}

void CScrivoraView::ShowMessage(const CString& strText)
{
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CScrivoraView::ReloadBuiltInSyntax(BOOL bEditTheme)
{
    // Both reload variants are fetched first. Without a buffer the function returns FALSE, and no
    // dialog appears.
    CString strScheme = CScrivoraBuiltInConfig::GetSchemeText(/*bReload=*/TRUE);
    CString strTheme = CScrivoraBuiltInConfig::GetThemeText(/*bReload=*/TRUE);
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer();
    if (!pBuffer)
        return FALSE;
    // A scheme that no longer colours this document, or an emptied theme, is not taken: the
    // texts as built stand in for them, and the user is told.
    CString strEdited = strScheme;
    // The scheme is always offered; a cancelled edit keeps the reload variant as it is.
    if (EditText(strEdited))
    {
        // An edited scheme is taken only if it still covers the buffer's extension, for example
        // .cpp for a new document. Otherwise the reload scheme stays, and the message names the
        // extension.
        if (NUVSchemeTextCoversExt(strEdited.View(), pBuffer->GetFileExt()))
            strScheme = strEdited;
        else
            ShowMessage(AfxFormatString1(IDS_SCHEME_NOT_USABLE, pBuffer->GetFileExt()));
    }
    strEdited = strTheme;
    if (bEditTheme && EditText(strEdited))
    {
        // Trim works on a copy, so a theme that is not blank is taken with its outer white space
        // intact.
        CString strBlank = strEdited;
        CString strMessage;
        if (!strBlank.Trim().IsEmpty())
            strTheme = strEdited;
        else if (strMessage.LoadString(IDS_THEME_EMPTY))
            ShowMessage(strMessage);
    }
    // The wait cursor lasts until the function returns, so it covers UseBuiltInConfig.
    CWaitCursor wait;
    pEdit->UseBuiltInConfig(strScheme, strTheme, /*bEditScheme=*/FALSE, /*bEditTheme=*/FALSE);
    // Returns TRUE even when both edits were cancelled; the reload variants are then applied
    // unchanged.
    return TRUE;
}

void CScrivoraView::OnToolsReloadSyntax()
{
    ReloadBuiltInSyntax(/*bEditTheme=*/TRUE);
}

void CScrivoraView::OnToolsReloadSyntaxMode()
{
    // Stops only when there is no buffer, so a cancelled scheme edit still leads to the settings
    // below.
    if (!ReloadBuiltInSyntax(/*bEditTheme=*/FALSE))
        return;
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // Tab size 5 and tabs as spaces also go to the profile, so they outlast this view.
    pEdit->SetTabSize(kReloadModeTabSize, /*bUpdateProfile=*/TRUE);
    pEdit->SetTabWithSpace(TRUE, /*bUpdateProfile=*/TRUE);
    pEdit->SetShowWhitespace(TRUE);
    // The document's other views take the kept options and the white space too.
    if (m_pDocument)
    {
        // The options hint makes the other views read the editing options again. Hint 10 then
        // shows their white space as well.
        m_pDocument->UpdateAllViews(this, kHintOptions);
        CScrivoraWhitespaceHint hint(TRUE);
        m_pDocument->UpdateAllViews(this, kHintWhitespace, &hint);
    }
}

void CScrivoraView::OnToolsReloadSyntaxIni()
{
    char szModule[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    CString strPath = szModule;
    const int nSlash = strPath.ReverseFind('\\');
    // The proposal sits beside the program: a module at C:\Tools\Scrivora.exe gives
    // C:\Tools\EditConfig\Lexora.ini. A path with no backslash gives the bare relative name.
    strPath = (nSlash >= 0 ? strPath.Left(nSlash + 1) : CString()) + "EditConfig\\Lexora.ini";
    // A cancel keeps the proposed file; problems are reported only for a file the user chose.
    const BOOL bChosen = AskConfigFile(strPath);
    // The check runs on the chosen file or, after a cancel, on the proposal.
    const NUV_CONFIG_FILE_CHECK check = NUVCheckConfigFile(strPath);
    if (!check.IsUsable())
    {
        if (bChosen)
        {
            CString strMessage = AfxFormatString1(IDS_CONFIG_NOT_USABLE, strPath);
            CString strWhy;
            // The problem texts are string resources that follow IDS_CONFIG_PROBLEM_FIRST in the
            // order of the problem's enum values.
            strWhy.LoadString(IDS_CONFIG_PROBLEM_FIRST + static_cast<UINT>(check.eProblem));
            // The missing entries follow, one per line, only when the check listed any.
            ShowMessage(strMessage + "\n\n" + strWhy + (check.arMissing.GetSize() ? "\n" + JoinLines(check.arMissing) : CString()));
        }
        // An unusable file leaves the configuration in force, whether or not a message was shown.
        return;
    }
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    pEdit->UseConfigFile();
    // A failed SetConfigFile returns without any message.
    if (!pEdit->SetConfigFile(strPath, /*bFileMode=*/TRUE))
        return;
    // A usable file can still lack some schemes. The file is applied and the missing ones are
    // listed, including for the proposal taken after a cancel.
    if (check.eProblem == nuvConfigFileSomeSchemesMissing)
        ShowMessage(AfxFormatString1(IDS_CONFIG_SCHEMES_MISSING, strPath) + "\n" + JoinLines(check.arMissing));
}

void CScrivoraView::OnContextMenu(CWnd*, CPoint pos)
{
    // From the keyboard without a place: near the view's top-left corner.
    if (pos.x == -1 && pos.y == -1)
    {
        // (5, 5) is in client coordinates, so it is converted to the screen coordinates that both
        // popup calls take.
        pos = CPoint(5, 5);
        ClientToScreen(&pos);
    }
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // The menu is loaded from the program's resources on each call and destroyed at the end, so no
    // handle is kept between calls.
    const HMENU hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_SCRIVOTYPE));
    // Submenu 1 of the document menu is the one shown. Without that menu or a CMainFrame main
    // window, nothing is shown.
    const HMENU hEdit = hMenu ? ::GetSubMenu(hMenu, 1) : nullptr;
    if (hEdit && pMain)
    {
        // The command bars' own popup is used when they exist. Otherwise the plain Win32 popup
        // sends its commands to the main frame.
        if (CNUVCommandBars* pBars = pMain->GetCommandBars())
            pBars->TrackPopupMenu(hEdit, TPM_RIGHTBUTTON, pos.x, pos.y, pMain);
        else
            ::TrackPopupMenu(hEdit, TPM_RIGHTBUTTON, pos.x, pos.y, 0, pMain->m_hWnd, nullptr);
    }
    if (hMenu)
        ::DestroyMenu(hMenu);
}
