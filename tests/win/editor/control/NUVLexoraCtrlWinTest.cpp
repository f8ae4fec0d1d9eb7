// The edit control's window under Wine: notifications to the parent, scroll bars, GDI painting and measuring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/win/WinTestSupport.h"
#include "editor/control/win/NUVLexoraCtrl.h"
#include "editor/control/win/NUVLexoraGdiCanvas.h"
#include "editor/control/win/NUVLexoraGdiMeasure.h"
#include "editor/control/win/NUVLexoraWinPaintManager.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"
#include "framework/win/DC.h"

namespace
{
// A top-level window that records the notifications of its children.
class CRecordingParent : public CWnd
{
public:
    // One notification; nRow and nCol are filled only for caret-moved notifications and stay 0
    // otherwise.
    struct RECORD
    {
        int nCode;
        HWND hwndFrom;
        UINT_PTR idFrom;
        int nRow;
        int nCol;
    };
    BOOL Make()
    {
        return CreateEx(0, RegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr);
    }
    // Every notification is recorded, whatever its code.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        RECORD record{static_cast<int>(pHeader->code), pHeader->hwndFrom, pHeader->idFrom, 0, 0};
        if (static_cast<int>(pHeader->code) == NUV_ECN_CARETMOVED)
        {
            record.nRow = reinterpret_cast<const NUV_ECN_ROWCOL_INFO*>(lParam)->nRow;
            record.nCol = reinterpret_cast<const NUV_ECN_ROWCOL_INFO*>(lParam)->nCol;
        }
        m_arRecords.push_back(record);
        *pResult = 0;
        return TRUE;
    }
    // Returns the newest record with that code, or nullptr; the pointer is no longer valid once
    // m_arRecords grows.
    const RECORD* Last(int nCode) const
    {
        for (auto it = m_arRecords.rbegin(); it != m_arRecords.rend(); ++it)
        {
            if (it->nCode == nCode)
                return &*it;
        }
        return nullptr;
    }
    std::vector<RECORD> m_arRecords;
};

void LoadText(CNUVLexoraBufferManager& buffer, const std::string& strText)
{
    std::string strCopy = strText;
    CMemFile file(reinterpret_cast<BYTE*>(strCopy.data()), static_cast<UINT>(strCopy.size()));
    CArchive ar(&file, CArchive::load);
    // The .txt extension is passed where the config tests pass .cpp.
    buffer.TransferText(ar, 0, TRUE, 0xFFFFFFFF, ".txt");
}

// The pixels of a window's client area as painted now (0x00RRGGBB, top row first).
std::vector<DWORD> Capture(HWND hWnd, int& nWidth, int& nHeight)
{
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    // A client rectangle starts at 0,0, so right and bottom are the width and height.
    nWidth = rc.right;
    nHeight = rc.bottom;
    const HDC hDC = ::GetDC(hWnd);
    // The window's pixels are copied into a memory bitmap, which is deselected again before
    // GetDIBits reads it.
    const HDC hMem = ::CreateCompatibleDC(hDC);
    const HBITMAP hBitmap = ::CreateCompatibleBitmap(hDC, nWidth, nHeight);
    const HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    ::BitBlt(hMem, 0, 0, nWidth, nHeight, hDC, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
    // A negative height asks for a top-down DIB, so row 0 of arPixels is the top of the window.
    bmi.bmiHeader.biHeight = -nHeight;
    bmi.bmiHeader.biPlanes = 1;
    // 32 bits per pixel give one DWORD per pixel.
    bmi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> arPixels(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    ::GetDIBits(hMem, hBitmap, 0, static_cast<UINT>(nHeight), arPixels.data(), &bmi, DIB_RGB_COLORS);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::ReleaseDC(hWnd, hDC);
    return arPixels;
}

DWORD ToPixel(COLORREF clr)
{
    // COLORREF keeps red in the low byte, while the captured DWORDs keep it in bits 16 to 23;
    // RGB(1, 2, 3) becomes 0x010203.
    return (static_cast<DWORD>(GetRValue(clr)) << 16) | (static_cast<DWORD>(GetGValue(clr)) << 8) | GetBValue(clr);
}

class NUVLexoraCtrlWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Make());
        m_ptrCtrl = std::make_unique<CNUVLexoraCtrl>();
        // The ID 7 comes back as idFrom in the recorded notifications.
        ASSERT_TRUE(m_ptrCtrl->Create(&m_parent, TRUE, TRUE, nullptr, nullptr, 7));
        m_ptrCtrl->MoveWindow(0, 0, 400, 200);
        PumpMessages();
    }
    void TearDown() override
    {
        // The control is destroyed before its parent window.
        m_ptrCtrl.reset();
        m_parent.DestroyWindow();
        PumpMessages();
    }

    CRecordingParent m_parent;
    std::unique_ptr<CNUVLexoraCtrl> m_ptrCtrl;
};

