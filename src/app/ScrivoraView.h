// CScrivoraView: the application's view of a document.
#pragma once

#include "common/NUVNotifySinkImplMT.h"
#include "framework/win/DC.h"
#include "framework/win/View.h"

class CScrivoraDoc;

// For now a read-only view: it creates the document's text buffer when the document has none
// (as the edit control will), hands the lexer the built-in configuration, draws the buffer's lines
// in a fixed-pitch font, coloured as far as the background parse has got, and scrolls through
// them. Tabs are expanded with the buffer's tab size.
class CScrivoraView : public CView
{
    DECLARE_DYNCREATE(CScrivoraView)
public:
    CScrivoraDoc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    int GetLineCount() const;
    void ScrollTo(int nTopLine);
    void UpdateScrollBar();
    int GetLineHeight();
    // Repaints when the buffer's parser reports progress or its end.
    void OnParseEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam);
    void AdviseParser();

    CFont m_font;
    CNUVNotifySinkImplMT<CScrivoraView> m_parseSink{this};
    BOOL m_bParserAdvised = FALSE;
    int m_nTopLine = 0;
    int m_nLineHeight = 0;
};
