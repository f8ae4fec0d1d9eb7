// Small document, view and frame classes that record what reaches them.
#pragma once

#include "framework/base/Archive.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/View.h"

#define ID_TEST_VIEW_COMMAND 100
#define ID_TEST_DOC_COMMAND 101
#define ID_TEST_CHILD_COMMAND 102
#define ID_TEST_MAIN_COMMAND 103
#define ID_TEST_APP_COMMAND 104
#define ID_TEST_GUARDED_COMMAND 105
#define NUV_TEST_NOTIFY_CODE (-951)

// Shared record of what handled what, in order.
CString& TestLog();

class CTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CTestDoc)
public:
    void Serialize(CArchive& ar) override;
    void OnDocCommand() { TestLog() += "doc;"; }
    void OnViewCommandAtDoc() { TestLog() += "doc-view-command;"; }

    CString m_strContent;
    BOOL m_bFailWhileStoring = FALSE;   // throws half-way through a save
    static int s_nAlive;

protected:
    CTestDoc() { s_nAlive++; }
    ~CTestDoc() override { s_nAlive--; }
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnViewCommand() { TestLog() += "view;"; }
    void OnNotifyPing(NMHDR*, LRESULT* pResult)
    {
        TestLog() += "view-notify;";
        *pResult = 7;
    }

    void OnVScroll(UINT nSBCode, UINT, CWnd* pScrollBar) override
    {
        m_strScrolls.AppendFormat("v%u%s;", nSBCode, pScrollBar ? "b" : "");
    }
    void OnHScroll(UINT nSBCode, UINT, CWnd* pScrollBar) override
    {
        m_strScrolls.AppendFormat("h%u%s;", nSBCode, pScrollBar ? "b" : "");
    }

    CString m_strHints;
    CString m_strScrolls;   // scroll messages that reached the view, with "b" when from a bar

protected:
    DECLARE_MESSAGE_MAP()
};

class CTestChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CTestChildFrame)
public:
    void OnChildCommand() { TestLog() += "child;"; }
    DECLARE_MESSAGE_MAP()
};

class CTestMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(CTestMainFrame)
public:
    void OnMainCommand() { TestLog() += "main;"; }
    void OnGuardedCommand() { TestLog() += "guarded;"; }
    void OnUpdateGuarded(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bGuardedEnabled); }
    BOOL m_bGuardedEnabled = FALSE;
    DECLARE_MESSAGE_MAP()
};

// A hidden main frame with one template of the classes above; removes everything at the end.
class CTestWorkspace
{
public:
    // The document windows are frames of pChildFrameClass (CTestChildFrame when null).
    explicit CTestWorkspace(const CRuntimeClass* pChildFrameClass = nullptr);
    ~CTestWorkspace();
    CTestWorkspace(const CTestWorkspace&) = delete;
    CTestWorkspace& operator=(const CTestWorkspace&) = delete;

    CTestMainFrame* m_pMainFrame = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
};
