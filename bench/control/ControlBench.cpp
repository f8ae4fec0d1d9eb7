// The edit control's own work, natively: paint plans of a screen of coloured C++ (the runs from the
// real lexer with the built-in scheme), of documents with 1 MB rows and of a 50 MB single row,
// Page Down through the standard library's headers ten times over, hit tests on plain, tabbed and
// long rows, and the memory the control keeps for a screen. The measure is a fixed-pitch stand-in
// for the font (7 pixels, bold 8); nothing is drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "CtrlBenchSupport.h"
#include "HeaderCorpus.h"
#include "app/config/ScrivoraBuiltInConfig.h"
#include "editor/control/NUVLexoraCanvas.h"
#include "editor/control/NUVLexoraCtrlCore.h"
#include "editor/lexer/driver/NUVLexoraBufferLexerLink.h"
#include "framework/base/Archive.h"
#include "framework/base/MemFile.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// A buffer with the text, coloured by the built-in scheme, its whole parse done.
CNUVSmartPtrInternalT<CNUVLexoraBufferManager> ColouredBuffer(std::string strText, const char* pszExt)
{
    static const bool s_bInstalled = [] {
        CNUVLexoraBufferLexerLink::Install();
        return true;
    }();
    (void)s_bInstalled;
    auto ptr = NUVMakeShared<CNUVLexoraBufferManager>();
    CNUVLexoraBufferLexerLink::GetSharedManager()->SetInMemoryConfig(
        CScrivoraBuiltInConfig::GetConfigText(), CScrivoraBuiltInConfig::GetSchemeText(), CScrivoraBuiltInConfig::GetThemeText());
    CMemFile file(reinterpret_cast<BYTE*>(strText.data()), static_cast<UINT>(strText.size()));
    CArchive ar(&file, CArchive::load);
    ptr->TransferText(ar, 0, TRUE, 0xFFFFFFFF, pszExt);
    ptr->SetFileExt(pszExt);
    auto* pLink = static_cast<CNUVLexoraBufferLexerLink*>(ptr->GetParser());
    pLink->GetLexParser()->StartFullParse(ptr.Get(), FALSE);
    return ptr;
}

// A control showing the buffer on a screen of nRows x nCols characters.
struct CScreen
{
    CScreen(CNUVLexoraBufferManager* pBuffer, int nRows, int nCols, BOOL bUniform)
    {
        m_host.m_measure.m_bUniform = bUniform;
        m_canvas.m_measure.m_bUniform = bUniform;
        m_ptrCtrl = std::make_unique<CNUVLexoraCtrlCore>(&m_host);
        m_ptrCtrl->SetTextBuffer(pBuffer);
        m_ptrCtrl->InitializeControl();
        m_ptrCtrl->SetSyntaxColor(TRUE, FALSE);
        m_ptrCtrl->UpdateGutterWidth();
        m_host.m_rcClient = CRect(0, 0, m_ptrCtrl->GetEditSpace() + nCols * 7, nRows * kRowHeight);
        m_ptrCtrl->HandleSize();
        m_rcClient = m_host.m_rcClient;
    }
    ~CScreen() { m_ptrCtrl->ShutDown(); }
    void Paint() { m_ptrCtrl->Draw(m_canvas, m_rcClient); }

    CBenchHost m_host;
    CBenchCanvas m_canvas;
    std::unique_ptr<CNUVLexoraCtrlCore> m_ptrCtrl;
    CRect m_rcClient;
};

