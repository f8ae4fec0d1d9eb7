// The saved forms of controls and options: round trips, schema guards, and damaged data.
#include <gtest/gtest.h>

#include "commandbars/NUVControlComboBox.h"
#include "commandbars/NUVControlEdit.h"
#include "commandbars/NUVControlPopup.h"
#include "common/NUVPropExchangeArchive.h"
#include "common/NUVPropExchangeIniFile.h"
#include "common/NUVPropExchangeRegistry.h"
#include "framework/base/Archive.h"
#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"
#include "support/FakeCommandBarsHost.h"
#include "support/FakeRegistryKey.h"

namespace
{
// The flush must come before the copy, or bytes still held in the archive's buffer would be
// missing from the returned vector.
std::vector<BYTE> StoreControls(CNUVControls* pControls, int nSchema = NUV_PROPEXCHANGE_SCHEMA)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
    ptrPX->SetSchema(nSchema);
    pControls->DoPropExchange(ptrPX.Get());
    ar.Flush();
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// The bytes are taken by value, so the buffer the memory file reads from lives until the load
// ends. The schema must match the one the bytes were stored with.
void LoadControls(CNUVControls* pControls, std::vector<BYTE> bytes, int nSchema = NUV_PROPEXCHANGE_SCHEMA)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeArchive(ar));
    ptrPX->SetSchema(nSchema);
    pControls->DoPropExchange(ptrPX.Get());
}

// A bar with one control of several kinds, properties set away from their defaults.
void FillBar(CNUVControls* pControls)
{
    // The caption, custom caption, tooltip, interval, hide flags, icon size, keyboard tip and
    // excluded template all differ from a new control's values, so a lost property shows up as a
    // mismatch.
    CNUVControl* pButton = pControls->Add(nuvControlButton, 57600);
    pButton->SetCaption("&New");
    pButton->SetTooltip("New\tdocument");
    pButton->SetBeginGroup(TRUE);
    pButton->SetCustomCaption("Fresh");
    pButton->SetExecuteOnPressInterval(120);
    pButton->SetHideFlags(NUV_HIDE_CUSTOMIZE);
    pButton->SetIconSize(CSize(24, 24));
    pButton->SetKeyboardTip("N");
    pButton->GetDocTemplatesExcluded().insert(129);
    // The last argument marks the control temporary; it is skipped on store, so the bar adds six
    // controls but loads back five.
    pControls->Add(nuvControlButton, 57601, "", -1, TRUE);   // temporary: never saved
    auto* pPopup = static_cast<CNUVControlPopup*>(pControls->Add(nuvControlSplitPopup, 57602));
    pPopup->SetCommandBarId(0x1000001);
    auto* pCombo = static_cast<CNUVControlComboBox*>(pControls->Add(nuvControlComboBox, 200));
    pCombo->SetWidth(150);
    pCombo->SetDropDownItemCount(20);
    pCombo->SetEditHint("Find");
    auto* pEdit = static_cast<CNUVControlEdit*>(pControls->Add(nuvControlEdit, 201));
    pEdit->ShowLabel(TRUE);
    pEdit->SetTextLimit(30);
    // A button with this id loads back as CNUVControlWindowList, as the last check of the round
    // trip shows.
    pControls->Add(nuvControlButton, 35000)->SetCaption("Windows");
}
}

