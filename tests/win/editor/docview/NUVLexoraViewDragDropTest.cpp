// Dragging text with OLE between editor views, documents and other programs, and the effects a
// view's edits have on the other views of its document.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "PaneTestFrames.h"
#include "support/win/WinTestSupport.h"
#include "editor/control/win/NUVLexoraDataObject.h"
#include "editor/docview/win/NUVLexoraDoc.h"
#include "editor/docview/win/NUVLexoraView.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/FrameworkIds.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/SplitterWnd.h"

namespace
{
// Runs a drag without the system's mouse loop: the test says where the data goes.
class CDragView : public CNUVLexoraView
{
    DECLARE_DYNCREATE(CDragView)
public:
    // Shared by every CDragView: the callback that plays the system's part in a drag, and when it
    // is empty the drag is cancelled. DragSelection and TearDown clear it after use.
    static std::function<HRESULT(IDataObject*, DWORD*)> s_fnDrag;
    std::string m_strDraggedText;   // what the last drag offered as CF_TEXT
    using CNUVLexoraView::OnDragStart;

protected:
    // Records the CF_TEXT the data offers, read with code page 1252, or "(none)". It then offers
    // every allowed effect and lets s_fnDrag decide the result; with no callback it returns
    // cancelled.
    HRESULT RunOleDrag(IDataObject* pData, IDropSource*, DWORD dwAllowed, DWORD* pdwEffect) override
    {
        CString strText;
        m_strDraggedText = NUVReadDataObjectText(pData, 1252, strText) ? std::string(strText) : std::string("(none)");
        *pdwEffect = dwAllowed;
        return s_fnDrag ? s_fnDrag(pData, pdwEffect) : DRAGDROP_S_CANCEL;
    }
};
IMPLEMENT_DYNCREATE(CDragView, CNUVLexoraView)
std::function<HRESULT(IDataObject*, DWORD*)> CDragView::s_fnDrag;

// Data another program offers: one format, the given bytes in global memory.
class COneFormatData : public CNUVComObject<IDataObject>
{
public:
    // Copies the bytes, so the caller's buffer need not outlive the object; nBytes counts any
    // terminator the caller wants included.
    COneFormatData(CLIPFORMAT cf, const void* pBytes, size_t nBytes) : m_cf(cf), m_strBytes(static_cast<const char*>(pBytes), nBytes) {}

    // Each call allocates new global memory. pUnkForRelease is null, so under the OLE rules the
    // receiver owns the memory and frees it with ReleaseStgMedium.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override
    {
        if (QueryGetData(pFormat) != S_OK)
            return DV_E_FORMATETC;
        HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, m_strBytes.size());
        std::memcpy(::GlobalLock(hMem), m_strBytes.data(), m_strBytes.size());
        ::GlobalUnlock(hMem);
        pMedium->tymed = TYMED_HGLOBAL;
        pMedium->hGlobal = hMem;
        pMedium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pFormat) override
    {
        // Matches only the one format, and only when the request accepts an HGLOBAL among its
        // tymed bits.
        return pFormat && pFormat->cfFormat == m_cf && (pFormat->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    CLIPFORMAT m_cf;
    std::string m_strBytes;
};

// Three rows; row 1 has 16 characters, so display column 17 is its end.
const char* const g_pszText = "alpha beta gamma\r\nsecond row\r\nthird row\r\n";
}

class LexoraViewDragDropTest : public ::testing::Test
{
protected:
    // OLE is initialized before any view registers as a drop target. a.txt opens in a splitter,
    // which is split at x = 400 into two panes on one document with the left pane active; pumping
    // lets creation finish before the drop targets are checked.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_strFolder = MakeTestFolder("viewdragdrop");
        CTestApp& app = GetTestApp();
        app.AddDocTemplate(new CMultiDocTemplate(0, RUNTIME_CLASS(CNUVLexoraDoc), RUNTIME_CLASS(CPaneChildFrame), RUNTIME_CLASS(CDragView)));
        m_pMain = new CPaneMainFrame;
        const RECT rc = {0, 0, 900, 700};
        m_pMain->Create(nullptr, "Drag", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, rc, nullptr, nullptr, 0, nullptr);
        m_pMain->ShowWindow(SW_SHOWNOACTIVATE);
        app.m_pMainWnd = m_pMain;
        m_pSplitter = OpenSplitter("a.txt");
        ASSERT_NE(m_pSplitter, nullptr);
        ASSERT_TRUE(m_pSplitter->SplitColumn(400));
        m_pSplitter->SetActivePane(0, 0);
        PumpMessages();
        ASSERT_NE(View(0)->GetDropTarget(), nullptr) << "the views register as drop targets";
        ASSERT_NE(View(1)->GetDropTarget(), nullptr);
        EXPECT_TRUE(Edit(0)->GetOleDragEnabled()) << "the control leaves its drags to the view";
    }
    // Clears the callback, so no later drag runs a lambda holding this test's views, and closes
    // the workspace before OLE is shut down.
    void TearDown() override
    {
        CDragView::s_fnDrag = nullptr;
        CloseTestWorkspace();
        ::OleUninitialize();
    }
    // Writes the shared text to a new file, opens it and maximizes its frame, so the panes have
    // room for hit-testing. Returns null when the open fails or the active child is not a pane
    // frame.
    CSplitterWnd* OpenSplitter(const char* pszName)
    {
        const std::string strPath = m_strFolder + "\\" + pszName;
        WriteBytes(strPath, g_pszText);
        if (!GetTestApp().OpenDocumentFile(strPath.c_str()))
            return nullptr;
        auto* pFrame = dynamic_cast<CPaneChildFrame*>(m_pMain->MDIGetActive());
        if (!pFrame)
            return nullptr;
        ::ShowWindow(pFrame->m_hWnd, SW_SHOWMAXIMIZED);
        return &pFrame->m_wndSplitter;
    }
    CDragView* View(int nCol, CSplitterWnd* pSplitter = nullptr) const
    {
        return static_cast<CDragView*>((pSplitter ? pSplitter : m_pSplitter)->GetPane(0, nCol));
    }
    CNUVLexoraCtrl* Edit(int nCol) const { return View(nCol)->GetEditCtrl(); }
    static std::string TextOf(CNUVLexoraView* pView) { return std::string(pView->GetEditCtrl()->GetText()); }

