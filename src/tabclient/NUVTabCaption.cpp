/*
 * Derives a tab caption from a window title by cutting from the " :.: " marker on and trimming,
 * and doubles '&' for menu text.
 */
#include "tabclient/NUVTabCaption.h"

CString NUVTabCaptionFromTitle(const CString& strTitle)
{
    CString strCaption = strTitle;
    const int nTrace = strCaption.Find(" :.: ");
    if (nTrace >= 0)
        strCaption = strCaption.Left(nTrace);
    strCaption.TrimRight();
    return strCaption;
}

CString NUVTabCaptionForMenu(const CString& strCaption)
{
    CString strText = strCaption;
    strText.Replace("&", "&&");
    return strText;
}
