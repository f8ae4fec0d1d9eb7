// CNUVLexoraPaintManager: the edit control's colours and font, and the paint plan of each row element.
#pragma once

#include "common/NUVLogFont.h"
#include "editor/control/NUVEditColorSet.h"
#include "editor/control/NUVLexoraPaintPlan.h"
#include "editor/control/NUVTextMeasure.h"
#include "editor/text/NUVEditTextBlock.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"

class CNUVLexoraCtrlCore;

// Owns the colour set, the editor font's description and the line-number format, and turns each
// element of a screen row (selection margin, marks, line number, collapse node, text) into paint
// steps. Reference counted: every control creates its own, a host may give one to several
// controls. The colours and the font persist in the profile under "Settings".
//
// The platform's half (fonts, the marks' images, cursors, the system's colours) derives from it;
// this half only knows their descriptions, so that every decision about what is drawn where is
// made here and tested without a window.
class CNUVLexoraPaintManager : public CCmdTarget
{
public:
    // The images of the marks' image list.
    static constexpr int c_nImageBookmark = 0;
    static constexpr int c_nImageBookmarkOnCaretRow = 1;
    static constexpr int c_nImageBreakpoint = 2;
    // Node flags of a row (see the control's QueryRowNodes).
    static constexpr int c_nNodeCollapsedStart = 0x01;
    static constexpr int c_nNodeExpandedStart = 0x02;
    static constexpr int c_nNodeEnd = 0x04;
    static constexpr int c_nNodeInside = 0x10;
    static constexpr int c_nNodeContinues = 0x20;

    // The colours from the built-in system colours, the default font, the format "%d". The
    // platform's class calls UpdateMetrics once it can answer GetSystemColors.
    CNUVLexoraPaintManager();

    // The default editor font: height -13, weight 400, "Courier New".
    static NUV_LOGFONT GetDefaultLogFont();
    // Makes a font description read from outside safe to use: the face name ends within its field,
    // and a height, width, weight or angle out of any sensible range takes the default's value.
    static NUV_LOGFONT SanitizeLogFont(const NUV_LOGFONT& lf);

    // Rebuilds the marks' images (the platform's half).
    virtual void ReloadImages() {}
    // Standard colours from the system, custom colours and the font from the profile (values that
    // are not colours, and a "LogFont" of the wrong size, are ignored), the border pen.
    virtual void UpdateMetrics();
    virtual NUV_EDIT_SYSCOLORS GetSystemColors() const { return NUV_EDIT_SYSCOLORS(); }

    // The font: with null the default. Makes the fonts (FALSE, with nothing changed, when one
    // cannot be made); with bUpdateProfile writes the 60 bytes as "LogFont" (FALSE when that
    // fails, the font staying in force).
    BOOL SetFont(const NUV_LOGFONT* pLogFont, BOOL bUpdateProfile);
    const NUV_LOGFONT& GetLogFont() const { return m_lf; }
    // Custom values of slots 0, 1, 3 and 4, written to the profile with bUpdateProfile (FALSE when
    // that fails, the colour staying in force).
    BOOL SetColorText(COLORREF clr, BOOL bUpdateProfile) { return SetCustomColor(nuvClrText, clr, bUpdateProfile); }
    BOOL SetColorBack(COLORREF clr, BOOL bUpdateProfile) { return SetCustomColor(nuvClrBack, clr, bUpdateProfile); }
    BOOL SetColorHiliteText(COLORREF clr, BOOL bUpdateProfile) { return SetCustomColor(nuvClrHiliteText, clr, bUpdateProfile); }
    BOOL SetColorHiliteBack(COLORREF clr, BOOL bUpdateProfile) { return SetCustomColor(nuvClrHiliteBack, clr, bUpdateProfile); }
    const NUV_EDIT_COLORSET& GetColors() const { return m_colors; }
    NUV_EDIT_COLORSET& GetColors() { return m_colors; }
    const NUV_EDIT_SYSCOLORS& GetSysColors() const { return m_sysColors; }
    // The read-only background for a read-only control, else the background.
    COLORREF GetBackColor(const CNUVLexoraCtrlCore& ctrl) const;

