// The arrangement of the bars saved and loaded in a real frame under Wine: hidden, floating and
// re-docked toolbars, the status bar, damaged profiles, customized controls of the toolbar, the
// menu bar's popups and a user toolbar, the question when the program's toolbar changed, and the
// controls file for large customizations.
#include <gtest/gtest.h>

#include <memory>

#include "app/Resource.h"
#include "commandbars/NUVBarControlsStore.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/win/NUVCommandBarsLayout.h"
#include "commandbars/win/NUVCommandBarsSite.h"
#include "commandbars/win/NUVDockBar.h"
#include "commandbars/win/NUVMenuBar.h"
#include "framework/base/Profile.h"
#include "framework/win/StatusBar.h"
#include "support/win/WinTestSupport.h"

namespace
{
// Each test opens a real MDI frame with a one-pane status bar, the menu bar and the Standard
// toolbar from IDR_MAINFRAME, changes the bars, saves their layout under the CommandBars sections
// of a profile, then opens a fresh frame and loads the layout back. The fixture's in-memory
// profile outlives the frames, and that is what carries the saved state from one frame to the
// next. Every Layout() call builds a new CNUVCommandBarsLayout over the current frame with a fixed
// screen. CMessageBoxAnswer objects answer the questions Load may ask and collect their texts.
constexpr LPCTSTR kProfile = "CommandBars";

// Builds its bars in OnCreate, so every new frame starts from the resources, which is the state a
// Load has to change.
class CLayoutTestFrame : public CNUVMDIFrameWnd
{
public:
    CStatusBar m_wndStatusBar;
    CNUVMenuBar* m_pMenuBar = nullptr;
    CNUVToolBar* m_pStandard = nullptr;

protected:
    // The status bar and the command bars must exist before the menu bar and toolbar are added;
    // any failing step returns -1, which makes Create fail and OpenFrame return null.
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CNUVMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT s_arIndicators[] = {ID_SEPARATOR};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(s_arIndicators, 1) || !SetUpCommandBars())
            return -1;
        m_pMenuBar = GetCommandBars()->SetMenu("Menu Bar", IDR_MAINFRAME);
        m_pStandard = GetCommandBars()->Add("Standard", nuvBarTop);
        if (!m_pMenuBar || !m_pStandard || !m_pStandard->LoadToolBar(IDR_MAINFRAME))
            return -1;
        GetCommandBars()->m_bCustomizable = TRUE;
        RecalcLayout();
        return 0;
    }
};

class CommandBarsLayoutWinTest : public ::testing::Test
{
protected:
    // Destroys any frame a test left open, including after a failed assertion.
    void TearDown() override { CloseFrame(); }

