// The configuration manager: loading from files and from memory, scheme choice, themes, watching
// and reloading, and its threads.
#include "editor/lexer/config/NUVLexoraConfigurationManager.h"

#include <atomic>
#include <random>
#include <thread>

#include "editor/lexer/ConfigTestSupport.h"
#include "editor/lexer/config/NUVLexoraSectionManager.h"
#include "framework/base/FileSystem.h"

using namespace NUVLexoraLexAnalyser;
using namespace configtest;

namespace
{
using CManagerPtr = CNUVLexoraConfigurationManagerPtr;

// Reads a file's last-write stamp so that a test can move it forward by a set amount. The tests
// count 10000000 units as one second, so the stamp is in 100 ns ticks.
uint64_t WriteTimeOf(const std::string& strPath)
{
    NUV_FILESTATUS status;
    NUVFileSystem::GetStatus(strPath.c_str(), status);
    return status.nLastWriteTime;
}

CManagerPtr NewManager()
{
    return CManagerPtr::Adopt(new CNUVLexoraConfigurationManager());
}

class ConfigurationManagerTest : public ::testing::Test
{
protected:
    // Runs after every test, including tests that already closed the manager themselves, so the
    // tests rely on a second Close being harmless.
    void TearDown() override { m_ptrManager->Close(); }

    // Lexora.ini listing the schemes and themes as given ("name = path" lines).
    std::string WriteConfig(const std::string& strSchemes, const std::string& strThemes)
    {
        // Each list is pasted in verbatim, so an empty string gives an empty section. The returned
        // full path is what the tests pass to ReloadConfig.
        return m_folder.Write("Lexora.ini", "; scheme and theme files\r\n[Schemes]\r\n" + strSchemes + "\r\n[Themes]\r\n" + strThemes + "\r\n");
    }

    // A fresh temporary folder for each test. Write takes names relative to it, such as
    // sub/beta.schclass, and returns the full path it wrote.
    CConfigFolder m_folder;
    CManagerPtr m_ptrManager = NewManager();
    // Collects the manager's events on this thread. Advise lists the event codes to keep, and the
    // result of PumpUntil is compared with a count of delivered events.
    CEventRecorder m_recorder;
};
}

TEST_F(ConfigurationManagerTest, LoadsTheFilesTheConfigurationListsRelativeToItsFolder)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    m_folder.Write("sub/beta.schclass", SchemeText("c_Beta", "*.b"));
    m_folder.Write("Default.thm", ThemeText("c_Alpha", "0xAA1100"));
    // The "; the first" tail checks that a trailing comment is cut from a value, and "Beta=..."
    // checks parsing without spaces. missing.thm is never written.
    const std::string strIni = WriteConfig("Alpha = alpha.schclass ; the first\r\nBeta=sub/beta.schclass",
                                           "Default = Default.thm\r\nOther = missing.thm");
    // Advised before the first load: only code 12 arrives, so a first load reports no scheme or
    // theme change.
    m_recorder.Advise(m_ptrManager->GetConnection(), {10, 11, 12});
    m_ptrManager->ReloadConfig(strIni.c_str());

    EXPECT_EQ(m_ptrManager->GetSchemeNames().GetSize(), 2);
    // Both themes count even though missing.thm does not exist, so a listed name is kept whether
    // or not its file loads.
    EXPECT_EQ(m_ptrManager->GetThemeNames().GetSize(), 2);
    ASSERT_TRUE(m_ptrManager->GetSchemaForExt(".b"));
    EXPECT_EQ(m_ptrManager->GetSchemaForExt(".b")->GetName(), "Beta");
    EXPECT_FALSE(m_ptrManager->GetSchemaForExt(".c"));
    // "ALPHA" finds the scheme listed as "Alpha", so name lookup ignores case. The test also
    // checks it is the same template object the extension lookup returns.
    EXPECT_EQ(m_ptrManager->GetSchema("ALPHA"), m_ptrManager->GetSchemaForExt(".a"));
    // The watch list holds full paths, the missing theme file too (so that creating it loads it).
    EXPECT_TRUE(m_ptrManager->IsWatched(NUVFileSystem::GetFullPath(m_folder.Path("sub/beta.schclass").c_str())));
    EXPECT_TRUE(m_ptrManager->IsWatched(m_folder.Path("missing.thm").c_str()));
    // Five paths: Lexora.ini, alpha.schclass, sub/beta.schclass, Default.thm and missing.thm.
    EXPECT_EQ(m_ptrManager->GetWatchedCount(), 5);
    // The current theme "Default" colours c_Alpha; c_Beta keeps its scheme's colour.
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0xAA, 0x11, 0x00));
    // 0x112233 is the colour SchemeText writes when no colour is passed. The same value comes back
    // when a theme is dropped.
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Beta"), ".b"), NUVRgb(0x11, 0x22, 0x33));
    m_recorder.PumpUntil(1);
    EXPECT_EQ(m_recorder.TakeCodes(), std::vector<DWORD>{12});
}

