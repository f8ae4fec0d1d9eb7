/*
 * Holds the control's font and colour slots, loads them from and saves them to the profile section
 * "Settings", and turns margins, line marks, line numbers, folding nodes and row text into drawing
 * entries of a CNUVLexoraPaintPlan. UpdateMetrics first resets every slot's standard value from
 * the system colours, then applies profile colours and the stored font, and ends with
 * OnSysColorsChanged. Row text is drawn through the control's draw-text processor: DrawLineText
 * resets the row's info, chooses a layout window, builds the row maps and then draws each colour
 * run, cut into selected and unselected pieces. Rows past the row's end can still get a selection
 * fill in space widths.
 */
#include "editor/control/NUVLexoraPaintManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "framework/base/Profile.h"

namespace
{
// The profile section used for every colour and font value read or written here.
constexpr const char* NUV_SECTION = "Settings";

// The profile value of each kept colour slot, in the order they are read.
struct NUV_COLOR_ENTRY
{
    int nSlot;
    const char* pszName;
};
// Only these eight slots are read from the profile. Any other slot has no profile name, so
// SetCustomColor cannot save it.
const NUV_COLOR_ENTRY g_arProfileColors[] = {
    {nuvClrText, "ColorText"},
    {nuvClrBack, "ColorBack"},
    {nuvClrHiliteText, "ColorHiliteText"},
    {nuvClrHiliteBack, "ColorHiliteBack"},
    {nuvClrInactiveHiliteText, "ColorInactiveHiliteColorText"},
    {nuvClrInactiveHiliteBack, "ColorInactiveHiliteColorBack"},
    {nuvClrLineNumberText, "ColorLineNumberText"},
    {nuvClrLineNumberBack, "ColorLineNumberBack"}};

const char* GetColorProfileName(int nSlot)
{
    for (const NUV_COLOR_ENTRY& entry : g_arProfileColors)
    {
        if (entry.nSlot == nSlot)
            return entry.pszName;
    }
    return nullptr;
}

// A COLORREF holds 0x00BBGGRR: anything in the top byte is not a colour.
BOOL IsColorValue(UINT nValue)
{
    // Profile values with any bit of the top byte set are ignored by UpdateMetrics.
    return (nValue & 0xFF000000u) == 0;
}
}

CNUVLexoraPaintManager::CNUVLexoraPaintManager()
{
    m_lf = GetDefaultLogFont();
    // Seeds each slot's standard value from the current m_sysColors.
    ApplySystemColors(m_sysColors);
}

NUV_LOGFONT CNUVLexoraPaintManager::GetDefaultLogFont()
{
    NUV_LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, "Courier New");
    return lf;
}

NUV_LOGFONT CNUVLexoraPaintManager::SanitizeLogFont(const NUV_LOGFONT& lfIn)
{
    const NUV_LOGFONT lfDefault = GetDefaultLogFont();
    NUV_LOGFONT lf = lfIn;
    // A terminator is forced into the last byte so the face name can be read and copied as a C
    // string even from raw profile bytes.
    lf.lfFaceName[sizeof(lf.lfFaceName) - 1] = '\0';
    if (lf.lfFaceName[0] == '\0')
        std::strcpy(lf.lfFaceName, lfDefault.lfFaceName);
    // Rows are laid out horizontally and a row is one font height: no rotation, no absurd sizes.
    if (lf.lfHeight < -400 || lf.lfHeight > 400)
        lf.lfHeight = lfDefault.lfHeight;
    if (lf.lfWidth < 0 || lf.lfWidth > 400)
        lf.lfWidth = 0;
    if (lf.lfWeight < 0 || lf.lfWeight > 1000)
        lf.lfWeight = lfDefault.lfWeight;
    // Escapement and orientation are always zeroed, so text is never rotated.
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    return lf;
}

