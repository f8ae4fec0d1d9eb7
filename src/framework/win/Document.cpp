/*
 * Manages one document's life: its views, the titles of the frames that show it, loading and
 * saving through an archive, and closing. Views join with AddView and leave with RemoveView. When
 * the last one leaves and m_bAutoDelete is set, OnChangedViewList closes the document, and
 * OnCloseDocument deletes it. Saving writes to a temporary file in the target folder and then
 * replaces the target, so a failed save leaves the old file. SaveModified, DoSave and DoFileSave
 * turn the modified flag into a prompt, a file dialog and a save, in that order.
 */
#include "framework/win/Document.h"

#include "framework/base/Archive.h"
#include "framework/base/File.h"
#include "framework/base/FileSystem.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    // Views still attached lose their document.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
        m_viewList.GetNext(pos)->m_pDocument = nullptr;
    // RemoveDocument clears m_pDocTemplate and unlists this document.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR pszTitle)
{
    m_strTitle = pszTitle;
    UpdateFrameCounts();
}

// The stored path is always full, and the title becomes its file-name part. The name is added to
// the recent-file list only when asked and when an application exists.
void CDocument::SetPathName(LPCTSTR pszPathName, BOOL bAddToMRU)
{
    m_strPathName = AfxFullPath(pszPathName);
    SetTitle(AfxGetFileName(m_strPathName));
    if (bAddToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    const POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

// Returns right after closing because OnCloseDocument may have deleted this object.
void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete)
    {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
    {
        CView* pView = m_viewList.GetNext(pos);
        // The sender is skipped because it made the change and already shows it.
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

// Only visible views count. A frame holding two of them counts once. With two frames they become
// window 1 and 2; with a single frame, 0 means no number in its title.
void CDocument::UpdateFrameCounts()
{
    // Frames showing this document, in view order, each counted once.
    CList<CFrameWnd*, CFrameWnd*> frames;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
    {
        CView* pView = m_viewList.GetNext(pos);
        if (!pView->IsWindow() || !pView->IsWindowVisible())
            continue;
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && !frames.Find(pFrame))
            frames.AddTail(pFrame);
    }
    const int nFrames = frames.GetCount();
    int nWindow = 1;
    for (POSITION pos = frames.GetHeadPosition(); pos;)
    {
        CFrameWnd* pFrame = frames.GetNext(pos);
        pFrame->m_nWindow = nFrames > 1 ? nWindow++ : 0;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::OnNewDocument()
{
    // The path is cleared, so the first save of a new document asks for a name.
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR pszPathName)
{
    CFile file;
    CFileException fileError;
    // The file is opened before DeleteContents, so a file that cannot be opened leaves the current
    // contents intact.
    if (!file.Open(pszPathName, CFile::modeRead | CFile::shareDenyWrite, &fileError))
    {
        ReportSaveLoadException(pszPathName, &fileError, FALSE);
        return FALSE;
    }
    DeleteContents();
    // The flag stays set through the load and is cleared only when the whole load succeeds.
    SetModifiedFlag();
    try
    {
        CWaitCursor wait;
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = this;
        Serialize(ar);
        // The archive is closed before the file, so its buffered state is finished first.
        ar.Close();
        file.Close();
    }
    catch (const CException& e)
    {
        // A failed load leaves empty contents rather than a partial read.
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(pszPathName, &e, FALSE);
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        file.Abort();
        DeleteContents();
        CMemoryException e;
        ReportSaveLoadException(pszPathName, &e, FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR pszPathName)
{
    // The temporary file goes in the target's own folder, and "." is used when the path has none.
    const CString strTarget = AfxFullPath(pszPathName);
    CString strFolder = NUVFileSystem::GetFolder(strTarget);
    if (strFolder.IsEmpty())
        strFolder = ".";
    char szTemp[MAX_PATH * 2] = {};
    // With a unique value of 0, GetTempFileNameA creates the empty file itself, which is why every
    // failure path below removes it.
    if (!::GetTempFileNameA(strFolder, "~sv", 0, szTemp))
    {
        CFileException e(::GetLastError() == ERROR_ACCESS_DENIED ? CFileException::accessDenied : CFileException::badPath,
                         static_cast<LONG>(::GetLastError()), strTarget);
        ReportSaveLoadException(strTarget, &e, TRUE);
        return FALSE;
    }
    CFile file;
    CFileException fileError;
    if (!file.Open(szTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fileError))
    {
        NUVFileSystem::RemoveFile(szTemp);
        fileError.m_strFileName = strTarget;
        ReportSaveLoadException(strTarget, &fileError, TRUE);
        return FALSE;
    }
    try
    {
        // The inner scope destroys the archive before the file is flushed and closed.
        CWaitCursor wait;
        {
            CArchive ar(&file, CArchive::store);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Close();
        }
        file.Flush();
        file.Close();
        NUVFileSystem::Error error;
        // Only this move touches the target. Any earlier failure leaves the previous file as it
        // was.
        if (!NUVFileSystem::ReplaceByMove(szTemp, strTarget, error))
            AfxThrowFileException(error.nCause, error.lOsError, strTarget);
    }
    catch (const CException& e)
    {
        // Errors are reported under the target name, not the temporary one.
        file.Abort();
        NUVFileSystem::RemoveFile(szTemp);
        ReportSaveLoadException(strTarget, &e, TRUE);
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        file.Abort();
        NUVFileSystem::RemoveFile(szTemp);
        CMemoryException e;
        ReportSaveLoadException(strTarget, &e, TRUE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Keep the document alive while its frames go.
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty())
    {
        CView* pView = m_viewList.GetHead();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame)
        {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        else
            pView->DestroyWindow();
        // Destroying a frame normally removes its view through RemoveView. A view still at the
        // head is dropped here so the loop always ends.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);   // a view that would not go: drop it
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    // When this runs the document is gone, and callers must not touch it afterwards.
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // An unnamed document is offered under its title-based proposal.
    CString strName = m_strPathName.IsEmpty() ? GetSaveAsProposal() : AfxGetFileName(m_strPathName);
    CString strPrompt = AfxFormatString1(AFX_IDP_ASK_TO_SAVE, strName);
    if (strPrompt.IsEmpty())
        strPrompt.Format("Save changes to %s?", strName.GetString());
    // Cancel keeps the document, Yes returns the save's result, and No (the default case) lets it
    // go unsaved.
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION))
    {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

// For example, a document shown in frames A and B closes A without a prompt. Views without a frame
// do not count.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Another frame still shows the document: closing this one loses nothing.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos;)
    {
        CView* pView = m_viewList.GetNext(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

// Cuts at the first '*' or ':' and then at any forbidden character. "Report1 *" gives "Report1"
// and "a/b" gives "a".
CString CDocument::GetSaveAsProposal() const
{
    CString strName = m_strTitle;
    const int nMark = strName.FindOneOf("*:");
    if (nMark >= 0)
        strName = strName.Left(nMark);
    strName.Trim();
    // Characters no file name may hold.
    const int nBad = strName.FindOneOf("\\/<>|\"?");
    if (nBad >= 0)
        strName = strName.Left(nBad);
    return strName;
}

// An empty name means the user is prompted. bReplace TRUE makes the saved path the document's
// path, while FALSE saves a copy and keeps the old path.
BOOL CDocument::DoSave(LPCTSTR pszPathName, BOOL bReplace)
{
    CString strNewName = pszPathName ? CString(pszPathName) : CString();
    if (strNewName.IsEmpty())
    {
        CWinApp* pApp = AfxGetApp();
        if (!pApp)
            return FALSE;
        strNewName = m_strPathName;
        if (bReplace && strNewName.IsEmpty())
        {
            strNewName = GetSaveAsProposal();
            CString strExt;
            // The first filter extension is appended to a proposed name, so "*.txt;*.log" turns
            // "Report1" into "Report1.txt".
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) && !strExt.IsEmpty())
            {
                const int nSemi = strExt.Find(';');
                if (nSemi >= 0)
                    strExt = strExt.Left(nSemi);
                strExt.Remove('*');
                strNewName += strExt;
            }
        }
        if (!pApp->DoPromptFileName(strNewName, bReplace ? "Save As" : "Save Copy As",
                                    OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(strNewName))
        return FALSE;
    if (bReplace)
        SetPathName(strNewName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    NUV_FILESTATUS status;
    const BOOL bExists = !m_strPathName.IsEmpty() && NUVFileSystem::GetStatus(m_strPathName, status);
    // Unnamed or read-only files go through the prompt instead of being overwritten.
    if (m_strPathName.IsEmpty() || (bExists && (status.dwAttributes & NUV_FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::ReportSaveLoadException(LPCTSTR pszPathName, const CException* pException, BOOL bSaving)
{
    CString strMessage;
    // Without an exception, only the prefix line and an empty line are shown.
    if (pException)
        strMessage = pException->GetErrorMessage();
    CString strPrefix;
    strPrefix.Format(bSaving ? "Failed to save document '%s'." : "Failed to open document '%s'.",
                     pszPathName ? pszPathName : "");
    AfxMessageBox(strPrefix + "\n" + strMessage, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDocument::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands the document does not handle go on to its template.
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}

void CDocument::OnFileClose()
{
    // Cancel at the save prompt keeps the document open.
    if (!SaveModified())
        return;
    OnCloseDocument();
}
