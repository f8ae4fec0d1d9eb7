// Document life cycle through the template and frames: open, titles, save, save prompt, close.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestDocView.h"
#include "support/win/WinTestSupport.h"

// Each test gets its own folder from MakeTestFolder and a fresh workspace as a fixture member.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { m_strFolder = MakeTestFolder("doc"); }

    // Opens through the application rather than the template, and returns null when the file can't
    // be read.
    CTestDoc* Open(const std::string& strPath)
    {
        return static_cast<CTestDoc*>(GetTestApp().OpenDocumentFile(strPath.c_str()));
    }

    CTestWorkspace m_workspace;
    std::string m_strFolder;
};

TEST_F(DocumentTest, OpeningAnOpenPathInOtherLetterCaseActivatesTheSameDocument)
{
    const std::string strPath = m_strFolder + "\\Notes.txt";
    WriteBytes(strPath, "hello");
    CTestDoc* pDoc = Open(strPath);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_strContent, "hello");
    EXPECT_EQ(pDoc->GetTitle(), "Notes.txt");

    std::string strOtherCase = strPath;
    // The same path fully upper-cased must find the already open document, leaving one document
    // open.
    std::transform(strOtherCase.begin(), strOtherCase.end(), strOtherCase.begin(), ::toupper);
    EXPECT_EQ(Open(strOtherCase), pDoc);
    EXPECT_EQ(GetTestApp().GetOpenDocumentCount(), 1);
}

TEST_F(DocumentTest, FrameTitlesFollowTheDocumentAndItsWindows)
{
    CDocument* pDoc = m_workspace.m_pTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(pDoc, nullptr);
    CTestMainFrame* pMain = m_workspace.m_pMainFrame;
    CMDIChildWnd* pChild = pMain->MDIGetActive();
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "Untitled1");
    EXPECT_EQ(pChild->GetWindowText(), "Untitled1");
    // The main frame's title is checked after restoring the child and forcing OnUpdateFrameTitle,
    // giving application name, dash, document title.
    pChild->MDIRestore();
    pMain->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(pMain->GetWindowText(), "Test Application - Untitled1");

    // A second window on the same document numbers both.
    pMain->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    // ID_WINDOW_NEW opens a second child on the same document, and both frame titles gain a window
    // number: Untitled1:1 and Untitled1:2.
    CMDIChildWnd* pSecond = pMain->MDIGetActive();
    ASSERT_NE(pSecond, pChild);
    EXPECT_EQ(pSecond->GetWindowText(), "Untitled1:2");
    EXPECT_EQ(pChild->GetWindowText(), "Untitled1:1");

    // The document is closed: the main frame is back to its own title.
    pDoc->OnCloseDocument();
    // Posted messages are pumped so the closing frames are gone before the active child is
    // checked.
    PumpMessages();
    EXPECT_EQ(pMain->MDIGetActive(), nullptr);
    pMain->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(pMain->GetWindowText(), "Test Application");
}

TEST_F(DocumentTest, UpdateAllViewsSkipsTheSender)
{
    CDocument* pDoc = m_workspace.m_pTemplate->OpenDocumentFile(nullptr);
    m_workspace.m_pMainFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    POSITION pos = pDoc->GetFirstViewPosition();
    auto* pFirst = static_cast<CTestView*>(pDoc->GetNextView(pos));
    auto* pSecond = static_cast<CTestView*>(pDoc->GetNextView(pos));
    ASSERT_NE(pSecond, nullptr);
    // Hints from the initial updates are cleared, so only hint 8 is seen. The sender pFirst must
    // get nothing.
    pFirst->m_strHints.Empty();
    pSecond->m_strHints.Empty();
    pDoc->UpdateAllViews(pFirst, 8);
    EXPECT_EQ(pFirst->m_strHints, "");
    EXPECT_EQ(pSecond->m_strHints, "8s;");
}

TEST_F(DocumentTest, SavingWritesTheBytesAndAFailedSaveLeavesTheOldFileWhole)
{
    const std::string strPath = m_strFolder + "\\keep.txt";
    WriteBytes(strPath, "original bytes");
    CTestDoc* pDoc = Open(strPath);
    ASSERT_NE(pDoc, nullptr);

    pDoc->m_strContent = "new content";
    pDoc->SetModifiedFlag(TRUE);
    ASSERT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(ReadBytes(strPath), "new content");
    EXPECT_FALSE(pDoc->IsModified());

    pDoc->m_strContent = "this save fails half-way";
    // m_bFailWhileStoring makes the store fail. The file must keep the previous save's bytes, the
    // document must stay modified, and the folder must hold only keep.txt.
    pDoc->m_bFailWhileStoring = TRUE;
    pDoc->SetModifiedFlag(TRUE);
    CMessageBoxAnswer answer(IDOK);
    EXPECT_FALSE(pDoc->DoFileSave());
    EXPECT_EQ(ReadBytes(strPath), "new content");
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(CountFiles(m_strFolder), 1) << "the temporary file was left behind";
    ASSERT_EQ(answer.m_arTexts.size(), 1u);
    EXPECT_NE(answer.m_arTexts[0].find("keep.txt"), std::string::npos);
    // The single message names the file and the disk-full reason.
    EXPECT_NE(answer.m_arTexts[0].find("disk is full"), std::string::npos);
}

TEST_F(DocumentTest, AnUnreadableFileIsReportedAndLeavesNoDocument)
{
    CMessageBoxAnswer answer(IDOK);
    EXPECT_EQ(Open(m_strFolder + "\\missing.txt"), nullptr);
    EXPECT_EQ(GetTestApp().GetOpenDocumentCount(), 0);
    // s_nAlive at 0 shows the document object made for the failed open was destroyed, not just
    // left unregistered.
    EXPECT_EQ(CTestDoc::s_nAlive, 0);
    ASSERT_EQ(answer.m_arTexts.size(), 1u);
    EXPECT_NE(answer.m_arTexts[0].find("missing.txt"), std::string::npos);
}

TEST_F(DocumentTest, SavePromptAnswersDecideWhetherTheDocumentCloses)
{
    CDocument* pDoc = m_workspace.m_pTemplate->OpenDocumentFile(nullptr);
    pDoc->SetModifiedFlag(TRUE);
    {
        // Cancel at the save prompt keeps the document open, and the prompt names its title. No
        // lets it close without saving.
        CMessageBoxAnswer answer(IDCANCEL);
        EXPECT_FALSE(pDoc->SaveModified());
        ASSERT_EQ(answer.m_arTexts.size(), 1u);
        EXPECT_NE(answer.m_arTexts[0].find("Untitled1"), std::string::npos);
    }
    {
        CMessageBoxAnswer answer(IDNO);
        EXPECT_TRUE(pDoc->SaveModified());
    }
    // The Save As proposal is the title without the marks views add.
    pDoc->SetTitle("Untitled1 * :.: Parsing time(0.1 sec).");
    // Worked example: "Untitled1 * :.: Parsing time(0.1 sec)." proposes "Untitled1".
    EXPECT_EQ(pDoc->GetSaveAsProposal(), "Untitled1");
}
