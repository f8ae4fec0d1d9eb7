// The control model: creation by type, type changes, actions, menu loading (cycles included), list
// controls with their numbering, the command-state update walk, mouse tracking and repeat buttons.
#include <gtest/gtest.h>

#include "commandbars/NUVControlButton.h"
#include "commandbars/NUVControlCheckBox.h"
#include "commandbars/NUVControlComboBox.h"
#include "commandbars/NUVControlCustom.h"
#include "commandbars/NUVControlEdit.h"
#include "commandbars/NUVControlGallery.h"
#include "commandbars/NUVControlLabel.h"
#include "commandbars/NUVControlListPlaceholder.h"
#include "commandbars/NUVControlOleItems.h"
#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVControlRecentFileList.h"
#include "commandbars/NUVControlToolbars.h"
#include "commandbars/NUVControlWindowList.h"
#include "support/FakeCommandBarsHost.h"

namespace
{
// Caption, type and id of every control, for comparing a whole bar at once.
std::vector<std::string> Describe(const CNUVControls* pControls)
{
    std::vector<std::string> ar;
    for (int i = 0; i < pControls->GetCount(); i++)
    {
        const CNUVControl* p = pControls->GetAt(i);
        // Each entry reads type:id:caption, with a leading "|" when the control begins a group and
        // " (hidden)" when it is not visible; the id is printed in decimal, so 0xE130 shows as
        // 57648 and 0xE800 as 59392 in the expected lists.
        std::string str = std::to_string(p->GetType()) + ":" + std::to_string(p->GetID()) + ":" + p->GetCaption().GetString();
        if (p->GetBeginGroup())
            str = "|" + str;
        if (!p->IsVisible())
            str += " (hidden)";
        ar.push_back(str);
    }
    return ar;
}

// Gives the child bar of a control of the popup class, or null for any other class, since
// DYNAMIC_DOWNCAST yields null when the runtime class does not match; tests use it to walk into
// submenus.
CNUVControls* ChildOf(CNUVControl* pControl)
{
    auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pControl);
    return pPopup ? pPopup->GetCommandBarControls() : nullptr;
}
}

// One row of the creation table: the type and id passed to Add, whether the control is temporary,
// and the runtime class Add must produce, or null when Add must refuse the type.
struct TypeCase
{
    const char* pszName;
    int nType;
    int nID;
    BOOL bTemporary;
    const CRuntimeClass* pClass;   // null: no control
};
// Lets gtest name each parameterised case by its name instead of printing the struct's bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.pszName; }

class ControlsAddTest : public ::testing::TestWithParam<TypeCase>
{
};

// Add picks the class from the type and, for button types, also from the id: the ids 35000, 35002,
// 0xE800 and 35003 give list classes, but a temporary control with 35003 stays a plain button.
TEST_P(ControlsAddTest, CreatesTheClassOfTheTypeAndId)
{
    const TypeCase& c = GetParam();
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    CNUVControl* pControl = pControls->Add(c.nType, c.nID, "", -1, c.bTemporary);
    // Types 0, 12 and -3 must be refused outright, leaving the bar with no control at all rather
    // than a half-made one.
    if (!c.pClass)
    {
        EXPECT_EQ(pControl, nullptr);
        EXPECT_EQ(pControls->GetCount(), 0);
        return;
    }
    ASSERT_NE(pControl, nullptr);
    EXPECT_EQ(pControl->GetRuntimeClass(), c.pClass);
    EXPECT_EQ(pControl->GetType(), c.nType);
    EXPECT_EQ(pControl->GetID(), c.nID);
    EXPECT_EQ(pControl->IsTemporary(), c.bTemporary);
    // The new control points back to the bar that made it.
    EXPECT_EQ(pControl->GetControls(), pControls);
}

