// CNUVCommandBarsSiteBase, CNUVFrameWndBase and CNUVMDIFrameWnd: the frame side of the command bars.
#pragma once

#include "framework/win/MDIFrameWnd.h"

#include "commandbars/win/NUVCommandBars.h"
#include "commandbars/win/NUVDockBar.h"

// Owns the frame's manager (one reference) and gives it the first look at the frame's keys and
// messages. TBase is a frame class of the framework.
template <class TBase>
class CNUVCommandBarsSiteBase : public TBase
{
public:
    CNUVCommandBarsSiteBase() = default;
    ~CNUVCommandBarsSiteBase() override { ReleaseCommandBars(); }

    // Makes the manager of the runtime class (default CNUVCommandBars), binds it to this frame and
    // creates the four dock bars. FALSE when the manager cannot be made; a dock bar that cannot be
    // made throws the framework's memory exception.
    BOOL SetUpCommandBars(const CRuntimeClass* pCommandBarsClass = nullptr)
    {
        ReleaseCommandBars();
        const CRuntimeClass* pClass = pCommandBarsClass ? pCommandBarsClass : RUNTIME_CLASS(CNUVCommandBars);
        CObject* pObject = pClass->IsDerivedFrom(RUNTIME_CLASS(CNUVCommandBars)) ? pClass->CreateObject() : nullptr;
        if (!pObject)
            return FALSE;
        m_pCommandBars = static_cast<CNUVCommandBars*>(pObject);
        m_pCommandBars->BindSite(this);
        m_pCommandBars->CreateDockBars();
        return TRUE;
    }
    CNUVCommandBars* GetCommandBars() const { return m_pCommandBars; }

    // The whole arrangement under the profile name: options, the toolbars' places, dock rows,
    // status bar and the controls of customized bars (see CNUVCommandBars). Nothing happens
    // without a manager.
    void SaveBarLayout(LPCTSTR pszProfileName)
    {
        if (m_pCommandBars)
            m_pCommandBars->SaveBarLayout(pszProfileName);
    }
    void LoadBarLayout(LPCTSTR pszProfileName, BOOL bSilent = FALSE)
    {
        if (m_pCommandBars)
            m_pCommandBars->LoadBarLayout(pszProfileName, bSilent);
    }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (m_pCommandBars)
            m_pCommandBars->NoteFrameInput(pMsg);
        // Edit boxes keep their keys, except Tab, Enter and Escape.
        if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && pMsg->wParam != VK_TAB &&
            pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE)
        {
            char szClass[16] = {};
            const HWND hFocus = ::GetFocus();
            if (hFocus && ::GetClassNameA(hFocus, szClass, sizeof(szClass)) && lstrcmpiA(szClass, "Edit") == 0)
                return FALSE;
        }
        if (TBase::PreTranslateMessage(pMsg))
            return TRUE;
        return m_pCommandBars && m_pCommandBars->FilterFrameKey(pMsg);
    }

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (m_pCommandBars)
        {
            // The manager may go while it handles a message (the frame closes).
            const CNUVSmartPtrInternalT<CNUVCommandBars> ptrBars = CNUVSmartPtrInternalT<CNUVCommandBars>::AddRef(m_pCommandBars);
            if (ptrBars->FilterFrameMessage(message, wParam, lParam, pResult))
                return TRUE;
        }
        return TBase::OnWndMsg(message, wParam, lParam, pResult);
    }

protected:
    void OnDestroy() override
    {
        if (m_pCommandBars)
            m_pCommandBars->CloseAllPopups();
        TBase::OnDestroy();
        ReleaseCommandBars();
    }
    void ReleaseCommandBars()
    {
        if (m_pCommandBars)
        {
            CNUVCommandBars* pBars = m_pCommandBars;
            m_pCommandBars = nullptr;
            pBars->InternalRelease();
        }
    }

    CNUVCommandBars* m_pCommandBars = nullptr;
};

// Adds the preview-mode hook and the frame-loading rule to the site.
template <class TBase>
class CNUVFrameWndBase : public CNUVCommandBarsSiteBase<TBase>
{
public:
    // The bars leave (and come back after) print preview before the frame's own handling.
    virtual void OnSetPreviewMode(BOOL bPreview)
    {
        if (CNUVCommandBars* pBars = this->GetCommandBars())
            pBars->OnSetPreviewMode(bPreview);
    }
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override
    {
        if (!TBase::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
            return FALSE;
        // With a shortcut table of the bars' own, the frame's accelerators would run twice.
        CNUVCommandBars* pBars = this->GetCommandBars();
        if (pBars && pBars->GetShortcutManager()->HasDefaultTable() && this->m_hAccelTable)
        {
            ::DestroyAcceleratorTable(this->m_hAccelTable);
            this->m_hAccelTable = nullptr;
        }
        return TRUE;
    }
};

// The multi-document main frame with command bars.
class CNUVMDIFrameWnd : public CNUVFrameWndBase<CMDIFrameWnd>
{
    DECLARE_DYNAMIC(CNUVMDIFrameWnd)
public:
    CNUVMDIFrameWnd() = default;
};