    CLayoutTestFrame* OpenFrame()
    {
        // A test may reopen several times; the previous frame is destroyed first, so only one
        // frame exists at a time.
        CloseFrame();
        m_pFrame = new CLayoutTestFrame;
        const RECT rc = {0, 0, 900, 600};
        if (!m_pFrame->Create(nullptr, "Layout", WS_OVERLAPPEDWINDOW, rc, nullptr, nullptr, 0, nullptr))
            return nullptr;
        // SW_SHOWNA shows the frame without activating it, and pumping lets creation and layout
        // messages run before the test reads any window rectangle.
        m_pFrame->ShowWindow(SW_SHOWNA);
        PumpMessages();
        return m_pFrame;
    }
    void CloseFrame()
    {
        // Only the window is destroyed here, and only if it still exists as a window.
        if (m_pFrame && m_pFrame->IsWindow())
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
        // Handles the messages the destruction posted before the next frame is created.
        PumpMessages();
    }
    // A fresh layout object on every call, over the current frame's bars and the fixture's
    // profile.
    CNUVCommandBarsLayout Layout() const
    {
        // Layout() is const but the layout object writes to the profile, hence the const_cast.
        CNUVCommandBarsLayout layout(m_pFrame->GetCommandBars(), const_cast<CNUVMemoryProfile*>(&m_profile));
        // A fixed screen and a work area 30 pixels short of it keep saved and restored positions
        // such as 300, 200 independent of the real display.
        layout.m_szScreen = CSize(1024, 768);
        layout.m_rcWorkArea = CRect(0, 0, 1024, 738);
        return layout;
    }
    void SaveAndReopen()
    {
        // The profile survives OpenFrame, so the next Load reads exactly what this Save wrote.
        Layout().Save(kProfile);
        ASSERT_NE(OpenFrame(), nullptr);
    }
    // The control IDs in order, used to compare a bar's controls before saving and after loading.
    std::vector<UINT> IdsOf(CNUVControls* pControls) const
    {
        std::vector<UINT> arIDs;
        for (int i = 0; i < pControls->GetCount(); i++)
            arIDs.push_back(static_cast<UINT>(pControls->GetAt(i)->GetID()));
        return arIDs;
    }
    CNUVControls* FileMenu() const
    {
        // The menu bar's first control, cast to a popup; its controls are the items of that first
        // menu.
        return static_cast<CNUVControlPopup*>(m_pFrame->m_pMenuBar->GetControls()->GetAt(0))->GetCommandBarControls();
    }
    // Buttons with captions that do not compress, to make a large customization.
    static void AddNoisyButtons(CNUVControls* pControls, int nCount, int nCaptionLength, int nFirstID, unsigned nSeed)
    {
        // The same seed gives the same captions, so a test can rebuild the expected customization
        // and compare it.
        unsigned n = nSeed;
        for (int i = 0; i < nCount; i++)
        {
            CString strCaption;
            for (int k = 0; k < nCaptionLength; k++)
            {
                // A linear congruential step; (n >> 16) % 90 keeps every character between ! and z
                // (33 to 122), so the captions look random and barely compress.
                n = n * 1103515245u + 12345u;
                strCaption += static_cast<char>('!' + (n >> 16) % 90);
            }
            // IDs run upward from nFirstID, one per button.
            pControls->Add(nuvControlButton, nFirstID + i)->SetCaption(strCaption);
        }
    }

    // Plays the application's profile and lives as long as the test, across every frame it opens.
    CNUVMemoryProfile m_profile;
    CLayoutTestFrame* m_pFrame = nullptr;
};
}

TEST_F(CommandBarsLayoutWinTest, AHiddenToolbarAndAHiddenStatusBarComeBack)
{
    ASSERT_NE(OpenFrame(), nullptr);
    // Hiding through the bar and hiding the status bar as a plain window are saved under different
    // keys, both checked at the end.
    m_pFrame->m_pStandard->SetVisible(FALSE);
    m_pFrame->m_wndStatusBar.ShowWindow(SW_HIDE);
    SaveAndReopen();
    EXPECT_TRUE(m_pFrame->m_pStandard->IsVisible());   // a new frame starts as the resources say
    // TRUE loads silently, without asking about changed bars.
    EXPECT_TRUE(Layout().Load(kProfile, TRUE));
    EXPECT_FALSE(m_pFrame->m_pStandard->IsVisible());
    // The window itself is hidden, not only the bar's visible flag.
    EXPECT_FALSE(m_pFrame->m_pStandard->IsWindowVisible());
    EXPECT_TRUE(m_pFrame->m_pMenuBar->IsVisible());
    EXPECT_FALSE(m_pFrame->m_wndStatusBar.GetStyle() & WS_VISIBLE);
    // Bar1 is Standard, since bar 0 is the menu bar; the default of 7 tells a missing key apart
    // from a stored 0.
    EXPECT_EQ(m_profile.GetProfileInt("CommandBars-Bar1", "Visible", 7), 0u);
    EXPECT_EQ(m_profile.GetProfileInt("CommandBars", "StatusBar", 7), 0u);
}

