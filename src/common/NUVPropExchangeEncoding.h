// The text forms in which the property exchange stores values in ini files and registry strings.
#pragma once

#include <vector>

#include "framework/base/Geometry.h"
#include "framework/base/String.h"

namespace NUVPropExchangeEncoding
{
// "\\" for a backslash, "\n", "\r" and "\t" for line feed, carriage return and tab.
CString EscapeIniString(const CString& strText);
// Reverses EscapeIniString in one pass from left to right, so that every escaped text reads back
// exactly ("C:\\new" is a backslash followed by "new", never a line break). A backslash before any
// other character, or at the end, stays as it is.
CString UnescapeIniString(const CString& strText);

// Each byte as two capital letters: 'A' + low nibble, then 'A' + high nibble (0x1F -> "PB").
CString EncodeBlobLetters(const BYTE* pData, size_t nBytes);
// FALSE (data emptied) when the text has an odd length or a letter outside 'A'..'P'.
BOOL DecodeBlobLetters(const CString& strText, std::vector<BYTE>& data);

// "%i, %i" and "%i, %i, %i, %i".
CString FormatSize(const CSize& sz);
CString FormatRect(const CRect& rc);
// Exactly two (four) decimal integers separated by commas, with optional spaces; FALSE otherwise or
// when a number does not fit in 32 bits.
BOOL ParseSize(const CString& strText, CSize& sz);
BOOL ParseRect(const CString& strText, CRect& rc);
// A whole decimal integer (optional sign and spaces); FALSE otherwise or out of 32-bit range.
BOOL ParseInt(const CString& strText, int& n);
// A whole floating-point number; FALSE otherwise.
BOOL ParseDouble(const CString& strText, double& d);
}