// The three rows with a null class check that types outside the known set are refused whatever the
// id.
INSTANTIATE_TEST_SUITE_P(Types, ControlsAddTest, ::testing::Values(
    TypeCase{"Button", nuvControlButton, 57600, FALSE, RUNTIME_CLASS(CNUVControlButton)},
    TypeCase{"WindowList", nuvControlButton, 35000, FALSE, RUNTIME_CLASS(CNUVControlWindowList)},
    TypeCase{"WorkspaceActions", nuvControlButton, 35002, FALSE, RUNTIME_CLASS(CNUVControlWorkspaceActions)},
    TypeCase{"ToolbarList", nuvControlButton, 0xE800, FALSE, RUNTIME_CLASS(CNUVControlToolbars)},
    TypeCase{"RecentFiles", nuvControlButton, 35003, FALSE, RUNTIME_CLASS(CNUVControlRecentFileList)},
    TypeCase{"TemporaryRecentFilesIsAButton", nuvControlButton, 35003, TRUE, RUNTIME_CLASS(CNUVControlButton)},
    TypeCase{"Popup", nuvControlPopup, 0, FALSE, RUNTIME_CLASS(CNUVControlPopup)},
    TypeCase{"PopupButton", nuvControlPopupButton, 0, FALSE, RUNTIME_CLASS(CNUVControlPopup)},
    TypeCase{"SplitPopup", nuvControlSplitPopup, 57601, FALSE, RUNTIME_CLASS(CNUVControlPopup)},
    TypeCase{"ComboBox", nuvControlComboBox, 100, FALSE, RUNTIME_CLASS(CNUVControlComboBox)},
    TypeCase{"Edit", nuvControlEdit, 101, FALSE, RUNTIME_CLASS(CNUVControlEdit)},
    TypeCase{"Custom", nuvControlCustom, 102, FALSE, RUNTIME_CLASS(CNUVControlCustom)},
    TypeCase{"Label", nuvControlLabel, 103, FALSE, RUNTIME_CLASS(CNUVControlLabel)},
    TypeCase{"CheckBox", nuvControlCheckBox, 104, FALSE, RUNTIME_CLASS(CNUVControlCheckBox)},
    TypeCase{"Gallery", nuvControlGallery, 105, FALSE, RUNTIME_CLASS(CNUVControlGallery)},
    TypeCase{"RadioButton", nuvControlRadioButton, 106, FALSE, RUNTIME_CLASS(CNUVControlRadioButton)},
    TypeCase{"TypeZero", 0, 1, FALSE, nullptr},
    TypeCase{"TypeTwelve", 12, 1, FALSE, nullptr},
    TypeCase{"NegativeType", -3, 1, FALSE, nullptr}),
    [](const auto& info) { return std::string(info.param.pszName); });

// A popup whose id names a menu resource in the host loads that resource's first submenu: the
// caption comes from the submenu's entry and the children from its items, with the text after a
// tab dropped, so "&New\tCtrl+N" becomes "&New".
TEST(ControlsTest, APopupWithTheIdOfAMenuResourceShowsItsFirstSubmenu)
{
    CFakeCommandBarsHost host;
    auto pFile = std::make_shared<CFakeMenu>();
    pFile->Command(57600, "&New\tCtrl+N").Command(57601, "&Open...");
    auto pMenu = std::make_shared<CFakeMenu>();
    pMenu->Popup("&File", pFile);
    // The fake host serves menu resources by id through this map.
    host.m_mapMenus[400] = pMenu;
    CNUVControls* pControls = host.NewBar();
    CNUVControl* pPopup = pControls->Add(nuvControlPopup, 400);
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPopup->GetCaption(), "&File");
    EXPECT_EQ(Describe(ChildOf(pPopup)), (std::vector<std::string>{"1:57600:&New", "1:57601:&Open..."}));
    // The child bar records the popup it belongs to.
    EXPECT_EQ(ChildOf(pPopup)->GetOwnerPopup(), pPopup);
}

TEST(ControlsTest, ChangingAmongPopupTypesKeepsTheObjectAndItsChildren)
{
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    CNUVControl* pPopup = pControls->Add(nuvControlPopup, 0);
    ChildOf(pPopup)->Add(nuvControlButton, 57600);
    // The loop ends back at nuvControlPopup, so each step changes the type and each must keep the
    // same object and its one child.
    for (int nType : {nuvControlPopupButton, nuvControlSplitPopup, nuvControlPopup})
    {
        EXPECT_EQ(pControls->ChangeControlType(pPopup, nType), pPopup);
        EXPECT_EQ(pPopup->GetType(), nType);
        EXPECT_EQ(ChildOf(pPopup)->GetCount(), 1);
    }
}