TEST(ControlsExchangeTest, ControlsRoundTripWithTheirClassesAndProperties)
{
    CFakeCommandBarsHost host;
    CNUVControls* pStored = host.NewBar();
    FillBar(pStored);
    CNUVControls* pLoaded = host.NewBar();
    // This control is not in the stored data, so a count of five proves loading clears the bar
    // first.
    pLoaded->Add(nuvControlButton, 1);   // replaced
    LoadControls(pLoaded, StoreControls(pStored));

    ASSERT_EQ(pLoaded->GetCount(), 5);
    EXPECT_TRUE(pLoaded->IsEqual(pStored));
    const CNUVControl* pButton = pLoaded->GetAt(0);
    // The own caption and the custom caption are stored apart; GetCaption returns the custom one
    // once it is set.
    EXPECT_EQ(pButton->GetOwnCaption(), "&New");
    EXPECT_EQ(pButton->GetCaption(), "Fresh");
    EXPECT_EQ(pButton->GetTooltip(), "New\tdocument");
    EXPECT_EQ(pButton->GetExecuteOnPressInterval(), 120);
    EXPECT_EQ(pButton->GetHideFlags(), NUV_HIDE_CUSTOMIZE);
    EXPECT_EQ(pButton->GetIconSize(), CSize(24, 24));
    EXPECT_EQ(const_cast<CNUVControl*>(pButton)->GetDocTemplatesExcluded().count(129), 1u);
    EXPECT_EQ(pButton->GetKeyboardTip(), "N");
    // DYNAMIC_DOWNCAST yields null if the wrong class was created, and the ASSERT stops before the
    // pointer is used.
    auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pLoaded->GetAt(1));
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPopup->GetType(), nuvControlSplitPopup);
    EXPECT_EQ(pPopup->GetCommandBarId(), 0x1000001u);
    auto* pCombo = DYNAMIC_DOWNCAST(CNUVControlComboBox, pLoaded->GetAt(2));
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->GetWidth(), 150);
    EXPECT_EQ(pCombo->GetDropDownItemCount(), 20);
    EXPECT_EQ(pCombo->GetEditHint(), "Find");
    auto* pEdit = DYNAMIC_DOWNCAST(CNUVControlEdit, pLoaded->GetAt(3));
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pEdit->HasLabel());
    EXPECT_EQ(pEdit->GetTextLimit(), 30);
    EXPECT_EQ(pLoaded->GetAt(4)->GetRuntimeClass()->m_lpszClassName, std::string("CNUVControlWindowList"));
}

// Storing and loading at schema 16 leaves out properties that later schemas add, so they come back
// with their defaults while older ones such as the own caption survive.
TEST(ControlsExchangeTest, OlderSchemasLeaveOutTheLaterProperties)
{
    CFakeCommandBarsHost host;
    CNUVControls* pStored = host.NewBar();
    FillBar(pStored);
    CNUVControls* pLoaded = host.NewBar();
    LoadControls(pLoaded, StoreControls(pStored, 16), 16);
    ASSERT_EQ(pLoaded->GetCount(), 5);
    EXPECT_EQ(pLoaded->GetAt(0)->GetExecuteOnPressInterval(), 0);   // from schema 19 on
    EXPECT_EQ(pLoaded->GetAt(0)->GetKeyboardTip(), "");             // from schema 24 on
    EXPECT_EQ(pLoaded->GetAt(0)->GetOwnCaption(), "&New");
}

// The type byte follows the 2-byte count, a 6-byte class tag and the 17-character class name, at
// offset 2 + 6 + 17 = 25. The ASSERT confirms a button's type is 1 before it is overwritten with
// 2. The load must throw and leave the bar empty, with no half-built controls.
TEST(ControlsExchangeTest, AControlOfAnImpossibleTypeFailsTheWholeBar)
{
    CFakeCommandBarsHost host;
    CNUVControls* pStored = host.NewBar();
    pStored->Add(nuvControlButton, 1);
    std::vector<BYTE> bytes = StoreControls(pStored);
    // The count (2 bytes), the class tag with "CNUVControlButton", then Type: make it a popup type.
    const size_t nType = 2 + 6 + std::string("CNUVControlButton").size();
    ASSERT_EQ(bytes[nType], 1);
    bytes[nType] = 2;
    CNUVControls* pLoaded = host.NewBar();
    EXPECT_THROW(LoadControls(pLoaded, bytes), CArchiveException);
    EXPECT_EQ(pLoaded->GetCount(), 0);
}

// Cuts the stream at every length from 0 to one byte short. Each cut must raise CArchiveException
// and leave the new bar with no controls.
TEST(ControlsExchangeTest, EveryTruncationFailsCleanly)
{
    CFakeCommandBarsHost host;
    CNUVControls* pStored = host.NewBar();
    FillBar(pStored);
    const std::vector<BYTE> bytes = StoreControls(pStored);
    for (size_t n = 0; n < bytes.size(); n++)
    {
        CNUVControls* pLoaded = host.NewBar();
        EXPECT_THROW(LoadControls(pLoaded, std::vector<BYTE>(bytes.begin(), bytes.begin() + n)), CArchiveException) << n;
        EXPECT_EQ(pLoaded->GetCount(), 0);
    }
}

