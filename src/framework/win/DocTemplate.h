// CDocTemplate and CMultiDocTemplate: how documents, their frames and their views are made.
#pragma once

#include "framework/win/WinHeaders.h"

#include "framework/base/Collections.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/String.h"

class CDocument;
class CFrameWnd;

// Ties a document class, a frame class and a view class to one resource id (menu, accelerators,
// icon, and the document string "window title\ndoc name\nfile-new name\nfilter name\nfilter
// extension\nregistry type\nregistry type name"). Owns the list of its open documents (the
// documents delete themselves; the template only keeps them listed).
class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex
    {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    enum Confidence
    {
        noAttempt,
        maybeAttemptForeignFilter,
        maybeAttemptNative,
        yesAttemptForeignFilter,
        yesAttemptNative,
        yesAlreadyOpen
    };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    // Loads the document string and the shared menu and accelerators of the resource id.
    virtual void LoadTemplate();
    BOOL GetDocString(CString& strOut, DocStringIndex index) const;
    UINT GetResourceID() const { return m_nIDResource; }

    POSITION GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
    CDocument* GetNextDoc(POSITION& pos) const { return m_docList.GetNext(pos); }
    int GetDocumentCount() const { return m_docList.GetCount(); }
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // How well this template fits the path; yesAlreadyOpen (with the document) when a document of
    // this template has that path, compared without regard to case after making both full paths.
    virtual Confidence MatchDocType(LPCTSTR pszPathName, CDocument*& rpDocMatch);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A new document (null path) or the document read from the path, in a new frame. Null on failure.
    virtual CDocument* OpenDocumentFile(LPCTSTR pszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // Asks every document to save if modified; FALSE when one refuses.
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    CList<CDocument*, CDocument*> m_docList;
};

// A template whose documents each get their own MDI child frame.
class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                      const CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    CDocument* OpenDocumentFile(LPCTSTR pszPathName, BOOL bMakeVisible = TRUE) override;
    // Titles of new documents: the document name followed by a running number ("Untitled1").
    void SetDefaultTitle(CDocument* pDocument) override;

    UINT m_nUntitledCount = 0;
};

// The application's templates and the operations over all documents.
class CDocManager
{
public:
    CDocManager() = default;
    ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // Takes ownership of the template.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const { return m_templateList.GetNext(pos); }

    // Opens the path; when a document with that path is already open, activates its first view's
    // frame and returns it instead.
    CDocument* OpenDocumentFile(LPCTSTR pszFileName);
    void OnFileNew();
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;

private:
    CList<CDocTemplate*, CDocTemplate*> m_templateList;
};

// Two paths name the same file: full paths compared without regard to case (double-byte aware).
BOOL AfxComparePath(LPCTSTR pszPath1, LPCTSTR pszPath2);
// The full form of a path.
CString AfxFullPath(LPCTSTR pszFileIn);