TEST_F(CommandBarsLayoutWinTest, AFloatingToolbarFloatsAtItsPlaceAndADockedOneKeepsItsDockBar)
{
    ASSERT_NE(OpenFrame(), nullptr);
    // Collects the present arrangement: one entry per bar with the menu bar first, and a list of
    // bar IDs for each dock side.
    NUV_BAR_LAYOUT layout = Layout().CollectLayout();
    ASSERT_EQ(layout.arBars.size(), 2u);
    // The top dock bar holds the menu bar and then Standard, each ID followed by a 0.
    EXPECT_EQ(layout.arDockLists[nuvBarTop], (std::vector<UINT>{NUV_BARID_MENUBAR, 0, IDR_MAINFRAME, 0}));
    // Standard floats at 300, 200; then it goes back to the left dock bar.
    layout.arBars[1].bFloating = TRUE;
    layout.arBars[1].ptPos = CPoint(300, 200);
    // Standard is also taken out of the top list, so that it only floats.
    layout.arDockLists[nuvBarTop] = {NUV_BARID_MENUBAR, 0};
    Layout().ApplyLayout(layout);
    ASSERT_TRUE(m_pFrame->m_pStandard->IsFloating());
    CRect rc;
    m_pFrame->m_pStandard->GetWindowRect(&rc);
    // With the screen fixed in Layout(), the window lands exactly at the requested point.
    EXPECT_EQ(rc.TopLeft(), CPoint(300, 200));

    SaveAndReopen();
    ASSERT_TRUE(Layout().Load(kProfile, TRUE));
    ASSERT_TRUE(m_pFrame->m_pStandard->IsFloating());
    m_pFrame->m_pStandard->GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(300, 200));
    // After loading, the floating bar is no longer one of the top dock bar's bars.
    EXPECT_FALSE(m_pFrame->GetCommandBars()->GetDockBar(nuvBarTop)->HasBar(m_pFrame->m_pStandard));

    layout = Layout().CollectLayout();
    layout.arBars[1].bFloating = FALSE;
    // Docking on the left, with Standard alone in the left list.
    layout.arDockLists[nuvBarLeft] = {IDR_MAINFRAME, 0};
    Layout().ApplyLayout(layout);
    EXPECT_FALSE(m_pFrame->m_pStandard->IsFloating());
    EXPECT_TRUE(m_pFrame->GetCommandBars()->GetDockBar(nuvBarLeft)->HasBar(m_pFrame->m_pStandard));
    // Confirms the window is really re-parented to the left dock bar, not only listed there.
    EXPECT_EQ(::GetParent(m_pFrame->m_pStandard->m_hWnd), m_pFrame->GetCommandBars()->GetDockBar(nuvBarLeft)->m_hWnd);
    SaveAndReopen();
    ASSERT_TRUE(Layout().Load(kProfile, TRUE));
    EXPECT_TRUE(m_pFrame->GetCommandBars()->GetDockBar(nuvBarLeft)->HasBar(m_pFrame->m_pStandard));
    EXPECT_FALSE(m_pFrame->GetCommandBars()->GetDockBar(nuvBarTop)->HasBar(m_pFrame->m_pStandard));
}

TEST_F(CommandBarsLayoutWinTest, ADamagedProfileLeavesTheBarsAsTheResourcesMadeThem)
{
    ASSERT_NE(OpenFrame(), nullptr);
    m_pFrame->m_pStandard->SetVisible(FALSE);
    m_pFrame->m_pStandard->GetControls()->RemoveAt(0);
    Layout().Save(kProfile);
    // An absurd bar count in the summary.
    m_profile.WriteProfileInt("CommandBars-Summary", "Bars", 2000000000);
    const std::vector<BYTE> garbage(300, 0x41);
    std::vector<BYTE> packed = NUVBarControlsStore::Pack(garbage);
    packed[4] = 0xFF;   // claims another size
    // The damaged value replaces the good controls that were just saved.
    m_profile.WriteProfileBinary("CommandBars-Controls", "Controls", packed.data(), static_cast<UINT>(packed.size()));
    ASSERT_NE(OpenFrame(), nullptr);
    // Load fails and leaves the new frame as its resources made it: Standard stays visible and
    // keeps all 16 controls, although the profile says hidden with one removed.
    EXPECT_FALSE(Layout().Load(kProfile, FALSE));
    EXPECT_TRUE(m_pFrame->m_pStandard->IsVisible());
    EXPECT_EQ(m_pFrame->m_pStandard->GetControls()->GetCount(), 16);

    // Controls that unpack but are not a bar list: refused as well.
    packed = NUVBarControlsStore::Pack(garbage);
    // This time the packed value is intact, so only its contents can be refused.
    m_profile.WriteProfileBinary("CommandBars-Controls", "Controls", packed.data(), static_cast<UINT>(packed.size()));
    // LoadControls on its own, on the frame already open, changes nothing either.
    EXPECT_FALSE(Layout().LoadControls(kProfile, FALSE));
    EXPECT_EQ(m_pFrame->m_pStandard->GetControls()->GetCount(), 16);
}