// UseDefaults(FALSE) makes every value be written even when it equals its default. The TRUE
// argument limits the exchange to the user options, which end at animation, so syncfloatingbars is
// neither written nor read and the loaded object keeps its own value.
TEST(OptionsExchangeTest, TheUserOptionsStopAfterAnimationAndEveryValueIsWritten)
{
    CFakeRegistryKey root;
    auto* pOptions = new CNUVCommandBarsOptions;
    pOptions->m_bLargeIcons = TRUE;
    pOptions->m_nAnimationType = nuvAnimateFade;
    pOptions->m_setUsedCommands = {57600, 57601};
    pOptions->m_bSyncFloatingBars = FALSE;
    {
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(FALSE, &root, "CommandBars-Options"));
        ptrPX->UseDefaults(FALSE);
        ptrPX->ExchangeVersion();
        pOptions->DoPropExchange(ptrPX.Get(), TRUE);
    }
    CFakeRegistryNode* pNode = root.Find("CommandBars-Options");
    ASSERT_NE(pNode, nullptr);
    // Keys are compared in lower case, because the stored names are looked up lower-cased.
    for (const char* pszKey : {"schema", "alwaysshowfullmenus", "showfullafterdelay", "toolbarscreentips",
                               "toolbaraccelTips", "largeicons", "usedcommands", "animation"})
        EXPECT_EQ(pNode->mapValues.count(CString(pszKey).MakeLower()), 1u) << pszKey;
    EXPECT_EQ(pNode->mapValues.count("syncfloatingbars"), 0u);

    auto* pLoaded = new CNUVCommandBarsOptions;
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeRegistry(TRUE, &root, "CommandBars-Options"));
    ptrPX->UseDefaults(FALSE);
    ptrPX->ExchangeVersion();
    pLoaded->DoPropExchange(ptrPX.Get(), TRUE);
    EXPECT_TRUE(pLoaded->m_bLargeIcons);
    EXPECT_EQ(pLoaded->m_nAnimationType, nuvAnimateFade);
    EXPECT_EQ(pLoaded->m_setUsedCommands, pOptions->m_setUsedCommands);
    EXPECT_TRUE(pLoaded->m_bSyncFloatingBars);
    // The options objects are made with new and given back through InternalRelease, not delete.
    pOptions->InternalRelease();
    pLoaded->InternalRelease();
}

// The ini file round trip covers the full option set, then stores out-of-range numbers and checks
// that loading puts each back to a default.
TEST(OptionsExchangeTest, TheFullExchangeRoundTripsAndPutsStoredNumbersBackInRange)
{
    CString strPath;
    ASSERT_TRUE(NUVFileSystem::CreateTempFile("nuvtest", strPath));
    auto* pOptions = new CNUVCommandBarsOptions;
    pOptions->m_szIcons = CSize(20, 20);
    pOptions->m_setHiddenCommands = {1, 2, 3};
    pOptions->m_nKeyboardCuesShow = nuvKeyboardCuesShowNever;
    pOptions->m_bAutoHideUnusedPopups = FALSE;
    {
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(FALSE, "Options", strPath));
        pOptions->DoPropExchange(ptrPX.Get(), FALSE);
    }
    auto* pLoaded = new CNUVCommandBarsOptions;
    {
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(TRUE, "Options", strPath));
        pLoaded->DoPropExchange(ptrPX.Get(), FALSE);
    }
    EXPECT_EQ(pLoaded->m_szIcons, CSize(20, 20));
    EXPECT_EQ(pLoaded->m_setHiddenCommands, pOptions->m_setHiddenCommands);
    EXPECT_EQ(pLoaded->m_nKeyboardCuesShow, nuvKeyboardCuesShowNever);
    EXPECT_FALSE(pLoaded->m_bAutoHideUnusedPopups);

    // An animation of 99, keyboard cues of -4 and an icon width of 100000 are out of range.
    pOptions->m_nAnimationType = 99;
    pOptions->m_nKeyboardCuesShow = -4;
    pOptions->m_szIcons = CSize(100000, 16);
    {
        auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(FALSE, "Options", strPath));
        pOptions->DoPropExchange(ptrPX.Get(), FALSE);
    }
    // This load goes into the same object that still holds 20 x 20 icons from the first load, so
    // the defaults seen must come from the range checks. An oversized width resets the whole icon
    // size to 0 x 0, not just the width.
    auto ptrPX = CNUVPropExchangePtr::Adopt(new CNUVPropExchangeIniFile(TRUE, "Options", strPath));
    pLoaded->DoPropExchange(ptrPX.Get(), FALSE);
    EXPECT_EQ(pLoaded->m_nAnimationType, nuvAnimateWindowsDefault);
    EXPECT_EQ(pLoaded->m_nKeyboardCuesShow, nuvKeyboardCuesShowWindowsDefault);
    EXPECT_EQ(pLoaded->m_szIcons, CSize(0, 0));
    pOptions->InternalRelease();
    pLoaded->InternalRelease();
    NUVFileSystem::RemoveFile(strPath);
}
