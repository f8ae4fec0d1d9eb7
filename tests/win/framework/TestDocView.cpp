/*
 * Implements the recording classes: the document saves its content in two writes and can throw
 * between them, the view logs update hints as text, and the frames' command handlers append to one
 * shared log. The workspace empties that log, registers a template of these classes and creates
 * the main frame each test runs against.
 */
#include "TestDocView.h"

#include "support/win/WinTestSupport.h"
#include "framework/base/Exceptions.h"
#include "framework/base/File.h"

int CTestDoc::s_nAlive = 0;

CString& TestLog()
{
    // A function-local static is built on first call, so the log exists whenever any handler or
    // test first uses it.
    static CString s_strLog;
    return s_strLog;
}

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOC_COMMAND, OnDocCommand)
    ON_COMMAND(ID_TEST_VIEW_COMMAND, OnViewCommandAtDoc)
END_MESSAGE_MAP()

void CTestDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Writing the first half before the optional throw leaves a partly written file on
        // failure. For "abcde", nHalf is 2: "ab" is written, then either the exception or "cde".
        const int nHalf = m_strContent.GetLength() / 2;
        ar.Write(m_strContent.GetString(), static_cast<UINT>(nHalf));
        if (m_bFailWhileStoring)
            AfxThrowFileException(CFileException::diskFull, 112, ar.GetFile()->GetFilePath());
        ar.Write(m_strContent.GetString() + nHalf, static_cast<UINT>(m_strContent.GetLength() - nHalf));
        return;
    }
    // Loading replaces the content, appending 4096-byte blocks until Read returns 0.
    m_strContent.Empty();
    char arBlock[4096];
    for (UINT n; (n = ar.Read(arBlock, sizeof(arBlock))) > 0;)
        m_strContent.Append(arBlock, static_cast<int>(n));
}

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_TEST_VIEW_COMMAND, OnViewCommand)
    ON_NOTIFY(NUV_TEST_NOTIFY_CODE, 77, OnNotifyPing)
END_MESSAGE_MAP()

void CTestView::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    // Hint 3 from a sender logs "3s;", hint 0 with no sender logs "0;".
    m_strHints.AppendFormat("%d%s;", static_cast<int>(lHint), pSender ? "s" : "");
}

IMPLEMENT_DYNCREATE(CTestChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChildFrame, CMDIChildWnd)
    ON_COMMAND(ID_TEST_CHILD_COMMAND, OnChildCommand)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CTestMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_TEST_MAIN_COMMAND, OnMainCommand)
    ON_COMMAND(ID_TEST_GUARDED_COMMAND, OnGuardedCommand)
    ON_UPDATE_COMMAND_UI(ID_TEST_GUARDED_COMMAND, OnUpdateGuarded)
END_MESSAGE_MAP()

CTestWorkspace::CTestWorkspace(const CRuntimeClass* pChildFrameClass)
{
    // Emptied here so each workspace starts with a clean record.
    TestLog().Empty();
    CTestApp& app = GetTestApp();
    m_pTemplate = new CMultiDocTemplate(0, RUNTIME_CLASS(CTestDoc),
                                       pChildFrameClass ? pChildFrameClass : RUNTIME_CLASS(CTestChildFrame), RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(m_pTemplate);
    m_pMainFrame = new CTestMainFrame;
    const RECT rc = {0, 0, 800, 600};
    m_pMainFrame->Create(nullptr, "Test Application", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, rc, nullptr, nullptr, 0, nullptr);
    m_pMainFrame->ShowWindow(SW_SHOWNOACTIVATE);   // window numbers count visible frames only
    app.m_pMainWnd = m_pMainFrame;
}

CTestWorkspace::~CTestWorkspace()
{
    CloseTestWorkspace();
}
