// CDocument: the data of one document, its views, its file and its life cycle (new, open, save, close).
#pragma once

#include "framework/base/Collections.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Exceptions.h"
#include "framework/base/String.h"

class CDocTemplate;
class CFrameWnd;
class CView;

// A document owned by its template's list; it deletes itself when its last view goes
// (m_bAutoDelete) or when it is closed. Its views are windows and are owned by their frames.
class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR pszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Stores the full path, takes its file name as the title and, when asked, adds it to the recent files.
    virtual void SetPathName(LPCTSTR pszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views, in the order they were added.
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView* GetNextView(POSITION& pos) const { return m_viewList.GetNext(pos); }
    int GetViewCount() const { return m_viewList.GetCount(); }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Called after a view was added or removed: closes an auto-deleting document with no view left,
    // otherwise renumbers the frames.
    virtual void OnChangedViewList();
    // Calls OnUpdate of every view except pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    // Numbers the frames that show this document (":1", ":2" in their titles when there are several).
    virtual void UpdateFrameCounts();

    virtual BOOL OnNewDocument();
    // Reads the file through Serialize; reports failures to the user and returns FALSE.
    virtual BOOL OnOpenDocument(LPCTSTR pszPathName);
    // Writes the file through Serialize into a temporary file in the same folder, makes it durable,
    // and only then replaces the old file. On any failure the old file is untouched, the failure is
    // reported, and FALSE is returned.
    virtual BOOL OnSaveDocument(LPCTSTR pszPathName);
    // Destroys every frame of the document, then the document itself (when auto-deleting).
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asks whether to save a modified document; FALSE when the user cancels or the save fails.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd*) {}
    // Saves under pszPathName, or asks for a name (Save As) when it is null. FALSE when cancelled or failed.
    virtual BOOL DoSave(LPCTSTR pszPathName, BOOL bReplace = TRUE);
    // Saves under the document's path, or asks for one when there is none or the file is read-only.
    virtual BOOL DoFileSave();
    virtual void ReportSaveLoadException(LPCTSTR pszPathName, const CException* pException, BOOL bSaving);
    // The file name proposed by Save As: the title without decorations added by views (marks such
    // as " *" and anything after them).
    virtual CString GetSaveAsProposal() const;

    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE;   // delete the document when its last view goes

protected:
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CList<CView*, CView*> m_viewList;
    BOOL m_bModified = FALSE;

    friend class CDocTemplate;
    DECLARE_MESSAGE_MAP()
};
