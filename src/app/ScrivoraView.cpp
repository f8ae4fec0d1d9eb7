#include "app/ScrivoraView.h"

#include "app/ChildFrm.h"
#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/ScrivoraDoc.h"
#include "app/config/ScrivoraBuiltInConfig.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CScrivoraView, CNUVLexoraView)

BEGIN_MESSAGE_MAP(CScrivoraView, CNUVLexoraView)
    ON_COMMAND(ID_EDIT_GOTO, OnEditGoTo)
END_MESSAGE_MAP()

CScrivoraView::CScrivoraView()
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    pEdit->SetConfigFile("", /*bFileMode=*/FALSE);
    // A new, unnamed document is C++ text.
    if (CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer())
        pBuffer->SetFileExt(".cpp");
    pEdit->UseBuiltInConfig(CScrivoraBuiltInConfig::GetSchemeText(), CScrivoraBuiltInConfig::GetThemeText(),
                            /*bEditScheme=*/FALSE, /*bEditTheme=*/FALSE);
}

CScrivoraDoc* CScrivoraView::GetDocument() const
{
    return static_cast<CScrivoraDoc*>(m_pDocument);
}

void CScrivoraView::ShowCaretPosition(int nRow, int nCol)
{
    if (CWnd* pMain = AfxGetMainWnd())
        static_cast<CMainFrame*>(pMain)->ShowCaretPosition(nRow, nCol);
    if (auto* pFrame = dynamic_cast<CChildFrame*>(GetParentFrame()); pFrame && pFrame->m_wndStatusBar.m_hWnd)
    {
        CString strText;
        strText.Format("Ln %d, Col %d", nRow, nCol);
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
    if (bActivate && pActivateView == this)
    {
        CNUVLexoraCtrl* pEdit = GetEditCtrl();
        ShowCaretPosition(pEdit->GetCurrentRow(), pEdit->CharPosToColumn(pEdit->GetCurrentRow(), pEdit->GetCurrentCol()));
    }
}

LRESULT CScrivoraView::OnParserState(NUV_ECN_PARSERSTATE_INFO* pInfo)
{
    CDocument* pDoc = m_pDocument;
    if (!pDoc || !pInfo)
        return 0;
    bool bChanged = false;
    const int nBlockRow = pInfo->nEvent == 2 && pInfo->wParam ? pInfo->nBlockStartRow : 0;
    const DWORD dwFlags = pInfo->nEvent == 3 ? static_cast<DWORD>(pInfo->wParam) : 0;
    const CString strMessage = m_parseTrace.OnParserEvent(pInfo->nEvent, nBlockRow, dwFlags, ::GetTickCount(), bChanged);
    if (!bChanged)
        return 0;
    const CString strTitle = NUVTitleWithTrace(pDoc->GetTitle(), pDoc->IsModified(), strMessage);
    if (strTitle != pDoc->GetTitle())
        pDoc->SetTitle(strTitle);
    return 0;
}

void CScrivoraView::OnEditGoTo()
{
    m_dlgGoTo.Show(GetEditCtrl(), AfxGetMainWnd());
}
