// The editor document under Wine: outside changes, failed reloads and saves, and awkward files.
#include <gtest/gtest.h>

#include "support/win/WinTestSupport.h"
#include "editor/docview/win/NUVLexoraDoc.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/View.h"

namespace
{
// A view that, as an edit control does, gives the document its buffer.
class CBufferView : public CView
{
    DECLARE_DYNCREATE(CBufferView)
public:
    void OnDraw(CDC*) override {}
    // Gives the document a buffer manager on creation when it has none yet; the tests call
    // GetBufferManager right after opening, so a view must have supplied one by then.
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CView::OnCreate(lpcs) == -1)
            return -1;
        auto* pDoc = static_cast<CNUVLexoraDoc*>(GetDocument());
        if (pDoc && !pDoc->GetBufferManager())
            pDoc->SetBufferManager(NUVMakeShared<CNUVLexoraBufferManager>().Get());
        return 0;
    }
};
IMPLEMENT_DYNCREATE(CBufferView, CView)

class CDocChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CDocChildFrame)
};
IMPLEMENT_DYNCREATE(CDocChildFrame, CMDIChildWnd)

class CDocMainFrame : public CMDIFrameWnd
{
};

// Moves the file's last-write time nSeconds past now, so the document sees an outside change.
// FILETIME counts 100-nanosecond ticks, so 10 seconds adds 100,000,000. The creation and access
// times are passed as null and left as they are.
void SetWriteTimeLater(const std::string& strPath, int nSeconds)
{
    const HANDLE hFile = ::CreateFileA(strPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER time;
    time.LowPart = ft.dwLowDateTime;
    time.HighPart = ft.dwHighDateTime;
    time.QuadPart += static_cast<ULONGLONG>(nSeconds) * 10000000ull;
    ft.dwLowDateTime = time.LowPart;
    ft.dwHighDateTime = time.HighPart;
    ::SetFileTime(hFile, nullptr, nullptr, &ft);
    ::CloseHandle(hFile);
}

// Holds a file open so that nobody else may read or replace it.
class CFileLock
{
public:
    // Opens with share mode 0, so while this handle is held any other open of the file for reading
    // or writing fails with a sharing violation; the tests use this to make reloads, saves and
    // opens fail.
    explicit CFileLock(const std::string& strPath)
        : m_hFile(::CreateFileA(strPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~CFileLock() { ::CloseHandle(m_hFile); }
    bool IsHeld() const { return m_hFile != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_hFile;
};
}

class LexoraDocTest : public ::testing::Test
{
protected:
    // Registers a template that makes CBufferView panes in MDI children. It then makes a visible
    // main frame the app's main window, so OpenDocumentFile has a frame to open into.
    void SetUp() override
    {
        m_strFolder = MakeTestFolder("lexoradoc");
        CTestApp& app = GetTestApp();
        m_pTemplate = new CMultiDocTemplate(0, RUNTIME_CLASS(CNUVLexoraDoc), RUNTIME_CLASS(CDocChildFrame), RUNTIME_CLASS(CBufferView));
        app.AddDocTemplate(m_pTemplate);
        m_pMain = new CDocMainFrame;
        const RECT rc = {0, 0, 600, 400};
        m_pMain->Create(nullptr, "Docs", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, rc, nullptr, nullptr, 0, nullptr);
        m_pMain->ShowWindow(SW_SHOWNOACTIVATE);
        app.m_pMainWnd = m_pMain;
    }
    void TearDown() override { CloseTestWorkspace(); }

    // Writes the bytes into the test folder first and then opens them through the app, so the
    // document's path name is that file; the result is null when the open fails.
    CNUVLexoraDoc* Open(const char* pszName, const std::string& strBytes)
    {
        const std::string strPath = PathOf(pszName);
        WriteBytes(strPath, strBytes);
        return static_cast<CNUVLexoraDoc*>(GetTestApp().OpenDocumentFile(strPath.c_str()));
    }
    std::string PathOf(const char* pszName) const { return m_strFolder + "\\" + pszName; }

    std::string m_strFolder;
    CMultiDocTemplate* m_pTemplate = nullptr;
    CDocMainFrame* m_pMain = nullptr;
};

TEST_F(LexoraDocTest, AReloadThatFailsKeepsTheTextItsHistoryAndItsModifiedState)
{
    CNUVLexoraDoc* pDoc = Open("a.txt", "one\r\n");
    ASSERT_NE(pDoc, nullptr);
    CNUVLexoraBufferManager* pBuffer = pDoc->GetBufferManager();
    ASSERT_TRUE(pBuffer->InsertText("edited ", 1, 1, /*bCanUndo=*/TRUE));
    ASSERT_TRUE(pBuffer->IsModified());
    pDoc->SetAutoReload(TRUE, /*bUpdateProfile=*/FALSE);

    // Changes the file behind the document's back and dates it 10 seconds later, then locks it, so
    // the reload the user agrees to cannot read it.
    WriteBytes(PathOf("a.txt"), "changed outside\r\n");
    SetWriteTimeLater(PathOf("a.txt"), 10);
    CFileLock lock(PathOf("a.txt"));
    ASSERT_TRUE(lock.IsHeld());
    // The first answer, Yes, accepts the reload prompt; the second, OK, dismisses the error about
    // the failed reload, which names the file.
    CMessageBoxAnswer answer({IDYES, IDOK});
    EXPECT_FALSE(pDoc->CheckFileModified(pDoc->GetPathName()));
    ASSERT_EQ(answer.m_arTexts.size(), 2u);
    EXPECT_EQ(answer.m_arTexts[0], "File '" + PathOf("a.txt") + "' is modified by outside source!\nDo you want to reload?");
    EXPECT_NE(answer.m_arTexts[1].find("a.txt"), std::string::npos);
    // The failed reload left the edit, its undo history and the modified flag as they were.
    EXPECT_EQ(pBuffer->GetLineView(1), "edited one");
    EXPECT_TRUE(pBuffer->GetUndoManager()->CanUndo());
    EXPECT_TRUE(pBuffer->IsModified());
}

TEST_F(LexoraDocTest, OutsideChangesAreAskedAboutOnlyWhenTheyMatter)
{
    CNUVLexoraDoc* pDoc = Open("b.txt", "text\r\n");
    ASSERT_NE(pDoc, nullptr);
    const CString strPath = pDoc->GetPathName();
    // The file now looks changed to the document, but auto-reload is still off, so no prompt may
    // appear.
    SetWriteTimeLater(PathOf("b.txt"), 10);
    {
        // Auto-reload off: nothing is looked at.
        CMessageBoxAnswer answer(IDNO);
        EXPECT_FALSE(pDoc->CheckFileModified(strPath));
        EXPECT_TRUE(answer.m_arTexts.empty());
    }
    pDoc->SetAutoReload(TRUE, FALSE);
    {
        // A change of the read-only attribute alone counts (the time too, here); No asks again next time.
        CMessageBoxAnswer answer(IDNO);
        // No leaves the recorded file state as it was, so the second check finds the same change
        // and asks again, giving two texts.
        EXPECT_FALSE(pDoc->CheckFileModified(strPath));
        EXPECT_FALSE(pDoc->CheckFileModified(strPath));
        EXPECT_EQ(answer.m_arTexts.size(), 2u);
    }
    {
        // Yes reloads; afterwards the file is known again.
        CMessageBoxAnswer answer(IDYES);
        // Yes reloads and records the file anew, so the check right after finds nothing and asks
        // nothing.
        EXPECT_TRUE(pDoc->CheckFileModified(strPath));
        EXPECT_FALSE(pDoc->CheckFileModified(strPath));
        EXPECT_EQ(answer.m_arTexts.size(), 1u);
    }
    {
        ::SetFileAttributesA(strPath, FILE_ATTRIBUTE_READONLY);
        CMessageBoxAnswer answer(IDYES);
        EXPECT_TRUE(pDoc->CheckFileModified(strPath)) << "the attribute alone is a change";
        ::SetFileAttributesA(strPath, FILE_ATTRIBUTE_NORMAL);
        // Records the attribute reset, so the next block's checks start from the file as it is
        // now.
        pDoc->UpdateFileInfo(strPath);
    }
    {
        // Saving refreshes what is known of the file; a deleted file is never asked about.
        ASSERT_TRUE(pDoc->DoFileSave());
        CMessageBoxAnswer answer(IDYES);
        EXPECT_FALSE(pDoc->CheckFileModified(strPath));
        ::DeleteFileA(strPath);
        // The file is gone, so there is no prompt even though it differs from what was recorded.
        EXPECT_FALSE(pDoc->CheckFileModified(strPath));
        EXPECT_TRUE(answer.m_arTexts.empty());
    }
}

TEST_F(LexoraDocTest, ASaveThatCannotReplaceTheFileKeepsItAndTheModifiedState)
{
    CNUVLexoraDoc* pDoc = Open("c.txt", "original\r\n");
    ASSERT_NE(pDoc, nullptr);
    CNUVLexoraBufferManager* pBuffer = pDoc->GetBufferManager();
    ASSERT_TRUE(pBuffer->InsertText("new ", 1, 1, TRUE));
    pDoc->SetModifiedFlag(TRUE);
    {
        // While the lock is held the save cannot write; the OK answers its one error message.
        CFileLock lock(PathOf("c.txt"));
        CMessageBoxAnswer answer(IDOK);
        EXPECT_FALSE(pDoc->DoFileSave());
        EXPECT_EQ(answer.m_arTexts.size(), 1u);
    }
    EXPECT_EQ(ReadBytes(PathOf("c.txt")), "original\r\n");
    // The folder still holds only c.txt, so the failed save left no other file behind.
    EXPECT_EQ(CountFiles(m_strFolder), 1);
    EXPECT_TRUE(pBuffer->IsModified());
    // Without the lock the same save goes through, writes the edit and clears the modified state.
    ASSERT_TRUE(pDoc->DoFileSave());
    EXPECT_EQ(ReadBytes(PathOf("c.txt")), "new original\r\n");
    EXPECT_FALSE(pBuffer->IsModified());
}

// A UTF-16 file without a byte-order mark, with a character the code page lacks: saving it would
// lose that character, so the user is asked first; No leaves the file exactly as it was.
TEST_F(LexoraDocTest, SavingCharactersThatWereReplacedOnReadingAsksFirst)
{
    // Ten bytes, five UTF-16 units with no byte-order mark: one unit the code page lacks, then A,
    // CR, LF, B, which gives two rows.
    const std::string strBytes("\x1F\x04" "A\0\r\0\n\0" "B\0", 10);
    CNUVLexoraDoc* pDoc = Open("cyrillic.txt", strBytes);
    ASSERT_NE(pDoc, nullptr);
    CNUVLexoraBufferManager* pBuffer = pDoc->GetBufferManager();
    ASSERT_TRUE(pBuffer->IsWideFile());
    ASSERT_EQ(pBuffer->GetRowCount(), 2);
    ASSERT_TRUE(pBuffer->InsertText("x", 2, 1, TRUE));
    pDoc->SetModifiedFlag(TRUE);
    {
        CMessageBoxAnswer answer(IDNO);
        EXPECT_FALSE(pDoc->DoFileSave());
        ASSERT_EQ(answer.m_arTexts.size(), 1u);
        // The prompt must begin with the quoted path and the reason; rfind from position 0 checks
        // only the start of the text.
        EXPECT_EQ(answer.m_arTexts[0].rfind("'" + PathOf("cyrillic.txt") + "' holds characters that this system's code page cannot represent", 0), 0u)
            << answer.m_arTexts[0];
    }
    EXPECT_EQ(ReadBytes(PathOf("cyrillic.txt")), strBytes);
    EXPECT_TRUE(pBuffer->IsModified());
    {
        // Yes writes UTF-16 with the replacement; later saves of this text ask nothing.
        CMessageBoxAnswer answer(IDYES);
        ASSERT_TRUE(pDoc->DoFileSave());
        EXPECT_EQ(answer.m_arTexts.size(), 1u);
        ASSERT_TRUE(pBuffer->InsertText("y", 2, 1, TRUE));
        ASSERT_TRUE(pDoc->DoFileSave());
        EXPECT_EQ(answer.m_arTexts.size(), 1u);
    }
    // Sixteen bytes: a two-byte order mark, then seven units. The unmapped first character is now
    // '?', and row 2 starts with 'y' then 'x', because each insert went to column 1.
    EXPECT_EQ(ReadBytes(PathOf("cyrillic.txt")), std::string("\xFF\xFE?\0A\0\r\0\n\0y\0x\0B\0", 16));
}

struct AwkwardFileCase
{
    const char* pszName;
    std::string strBytes;
    int nRows;
    size_t nSavedBytes;   // the odd byte of a UTF-16 file comes back as a whole character
};
// gtest calls PrintTo to show a failing parameter; printing only the name keeps the 50-megabyte
// case readable.
void PrintTo(const AwkwardFileCase& c, std::ostream* os) { *os << c.pszName; }
class AwkwardFileTest : public LexoraDocTest, public ::testing::WithParamInterface<AwkwardFileCase>
{
};

TEST_P(AwkwardFileTest, OpensAndSavesBackTheSameBytes)
{
    const AwkwardFileCase& c = GetParam();
    CNUVLexoraDoc* pDoc = Open("awkward.bin", c.strBytes);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetBufferManager()->GetRowCount(), c.nRows);
    ASSERT_TRUE(pDoc->DoSave(PathOf("copy.bin").c_str()));
    const std::string strSaved = ReadBytes(PathOf("copy.bin"));
    EXPECT_EQ(strSaved.size(), c.nSavedBytes);
    // Only a prefix the length of the original is compared, so the odd-length case may end with
    // one extra byte.
    EXPECT_EQ(strSaved.substr(0, c.strBytes.size()), c.strBytes);
}

namespace
{
// Bytes 1 to 255 without CR and LF: 255 values less two gives 253 bytes, all on one row.
std::string AllBytesBinary()
{
    std::string str;
    for (int i = 1; i < 256; i++)
        if (i != '\r' && i != '\n')
            str.push_back(static_cast<char>(i));
    return str;
}
}

// Empty gives no rows; the 7-byte odd-length UTF-16 file saves as 8 bytes; 50u << 20 is 52,428,800
// bytes on one row. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Files, AwkwardFileTest, ::testing::Values(
    AwkwardFileCase{"Empty", "", 0, 0},
    AwkwardFileCase{"BinaryWithoutLineEnds", AllBytesBinary(), 1, 253},
    AwkwardFileCase{"OddLengthUtf16", std::string("\xFF\xFE" "a\0b\0c", 7), 1, 8},
    AwkwardFileCase{"SingleLineOf50Megabytes", std::string(50u << 20, 'x'), 1, 50u << 20}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(LexoraDocTest, AMissingOrLockedFileIsReportedAndOpensNothing)
{
    CMessageBoxAnswer answer(IDOK);
    EXPECT_EQ(GetTestApp().OpenDocumentFile(PathOf("missing.txt").c_str()), nullptr);
    WriteBytes(PathOf("locked.txt"), "x");
    {
        CFileLock lock(PathOf("locked.txt"));
        // The exclusive lock makes this open fail as in use, where the first open failed as not
        // found.
        EXPECT_EQ(GetTestApp().OpenDocumentFile(PathOf("locked.txt").c_str()), nullptr);
    }
    EXPECT_EQ(GetTestApp().GetOpenDocumentCount(), 0);
    ASSERT_EQ(answer.m_arTexts.size(), 2u);
    EXPECT_NE(answer.m_arTexts[0].find("not found"), std::string::npos);
    EXPECT_NE(answer.m_arTexts[1].find("in use"), std::string::npos);
}