TEST_F(ConfigurationManagerTest, SchemeChoiceByExtensionFollowsTheLoadOrder)
{
    m_folder.Write("one.schclass", SchemeText("c_One", "*.h|*.one"));
    m_folder.Write("two.schclass", SchemeText("c_Two", "*.two|*.h"));
    // Three rounds, so that each order is loaded right after the other has been in force. The
    // answer must come from the latest configuration alone.
    for (int i = 0; i < 3; i++)
    {
        m_ptrManager->ReloadConfig(WriteConfig("Two = two.schclass\r\nOne = one.schclass", "").c_str());
        // Both files list "*.h". The scheme listed first in [Schemes] wins, even though
        // one.schclass puts "*.h" first in its own pattern.
        EXPECT_EQ(m_ptrManager->GetSchemaForExt(".h")->GetName(), "Two");
        m_ptrManager->ReloadConfig(WriteConfig("One = one.schclass\r\nTwo = two.schclass", "").c_str());
        EXPECT_EQ(m_ptrManager->GetSchemaForExt(".h")->GetName(), "One");
    }
}

TEST_F(ConfigurationManagerTest, SchemeWhoseFileIsMissingGetsNoClasses)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    m_ptrManager->ReloadConfig(WriteConfig("Alpha = alpha.schclass\r\nGone = gone.schclass", "").c_str());
    // A listed scheme whose file is missing still exists as a named template, only empty.
    auto ptrGone = m_ptrManager->GetSchema("Gone");
    ASSERT_TRUE(ptrGone);
    // alpha.schclass was read just before in the same reload; the empty template must not keep
    // what that read left behind.
    EXPECT_FALSE(ptrGone->FindFileClass(".a", TRUE)) << "not the classes of the file read before";
    EXPECT_EQ(m_ptrManager->GetSchemaForExt(".a")->GetName(), "Alpha");
    // Creating the file later loads it.
    m_folder.Write("gone.schclass", SchemeText("c_Gone", "*.g"));
    // One polling pass on this thread. gone.schclass has been watched since the reload, so its
    // creation is loaded before CheckFilesNow returns.
    m_ptrManager->CheckFilesNow();
    ASSERT_TRUE(m_ptrManager->GetSchemaForExt(".g"));
    EXPECT_EQ(m_ptrManager->GetSchemaForExt(".g")->GetName(), "Gone");
}

