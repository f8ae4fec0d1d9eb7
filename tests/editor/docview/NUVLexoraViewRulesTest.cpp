// Pane synchronisation decisions, the title's modified mark and the parse-time trace.
#include <gtest/gtest.h>

#include "editor/docview/NUVLexoraViewRules.h"

TEST(LexoraViewRulesTest, PanesShareRowsAlongARowAndColumnsAlongAColumn)
{
    // A default NUV_PANE_SYNC is the "nothing to do" answer; the cases compare whole values, so
    // every one of its four flags counts.
    const NUV_PANE_SYNC none;
    const NUV_PANE_SYNC top{true, false, true, true};
    const NUV_PANE_SYNC offset{false, true, true, true};
    const NUV_PANE_SYNC repaint{false, false, true, false};
    // Whenever either pane is -1 the result is this value, whatever the change code is.
    const NUV_PANE_SYNC outside{false, false, true, true};
    const struct
    {
        int nPane, nSender, nWhat;
        NUV_PANE_SYNC expected;
    } arCases[] = {
        {0xE900, 0xE901, 1, top},       {0xE901, 0xE900, 3, top},     {0xE910, 0xE911, 7, top},
        {0xE900, 0xE901, 2, none},      {0xE900, 0xE910, 2, offset},  {0xE911, 0xE901, 3, offset},
        {0xE900, 0xE910, 1, none},      {0xE900, 0xE911, 7, repaint}, {0xE901, 0xE910, 3, none},
        {-1, 0xE900, 1, outside},       {0xE900, -1, 7, outside},
    };
    // Each case names a pane, the pane that sent the change and the change code. The same pair can
    // give different answers for different codes, e.g. 0xE900 after 0xE901 gives top for code 1
    // but none for code 2.
    for (const auto& c : arCases)
        EXPECT_EQ(NUVDecidePaneSync(c.nPane, c.nSender, c.nWhat), c.expected)
            << std::hex << c.nPane << " after " << c.nSender << " changed " << c.nWhat;
}

TEST(LexoraViewRulesTest, TheModifiedMarkAndTheTraceComeAndGoInTheTitle)
{
    const struct
    {
        const char* pszTitle;
        BOOL bModified;
        const char* pszExpected;
    } arMarks[] = {
        {"a.cpp", TRUE, "a.cpp *"}, {"a.cpp *", TRUE, "a.cpp *"}, {"a.cpp *", FALSE, "a.cpp"},
        {"a.cpp", FALSE, "a.cpp"},  {"*x", FALSE, "*x"},
    };
    // Only a trailing " *" counts as the mark: "*x" keeps its star when the mark is cleared, and
    // setting the mark twice adds it once.
    for (const auto& c : arMarks)
        EXPECT_EQ(NUVTitleWithModifiedMark(c.pszTitle, c.bModified), c.pszExpected) << c.pszTitle;

    const struct
    {
        const char* pszTitle;
        const char* pszExpected;
    } arCuts[] = {
        {"a.cpp *  :.: *** Parser Started", "a.cpp"},
        {"a.cpp :.:  Parsing time(0.1 sec).", "a.cpp"},
        {"a.cpp *", "a.cpp *"},
        {"a.cpp", "a.cpp"},
    };
    // Cutting the trace from its ":.:" separator also drops a modified mark in front of it, while
    // a title with no trace is returned unchanged, mark included.
    for (const auto& c : arCuts)
        EXPECT_EQ(NUVTitleWithoutTrace(c.pszTitle), c.pszExpected) << c.pszTitle;

    CString strTitle = NUVTitleWithTrace("a.cpp", TRUE, "*** Parser Started");
    EXPECT_EQ(strTitle, "a.cpp *  :.: *** Parser Started");
    // A second trace replaces the first instead of being appended.
    strTitle = NUVTitleWithTrace(strTitle, TRUE, " Parsing time(1.250 sec).");
    EXPECT_EQ(strTitle, "a.cpp *  :.:  Parsing time(1.250 sec).");
    // Clearing the mark on a traced title removes the trace as well, leaving the bare name.
    EXPECT_EQ(NUVTitleWithModifiedMark(strTitle, FALSE), "a.cpp") << "undone to the saved state";
    EXPECT_EQ(NUVTitleWithTrace(strTitle, FALSE, ""), "a.cpp");
}

