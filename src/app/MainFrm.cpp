#include "app/MainFrm.h"

#include <clocale>
#include <cstring>

#include "app/Resource.h"
#include "app/ScrivoraApp.h"
#include "editor/docview/win/NUVLexoraDoc.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

namespace
{
const UINT g_arIndicators[] = {ID_SEPARATOR, ID_INDICATOR_ROWCOL, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
constexpr int kRowColPaneWidth = 75;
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
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.lpszClass = kScrivoraInstanceName;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(g_arIndicators, static_cast<int>(NUV_COUNTOF(g_arIndicators))))
        return -1;
    const int nRowCol = m_wndStatusBar.CommandToIndex(ID_INDICATOR_ROWCOL);
    m_wndStatusBar.SetPaneInfo(nRowCol, ID_INDICATOR_ROWCOL, SBPS_NORMAL, kRowColPaneWidth);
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
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        return;
    // Coming back to the program: has another program changed an open file?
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