void CNUVLexoraPaintManager::ApplySystemColors(const NUV_EDIT_SYSCOLORS& sys)
{
    m_sysColors = sys;
    // Only standard values are set here. The line number text uses a fixed constant, while the
    // line number background follows the window colour.
    m_colors.clrText.SetStandardValue(sys.clrWindowText);
    m_colors.clrBack.SetStandardValue(sys.clrWindow);
    m_colors.clrReadOnlyBack.SetStandardValue(sys.clrBtnFace);
    m_colors.clrHiliteText.SetStandardValue(sys.clrHighlightText);
    m_colors.clrHiliteBack.SetStandardValue(sys.clrHighlight);
    m_colors.clrInactiveHiliteText.SetStandardValue(sys.clrInactiveCaptionText);
    m_colors.clrInactiveHiliteBack.SetStandardValue(sys.clrInactiveCaption);
    m_colors.clrLineNumberText.SetStandardValue(NUV_LINENUMBER_TEXT_COLOR);
    m_colors.clrLineNumberBack.SetStandardValue(sys.clrWindow);
}

void CNUVLexoraPaintManager::UpdateMetrics()
{
    ApplySystemColors(GetSystemColors());
    if (INUVProfile* pProfile = AfxGetProfile())
    {
        for (const NUV_COLOR_ENTRY& entry : g_arProfileColors)
        {
            CNUVPaintManagerColor& color = m_colors[entry.nSlot];
            const COLORREF clrStandard = color.GetStandardColor();
            // The standard colour is the default, so a missing entry returns it and is skipped by
            // the test below.
            const UINT nValue = pProfile->GetProfileInt(NUV_SECTION, entry.pszName, static_cast<int>(clrStandard));
            // A value equal to the system's colour leaves the custom value as it was.
            if (nValue != clrStandard && IsColorValue(nValue))
                color.SetCustomValue(static_cast<COLORREF>(nValue));
        }
        std::vector<BYTE> data;
        // The font is touched only when a "LogFont" value exists. A size other than
        // sizeof(NUV_LOGFONT), or a stored font that cannot be created, falls back to the default
        // font.
        if (pProfile->GetProfileBinary(NUV_SECTION, "LogFont", data))
        {
            if (data.size() == sizeof(NUV_LOGFONT))
            {
                NUV_LOGFONT lf;
                std::memcpy(&lf, data.data(), sizeof(lf));
                lf = SanitizeLogFont(lf);
                if (!SetFont(&lf, /*bUpdateProfile=*/FALSE))
                    SetFont(nullptr, /*bUpdateProfile=*/FALSE);
            }
            else
                SetFont(nullptr, /*bUpdateProfile=*/FALSE);
        }
    }
    // Runs whether or not a profile is available.
    OnSysColorsChanged();
}

BOOL CNUVLexoraPaintManager::SetFont(const NUV_LOGFONT* pLogFont, BOOL bUpdateProfile)
{
    // A null font pointer selects the default font.
    const NUV_LOGFONT lf = pLogFont ? SanitizeLogFont(*pLogFont) : GetDefaultLogFont();
    if (!CreateFonts(lf))
        return FALSE;
    // m_lf changes only after CreateFonts succeeds, so a failed call keeps the previous font.
    m_lf = lf;
    if (!bUpdateProfile)
        return TRUE;
    INUVProfile* pProfile = AfxGetProfile();
    // The raw struct bytes are written, matching the exact-size check in UpdateMetrics. FALSE here
    // means only that saving failed, because the font is already applied.
    return pProfile && pProfile->WriteProfileBinary(NUV_SECTION, "LogFont", reinterpret_cast<const BYTE*>(&m_lf), sizeof(m_lf));
}

BOOL CNUVLexoraPaintManager::SetCustomColor(int nSlot, COLORREF clr, BOOL bUpdateProfile)
{
    // The custom value is set in every case. The return value reflects only the profile write, and
    // it is FALSE for slots without a profile name.
    m_colors[nSlot].SetCustomValue(clr);
    if (!bUpdateProfile)
        return TRUE;
    INUVProfile* pProfile = AfxGetProfile();
    const char* pszName = GetColorProfileName(nSlot);
    return pProfile && pszName && pProfile->WriteProfileInt(NUV_SECTION, pszName, static_cast<int>(clr));
}

