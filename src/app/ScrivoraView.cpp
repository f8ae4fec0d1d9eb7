#include "app/ScrivoraView.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/ScrivoraDoc.h"
#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/lexer/driver/NUVLexoraBufferLexerLink.h"
#include "editor/text/NUVLexoraTextIterator.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CScrivoraView, CView)

CScrivoraDoc* CScrivoraView::GetDocument() const
{
    return static_cast<CScrivoraDoc*>(m_pDocument);
}

int CScrivoraView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyle(0, WS_VSCROLL);
    m_font.CreatePointFont(100, "Courier New");
    CScrivoraDoc* pDoc = GetDocument();
    if (pDoc && !pDoc->GetBufferManager())
    {
        auto ptrBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
        ptrBuffer->SetFileExt(".cpp");   // a new, unnamed document is C++ text
        pDoc->SetBufferManager(ptrBuffer.Get());
    }
    // Every new window sets the built-in configuration; when it is in force already nothing reloads.
    if (auto ptrManager = NUVLexoraLexAnalyser::CNUVLexoraBufferLexerLink::GetSharedManager())
        ptrManager->SetInMemoryConfig(CScrivoraBuiltInConfig::GetConfigText(), CScrivoraBuiltInConfig::GetSchemeText(),
                                      CScrivoraBuiltInConfig::GetThemeText());
    AdviseParser();
    return 0;
}

void CScrivoraView::AdviseParser()
{
    CScrivoraDoc* pDoc = GetDocument();
    CNUVLexoraBufferManager* pBuffer = pDoc ? pDoc->GetBufferManager() : nullptr;
    INUVLexoraLexerLink* pLink = pBuffer ? pBuffer->GetParser() : nullptr;
    if (m_bParserAdvised || !pLink)
        return;
    m_bParserAdvised = TRUE;
    for (DWORD dwEvent : {nuvLexEventBlockCompleted, nuvLexEventParseFinished})
        m_parseSink.AdviseHandler(pLink->GetParseConnection(), dwEvent, &CScrivoraView::OnParseEvent);
}

void CScrivoraView::OnParseEvent(DWORD, WPARAM, LPARAM)
{
    if (m_hWnd)
        Invalidate(FALSE);
}

int CScrivoraView::GetLineHeight()
{
    if (!m_nLineHeight)
    {
        CClientDC dc(this);
        const HGDIOBJ hOld = dc.SelectObject(&m_font);
        TEXTMETRICA tm = {};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(hOld);
        m_nLineHeight = std::max(1, static_cast<int>(tm.tmHeight));
    }
    return m_nLineHeight;
}

