// CDialog: modal and modeless dialogs from resource templates or templates built in memory.
#pragma once

#include <vector>

#include "framework/win/Wnd.h"

class CDialog;

// Moves values between a dialog's controls and its members (DoDataExchange).
class CDataExchange
{
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    // Stops the exchange: the control with the bad value gets the focus.
    [[noreturn]] void Fail(int nIDControl);

    BOOL m_bSaveAndValidate;   // TRUE: from the controls into the members
    CDialog* m_pDlgWnd;
};

// Thrown by CDataExchange::Fail after the user was told what is wrong.
struct CUserException
{
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A whole number; on reading, anything else is refused with a message.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button of the group that starts at nIDC (-1: none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Attaches the control to a CWnd object (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& control);
// Refuses (with a message) a number outside min..max.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);

// Builds a dialog template in memory (extended form): a header, then controls.
class CDialogTemplateBuilder
{
public:
    CDialogTemplateBuilder(LPCTSTR pszCaption, DWORD dwStyle, int x, int y, int cx, int cy, LPCTSTR pszFontName,
                           WORD wPointSize, DWORD dwExStyle = 0);
    // A control of a system class given by name ("BUTTON", "EDIT", ...) at dialog-unit coordinates.
    void AddControl(LPCTSTR pszClass, LPCTSTR pszText, WORD wID, DWORD dwStyle, int x, int y, int cx, int cy, DWORD dwExStyle = 0);
    const DLGTEMPLATE* GetTemplate() const { return reinterpret_cast<const DLGTEMPLATE*>(m_arBytes.data()); }

private:
    void AppendWord(WORD w);
    void AppendDword(DWORD dw);
    void AppendString(LPCTSTR psz);
    void Align(size_t nBoundary);

    std::vector<BYTE> m_arBytes;
    size_t m_nCountOffset = 0;
};

// A dialog box. Modal dialogs run in DoModal; modeless ones are created with Create and end
// with their window (EndDialog destroys it).
class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // A modal dialog whose template lives in memory (the caller keeps it alive while the dialog runs).
    BOOL InitModalIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DLGTEMPLATE* pTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    BOOL IsModal() const { return m_bModal; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange*) {}
    // Runs DoDataExchange; FALSE when a value was refused.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    UINT m_nIDTemplate = 0;
    const DLGTEMPLATE* m_pTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    BOOL m_bModal = FALSE;

    DECLARE_MESSAGE_MAP()
};