// Changing to a type of another class makes a new object at the old one's index and copies every
// property set below onto it.
TEST(ControlsTest, ChangingToAnotherKindReplacesTheControlByACopyInTheSamePlace)
{
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    pControls->Add(nuvControlButton, 1);
    CNUVControl* pPopup = pControls->Add(nuvControlSplitPopup, 57601);
    pControls->Add(nuvControlButton, 3);
    pPopup->SetCaption("&Open");
    pPopup->SetBeginGroup(TRUE);
    pPopup->SetTooltip("Open a file");
    pPopup->SetDescription("Opens");
    pPopup->SetParameter("p");
    pPopup->SetIconId(7);
    pPopup->SetCustomCaption("My Open");
    pPopup->SetHideFlags(NUV_HIDE_CUSTOMIZE);
    pPopup->SetTag(42);
    pPopup->SetExecuteOnPressInterval(250);
    pPopup->SetCategory("File");
    // The doc-template set is reached by reference and filled directly.
    pPopup->GetDocTemplatesAssigned().insert(129);

    CNUVControl* pButton = pControls->ChangeControlType(pPopup, nuvControlButton);
    ASSERT_NE(pButton, nullptr);
    EXPECT_NE(pButton, pPopup);
    EXPECT_EQ(pButton->GetRuntimeClass(), RUNTIME_CLASS(CNUVControlButton));
    // Index 1 is where the split popup stood, between the buttons with ids 1 and 3, and the count
    // stays 3.
    EXPECT_EQ(pControls->IndexOf(pButton), 1);
    EXPECT_EQ(pControls->GetCount(), 3);
    EXPECT_EQ(pButton->GetID(), 57601);
    // The own caption keeps the text given to SetCaption, while GetCaption returns the custom
    // caption that overrides it.
    EXPECT_EQ(pButton->GetOwnCaption(), "&Open");
    EXPECT_EQ(pButton->GetCaption(), "My Open");
    EXPECT_TRUE(pButton->GetBeginGroup());
    EXPECT_EQ(pButton->GetTooltip(), "Open a file");
    EXPECT_EQ(pButton->GetDescription(), "Opens");
    EXPECT_EQ(pButton->GetParameter(), "p");
    EXPECT_EQ(pButton->GetIconId(), 7);
    EXPECT_EQ(pButton->GetHideFlags(), NUV_HIDE_CUSTOMIZE);
    EXPECT_EQ(pButton->GetTag(), 42u);
    EXPECT_EQ(pButton->GetExecuteOnPressInterval(), 250);
    EXPECT_EQ(pButton->GetCategory(), "File");
    EXPECT_EQ(pButton->GetDocTemplatesAssigned().count(129), 1u);

    // A box takes at least its class's width.
    CNUVControl* pCombo = pControls->ChangeControlType(pButton, nuvControlComboBox);
    ASSERT_NE(pCombo, nullptr);
    EXPECT_GE(pCombo->GetWidth(), pCombo->GetMinWidth());
    // Types 0 and 12 are refused here too, and the call returns null.
    EXPECT_EQ(pControls->ChangeControlType(pCombo, 0), nullptr);
    EXPECT_EQ(pControls->ChangeControlType(pCombo, 12), nullptr);
}

// With actions on, a control whose id has an action takes caption, tooltip, enabled and visible
// state from it, so two controls on different bars follow one shared state.
TEST(ControlsTest, ActionsShareStateAndTextsWithTheirControls)
{
    CFakeCommandBarsHost host;
    // Turned on before any bar is made, so the controls added below are linked to the action with
    // their id.
    host.m_bActionsEnabled = TRUE;
    CNUVControlAction* pAction = host.m_pActions->Add(57600);
    pAction->SetCaption("&New");
    pAction->SetTooltip("New document");
    CNUVControls* pControls = host.NewBar();
    CNUVControl* pA = pControls->Add(nuvControlButton, 57600);
    CNUVControl* pB = host.NewBar()->Add(nuvControlButton, 57600);
    ASSERT_EQ(pA->GetAction(), pAction);
    EXPECT_EQ(pA->GetCaption(), "&New");
    EXPECT_EQ(pB->GetTooltip(), "New document");

    pA->SetEnabled(FALSE);   // goes to the action, so the other control follows
    EXPECT_FALSE(pB->GetEnabled());
    pAction->SetVisible(FALSE);
    EXPECT_FALSE(pB->IsVisible());
    pAction->SetVisible(TRUE);

    // Detaching the action gives the control its own state back, enabled and unchecked, and leaves
    // only pA in the action's control list.
    pB->SetAction(nullptr);
    EXPECT_TRUE(pB->GetEnabled());
    EXPECT_FALSE(pB->GetChecked());
    EXPECT_EQ(pAction->GetControls().size(), 1u);
    // Removing a control from its bar also drops it from its action's list.
    pControls->Remove(pA);
    EXPECT_TRUE(pAction->GetControls().empty());
}