COLORREF CNUVLexoraPaintManager::GetBackColor(const CNUVLexoraCtrlCore& ctrl) const
{
    // A read-only control uses the read-only background slot instead of the normal background.
    return ctrl.IsReadOnly() ? m_colors.clrReadOnlyBack.GetEffective() : m_colors.clrBack.GetEffective();
}

BOOL CNUVLexoraPaintManager::IsValidLineNumberFormat(const CString& strFormat)
{
    // Exactly one conversion %[flags][width][.precision] followed by d or i; "%%" stands for itself.
    const std::string& str = strFormat.Str();
    int nConversions = 0;
    for (size_t i = 0; i < str.size(); i++)
    {
        if (str[i] != '%')
            continue;
        if (i + 1 < str.size() && str[i + 1] == '%')
        {
            i++;
            continue;
        }
        size_t j = i + 1;
        // Flags are skipped first, then the width digits, then an optional precision.
        while (j < str.size() && std::strchr("-+ 0#", str[j]))
            j++;
        size_t nDigits = 0;
        while (j < str.size() && std::isdigit(static_cast<unsigned char>(str[j])))
            j++, nDigits++;
        if (j < str.size() && str[j] == '.')
        {
            j++;
            // nDigits holds the width's digit count until a '.' resets it to count the precision's
            // digits. A count above three rejects the format.
            nDigits = 0;
            while (j < str.size() && std::isdigit(static_cast<unsigned char>(str[j])))
                j++, nDigits++;
        }
        // Any conversion other than d or i rejects the format, for example "%s" or "%ld". "%d %d"
        // fails the final count, and "%%" alone has zero conversions.
        if (nDigits > 3 || j >= str.size() || (str[j] != 'd' && str[j] != 'i'))
            return FALSE;
        nConversions++;
        i = j;
    }
    return nConversions == 1;
}

int CNUVLexoraPaintManager::GetLineNumberFormatWidth(const CString& strFormat)
{
    if (!IsValidLineNumberFormat(strFormat))
        return 0;
    std::string str;
    for (char ch : strFormat.Str())
    {
        // Stripping '%' and 'd' leaves the width for strtol, for example "%4d" gives 4 and "%04d"
        // gives 4. "%-5d" gives -5 and is clamped to 0, and "Line %3d" gives 0 because parsing
        // stops at 'L'.
        if (ch != '%' && ch != 'd')
            str.push_back(ch);
    }
    const long nWidth = std::strtol(str.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(nWidth, 0, 10));
}

CString CNUVLexoraPaintManager::FormatLineNumber(const CString& strFormat, int nRow)
{
    const int nWidth = GetLineNumberFormatWidth(strFormat);
    // int64_t keeps 10 to the power 10, the largest width, from overflowing.
    int64_t nPower = 1;
    for (int i = 0; i < nWidth; i++)
        nPower *= 10;
    char szText[64];
    // The format is used only when the row fits in the width's digits. For example "%3d" formats
    // row 999 but prints row 1000 with plain "%d"; a width of 0 always uses plain "%d".
    if (nWidth >= 1 && nPower > nRow)
        std::snprintf(szText, sizeof(szText), strFormat.GetString(), nRow);
    else
        std::snprintf(szText, sizeof(szText), "%d", nRow);
    return CString(szText);
}

