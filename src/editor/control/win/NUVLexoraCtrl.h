// CNUVLexoraCtrl: the syntax-colouring edit window.
#pragma once

#include <functional>
#include <memory>

#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/control/win/NUVImmWrapper.h"
#include "framework/win/DC.h"
#include "framework/win/Wnd.h"

class CNUVLexoraGdiMeasure;
class CNUVLexoraWinPaintManager;
struct CCreateContext;

// The edit control: the platform-free body (CNUVLexoraCtrlCore) in a child window of class
// "TamberlyLexoraor". The window side answers the body's questions (INUVLexoraCtrlHost): it sends
// the notifications to the parent as WM_NOTIFY, keeps the scroll bars, the caret and the timers,
// measures with GDI, and paints every pixel itself into an off-screen picture that lives between
// paints (the system never erases the window).
//
// Lives by value inside its host (the editor view); its window is a child of the host's window.
class CNUVLexoraCtrl : public CWnd, public CNUVLexoraCtrlCore, private INUVLexoraCtrlHost
{
    DECLARE_DYNAMIC(CNUVLexoraCtrl)
public:
    static constexpr const char* c_pszWindowClass = "TamberlyLexoraor";
    // String resources of the drag menu and the clipboard message.
    static constexpr UINT c_nIdsMoveHere = 9730;
    static constexpr UINT c_nIdsCopyHere = 9731;
    static constexpr UINT c_nIdsCancelDrag = 9732;
    static constexpr UINT c_nIdsClipboardBusy = 9733;
    // What WM_GETDLGCODE answers: arrows, Tab, every key and every character.
    static constexpr UINT c_nDlgCode = 135;
    // The control's extended window style.
    static constexpr DWORD c_dwExStyle = 16;

    CNUVLexoraCtrl();
    ~CNUVLexoraCtrl() override;

    // Makes the window as a child of the parent (initially 0, 0, 100, 100). A buffer given
    // replaces the control's own. The scroll-bar flags limit the options' bars; the bars are the
    // splitter's when the parent is one and the control uses its scroll bars.
    virtual BOOL Create(CWnd* pParentWnd, BOOL bHorzScrollBar, BOOL bVertScrollBar, CNUVLexoraBufferManager* pBuffer = nullptr,
                        CCreateContext* pContext = nullptr, UINT nID = 0xE900);
    using CWnd::Create;

    CNUVLexoraWinPaintManager* GetWinPaintManager() const;
    void SetPaintManager(CNUVLexoraPaintManager* pPaintManager) override;
    // The font (null: the default) for this control's paint manager; metrics, gutter and input
    // method follow. FALSE when the font could not be made or, with bUpdateProfile, not written.
    BOOL SetFont(const LOGFONTA* pLogFont, BOOL bUpdateProfile);
    using CWnd::SetFont;
    // While the host prints, the window shows its last picture.
    void SetPrintFreeze(BOOL bFreeze) { m_bPrintFreeze = bFreeze; }
    BOOL IsImeActive() const { return m_bImeActive; }

    // Registers the window class once; FALSE when that failed.
    static BOOL RegisterWindowClass();

    // TRUE while the control handles a key, character, mouse message or command. The control
    // lives inside its host, so a host destroyed from a notification sent during such a handler
    // must wait: DeferDeletion runs fnDelete when the outermost handler has returned (at once when
    // none runs). The control must not be touched after fnDelete.
    BOOL IsInHandler() const { return m_nHandlerDepth > 0; }
    void DeferDeletion(std::function<void()> fnDelete);

    // The edit commands, as the host routes them (undo, redo, cut, copy, paste, select all, and
    // the drag menu's move and copy).
    void OnEditUndo() { Undo(1); }
    void OnEditRedo() { Redo(1); }
    void OnEditCut() { Cut(); }
    void OnEditCopy() { Copy(); }
    void OnEditPaste() { Paste(); }
    void OnEditSelectAll() { SelectAll(); }
    void OnMoveHere() { DragDrop(FALSE); }
    void OnCopyHere() { DragDrop(TRUE); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnCancelMode() override;
    UINT OnGetDlgCode() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void InitializeControl() override;

private:
    // INUVLexoraCtrlHost.
    BOOL HasWindow() const override { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }
    CRect GetClientArea() const override;
    BOOL SendNotifyToParent(NUV_NMHDR& hdr, LRESULT& lResult) override;
    void Redraw(BOOL bNow) override;
    void SetScrollBar(BOOL bVert, const NUV_SCROLLBAR_INFO& info) override;
    BOOL IsInSplitter() const override;
    void ShowScrollBars(BOOL bHorz, BOOL bVert) override;
    void StartTimer(UINT nId, UINT nElapseMs) override;
    void StopTimer(UINT nId) override;
    void SetCaret(const CRect* pRect) override;
    INUVTextMeasure* GetLayoutMeasure() override;
    void SetMouseCursor(ENUVLexoraCursor eCursor) override;
    void CaptureMouse(BOOL bCapture) override;
    BOOL HasMouseCapture() const override;
    void TakeFocus() override;
    BOOL SetClipboardText(std::string_view text, BOOL bColumn) override;
    BOOL GetClipboardText(CString& strText, BOOL& bColumn) override;
    UINT TrackDragMenu(const CPoint& pt) override;

    // The c_nMouse... flags of a mouse message's flags and the keyboard's state.
    static UINT MouseFlags(UINT nFlags);
    static BOOL IsKeyDown(int nVirtualKey) { return (::GetKeyState(nVirtualKey) & 0x8000) != 0; }
    // Tells the user that another program keeps the clipboard.
    void ReportClipboardBusy();

    void UpdateImeState();
    int GetTrackPos(int nBar, UINT nSBCode, UINT nPos, const CWnd* pScrollBar) const;
    // The splitter's shared bar (SB_HORZ, SB_VERT) that serves this control, or null.
    HWND GetSharedScrollBar(int nBar) const;

    HWND m_hWndParent = nullptr;                // the parent given to Create
    CBitmap m_bmpCache;                         // the picture, the client's size
    CSize m_szCache;
    BOOL m_bPrintFreeze = FALSE;
    CNUVImmWrapper m_Imm;
    BOOL m_bImeActive = FALSE;
    CDC m_dcLayout;                             // measures rows laid out outside a paint
    std::unique_ptr<CNUVLexoraGdiMeasure> m_ptrLayoutMeasure;
    BOOL m_bCaretCreated = FALSE;
    CSize m_szCaret;
    CPoint m_ptCaret;
    int m_nHandlerDepth = 0;                    // nested input handlers running now
    std::function<void()> m_fnDeferredDelete;   // the host's deletion, waiting for the handlers

    DECLARE_MESSAGE_MAP()
};