// 60 rows of 200 columns of the headers (rows with more than 200 characters are drawn as far as
// the screen goes), after the whole text was parsed.
void BM_PaintPlansOfAScreenOfCpp(benchmark::State& state)
{
    static auto s_ptrBuffer = ColouredBuffer(NUVBenchHeaderCorpus(), ".h");
    CScreen screen(s_ptrBuffer.Get(), 60, 200, state.range(0) != 0);
    screen.m_ptrCtrl->SetTopRow(20000);
    for (auto _ : state)
        screen.Paint();
    state.counters["steps_per_paint"] = static_cast<double>(screen.m_canvas.m_nSteps) / static_cast<double>(state.iterations());
    state.counters["text_bytes_per_paint"] = static_cast<double>(screen.m_canvas.m_nTextBytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintPlansOfAScreenOfCpp)->Arg(1)->Arg(0)->ArgName("uniform")->Unit(benchmark::kMicrosecond);

// 60 rows of 200 columns of C++ dense with keywords, types, strings, comments and numbers.
void BM_PaintPlansOfAScreenOfWideCpp(benchmark::State& state)
{
    static auto s_ptrBuffer = [] {
        const std::string strPiece = "if (pBuffer && nRow > 0) { return Compute(nRow, \"text\", TRUE); } /* note */ DWORD dw = 42; ";
        std::string strRow;
        while (strRow.size() < 200)
            strRow += strPiece;
        strRow.resize(200);
        std::string strText;
        for (int i = 0; i < 1000; i++)
            strText += strRow + "\r\n";
        return ColouredBuffer(strText, ".cpp");
    }();
    CScreen screen(s_ptrBuffer.Get(), 60, 200, state.range(0) != 0);
    screen.m_ptrCtrl->SetTopRow(100);
    for (auto _ : state)
        screen.Paint();
    state.counters["steps_per_paint"] = static_cast<double>(screen.m_canvas.m_nSteps) / static_cast<double>(state.iterations());
    state.counters["text_bytes_per_paint"] = static_cast<double>(screen.m_canvas.m_nTextBytes) / static_cast<double>(state.iterations());
    state.counters["control_bytes"] = static_cast<double>(screen.m_ptrCtrl->GetDrawTextProcessor().GetMemoryBytes());
}
BENCHMARK(BM_PaintPlansOfAScreenOfWideCpp)->Arg(1)->Arg(0)->ArgName("uniform")->Unit(benchmark::kMicrosecond);

// Rows of 1 MB of C-like code each, coloured; the screen at the start of the rows, then scrolled
// horizontally into their middle.
void BM_PaintPlansOfOneMegabyteRows(benchmark::State& state)
{
    static auto s_ptrBuffer = [] {
        std::string strRow;
        while (strRow.size() < (1u << 20))
            strRow += "int value = Compute(nIndex, \"text\"); /* note */ ";
        std::string strText;
        for (int i = 0; i < 70; i++)
            strText += strRow + "\r\n";
        return ColouredBuffer(strText, ".cpp");
    }();
    CScreen screen(s_ptrBuffer.Get(), 60, 200, TRUE);
    screen.m_ptrCtrl->GetDrawTextProcessor().SetScrollXOffset(state.range(0) ? 500000 * 7 : 0);
    for (auto _ : state)
        screen.Paint();
    state.counters["control_bytes"] = static_cast<double>(screen.m_ptrCtrl->GetDrawTextProcessor().GetMemoryBytes());
}
BENCHMARK(BM_PaintPlansOfOneMegabyteRows)->Arg(0)->Arg(1)->ArgName("scrolled")->Unit(benchmark::kMicrosecond);

// One row of 50 MB, coloured.
void BM_PaintPlansOfAFiftyMegabyteRow(benchmark::State& state)
{
    static auto s_ptrBuffer = [] {
        std::string strText;
        while (strText.size() < (50u << 20))
            strText += "int value = Compute(nIndex, \"text\"); /* note */ ";
        return ColouredBuffer(strText, ".cpp");
    }();
    CScreen screen(s_ptrBuffer.Get(), 60, 200, TRUE);
    screen.m_ptrCtrl->GetDrawTextProcessor().SetScrollXOffset(state.range(0) ? 25000000 * 7 : 0);
    for (auto _ : state)
        screen.Paint();
    state.counters["control_bytes"] = static_cast<double>(screen.m_ptrCtrl->GetDrawTextProcessor().GetMemoryBytes());
}
BENCHMARK(BM_PaintPlansOfAFiftyMegabyteRow)->Arg(0)->Arg(1)->ArgName("scrolled")->Unit(benchmark::kMicrosecond);

// Page Down with a repaint after each page, through the headers ten times over (117 MB).
void BM_PageDownThroughTheHeaders(benchmark::State& state)
{
    static auto s_ptrBuffer = [] {
        const std::string strOnce = NUVBenchHeaderCorpus();
        std::string strText;
        for (int i = 0; i < 10; i++)
            strText += strOnce;
        return ColouredBuffer(strText, ".h");
    }();
    CScreen screen(s_ptrBuffer.Get(), 60, 200, TRUE);
    screen.m_ptrCtrl->HandleSetFocus();
    for (auto _ : state)
    {
        if (screen.m_ptrCtrl->GetCurrentRow() >= s_ptrBuffer->GetRowCount())
            screen.m_ptrCtrl->HandleKeyDown(0x24, TRUE, FALSE);   // Ctrl+Home
        screen.m_ptrCtrl->HandleKeyDown(0x22, FALSE, FALSE);   // Page Down
        screen.Paint();
    }
    state.counters["rows"] = s_ptrBuffer->GetRowCount();
}
BENCHMARK(BM_PageDownThroughTheHeaders)->Unit(benchmark::kMicrosecond);

// Hit tests at the middle of the screen width on a row: plain, with tabs, 1 MB long.
void BM_HitTest(benchmark::State& state)
{
    std::string strRow;
    if (state.range(0) == 0)
        strRow = std::string(200, 'x');
    else if (state.range(0) == 1)
        for (int i = 0; i < 40; i++)
            strRow += "\tab\tcd";
    else
        strRow = std::string(1u << 20, 'y');
    auto ptrBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
    ptrBuffer->InsertText(CString(strRow), 1, 1, FALSE);
    CScreen screen(ptrBuffer.Get(), 60, 200, TRUE);
    screen.Paint();
    int nRow = 0, nPos = 0, nVisible = 0, nCol = 0;
    const CPoint pt(screen.m_ptrCtrl->GetTextRect().left + 700, 5);
    for (auto _ : state)
    {
        screen.m_ptrCtrl->HitTest(pt, -1, nRow, nPos, nVisible, nCol);
        benchmark::DoNotOptimize(nPos);
    }
}
BENCHMARK(BM_HitTest)->Arg(0)->Arg(1)->Arg(2)->ArgName("plain_tabbed_long")->Unit(benchmark::kMicrosecond);

// Character and display-column conversions on a row's far end: plain rows answer at once, others
// walk the row.
void BM_ColumnConversion(benchmark::State& state)
{
    std::string strRow = state.range(0) ? std::string(1u << 20, 'y') + "\t" : std::string(1u << 20, 'y');
    auto ptrBuffer = NUVMakeShared<CNUVLexoraBufferManager>();
    ptrBuffer->InsertText(CString(strRow), 1, 1, FALSE);
    CScreen screen(ptrBuffer.Get(), 60, 200, TRUE);
    screen.Paint();
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.m_ptrCtrl->CharPosToColumn(1, 1000000));
}
BENCHMARK(BM_ColumnConversion)->Arg(0)->Arg(1)->ArgName("tabbed")->Unit(benchmark::kMicrosecond);
}