NUV_FONT_STYLE CNUVLexoraPaintManager::GetRunStyle(const NUV_LOGFONT& lfRun, BOOL bSyntaxColor) const
{
    NUV_FONT_STYLE style;
    style.lfWeight = m_lf.lfWeight;
    style.lfItalic = m_lf.lfItalic ? 1 : 0;
    style.lfUnderline = m_lf.lfUnderline ? 1 : 0;
    // With syntax colouring, each attribute the run sets overrides the control font's attribute,
    // and a weight must also be positive. Without syntax colouring, the control font alone
    // decides.
    if (bSyntaxColor)
    {
        if (lfRun.lfWeight != NUV_ATTR_NOTSET && lfRun.lfWeight > 0)
            style.lfWeight = lfRun.lfWeight;
        if (lfRun.lfItalic != NUV_ATTR_NOTSET)
            style.lfItalic = lfRun.lfItalic ? 1 : 0;
        if (lfRun.lfUnderline != NUV_ATTR_NOTSET)
            style.lfUnderline = lfRun.lfUnderline ? 1 : 0;
    }
    return style;
}

NUV_EDIT_TEXTBLOCK CNUVLexoraPaintManager::GetDefaultRun() const
{
    NUV_EDIT_TEXTBLOCK run;
    for (int i = 0; i < nuvClrSlotCount; i++)
        run.clrBlock[i] = m_colors[i];
    // Marking the attributes as not set makes GetRunStyle keep the control font for this run.
    run.lf.lfWeight = NUV_ATTR_NOTSET;
    run.lf.lfItalic = NUV_ATTR_NOTSET;
    run.lf.lfUnderline = NUV_ATTR_NOTSET;
    return run;
}

void CNUVLexoraPaintManager::DrawSelMargin(CNUVLexoraPaintPlan& plan, const CRect& rc)
{
    if (rc.IsRectEmpty())
        return;
    // A halftone of window and button-face colours, closed by a one-pixel shadow line on the right
    // edge.
    plan.AddHalftone(rc, m_sysColors.clrWindow, m_sysColors.clrBtnFace);
    plan.AddFill(CRect(rc.right - 1, rc.top, rc.right, rc.bottom), m_sysColors.clrBtnShadow);
}

void CNUVLexoraPaintManager::DrawLineMarks(CNUVLexoraPaintPlan& plan, const CRect& rc, int nRow, CNUVLexoraCtrlCore& ctrl)
{
    CNUVLexoraBufferManager* pBuffer = ctrl.GetTextBuffer();
    if (!pBuffer || nRow < 1)
        return;
    const CNUVLexoraLineMarksManager* pMarks = pBuffer->GetMarksManager();
    if (pMarks->IsRowMarked(nRow, NUV_LINEMARK_BOOKMARK))
        plan.AddImage(nRow == ctrl.GetCurrentRow() ? c_nImageBookmarkOnCaretRow : c_nImageBookmark, rc.left, rc.top, rc);
    if (pMarks->IsRowMarked(nRow, NUV_LINEMARK_BREAKPOINT))
    {
        plan.AddImage(c_nImageBreakpoint, rc.left, rc.top, rc);
        // The breakpoint colours are stored on the control per row. DrawLineText reads those
        // overrides, so they show in a paint only if it runs after this call.
        ctrl.SetRowBkColor(nRow, CNUVLexoraCtrlCore::c_clrBreakpointBack);
        ctrl.SetRowColor(nRow, CNUVLexoraCtrlCore::c_clrBreakpointText);
    }
}

COLORREF CNUVLexoraPaintManager::GetDisabledColor(COLORREF clr)
{
    // t is the brightness from 0 to 1 with weights 0.299, 0.587 and 0.114. It maps to a grey from
    // 0x80 for black up to 0xFA for white.
    const double t = (0.299 * NUVGetRValue(clr) + 0.587 * NUVGetGValue(clr) + 0.114 * NUVGetBValue(clr)) / 255.0;
    const BYTE n = static_cast<BYTE>(std::lround(0xFA * t + 0x80 * (1.0 - t)));
    return NUVRgb(n, n, n);
}

void CNUVLexoraPaintManager::DrawDottedVLine(CNUVLexoraPaintPlan& plan, const CRect& rc, COLORREF clr)
{
    // The line is placed one pixel to the right of rc's right edge.
    plan.AddDottedVLine(rc.right + 1, rc.top, rc.bottom, clr);
}