// LoadMenu turns each item into a control: separators and id-0 items make none but mark the next
// control as beginning a group, break flags set the wrap-row flag, item data becomes the tag, and
// some ids pick list classes.
TEST(ControlsTest, LoadMenuConvertsItemsGroupsBreaksAndSubmenus)
{
    CFakeCommandBarsHost host;
    auto pRecent = std::make_shared<CFakeMenu>();
    pRecent->Command(57616, "Recent File");
    auto pWindow = std::make_shared<CFakeMenu>();
    pWindow->Command(0xE130, "&New Window").Separator().Command(35000, "Windows").Command(0xFF00, "1 doc");
    auto pMain = std::make_shared<CFakeMenu>();
    pMain->Command(57600, "&New\tCtrl+N");
    // Item data 77 must come back as the first control's tag.
    pMain->Last().nData = 77;
    pMain->Separator();
    pMain->Command(57601, "&Open");
    pMain->Last().bChecked = TRUE;
    pMain->Command(57603, "&Save");
    pMain->Last().bDisabled = TRUE;
    pMain->Last().bDefault = TRUE;
    pMain->Command(57604, "Save &As");
    // A menu break sets the wrap-row flag but, with no separator before it, no group mark on "Save
    // &As".
    pMain->Last().bMenuBreak = TRUE;
    pMain->Command(57605, "Close");
    // A bar break sets the wrap-row flag and also marks "Close" as beginning a group, as the
    // expected "|1:57605:Close" shows.
    pMain->Last().bMenuBarBreak = TRUE;
    pMain->Command(0, "");   // an item without id marks a group too
    pMain->Popup("&Window", pWindow);
    // A popup caption ending in a tab and a number takes that number as its id: "Recent\t500"
    // gives "2:500:Recent".
    pMain->Popup("Recent\t500", pRecent);
    pMain->Command(0xE800, "Toolbars");
    // Both items have id 57872; the one with this text becomes an OLE items control and the next
    // one stays a plain button.
    pMain->Command(57872, "<<OLE VERBS GO HERE>>");
    pMain->Command(57872, "Object");

    CNUVControls* pControls = host.NewBar();
    ASSERT_TRUE(pControls->LoadMenu(pMain.get()));
    // Ten controls come out of thirteen items, because the separator and the id-0 item only set
    // the group mark on the next control.
    EXPECT_EQ(Describe(pControls), (std::vector<std::string>{
        "1:57600:&New", "|1:57601:&Open", "1:57603:&Save", "1:57604:Save &As", "|1:57605:Close", "|2:0:&Window",
        "2:500:Recent", "1:59392:Toolbars", "1:57872:<<OLE VERBS GO HERE>>", "1:57872:Object"}));
    EXPECT_EQ(pControls->GetAt(0)->GetTag(), 77u);
    EXPECT_TRUE(pControls->GetAt(1)->GetChecked());
    EXPECT_FALSE(pControls->GetAt(2)->GetEnabled());
    EXPECT_TRUE(pControls->GetAt(2)->IsDefaultItem());
    EXPECT_EQ(pControls->GetAt(3)->GetFlags() & NUV_CONTROLFLAG_WRAPROW, NUV_CONTROLFLAG_WRAPROW);
    EXPECT_EQ(pControls->GetAt(4)->GetFlags() & NUV_CONTROLFLAG_WRAPROW, NUV_CONTROLFLAG_WRAPROW);
    EXPECT_EQ(pControls->GetAt(7)->GetRuntimeClass(), RUNTIME_CLASS(CNUVControlToolbars));
    EXPECT_EQ(pControls->GetAt(8)->GetRuntimeClass(), RUNTIME_CLASS(CNUVControlOleItems));
    EXPECT_EQ(pControls->GetAt(9)->GetRuntimeClass(), RUNTIME_CLASS(CNUVControlButton));

    // The window list is made at run time: the first document window's item is not loaded.
    CNUVControls* pWindowControls = ChildOf(pControls->GetAt(5));
    // The separator in the Window submenu puts the group mark on the list placeholder, and the
    // 0xFF00 document item is dropped.
    EXPECT_EQ(Describe(pWindowControls), (std::vector<std::string>{"1:57648:&New Window", "|1:35000:Windows"}));
    EXPECT_EQ(pWindowControls->GetAt(1)->GetRuntimeClass(), RUNTIME_CLASS(CNUVControlWindowList));
    EXPECT_EQ(ChildOf(pControls->GetAt(6))->GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(CNUVControlRecentFileList));
    // 13 = 10 top-level controls + 2 in the Window submenu + 1 in Recent; dropped items and
    // separators create nothing.
    EXPECT_EQ(host.m_nControlsCreated, 13);
    // A null menu is refused with FALSE.
    EXPECT_FALSE(pControls->LoadMenu(nullptr));
}

// A popup whose id names a menu already being loaded is left empty instead of loading again, for a
// menu that names itself as for two menus that name each other.
TEST(ControlsTest, MenusThatLeadBackToThemselvesAreNotEnteredAgain)
{
    CFakeCommandBarsHost host;
    // 300: a popup whose own submenu is empty and whose id names menu 300 again.
    auto pLoop = std::make_shared<CFakeMenu>();
    // "Again\t300" takes id 300 from its caption, which names menu 300, the menu already being
    // loaded.
    pLoop->Command(1, "One").Popup("Again\t300", std::make_shared<CFakeMenu>());
    auto pMenu300 = std::make_shared<CFakeMenu>();
    pMenu300->Popup("Loop", pLoop);
    host.m_mapMenus[300] = pMenu300;
    // 301 and 302 name each other.
    auto pA = std::make_shared<CFakeMenu>();
    pA->Command(2, "Two").Popup("To B\t302", std::make_shared<CFakeMenu>());
    auto pB = std::make_shared<CFakeMenu>();
    pB->Command(3, "Three").Popup("To A\t301", std::make_shared<CFakeMenu>());
    host.m_mapMenus[301] = std::make_shared<CFakeMenu>();
    host.m_mapMenus[301]->Popup("A", pA);
    host.m_mapMenus[302] = std::make_shared<CFakeMenu>();
    host.m_mapMenus[302]->Popup("B", pB);

    CNUVControls* pControls = host.NewBar();
    CNUVControl* pSelf = pControls->Add(nuvControlPopup, 300);
    ASSERT_NE(pSelf, nullptr);
    EXPECT_EQ(Describe(ChildOf(pSelf)), (std::vector<std::string>{"1:1:One", "2:300:Again"}));
    // The inner popup 300 keeps its caption and id but gets no children.
    EXPECT_EQ(ChildOf(ChildOf(pSelf)->GetAt(1))->GetCount(), 0);

    CNUVControl* pMutual = pControls->Add(nuvControlPopup, 301);
    // Popup A holds "Two" and "To B"; "To B" loads 302, whose "To A" would lead back to 301 and so
    // stays empty.
    CNUVControls* pToB = ChildOf(ChildOf(pMutual)->GetAt(1));
    EXPECT_EQ(Describe(pToB), (std::vector<std::string>{"1:3:Three", "2:301:To A"}));
    EXPECT_EQ(ChildOf(pToB->GetAt(1))->GetCount(), 0);
    // At most four resource loads in all, so no menu is read round and round.
    EXPECT_LE(host.m_nMenuLoads, 4);
}