    // The line-number format: a printf format with exactly one integer conversion; any other
    // format numbers rows with "%d".
    const CString& GetLineNumberFormat() const { return m_strLineNumberFormat; }
    void SetLineNumberFormat(const CString& strFormat) { m_strLineNumberFormat = strFormat; }
    static BOOL IsValidLineNumberFormat(const CString& strFormat);
    // The number the format holds (its text without '%' and 'd', read as an integer; at most 10),
    // 0 for an invalid format.
    static int GetLineNumberFormatWidth(const CString& strFormat);
    // The text of a row's number: the format when its number w is at least 1 and 10^w > row, else "%d".
    static CString FormatLineNumber(const CString& strFormat, int nRow);

    // The style a run is drawn in: the editor font with the run's weight, italic and underline
    // where they are set, when syntax colouring is on.
    NUV_FONT_STYLE GetRunStyle(const NUV_LOGFONT& lfRun, BOOL bSyntaxColor) const;
    NUV_FONT_STYLE GetTextStyle() const { return GetRunStyle(NUV_LOGFONT(), FALSE); }
    // The colour set every run starts from, with an unset font.
    NUV_EDIT_TEXTBLOCK GetDefaultRun() const;

    // The elements of a row. bPrinting leaves out backgrounds and separators.
    // The selection margin's background: a halftone of window and face colour, its last column shadow.
    virtual void DrawSelMargin(CNUVLexoraPaintPlan& plan, const CRect& rc);
    // Bookmark and breakpoint images; a breakpoint row gets white-on-dark-red overrides for the rest
    // of its painting.
    virtual void DrawLineMarks(CNUVLexoraPaintPlan& plan, const CRect& rc, int nRow, CNUVLexoraCtrlCore& ctrl);
    virtual void DrawLineNumber(CNUVLexoraPaintPlan& plan, const CRect& rc, int nRow, const CNUVLexoraCtrlCore& ctrl, BOOL bPrinting);
    virtual void FillNodeStrip(CNUVLexoraPaintPlan& plan, const CRect& rcStrip, int nFlags, int nRow, const CNUVLexoraCtrlCore& ctrl);
    virtual void DrawCollapsibleNode(CNUVLexoraPaintPlan& plan, const CRect& rcBox, const CRect& rcStrip, int nFlags, int nRow,
                                     const CNUVLexoraCtrlCore& ctrl);
    // The text of a row into its band: background, coloured runs, selection, selection past the
    // row's end. nNeedDisp: a 0-based display column the layout must reach (-1: the visible part).
    virtual void DrawLineText(CNUVLexoraPaintPlan& plan, INUVTextMeasure& measure, const CRect& rcBand, int nRow,
                              int nVisibleRow, CNUVLexoraCtrlCore& ctrl, BOOL bPrinting, int nNeedDisp = -1);
    static void DrawDottedVLine(CNUVLexoraPaintPlan& plan, const CRect& rc, COLORREF clr);
    // A colour of the finished picture as a disabled control shows it: a grey between 0x808080
    // (black) and 0xFAFAFA (white) by the colour's brightness.
    static COLORREF GetDisabledColor(COLORREF clr);

    // A run [a, b) against a selection [s, e): up to three pieces, in order, each with whether it
    // is selected.
    struct NUV_RUN_PIECE
    {
        int nFrom;
        int nTo;
        BOOL bSelected;
    };
    static int SplitBySelection(int a, int b, int s, int e, NUV_RUN_PIECE (&arPieces)[3]);

protected:
    ~CNUVLexoraPaintManager() override = default;

    // Makes the platform's fonts from the description; FALSE when one cannot be made.
    virtual BOOL CreateFonts(const NUV_LOGFONT& lf)
    {
        (void)lf;
        return TRUE;
    }
    // The border pen was to be made again (the platform's half).
    virtual void OnSysColorsChanged() {}
    BOOL SetCustomColor(int nSlot, COLORREF clr, BOOL bUpdateProfile);
    // Standard values from the system colours.
    void ApplySystemColors(const NUV_EDIT_SYSCOLORS& sys);

    NUV_EDIT_COLORSET m_colors;
    NUV_EDIT_SYSCOLORS m_sysColors;
    NUV_LOGFONT m_lf;
    CString m_strLineNumberFormat = "%d";
    CNUVEditTextBlockArray m_arRuns;   // scratch: the runs of the row being drawn
};
