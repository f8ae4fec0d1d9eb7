// Fakes for the edit-control tests: a fixed-pitch measure, a recording canvas and host, a lexer link with set runs.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/NUVNotifyConnection.h"
#include "editor/control/NUVLexoraCanvas.h"
#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/control/NUVLexoraCtrlHost.h"
#include "editor/text/BufferTestSupport.h"
#include "framework/base/CodePage.h"
#include "framework/base/Profile.h"
#include "framework/base/TickSource.h"

// Every character is 7 pixels wide, 8 in a bold style, a double-byte character twice that; rows
// are 16 high. With a uniform advance the metrics say so (bold is then 7 wide as well).
class CFakeMeasure : public INUVTextMeasure
{
public:
    explicit CFakeMeasure(BOOL bUniform = FALSE) : m_bUniform(bUniform) {}

    NUV_TEXT_METRICS GetMetrics() override
    {
        NUV_TEXT_METRICS metrics;
        metrics.nRowHeight = 16;
        metrics.nAveCharWidth = 7;
        metrics.nSpaceWidth = 7;
        metrics.nUniformAdvance = m_bUniform ? 7 : 0;
        return metrics;
    }
    int CharWidth(const NUV_FONT_STYLE& style) const { return (!m_bUniform && style.lfWeight >= 600) ? 8 : 7; }
    int GetCharExtents(const NUV_FONT_STYLE& style, const char* pText, int nBytes, int* pExtents) override
    {
        m_nMeasuredBytes += nBytes;
        int x = 0;
        int n = 0;
        for (int i = 0; i < nBytes; i++)
        {
            const BOOL bDouble = i + 1 < nBytes && AfxGetCodePage().IsLeadByte(static_cast<BYTE>(pText[i]));
            x += CharWidth(style) * (bDouble ? 2 : 1);
            if (bDouble)
                i++;
            pExtents[n++] = x;
        }
        return n;
    }
    int GetTextWidth(const NUV_FONT_STYLE& style, const char* pText, int nBytes) override
    {
        std::vector<int> ar(static_cast<size_t>(nBytes > 0 ? nBytes : 1));
        const int n = GetCharExtents(style, pText, nBytes, ar.data());
        return n > 0 ? ar[static_cast<size_t>(n - 1)] : 0;
    }

    BOOL m_bUniform;
    size_t m_nMeasuredBytes = 0;   // bytes measured so far
};

// Keeps every plan it is given.
class CRecordingCanvas : public INUVLexoraCanvas
{
public:
    explicit CRecordingCanvas(BOOL bUniform = FALSE) : m_measure(bUniform) {}

    void Execute(const CNUVLexoraPaintPlan& plan) override
    {
        for (const NUV_PAINT_ITEM& item : plan.GetItems())
        {
            m_arItems.push_back(item);
            m_arTexts.emplace_back(plan.GetText(item));
        }
    }
    INUVTextMeasure& GetMeasure() override { return m_measure; }
    BOOL IsPrinting() const override { return m_bPrinting; }
    void* GetNativeHandle() const override { return nullptr; }

    // The texts drawn (Text steps) whose top is y, in order.
    std::vector<const NUV_PAINT_ITEM*> TextsAt(int y) const
    {
        std::vector<const NUV_PAINT_ITEM*> ar;
        for (const NUV_PAINT_ITEM& item : m_arItems)
        {
            if (item.eOp == ENUVPaintOp::Text && item.y == y)
                ar.push_back(&item);
        }
        return ar;
    }
    std::string TextOf(const NUV_PAINT_ITEM* pItem) const { return m_arTexts[static_cast<size_t>(pItem - m_arItems.data())]; }

    CFakeMeasure m_measure;
    BOOL m_bPrinting = FALSE;
    std::vector<NUV_PAINT_ITEM> m_arItems;
    std::vector<std::string> m_arTexts;
};

// Records what the control asks of its window. The parent answers from m_mapAnswers (0 when
// missing); without a parent nothing is sent.
class CFakeHost : public INUVLexoraCtrlHost
{
public:
    struct NOTIFY
    {
        int nCode;
        int a;   // the record's first fields: row / first row / flag / what changed / event
        int b;
        int c;
    };