TEST_F(CommandBarsLayoutWinTest, CustomizedToolbarMenuAndUserToolbarComeBack)
{
    ASSERT_NE(OpenFrame(), nullptr);
    CNUVControls* pStandard = m_pFrame->m_pStandard->GetControls();
    pStandard->RemoveAt(1);   // Open
    // One button removed and one added leaves 16 controls, so Leave is last, at index 15.
    pStandard->Add(nuvControlButton, ID_APP_EXIT)->SetCaption("Leave");
    const std::vector<UINT> arStandard = IdsOf(pStandard);
    FileMenu()->RemoveAt(0);   // New
    const std::vector<UINT> arFile = IdsOf(FileMenu());
    // A toolbar with ID 4000 that is not built in; the new frame has no such bar, so the load must
    // create it.
    CNUVToolBar* pMine = m_pFrame->GetCommandBars()->CreateCustomToolBar("Mine", 4000, FALSE);
    ASSERT_NE(pMine, nullptr);
    pMine->SetBuiltIn(FALSE);
    pMine->GetControls()->Add(nuvControlButton, ID_FILE_SAVE);
    NUV_BAR_LAYOUT layout = Layout().CollectLayout();
    ASSERT_EQ(layout.arBars.size(), 3u);
    // Index 2 is the new toolbar, after the menu bar and Standard.
    layout.arBars[2].bFloating = TRUE;
    layout.arBars[2].ptPos = CPoint(500, 300);
    Layout().ApplyLayout(layout);
    ASSERT_TRUE(pMine->IsFloating());
    SaveAndReopen();
    // A small customization stays in the profile instead of a file: LoadFromFile is 0, and
    // Controls holds the packed bytes, which begin with the ZIP! mark.
    EXPECT_EQ(m_profile.GetProfileInt("CommandBars-Controls", "LoadFromFile", 7), 0u);
    std::vector<BYTE> stored;
    ASSERT_TRUE(m_profile.GetProfileBinary("CommandBars-Controls", "Controls", stored));
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), "ZIP!");

    {
        // Any question would be answered No and its text recorded in m_arTexts.
        CMessageBoxAnswer answer(IDNO);
        ASSERT_TRUE(Layout().Load(kProfile, FALSE));
        EXPECT_TRUE(answer.m_arTexts.empty()) << "the program's bars are as they were when saved";
    }
    EXPECT_EQ(IdsOf(m_pFrame->m_pStandard->GetControls()), arStandard);
    EXPECT_EQ(m_pFrame->m_pStandard->GetControls()->GetAt(15)->GetCaption(), "Leave");
    ASSERT_NE(FileMenu(), nullptr);
    EXPECT_EQ(IdsOf(FileMenu()), arFile);
    // The user toolbar comes back under its ID, with its title, its built-in flag and its one
    // button.
    CNUVToolBar* pLoaded = m_pFrame->GetCommandBars()->FindBarById(4000);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetTitle(), "Mine");
    EXPECT_FALSE(pLoaded->IsBuiltIn());
    EXPECT_EQ(IdsOf(pLoaded->GetControls()), std::vector<UINT>{ID_FILE_SAVE});
    // The toolbar of the user has its place in the saved layout too.
    ASSERT_TRUE(pLoaded->IsFloating());
    CRect rcMine;
    pLoaded->GetWindowRect(&rcMine);
    EXPECT_EQ(rcMine.TopLeft(), CPoint(500, 300));
}

