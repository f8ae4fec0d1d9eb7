/*
 * Builds and runs Win32 dialog boxes and moves values between their controls and the dialog's
 * members. CDialog loads a template from the module's resources or takes one built in memory by
 * CDialogTemplateBuilder, then creates it modally (DoModal) or modelessly (Create,
 * CreateIndirect). When the dialog starts, OnInitDialog calls UpdateData(FALSE), which runs
 * DoDataExchange; its DDX_ calls write members into controls. OnOK calls UpdateData(TRUE), which
 * reads them back. A refused value makes DDX_Text (through CDataExchange::Fail) or DDV_MinMaxInt
 * throw CUserException, which UpdateData catches, and the dialog then stays open.
 */
#include "framework/win/Dialog.h"

#include <climits>
#include <cstdlib>

#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace
{
// Returning FALSE from a dialog procedure hands each message to the dialog manager's default
// handling.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    // Every message reaches the dialog object through its window procedure first.
    return FALSE;
}

// Returns a pointer into the loaded resource, or null when this module has no dialog resource with
// that id.
const DLGTEMPLATE* LoadDialogTemplate(UINT nIDTemplate)
{
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    const HRSRC hResource = ::FindResourceA(hInstance, MAKEINTRESOURCEA(nIDTemplate), MAKEINTRESOURCEA(5));
    if (!hResource)
        return nullptr;
    const HGLOBAL hTemplate = ::LoadResource(hInstance, hResource);
    return hTemplate ? static_cast<const DLGTEMPLATE*>(::LockResource(hTemplate)) : nullptr;
}
}

// Selecting all text with EM_SETSEL 0,-1 lets the user overwrite a bad entry at once. Without a
// dialog or control, only the throw happens.
void CDataExchange::Fail(int nIDControl)
{
    if (m_pDlgWnd)
    {
        if (const HWND hControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDControl))
        {
            ::SetFocus(hControl);
            ::SendMessageA(hControl, EM_SETSEL, 0, -1);
        }
    }
    // UpdateData catches this and returns FALSE, so the exchange stops at the first refused
    // control and the members after it keep their values.
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
}

// On reading, text is trimmed before parsing. " 42 " gives 42, while "4x" leaves pEnd on 'x' and
// is refused, as is an empty field.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (!pDX->m_bSaveAndValidate)
    {
        CString str;
        str.Format("%d", value);
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, str);
        return;
    }
    CString str = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    str.Trim();
    char* pEnd = nullptr;
    const long n = std::strtol(str, &pEnd, 10);
    if (str.IsEmpty() || (pEnd && *pEnd) || n < INT_MIN || n > INT_MAX)
    {
        AfxMessageBox("Please enter a whole number.", MB_OK | MB_ICONEXCLAMATION);
        // Fail never returns, so the assignment below runs only for accepted input.
        pDX->Fail(nIDC);
    }
    value = static_cast<int>(n);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND hControl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // BM_GETCHECK gives 0 (unchecked), 1 (checked) or 2 (indeterminate), and the value is stored
    // as it comes.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hControl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hControl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hControl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // Starting at -1 means a group with no checked button reads as -1. When several are checked,
    // the last one wins.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // Buttons are counted in window order (GW_HWNDNEXT), so the group follows the dialog's control
    // order. With three buttons and the second checked, value becomes 1. Writing -1 unchecks all
    // of them.
    int nButton = 0;
    // The group runs from the first button to the next control with WS_GROUP.
    for (HWND h = hControl; h; h = ::GetWindow(h, GW_HWNDNEXT), nButton++)
    {
        if (h != hControl && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP))
            break;
        if (pDX->m_bSaveAndValidate)
        {
            if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = nButton;
        }
        else
            ::SendMessageA(h, BM_SETCHECK, nButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND hControl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    // CB_GETCURSEL yields -1 when nothing is selected. Writing -1 clears the selection.
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(hControl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hControl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    DDX_Text(pDX, nIDC, value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control)
{
    // UpdateData runs more than once (OnInitDialog, OnOK), so the control is subclassed only on
    // the first pass.
    if (!control.m_hWnd)
        control.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

// Checks only when reading. It must follow the DDX call that filled value. Unlike Fail, it does
// not move the focus.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString str;
    str.Format("Please enter a number between %d and %d.", minVal, maxVal);
    AfxMessageBox(str, MB_OK | MB_ICONEXCLAMATION);
    throw CUserException();
}

// Writes the extended dialog header byte by byte in little-endian order. DS_SETFONT is always
// added because the font fields are always written.
CDialogTemplateBuilder::CDialogTemplateBuilder(LPCTSTR pszCaption, DWORD dwStyle, int x, int y, int cx, int cy,
                                               LPCTSTR pszFontName, WORD wPointSize, DWORD dwExStyle)
{
    AppendWord(1);        // version of the extended form
    AppendWord(0xFFFF);   // its signature
    AppendDword(0);       // help id
    AppendDword(dwExStyle);
    AppendDword(dwStyle | DS_SETFONT);
    // Remembers where the control count sits so AddControl can raise it after each control.
    m_nCountOffset = m_arBytes.size();
    AppendWord(0);
    AppendWord(static_cast<WORD>(x));
    AppendWord(static_cast<WORD>(y));
    AppendWord(static_cast<WORD>(cx));
    AppendWord(static_cast<WORD>(cy));
    AppendWord(0);   // no menu
    AppendWord(0);   // the standard dialog class
    AppendString(pszCaption);
    AppendWord(wPointSize);
    AppendWord(FW_NORMAL);
    m_arBytes.push_back(0);   // not italic
    m_arBytes.push_back(DEFAULT_CHARSET);
    AppendString(pszFontName);
}

// Each control record must start on a four-byte boundary. WS_CHILD and WS_VISIBLE are always
// added.
void CDialogTemplateBuilder::AddControl(LPCTSTR pszClass, LPCTSTR pszText, WORD wID, DWORD dwStyle, int x, int y,
                                        int cx, int cy, DWORD dwExStyle)
{
    Align(4);
    AppendDword(0);   // help id
    AppendDword(dwExStyle);
    AppendDword(dwStyle | WS_CHILD | WS_VISIBLE);
    AppendWord(static_cast<WORD>(x));
    AppendWord(static_cast<WORD>(y));
    AppendWord(static_cast<WORD>(cx));
    AppendWord(static_cast<WORD>(cy));
    AppendDword(wID);
    AppendString(pszClass);
    AppendString(pszText);
    AppendWord(0);   // no creation data
    // The pointer is taken only after all appends, because push_back may have moved the buffer.
    // Pointers from GetTemplate likewise become stale after another AddControl.
    WORD* pCount = reinterpret_cast<WORD*>(&m_arBytes[m_nCountOffset]);
    (*pCount)++;
}

void CDialogTemplateBuilder::AppendWord(WORD w)
{
    m_arBytes.push_back(static_cast<BYTE>(w & 0xFF));
    m_arBytes.push_back(static_cast<BYTE>(w >> 8));
}

void CDialogTemplateBuilder::AppendDword(DWORD dw)
{
    AppendWord(static_cast<WORD>(dw & 0xFFFF));
    AppendWord(static_cast<WORD>(dw >> 16));
}

// A null string is written as an empty one. Conversion counts the terminator: "OK" gives nWide 3
// and writes 'O', 'K', 0 as six bytes. If conversion fails, a single zero is written.
void CDialogTemplateBuilder::AppendString(LPCTSTR psz)
{
    const char* pszText = psz ? psz : "";
    const int nWide = ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(nWide > 0 ? nWide : 1), 0);
    ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, wide.data(), nWide);
    for (WCHAR ch : wide)
        AppendWord(static_cast<WORD>(ch));
}

