#include "app/MainFrm.h"

#include <clocale>
#include <cstring>

#include "app/Resource.h"
#include "app/ScrivoraApp.h"
#include "commandbars/win/NUVMenuBar.h"
#include "commandbars/win/NUVToolBar.h"
#include "commandbars/themes/NUVPaintManager.h"
#include "editor/docview/win/NUVLexoraDoc.h"

IMPLEMENT_DYNAMIC(CMainFrame, CNUVMDIFrameWnd)

namespace
{
const UINT g_arIndicators[] = {ID_SEPARATOR, ID_INDICATOR_ROWCOL, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
constexpr int kRowColPaneWidth = 75;
// Where the command bars keep their layout in the profile.
constexpr const char* kBarsProfileName = "CommandBars";
// Posted to the frame when it becomes active: the outside-change check runs after activation.
constexpr UINT kMsgCheckFiles = WM_APP + 0x141;
}

CMainFrame::CMainFrame()
{
    // Character classes and case follow the user's settings.
    std::setlocale(LC_ALL, "");
}

CMainFrame::~CMainFrame()
{
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CNUVMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = kScrivoraInstanceName;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CNUVMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(g_arIndicators, static_cast<int>(NUV_COUNTOF(g_arIndicators))))
        return -1;
    if (!SetUpCommandBars())
        return -1;
    CNUVCommandBars* pBars = GetCommandBars();
    m_wndStatusBar.m_pCommandBars = pBars;
    if (!CNUVPaintManager::HasGlobal())
        CNUVPaintManager::SetTheme(nuvThemeDefault);
    CNUVPaintManager::SetTheme(nuvThemeWhidbey);
    CNUVMenuBar* pMenuBar = pBars->SetMenu("Menu Bar", IDR_MAINFRAME);
    if (pMenuBar)
        pMenuBar->SetFlags(NUV_BARFLAG_SHOWMDISYSMENU);
    CNUVToolBar* pToolBar = pBars->Add("Standard", nuvBarTop);
    if (!pToolBar || !pToolBar->LoadToolBar(IDR_MAINFRAME))
        return -1;
    LoadBarLayout(kBarsProfileName);
    // No tab groups; no scroll arrows or close button, the active-files button; new documents take
    // the leftmost tab; a tooltip on every tab and no icons on them.
    m_wndTabClient.m_nNewTabPlace = 1;
    m_wndTabClient.GetPaintManager()->m_nTipMode = 1;
    m_wndTabClient.GetPaintManager()->m_bTabImages = FALSE;
    m_wndTabClient.Attach(this, /*bEnableGroups=*/FALSE);
    m_wndTabClient.SetFlags(NUV_TCF_ARROWS_WHEN_NEEDED | NUV_TCF_NO_CLOSE | NUV_TCF_ACTIVE_FILES | NUV_TCF_NO_ARROWS);
    m_wndStatusBar.SetPaneInfo(m_wndStatusBar.CommandToIndex(ID_INDICATOR_ROWCOL), ID_INDICATOR_ROWCOL, 0, kRowColPaneWidth);
    ShowCaretPosition(0, 0);
    RecalcLayout();
    return 0;
}

void CMainFrame::ShowCaretPosition(int nRow, int nCol)
{
    CString strText;
    strText.Format("Ln %d, Col %d", nRow, nCol);
    m_wndStatusBar.SetPaneText(m_wndStatusBar.CommandToIndex(ID_INDICATOR_ROWCOL), strText);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl+Tab with fewer than two documents has nowhere to go: say so, and let the key go on.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000))
    {
        CWinApp* pApp = AfxGetApp();
        if (pApp && pApp->GetOpenDocumentCount() < 2)
            ::MessageBeep(MB_OK);
    }
    return CNUVMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnSetPreviewMode(BOOL bPreview)
{
    m_wndTabClient.ShowTabStrip(!bPreview);
    CNUVMDIFrameWnd::OnSetPreviewMode(bPreview);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CNUVMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE || m_bCheckPosted)
        return;
    // Coming back from one of the program's own windows (the reload question itself, a dialog)
    // is no return to the program.
    if (pWndOther && pWndOther->m_hWnd && ::GetWindowThreadProcessId(pWndOther->m_hWnd, nullptr) == ::GetCurrentThreadId())
        return;
    // The check may ask a question: not inside the activation itself.
    m_bCheckPosted = PostMessage(kMsgCheckFiles, 0, 0);
}

BOOL CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == kMsgCheckFiles)
    {
        m_bCheckPosted = FALSE;
        CheckFilesChangedOutside();
        *pResult = 0;
        return TRUE;
    }
    return CNUVMDIFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CMainFrame::CheckFilesChangedOutside()
{
    auto* pApp = static_cast<CScrivoraApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pDocTemplate)
        return;
    for (POSITION pos = pApp->m_pDocTemplate->GetFirstDocPosition(); pos;)
    {
        CDocument* pDoc = pApp->m_pDocTemplate->GetNextDoc(pos);
        if (auto* pEditorDoc = DYNAMIC_DOWNCAST(CNUVLexoraDoc, pDoc))
            pEditorDoc->CheckFileModified(pEditorDoc->GetPathName());
    }
}

void CMainFrame::OnClose()
{
    SaveBarLayout(kBarsProfileName);
    CNUVMDIFrameWnd::OnClose();
}

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* pCopyDataStruct)
{
    // Another process's data: check it before use and never read past what it holds.
    if (!pCopyDataStruct || !pCopyDataStruct->lpData || pCopyDataStruct->dwData != kCopyDataOpenFile)
        return FALSE;
    char arPath[kCopyDataPathBytes + 1] = {};
    const DWORD nBytes = pCopyDataStruct->cbData < kCopyDataPathBytes ? pCopyDataStruct->cbData : kCopyDataPathBytes;
    std::memcpy(arPath, pCopyDataStruct->lpData, nBytes);
    arPath[nBytes] = '\0';
    if (!arPath[0])
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OpenDocumentFile(arPath) != nullptr;
}
