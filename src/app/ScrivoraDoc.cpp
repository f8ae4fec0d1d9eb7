/*
 * When a document closes, the main frame's caret pane is reset to Ln 0, Col 0 before the base
 * close.
 */
#include "app/ScrivoraDoc.h"

#include "app/MainFrm.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CScrivoraDoc, CNUVLexoraDoc)

void CScrivoraDoc::OnCloseDocument()
{
    if (CWnd* pMain = AfxGetMainWnd())
        static_cast<CMainFrame*>(pMain)->ShowCaretPosition(0, 0);
    CNUVLexoraDoc::OnCloseDocument();
}