// A scheme file in a sub-folder is deleted while a namesake stands in the configuration's folder:
// the scheme loses its classes, and gets them back when its own file returns.
TEST_F(ConfigurationManagerTest, ADeletedSchemeFileComesBackUnderItsOwnPath)
{
    m_folder.Write("sub/s.schclass", SchemeText("c_S", "*.x", "0x0000AA"));
    // A file of the same name in the configuration's folder, with another class and extension. It
    // catches a lookup by bare file name.
    m_folder.Write("s.schclass", SchemeText("c_Namesake", "*.y"));
    m_ptrManager->ReloadConfig(WriteConfig("S = sub/s.schclass", "").c_str());
    ASSERT_EQ(ColourOf(*m_ptrManager->GetSchema("S"), ".x"), NUVRgb(0, 0, 0xAA));

    m_folder.Remove("sub/s.schclass");
    m_ptrManager->CheckFilesNow();
    // After deletion the scheme is emptied rather than keeping its last classes.
    EXPECT_FALSE(m_ptrManager->GetSchema("S")->FindFileClass(".x", TRUE));
    EXPECT_FALSE(m_ptrManager->GetSchema("S")->FindFileClass(".y", TRUE)) << "never the namesake's classes";

    // It returns with colour 0xBB instead of 0xAA, which proves the file was read again rather
    // than restored from the earlier load.
    m_folder.Write("sub/s.schclass", SchemeText("c_S", "*.x", "0x0000BB"));
    m_ptrManager->CheckFilesNow();
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("S"), ".x"), NUVRgb(0, 0, 0xBB));
    m_folder.Write("sub/s.schclass", SchemeText("c_S", "*.x", "0x0000CC"));   // the same size: a later time
    // Both colour strings have the same length, so the size is unchanged. The stamp moves 20000000
    // ticks (two seconds), past the half-second the monitor needs when only the time differs.
    NUVFileSystem::SetLastWriteTime(m_folder.Path("sub/s.schclass").c_str(), WriteTimeOf(m_folder.Path("sub/s.schclass")) + 20000000);
    m_ptrManager->CheckFilesNow();
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("S"), ".x"), NUVRgb(0, 0, 0xCC));
}

// Two theme names read from one file: a change reloads both, and the current one shows it.
TEST_F(ConfigurationManagerTest, AChangedFileReloadsEveryThemeReadFromIt)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    m_folder.Write("t.theme", ThemeText("c_Alpha", "0x0000AA"));
    // T1 and T2 name the same file, so one watched path stands for two themes.
    m_ptrManager->ReloadConfig(WriteConfig("Alpha = alpha.schclass", "T1 = t.theme\r\nT2 = t.theme").c_str());
    m_ptrManager->SetTheme("T1");
    ASSERT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0, 0, 0xAA));
    // Advised only now, so just the theme events caused by the change below are recorded.
    m_recorder.Advise(m_ptrManager->GetConnection(), {11});

    // "0xBB00" is shorter than "0x0000AA", so the size changes and no stamp needs moving.
    m_folder.Write("t.theme", ThemeText("c_Alpha", "0xBB00"));
    m_ptrManager->CheckFilesNow();
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0, 0xBB, 0));
    // One event per theme name, in the order the configuration lists them.
    ASSERT_EQ(m_recorder.PumpUntil(2), 2u);
    const auto arEvents = m_recorder.Take();
    EXPECT_EQ(arEvents[0].strName, "T1");
    EXPECT_EQ(arEvents[1].strName, "T2");
    // T2 was reloaded too although it was not current, so switching to it shows the new colour.
    m_ptrManager->SetTheme("T2");
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0, 0xBB, 0));
}

// A configuration file over the limit is said to be one, and nothing of it is read.
TEST_F(ConfigurationManagerTest, AConfigurationFileOverTheLimitIsReportedNotReadAsEmpty)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    const std::string strIni = WriteConfig("Alpha = alpha.schclass", "");
    m_ptrManager->ReloadConfig(strIni.c_str());
    ASSERT_TRUE(m_ptrManager->GetSchemaForExt(".a"));
    EXPECT_FALSE(m_ptrManager->IsConfigTooLarge());

    // Appending c_nMaxConfigBytes semicolons puts the file over the limit whatever its size was.
    // The valid Alpha line stays in the file, so zero schemes at 162 can only mean nothing was
    // read.
    std::ofstream(strIni, std::ios::binary | std::ios::app)
        << std::string(CNUVLexoraSectionManager::c_nMaxConfigBytes, ';');
    m_ptrManager->ReloadConfig(strIni.c_str());
    EXPECT_TRUE(m_ptrManager->IsConfigTooLarge());
    // The previous load's schemes are dropped rather than kept.
    EXPECT_EQ(m_ptrManager->GetSchemeNames().GetSize(), 0);
    EXPECT_TRUE(m_ptrManager->IsWatched(strIni.c_str())) << "watched, so that a smaller file is read again";
}

