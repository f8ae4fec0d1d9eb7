// What the editor's views decide without a window: keeping splitter panes in step, and the
// document title with its modified mark and parse-time trace.
#pragma once

#include "framework/base/String.h"
#include "framework/base/Types.h"

// What a view does when another view of its document scrolled or its text changed.
struct NUV_PANE_SYNC
{
    bool bTakeTopRow = false;         // the sender's top row (same pane row)
    bool bTakeScrollOffset = false;   // the sender's horizontal offset (same pane column)
    bool bRepaint = false;            // repaint (at once when it took a position)
    bool bUpdateScrollBars = false;

    friend bool operator==(const NUV_PANE_SYNC&, const NUV_PANE_SYNC&) = default;
};

// Pane child ids start here: id - first = 16 x row + column.
constexpr int kNUVFirstPaneId = 0xE900;

// nPaneId and nSenderPaneId are the child ids of the two views when both are panes of one
// splitter, else -1; nWhatChanged is 1 rows, 2 columns, 3 both or 7 text and position.
NUV_PANE_SYNC NUVDecidePaneSync(int nPaneId, int nSenderPaneId, int nWhatChanged);

// Effects of dropping data on a view, with the system's values.
constexpr DWORD kNUVDropNone = 0;
constexpr DWORD kNUVDropCopy = 1;
constexpr DWORD kNUVDropMove = 2;

// What is dragged over a view and where it stands.
struct NUV_DROP_QUERY
{
    BOOL bText = FALSE;       // the data offers text the editor reads
    BOOL bFiles = FALSE;      // the data offers dropped files
    BOOL bCanEdit = TRUE;     // the view's text may change (not read-only)
    BOOL bCtrl = FALSE;       // Ctrl is held
    DWORD dwAllowed = kNUVDropCopy | kNUVDropMove;   // what the source allows
};

// The effect a view answers while data is dragged over it or dropped: files are copied (opened);
// text is moved, or copied with Ctrl, and only into a text that may change; an effect the source
// does not allow gives way to the other one when that is allowed. kNUVDropNone otherwise.
DWORD NUVDecideDropEffect(const NUV_DROP_QUERY& query);

// The row the caret goes to while text is dragged over a view: over the first row on screen one
// row higher, over the last one one row lower (which scrolls the view), within 1 .. nRowCount.
// nVisibleRow is the 1-based row on screen under the mouse, nScreenRows the rows that fit.
int NUVDragOverRow(int nRow, int nVisibleRow, int nScreenRows, int nRowCount);

// What the view that started a drag of its selection does once the drag is over.
enum class ENUVDragEnd
{
    DropInBuffer,   // dropped in a view of the same buffer: the source control moves or copies it
    DeleteHere,     // moved to another document or program: the selection is deleted here
    RestoreCaret,   // nothing dropped after a real drag: the caret goes back to the selection's start
    ClickThrough,   // a click without a drag, or a drop on the selection itself: unselect, caret to the mouse
    Nothing         // copied elsewhere: nothing changes here
};

// bInBuffer: a view of the source buffer recorded the drop; bOnSelection: the drop fell on the
// dragged selection; bDropped: the system reported a drop with dwEffect; bMoved: the mouse left
// the place where the drag began.
ENUVDragEnd NUVDecideDragEnd(BOOL bInBuffer, BOOL bOnSelection, BOOL bDropped, DWORD dwEffect, BOOL bMoved);

// The separator between a document's title and its parse-time trace.
constexpr const char* c_pszTitleTraceSeparator = " :.: ";

// The title after the document became modified or not: " *" is appended once; going back to
// unmodified cuts the title before the blank that precedes its "*".
CString NUVTitleWithModifiedMark(const CString& strTitle, BOOL bModified);

// The document's title without a trace: cut at the separator and, when one was found, at the
// first "*", trailing blanks trimmed.
CString NUVTitleWithoutTrace(const CString& strTitle);

// The title that shows a trace message: the title without its old trace, " * " when modified,
// and the separator with the message when the message is not empty.
CString NUVTitleWithTrace(const CString& strTitle, BOOL bModified, const CString& strMessage);

// The parse-time trace of one view: turns parser events into the message the title shows.
class CNUVParseTrace
{
public:
    static constexpr DWORD kProgressIntervalMs = 500;

    // Event 1 started, 2 progress (nBlockStartRow > 0 when the event carries a block), 3 ended
    // (dwResultFlags). bChanged is false when the title stays as it is (progress too soon).
    CString OnParserEvent(int nEvent, int nBlockStartRow, DWORD dwResultFlags, DWORD dwNow, bool& bChanged);

private:
    DWORD m_dwParseStartTick = 0;
    DWORD m_dwLastProgressTick = 0;
};
