// The X11 hot-key registrar on the session's real X server: a combination it
// grabbed already is refused, and its grab stays with the registration that
// made it, as another client finds when it tries the same keys.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/HotKeyRegistrarX11.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/QtTestApplication.h"

#include <xcb/xcb.h>

namespace corvane {
namespace {

using testing::inDesktopSession;

constexpr uint32_t controlAlt = HotKeyModifier::control | HotKeyModifier::option;
constexpr uint16_t keypadOne = 83;  // the keypad's 1, X key code 87

// Another client on the same server: whether it may grab the keypad's 1 with
// Control and Alt (the server answers BadAccess while someone holds it).
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(connection_); }
    bool usable() const { return xcb_connection_has_error(connection_) == 0; }

    bool mayGrab() {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint16_t modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection_, xcb_grab_key_checked(connection_, 1, root, modifiers, 87,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            &std::free);
        if (error) return false;
        xcb_request_check(connection_, xcb_ungrab_key_checked(connection_, 87, root, modifiers));
        return true;
    }

private:
    xcb_connection_t* connection_;
};

TEST(HotKeyRegistrarX11Session, ACombinationItHoldsIsRefusedAndTheGrabStaysWithTheFirst) {
    if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
    qtTestApplication();
    HotKeyRegistrarX11 keys;
    ASSERT_TRUE(keys.hasDisplay());
    OtherClient other;
    ASSERT_TRUE(other.usable());
    ASSERT_TRUE(other.mayGrab()) << "someone holds Control Alt and the keypad's 1 already";

    const auto first = keys.registerHotKey(keypadOne, controlAlt, HotKeyID{1, 1});
    ASSERT_EQ(first.status, HotKeyStatus::noError);
    ASSERT_TRUE(first.reference);
    EXPECT_FALSE(other.mayGrab());

    // The server would take the second grab without a word, and both would
    // share one: only the first could fire, and letting either go drops both.
    const auto second = keys.registerHotKey(keypadOne, controlAlt, HotKeyID{1, 4});
    EXPECT_EQ(second.status, HotKeyStatus::hotKeyExists);
    EXPECT_FALSE(second.reference);
    EXPECT_FALSE(other.mayGrab()) << "the refusal let the first registration's grab go";

    keys.unregisterHotKey(*first.reference);
    EXPECT_TRUE(other.mayGrab());
    const auto again = keys.registerHotKey(keypadOne, controlAlt, HotKeyID{1, 4});
    EXPECT_EQ(again.status, HotKeyStatus::noError);
    if (again.reference) keys.unregisterHotKey(*again.reference);
}

}  // namespace
}  // namespace corvane