    BOOL HasWindow() const override { return m_bWindow; }
    CRect GetClientArea() const override { return m_rcClient; }
    BOOL SendNotifyToParent(NUV_NMHDR& hdr, LRESULT& lResult) override
    {
        if (!m_bParent)
            return FALSE;
        NOTIFY n{static_cast<int>(hdr.code), 0, 0, 0};
        switch (static_cast<int>(hdr.code))
        {
        case NUV_ECN_CARETMOVED:
        case NUV_ECN_MARGINCLICK:
            n.a = reinterpret_cast<NUV_ECN_ROWCOL_INFO&>(hdr).nRow;
            n.b = reinterpret_cast<NUV_ECN_ROWCOL_INFO&>(hdr).nCol;
            break;
        case NUV_ECN_VIEWCHANGED: n.a = reinterpret_cast<NUV_ECN_VIEWCHANGED_INFO&>(hdr).nWhatChanged; break;
        case NUV_ECN_PARSERSTATE:
            n.a = reinterpret_cast<NUV_ECN_PARSERSTATE_INFO&>(hdr).nEvent;
            n.b = reinterpret_cast<NUV_ECN_PARSERSTATE_INFO&>(hdr).nParsedFromRow;
            n.c = reinterpret_cast<NUV_ECN_PARSERSTATE_INFO&>(hdr).nParsedToRow;
            break;
        case NUV_ECN_PAINTMARGIN: n.a = reinterpret_cast<NUV_ECN_PAINTMARGIN_INFO&>(hdr).nRow; break;
        default: break;
        }
        m_arNotifies.push_back(n);
        const auto it = m_mapAnswers.find(n.nCode);
        lResult = it == m_mapAnswers.end() ? 0 : it->second;
        return TRUE;
    }
    void Redraw(BOOL bNow) override { (bNow ? m_nRedrawsNow : m_nRedrawsLater)++; }
    void SetScrollBar(BOOL bVert, const NUV_SCROLLBAR_INFO& info) override { (bVert ? m_vert : m_horz) = info; }
    void ShowScrollBars(BOOL bHorz, BOOL bVert) override
    {
        m_bHorzShown = bHorz;
        m_bVertShown = bVert;
    }
    void StartTimer(UINT nId, UINT nElapseMs) override { m_mapTimers[nId] = nElapseMs; }
    void StopTimer(UINT nId) override { m_mapTimers.erase(nId); }
    void SetCaret(const CRect* pRect) override
    {
        m_bCaretShown = pRect != nullptr;
        if (pRect)
            m_rcCaret = *pRect;
    }
    INUVTextMeasure* GetLayoutMeasure() override { return &m_measure; }
    void SetMouseCursor(ENUVLexoraCursor eCursor) override { m_eCursor = eCursor; }
    void CaptureMouse(BOOL bCapture) override { m_bCaptured = bCapture; }
    BOOL HasMouseCapture() const override { return m_bCaptured; }
    BOOL SetClipboardText(std::string_view text, BOOL bColumn) override
    {
        if (m_bClipboardBusy)
            return FALSE;
        m_strClipboard = std::string(text);
        m_bClipboardColumn = bColumn;
        m_bClipboardHasText = TRUE;
        return TRUE;
    }
    BOOL GetClipboardText(CString& strText, BOOL& bColumn) override
    {
        if (m_bClipboardBusy || !m_bClipboardHasText)
            return FALSE;
        strText = CString(m_strClipboard);
        bColumn = m_bClipboardColumn;
        return TRUE;
    }
    UINT TrackDragMenu(const CPoint&) override { return m_nDragMenuAnswer; }

    // The codes sent since the last call, in order.
    std::vector<int> TakeCodes()
    {
        std::vector<int> ar;
        for (const NOTIFY& n : m_arNotifies)
            ar.push_back(n.nCode);
        m_arNotifies.clear();
        return ar;
    }
    const NOTIFY* Last(int nCode) const
    {
        for (auto it = m_arNotifies.rbegin(); it != m_arNotifies.rend(); ++it)
        {
            if (it->nCode == nCode)
                return &*it;
        }
        return nullptr;
    }

