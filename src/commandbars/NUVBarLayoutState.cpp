/*
 * Saves and restores the docking layout of bars in profile sections named from the profile name.
 * "-Summary" holds the bar count and screen size, each "-Bar<n>" holds one bar's record, and each
 * "-DockBar<n>" holds the bar ids of one dock in row order. The status bar's entries go in the
 * section named by the profile name itself. Load checks every value against fixed limits; on any
 * failure it resets the layout to defaults and keeps only the caller's status-bar settings.
 * FitToScreen rescales saved positions when the screen size differs from the one saved.
 */
#include "commandbars/NUVBarLayoutState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

#include "framework/base/Profile.h"

namespace
{
CString SectionName(LPCTSTR pszFormat, LPCTSTR pszProfileName, int nIndex = 0)
{
    CString str;
    str.Format(pszFormat, pszProfileName, nIndex);
    return str;
}

int ReadInt(INUVProfile& profile, const CString& strSection, LPCTSTR pszEntry, int nDefault)
{
    return static_cast<int>(profile.GetProfileInt(strSection, pszEntry, nDefault));
}

// Range checks for ReadRecord and Load. A coordinate must lie within ±NUV_BARLAYOUT_MAX_COORD, and
// a client size must also be non-negative.
BOOL IsFlag(int n) { return n == 0 || n == 1; }
BOOL IsCoord(int n) { return n >= -NUV_BARLAYOUT_MAX_COORD && n <= NUV_BARLAYOUT_MAX_COORD; }
BOOL IsPoint(const CPoint& pt) { return IsCoord(pt.x) && IsCoord(pt.y); }
BOOL IsRect(const CRect& rc) { return IsCoord(rc.left) && IsCoord(rc.top) && IsCoord(rc.right) && IsCoord(rc.bottom); }
BOOL IsClientSize(const CSize& sz) { return sz.cx >= 0 && sz.cy >= 0 && IsCoord(sz.cx) && IsCoord(sz.cy); }

void WriteRecord(INUVProfile& profile, const CString& strSection, const NUV_BAR_STATE& bar)
{
    // The section is wiped first, so entries from an earlier save, such as dialog bar sizes, do
    // not survive.
    profile.WriteProfileString(strSection, nullptr, nullptr);
    profile.WriteProfileInt(strSection, "BarID", static_cast<int>(bar.nBarID));
    // Entries equal to ReadRecord's defaults are left out and read back as those defaults: visible
    // 1, floating 0, position -1, no last width.
    if (!bar.bVisible)
        profile.WriteProfileInt(strSection, "Visible", 0);
    if (bar.bFloating)
        profile.WriteProfileInt(strSection, "Floating", bar.bFloating);
    if (bar.ptPos.x != -1)
        profile.WriteProfileInt(strSection, "XPos", bar.ptPos.x);
    if (bar.ptPos.y != -1)
        profile.WriteProfileInt(strSection, "YPos", bar.ptPos.y);
    if (bar.nMRUWidth != NUV_BARLAYOUT_NO_MRUWIDTH)
        profile.WriteProfileInt(strSection, "MRUWidth", bar.nMRUWidth);
    profile.WriteProfileInt(strSection, "MRUDockID", bar.nMRUDockID);
    profile.WriteProfileInt(strSection, "MRUDockLeftPos", bar.rcMRUDockPos.left);
    profile.WriteProfileInt(strSection, "MRUDockTopPos", bar.rcMRUDockPos.top);
    profile.WriteProfileInt(strSection, "MRUDockRightPos", bar.rcMRUDockPos.right);
    profile.WriteProfileInt(strSection, "MRUDockBottomPos", bar.rcMRUDockPos.bottom);
    profile.WriteProfileInt(strSection, "MRUFloatXPos", bar.ptMRUFloatPos.x);
    profile.WriteProfileInt(strSection, "MRUFloatYPos", bar.ptMRUFloatPos.y);
    profile.WriteProfileInt(strSection, "DialogBar", bar.bDialogBar);
    if (bar.bDialogBar)
    {
        profile.WriteProfileInt(strSection, "DialogBarDockingClientCx", bar.szDockingClient.cx);
        profile.WriteProfileInt(strSection, "DialogBarDockingClientCy", bar.szDockingClient.cy);
        profile.WriteProfileInt(strSection, "DialogBarFloatingClientCx", bar.szFloatingClient.cx);
        profile.WriteProfileInt(strSection, "DialogBarFloatingClientCy", bar.szFloatingClient.cy);
    }
}

// FALSE when the record holds a value no toolbar can have.
BOOL ReadRecord(INUVProfile& profile, const CString& strSection, NUV_BAR_STATE& bar)
{
    const int nBarID = ReadInt(profile, strSection, "BarID", 0);
    // A missing or zero id means there is no usable record, and ids above NUV_BARLAYOUT_MAX_BARID
    // are refused.
    if (nBarID <= 0 || static_cast<UINT>(nBarID) > NUV_BARLAYOUT_MAX_BARID)
        return FALSE;
    bar.nBarID = static_cast<UINT>(nBarID);
    bar.bVisible = ReadInt(profile, strSection, "Visible", 1);
    bar.bFloating = ReadInt(profile, strSection, "Floating", 0);
    bar.ptPos.x = ReadInt(profile, strSection, "XPos", -1);
    bar.ptPos.y = ReadInt(profile, strSection, "YPos", -1);
    bar.nMRUWidth = ReadInt(profile, strSection, "MRUWidth", NUV_BARLAYOUT_NO_MRUWIDTH);
    bar.nMRUDockID = ReadInt(profile, strSection, "MRUDockID", 0);
    bar.rcMRUDockPos.left = ReadInt(profile, strSection, "MRUDockLeftPos", 0);
    bar.rcMRUDockPos.top = ReadInt(profile, strSection, "MRUDockTopPos", 0);
    bar.rcMRUDockPos.right = ReadInt(profile, strSection, "MRUDockRightPos", 0);
    bar.rcMRUDockPos.bottom = ReadInt(profile, strSection, "MRUDockBottomPos", 0);
    bar.ptMRUFloatPos.x = ReadInt(profile, strSection, "MRUFloatXPos", 0);
    bar.ptMRUFloatPos.y = ReadInt(profile, strSection, "MRUFloatYPos", 0);
    bar.bDialogBar = ReadInt(profile, strSection, "DialogBar", 0);
    // Client sizes are read only for dialog bars; other bars keep whatever the caller's bar
    // already held.
    if (bar.bDialogBar == 1)
    {
        bar.szDockingClient.cx = ReadInt(profile, strSection, "DialogBarDockingClientCx", 200);
        bar.szDockingClient.cy = ReadInt(profile, strSection, "DialogBarDockingClientCy", 200);
        bar.szFloatingClient.cx = ReadInt(profile, strSection, "DialogBarFloatingClientCx", 200);
        bar.szFloatingClient.cy = ReadInt(profile, strSection, "DialogBarFloatingClientCy", 200);
    }
    // Flags must be exactly 0 or 1, and the last dock id must index one of the NUV_BARLAYOUT_DOCKS
    // lists. The last width may reach NUV_BARLAYOUT_NO_MRUWIDTH, so the unset value that
    // WriteRecord omits still passes.
    return IsFlag(bar.bVisible) && IsFlag(bar.bFloating) && IsFlag(bar.bDialogBar) && IsPoint(bar.ptPos) &&
           bar.nMRUWidth >= 0 && bar.nMRUWidth <= std::max(NUV_BARLAYOUT_NO_MRUWIDTH, NUV_BARLAYOUT_MAX_COORD) &&
           bar.nMRUDockID >= 0 && bar.nMRUDockID < NUV_BARLAYOUT_DOCKS && IsRect(bar.rcMRUDockPos) &&
           IsPoint(bar.ptMRUFloatPos) && IsClientSize(bar.szDockingClient) && IsClientSize(bar.szFloatingClient);
}

void WriteDockList(INUVProfile& profile, const CString& strSection, const std::vector<UINT>& arIDs)
{
    // An id of 0 ends a row. A list with no real bar leaves the section empty, and that reads back
    // as a count of 0.
    profile.WriteProfileString(strSection, nullptr, nullptr);
    BOOL bAnyBar = FALSE;
    for (UINT nID : arIDs)
        bAnyBar = bAnyBar || nID != 0;
    if (!bAnyBar)
        return;
    int nWritten = 0;
    BOOL bLastWasBreak = FALSE;
    for (UINT nID : arIDs)
    {
        // Example: ids {5, 0, 0, 7, 0} are written as Bar#0=5, Bar#1=0, Bar#2=7, Bar#3=0, with
        // Bars=4.
        if (nID == 0 && bLastWasBreak)
            continue;   // consecutive row ends are written once
        bLastWasBreak = nID == 0;
        CString strEntry;
        strEntry.Format("Bar#%d", nWritten++);
        profile.WriteProfileInt(strSection, strEntry, static_cast<int>(nID));
    }
    profile.WriteProfileInt(strSection, "Bars", nWritten);
}

// FALSE when the list claims more entries than a dock bar can hold or names an impossible id.
// Ids already placed (in this or an earlier list) are dropped, with the row end they would leave.
BOOL ReadDockList(INUVProfile& profile, const CString& strSection, std::set<UINT>& setPlaced, std::vector<UINT>& arIDs)
{
    arIDs.clear();
    const int nCount = ReadInt(profile, strSection, "Bars", 0);
    // The count is checked before any entry is read.
    if (nCount < 0 || nCount > NUV_BARLAYOUT_MAX_BARS)
        return FALSE;
    for (int i = 0; i < nCount; i++)
    {
        CString strEntry;
        strEntry.Format("Bar#%d", i);
        const int nID = ReadInt(profile, strSection, strEntry, 0);
        if (nID < 0 || static_cast<UINT>(nID) > NUV_BARLAYOUT_MAX_BARID)
            return FALSE;
        if (nID == 0)
        {
            // Row ends are kept only after a bar, so a leading 0 is dropped and repeated zeros
            // collapse to one.
            if (!arIDs.empty() && arIDs.back() != 0)
                arIDs.push_back(0);
            continue;
        }
        // setPlaced is shared by all the dock lists, so a bar listed twice keeps only its first
        // place. Example: {0, 3, 3, 0, 4}, with 3 not yet placed, reads as {3, 0, 4, 0}.
        if (setPlaced.insert(static_cast<UINT>(nID)).second)
            arIDs.push_back(static_cast<UINT>(nID));
    }
    if (!arIDs.empty() && arIDs.back() != 0)
        arIDs.push_back(0);
    return TRUE;
}

void WriteStatusBar(INUVProfile& profile, const CString& strSection, const NUV_STATUSBAR_STATE& status)
{
    // "StatusBar" 0 is written only for a status bar that is present but hidden. Otherwise the
    // entry is removed, and ReadStatusBar then reads 1.
    if (status.bPresent && !status.bVisible)
        profile.WriteProfileInt(strSection, "StatusBar", 0);
    else
        profile.WriteProfileString(strSection, "StatusBar", nullptr);
    if (!status.bPresent || !status.bAllowCustomize)
    {
        profile.WriteProfileString(strSection, "StatusBarPanes", nullptr);
        return;
    }
    CString strPanes;
    // Panes become "id=visible" pairs joined by '\n', for example "100=1\n101=0".
    for (const auto& [nID, bVisible] : status.arPanes)
    {
        CString strPair;
        strPair.Format("%i=%i", static_cast<int>(nID), bVisible ? 1 : 0);
        if (!strPanes.IsEmpty())
            strPanes += "\n";
        strPanes += strPair;
    }
    profile.WriteProfileString(strSection, "StatusBarPanes", strPanes);
}

// Panes that do not parse are skipped; the bar's own panes decide which ids count.
void ReadStatusBar(INUVProfile& profile, const CString& strSection, NUV_STATUSBAR_STATE& status)
{
    status.bVisible = ReadInt(profile, strSection, "StatusBar", 1) != 0;
    status.arPanes.clear();
    if (!status.bAllowCustomize)
        return;
    const CString strPanes = profile.GetProfileString(strSection, "StatusBarPanes", "");
    int nStart = 0;
    // At most NUV_BARLAYOUT_MAX_BARS panes are taken.
    while (nStart < strPanes.GetLength() && status.arPanes.size() < static_cast<size_t>(NUV_BARLAYOUT_MAX_BARS))
    {
        int nEnd = strPanes.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = strPanes.GetLength();
        const CString strPair = strPanes.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        unsigned int nID = 0;
        int nVisible = 0;
        char chEnd = 0;
        // The scan must return exactly 2: trailing text is caught by %c and makes it 3, so "12=1x"
        // is skipped. Any visibility other than 0 or 1 is skipped too.
        if (std::sscanf(strPair, "%u=%i%c", &nID, &nVisible, &chEnd) == 2 && IsFlag(nVisible))
            status.arPanes.emplace_back(nID, nVisible);
    }
}

int Scale(int n, int nNow, int nSaved)
{
    // The product is formed in 64 bits so it cannot overflow. For example, x 640 saved at width
    // 1280 becomes 960 at width 1920.
    return static_cast<int>(static_cast<int64_t>(n) * nNow / nSaved);
}
}