    // The screen point of a row and display column of the view's control.
    static CPoint PointOf(CNUVLexoraView* pView, int nRow, int nDispCol)
    {
        CNUVLexoraCtrl* pEdit = pView->GetEditCtrl();
        const CRect& rcText = pEdit->GetTextRect();
        int nHitRow = 0, nCharPos = 0, nVisible = 0, nHitCol = 0;
        // Walks down the text rectangle a pixel at a time until the left edge hits the wanted row.
        // It then walks across that row until the hit column matches, and converts that pixel to
        // screen coordinates, which IDropTarget expects.
        for (int y = rcText.top; y < rcText.bottom; y++)
        {
            pEdit->HitTest(CPoint(rcText.left + 1, y), -1, nHitRow, nCharPos, nVisible, nHitCol);
            if (nHitRow != nRow)
                continue;
            for (int x = rcText.left; x < rcText.right; x++)
            {
                pEdit->HitTest(CPoint(x, y), -1, nHitRow, nCharPos, nVisible, nHitCol);
                if (nHitCol == nDispCol)
                {
                    POINT pt = {x, y};
                    ::ClientToScreen(pEdit->m_hWnd, &pt);
                    return CPoint(pt.x, pt.y);
                }
            }
        }
        // No pixel maps to that place, as with a row scrolled out of view; the test fails but goes
        // on with (0, 0).
        ADD_FAILURE() << "no point for row " << nRow << ", column " << nDispCol;
        return CPoint(0, 0);
    }
    // What the system does over a target: enter, one move to the point, and the drop; the effect.
    static DWORD DropOn(CNUVLexoraView* pTarget, IDataObject* pData, CPoint pt, DWORD dwKeys = MK_LBUTTON,
                        DWORD dwAllowed = DROPEFFECT_COPY | DROPEFFECT_MOVE, DWORD* pdwOverEffect = nullptr)
    {
        IDropTarget* pDrop = pTarget->GetDropTarget();
        const POINTL ptl = {pt.x, pt.y};
        // Each call gets the allowed effects afresh, because the target overwrites the value in
        // place with its answer.
        DWORD dwEnter = dwAllowed;
        pDrop->DragEnter(pData, dwKeys, ptl, &dwEnter);
        DWORD dwEffect = dwAllowed;
        pDrop->DragOver(dwKeys, ptl, &dwEffect);
        EXPECT_EQ(dwEnter, dwEffect) << "entering answers as moving does";
        if (pdwOverEffect)
            *pdwOverEffect = dwEffect;
        dwEffect = dwAllowed;
        pDrop->Drop(pData, dwKeys, ptl, &dwEffect);
        return dwEffect;
    }
    // Starts a drag of the source view's selection that the system drops on the target at a place.
    static void DragSelection(CDragView* pSource, CNUVLexoraView* pTarget, int nRow, int nDispCol, DWORD dwKeys = MK_LBUTTON)
    {
        // The point is taken before the drag starts, while the target still shows the text as it
        // was.
        const CPoint pt = PointOf(pTarget, nRow, nDispCol);
        // Captures by value, since the lambda runs inside OnDragStart. Returning DRAGDROP_S_DROP
        // tells the source the drop took place, so on a move it deletes its selection.
        CDragView::s_fnDrag = [=](IDataObject* pData, DWORD* pdwEffect) {
            *pdwEffect = DropOn(pTarget, pData, pt, dwKeys);
            return HRESULT(DRAGDROP_S_DROP);
        };
        pSource->OnDragStart(nullptr);
        // Cleared at once, so any other drag started in the test cancels rather than dropping here
        // again.
        CDragView::s_fnDrag = nullptr;
    }
    // Sends Undo through the view's command routing, as a menu choice would.
    void Undo(CNUVLexoraView* pView) { pView->OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr); }

    std::string m_strFolder;
    CPaneMainFrame* m_pMain = nullptr;
    CSplitterWnd* m_pSplitter = nullptr;
};