TEST_F(NUVLexoraCtrlWinTest, TheWindowIsOfItsClassAndTakesEveryKey)
{
    char szClass[64] = {};
    ::GetClassNameA(m_ptrCtrl->m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ("TamberlyLexoraor", szClass);
    EXPECT_EQ(135, ::SendMessageA(m_ptrCtrl->m_hWnd, WM_GETDLGCODE, 0, 0));
    EXPECT_TRUE(m_ptrCtrl->GetExStyle() & 16);
    EXPECT_TRUE(m_ptrCtrl->GetStyle() & WS_VSCROLL) << "the parent is no splitter: the control's own bars";
}

TEST_F(NUVLexoraCtrlWinTest, GainingTheFocusTellsTheParentWhereTheCaretIs)
{
    LoadText(*m_ptrCtrl->GetTextBuffer(), "one\r\ntwo\r\nthree");
    // The caret move itself is not told, and the records are cleared anyway, so the record found
    // below must come from gaining the focus.
    m_ptrCtrl->MoveCaretTo(3, 4, /*bNotify=*/FALSE, /*bEnsureVisible=*/FALSE);
    m_parent.m_arRecords.clear();
    m_ptrCtrl->SetFocus();
    PumpMessages();
    const CRecordingParent::RECORD* pRecord = m_parent.Last(NUV_ECN_CARETMOVED);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(m_ptrCtrl->m_hWnd, pRecord->hwndFrom);
    EXPECT_EQ(7u, pRecord->idFrom);
    EXPECT_EQ(3, pRecord->nRow);
    EXPECT_EQ(4, pRecord->nCol);
    // Keys move the caret and each move is told.
    ::SendMessageA(m_ptrCtrl->m_hWnd, WM_KEYDOWN, VK_UP, 0);
    // Up from row 3 lands on row 2.
    EXPECT_EQ(2, m_parent.Last(NUV_ECN_CARETMOVED)->nRow);
    ::SendMessageA(m_ptrCtrl->m_hWnd, WM_KEYDOWN, VK_END, 0);
    // End on the three-character row "two" gives column 4.
    EXPECT_EQ(4, m_parent.Last(NUV_ECN_CARETMOVED)->nCol);
}

TEST_F(NUVLexoraCtrlWinTest, ThumbTrackingReadsTheWholeTrackPositionOfTheBar)
{
    // 100000 rows, each with a line break, leave an empty last row.
    std::string strText;
    for (int i = 0; i < 100000; i++)
        strText += "r\r\n";
    LoadText(*m_ptrCtrl->GetTextBuffer(), strText);
    m_ptrCtrl->UpdateScrollBars();
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    si.nPos = 70000;
    ::SetScrollInfo(m_ptrCtrl->m_hWnd, SB_VERT, &si, FALSE);
    // The message carries only the low 16 bits of 70000.
    ::SendMessageA(m_ptrCtrl->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 70000 & 0xFFFF), 0);
    // Row 70000, not 4464 (70000 & 0xFFFF), shows that the control read the full track position
    // from the bar.
    EXPECT_EQ(70000, m_ptrCtrl->GetTopRow());
    // The range maximum, 100001, is one more than the number of line breaks, as 1000 breaks give
    // 1001 below.
    EXPECT_EQ(100001, [&] {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE;
        ::GetScrollInfo(m_ptrCtrl->m_hWnd, SB_VERT, &info);
        return info.nMax;
    }());
}