void CScrivoraView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(rc, ::GetSysColor(COLOR_WINDOW));
    CScrivoraDoc* pDoc = GetDocument();
    CNUVLexoraBufferManager* pBuffer = pDoc ? pDoc->GetBufferManager() : nullptr;
    if (!pBuffer)
        return;
    const HGDIOBJ hOld = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    const int nHeight = GetLineHeight();
    const int nTabSize = pBuffer->GetTabSize();
    std::string strExpanded;
    std::vector<int> arCharAt;   // offset in strExpanded of each character of the row
    INUVLexoraLexerLink* pLink = pBuffer->GetParser();
    NUVLexoraLexAnalyser::CNUVLexoraLexTextSchema* pSchema = pLink ? pLink->GetTextSchema() : nullptr;
    CNUVSmartPtrInternalT<CNUVLexoraTextIterator> ptrIter;
    if (pSchema)
        ptrIter = CNUVSmartPtrInternalT<CNUVLexoraTextIterator>::Adopt(new CNUVLexoraTextIterator(pBuffer));
    TEXTMETRICA tm = {};
    pDC->GetTextMetrics(&tm);
    const int nCharWidth = std::max(1, static_cast<int>(tm.tmAveCharWidth));
    NUV_EDIT_TEXTBLOCK defaults;
    CNUVEditTextBlockArray arRuns;
    for (int nRow = m_nTopLine + 1, y = 0; nRow <= pBuffer->GetRowCount() && y < rc.bottom; nRow++, y += nHeight)
    {
        strExpanded.clear();
        arCharAt.clear();
        for (const char ch : pBuffer->GetLineView(nRow))
        {
            arCharAt.push_back(static_cast<int>(strExpanded.size()));
            if (ch == '\t')
                strExpanded.append(static_cast<size_t>(nTabSize - static_cast<int>(strExpanded.size()) % nTabSize), ' ');
            else
                strExpanded.push_back(ch);
            if (strExpanded.size() > 4096)
                break;   // nothing past this is visible
        }
        arCharAt.push_back(static_cast<int>(strExpanded.size()));
        arRuns.clear();
        if (pSchema)
            pSchema->GetRowRuns(ptrIter.Get(), nRow, 0, -1, defaults, arRuns);
        if (arRuns.empty())
        {
            pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
            pDC->TextOut(2, y, strExpanded.data(), static_cast<int>(strExpanded.size()));
            continue;
        }
        // Each run in its colour (the characters are the bytes of this single-byte text).
        const int nChars = static_cast<int>(arCharAt.size()) - 1;
        for (const NUV_EDIT_TEXTBLOCK& run : arRuns)
        {
            const int nFrom = arCharAt[static_cast<size_t>(std::clamp(run.nPos, 0, nChars))];
            const int nTo = arCharAt[static_cast<size_t>(std::clamp(run.nNextBlockPos, 0, nChars))];
            if (nTo <= nFrom)
                continue;
            const COLORREF clr = run.clrBlock[0].GetEffective();
            pDC->SetTextColor(clr == NUV_COLOR_NOTSET ? ::GetSysColor(COLOR_WINDOWTEXT) : clr);
            pDC->TextOut(2 + nFrom * nCharWidth, y, strExpanded.data() + nFrom, nTo - nFrom);
        }
    }
    pDC->SelectObject(hOld);
}

void CScrivoraView::OnUpdate(CView*, LPARAM, CObject*)
{
    UpdateScrollBar();
    Invalidate(FALSE);
}

void CScrivoraView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateScrollBar();
}

BOOL CScrivoraView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

int CScrivoraView::GetLineCount() const
{
    CScrivoraDoc* pDoc = GetDocument();
    CNUVLexoraBufferManager* pBuffer = pDoc ? pDoc->GetBufferManager() : nullptr;
    return pBuffer ? pBuffer->GetRowCount() : 0;
}

void CScrivoraView::UpdateScrollBar()
{
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(0, GetLineCount() - 1);
    si.nPage = static_cast<UINT>(std::max(1, rc.Height() / GetLineHeight()));
    si.nPos = m_nTopLine;
    SetScrollInfo(SB_VERT, &si, TRUE);
}

void CScrivoraView::ScrollTo(int nTopLine)
{
    const int nLines = GetLineCount();
    nTopLine = std::clamp(nTopLine, 0, std::max(0, nLines - 1));
    if (nTopLine == m_nTopLine)
        return;
    m_nTopLine = nTopLine;
    UpdateScrollBar();
    Invalidate(FALSE);
}

void CScrivoraView::OnVScroll(UINT nSBCode, UINT, CWnd*)
{
    CRect rc;
    GetClientRect(&rc);
    const int nPage = std::max(1, rc.Height() / GetLineHeight());
    SCROLLINFO si = {};
    GetScrollInfo(SB_VERT, &si);
    switch (nSBCode)
    {
    case SB_LINEUP: ScrollTo(m_nTopLine - 1); break;
    case SB_LINEDOWN: ScrollTo(m_nTopLine + 1); break;
    case SB_PAGEUP: ScrollTo(m_nTopLine - nPage); break;
    case SB_PAGEDOWN: ScrollTo(m_nTopLine + nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(si.nTrackPos); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(INT_MAX); break;
    default: break;
    }
}

BOOL CScrivoraView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    ScrollTo(m_nTopLine - zDelta / WHEEL_DELTA * 3);
    return TRUE;
}

void CScrivoraView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (bActivate)
    {
        if (CWnd* pMain = AfxGetMainWnd())
            static_cast<CMainFrame*>(pMain)->ShowCaretPosition(m_nTopLine + 1, 1);
    }
}
