/*
 * Creates documents, their frames and their views from runtime classes registered per resource id,
 * and routes file opening to the right template. CDocManager::OpenDocumentFile asks each
 * template's MatchDocType how well it fits a full path. It then hands the path to the best
 * template, whose OpenDocumentFile creates and lists the document (CreateNewDocument) and builds a
 * frame for it (CreateNewFrame). Next it loads or initializes the document, then shows the frame.
 * Templates keep a list of their open documents, and CDocument removes itself from that list when
 * destroyed. CDocManager owns and deletes the templates.
 */
#include "framework/win/DocTemplate.h"

#include "framework/base/File.h"
#include "framework/base/FileSystem.h"
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

BOOL AfxComparePath(LPCTSTR pszPath1, LPCTSTR pszPath2)
{
    // Both paths are expanded first, so relative and absolute spellings of one file compare equal.
    return AfxFullPath(pszPath1).CompareNoCase(AfxFullPath(pszPath2)) == 0;
}

CString AfxFullPath(LPCTSTR pszFileIn)
{
    return NUVFileSystem::GetFullPath(pszFileIn);
}

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate()
{
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CDocTemplate::LoadTemplate()
{
    // Each part is loaded only while still missing, so repeated calls keep the handles already
    // held.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    if (!m_hMenuShared)
        m_hMenuShared = ::LoadMenuA(hInstance, MAKEINTRESOURCEA(m_nIDResource));
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(m_nIDResource));
}