namespace NUVBarLayout
{
void Save(INUVProfile& profile, LPCTSTR pszProfileName, const NUV_BAR_LAYOUT& layout)
{
    const CString strSummary = SectionName("%s-Summary", pszProfileName);
    // The old count is read before the summary is rewritten, so surplus "-Bar<n>" sections from a
    // larger earlier save can be removed.
    const int nOldCount = ReadInt(profile, strSummary, "Bars", 0);
    const int nCount = static_cast<int>(std::min<size_t>(layout.arBars.size(), NUV_BARLAYOUT_MAX_BARS));
    for (int i = 0; i < nCount; i++)
        WriteRecord(profile, SectionName("%s-Bar%d", pszProfileName, i), layout.arBars[i]);
    for (int i = nCount; i < std::min(nOldCount, NUV_BARLAYOUT_MAX_BARS); i++)
        profile.WriteProfileString(SectionName("%s-Bar%d", pszProfileName, i), nullptr, nullptr);
    // Clearing the summary drops stale entries before the count and screen size are written.
    profile.WriteProfileString(strSummary, nullptr, nullptr);
    profile.WriteProfileInt(strSummary, "Bars", nCount);
    profile.WriteProfileInt(strSummary, "ScreenCX", layout.szScreen.cx);
    profile.WriteProfileInt(strSummary, "ScreenCY", layout.szScreen.cy);
    for (int i = 0; i < NUV_BARLAYOUT_DOCKS; i++)
        WriteDockList(profile, SectionName("%s-DockBar%d", pszProfileName, i), layout.arDockLists[i]);
    WriteStatusBar(profile, CString(pszProfileName), layout.statusBar);
}

BOOL Load(INUVProfile& profile, LPCTSTR pszProfileName, NUV_BAR_LAYOUT& layout)
{
    // The caller sets bPresent and bAllowCustomize in statusBar before calling; they survive the
    // reset and every failure path.
    const NUV_STATUSBAR_STATE statusAsked = layout.statusBar;
    layout = NUV_BAR_LAYOUT();
    layout.statusBar = statusAsked;
    auto fail = [&layout, &statusAsked]() {
        layout = NUV_BAR_LAYOUT();
        layout.statusBar = statusAsked;
        return FALSE;
    };
    const CString strSummary = SectionName("%s-Summary", pszProfileName);
    // The default of -1 makes a missing summary a failure rather than an empty layout.
    const int nCount = ReadInt(profile, strSummary, "Bars", -1);
    if (nCount < 0 || nCount > NUV_BARLAYOUT_MAX_BARS)
        return fail();
    layout.szScreen.cx = ReadInt(profile, strSummary, "ScreenCX", 0);
    layout.szScreen.cy = ReadInt(profile, strSummary, "ScreenCY", 0);
    if (!IsClientSize(layout.szScreen))
        return fail();
    std::set<UINT> setIDs;
    for (int i = 0; i < nCount; i++)
    {
        NUV_BAR_STATE bar;
        // A duplicate bar id fails the whole load.
        if (!ReadRecord(profile, SectionName("%s-Bar%d", pszProfileName, i), bar) || !setIDs.insert(bar.nBarID).second)
            return fail();
        layout.arBars.push_back(bar);
    }
    std::set<UINT> setPlaced;
    for (int i = 0; i < NUV_BARLAYOUT_DOCKS; i++)
    {
        if (!ReadDockList(profile, SectionName("%s-DockBar%d", pszProfileName, i), setPlaced, layout.arDockLists[i]))
            return fail();
    }
    if (layout.statusBar.bPresent)
        ReadStatusBar(profile, CString(pszProfileName), layout.statusBar);
    return TRUE;
}

void FitToScreen(NUV_BAR_LAYOUT& layout, CSize szScreen, const CRect& rcWorkArea)
{
    const CSize szSaved = layout.szScreen;
    // Scaling happens only when both sizes are known and they differ; otherwise positions are only
    // clamped.
    const BOOL bScale = szSaved.cx > 0 && szSaved.cy > 0 && szScreen.cx > 0 && szScreen.cy > 0 && szSaved != szScreen;
    auto fit = [&](CPoint& pt, BOOL bKeepUnset) {
        // A floating position of (-1, -1) means unset and is left alone; the last float position
        // is always fitted.
        if (bKeepUnset && pt == CPoint(-1, -1))
            return;
        if (bScale)
        {
            pt.x = Scale(pt.x, szScreen.cx, szSaved.cx);
            pt.y = Scale(pt.y, szScreen.cy, szSaved.cy);
        }
        // Only the right and bottom of the work area bound the point, so it can still lie left of
        // or above the work area.
        pt.x = std::min<LONG>(pt.x, rcWorkArea.right);
        pt.y = std::min<LONG>(pt.y, rcWorkArea.bottom);
    };
    for (NUV_BAR_STATE& bar : layout.arBars)
    {
        fit(bar.ptPos, TRUE);
        fit(bar.ptMRUFloatPos, FALSE);
        CPoint ptTopLeft = bar.rcMRUDockPos.TopLeft();
        CPoint ptBottomRight = bar.rcMRUDockPos.BottomRight();
        // The last dock rectangle is scaled corner by corner but not clamped.
        if (bScale)
        {
            ptTopLeft = CPoint(Scale(ptTopLeft.x, szScreen.cx, szSaved.cx), Scale(ptTopLeft.y, szScreen.cy, szSaved.cy));
            ptBottomRight = CPoint(Scale(ptBottomRight.x, szScreen.cx, szSaved.cx), Scale(ptBottomRight.y, szScreen.cy, szSaved.cy));
        }
        bar.rcMRUDockPos = CRect(ptTopLeft, ptBottomRight);
    }
    // The saved size is updated only after scaling, so a second call with the same screen scales
    // nothing.
    if (bScale)
        layout.szScreen = szScreen;
}
}
