// The caption of a document's tab from its window title.
#pragma once

#include "framework/base/String.h"

// The title without the parse trace (from " :.: " on), trailing blanks trimmed: "main.cpp * :.: 3 ms"
// gives "main.cpp *" (the modified mark stays), "main.cpp" stays as it is.
CString NUVTabCaptionFromTitle(const CString& strTitle);
// The caption as a menu item shows it: every '&' doubled.
CString NUVTabCaptionForMenu(const CString& strCaption);
