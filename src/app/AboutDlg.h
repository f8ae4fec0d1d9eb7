// CAboutDlg: the About box with the program's name and version.
#pragma once

#include "framework/win/Dialog.h"

class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
    BOOL OnInitDialog() override;
};