void CDialogTemplateBuilder::Align(size_t nBoundary)
{
    // For example, a size of 38 with boundary 4 gets two zero bytes, making 40.
    while (m_arBytes.size() % nBoundary)
        m_arBytes.push_back(0);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd)
{
    m_pTemplate = pTemplate;
    m_pParentWnd = pParentWnd;
    return pTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    // A template set by InitModalIndirect takes precedence over the resource id.
    const DLGTEMPLATE* pTemplate = m_pTemplate ? m_pTemplate : LoadDialogTemplate(m_nIDTemplate);
    if (!pTemplate)
        return -1;
    // Without a given parent, the main window becomes the owner, but only when it exists and is
    // visible.
    HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!hParent)
    {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain->IsWindow() && pMain->IsWindowVisible())
            hParent = pMain->m_hWnd;
    }
    // m_bModal is TRUE only while DialogBoxIndirectParamA runs, so EndDialog chooses ::EndDialog
    // during that time. The create hook brackets exactly this call.
    m_bModal = TRUE;
    AfxHookWindowCreate(this);
    const INT_PTR nResult = ::DialogBoxIndirectParamA(::GetModuleHandleA(nullptr), pTemplate, hParent, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    m_bModal = FALSE;
    // Gives -1 when there is no template. Otherwise it returns the value passed to EndDialog, for
    // example IDOK or IDCANCEL.
    return nResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    const DLGTEMPLATE* pTemplate = LoadDialogTemplate(nIDTemplate);
    // FALSE when the resource is missing or window creation fails.
    return pTemplate ? CreateIndirect(pTemplate, pParentWnd) : FALSE;
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    AfxHookWindowCreate(this);
    const HWND hWnd = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr), pTemplate,
                                                   pParentWnd ? pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    return hWnd != nullptr;
}

void CDialog::EndDialog(int nResult)
{
    if (!m_hWnd)
        return;
    // Modal dialogs return through the dialog manager, while modeless ones are destroyed outright.
    if (m_bModal)
        ::EndDialog(m_hWnd, nResult);
    else
        DestroyWindow();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;   // the dialog manager gives the focus to the first control
}

void CDialog::OnOK()
{
    // On a refused value the dialog stays open, and Fail has already focused the control where
    // that applied.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Only CUserException is caught; other exceptions from DoDataExchange propagate to the caller.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        DoDataExchange(&dx);
    }
    catch (const CUserException&)
    {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only modeless dialogs need this, so keys like Tab and Enter get dialog navigation inside the
    // application's own message loop.
    if (!m_bModal && m_hWnd && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The result of OnInitDialog goes back to the dialog manager, which uses it to decide on the
    // default focus.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed control or dialog passes messages to its previous window procedure; otherwise
    // default dialog handling applies.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefDlgProcA(m_hWnd, message, wParam, lParam);
}