TEST_F(CommandBarsLayoutWinTest, WhenTheProgramsToolbarChangedTheUserIsAskedOnce)
{
    ASSERT_NE(OpenFrame(), nullptr);
    // Standard now has 15 of its 16 buttons.
    m_pFrame->m_pStandard->GetControls()->RemoveAt(0);
    // The toolbar as an older program had it: one button more among its originals.
    m_pFrame->m_pStandard->GetControls()->GetOriginalControls()->Add(nuvControlButton, ID_APP_EXIT);
    SaveAndReopen();
    {
        CMessageBoxAnswer answer(IDYES);   // take the new toolbar
        ASSERT_TRUE(Layout().Load(kProfile, FALSE));
        // Exactly one question, for the one changed toolbar.
        ASSERT_EQ(answer.m_arTexts.size(), 1u);
        EXPECT_NE(answer.m_arTexts[0].find("the toolbar 'Standard' has changed"), std::string::npos);
    }
    // Yes replaced the customization with the resource toolbar of 16 buttons.
    EXPECT_EQ(m_pFrame->m_pStandard->GetControls()->GetCount(), 16);
    {
        CMessageBoxAnswer answer(IDNO);   // keep the customization
        // Loading the same profile again on the same frame asks again, and No restores the saved
        // customization of 15.
        ASSERT_TRUE(Layout().Load(kProfile, FALSE));
        EXPECT_EQ(answer.m_arTexts.size(), 1u);
    }
    EXPECT_EQ(m_pFrame->m_pStandard->GetControls()->GetCount(), 15);
    // A new frame has the 16 resource buttons again.
    ASSERT_NE(OpenFrame(), nullptr);
    {
        CMessageBoxAnswer answer(IDNO);
        ASSERT_TRUE(Layout().Load(kProfile, TRUE));   // silent: no question, the new toolbar stays
        EXPECT_TRUE(answer.m_arTexts.empty());
    }
    EXPECT_EQ(m_pFrame->m_pStandard->GetControls()->GetCount(), 16);
}