TEST_F(ConfigurationManagerTest, MissingConfigurationFileSendsEvent12AndIsWatchedUntilItAppears)
{
    m_recorder.Advise(m_ptrManager->GetConnection(), {12});
    const std::string strIni = m_folder.Path("Lexora.ini");
    // Loading a file that does not exist leaves no schemes but still sends code 12.
    m_ptrManager->ReloadConfig(strIni.c_str());
    EXPECT_EQ(m_ptrManager->GetSchemeNames().GetSize(), 0);
    EXPECT_TRUE(m_ptrManager->IsWatched(strIni.c_str()));
    m_recorder.PumpUntil(1);
    EXPECT_EQ(m_recorder.TakeCodes(), std::vector<DWORD>{12});

    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    WriteConfig("Alpha = alpha.schclass", "");
    m_ptrManager->CheckFilesNow();   // created: an asynchronous reload
    // Waits for the queued reload to finish. ASSERT ends the test if the wait times out.
    ASSERT_TRUE(m_ptrManager->WaitForReloads(10000));
    EXPECT_TRUE(m_ptrManager->GetSchemaForExt(".a"));
    m_recorder.PumpUntil(1);
    EXPECT_EQ(m_recorder.TakeCodes(), std::vector<DWORD>{12});

    // Deleted and created again: another reload.
    m_folder.Remove("Lexora.ini");
    m_ptrManager->CheckFilesNow();
    ASSERT_TRUE(m_ptrManager->WaitForReloads(10000));
    // Deleting the configuration also reloads, now with nothing in it.
    EXPECT_FALSE(m_ptrManager->GetSchemaForExt(".a"));
    WriteConfig("Alpha = alpha.schclass", "");
    m_ptrManager->CheckFilesNow();
    ASSERT_TRUE(m_ptrManager->WaitForReloads(10000));
    EXPECT_TRUE(m_ptrManager->GetSchemaForExt(".a"));
    // Four reloads: the first call on the missing file, then one each on creation, deletion and
    // re-creation.
    EXPECT_EQ(m_ptrManager->GetReloadCount(), 4);
}

TEST_F(ConfigurationManagerTest, ChangedSchemeFileSendsEvent10WithTheNewTemplateItOwns)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    m_ptrManager->ReloadConfig(WriteConfig("Alpha = alpha.schclass", "").c_str());
    m_recorder.Advise(m_ptrManager->GetConnection(), {10, 11, 12});
    // Kept so the test can check the template is replaced.
    auto ptrOld = m_ptrManager->GetSchema("Alpha");

    // The new pattern adds "*.aa" and a colour, so the replacement can be told apart from the old
    // template.
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a|*.aa", "0x445566"));
    m_ptrManager->CheckFilesNow();
    auto ptrNew = m_ptrManager->GetSchema("Alpha");
    EXPECT_NE(ptrNew, ptrOld) << "templates are replaced, never edited";
    EXPECT_TRUE(ptrNew->FindFileClass(".aa", TRUE));
    // Replaced again before the event is delivered: the event still holds its template.
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a", "0x778899aa"));
    m_ptrManager->CheckFilesNow();
    // From here the test holds no reference to the first replacement, so only the queued event can
    // keep it alive.
    ptrNew.Release();
    ASSERT_EQ(m_recorder.PumpUntil(2), 2u);
    const auto arEvents = m_recorder.Take();
    EXPECT_EQ(arEvents[0].dwEvent, 10u);
    EXPECT_EQ(arEvents[0].strName, "Alpha");
    // For code 10 the event's object is a scheme template, hence the cast.
    auto* pFirst = static_cast<CNUVLexoraLexTextSchema*>(arEvents[0].ptrObject.Get());
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(ColourOf(*pFirst, ".aa"), NUVRgb(0x44, 0x55, 0x66));
    // The second event carries the template the manager now returns.
    EXPECT_EQ(arEvents[1].ptrObject.Get(), m_ptrManager->GetSchema("Alpha").Get());
}

