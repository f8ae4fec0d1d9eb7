#include "app/ScrivoraDoc.h"

#include "app/MainFrm.h"
#include "framework/base/Archive.h"
#include "framework/base/File.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CScrivoraDoc, CDocument)

void CScrivoraDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        for (int i = 0; i < m_arLines.GetSize(); i++)
        {
            if (i > 0)
                ar.Write("\r\n", 2);
            ar.Write(m_arLines[i].GetString(), static_cast<UINT>(m_arLines[i].GetLength()));
        }
        return;
    }
    // Lines end at CR LF, LF or a lone CR.
    CString strLine;
    BOOL bAfterCR = FALSE;
    char arBlock[65536];
    for (UINT nRead; (nRead = ar.Read(arBlock, sizeof(arBlock))) > 0;)
    {
        for (UINT i = 0; i < nRead; i++)
        {
            const char ch = arBlock[i];
            if (ch == '\n' && bAfterCR)
            {
                bAfterCR = FALSE;
                continue;
            }
            bAfterCR = ch == '\r';
            if (ch == '\r' || ch == '\n')
            {
                m_arLines.Add(strLine);
                strLine.Empty();
            }
            else
                strLine += ch;
        }
    }
    m_arLines.Add(strLine);
}

void CScrivoraDoc::OnCloseDocument()
{
    if (CWnd* pMain = AfxGetMainWnd())
        static_cast<CMainFrame*>(pMain)->ShowCaretPosition(0, 0);
    CDocument::OnCloseDocument();
}