TEST_F(CommandBarsLayoutWinTest, ALargeCustomizationGoesToAHiddenFile)
{
    // A fresh folder for the controls file, so CountFiles below can see that it holds only that
    // file.
    const std::string strFolder = MakeTestFolder("layout-controls");
    ASSERT_NE(OpenFrame(), nullptr);
    CNUVControls* pStandard = m_pFrame->m_pStandard->GetControls();
    // 400 buttons of 60 pseudo-random characters each, with IDs 30000 to 30399.
    AddNoisyButtons(pStandard, 400, 60, 30000, 1);   // more than 16000 packed bytes
    const std::string strPath = strFolder + "\\CommandBars";
    // The file that receives a customization too large for the profile.
    m_pFrame->GetCommandBars()->m_strControlsFile = strPath.c_str();
    const std::vector<UINT> arIDs = IdsOf(pStandard);
    Layout().Save(kProfile);
    // The profile then holds only the file's path, with LoadFromFile set to 1.
    EXPECT_EQ(m_profile.GetProfileInt("CommandBars-Controls", "LoadFromFile", 0), 1u);
    EXPECT_EQ(m_profile.GetProfileString("CommandBars-Controls", "Controls", ""), strPath.c_str());
    const DWORD dwAttributes = ::GetFileAttributesA(strPath.c_str());
    ASSERT_NE(dwAttributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(dwAttributes & FILE_ATTRIBUTE_HIDDEN);
    // The file holds more bytes than the profile is allowed to take.
    EXPECT_GT(ReadBytes(strPath).size(), NUV_CONTROLS_MAX_PROFILE_BYTES);
    // Saving again replaces the hidden file.
    Layout().Save(kProfile);
    // One file after two saves: the second save replaced the first and left no copy beside it.
    EXPECT_EQ(CountFiles(strFolder), 1);

    ASSERT_NE(OpenFrame(), nullptr);
    // The load follows LoadFromFile to the file and restores every control in order.
    ASSERT_TRUE(Layout().Load(kProfile, TRUE));
    EXPECT_EQ(IdsOf(m_pFrame->m_pStandard->GetControls()), arIDs);
}

// The application's own profile: the registry under its key, or its ini file when it has none.
class CommandBarsLayoutAppProfileTest : public CommandBarsLayoutWinTest, public ::testing::WithParamInterface<BOOL>
{
protected:
    // TRUE stores under a registry key; FALSE clears the key and uses an ini file in a fresh test
    // folder.
    void SetUp() override
    {
        CTestApp& app = GetTestApp();
        // The application's settings are shared by all tests, so they are kept here and restored
        // in TearDown.
        m_strOldKey = app.m_strRegistryKey;
        m_strOldProfile = app.m_strProfileName;
        if (GetParam())
            app.SetRegistryKey("Nuv Framework Tests");
        else
        {
            app.m_strRegistryKey.Empty();
            app.m_strProfileName = (MakeTestFolder("layout-ini") + "\\Layout.ini").c_str();
        }
        // Clears the sections a save can write, so a run does not read what an earlier run left
        // under the shared registry key.
        for (LPCTSTR psz : {"CommandBars", "CommandBars-Summary", "CommandBars-Bar0", "CommandBars-Bar1", "CommandBars-Bar2",
                            "CommandBars-DockBar0", "CommandBars-Controls", "CommandBars-Options"})
            app.WriteProfileString(psz, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The frame is closed first, while the application still points at the test's profile.
        CommandBarsLayoutWinTest::TearDown();
        CTestApp& app = GetTestApp();
        app.m_strRegistryKey = m_strOldKey;
        app.m_strProfileName = m_strOldProfile;
    }
    CString m_strOldKey;
    CString m_strOldProfile;
};

TEST_P(CommandBarsLayoutAppProfileTest, TheLayoutAndLongCustomizedControlsRoundTrip)
{
    ASSERT_NE(OpenFrame(), nullptr);
    // Enough controls for a packed value far beyond a short profile read (two letters a byte in ini).
    CNUVControls* pStandard = m_pFrame->m_pStandard->GetControls();
    // 120 buttons of 40 characters each, with IDs from 31000.
    AddNoisyButtons(pStandard, 120, 40, 31000, 7);
    const std::vector<UINT> arIDs = IdsOf(pStandard);
    m_pFrame->m_pStandard->SetVisible(FALSE);
    // Saves through the application itself instead of the fixture's memory profile.
    CNUVCommandBarsLayout(m_pFrame->GetCommandBars(), &GetTestApp()).Save(kProfile);
    std::vector<BYTE> stored;
    ASSERT_TRUE(GetTestApp().GetProfileBinary("CommandBars-Controls", "Controls", stored));
    // More than 4096 bytes come back whole, so the value was not cut off by a short profile read.
    EXPECT_GT(stored.size(), 4096u);
    // The visibility is written to the same store as the controls.
    EXPECT_EQ(static_cast<int>(GetTestApp().GetProfileInt("CommandBars-Bar1", "Visible", 7)), 0);

    ASSERT_NE(OpenFrame(), nullptr);
    // A new frame loads from the same application profile, and both the hidden state and the
    // controls are restored.
    EXPECT_TRUE(CNUVCommandBarsLayout(m_pFrame->GetCommandBars(), &GetTestApp()).Load(kProfile, TRUE));
    EXPECT_FALSE(m_pFrame->m_pStandard->IsVisible());
    EXPECT_EQ(IdsOf(m_pFrame->m_pStandard->GetControls()), arIDs);
}

// Runs the round trip once per store, and the suffix names the store in the test name.
INSTANTIATE_TEST_SUITE_P(Profiles, CommandBarsLayoutAppProfileTest, ::testing::Values(TRUE, FALSE),
                         [](const auto& info) { return std::string(info.param ? "Registry" : "IniFile"); });