// A position, the raw item text and the caption FormatItemCaption must build from them.
struct CaptionCase
{
    const char* pszName;
    int nPosition;
    const char* pszText;
    const char* pszCaption;
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.pszName; }
class ListCaptionTest : public ::testing::TestWithParam<CaptionCase>
{
};

// Positions 1 to 9 put the accelerator on the digit, 10 on its 0 ("1&0"), and higher ones none;
// each ampersand in the text is doubled, so "&&x&" becomes "&&&&x&&".
TEST_P(ListCaptionTest, NumbersTheItemAndShowsAmpersandsAsThemselves)
{
    const CaptionCase& c = GetParam();
    EXPECT_EQ(NUVControlList::FormatItemCaption(c.nPosition, c.pszText), c.pszCaption);
}

INSTANTIATE_TEST_SUITE_P(Positions, ListCaptionTest, ::testing::Values(
    CaptionCase{"First", 1, "a.cpp", "&1 a.cpp"},
    CaptionCase{"Ninth", 9, "b.txt", "&9 b.txt"},
    CaptionCase{"Tenth", 10, "c.txt", "1&0 c.txt"},
    CaptionCase{"Eleventh", 11, "d.txt", "11 d.txt"},
    CaptionCase{"Ampersand", 2, "R&D notes.txt", "&2 R&&D notes.txt"},
    CaptionCase{"TwoAmpersands", 12, "&&x&", "12 &&&&x&&"}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Eleven windows arrive in reverse id order; the list comes out in id order from 0xFF00, capped at
// nine, so doc9 and doc10 are left out.
TEST(WindowListTest, ShowsNineOfElevenWindowsNumberedWithTheActiveOneChecked)
{
    std::vector<NUV_MDICHILD_INFO> arChildren;
    // i = 0 gives id 0xFF0A and "doc10", i = 10 gives 0xFF00 and "doc0".
    for (UINT i = 0; i < 11; i++)
        arChildren.push_back({0xFF00 + (10 - i), "doc" + std::to_string(10 - i), TRUE});   // any order
    const auto arItems = NUVControlList::BuildWindowList(arChildren, 0xFF03);
    ASSERT_EQ(arItems.size(), 9u);
    for (size_t i = 0; i < arItems.size(); i++)
    {
        // Item i has id 0xFF00 + i and caption "&(i+1) doc i"; item 3 is "&4 doc3" and the only
        // checked one, since 0xFF03 is active.
        EXPECT_EQ(arItems[i].nID, 0xFF00 + i);
        EXPECT_EQ(arItems[i].strCaption, CString("&" + std::to_string(i + 1) + " doc" + std::to_string(i)));
        EXPECT_EQ(arItems[i].bChecked, i == 3);
    }
}

// With an active id below 0xFF00 the list starts lower: active 3 gives a list from id 1 that takes
// the visible windows one, three and 0xFF00, skipping the hidden window 2.
TEST(WindowListTest, HiddenWindowsAreLeftOutAndLowFirstIdsFollowTheActiveWindow)
{
    std::vector<NUV_MDICHILD_INFO> arChildren = {
        {1, "one", TRUE}, {2, "hidden", FALSE}, {3, "three", TRUE}, {0xFF00, "other range", TRUE}};
    auto arItems = NUVControlList::BuildWindowList(arChildren, 3);
    ASSERT_EQ(arItems.size(), 3u);   // from id 1: one, three and the window above
    EXPECT_EQ(arItems[0].strCaption, "&1 one");
    EXPECT_EQ(arItems[1].strCaption, "&2 three");
    EXPECT_TRUE(arItems[1].bChecked);

    // Active 0x8001 lists the two windows from 0x8000 on; the window with id 5, below them, is not
    // listed.
    arChildren = {{0x8000, "a", TRUE}, {0x8001, "b", TRUE}, {5, "low", TRUE}};
    arItems = NUVControlList::BuildWindowList(arChildren, 0x8001);
    ASSERT_EQ(arItems.size(), 2u);
    EXPECT_EQ(arItems[0].nID, 0x8000u);

    arItems = NUVControlList::BuildWindowList(arChildren, 0);   // no active window: from 0xFF00
    EXPECT_TRUE(arItems.empty());
}

// On each OnMeasure the window-list placeholder hides itself and puts temporary items after it,
// replacing those of the last measure; while customizing it shows itself and inserts none.
TEST(WindowListTest, ThePlaceholderReplacesItsItemsOnEveryMeasureAndShowsItselfWhileCustomizing)
{
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    pControls->Add(nuvControlButton, 0xE130)->SetCaption("&New Window");
    CNUVControl* pList = pControls->Add(nuvControlButton, 35000);
    pList->SetCaption("Windows");
    // The fake host reports these MDI children and this active id to the list.
    host.m_arChildren = {{0xFF00, "R&D.txt", TRUE}, {0xFF01, "b.cpp", TRUE}};
    host.m_nActiveChild = 0xFF01;

    pList->OnMeasure();
    // The first item carries the group mark, its ampersand is doubled, and 0xFF00 prints as 65280.
    EXPECT_EQ(Describe(pControls), (std::vector<std::string>{
        "1:57648:&New Window", "1:35000:Windows (hidden)", "|1:65280:&1 R&&D.txt", "1:65281:&2 b.cpp"}));
    EXPECT_TRUE(pControls->GetAt(3)->GetChecked());
    EXPECT_TRUE(pControls->GetAt(2)->IsTemporary());
    // The items carry exactly the manual-update flag, like the control the update walk test shows
    // keeping its state, and share help id 61215.
    EXPECT_EQ(pControls->GetAt(2)->GetFlags(), NUV_CONTROLFLAG_MANUALUPDATE);
    EXPECT_EQ(pControls->GetAt(2)->GetHelpId(), 61215);

    // One window fewer: the second measure leaves a single item, so the items of the first measure
    // were removed, not added to.
    host.m_arChildren.pop_back();
    host.m_nActiveChild = 0xFF00;
    pList->OnMeasure();
    EXPECT_EQ(Describe(pControls), (std::vector<std::string>{
        "1:57648:&New Window", "1:35000:Windows (hidden)", "|1:65280:&1 R&&D.txt"}));
    EXPECT_TRUE(pControls->GetAt(2)->GetChecked());

    host.m_bCustomizing = TRUE;
    pList->OnMeasure();
    EXPECT_EQ(Describe(pControls), (std::vector<std::string>{"1:57648:&New Window", "1:35000:Windows"}));
}

// An empty recent list leaves the placeholder visible with its own caption; with files the
// placeholder hides and items follow with ids from 57616 up, numbered captions and the full path
// as tooltip.
TEST(RecentFileListTest, AnEmptyListKeepsThePlaceholderCaptionAndFilesBecomeNumberedItems)
{
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    CNUVControl* pList = pControls->Add(nuvControlButton, 35003);
    pList->SetCaption("Recent File");
    pList->OnMeasure();
    EXPECT_EQ(Describe(pControls), (std::vector<std::string>{"1:35003:Recent File"}));

    // Each pair is a display name and a full path; the ampersand is doubled in the caption only,
    // not in the tooltip.
    host.m_arRecentFiles = {{"a.txt", "C:\\w\\a.txt"}, {"sub\\b&c.txt", "C:\\w\\sub\\b&c.txt"}};
    pList->OnMeasure();
    EXPECT_EQ(Describe(pControls), (std::vector<std::string>{
        "1:35003:Recent File (hidden)", "1:57616:&1 a.txt", "1:57617:&2 sub\\b&&c.txt"}));
    EXPECT_EQ(pControls->GetAt(2)->GetTooltip(), "C:\\w\\sub\\b&c.txt");
}

// One item per toolbar, checked when that bar is shown; executing an item asks the host to toggle
// that bar.
TEST(ToolbarListTest, ItemsShowTheBarsAndAClickTogglesOne)
{
    CFakeCommandBarsHost host;
    CNUVCommandBar barStandard;
    CNUVCommandBar barOther;
    // Each entry gives a bar, its name and whether it is shown.
    host.m_arToolbars = {{&barStandard, "Standard", TRUE}, {&barOther, "Other", FALSE}};
    CNUVControls* pControls = host.NewBar();
    CNUVControl* pList = pControls->Add(nuvControlButton, 0xE800);
    pList->OnMeasure();
    // The placeholder at index 0, then one item per bar.
    ASSERT_EQ(pControls->GetCount(), 3);
    EXPECT_TRUE(pControls->GetAt(1)->GetChecked());
    EXPECT_FALSE(pControls->GetAt(2)->GetChecked());
    pControls->GetAt(2)->OnExecute();
    EXPECT_EQ(host.m_arToggled, std::vector<CNUVCommandBar*>{&barOther});
}

// A command route for the update walk: the view disables 2, checks 3, renames 4; 5 has only a
// command handler; 6 has nothing.
class CUpdateTarget : public CCmdTarget
{
public:
    // Each handler answers one id through the CCmdUI the walk passes in.
    void OnDisable(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    void OnRename(CCmdUI* pCmdUI) { pCmdUI->SetText("Renamed"); }
    void OnCommand5() {}
    int m_nUpdates = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
// Ids 2 to 4 get update handlers and 5 only a command handler; 6 and 7 have no entry here.
BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
    ON_UPDATE_COMMAND_UI(2, OnDisable)
    ON_UPDATE_COMMAND_UI(3, OnCheck)
    ON_UPDATE_COMMAND_UI(4, OnRename)
    ON_COMMAND(5, OnCommand5)
END_MESSAGE_MAP()

// A bar that answers the update of command 7 itself.
class CUpdateBar : public CCmdTarget
{
public:
    // Reflected update for every id routed through the bar: 7 is disabled here, and any other id
    // goes on to the next target.
    void OnUpdateReflect(CCmdUI* pCmdUI)
    {
        if (pCmdUI->m_nID == 7)
            pCmdUI->Enable(FALSE);
        else
            pCmdUI->ContinueRouting();
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CUpdateBar, CCmdTarget)
    ON_UPDATE_COMMAND_UI_REFLECT(OnUpdateReflect)
END_MESSAGE_MAP()

TEST(UpdateWalkTest, HandlersSetStateAndTheWalkSaysWhetherAnythingChanged)
{
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    // Buttons for ids 2 to 7 sit at indexes 0 to 5; id 8 at index 6 has the manual-update flag.
    for (int nID = 2; nID <= 7; nID++)
        pControls->Add(nuvControlButton, nID);
    CNUVControl* pManual = pControls->Add(nuvControlButton, 8);
    pManual->SetFlags(NUV_CONTROLFLAG_MANUALUPDATE);
    pControls->GetAt(0)->SetChecked(TRUE);   // disabled without SetCheck: unchecked too

    // The walk gets the bar first and the view target second, the order in which an id is
    // answered.
    auto pTarget = CNUVSmartPtrInternalT<CUpdateTarget>::Adopt(new CUpdateTarget);
    auto pBar = CNUVSmartPtrInternalT<CUpdateBar>::Adopt(new CUpdateBar);
    // TRUE as the last argument disables commands that no handler answers; the walk returns TRUE
    // when any control's state changed.
    EXPECT_TRUE(pControls->UpdateCommandUI(pBar.Get(), pTarget.Get(), TRUE));
    EXPECT_FALSE(pControls->GetAt(0)->GetEnabled());
    EXPECT_FALSE(pControls->GetAt(0)->GetChecked());
    EXPECT_TRUE(pControls->GetAt(1)->GetChecked());
    EXPECT_EQ(pControls->GetAt(2)->GetCaption(), "Renamed");
    EXPECT_TRUE(pControls->GetAt(3)->GetEnabled());    // a command handler enables
    EXPECT_FALSE(pControls->GetAt(4)->GetEnabled());   // no handler at all
    EXPECT_FALSE(pControls->GetAt(5)->GetEnabled());   // the bar's own answer
    // The manual-update control is skipped, so it keeps its default enabled state.
    EXPECT_TRUE(pManual->GetEnabled());

    // Nothing changed since: the bar need not be drawn again.
    EXPECT_FALSE(pControls->UpdateCommandUI(pBar.Get(), pTarget.Get(), TRUE));
    // Without disabling commands that have no handler, 6 stays as it is.
    pControls->GetAt(4)->SetEnabled(TRUE);
    // Index 4 (id 6) was re-enabled by hand; with FALSE the walk leaves it, and as nothing else
    // changes it returns FALSE.
    EXPECT_FALSE(pControls->UpdateCommandUI(pBar.Get(), pTarget.Get(), FALSE));
    EXPECT_TRUE(pControls->GetAt(4)->GetEnabled());

    // While customizing, the walk enables the controls that handlers had disabled; that is a
    // change, so it returns TRUE.
    host.m_bCustomizing = TRUE;
    EXPECT_TRUE(pControls->UpdateCommandUI(pBar.Get(), pTarget.Get(), TRUE));
    EXPECT_TRUE(pControls->GetAt(0)->GetEnabled());
}

// A press inside sets pressed and moving out clears it, so a release outside runs nothing; a press
// and release inside run the command once through the host.
TEST(MouseTrackingTest, AButtonRunsOnReleaseInsideOnlyAndWhenEnabled)
{
    CFakeCommandBarsHost host;
    CNUVControl* pButton = host.NewBar()->Add(nuvControlButton, 57600);
    pButton->SetRect(CRect(0, 0, 23, 22));
    pButton->OnLButtonDown(CPoint(5, 5));
    EXPECT_TRUE(pButton->GetPressed());
    // x = 40 lies outside the 23-pixel-wide rect.
    pButton->OnMouseMove(CPoint(40, 5));
    EXPECT_FALSE(pButton->GetPressed());
    pButton->OnLButtonUp(CPoint(40, 5));
    EXPECT_TRUE(host.m_arExecuted.empty());

    pButton->OnLButtonDown(CPoint(5, 5));
    pButton->OnLButtonUp(CPoint(6, 6));
    EXPECT_EQ(host.m_arExecuted, std::vector<int>{57600});
    EXPECT_FALSE(pButton->GetPressed());
    // The run also records the id in the options' used-commands set.
    EXPECT_EQ(host.m_pOptions->m_setUsedCommands.count(57600), 1u);

    // A disabled button does not run at all, so the count stays at one.
    pButton->SetEnabled(FALSE);
    pButton->OnLButtonDown(CPoint(5, 5));
    pButton->OnLButtonUp(CPoint(5, 5));
    EXPECT_EQ(host.m_arExecuted.size(), 1u);
}

// With an execute-on-press interval the command runs at the press and the host's timer starts with
// that interval; each tick runs it again while the pointer is over the button.
TEST(MouseTrackingTest, ARepeatButtonRunsOnPressAndEachTickUntilReleasedButNotOnRelease)
{
    CFakeCommandBarsHost host;
    CNUVControl* pButton = host.NewBar()->Add(nuvControlButton, 32777);
    pButton->SetRect(CRect(0, 0, 23, 22));
    pButton->SetExecuteOnPressInterval(100);
    pButton->OnLButtonDown(CPoint(5, 5));
    EXPECT_EQ(host.m_arExecuted.size(), 1u);
    EXPECT_EQ(host.m_nTimerInterval, 100u);
    // Nine ticks plus the press make ten runs.
    for (int i = 0; i < 9; i++)
        host.TickRepeatTimer();
    EXPECT_EQ(host.m_arExecuted.size(), 10u);
    pButton->OnMouseMove(CPoint(50, 50));   // away from the button: the ticks do nothing
    host.TickRepeatTimer();
    EXPECT_EQ(host.m_arExecuted.size(), 10u);
    pButton->OnMouseMove(CPoint(5, 5));
    // Back over the button this tick makes eleven; the release adds none and clears the timer
    // control, so later ticks do nothing.
    host.TickRepeatTimer();
    pButton->OnLButtonUp(CPoint(5, 5));
    EXPECT_EQ(host.m_arExecuted.size(), 11u);
    EXPECT_EQ(host.m_pTimerControl, nullptr);
    host.TickRepeatTimer();
    EXPECT_EQ(host.m_arExecuted.size(), 11u);
}

// A hidden command stops being hidden once marked used; an id never marked hidden is not hidden.
TEST(ControlsTest, HiddenCommandsHideOnlyUnusedOnes)
{
    // Made with new and freed with InternalRelease at the end.
    CNUVCommandBarsOptions* pOptions = new CNUVCommandBarsOptions;
    pOptions->SetCommandHidden(10, TRUE);
    EXPECT_TRUE(pOptions->IsHiddenCommand(10));
    pOptions->SetCommandUsed(10);
    EXPECT_FALSE(pOptions->IsHiddenCommand(10));
    EXPECT_FALSE(pOptions->IsHiddenCommand(11));
    pOptions->InternalRelease();
}

// GetNext steps from an index in a direction, skipping disabled and hidden controls and wrapping
// around the bar's ends; it returns -1 when no usable control is left.
TEST(ControlsTest, NavigationSkipsHiddenAndDisabledControlsAndWraps)
{
    CFakeCommandBarsHost host;
    CNUVControls* pControls = host.NewBar();
    for (int nID = 1; nID <= 4; nID++)
        pControls->Add(nuvControlButton, nID);
    pControls->GetAt(1)->SetEnabled(FALSE);
    pControls->GetAt(2)->SetHideFlags(NUV_HIDE_GENERIC);
    EXPECT_EQ(pControls->GetNext(0, 1), 3);
    EXPECT_EQ(pControls->GetNext(3, 1), 0);
    EXPECT_EQ(pControls->GetNext(0, -1), 3);
    // Start -1 means no current control, so stepping forward finds the first usable one.
    EXPECT_EQ(pControls->GetNext(-1, 1), 0);
    pControls->GetAt(0)->SetEnabled(FALSE);
    pControls->GetAt(3)->SetEnabled(FALSE);
    EXPECT_EQ(pControls->GetNext(0, 1), -1);
}
