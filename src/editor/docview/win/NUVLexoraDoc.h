// CNUVLexoraDoc: the editor's document: one shared text buffer, its file's life cycle and outside changes.
#pragma once

#include "common/NUVSmartPtr.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "framework/win/Document.h"
#include "framework/win/WinHeaders.h"

// Holds one reference to the text buffer that every view of the document shows and edits. The
// buffer is created by the first view (its edit control) and adopted here. Loading reads into a
// separate buffer and takes its text over only when the whole file was read, so a failed open or
// reload leaves the text, its undo history and its modified state as they were. Saving writes a
// temporary file beside the target and replaces the target only when the new file is complete
// (the framework's save step); the buffer counts as saved only after that.
class CNUVLexoraDoc : public CDocument
{
    DECLARE_DYNCREATE(CNUVLexoraDoc)
public:
    CNUVLexoraDoc();
    ~CNUVLexoraDoc() override;

    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR pszPathName) override;
    BOOL OnSaveDocument(LPCTSTR pszPathName) override;
    void OnCloseDocument() override;
    void Serialize(CArchive& ar) override;
    void OnChangedViewList() override;

    // Looks the file up and keeps what was found; FALSE when the file does not exist.
    BOOL UpdateFileInfo(LPCTSTR pszPathName);
    // With auto-reload on, asks (once at a time) whether to reload a file that another program
    // changed (last-write time or attributes differ) and reloads it on Yes. TRUE only when reloaded.
    BOOL CheckFileModified(LPCTSTR pszPathName);

    CNUVLexoraBufferManager* GetBufferManager() const { return m_pBuffer.Get(); }
    // Releases the previous buffer and takes a reference to the new one (null: none).
    void SetBufferManager(CNUVLexoraBufferManager* pBuffer);
    BOOL GetAutoReload() const { return m_bAutoReload; }
    // FALSE only when the value was to be written to the profile and could not be.
    BOOL SetAutoReload(BOOL bAutoReload, BOOL bUpdateProfile);

    // The update hint that tells views to refresh from the buffer.
    static constexpr LPARAM kHintRefreshFromBuffer = 1;

protected:
    CNUVSmartPtrInternalT<CNUVLexoraBufferManager> m_pBuffer;
    BOOL m_bAutoReload = FALSE;
    BOOL m_bCreatedByNew = FALSE;    // set by OnNewDocument, never cleared
    BOOL m_bReloadPending = FALSE;   // the reload question is on screen
    WIN32_FIND_DATAA m_fileInfo{};
    CString m_strSaveExt;            // the extension of the file being saved (the temporary file has another)
};
