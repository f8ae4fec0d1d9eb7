// CScrivoraView: the application's view of a document.
#pragma once

#include "editor/docview/NUVLexoraViewRules.h"
#include "editor/control/win/NUVLexoraGoToLineDlg.h"
#include "editor/docview/win/NUVLexoraView.h"

class CScrivoraDoc;

// An editor view that starts with the built-in C/C++ configuration (held in memory), presets the
// ".cpp" extension for a new, unnamed document, and shows the caret position in the status bars.
class CScrivoraView : public CNUVLexoraView
{
    DECLARE_DYNCREATE(CScrivoraView)
public:
    CScrivoraView();

    CScrivoraDoc* GetDocument() const;
    // "Ln %d, Col %d" with the row and display column, in the main frame's and the child frame's pane.
    LRESULT OnCaretMoved(NUV_ECN_ROWCOL_INFO* pInfo) override;
    // The parse-time trace in the title: start, progress at most every 500 ms, the time taken.
    LRESULT OnParserState(NUV_ECN_PARSERSTATE_INFO* pInfo) override;
    // Go To Line (Ctrl+G): the modeless dialog for this view's control.
    void OnEditGoTo();

protected:
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void ShowCaretPosition(int nRow, int nCol);

    CNUVParseTrace m_parseTrace;
    CNUVLexoraGoToLineDlg m_dlgGoTo;

    DECLARE_MESSAGE_MAP()
};
