// Shortcut texts: key names, formatting, parsing back, priorities and the text menus show.
#include <gtest/gtest.h>

#include "commandbars/NUVShortcutText.h"

namespace
{
// Builds an accelerator entry with up to two keystrokes. The single-key rows leave fVirt2 and
// nKey2 at 0, while a nonzero second stroke makes a chord such as "Ctrl+K, C".
NUV_SHORTCUTMANAGER_ACCEL Accel(int nCmd, BYTE fVirt, WORD nKey, BYTE fVirt2 = 0, WORD nKey2 = 0)
{
    NUV_SHORTCUTMANAGER_ACCEL accel;
    accel.cmd = nCmd;
    accel.key[0] = {fVirt, nKey};
    accel.key[1] = {fVirt2, nKey2};
    return accel;
}

// Short aliases for the modifier flags, combined with bitwise OR in the tables, e.g. V | C | S for
// Ctrl+Shift on a virtual key.
constexpr BYTE V = NUV_ACCEL_VIRTKEY;
constexpr BYTE C = NUV_ACCEL_CONTROL;
constexpr BYTE S = NUV_ACCEL_SHIFT;
constexpr BYTE A = NUV_ACCEL_ALT;

// One table row: pszName also becomes the gtest parameter name, and bParsesBack says whether
// pszText must survive a round trip through ParseShortcutText.
struct FormatCase
{
    const char* pszName;
    NUV_SHORTCUTMANAGER_ACCEL accel;
    const char* pszText;
    bool bParsesBack;
};
// Lets gtest print a failing parameter by its name instead of the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.pszName;
}
class ShortcutFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(ShortcutFormatTest, FormatsAndParsesBack)
{
    const FormatCase& c = GetParam();
    const CNUVShortcutText text;
    EXPECT_EQ(text.FormatShortcut(c.accel), CString(c.pszText));
    // Some texts do not parse back to the same key, such as "Alt+" for the escape character or "+"
    // for a plain character, so those rows check formatting only.
    if (!c.bParsesBack)
        return;
    NUV_SHORTCUTMANAGER_ACCEL parsed;
    // ASSERT rather than EXPECT, since the checks below read parsed and mean nothing if parsing
    // failed.
    ASSERT_TRUE(text.ParseShortcutText(c.pszText, parsed));
    EXPECT_EQ(text.FormatShortcut(parsed), CString(c.pszText));
    // Only the key codes are compared directly; the modifiers are checked through the re-formatted
    // text above, which matches only if the same flags came back.
    EXPECT_EQ(parsed.key[0].key, c.accel.key[0].key);
    EXPECT_EQ(parsed.key[1].key, c.accel.key[1].key);
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, ShortcutFormatTest, ::testing::Values(
    FormatCase{"ModifiersInOrderCtrlShiftAlt", Accel(1, V | A | S | C, 116), "Ctrl+Shift+Alt+F5", true},
    FormatCase{"PlainFunctionKey", Accel(1, V, 114), "F3", true},
    FormatCase{"Chord", Accel(1, V | C, 'K', V, 'C'), "Ctrl+K, C", true},
    FormatCase{"NamedKeys", Accel(1, V | S, 46), "Shift+Del", true},
    FormatCase{"AltBackspace", Accel(1, V | A, 8), "Alt+Backspace", true},
    FormatCase{"NumericKeypad", Accel(1, V | C, 107), "Ctrl+Num +", true},
    FormatCase{"DigitWithShift", Accel(1, V | C | S, '8'), "Ctrl+Shift+8", true},
    FormatCase{"ModifiersAloneHaveNoTrailingPlus", Accel(1, V | C | S, 0), "Ctrl+Shift", false},
    FormatCase{"ControlCharacterCode", Accel(1, NUV_ACCEL_NOINVERT, 1), "Ctrl+A", false},
    FormatCase{"PlainCharacter", Accel(1, 0, '+'), "+", false},
    FormatCase{"EscapeCharacterIsNotShown", Accel(1, A, 27), "Alt+", false},
    FormatCase{"CtrlBreakNamesItself", Accel(1, V | C, 3), "Ctrl+Break", true},
    FormatCase{"WindowsKey", Accel(1, V | NUV_ACCEL_WINKEY, 'E'), "Win+E", false},
    FormatCase{"UnnamedKeyInHex", Accel(1, V | C, 0xBA), "Ctrl+0xba", true}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Modifier words must match case exactly, so "ctrl+a" fails and "Ctrl+a" parses with its key
// uppercased to 'A'. Key names such as "page down" match in any case, and "0x7B" is read as hex.
TEST(ShortcutParseTest, ModifierNamesKeepTheirCaseKeyNamesDoNot)
{
    const CNUVShortcutText text;
    // The entry starts with command 7 so the test can show that parsing changes keys and flags but
    // never cmd.
    NUV_SHORTCUTMANAGER_ACCEL accel = Accel(7, 0, 0);
    EXPECT_FALSE(text.ParseShortcutText("ctrl+a", accel));
    // A failed parse must leave the entry as it was.
    EXPECT_EQ(accel.key[0].key, 0);   // unchanged
    ASSERT_TRUE(text.ParseShortcutText("Ctrl+a", accel));
    EXPECT_EQ(accel.key[0].fVirt, V | C);
    EXPECT_EQ(accel.key[0].key, 'A');
    EXPECT_EQ(accel.cmd, 7);
    ASSERT_TRUE(text.ParseShortcutText("page down", accel));
    EXPECT_EQ(accel.key[0].key, 34);
    ASSERT_TRUE(text.ParseShortcutText("Alt+0x7B", accel));
    EXPECT_EQ(accel.key[0].key, 0x7B);
    EXPECT_EQ(accel.key[0].fVirt, V | A);
    // Each text must fail: empty, a trailing modifier, an unknown name, a hex prefix with no or
    // non-hex digits, a chord with an empty or unknown second stroke, and a five-digit hex number.
    for (const char* pszBad : {"", "Ctrl+", "Nothing", "0x", "0xZZ", "Ctrl+K, ", "Ctrl+K, Nothing", "0x12345"})
        EXPECT_FALSE(text.ParseShortcutText(pszBad, accel)) << pszBad;
}

TEST(ShortcutLookupTest, MenusShowTheShortcutWithTheHighestPriority)
{
    const CNUVShortcutText text;
    // Each command has two shortcuts, so the lookup must choose one; the row comments name the
    // expected choice.
    const std::vector<NUV_SHORTCUTMANAGER_ACCEL> arTable = {
        Accel(57635, V | C, 'X'), Accel(57635, V | S, 46),          // Cut: Ctrl+X, Shift+Del
        Accel(57640, V | S, 114), Accel(57640, V, 114),             // Repeat: Shift+F3, F3
        Accel(20, V | C, 116), Accel(20, V, 116),                   // F5 and Ctrl+F5
        Accel(30, V | A, 'Q'), Accel(30, V | A, 'R'),               // equal priority: the first
    };
    // pszBefore is the text the menu item already shows, and pszAfter is what LookupShortcutText
    // must leave in it.
    struct
    {
        int nCmd;
        const char* pszBefore;
        const char* pszAfter;
        BOOL bFound;
    } arCases[] = {
        {57635, "", "Ctrl+X", TRUE},
        {57640, "", "F3", TRUE},
        {20, "", "F5", TRUE},
        {20, "Ctrl+F5", "Ctrl+F5", TRUE},   // a text one of the shortcuts has is kept
        {20, "ctrl+F5", "F5", TRUE},        // compared with case
        {30, "", "Alt+Q", TRUE},
        {99, "Ctrl+Q", "", FALSE},          // no shortcut: the text goes
    };
    for (const auto& c : arCases)
    {
        // Each case starts from its own strText, so the cases do not depend on one another.
        CString strText = c.pszBefore;
        EXPECT_EQ(text.LookupShortcutText(arTable, c.nCmd, strText), c.bFound) << c.nCmd << " " << c.pszBefore;
        EXPECT_EQ(strText, CString(c.pszAfter)) << c.nCmd << " " << c.pszBefore;
    }
}

TEST(ShortcutKeyNameTest, DriverNamesComeFirstOnlyWhenAsked)
{
    // Key name source that knows only two keys, 46 as "Delete" and 0xBA as "Semicolon"; for every
    // other key it returns an empty string, which the tests treat as no name.
    class FakeDriver : public INUVKeyNameSource
    {
    public:
        CString GetDriverKeyName(WORD nKey) const override { return nKey == 46 ? "Delete" : (nKey == 0xBA ? "Semicolon" : ""); }
    };
    const FakeDriver driver;
    const CNUVShortcutText builtInFirst(&driver, /*bDriverFirst=*/FALSE);
    // With bDriverFirst FALSE the built-in "Del" wins for 46. The driver only fills in 0xBA, which
    // has no built-in name, and 0xE9, known to neither, falls back to lowercase hex.
    EXPECT_EQ(builtInFirst.GetKeyName(46), CString("Del"));
    EXPECT_EQ(builtInFirst.GetKeyName(0xBA), CString("Semicolon"));
    EXPECT_EQ(builtInFirst.GetKeyName(0xE9), CString("0xe9"));
    const CNUVShortcutText driverFirst(&driver, /*bDriverFirst=*/TRUE);
    // With bDriverFirst TRUE the driver's "Delete" wins for 46, while keys the driver leaves
    // empty, such as 112 and 3, still get their built-in names.
    EXPECT_EQ(driverFirst.GetKeyName(46), CString("Delete"));
    EXPECT_EQ(driverFirst.GetKeyName(112), CString("F1"));
    EXPECT_EQ(driverFirst.GetKeyName(3), CString("Ctrl+Break"));
    // Ranks modifier sets: no modifier scores 4, Ctrl+Shift 3, Alt+Shift 2 and Shift alone 1. The
    // lookup test relies on this, e.g. F3 (4) beating Shift+F3 (1).
    EXPECT_EQ(CNUVShortcutText::GetPriority(Accel(1, V | C | S, 'A')), 3);
    EXPECT_EQ(CNUVShortcutText::GetPriority(Accel(1, V | A | S, 'A')), 2);
    EXPECT_EQ(CNUVShortcutText::GetPriority(Accel(1, V | S, 'A')), 1);
    EXPECT_EQ(CNUVShortcutText::GetPriority(Accel(1, V, 'A')), 4);
}
}