    BOOL m_bWindow = TRUE;
    BOOL m_bParent = TRUE;
    CRect m_rcClient{0, 0, 400, 160};   // 10 rows of 16 pixels
    CFakeMeasure m_measure;
    std::map<int, LRESULT> m_mapAnswers;
    std::vector<NOTIFY> m_arNotifies;
    int m_nRedrawsNow = 0;
    int m_nRedrawsLater = 0;
    NUV_SCROLLBAR_INFO m_vert;
    NUV_SCROLLBAR_INFO m_horz;
    BOOL m_bHorzShown = TRUE;
    BOOL m_bVertShown = TRUE;
    std::map<UINT, UINT> m_mapTimers;
    BOOL m_bCaretShown = FALSE;
    CRect m_rcCaret;
    ENUVLexoraCursor m_eCursor = ENUVLexoraCursor::Arrow;
    BOOL m_bCaptured = FALSE;
    // The clipboard: its text, whether it is a column block, and whether another program holds it.
    std::string m_strClipboard;
    BOOL m_bClipboardColumn = FALSE;
    BOOL m_bClipboardHasText = FALSE;
    BOOL m_bClipboardBusy = FALSE;
    UINT m_nDragMenuAnswer = 0;
};

// A run a test hands the fake link: columns [nFrom, nTo), a text colour, bold or not.
struct FAKE_RUN
{
    int nFrom;
    int nTo;
    COLORREF clrText;
    BOOL bBold;
};

// A lexer link with a scheme whose runs the test sets row by row, counting the on-screen parses.
class CFakeColorLink : public CFakeLexerLink
{
public:
    BOOL HasParserScheme() override { return m_bScheme; }
    BOOL GetRowRuns(int nRow, int nFirstCol, int nLastCol, const NUV_EDIT_TEXTBLOCK& defaults, CNUVEditTextBlockArray& arRuns,
                    const CNUVLexoraScreenParse* pScreen) override
    {
        arRuns.clear();
        m_arRunQueries.push_back({nRow, nFirstCol, nLastCol, pScreen != nullptr});
        if (m_bBusy)
        {
            // As a parser holding its data: the defaults.
            NUV_EDIT_TEXTBLOCK run = defaults;
            run.nPos = nFirstCol;
            run.nNextBlockPos = nLastCol + 1;
            arRuns.push_back(run);
            return FALSE;
        }
        const auto it = m_mapRuns.find(nRow);
        if (it == m_mapRuns.end())
            return TRUE;
        for (const FAKE_RUN& fake : it->second)
        {
            if (nLastCol >= 0 && fake.nFrom > nLastCol)
                break;
            NUV_EDIT_TEXTBLOCK run = defaults;
            run.nPos = std::max(fake.nFrom, nFirstCol);
            run.nNextBlockPos = nLastCol >= 0 ? std::min(fake.nTo, nLastCol + 1) : fake.nTo;
            if (run.nPos >= run.nNextBlockPos)
                continue;
            if (fake.clrText != NUV_COLOR_NOTSET)
                run.clrBlock[0].SetCustomValue(fake.clrText);
            run.lf.lfWeight = fake.bBold ? 700 : NUV_ATTR_NOTSET;
            arRuns.push_back(run);
        }
        return TRUE;
    }
    CNUVLexoraScreenParsePtr ParseVisibleRows(int nFirstRow, int nLastRow) override
    {
        m_arParses.push_back({nFirstRow, nLastRow});
        if (!m_bScreenParses)
            return nullptr;
        auto ptr = NUVMakeShared<CNUVLexoraScreenParse>();
        ptr->m_nFirstRow = nFirstRow;
        ptr->m_nLastRow = nLastRow;
        return ptr;
    }
    int GetScreenCacheLifetime(const CString&) override { return m_nLifetime; }
    CNUVNotifyConnection* GetParseConnection() override { return m_ptrParserConnection.Get(); }
    BOOL GetParseProgressRows(WPARAM wParam, int& nFirstRow, int& nLastRow, int& nBlockRow) override
    {
        if (wParam == 0)
            return FALSE;
        nFirstRow = static_cast<int>(wParam >> 16);
        nLastRow = static_cast<int>(wParam & 0xFFFF);
        nBlockRow = nFirstRow;
        return TRUE;
    }
    BOOL UseInMemoryConfig(LPCTSTR pszConfig, LPCTSTR pszScheme, LPCTSTR pszTheme) override
    {
        m_arInMemory.push_back(std::string(pszConfig) + "|" + pszScheme + "|" + pszTheme);
        return TRUE;
    }
    // An event 2 payload for GetParseProgressRows.
    static WPARAM Progress(int nFirstRow, int nLastRow) { return (static_cast<WPARAM>(nFirstRow) << 16) | static_cast<WPARAM>(nLastRow); }

