/*
 * Tests the file-change monitor. Files are registered with AddFile under a kind, and each
 * CheckFiles pass, or the polling thread that Start runs, compares every file's size and
 * last-write stamp with the previous pass. On a difference it calls the listener with the path,
 * the kind and a change code. The recording listener stores reports under a mutex and wakes
 * waiters, so tests can read them on this thread or wait for the polling thread. The expectations
 * use change 1 for created, 0 for changed and 2 for deleted, and kinds 1 for scheme, 2 for theme
 * and 4 for config; kinds added to one entry combine, as in 3.
 */
#include "editor/lexer/config/NUVLexoraFileChangesMonitor.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/base/FileSystem.h"
#include "support/TempFolder.h"

using namespace NUVLexoraLexAnalyser;

namespace
{
// One listener call. Reports are compared as a whole, so a test can match the exact sequence.
struct Reported
{
    std::string strPath;
    int nKind;
    int nChange;
    bool operator==(const Reported& o) const { return strPath == o.strPath && nKind == o.nKind && nChange == o.nChange; }
};
// Lets gtest print a report readably when a comparison fails.
void PrintTo(const Reported& r, std::ostream* os) { *os << r.strPath << " kind " << r.nKind << " change " << r.nChange; }

class CRecordingListener : public INUVLexoraFileChangesListener
{
public:
    // In the threaded test this is called on the polling thread, hence the lock; notify_all wakes
    // WaitFor.
    void OnFileChanged(const CString& strPath, int nKind, int nChange) override
    {
        std::lock_guard lock(m_mutex);
        m_arReported.push_back({strPath.Str(), nKind, nChange});
        m_cv.notify_all();
    }
    std::vector<Reported> Take()
    {
        std::lock_guard lock(m_mutex);
        // Hands back all reports and empties the list in one locked step, so each report is taken
        // exactly once.
        return std::exchange(m_arReported, {});
    }
    bool WaitFor(size_t nCount, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        // The predicate also counts reports that arrived before the wait began. It returns false
        // if the timeout passes first.
        return m_cv.wait_for(lock, timeout, [&] { return m_arReported.size() >= nCount; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Reported> m_arReported;
};

class FileChangesMonitorTest : public ::testing::Test
{
protected:
    // The sub-folder is needed by the relative-path test.
    void SetUp() override { m_folder.MakeFolder("sub"); }

    std::string PathOf(const char* pszName) const { return m_folder.Path(pszName); }
    static void Write(const std::string& strPath, const std::string& strText)
    {
        std::ofstream(strPath, std::ios::binary) << strText;
    }
    static uint64_t WriteTime(const std::string& strPath)
    {
        NUV_FILESTATUS status;
        NUVFileSystem::GetStatus(strPath.c_str(), status);
        return status.nLastWriteTime;
    }

    CTempFolder m_folder{"nuv-monitor"};
};
}

TEST_F(FileChangesMonitorTest, ReportsCreationChangeAndDeletionButNotAStampWithinHalfASecond)
{
    CNUVLexoraFileChangesMonitor monitor;
    CRecordingListener listener;
    CString strPath = PathOf("scheme.schclass").c_str();
    // AddFile returns false for a file that does not exist yet, but the path is still watched.
    // Creating it later is reported as created.
    EXPECT_FALSE(monitor.AddFile(strPath, CNUVLexoraFileChangesMonitor::nuvFileScheme));
    monitor.CheckFiles(&listener);
    EXPECT_TRUE(listener.Take().empty());

    const std::string strFile = strPath.Str();
    Write(strFile, "lexClass: name = a\r\n");
    monitor.CheckFiles(&listener);
    EXPECT_EQ(listener.Take(), (std::vector<Reported>{{strFile, 1, 1}}));

    // Same size, a time stamp that moved less than half a second: not noticed.
    const uint64_t nTime = WriteTime(strFile);
    Write(strFile, "lexClass: name = b\r\n");
    // 4000000 ticks is 0.4 s, under the half-second; with the size unchanged, nothing is reported.
    ASSERT_TRUE(NUVFileSystem::SetLastWriteTime(strFile.c_str(), nTime + 4000000));
    monitor.CheckFiles(&listener);
    EXPECT_TRUE(listener.Take().empty());

    // Now 0.6 s past the original stamp: reported as changed.
    ASSERT_TRUE(NUVFileSystem::SetLastWriteTime(strFile.c_str(), nTime + 6000000));
    monitor.CheckFiles(&listener);
    EXPECT_EQ(listener.Take(), (std::vector<Reported>{{strFile, 1, 0}}));

    Write(strFile, "longer now\r\n\r\n");
    monitor.CheckFiles(&listener);
    EXPECT_EQ(listener.Take().size(), 1u) << "a new size is a change whatever the time";

    std::filesystem::remove(strFile);
    monitor.CheckFiles(&listener);
    // A second pass after the deletion reports nothing more, so the deletion is reported once.
    monitor.CheckFiles(&listener);
    EXPECT_EQ(listener.Take(), (std::vector<Reported>{{strFile, 1, 2}}));
}

TEST_F(FileChangesMonitorTest, RelativePathsResolveInTheBaseFolderAndDeletedFilesFollowThere)
{
    Write(PathOf("default.ini"), "[c_CPP]\r\n");
    Write(PathOf("sub/moved.ini"), "x");
    CNUVLexoraFileChangesMonitor monitor;
    // Relative names given to AddFile resolve against this folder.
    monitor.SetBaseFolder(m_folder.GetPath().string().c_str());
    CString strRelative = "default.ini";
    // AddFile rewrites its argument in place to the full path, as the next check shows.
    EXPECT_TRUE(monitor.AddFile(strRelative, CNUVLexoraFileChangesMonitor::nuvFileTheme));
    EXPECT_EQ(strRelative, CString(NUVFileSystem::GetFullPath(PathOf("default.ini").c_str())));
    EXPECT_TRUE(monitor.IsWatched(strRelative));

    // A file watched in a sub-folder is deleted; one of the same name in the base folder takes over.
    CString strSub = PathOf("sub/moved.ini").c_str();
    EXPECT_TRUE(monitor.AddFile(strSub, CNUVLexoraFileChangesMonitor::nuvFileTheme));
    Write(PathOf("moved.ini"), "in the base folder");
    std::filesystem::remove(PathOf("sub/moved.ini"));
    CRecordingListener listener;
    monitor.CheckFiles(&listener);
    // The deletion of sub/moved.ini (2) is reported first, then the base folder's moved.ini as
    // created (1).
    const std::vector<Reported> arReported = listener.Take();
    ASSERT_EQ(arReported.size(), 2u);
    EXPECT_EQ(arReported[0].nChange, 2);
    EXPECT_EQ(arReported[1].nChange, 1);
    EXPECT_EQ(CString(arReported[1].strPath).CompareNoCase(NUVFileSystem::GetFullPath(PathOf("moved.ini").c_str())), 0);

    // The deleted file's own path stays watched: when it comes back it is reported there.
    EXPECT_TRUE(monitor.IsWatched(strSub));
    Write(PathOf("sub/moved.ini"), "back again");
    monitor.CheckFiles(&listener);
    // Kind 2 is the theme kind the path was added with.
    EXPECT_EQ(listener.Take(), (std::vector<Reported>{{strSub.Str(), 2, 1}}));
    Write(PathOf("sub/moved.ini"), "and changed once more");
    monitor.CheckFiles(&listener);
    EXPECT_EQ(listener.Take(), (std::vector<Reported>{{strSub.Str(), 2, 0}}));
}

// One file is one entry whatever the spelling of its path; two files are two entries even when
// their names differ only in letter case (where the file system tells them apart).
TEST_F(FileChangesMonitorTest, PathsAreComparedAsTheFileSystemComparesThem)
{
    Write(PathOf("Scheme.schclass"), "upper");
    NUV_FILESTATUS status;
    // Detected at run time: if the lower-case name is not found, the file system tells case apart,
    // and a second file is written.
    const bool bCaseSensitive = !NUVFileSystem::GetStatus(PathOf("scheme.schclass").c_str(), status);
    if (bCaseSensitive)
        Write(PathOf("scheme.schclass"), "lower case, another file");

    CNUVLexoraFileChangesMonitor monitor;
    CString strUpper = PathOf("Scheme.schclass").c_str();
    CString strLower = PathOf("scheme.schclass").c_str();
    CString strDotted = (m_folder.GetPath().string() + "/sub/.././Scheme.schclass").c_str();
    ASSERT_TRUE(monitor.AddFile(strUpper, CNUVLexoraFileChangesMonitor::nuvFileScheme));
    ASSERT_TRUE(monitor.AddFile(strLower, CNUVLexoraFileChangesMonitor::nuvFileScheme));
    // The dotted path resolves to strUpper's entry. Its theme kind joins the scheme kind there
    // rather than adding an entry.
    ASSERT_TRUE(monitor.AddFile(strDotted, CNUVLexoraFileChangesMonitor::nuvFileTheme));
    EXPECT_EQ(monitor.GetFileCount(), bCaseSensitive ? 2 : 1);
    EXPECT_EQ(strDotted, strUpper) << "the dotted path resolves to the file's plain path";

    CRecordingListener listener;
    Write(PathOf("Scheme.schclass"), "upper, changed");
    monitor.CheckFiles(&listener);
    const std::vector<Reported> arReported = listener.Take();
    ASSERT_EQ(arReported.size(), 1u);
    EXPECT_EQ(arReported[0].strPath, strUpper.Str());
    EXPECT_EQ(arReported[0].nKind, 3) << "the dotted path added the theme kind to the same entry";
}

TEST_F(FileChangesMonitorTest, ThePollingThreadReportsAndStopsPromptlyAlsoFromItsListener)
{
    CNUVLexoraFileChangesMonitor monitor;
    // A short interval, so the change is seen quickly.
    monitor.SetInterval(10);
    CString strPath = PathOf("config.ini").c_str();
    monitor.AddFile(strPath, CNUVLexoraFileChangesMonitor::nuvFileConfig);
    CRecordingListener listener;
    ASSERT_TRUE(monitor.Start(&listener));
    EXPECT_TRUE(monitor.IsRunning());
    Write(strPath.Str(), "[Schemes]\r\n");
    ASSERT_TRUE(listener.WaitFor(1, std::chrono::seconds(10)));
    EXPECT_EQ(listener.Take(), (std::vector<Reported>{{strPath.Str(), 4, 1}}));
    const auto tStart = std::chrono::steady_clock::now();
    // Stop returns true once the thread has stopped, and must do so within two seconds.
    EXPECT_TRUE(monitor.Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(2));
    EXPECT_FALSE(monitor.IsRunning());

    // A listener that stops the monitor from the polling thread itself.
    class CStoppingListener : public INUVLexoraFileChangesListener
    {
    public:
        explicit CStoppingListener(CNUVLexoraFileChangesMonitor& m) : m_monitor(m) {}
        void OnFileChanged(const CString&, int, int) override
        {
            // The test expects Stop to return false when called on the polling thread; m_bStopped
            // records that result.
            m_bStopped = !m_monitor.Stop();
            // Atomic because it is written on the polling thread and read on the test thread.
            m_done.store(true);
        }
        CNUVLexoraFileChangesMonitor& m_monitor;
        bool m_bStopped = false;
        std::atomic<bool> m_done{false};
    } stopping(monitor);
    ASSERT_TRUE(monitor.Start(&stopping));
    Write(strPath.Str(), "[Schemes]\r\nCPP = cpp.schclass\r\n");
    // Waits up to 1000 rounds of 10 ms for the listener to run.
    for (int i = 0; i < 1000 && !stopping.m_done.load(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(stopping.m_done.load());
    EXPECT_TRUE(stopping.m_bStopped);
}
