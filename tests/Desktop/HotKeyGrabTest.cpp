// The key-code table shared by the recorder and the key grab, and the X11 grab's
// own rules; the grab on a live server is tried in the desktop session.
#include <set>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/HotKeyRegistrarX11.h"
#include "CorvaneUI/Desktop/VirtualKeyCodes.h"

#include <X11/X.h>

namespace corvane {
namespace {

TEST(VirtualKeyCodes, KeysKeepTheirPlace) {
    struct Case {
        unsigned int x;
        uint16_t mac;
    };
    // X key codes of the evdev keymap beside the Mac's at the same place.
    const Case cases[] = {
        {38, 0},   {45, 40},  {33, 35},  {10, 18},  {19, 29},  {36, 36},   {23, 48},   {65, 49},
        {22, 51},  {9, 53},   {119, 117}, {104, 76}, {67, 122}, {68, 120},  {96, 111},  {110, 115},
        {112, 116}, {115, 119}, {117, 121}, {113, 123}, {114, 124}, {116, 125}, {111, 126}, {59, 43},
        {49, 50},  {133, 55}, {64, 58},  {37, 59},  {50, 56},  {90, 82},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyCodes::fromXKeyCode(c.x), c.mac) << c.x;
        EXPECT_EQ(VirtualKeyCodes::toXKeyCode(c.mac), c.x) << c.mac;
    }
}

TEST(VirtualKeyCodes, TheTableIsOneToOneAndUnknownKeysHaveNoCode) {
    std::set<unsigned int> xs;
    std::set<uint16_t> macs;
    for (auto pair = VirtualKeyCodes::begin(); pair != VirtualKeyCodes::end(); ++pair) {
        EXPECT_TRUE(xs.insert(pair->xKeyCode).second) << "X key code twice: " << pair->xKeyCode;
        EXPECT_TRUE(macs.insert(pair->macKeyCode).second) << "Mac key code twice: " << pair->macKeyCode;
        EXPECT_EQ(VirtualKeyCodes::fromXKeyCode(pair->xKeyCode), pair->macKeyCode);
        EXPECT_EQ(VirtualKeyCodes::toXKeyCode(pair->macKeyCode), pair->xKeyCode);
    }
    // Every letter, digit and function key to F12 is there.
    for (uint16_t mac : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 31, 32, 34, 35, 37, 38, 40, 45, 46})
        EXPECT_TRUE(VirtualKeyCodes::toXKeyCode(mac)) << mac;
    for (unsigned int x : {0u, 8u, 92u, 135u, 255u, 1000u}) EXPECT_FALSE(VirtualKeyCodes::fromXKeyCode(x)) << x;
    for (uint16_t mac : {52, 66, 68, 70, 77, 93, 108, 127, 500}) EXPECT_FALSE(VirtualKeyCodes::toXKeyCode(mac)) << mac;
}

TEST(HotKeyRegistrarX11, CarbonModifiersBecomeXModifiers) {
    EXPECT_EQ(HotKeyRegistrarX11::xModifiers(0), 0u);
    EXPECT_EQ(HotKeyRegistrarX11::xModifiers(0x100), unsigned(Mod4Mask));
    EXPECT_EQ(HotKeyRegistrarX11::xModifiers(0x200), unsigned(ShiftMask));
    EXPECT_EQ(HotKeyRegistrarX11::xModifiers(0x800), unsigned(Mod1Mask));
    EXPECT_EQ(HotKeyRegistrarX11::xModifiers(0x1000), unsigned(ControlMask));
    EXPECT_EQ(HotKeyRegistrarX11::xModifiers(0x1B00), unsigned(Mod4Mask | ShiftMask | Mod1Mask | ControlMask));
    // Bits that are no modifier of ours are dropped.
    EXPECT_EQ(HotKeyRegistrarX11::xModifiers(0x4000 | 0x0400 | 0x00FF), 0u);
}

TEST(HotKeyRegistrarX11, EachCombinationIsGrabbedWithAndWithoutTheLockKeys) {
    const unsigned int chord = ControlMask | Mod1Mask;
    EXPECT_EQ(HotKeyRegistrarX11::lockVariants(chord, Mod2Mask),
              (std::vector<unsigned int>{chord, chord | LockMask, chord | Mod2Mask, chord | Mod2Mask | LockMask}));
    // A keymap without Num Lock: only Caps Lock.
    EXPECT_EQ(HotKeyRegistrarX11::lockVariants(chord, 0), (std::vector<unsigned int>{chord, chord | LockMask}));
    // A pressed key with the locks lit is the same hot key; buttons say nothing either.
    EXPECT_EQ(HotKeyRegistrarX11::significantModifiers(chord | LockMask | Mod2Mask | Button1Mask), chord);
    EXPECT_EQ(HotKeyRegistrarX11::significantModifiers(ShiftMask | Mod4Mask | Mod5Mask), unsigned(ShiftMask | Mod4Mask));
}

TEST(HotKeyRegistrarX11, WithoutADisplayEveryRegistrationSucceedsAndNeverFires) {
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    {
        HotKeyRegistrarX11 keys;
        EXPECT_FALSE(keys.hasDisplay());
        int calls = 0;
        ASSERT_TRUE(keys.installHandler([&](HotKeyID) {
            ++calls;
            return 0;
        }));
        // Even a key the table does not know: nothing is grabbed, nothing is lost.
        for (const uint32_t keyCode : {40u, 500u}) {
            const auto registration = keys.registerHotKey(keyCode, 0x1800, HotKeyID{1, 1});
            EXPECT_EQ(registration.status, HotKeyStatus::noError);
            ASSERT_TRUE(registration.reference);
            keys.unregisterHotKey(*registration.reference);
        }
        EXPECT_EQ(calls, 0);
    }
    if (!display.isNull()) qputenv("DISPLAY", display);
}

}  // namespace
}  // namespace corvane