TEST_F(ConfigurationManagerTest, ChangedThemeSendsEvent11WithTheCurrentTheme)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    m_folder.Write("Default.thm", ThemeText("c_Alpha", "0x0000AA"));
    // The third argument names Default as Child's parent. Child colours only c_Other, so c_Alpha's
    // colour comes from Default.
    m_folder.Write("Child.thm", ThemeText("c_Other", "0x0000BB", "Default"));
    m_ptrManager->ReloadConfig(WriteConfig("Alpha = alpha.schclass", "Default = Default.thm\r\nChild = Child.thm").c_str());
    m_ptrManager->SetTheme("Child");
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0, 0, 0xAA)) << "inherited from Default";
    m_recorder.Advise(m_ptrManager->GetConnection(), {10, 11, 12});

    // The parent of the current theme changes: the current theme is applied again and travels with
    // the event, not the reloaded one.
    auto ptrHandedOut = m_ptrManager->GetSchema("Alpha");
    m_folder.Write("Default.thm", ThemeText("c_Alpha", "0xCC00"));   // another size: seen at once
    m_ptrManager->CheckFilesNow();
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0, 0xCC, 0));
    EXPECT_EQ(ColourOf(*ptrHandedOut, ".a"), NUVRgb(0, 0, 0xAA)) << "a template handed out never changes";
    ASSERT_EQ(m_recorder.PumpUntil(1), 1u);
    const auto arEvents = m_recorder.Take();
    EXPECT_EQ(arEvents[0].dwEvent, 11u);
    // The name is the theme whose file changed ("Default"), but the object is the current theme,
    // Child.
    EXPECT_EQ(arEvents[0].strName, "Default");
    EXPECT_EQ(arEvents[0].ptrObject.Get(), m_ptrManager->GetCurrentTheme().Get());
    EXPECT_EQ(static_cast<CNUVLexoraColorTheme*>(arEvents[0].ptrObject.Get())->GetName(), "Child");

    // A theme name that is not loaded restores the schemes' own colours.
    m_ptrManager->SetTheme("Nothing");
    // With no theme loaded under that name, every class goes back to the scheme's own 0x112233.
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0x11, 0x22, 0x33));
}

