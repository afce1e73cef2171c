/*
 * Tests RkShortcutKey, a flags byte and a 16-bit key: its modifier bits, its hex form and parsing,
 * its order as a map key and its text. On Windows it also checks that FromKeyState takes the
 * modifiers from the thread's keyboard state.
 */
#include "rk_shortcut_key.h"

#include <gtest/gtest.h>

#include <map>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Plain key codes used throughout; ToString names them F5 and F7.
constexpr uint16_t kF5 = 0x74;
constexpr uint16_t kF7 = 0x76;

TEST(RkShortcutKeyTest, DefaultKeyHasOnlyTheVirtualKeyFlagAndPrintsAsNothing)
{
    const RkShortcutKey key;
    EXPECT_EQ(key.GetFlags(), 1);
    EXPECT_EQ(key.GetKey(), 0);
    EXPECT_FALSE(key.IsShift() || key.IsCtrl() || key.IsAlt());
    EXPECT_EQ(key.ToString(), "");
    // A zero key prints as empty even with all three modifiers set.
    EXPECT_EQ(RkShortcutKey(true, true, true, 0).ToString(), "");
}

TEST(RkShortcutKeyTest, ModifierConstructorSetsTheAcceleratorFlags)
{
    // Shift, Ctrl and Alt add 0x04, 0x08 and 0x10 to the base 0x01, so all three together give
    // 0x1D.
    EXPECT_EQ(RkShortcutKey(true, false, false, kF5).GetFlags(), 0x05);
    EXPECT_EQ(RkShortcutKey(false, true, false, kF5).GetFlags(), 0x09);
    EXPECT_EQ(RkShortcutKey(false, false, true, kF5).GetFlags(), 0x11);
    const RkShortcutKey all(true, true, true, kF5);
    EXPECT_TRUE(all.IsShift() && all.IsCtrl() && all.IsAlt());
    EXPECT_EQ(all.GetFlags(), 0x1D);
}

TEST(RkShortcutKeyTest, HexFormIsTheFourBytesInMemoryOrder)
{
    // Bytes come as flags, a reserved zero, then the key low byte first: Ctrl+F5 gives 09 00 74
    // 00, and key 0xABCD gives cd ab.
    EXPECT_EQ(RkShortcutKey(false, true, false, kF5).ToHex(), "09007400");
    EXPECT_EQ(RkShortcutKey().ToHex(), "01000000");
    EXPECT_EQ(RkShortcutKey(0x1D, 0xABCD).ToHex(), "1d00cdab");
}

TEST(RkShortcutKeyTest, FromHexReadsEightOrNineCharactersAndRejectsTheRest)
{
    struct Case {
        const char* text;
        uint8_t flags;
        uint16_t key;
    };
    // Any text that is not eight or nine hex digits, including one with spaces or signs, leaves
    // the default key with flags 1 and key 0.
    const Case cases[] = {
        {"09007400", 0x09, kF5},  {"090074000", 0x09, kF5}, {"09ff7400", 0x09, kF5},  // reserved byte ignored
        {"1D00CDAB", 0x1D, 0xABCD}, {"0900740", 1, 0},      {"0900740000", 1, 0},     {"zz007400", 1, 0},
        {"0900 400", 1, 0},        {"+9007400", 1, 0},      {"", 1, 0},
    };
    for (const Case& c : cases) {
        const RkShortcutKey key = RkShortcutKey::FromHex(c.text);
        EXPECT_EQ(key.GetFlags(), c.flags) << c.text;
        EXPECT_EQ(key.GetKey(), c.key) << c.text;
    }
}

TEST(RkShortcutKeyTest, HexRoundTrips)
{
    for (const RkShortcutKey& key : {RkShortcutKey(true, false, true, 0x41), RkShortcutKey(kF7), RkShortcutKey()}) {
        EXPECT_EQ(RkShortcutKey::FromHex(key.ToHex()), key);
    }
}

TEST(RkShortcutKeyTest, OrderIsFlagsFirstThenKey)
{
    EXPECT_LT(RkShortcutKey(false, true, false, kF5), RkShortcutKey(false, true, false, kF7));
    // Flags compare first: Shift+F7 (0x05) sorts before Ctrl+F5 (0x09) although F7 is the larger
    // key.
    EXPECT_LT(RkShortcutKey(true, false, false, kF7), RkShortcutKey(false, true, false, kF5));
    EXPECT_FALSE(RkShortcutKey(kF5) < RkShortcutKey(kF5));

    // The map visits F5, then F7, both with flags 1, then Shift+F7 and Ctrl+F5, so the values read
    // 0 to 3.
    const std::map<RkShortcutKey, int> table = {
        {RkShortcutKey(false, true, false, kF5), 3}, {RkShortcutKey(true, false, false, kF7), 2},
        {RkShortcutKey(kF7), 1}, {RkShortcutKey(kF5), 0}};
    int expected = 0;
    for (const auto& [key, order] : table) {
        EXPECT_EQ(order, expected++) << key.ToHex();
    }
}

TEST(RkShortcutKeyTest, TextNamesTheModifiersThenTheKey)
{
    EXPECT_EQ(RkShortcutKey(false, true, false, kF5).ToString(), "Ctrl+F5");
    EXPECT_EQ(RkShortcutKey(true, false, false, kF7).ToString(), "Shift+F7");
    EXPECT_EQ(RkShortcutKey(false, false, true, 'A').ToString(), "Alt+A");
    EXPECT_EQ(RkShortcutKey(true, true, true, kF5).ToString(), "Shift+Ctrl+Alt+F5");
    EXPECT_EQ(RkShortcutKey(kF5).ToString(), "F5");
}

TEST(RkShortcutKeyTest, KeyWithoutNamePrintsAsNothing)
{
    // A key with no name blanks the whole text, modifiers included.
    EXPECT_EQ(RkShortcutKey(false, true, false, 0xFF).ToString(), "");
}

#ifdef _WIN32
TEST(RkShortcutKeyTest, FromKeyStateTakesTheModifiersFromTheKeyboard)
{
    // The real keyboard state is saved and restored right after the call, so the faked Ctrl and
    // Alt do not reach later tests.
    BYTE saved[256];
    ASSERT_TRUE(::GetKeyboardState(saved));
    BYTE state[256] = {};
    state[VK_CONTROL] = 0x80;
    state[VK_MENU] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(state));
    const RkShortcutKey key = RkShortcutKey::FromKeyState(kF5);
    ::SetKeyboardState(saved);

    EXPECT_FALSE(key.IsShift());
    EXPECT_TRUE(key.IsCtrl());
    EXPECT_TRUE(key.IsAlt());
    EXPECT_EQ(key.GetKey(), kF5);
    EXPECT_EQ(RkShortcutKey::FromKeyState(kF7).GetFlags(), 1);
}
#endif

}  // namespace
