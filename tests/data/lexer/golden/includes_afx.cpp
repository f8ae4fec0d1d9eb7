#include <vector>
#include	<sys/types.h>
#include "local.h"
#pragma once
#ifndef GUARD_H
#define GUARD_H
class CDialogSample
{
public:
	//{{AFX_DATA(CDialogSample)
	enum { IDD = 100 };
	int m_nValue;
	//}}AFX_DATA

	//{{AFX_VIRTUAL(CDialogSample)
	protected:
	virtual void DoDataExchange(CDataExchange* pDX);
	//}}AFX_VIRTUAL
};
//}}AFX_DATA without a start
#endif