TEST_F(ConfigurationManagerTest, InMemoryConfigurationKeepsItsOwnCopiesAndIsNotReloadedWhenUnchanged)
{
    m_recorder.Advise(m_ptrManager->GetConnection(), {12});
    // In memory the sections list names only, with no paths. One scheme text and one theme text
    // stand for them, yet both theme names count.
    std::string strConfig = "[Schemes]\r\nAlpha\r\n[Themes]\r\nDefault\r\nAlternative\r\n";
    std::string strScheme = SchemeText("c_Alpha", "*.a");
    std::string strTheme = ThemeText("c_Alpha", "0x123456");
    EXPECT_TRUE(m_ptrManager->SetInMemoryConfig(strConfig.c_str(), strScheme.c_str(), strTheme.c_str()));
    EXPECT_FALSE(m_ptrManager->IsFromFile());
    EXPECT_FALSE(m_ptrManager->IsMonitoringFiles());
    // Nothing comes from disk, so nothing is watched or polled.
    EXPECT_EQ(m_ptrManager->GetWatchedCount(), 0);
    EXPECT_EQ(m_ptrManager->GetThemeNames().GetSize(), 2);

    // The caller's strings change and go: the manager reads its own copies.
    const std::string strSameScheme = strScheme;
    // The caller's buffer is overwritten and freed. A reload that still read it would not find
    // "*.a" or the 0x123456 colour.
    std::fill(strScheme.begin(), strScheme.end(), 'x');
    strScheme.clear();
    strScheme.shrink_to_fit();
    // With an in-memory configuration, an empty path reloads from the stored copies. The count of
    // 2 covers SetInMemoryConfig plus this call.
    m_ptrManager->ReloadConfig("");
    ASSERT_TRUE(m_ptrManager->GetSchemaForExt(".a"));
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchemaForExt(".a"), ".a"), NUVRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(m_ptrManager->GetReloadCount(), 2);

    // Setting the texts already in force changes nothing.
    auto ptrBefore = m_ptrManager->GetSchemaForExt(".a");
    // Equal text in another buffer returns false and keeps the same template, so the comparison is
    // by content, not by pointer.
    EXPECT_FALSE(m_ptrManager->SetInMemoryConfig(strConfig.c_str(), strSameScheme.c_str(), strTheme.c_str()));
    EXPECT_EQ(m_ptrManager->GetSchemaForExt(".a"), ptrBefore);
    EXPECT_EQ(m_ptrManager->GetReloadCount(), 2);
    // Other texts reload.
    EXPECT_TRUE(m_ptrManager->SetInMemoryConfig(strConfig.c_str(), SchemeText("c_Alpha", "*.b").c_str(), strTheme.c_str()));
    EXPECT_TRUE(m_ptrManager->GetSchemaForExt(".b"));
    m_recorder.PumpUntil(3);
    // Three code-12 events: the first set, the reload and the changed set. The unchanged set sent
    // none.
    EXPECT_EQ(m_recorder.TakeCodes(), (std::vector<DWORD>{12, 12, 12}));
}

TEST_F(ConfigurationManagerTest, ClosedManagerDoesNothingMore)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    m_ptrManager->ReloadConfig(WriteConfig("Alpha = alpha.schclass", "").c_str());
    m_ptrManager->Close();
    // Close empties the scheme list.
    EXPECT_EQ(m_ptrManager->GetSchemeNames().GetSize(), 0);
    EXPECT_FALSE(m_ptrManager->ReloadConfigAsync());
    m_ptrManager->ReloadConfig(m_folder.Path("Lexora.ini").c_str());
    EXPECT_EQ(m_ptrManager->GetSchemeNames().GetSize(), 0);
    // Called directly, as the monitor's listener would be; a closed manager ignores it.
    m_ptrManager->OnFileChanged(m_folder.Path("alpha.schclass").c_str(), 0, 0);
    EXPECT_EQ(m_ptrManager->GetSchemeNames().GetSize(), 0);
}

// The polling thread sees a touched theme within its interval, and the event reaches this thread.
TEST_F(ConfigurationManagerTest, PollingThreadReportsAChangedThemeWithinItsInterval)
{
    m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
    const std::string strTheme = m_folder.Write("Default.thm", ThemeText("c_Alpha", "0x0000AA"));
    // A short interval, so that the polling thread runs often.
    m_ptrManager->SetMonitorInterval(5);
    m_ptrManager->ReloadConfig(WriteConfig("Alpha = alpha.schclass", "Default = Default.thm").c_str());
    m_recorder.Advise(m_ptrManager->GetConnection(), {11});
    NUV_FILESTATUS status;
    ASSERT_TRUE(NUVFileSystem::GetStatus(strTheme.c_str(), status));
    // The same size, a last-write time one second later.
    m_folder.Write("Default.thm", ThemeText("c_Alpha", "0x0000BB"));
    ASSERT_TRUE(NUVFileSystem::SetLastWriteTime(strTheme.c_str(), status.nLastWriteTime + 10000000));
    // The event is pumped on this thread. By then the theme has been reloaded, so the colour check
    // needs no further wait.
    ASSERT_EQ(m_recorder.PumpUntil(1), 1u);
    EXPECT_EQ(m_recorder.Take()[0].strName, "Default");
    EXPECT_EQ(ColourOf(*m_ptrManager->GetSchema("Alpha"), ".a"), NUVRgb(0, 0, 0xBB));
}

