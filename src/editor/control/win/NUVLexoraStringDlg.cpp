/*
 * Provides a resizable modal dialog for editing one string, built in memory instead of from a
 * resource. DoModal lays out a multi-line edit and a row of buttons in a template. OnInitDialog
 * loads the text and sizes the controls, and OnOK copies the edited text back into m_strText. Cut,
 * Copy, Paste and Undo are entries in a table; their clicks are forwarded to the edit as the
 * edit's own messages. LayoutControls keeps the edit filling the client area above the button row.
 */
#include "editor/control/win/NUVLexoraStringDlg.h"

IMPLEMENT_DYNAMIC(CNUVLexoraStringDlg, CDialog)

namespace
{
struct NUV_STRINGDLG_BUTTON
{
    WORD wId;
    const char* pszText;
    int x;
    UINT nEditMessage;   // what the button asks of the edit (0: the dialog's own OK or Cancel)
};

// x is each button's left edge in dialog units, and all the buttons sit on one row.
constexpr NUV_STRINGDLG_BUTTON g_arButtons[] = {
    {IDOK, "OK", 257, 0},
    {IDCANCEL, "Cancel", 320, 0},
    {CNUVLexoraStringDlg::c_nIdCut, "Cut", 5, WM_CUT},
    {CNUVLexoraStringDlg::c_nIdCopy, "Copy", 68, WM_COPY},
    {CNUVLexoraStringDlg::c_nIdPaste, "Paste", 131, WM_PASTE},
    {CNUVLexoraStringDlg::c_nIdUndo, "Undo", 194, EM_UNDO},
};
}

CNUVLexoraStringDlg::CNUVLexoraStringDlg(const CString& strText, CWnd* pParentWnd) : m_strText(strText)
{
    m_pParentWnd = pParentWnd;
}

INT_PTR CNUVLexoraStringDlg::DoModal()
{
    CDialogTemplateBuilder builder("Content editor", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 376, 299,
                                   "MS Shell Dlg", 8);
    builder.AddControl("EDIT", "", c_nIdEdit,
                       ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                       0, 1, 375, 273);
    // OK is the only default push button.
    for (const NUV_STRINGDLG_BUTTON& button : g_arButtons)
        builder.AddControl("BUTTON", button.pszText, button.wId,
                           (button.wId == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, button.x, 280, 50, 14);
    // The template lives in the builder for the whole modal run.
    InitModalIndirect(builder.GetTemplate(), m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CNUVLexoraStringDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // No length limit: a scheme text may be longer than an edit's default.
    ::SendDlgItemMessageA(m_hWnd, c_nIdEdit, EM_SETLIMITTEXT, 0, 0);
    SetDlgItemText(c_nIdEdit, m_strText);
    CRect rc;
    GetClientRect(&rc);
    LayoutControls(rc.Width(), rc.Height());
    return TRUE;
}

void CNUVLexoraStringDlg::OnOK()
{
    m_strText = GetDlgItemText(c_nIdEdit);
    CDialog::OnOK();
}

BOOL CNUVLexoraStringDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD wId = LOWORD(wParam);
    for (const NUV_STRINGDLG_BUTTON& button : g_arButtons)
    {
        // OK and Cancel have nEditMessage 0 and fall through to CDialog; after an edit command,
        // focus goes back to the edit.
        if (button.wId == wId && button.nEditMessage && HIWORD(wParam) == BN_CLICKED)
        {
            const HWND hEdit = ::GetDlgItem(m_hWnd, c_nIdEdit);
            ::SendMessageA(hEdit, button.nEditMessage, 0, 0);
            ::SetFocus(hEdit);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CNUVLexoraStringDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // While the window is minimized, the layout is left as it was.
    if (nType != SIZE_MINIMIZED)
        LayoutControls(cx, cy);
}

void CNUVLexoraStringDlg::LayoutControls(int cx, int cy)
{
    const HWND hEdit = ::GetDlgItem(m_hWnd, c_nIdEdit);
    // The edit takes the whole width and the height less c_nEditBottomGap, or a height of 0 when
    // the client area is shorter than the gap.
    if (!hEdit)
        return;
    ::SetWindowPos(hEdit, nullptr, 0, 0, cx, cy > c_nEditBottomGap ? cy - c_nEditBottomGap : 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const NUV_STRINGDLG_BUTTON& button : g_arButtons)
    {
        const HWND hButton = ::GetDlgItem(m_hWnd, button.wId);
        if (!hButton)
            continue;
        RECT rc = {};
        ::GetWindowRect(hButton, &rc);
        // Each button keeps its horizontal place, read back in client coordinates, and moves so
        // that its top is c_nButtonsFromBottom above the client bottom.
        POINT pt = {rc.left, rc.top};
        ::ScreenToClient(m_hWnd, &pt);
        ::SetWindowPos(hButton, nullptr, pt.x, cy - c_nButtonsFromBottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