    struct QUERY
    {
        int nRow;
        int nFirstCol;
        int nLastCol;
        bool bScreen;
    };
    BOOL m_bScheme = TRUE;
    BOOL m_bScreenParses = TRUE;
    BOOL m_bBusy = FALSE;   // the data cannot be had: defaults and FALSE
    int m_nLifetime = 180;
    std::map<int, std::vector<FAKE_RUN>> m_mapRuns;
    std::vector<QUERY> m_arRunQueries;
    std::vector<std::pair<int, int>> m_arParses;
    std::vector<std::string> m_arInMemory;
    CNUVSmartPtrInternalT<CNUVNotifyConnection> m_ptrParserConnection =
        CNUVSmartPtrInternalT<CNUVNotifyConnection>::Adopt(new CNUVNotifyConnection());
};

// Every buffer made in the scope gets a CFakeColorLink; Last() is the newest.
class CFakeColorLinkScope
{
public:
    CFakeColorLinkScope() { NUVSetLexerLinkFactory(&Create); }
    ~CFakeColorLinkScope() { NUVSetLexerLinkFactory(nullptr); }
    static CFakeColorLink* Last() { return s_pLast; }

private:
    static INUVLexoraLexerLink* Create(CNUVLexoraBufferManager*)
    {
        s_pLast = new CFakeColorLink;
        return s_pLast;
    }
    static inline CFakeColorLink* s_pLast = nullptr;
};

// Replaces the control's buffer text (undo history cleared).
inline void SetLines(CNUVLexoraCtrlCore& ctrl, std::string_view text)
{
    LoadInto(*ctrl.GetTextBuffer(), text, 0, ".cpp");
}

// A control with a window of 10 rows (400 x 160 pixels), an in-memory profile and a manual clock,
// its buffer's lexer link a CFakeColorLink.
class CCtrlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AfxSetProfile(&m_profile);
        AfxSetTickSource(&m_ticks);
    }
    void TearDown() override
    {
        m_ptrCtrl.reset();
        AfxSetProfile(nullptr);
        AfxSetTickSource(nullptr);
    }
    // A new control (the profile is read now) showing the text.
    CNUVLexoraCtrlCore& Make(std::string_view text)
    {
        m_ptrCtrl = std::make_unique<CNUVLexoraCtrlCore>(&m_host);
        m_ptrCtrl->InitializeControl();
        SetLines(*m_ptrCtrl, text);
        m_ptrCtrl->UpdateGutterWidth();
        m_ptrCtrl->HandleSize();
        return *m_ptrCtrl;
    }
    CFakeColorLink& Link() { return *CFakeColorLinkScope::Last(); }
    // The same control focused, the notifications of its making forgotten.
    CNUVLexoraCtrlCore& MakeFocused(std::string_view text)
    {
        CNUVLexoraCtrlCore& ctrl = Make(text);
        ctrl.HandleSetFocus();
        m_host.TakeCodes();
        return ctrl;
    }

    CNUVMemoryProfile m_profile;
    CNUVManualTickSource m_ticks;
    CFakeColorLinkScope m_links;
    CFakeHost m_host;
    std::unique_ptr<CNUVLexoraCtrlCore> m_ptrCtrl;
};
