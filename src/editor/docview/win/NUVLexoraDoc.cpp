/*
 * Ties one shared text buffer to the framework's document steps. Opening and reloading go through
 * Serialize, which reads into a fresh buffer and hands its text to the shared one. Saving records
 * the target's extension, lets the base class write through Serialize, then refreshes the stored
 * file data and sets the undo history's save point. CheckFileModified compares against the file
 * data kept by UpdateFileInfo. Each successful new, open and save tells all views to refresh from
 * the buffer.
 */
#include "editor/docview/win/NUVLexoraDoc.h"

#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/base/Archive.h"
#include "framework/base/File.h"
#include "framework/base/Profile.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CNUVLexoraDoc, CDocument)

namespace
{
constexpr UINT kIdsFileModifiedOutside = 9749;
constexpr UINT kIdsSaveReplacedChars = 9752;
}

CNUVLexoraDoc::CNUVLexoraDoc()
{
    // Auto-reload starts from the profile's Settings/AutoReload value, and stays off when there is
    // no profile.
    if (INUVProfile* pProfile = AfxGetProfile())
        m_bAutoReload = pProfile->GetProfileInt("Settings", "AutoReload", 0) != 0;
}

CNUVLexoraDoc::~CNUVLexoraDoc()
{
    m_pBuffer.Release();
}

void CNUVLexoraDoc::SetBufferManager(CNUVLexoraBufferManager* pBuffer)
{
    m_pBuffer = CNUVSmartPtrInternalT<CNUVLexoraBufferManager>::AddRef(pBuffer);
}

BOOL CNUVLexoraDoc::SetAutoReload(BOOL bAutoReload, BOOL bUpdateProfile)
{
    // The value in memory changes even when writing the profile fails; only the result reports the
    // failure.
    m_bAutoReload = bAutoReload;
    if (!bUpdateProfile)
        return TRUE;
    INUVProfile* pProfile = AfxGetProfile();
    return pProfile && pProfile->WriteProfileInt("Settings", "AutoReload", bAutoReload ? 1 : 0);
}

BOOL CNUVLexoraDoc::OnNewDocument()
{
    CWaitCursor wait;
    const BOOL bOk = CDocument::OnNewDocument();
    // Restore shows the wait cursor again in case the base step changed the cursor.
    wait.Restore();
    if (!bOk)
        return FALSE;
    // Only documents marked here pass view-list changes to the base class. The cleared file data
    // holds no write time to compare against.
    m_bCreatedByNew = TRUE;
    m_fileInfo = WIN32_FIND_DATAA{};
    if (m_pBuffer)
        m_pBuffer->InsertText("", 1, 1, /*bCanUndo=*/FALSE);
    UpdateAllViews(nullptr, kHintRefreshFromBuffer, nullptr);
    return TRUE;
}

BOOL CNUVLexoraDoc::OnOpenDocument(LPCTSTR pszPathName)
{
    CWaitCursor wait;
    const BOOL bOk = CDocument::OnOpenDocument(pszPathName);
    wait.Restore();
    if (!bOk)
        return FALSE;
    // The views are refreshed before the file is looked up, so a file that is gone afterwards
    // still shows its text but returns FALSE.
    UpdateAllViews(nullptr, kHintRefreshFromBuffer, nullptr);
    return UpdateFileInfo(pszPathName);
}

