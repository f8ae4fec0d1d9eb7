// The edit control's editing rules that need no window: keys, word bounds, tab stops, indentation.
#pragma once

#include <string>
#include <string_view>

#include "editor/text/NUVEditPosition.h"
#include "framework/base/Types.h"
#include "framework/base/VirtualKeys.h"

// Characters of WM_CHAR with a meaning of their own.
constexpr UINT NUV_CHAR_CTRL_L = 12;

// Directions of word navigation.
enum ENUVWordDirection : int
{
    nuvWordLeft = 1,
    nuvWordRight = 2
};

// The kinds of character of word navigation.
enum class ENUVCharKind
{
    WhiteSpace,   // space and tab
    LineEnd,      // CR and LF
    Delimiter,    // one of the 26 delimiters
    Word          // everything else
};

ENUVCharKind NUVGetCharKind(char ch);

// TRUE for the characters that end a typing group (each of them undoes as a step of its own):
// space, tab, CR, LF, the brackets, braces and parentheses, semicolon, full stop, comma and the
// double quote.
BOOL NUVIsTypingGroupBreak(char ch);

// The bounds of the word at a 1-based character position of one row's text, for navigation and
// deletion by words (a double-byte character counts once). Going left the character before the
// position decides, going right the character at it; a run of blanks going left is passed over to
// the word before it, unless it reaches the row's start. Going right from the row's end (the line
// end) the result is the empty range at the end with the white-space flag set.
// nStart and nEnd receive 1-based positions (nStart <= nEnd); FALSE only for an empty result going
// left at the row's start.
BOOL NUVGetWordBounds(std::string_view text, int nDirection, int nCharPos, int& nStart, int& nEnd, BOOL& bWhiteSpace);

// Tab stops are the display columns 1 + k * tab size.
// The first tab stop after a display column.
int NUVNextTabStop(int nDisplayCol, int nTabSize);
// The last tab stop before a display column (at least 1).
int NUVPrevTabStop(int nDisplayCol, int nTabSize);

// The leading blanks of a row up to a character position: their width in display columns, as
// whole tabs and the spaces left over.
struct NUV_INDENTATION
{
    int nWidth = 0;    // display columns
    int nTabs = 0;
    int nSpaces = 0;
};
NUV_INDENTATION NUVMeasureIndentation(std::string_view text, int nTabSize, int nUpToCharPos);
// The text of an indentation: its tabs and spaces, or only spaces with bSpacesOnly.
std::string NUVIndentationText(int nTabs, int nSpaces, int nTabSize, BOOL bSpacesOnly);

// Smart tab: with nSpaces blanks directly before the caret at display column nCol, how many tabs
// replace those blanks so that the text before them keeps its place (the tab stops after the
// blanks' start up to the caret).
int NUVSmartTabCount(int nCol, int nSpaces, int nTabSize);

// Where a drop place (character position) stands once the moved selection between posStart and
// posEnd (stream mode, character positions, posStart before posEnd) is deleted.
NUV_EDIT_POSITION NUVShiftDropPos(const NUV_EDIT_POSITION& posDrop, const NUV_EDIT_POSITION& posStart, const NUV_EDIT_POSITION& posEnd);
// The same for a column block between display columns nLeft and nRight (exclusive) of rows
// nTop..nBottom; the drop is given in display columns.
NUV_EDIT_POSITION NUVShiftDropPosBlock(const NUV_EDIT_POSITION& posDrop, int nTop, int nBottom, int nLeft, int nRight);