TEST(LexoraViewRulesTest, TheTraceReportsStartProgressAtMostTwiceASecondAndTheEnd)
{
    // One tracker runs through the whole table, because whether an event is reported depends on
    // the times of the events before it.
    CNUVParseTrace trace;
    const struct
    {
        int nEvent, nBlockRow;
        DWORD dwFlags, dwNow;
        bool bChanged;
        const char* pszMessage;
    } arEvents[] = {
        {1, 0, 0, 1000, true, "*** Parser Started"},
        {2, 50, 0, 1200, true, " Parsing time(0.2 sec). Line(50)."},
        {2, 90, 0, 1500, false, ""},   // 300 ms after the last progress
        {2, 0, 0, 1800, true, ""},      // no block: no message
        {2, 120, 0, 1900, true, " Parsing time(0.9 sec). Line(120)."},
        {3, 0, 0x200, 2250, true, " Parsing time(1.250 sec)."},
        {1, 0, 0, 5000, true, "*** Parser Started"},
        {3, 0, 0, 5004, true, " Parsing time(0.004 sec)."},
        {3, 0, 0x100, 5010, true, ""},   // stopped before the end
        {1, 0, 0, 100, true, "*** Parser Started"},
        {3, 0, 0, 40, true, " Parsing time(0.060 sec)."},   // the tick count went round
    };
    // Progress is timed from the last reported progress: at 1500 only 300 ms have passed since
    // 1200, so nothing changes. At 1800 a block row of 0 changes the title without a message and
    // does not restart the clock, so 1900, 700 ms after 1200, is reported. Progress shows seconds
    // since the start to one decimal, e.g. 1900 - 1000 gives 0.9, and the end shows three
    // decimals, e.g. 2250 - 1000 gives 1.250.
    for (const auto& e : arEvents)
    {
        bool bChanged = false;
        const CString strMessage = trace.OnParserEvent(e.nEvent, e.nBlockRow, e.dwFlags, e.dwNow, bChanged);
        EXPECT_EQ(bChanged, e.bChanged) << "event " << e.nEvent << " at " << e.dwNow;
        EXPECT_EQ(strMessage, e.pszMessage) << "event " << e.nEvent << " at " << e.dwNow;
    }
}

TEST(LexoraViewRulesTest, DropEffectsFollowTheDataTheKeysAndWhatTheSourceAllows)
{
    // Most sources allow both effects, so the choice then comes from the data, the view and the
    // Ctrl key.
    constexpr DWORD kBoth = kNUVDropCopy | kNUVDropMove;
    const struct
    {
        const char* pszName;
        NUV_DROP_QUERY query;
        DWORD dwExpected;
    } arCases[] = {
        {"text moves", {TRUE, FALSE, TRUE, FALSE, kBoth}, kNUVDropMove},
        {"text with Ctrl copies", {TRUE, FALSE, TRUE, TRUE, kBoth}, kNUVDropCopy},
        {"read-only takes no text", {TRUE, FALSE, FALSE, FALSE, kBoth}, kNUVDropNone},
        {"read-only takes no copy either", {TRUE, FALSE, FALSE, TRUE, kBoth}, kNUVDropNone},
        {"a copy-only source is copied", {TRUE, FALSE, TRUE, FALSE, kNUVDropCopy}, kNUVDropCopy},
        {"a move-only source is moved with Ctrl", {TRUE, FALSE, TRUE, TRUE, kNUVDropMove}, kNUVDropMove},
        {"a source allowing only links", {TRUE, FALSE, TRUE, FALSE, 4}, kNUVDropNone},
        {"files are copied", {FALSE, TRUE, TRUE, FALSE, kBoth}, kNUVDropCopy},
        {"files open in a read-only view too", {FALSE, TRUE, FALSE, FALSE, kBoth}, kNUVDropCopy},
        {"files are never moved", {FALSE, TRUE, TRUE, FALSE, kNUVDropMove}, kNUVDropNone},
        {"a format the editor does not read", {FALSE, FALSE, TRUE, FALSE, kBoth}, kNUVDropNone},
    };
    // Text needs a writable view and takes Ctrl as copy. When the source allows only one of copy
    // and move, that one is used whatever the key. Files are always copied, even into a read-only
    // view, and give no effect when the source allows only moving.
    for (const auto& c : arCases)
        EXPECT_EQ(NUVDecideDropEffect(c.query), c.dwExpected) << c.pszName;
}