void CNUVLexoraPaintManager::DrawLineNumber(CNUVLexoraPaintPlan& plan, const CRect& rc, int nRow, const CNUVLexoraCtrlCore& ctrl,
                                            BOOL bPrinting)
{
    if (nRow < 1)
        return;
    if (!bPrinting)
    {
        COLORREF clrBack = m_colors.clrLineNumberBack.GetEffective();
        // A custom line number background wins; otherwise a read-only control uses the read-only
        // background.
        if (!m_colors.clrLineNumberBack.IsCustomValue() && ctrl.IsReadOnly())
            clrBack = m_colors.clrReadOnlyBack.GetEffective();
        plan.AddFill(rc, clrBack);
    }
    CRect rcNarrow = rc;
    // The number and dotted line are inset two pixels from the right.
    rcNarrow.right -= 2;
    const COLORREF clrText = m_colors.clrLineNumberText.GetEffective();
    // Rows past the last row get the background and dotted line but no number.
    if (nRow <= ctrl.GetRowCount())
    {
        const CString strNumber = FormatLineNumber(m_strLineNumberFormat, nRow);
        plan.AddLineNumber(rcNarrow, clrText, strNumber.View());
    }
    if (!bPrinting)
        DrawDottedVLine(plan, rcNarrow, clrText);
}

void CNUVLexoraPaintManager::FillNodeStrip(CNUVLexoraPaintPlan& plan, const CRect& rcStrip, int, int, const CNUVLexoraCtrlCore& ctrl)
{
    plan.AddFill(rcStrip, GetBackColor(ctrl));
}

void CNUVLexoraPaintManager::DrawCollapsibleNode(CNUVLexoraPaintPlan& plan, const CRect& rcBox, const CRect& rcStrip, int nFlags,
                                                 int nRow, const CNUVLexoraCtrlCore& ctrl)
{
    // With collapsible nodes off nothing is drawn, not even the strip background.
    if (!ctrl.GetCollapsibleNodes())
        return;
    FillNodeStrip(plan, rcStrip, nFlags, nRow, ctrl);
    if (nFlags == 0)
        return;
    const COLORREF clr = m_sysColors.clrBtnShadow;
    const int x = (rcBox.left + rcBox.right) / 2;
    const int cy = (rcBox.top + rcBox.bottom) / 2;
    // The vertical connector runs from the strip's top to its middle for rows inside a node, and
    // from the bottom up past the middle for rows that continue it.
    if (nFlags & c_nNodeInside)
        plan.AddLine(x, rcStrip.top, x, rcStrip.top + rcStrip.Height() / 2, clr);
    if (nFlags & c_nNodeContinues)
        plan.AddLine(x, rcStrip.bottom, x, rcStrip.bottom - rcStrip.Height() / 2 - 2, clr);
    if (nFlags & c_nNodeEnd)
        plan.AddLine(x, cy, x + rcStrip.Width() / 2, cy, clr);
    // A start draws a box with a horizontal bar (minus). A collapsed start adds the vertical bar
    // below, which turns it into a plus.
    if (nFlags & (c_nNodeCollapsedStart | c_nNodeExpandedStart))
    {
        plan.AddRectangle(rcBox, clr, GetBackColor(ctrl));
        plan.AddLine(x - 2, cy, x + 3, cy, clr);
    }
    if (nFlags & c_nNodeCollapsedStart)
        plan.AddLine(x, cy - 2, x, cy + 3, clr);
}