// Skips index newline-separated fields. With "Text\nDoc\n\nText files\n*.txt", filterExt (4)
// yields "*.txt" and fileNewName yields "". It returns FALSE with an empty string when there are
// fewer fields.
BOOL CDocTemplate::GetDocString(CString& strOut, DocStringIndex index) const
{
    strOut.Empty();
    int nStart = 0;
    for (int i = 0; i < index; i++)
    {
        const int nNext = m_strDocStrings.Find('\n', nStart);
        if (nNext < 0)
            return FALSE;
        nStart = nNext + 1;
    }
    const int nEnd = m_strDocStrings.Find('\n', nStart);
    strOut = nEnd < 0 ? m_strDocStrings.Mid(nStart) : m_strDocStrings.Mid(nStart, nEnd - nStart);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    m_docList.AddTail(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document not in the list is tolerated, but its back pointer is always cleared. Because of
    // this, the CDocument destructor does not call in again.
    const POSITION pos = m_docList.Find(pDoc);
    if (pos)
        m_docList.RemoveAt(pos);
    pDoc->m_pDocTemplate = nullptr;
}

// An already-open document with the path wins outright. Otherwise the extension is tested against
// each ';'-separated filter entry with '*' removed, so "*.txt;*.log" tries ".txt" and ".log". With
// no match, the template still offers itself as yesAttemptForeignFilter.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR pszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    for (POSITION pos = GetFirstDocPosition(); pos;)
    {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->GetPathName().IsEmpty() && AfxComparePath(pDoc->GetPathName(), pszPathName))
        {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString strFilterExt;
    if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty())
    {
        const CString strExt = AfxGetFileExt(pszPathName);
        int nPos = 0;
        for (CString strOne = strFilterExt.Tokenize(";", nPos); nPos >= 0; strOne = strFilterExt.Tokenize(";", nPos))
        {
            strOne.Trim();
            strOne.Remove('*');
            if (!strOne.IsEmpty() && strOne.CompareNoCase(strExt) == 0)
                return yesAttemptNative;
        }
    }
    return yesAttemptForeignFilter;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    // The runtime class must describe a CDocument subclass, because the cast is unchecked. The
    // result is null when there is no class or creation fails.
    CObject* pObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* pDoc = static_cast<CDocument*>(pObject);
    if (!pDoc)
        return nullptr;
    // The document is listed before any frame exists, so a failing caller must delete it to unlist
    // it.
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context carries the document and view class to the frame being loaded.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* pFrame = static_cast<CFrameWnd*>(m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr);
    if (!pFrame)
        return nullptr;
    // The frame deletes itself when its window is destroyed, also when creation fails.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    // Stops at the first document that refuses, and the documents after it are not asked.
    for (POSITION pos = GetFirstDocPosition(); pos;)
    {
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // GetNextDoc advances pos before OnCloseDocument runs, so a document that deletes itself and
    // unlists itself does not break the walk.
    for (POSITION pos = GetFirstDocPosition(); pos;)
        GetNextDoc(pos)->OnCloseDocument();
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // Loads menu, accelerators and document string as soon as the template exists.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open when the application ends.
    while (!m_docList.IsEmpty())
    {
        CDocument* pDoc = m_docList.GetHead();
        // Unlisting first clears the back pointer, so the document's destructor does not search
        // the list again.
        RemoveDocument(pDoc);
        delete pDoc;
    }
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    // The counter is pre-incremented and never reset. With a docName of "Text", titles are
    // "Text1", "Text2", and so on.
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty())
        strDocName = "Untitled";
    CString strTitle;
    strTitle.Format("%s%u", strDocName.GetString(), ++m_nUntitledCount);
    pDocument->SetTitle(strTitle);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR pszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument)
    {
        AfxMessageBox("Failed to create an empty document.", MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;   // the frame's failure must not delete the document
    // Auto-delete is off only while the frame is built, so a frame that dies during creation
    // leaves the document for the delete below.
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame)
    {
        AfxMessageBox("Failed to create a window for the document.", MB_OK | MB_ICONEXCLAMATION);
        delete pDocument;
        return nullptr;
    }

    BOOL bOk = FALSE;
    if (!pszPathName)
    {
        SetDefaultTitle(pDocument);
        bOk = pDocument->OnNewDocument();
    }
    else
    {
        // A null path means a new document, which gets its numbered title before OnNewDocument
        // runs.
        CWaitCursor wait;
        bOk = pDocument->OnOpenDocument(pszPathName);
    }
    if (!bOk)
    {
        // The failure was reported. The frame goes, and the document with it, whether or not
        // the document would end itself with its last view.
        pDocument->m_bAutoDelete = FALSE;
        pFrame->DestroyWindow();
        delete pDocument;
        return nullptr;
    }
    // The path is stored only after a successful load, so a failed open never renames the
    // document.
    if (pszPathName)
        pDocument->SetPathName(pszPathName);
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

CDocManager::~CDocManager()
{
    // Deleting each template deletes the documents still listed in it.
    while (!m_templateList.IsEmpty())
        delete m_templateList.RemoveHead();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    m_templateList.AddTail(pTemplate);
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR pszFileName)
{
    if (!pszFileName || !*pszFileName)
        return nullptr;
    // The path is made full once here, so every template and the stored path name see the same
    // form.
    const CString strPath = AfxFullPath(pszFileName);
    CDocTemplate* pBestTemplate = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pOpenDocument = nullptr;
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(strPath, pOpenDocument);
        // The first template reporting the path as already open ends the search. ActivateFrame(-1)
        // brings up the frame of the document's first view.
        if (match == CDocTemplate::yesAlreadyOpen)
        {
            POSITION posView = pOpenDocument->GetFirstViewPosition();
            if (posView)
            {
                CView* pView = pOpenDocument->GetNextView(posView);
                if (CFrameWnd* pFrame = pView->GetParentFrame())
                    pFrame->ActivateFrame(-1);
            }
            return pOpenDocument;
        }
        // The strict comparison keeps the earlier template on ties.
        if (match > bestMatch)
        {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
    }
    // Every template rates at least yesAttemptForeignFilter, so the first listed template is used
    // when nothing matches better.
    return pBestTemplate ? pBestTemplate->OpenDocumentFile(strPath) : nullptr;
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty())
        return;
    // New documents always come from the first registered template.
    m_templateList.GetHead()->OpenDocumentFile(nullptr);
}

BOOL CDocManager::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount() const
{
    int nCount = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        nCount += GetNextDocTemplate(pos)->GetDocumentCount();
    return nCount;
}