TEST(LexoraViewRulesTest, TheCaretOverTheEdgeRowsOfADragScrollsOneRowOnwards)
{
    // 20 rows fit; the document has 100.
    EXPECT_EQ(NUVDragOverRow(30, 1, 20, 100), 29) << "first row on screen: one higher";
    // The second argument is the caret's place on screen, so 20 of 20 visible rows is the last
    // one, and 49 becomes 50.
    EXPECT_EQ(NUVDragOverRow(49, 20, 20, 100), 50) << "last row on screen: one lower";
    EXPECT_EQ(NUVDragOverRow(40, 11, 20, 100), 40) << "in between: the row itself";
    EXPECT_EQ(NUVDragOverRow(1, 1, 20, 100), 1) << "never above the first row";
    EXPECT_EQ(NUVDragOverRow(100, 20, 20, 100), 100) << "never below the last row";
    // With a document of no rows the result is still row 1.
    EXPECT_EQ(NUVDragOverRow(1, 1, 1, 0), 1) << "an empty document";
}

TEST(LexoraViewRulesTest, TheSourceOfADragFinishesByWhereItLanded)
{
    const struct
    {
        const char* pszName;
        BOOL bInBuffer, bOnSelection, bDropped;
        DWORD dwEffect;
        BOOL bMoved;
        ENUVDragEnd eExpected;
    } arCases[] = {
        {"moved within the buffer", TRUE, FALSE, TRUE, kNUVDropMove, TRUE, ENUVDragEnd::DropInBuffer},
        {"copied within the buffer", TRUE, FALSE, TRUE, kNUVDropCopy, TRUE, ENUVDragEnd::DropInBuffer},
        {"moved to another program", FALSE, FALSE, TRUE, kNUVDropMove, TRUE, ENUVDragEnd::DeleteHere},
        {"copied to another program", FALSE, FALSE, TRUE, kNUVDropCopy, TRUE, ENUVDragEnd::Nothing},
        {"cancelled after a drag", FALSE, FALSE, FALSE, kNUVDropNone, TRUE, ENUVDragEnd::RestoreCaret},
        {"a click without a drag", FALSE, FALSE, FALSE, kNUVDropNone, FALSE, ENUVDragEnd::ClickThrough},
        {"dropped back on the selection", FALSE, TRUE, FALSE, kNUVDropNone, TRUE, ENUVDragEnd::ClickThrough},
        {"a drop the system reports without effect", TRUE, FALSE, TRUE, kNUVDropNone, TRUE, ENUVDragEnd::RestoreCaret},
    };
    // A move out to another program deletes the text here, but a copy there leaves it alone. A
    // drop on the selection counts as a click even after the mouse moved. A drop reported inside
    // the buffer with no effect restores the caret instead of dropping.
    for (const auto& c : arCases)
        EXPECT_EQ(NUVDecideDragEnd(c.bInBuffer, c.bOnSelection, c.bDropped, c.dwEffect, c.bMoved), c.eExpected) << c.pszName;
}
