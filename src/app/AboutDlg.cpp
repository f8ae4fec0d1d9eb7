/*
 * About box built from IDD_ABOUTBOX, centred when it initialises.
 */
#include "app/AboutDlg.h"

#include "app/Resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}