// Files change, vanish and come back while the polling thread runs every millisecond and this
// thread reloads, synchronously and asynchronously: no deadlock, and the final state is the files'.
TEST_F(ConfigurationManagerTest, ReloadsRaceThePollingThreadWithoutDeadlock)
{
    // Fixed seeds make each run's sequence repeatable, and the seed is printed with any failure.
    const int nSeeds = 6;
    for (int nSeed = 1; nSeed <= nSeeds; nSeed++)
    {
        std::mt19937 rng(static_cast<unsigned>(nSeed));
        m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a"));
        m_folder.Write("Default.thm", ThemeText("c_Alpha", "0x0000AA"));
        const std::string strIni = WriteConfig("Alpha = alpha.schclass", "Default = Default.thm");
        m_ptrManager->SetMonitorInterval(1);
        m_ptrManager->ReloadConfig(strIni.c_str());
        std::atomic<bool> bStop{false};
        std::thread writer([&, nSeed] {
            // The writer's seed is the test seed times 7919, so its sequence differs from the main
            // thread's.
            std::mt19937 rngW(static_cast<unsigned>(nSeed) * 7919u);
            for (int i = 0; !bStop.load(); i++)
            {
                switch (rngW() % 5)
                {
                // The two colour strings differ in length, so consecutive writes change the size
                // and are seen whatever the stamp resolution.
                case 0: m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a", i % 2 ? "0x010203" : "0x0102030")); break;
                case 1: m_folder.Write("Default.thm", ThemeText("c_Alpha", i % 2 ? "0xAA" : "0xAAA")); break;
                case 2: m_folder.Remove("Default.thm"); break;
                // Zero to two trailing spaces vary the configuration's size from write to write.
                case 3: WriteConfig("Alpha = alpha.schclass", "Default = Default.thm" + std::string(i % 3, ' ')); break;
                default: m_folder.Remove("Lexora.ini"); break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        for (int i = 0; i < 40; i++)
        {
            switch (rng() % 4)
            {
            case 0: m_ptrManager->ReloadConfig(strIni.c_str()); break;
            case 1: m_ptrManager->ReloadConfigAsync(); break;
            case 2: (void)m_ptrManager->GetSchemaForExt(".a"); break;
            // "Other" is never loaded, so this also exercises going back to the schemes' own
            // colours while files change.
            default: m_ptrManager->SetTheme(i % 2 ? "Default" : "Other"); break;
            }
            // Delivers queued events between steps, so they do not pile up during the race.
            m_recorder.PumpUntil(0);
        }
        bStop = true;
        writer.join();
        // Settle on known files.
        m_folder.Write("alpha.schclass", SchemeText("c_Alpha", "*.a|*.z"));
        m_folder.Write("Default.thm", ThemeText("c_Alpha", "0x0000CC"));
        WriteConfig("Alpha = alpha.schclass", "Default = Default.thm");
        // Lets asynchronous reloads queued during the race finish before the final synchronous
        // reload.
        ASSERT_TRUE(m_ptrManager->WaitForReloads(20000));
        m_ptrManager->SetTheme("Default");
        m_ptrManager->ReloadConfig(strIni.c_str());
        ASSERT_TRUE(m_ptrManager->GetSchemaForExt(".z")) << "seed " << nSeed;
        EXPECT_EQ(ColourOf(*m_ptrManager->GetSchemaForExt(".z"), ".z"), NUVRgb(0, 0, 0xCC)) << "seed " << nSeed;
    }
    m_ptrManager->Close();
    // Once closed, an asynchronous reload is refused.
    EXPECT_FALSE(m_ptrManager->ReloadConfigAsync());
}