TEST_F(LexoraViewDragDropTest, AMoveToTheOtherPaneIsOneUndoStepAndLandsWhereThePointerWas)
{
    // "alpha " dragged behind "gamma" in the right pane: the place shifts as the selection goes.
    ASSERT_TRUE(Edit(0)->Select(1, 1, 1, 7, FALSE));
    // Columns 1 to 7 select "alpha ", six characters. Column 17 follows "gamma"; once those six
    // go, "gamma" ends at column 11, so the text lands there as "beta gammaalpha ".
    DragSelection(View(0), View(1), 1, 17);
    EXPECT_EQ(View(0)->m_strDraggedText, "alpha ") << "the data holds the selection";
    EXPECT_EQ(TextOf(View(0)), "beta gammaalpha \r\nsecond row\r\nthird row\r\n");
    EXPECT_EQ(TextOf(View(1)), TextOf(View(0))) << "one buffer";
    EXPECT_TRUE(View(0)->GetDocument()->IsModified());
    EXPECT_FALSE(Edit(1)->GetSelection().HasSelection()) << "the target pane shows its caret, no selection";

    // Undo sent to the target pane acts on the shared buffer, and undoing back to the saved state
    // clears the modified flag.
    Undo(View(1));
    EXPECT_EQ(TextOf(View(0)), g_pszText) << "one undo takes the whole move back";
    EXPECT_FALSE(View(0)->GetDocument()->IsModified());

    // Ctrl copies; a drop on the selection itself changes nothing and drops the selection.
    ASSERT_TRUE(Edit(0)->Select(2, 1, 2, 7, FALSE));
    // Row 2, columns 1 to 7, is "second"; with MK_CONTROL the drop copies it to the start of row 3
    // and row 2 keeps it.
    DragSelection(View(0), View(1), 3, 1, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(TextOf(View(0)), "alpha beta gamma\r\nsecond row\r\nsecondthird row\r\n");
    ASSERT_TRUE(Edit(0)->Select(1, 1, 1, 6, FALSE));
    // Column 3 lies inside the selected "alpha" (columns 1 to 6), so the text stays as it was.
    DragSelection(View(0), View(1), 1, 3);
    EXPECT_EQ(TextOf(View(0)), "alpha beta gamma\r\nsecond row\r\nsecondthird row\r\n");
    EXPECT_FALSE(Edit(0)->GetSelection().HasSelection());
}

TEST_F(LexoraViewDragDropTest, TextFromAnotherDocumentOrProgramGoesInWholeInEitherFormat)
{
    // A move to another document: inserted there, deleted here, one undo step in each.
    CSplitterWnd* pOther = OpenSplitter("b.txt");
    ASSERT_NE(pOther, nullptr);
    PumpMessages();
    ASSERT_TRUE(Edit(0)->Select(1, 7, 1, 11, FALSE));
    // Row 1, columns 7 to 11, is "beta"; it goes to the start of row 2 in b.txt.
    DragSelection(View(0), View(0, pOther), 2, 1);
    EXPECT_EQ(TextOf(View(0)), "alpha  gamma\r\nsecond row\r\nthird row\r\n");
    EXPECT_EQ(TextOf(View(0, pOther)), "alpha beta gamma\r\nbetasecond row\r\nthird row\r\n");
    EXPECT_TRUE(View(0, pOther)->GetDocument()->IsModified());
    Undo(View(0, pOther));
    EXPECT_EQ(TextOf(View(0, pOther)), g_pszText);

    // Another program offers UTF-16 only, or 8-bit text only (its block without an end mark).
    // Entering a view activates its window: the points are taken once it is in front.
    View(1)->GetParentFrame()->ActivateFrame();
    PumpMessages();
    // sizeof counts the terminating null: six UTF-16 units, 12 bytes.
    const wchar_t szWide[] = L"caf\u00e9 ";
    COneFormatData* pWide = new COneFormatData(CF_UNICODETEXT, szWide, sizeof(szWide));
    EXPECT_EQ(DropOn(View(1), pWide, PointOf(View(1), 3, 1)), DWORD(DROPEFFECT_MOVE));
    pWide->Release();
    EXPECT_EQ(TextOf(View(0)), "alpha  gamma\r\nsecond row\r\ncaf\xe9 third row\r\n");
    // Three bytes with no terminating null; the view still takes all three.
    COneFormatData* pAnsi = new COneFormatData(CF_TEXT, "xyz", 3);
    EXPECT_EQ(DropOn(View(1), pAnsi, PointOf(View(1), 2, 1), MK_LBUTTON | MK_CONTROL), DWORD(DROPEFFECT_COPY));
    pAnsi->Release();
    EXPECT_EQ(TextOf(View(0)), "alpha  gamma\r\nxyzsecond row\r\ncaf\xe9 third row\r\n");
    // Undo removes only the "xyz" drop; the earlier drop stays.
    Undo(View(1));
    EXPECT_EQ(TextOf(View(0)), "alpha  gamma\r\nsecond row\r\ncaf\xe9 third row\r\n") << "each drop is one step";

    // Formats the editor does not read, and an item too short for its text: nothing goes in.
    const std::string strBefore = TextOf(View(0));
    // A format registered only for this test, which the editor does not read.
    const UINT nPrivate = ::RegisterClipboardFormatA("SomeOtherProgramsFormat");
    for (CLIPFORMAT cf : {CLIPFORMAT(CF_BITMAP), CLIPFORMAT(nPrivate)})
    {
        COneFormatData* pData = new COneFormatData(cf, "text", 5);
        DWORD dwOver = 0;
        EXPECT_EQ(DropOn(View(1), pData, PointOf(View(1), 1, 1), MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE, &dwOver),
                  DWORD(DROPEFFECT_NONE));
        EXPECT_EQ(dwOver, DWORD(DROPEFFECT_NONE)) << "the no-drop cursor";
        pData->Release();
    }
    // Zero bytes of UTF-16 hold not even one character.
    COneFormatData* pEmpty = new COneFormatData(CF_UNICODETEXT, "", 0);
    EXPECT_EQ(DropOn(View(1), pEmpty, PointOf(View(1), 1, 1)), DWORD(DROPEFFECT_NONE));
    pEmpty->Release();
    EXPECT_EQ(TextOf(View(0)), strBefore);

    // A large drop goes in whole, and one undo takes it out whole.
    std::string strLarge;
    // Each row is 39 bytes, so 200,000 rows make 7,800,000 bytes; the extra byte passed below is
    // the terminating null.
    for (int i = 0; i < 200000; i++)
        strLarge += "a dropped row of forty characters....\r\n";
    COneFormatData* pLarge = new COneFormatData(CF_TEXT, strLarge.c_str(), strLarge.size() + 1);
    EXPECT_EQ(DropOn(View(1), pLarge, PointOf(View(1), 1, 1)), DWORD(DROPEFFECT_MOVE));
    pLarge->Release();
    EXPECT_EQ(TextOf(View(0)), strLarge + strBefore);
    // Undo through the left pane removes the drop made in the right pane, because the history
    // belongs to the buffer.
    Undo(View(0));
    EXPECT_EQ(TextOf(View(0)), strBefore);
}

TEST_F(LexoraViewDragDropTest, AReadOnlyViewTakesNoDropAndStaysUnmodified)
{
    // Both panes are read-only, so neither the target nor the source of the later drag may change
    // the text.
    Edit(1)->SetReadOnly(TRUE);
    Edit(0)->SetReadOnly(TRUE);
    COneFormatData* pAnsi = new COneFormatData(CF_TEXT, "xyz", 4);
    // Starts as MOVE, so the check below shows that DragOver overwrote it.
    DWORD dwOver = DROPEFFECT_MOVE;
    EXPECT_EQ(DropOn(View(1), pAnsi, PointOf(View(1), 1, 1), MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE, &dwOver),
              DWORD(DROPEFFECT_NONE));
    pAnsi->Release();
    EXPECT_EQ(dwOver, DWORD(DROPEFFECT_NONE));
    ASSERT_TRUE(Edit(0)->Select(1, 1, 1, 7, FALSE));
    // The drag out of the read-only left pane neither inserts at row 2 nor deletes the selection.
    DragSelection(View(0), View(1), 2, 1);
    EXPECT_EQ(TextOf(View(0)), g_pszText);
    EXPECT_FALSE(View(0)->GetDocument()->IsModified());
}

TEST_F(LexoraViewDragDropTest, TheDataOfADragOffersBothTextFormatsAndNothingElse)
{
    // Built from 8-bit text with code page 1252: the UTF-16 form converts it, and the CF_TEXT form
    // gives the bytes back unchanged.
    CNUVTextDataObject* pData = CNUVTextDataObject::Create("caf\xe9\r\n", 1252);
    FORMATETC fmt = {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(pData->QueryGetData(&fmt), S_OK);
    STGMEDIUM medium = {};
    ASSERT_EQ(pData->GetData(&fmt, &medium), S_OK);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(::GlobalLock(medium.hGlobal))), L"caf\u00e9\r\n");
    ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    fmt.cfFormat = CF_TEXT;
    ASSERT_EQ(pData->GetData(&fmt, &medium), S_OK);
    EXPECT_STREQ(static_cast<const char*>(::GlobalLock(medium.hGlobal)), "caf\xe9\r\n");
    ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    // Another text format, a file list and a bitmap are each refused by both QueryGetData and
    // GetData.
    for (CLIPFORMAT cf : {CLIPFORMAT(CF_OEMTEXT), CLIPFORMAT(CF_HDROP), CLIPFORMAT(CF_BITMAP)})
    {
        fmt.cfFormat = cf;
        EXPECT_EQ(pData->QueryGetData(&fmt), DV_E_FORMATETC) << cf;
        EXPECT_EQ(pData->GetData(&fmt, &medium), DV_E_FORMATETC) << cf;
    }
    IEnumFORMATETC* pEnum = nullptr;
    ASSERT_EQ(pData->EnumFormatEtc(DATADIR_GET, &pEnum), S_OK);
    // Asking for four formats with room for four shows the enumerator stops after two.
    FORMATETC arFormats[4] = {};
    ULONG nFetched = 0;
    pEnum->Next(4, arFormats, &nFetched);
    pEnum->Release();
    EXPECT_EQ(nFetched, 2u);
    pData->Release();

    // The source side: the left button released drops, Escape or the other button cancels.
    CNUVDropSource* pSource = CNUVDropSource::Create(MK_LBUTTON);
    EXPECT_EQ(pSource->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(pSource->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(pSource->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(pSource->QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON), DRAGDROP_S_CANCEL);
    pSource->Release();
}

TEST_F(LexoraViewDragDropTest, ASelectionStartedInOnePaneClearsTheOthersAndUndoDropsThemToo)
{
    // Row 2, columns 1 to 4, is selected in the right pane; the left pane is then clicked near the
    // top-left of its text area.
    ASSERT_TRUE(Edit(1)->Select(2, 1, 2, 4, FALSE));
    // A click in the left pane starts a selection there.
    const CRect& rcText = Edit(0)->GetTextRect();
    const LPARAM lPoint = MAKELPARAM(rcText.left + 2, rcText.top + 2);
    Edit(0)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    Edit(0)->SendMessage(WM_LBUTTONUP, 0, lPoint);
    EXPECT_FALSE(Edit(1)->GetSelection().HasSelection()) << "the right pane gave its selection up";

    // Typing in the left pane, undone there: the right pane drops its selection.
    Edit(0)->SendMessage(WM_CHAR, 'x', 0);
    ASSERT_TRUE(Edit(1)->Select(3, 1, 3, 4, FALSE));
    // Undo removes the "x" from the shared buffer and clears the selection the right pane set
    // after the typing.
    Undo(View(0));
    EXPECT_EQ(TextOf(View(1)), g_pszText);
    EXPECT_FALSE(Edit(1)->GetSelection().HasSelection());
}