BOOL CNUVLexoraDoc::OnSaveDocument(LPCTSTR pszPathName)
{
    // Characters the code page could not hold were replaced when the file was read: writing them
    // would lose the originals, so the user decides first.
    if (m_pBuffer && m_pBuffer->HasReplacedChars())
    {
        const CString strPrompt = AfxFormatString1(kIdsSaveReplacedChars, pszPathName);
        if (AfxMessageBox(strPrompt, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return FALSE;
    }
    CWaitCursor wait;
    // Serialize stores with this extension because the base step writes to a temporary file with
    // another name.
    m_strSaveExt = AfxGetFileExt(pszPathName);
    const BOOL bOk = CDocument::OnSaveDocument(pszPathName);
    wait.Restore();
    // A failed write, or a target that can't be found afterwards, returns before the save point
    // moves. The text then still counts as modified and the replaced characters stay flagged.
    if (!bOk || !UpdateFileInfo(pszPathName))
        return FALSE;
    // The file is complete and in place: only now does the text count as saved.
    if (m_pBuffer)
    {
        m_pBuffer->GetUndoManager()->SetSavePoint();
        m_pBuffer->ClearReplacedChars();
    }
    UpdateAllViews(nullptr, kHintRefreshFromBuffer, nullptr);
    return TRUE;
}

void CNUVLexoraDoc::OnCloseDocument()
{
    CWaitCursor wait;
    if (m_pBuffer)
        m_pBuffer->Close();
    CDocument::OnCloseDocument();
}

void CNUVLexoraDoc::Serialize(CArchive& ar)
{
    // Without a buffer nothing is read or written.
    if (!m_pBuffer)
        return;
    CWaitCursor wait;
    if (ar.IsStoring())
    {
        m_pBuffer->TransferText(ar, -1, /*bWriteBOM=*/TRUE, 0xFFFFFFFF, m_strSaveExt);
        return;
    }
    // Read into a buffer of its own; the shown text changes only when the whole file was read.
    auto ptrFresh = NUVMakeShared<CNUVLexoraBufferManager>();
    // The fresh buffer doesn't parse and reads in the shared buffer's code page. If the read
    // throws, TakeTextFrom never runs and the shared buffer keeps its text.
    ptrFresh->SetParsing(FALSE);
    ptrFresh->TransferText(ar, -1, /*bWriteBOM=*/TRUE, m_pBuffer->GetCodePage());
    m_pBuffer->TakeTextFrom(*ptrFresh);
    // The extension is taken from the path of the archive's file.
    m_pBuffer->SetFileExt(AfxGetFileExt(ar.GetFile()->GetFilePath()));
}

void CNUVLexoraDoc::OnChangedViewList()
{
    // Documents read from a file keep themselves as they are when views come and go.
    if (!m_bCreatedByNew)
        return;
    CDocument::OnChangedViewList();
}

BOOL CNUVLexoraDoc::UpdateFileInfo(LPCTSTR pszPathName)
{
    WIN32_FIND_DATAA data;
    // Only existence and the found data matter, so the search handle is closed at once.
    const HANDLE hFind = ::FindFirstFileA(pszPathName, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(hFind);
    m_fileInfo = data;
    return TRUE;
}

BOOL CNUVLexoraDoc::CheckFileModified(LPCTSTR pszPathName)
{
    // Nothing is checked when auto-reload is off or there is no path. A file that can't be found
    // is not reported as changed.
    if (!m_bAutoReload || !pszPathName || !*pszPathName)
        return FALSE;
    WIN32_FIND_DATAA data;
    const HANDLE hFind = ::FindFirstFileA(pszPathName, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(hFind);
    // While the question is on screen, further calls return FALSE without asking again.
    if (m_bReloadPending)
        return FALSE;
    // Only the last-write time and the attributes are compared; a size change alone goes
    // unnoticed.
    if (data.ftLastWriteTime.dwLowDateTime == m_fileInfo.ftLastWriteTime.dwLowDateTime &&
        data.ftLastWriteTime.dwHighDateTime == m_fileInfo.ftLastWriteTime.dwHighDateTime &&
        data.dwFileAttributes == m_fileInfo.dwFileAttributes)
        return FALSE;

    // The flag is set before the modal question, so a call made while the question is open stops
    // at the check above.
    m_bReloadPending = TRUE;
    const CString strPrompt = AfxFormatString1(kIdsFileModifiedOutside, pszPathName);
    const int nAnswer = AfxMessageBox(strPrompt, MB_YESNO | MB_ICONQUESTION);
    // An answer of No, or a failed reload, clears the flag and keeps the old file data, so the
    // next check asks again.
    if (nAnswer != IDYES || !OnOpenDocument(pszPathName))
    {
        m_bReloadPending = FALSE;
        return FALSE;
    }
    // OnOpenDocument already stored fresh data; the data used for the comparison replaces it.
    m_fileInfo = data;
    m_bReloadPending = FALSE;
    return TRUE;
}