// The bar is only set when its state changes; a change of range or of enabling still reaches it.
TEST_F(NUVLexoraCtrlWinTest, TheVerticalBarFollowsTheTextThroughLongShortAndLongAgain)
{
    // Returns whether the vertical bar is enabled and reports its range maximum through nMax.
    const auto BarState = [&](int& nMax) {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE;
        ::GetScrollInfo(m_ptrCtrl->m_hWnd, SB_VERT, &si);
        nMax = si.nMax;
        SCROLLBARINFO sbi = {};
        sbi.cbSize = sizeof(sbi);
        ::GetScrollBarInfo(m_ptrCtrl->m_hWnd, OBJID_VSCROLL, &sbi);
        return !(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    };
    std::string strLong;
    for (int i = 0; i < 1000; i++)
        strLong += "r\r\n";
    int nMax = 0;
    // A second round checks that going from short to long text reaches the bar again after it was
    // disabled.
    for (int nRound = 0; nRound < 2; nRound++)
    {
        LoadText(*m_ptrCtrl->GetTextBuffer(), strLong);
        m_ptrCtrl->UpdateScrollBars();
        m_ptrCtrl->UpdateScrollBars();   // unchanged: left alone
        EXPECT_TRUE(BarState(nMax)) << nRound;
        EXPECT_EQ(1001, nMax) << nRound;
        LoadText(*m_ptrCtrl->GetTextBuffer(), "short");
        m_ptrCtrl->UpdateScrollBars();
        // A single short row leaves the bar disabled.
        EXPECT_FALSE(BarState(nMax)) << nRound;
    }
}

TEST_F(NUVLexoraCtrlWinTest, APaintShowsMarginLineNumbersAndTextAndADisabledControlIsGrey)
{
    // Four lines of text, and the loops below look only at their four rows.
    LoadText(*m_ptrCtrl->GetTextBuffer(), "int main()\r\n{\r\n    return 0;\r\n}");
    ::RedrawWindow(m_ptrCtrl->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> arPixels = Capture(m_ptrCtrl->m_hWnd, nWidth, nHeight);
    ASSERT_EQ(nWidth * nHeight, static_cast<int>(arPixels.size()));
    const int nTextLeft = m_ptrCtrl->GetTextRect().left;
    const int nRowHeight = m_ptrCtrl->GetDrawTextProcessor().GetRowHeight();
    int nNumberPixels = 0, nTextPixels = 0, nMarginWindow = 0, nMarginFace = 0;
    for (int y = 0; y < nRowHeight * 4; y++)
    {
        for (int x = 0; x < nWidth; x++)
        {
            const DWORD dw = arPixels[static_cast<size_t>(y * nWidth + x)];
            // The first 19 columns are the margin, where both COLOR_WINDOW and COLOR_BTNFACE
            // pixels must appear.
            if (x < 19)
            {
                nMarginWindow += dw == ToPixel(::GetSysColor(COLOR_WINDOW));
                nMarginFace += dw == ToPixel(::GetSysColor(COLOR_BTNFACE));
            }
            else if (x < nTextLeft)
                nNumberPixels += dw == ToPixel(NUV_LINENUMBER_TEXT_COLOR);
            else
                nTextPixels += dw == ToPixel(::GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    EXPECT_GT(nMarginWindow, 100);
    EXPECT_GT(nMarginFace, 100) << "the margin is a halftone";
    EXPECT_GT(nNumberPixels, 20);
    EXPECT_GT(nTextPixels, 50);

    // Once disabled, every pixel of the text area in those rows must be a grey with each channel
    // between 0x80 and 0xFA.
    m_ptrCtrl->EnableWindow(FALSE);
    ::RedrawWindow(m_ptrCtrl->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    arPixels = Capture(m_ptrCtrl->m_hWnd, nWidth, nHeight);
    const CRect rcText = m_ptrCtrl->GetTextRect();
    for (int y = 0; y < nRowHeight * 4; y++)
    {
        for (int x = rcText.left; x < rcText.right; x++)
        {
            const DWORD dw = arPixels[static_cast<size_t>(y * nWidth + x)];
            const int r = (dw >> 16) & 0xFF, g = (dw >> 8) & 0xFF, b = dw & 0xFF;
            // ASSERT stops at the first wrong pixel, so the loop cannot report thousands of
            // failures.
            ASSERT_TRUE(r == g && g == b && r >= 0x80 && r <= 0xFA) << std::hex << dw << " at " << std::dec << x << "," << y;
        }
    }
}

TEST_F(NUVLexoraCtrlWinTest, AControlLetsGoOfASharedBufferAndClosesItsOwn)
{
    auto ptrShared = NUVMakeShared<CNUVLexoraBufferManager>();
    LoadText(*ptrShared, "kept\r\ntext");
    // The control takes a second reference to the shared buffer.
    m_ptrCtrl->SetTextBuffer(ptrShared.Get());
    EXPECT_EQ(2, ptrShared->GetRefCount());
    // Destroying the control drops only its own reference, and the buffer keeps its two rows.
    m_ptrCtrl.reset();
    EXPECT_EQ(1, ptrShared->GetRefCount());
    EXPECT_EQ(2, ptrShared->GetRowCount()) << "the document's text stays";
}

TEST_F(NUVLexoraCtrlWinTest, ANewFontChangesTheRowHeight)
{
    const int nBefore = m_ptrCtrl->GetDrawTextProcessor().GetRowHeight();
    LOGFONTA lf = {};
    // A negative lfHeight asks for a character height of 30 logical units, and the row height must
    // grow with it.
    lf.lfHeight = -30;
    lstrcpyA(lf.lfFaceName, "Courier New");
    CFont font;
    font.CreateFontIndirect(&lf);
    ::SendMessageA(m_ptrCtrl->m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), TRUE);
    ::RedrawWindow(m_ptrCtrl->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(m_ptrCtrl->GetDrawTextProcessor().GetRowHeight(), nBefore);
    EXPECT_EQ(-30, m_ptrCtrl->GetPaintManager()->GetLogFont().lfHeight);
    LOGFONTA lfGot = {};
    ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(m_ptrCtrl->m_hWnd, WM_GETFONT, 0, 0)), sizeof(lfGot), &lfGot);
    EXPECT_EQ(-30, lfGot.lfHeight);
}

TEST(NUVLexoraGdiMeasureTest, AFixedPitchFontAdvancesUniformlyAndAProportionalOneDoesNot)
{
    auto ptrPaint = CNUVSmartPtrInternalT<CNUVLexoraWinPaintManager>::Adopt(new CNUVLexoraWinPaintManager());
    // A memory DC is enough for measuring, with no bitmap selected.
    const HDC hDC = ::CreateCompatibleDC(nullptr);
    {
        CNUVLexoraGdiMeasure measure(hDC, ptrPaint.Get());
        const NUV_TEXT_METRICS metrics = measure.GetMetrics();
        EXPECT_GT(metrics.nRowHeight, 8);
        EXPECT_GT(metrics.nUniformAdvance, 0) << "Courier New is fixed pitch in every style";
        int arExtents[4] = {};
        NUV_FONT_STYLE bold;
        bold.lfWeight = 700;
        // Extents are cumulative, so the fourth equals four uniform advances even for mixed narrow
        // and wide letters in bold.
        EXPECT_EQ(4, measure.GetCharExtents(bold, "iWiW", 4, arExtents));
        EXPECT_EQ(4 * metrics.nUniformAdvance, arExtents[3]);
    }
    NUV_LOGFONT lf = CNUVLexoraPaintManager::GetDefaultLogFont();
    lstrcpyA(lf.lfFaceName, "Arial");
    // Switching to a proportional face must turn the uniform advance off.
    ASSERT_TRUE(ptrPaint->SetFont(&lf, FALSE));
    {
        CNUVLexoraGdiMeasure measure(hDC, ptrPaint.Get());
        // A uniform advance of 0 marks a font without fixed pitch.
        EXPECT_EQ(0, measure.GetMetrics().nUniformAdvance);
        EXPECT_LT(measure.GetTextWidth(NUV_FONT_STYLE(), "iiii", 4), measure.GetTextWidth(NUV_FONT_STYLE(), "WWWW", 4));
        // The extents agree with the system's for the text as a whole, bold wider than regular.
        const char szText[] = "Wig il! \xB7\xBB mM";
        // The terminating NUL is not measured.
        const int nBytes = static_cast<int>(sizeof(szText) - 1);
        for (LONG nWeight : {400L, 700L})
        {
            NUV_FONT_STYLE style;
            style.lfWeight = nWeight;
            int arOurs[32] = {}, arSystem[32] = {};
            ASSERT_EQ(nBytes, measure.GetCharExtents(style, szText, nBytes, arOurs));
            // The same style font the measure uses is selected, so the system's cumulative extents
            // can be compared one by one.
            const HGDIOBJ hOld = ::SelectObject(hDC, ptrPaint->GetStyleFont(style));
            SIZE size = {};
            ::GetTextExtentExPointA(hDC, szText, nBytes, 0, nullptr, arSystem, &size);
            ::SelectObject(hDC, hOld);
            for (int i = 0; i < nBytes; i++)
                EXPECT_EQ(arSystem[i], arOurs[i]) << "weight " << nWeight << " at " << i;
        }
    }
    ::DeleteDC(hDC);
}

TEST(NUVLexoraGdiCanvasTest, BoldTextIsDrawnWithMoreInkAndTheGutterStepsArePainted)
{
    auto ptrPaint = CNUVSmartPtrInternalT<CNUVLexoraWinPaintManager>::Adopt(new CNUVLexoraWinPaintManager());
    const HDC hScreen = ::GetDC(nullptr);
    const HDC hDC = ::CreateCompatibleDC(hScreen);
    // A 200 by 60 bitmap compatible with the screen receives the drawing.
    const HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 200, 60);
    ::ReleaseDC(nullptr, hScreen);
    const HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    {
        CNUVLexoraGdiCanvas canvas(hDC, ptrPaint.Get());
        CNUVLexoraPaintPlan plan;
        // A white fill comes first, so every pixel no other step paints stays white.
        plan.AddFill(NUV_RECT{0, 0, 200, 60}, RGB(255, 255, 255));
        NUV_FONT_STYLE bold;
        bold.lfWeight = 700;
        // The same text is drawn regular at y 0 and bold at y 20, each in its own 20-row band.
        plan.AddText(0, 0, NUV_RECT{0, 0, 200, 60}, NUV_FONT_STYLE(), RGB(0, 0, 0), RGB(255, 255, 255), TRUE, "mmmm");
        plan.AddText(0, 20, NUV_RECT{0, 0, 200, 60}, bold, RGB(0, 0, 0), RGB(255, 255, 255), TRUE, "mmmm");
        // A 10 by 10 halftone at 100,40, whose neighbouring pixels alternate red and blue, as
        // checked below.
        plan.AddHalftone(NUV_RECT{100, 40, 110, 50}, RGB(255, 0, 0), RGB(0, 0, 255));
        // A dotted vertical line at x 150, from y 40 to 50; below, y 41 must be green and y 42
        // must stay white.
        plan.AddDottedVLine(150, 40, 50, RGB(0, 255, 0));
        canvas.Execute(plan);
    }
    // GetPixel reads back from the memory DC's bitmap.
    auto Pixel = [&](int x, int y) { return ::GetPixel(hDC, x, y); };
    int nRegular = 0, nBold = 0;
    for (int y = 0; y < 20; y++)
    {
        for (int x = 0; x < 200; x++)
        {
            // Black pixels are counted in each band, regular above and bold below.
            nRegular += Pixel(x, y) == RGB(0, 0, 0);
            nBold += Pixel(x, y + 20) == RGB(0, 0, 0);
        }
    }
    EXPECT_GT(nRegular, 20);
    // Bold needs more than a quarter more black pixels: 40 regular pixels need over 50 bold ones.
    EXPECT_GT(nBold, nRegular * 5 / 4) << "bold really is bold";
    EXPECT_EQ(RGB(255, 0, 0), Pixel(100, 40));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(101, 40));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(100, 41));
    EXPECT_EQ(RGB(0, 255, 0), Pixel(150, 41));
    EXPECT_EQ(RGB(255, 255, 255), Pixel(150, 42));
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
}
}