// Cuts the character range [a,b) by the selection [s,e) into at most three pieces in order. For
// example a 0, b 10, s 3, e 6 give 0-3 unselected, 3-6 selected and 6-10 unselected. Without
// overlap, the result is the whole range, unselected.
int CNUVLexoraPaintManager::SplitBySelection(int a, int b, int s, int e, NUV_RUN_PIECE (&arPieces)[3])
{
    int n = 0;
    if (a < s && s < b)
        arPieces[n++] = NUV_RUN_PIECE{a, s, FALSE};
    const int nFrom = std::max(a, s);
    const int nTo = std::min(b, e);
    if (nFrom < nTo)
        arPieces[n++] = NUV_RUN_PIECE{nFrom, nTo, TRUE};
    if (a < e && e < b)
        arPieces[n++] = NUV_RUN_PIECE{e, b, FALSE};
    if (n == 0)
        arPieces[n++] = NUV_RUN_PIECE{a, b, FALSE};
    return n;
}

void CNUVLexoraPaintManager::DrawLineText(CNUVLexoraPaintPlan& plan, INUVTextMeasure& measure, const CRect& rcBand, int nRow,
                                          int nVisibleRow, CNUVLexoraCtrlCore& ctrl, BOOL bPrinting, int nNeedDisp)
{
    CNUVLexoraDrawTextProcessor& proc = ctrl.GetDrawTextProcessor();
    // The row info is reset before any early return, so rows below 1 leave cleared info.
    proc.ResetRowInfo(nVisibleRow);
    if (nRow < 1)
        return;
    CNUVLexoraBufferManager* pBuffer = ctrl.GetTextBuffer();
    const BOOL bTextOverride = ctrl.HasRowColor(nRow);
    const COLORREF clrTextOverride = ctrl.GetRowColor(nRow);
    const BOOL bBackOverride = ctrl.HasRowBkColor(nRow);
    const COLORREF clrRowBack = bBackOverride ? ctrl.GetRowBkColor(nRow) : GetBackColor(ctrl);
    if (!bPrinting)
        plan.AddFill(rcBand, clrRowBack);
    // Rows past the buffer's end get only the background fill.
    if (!pBuffer || nRow > pBuffer->GetRowCount())
        return;

    // Lay out the visible part of the row.
    const std::string_view text = ctrl.GetDisplayRowText(nRow);
    const BOOL bPlain = pBuffer->GetStrings().IsPlain(nRow);
    const CNUVLexoraDrawTextProcessor::NUV_LAYOUT_WINDOW window = proc.ChooseWindow(text, bPlain, nNeedDisp);
    const int nEndChar = proc.BuildRowMaps(nVisibleRow, nRow, text, bPlain, window, nNeedDisp, ctrl.GetShowWhitespace());
    const CNUVLexoraDrawTextProcessor::CNUVRowInfo& info = proc.GetRowInfo(nVisibleRow);
    const int nFirstChar = window.nFirstChar;

    // The runs of the laid-out characters.
    m_arRuns.clear();
    if (nEndChar > nFirstChar)
        ctrl.GetRowRuns(nRow, nFirstChar, nEndChar - 1, GetDefaultRun(), m_arRuns);
    if (m_arRuns.empty())
    {
        NUV_EDIT_TEXTBLOCK run = GetDefaultRun();
        run.nPos = nFirstChar;
        run.nNextBlockPos = nEndChar;
        m_arRuns.push_back(run);
    }

    const CNUVLexoraSelection& sel = ctrl.GetSelection();
    const int s = sel.GetRowSelStart(nRow, nVisibleRow);
    BOOL bToEdge = FALSE;
    const int e = sel.GetRowSelEnd(nRow, nVisibleRow, &bToEdge);
    const BOOL bActive = ctrl.IsActive();
    const BOOL bSyntax = ctrl.GetSyntaxColor();
    const COLORREF clrBackEffective = m_colors.clrBack.GetEffective();
    const COLORREF clrControlBack = GetBackColor(ctrl);
    COLORREF clrLastSelBack = m_colors.clrHiliteBack.GetEffective();

    for (const NUV_EDIT_TEXTBLOCK& run : m_arRuns)
    {
        const int a = std::max(run.nPos, nFirstChar);
        const int b = std::min(run.nNextBlockPos, nEndChar);
        COLORREF clrText = run.clrBlock[nuvClrText].GetEffective();
        COLORREF clrBack = run.clrBlock[nuvClrBack].GetEffective();
        COLORREF clrSelText = run.clrBlock[nuvClrHiliteText].GetEffective();
        COLORREF clrSelBack = run.clrBlock[nuvClrHiliteBack].GetEffective();
        if (bBackOverride)
            clrBack = clrRowBack;
        if (bTextOverride)
            clrText = clrTextOverride;
        // A run background equal to the normal background is replaced by the control's background,
        // so read-only rows show the read-only colour.
        if (clrBack == clrBackEffective)
            clrBack = clrControlBack;
        // In an inactive control only the standard highlight colours switch to the inactive ones.
        // Custom highlight colours stay as they are.
        if (!bActive)
        {
            if (clrSelBack == m_colors.clrHiliteBack.GetStandardColor())
                clrSelBack = m_colors.clrInactiveHiliteBack.GetEffective();
            if (clrSelText == m_colors.clrHiliteText.GetStandardColor())
                clrSelText = m_colors.clrInactiveHiliteText.GetEffective();
        }
        // Recorded before empty runs are skipped, so the fill past the row's end uses the last
        // run's selection background.
        clrLastSelBack = clrSelBack;
        if (a >= b)
            continue;
        NUV_RUN_PIECE arPieces[3];
        int nPieces = 1;
        arPieces[0] = NUV_RUN_PIECE{a, b, FALSE};
        // Selection splitting is skipped when printing, so printed text never shows the selection.
        if (!bPrinting && s < e && sel.TouchesRange(TRUE, nRow, a, b))
            nPieces = SplitBySelection(a, b, s, e, arPieces);
        const NUV_FONT_STYLE style = GetRunStyle(run.lf, bSyntax);
        for (int j = 0; j < nPieces; j++)
        {
            const NUV_RUN_PIECE& piece = arPieces[j];
            proc.DrawRowPart(nVisibleRow, measure, style, piece.nFrom, piece.nTo, &plan, piece.bSelected ? clrSelText : clrText,
                             piece.bSelected ? clrSelBack : clrBack, /*bOpaque=*/TRUE);
        }
        // Drawing stops once the processor reports that the row is drawn as far as nNeedDisp
        // needs.
        if (proc.IsRowDrawnFarEnough(nVisibleRow, nNeedDisp))
            break;
    }

    // The selection past the row's end, when the row's end was laid out.
    if (!bPrinting && info.m_bToEnd && info.GetMeasuredEndDisp() >= info.GetEndDisp())
    {
        const int nLen = info.GetEndChar();
        if ((s < e && nLen < e) || bToEdge)
        {
            const int nSpace = proc.GetSpaceWidth();
            // 64-bit math keeps the scrolled offsets and space multiples from overflowing before
            // they are clamped to the band.
            int64_t x0 = static_cast<int64_t>(rcBand.left) + info.m_nRowWidth - proc.GetScrollXOffset();
            // A selection starting past the row's end begins that many space widths further right.
            // For example nLen 5, s 3, e 8 and a space width of 7 give a 21-pixel fill at the
            // row's end.
            if (s > nLen)
                x0 += static_cast<int64_t>(s - nLen) * nSpace;
            // A selection that reaches the edge fills to the band's right side instead of ending
            // at e.
            const int64_t x1 = bToEdge ? rcBand.right : x0 + static_cast<int64_t>(e - std::max(nLen, s)) * nSpace;
            const int nLeft = static_cast<int>(std::clamp<int64_t>(x0, rcBand.left, rcBand.right));
            const int nRight = static_cast<int>(std::clamp<int64_t>(x1, rcBand.left, rcBand.right));
            if (nLeft < nRight)
                plan.AddFill(CRect(nLeft, rcBand.top, nRight, rcBand.bottom), clrLastSelBack);
        }
    }
}
