// The X11 input monitors without an X server: the modifier mappings as tables,
// the local monitor over key events sent to an offscreen window, the answers
// without a display, and the pointer's place in y-up coordinates.
#include <memory>
#include <vector>

#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/GlobalInputMonitorX11.h"
#include "tests/Support/QtTestApplication.h"

#include <X11/X.h>
// X's event-type macros collide with QEvent's names.
#undef KeyPress
#undef KeyRelease

namespace corvane {
namespace {

using Flags = std::vector<uint64_t>;
// Short names for the flags the monitor reports, so expected lists read like the keys held.
constexpr uint64_t option = ModifierFlag::option;
constexpr uint64_t command = ModifierFlag::command;
constexpr uint64_t shift = ModifierFlag::shift;
constexpr uint64_t control = ModifierFlag::control;
constexpr uint64_t capsLock = ModifierFlag::capsLock;

// The process's DISPLAY taken away for one scope, as on a machine without one.
class NoDisplay {
public:
    // had_ separates an unset DISPLAY from an empty one, so the destructor restores the value only
    // if there was one and otherwise leaves it unset.
    NoDisplay() : saved_(qgetenv("DISPLAY")), had_(qEnvironmentVariableIsSet("DISPLAY")) { qunsetenv("DISPLAY"); }
    ~NoDisplay() {
        if (had_) qputenv("DISPLAY", saved_);
    }

private:
    QByteArray saved_;
    bool had_;
};

// Only Shift, Lock, Control, Mod1 and Mod4 carry a flag, with Mod1 as option and Mod4 as command.
// 0xFFFF, with every modifier and button bit set, still yields just those five.
TEST(GlobalInputMonitorX11, ServerStateBitsMapToModifierFlags) {
    struct Case {
        const char* name;
        unsigned int state;
        uint64_t flags;
    };
    const Case cases[] = {
        {"nothing", 0, 0},
        {"shift", ShiftMask, shift},
        {"caps lock", LockMask, capsLock},
        {"control", ControlMask, control},
        {"alt is option", Mod1Mask, option},
        {"super is command", Mod4Mask, command},
        {"alt and super", Mod1Mask | Mod4Mask, option | command},
        // Num Lock (Mod2), Mod3, AltGr (Mod5) and buttons say nothing.
        {"num lock, mod3, altgr", Mod2Mask | Mod3Mask | Mod5Mask, 0},
        {"buttons held", Button1Mask | Button3Mask, 0},
        {"everything", 0xFFFF, shift | capsLock | control | option | command},
    };
    for (const auto& c : cases) EXPECT_EQ(GlobalInputMonitorX11::flagsFromState(c.state), c.flags) << c.name;
}

// stateAfterKey sets the key's modifier bit on press and clears it on release, whether or not the
// server state already shows the change. A release while another key holds that modifier leaves
// the bit set, and a key with no modifier bit leaves the state alone. For Lock the server state is
// returned as is, so a caps lock press with server 0 stays 0. Example: server Mod1|Mod4 with Super
// released gives Mod1.
TEST(GlobalInputMonitorX11, KeyChangeIsAppliedToAServerStateThatMayLagBehind) {
    struct Case {
        const char* name;
        unsigned int server;
        unsigned int keyModifier;
        bool pressed;
        bool heldByAnother;
        unsigned int expected;
    };
    const Case cases[] = {
        {"alt down, server not yet", 0, Mod1Mask, true, false, Mod1Mask},
        {"alt down, server already", Mod1Mask, Mod1Mask, true, false, Mod1Mask},
        {"super down while alt held, server not yet", Mod1Mask, Mod4Mask, true, false, Mod1Mask | Mod4Mask},
        {"super up, server not yet", Mod1Mask | Mod4Mask, Mod4Mask, false, false, Mod1Mask},
        {"super up, server already", Mod1Mask, Mod4Mask, false, false, Mod1Mask},
        {"left alt up, right alt still down", Mod1Mask, Mod1Mask, false, true, Mod1Mask},
        {"left alt up, right alt down, server already cleared", 0, Mod1Mask, false, true, Mod1Mask},
        {"an ordinary key changes nothing", Mod1Mask | ShiftMask, 0, true, false, Mod1Mask | ShiftMask},
        // Caps Lock toggles: only the server knows which way.
        {"caps lock press, server not yet", 0, LockMask, true, false, 0},
        {"caps lock press, server locked", LockMask, LockMask, true, false, LockMask},
        {"caps lock release keeps the lock", LockMask, LockMask, false, false, LockMask},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalInputMonitorX11::stateAfterKey(c.server, c.keyModifier, c.pressed, c.heldByAnother),
                  c.expected)
            << c.name;
    }
}

// flagsFromQt maps Qt's modifiers to flags, then applies the event's own key, since Qt may or may
// not count it yet. Alt released with AltModifier still set gives 0, and Super_L pressed with
// AltModifier gives option|command. Both the Meta modifier and the Super and Meta keys give
// command.
TEST(GlobalInputMonitorX11, QtModifiersAndTheKeyMapToModifierFlags) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int key;
        bool pressed;
        uint64_t flags;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Case cases[] = {
        {"alt pressed, not yet counted", none, Qt::Key_Alt, true, option},
        {"alt pressed, already counted", Qt::AltModifier, Qt::Key_Alt, true, option},
        {"alt released, still counted", Qt::AltModifier, Qt::Key_Alt, false, 0},
        {"super pressed with alt held", Qt::AltModifier, Qt::Key_Super_L, true, option | command},
        {"right super pressed", none, Qt::Key_Super_R, true, command},
        {"meta key pressed", Qt::ControlModifier, Qt::Key_Meta, true, control | command},
        {"super released, alt stays", Qt::AltModifier | Qt::MetaModifier, Qt::Key_Super_L, false, option},
        {"shift pressed", none, Qt::Key_Shift, true, shift},
        {"control released", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Control, false, shift},
        {"an ordinary key with alt and meta", Qt::AltModifier | Qt::MetaModifier, Qt::Key_A, true, option | command},
        {"an ordinary key released", Qt::ShiftModifier, Qt::Key_A, false, shift},
        // No flag of ours for the keypad or the group switch.
        {"keypad and group switch", Qt::KeypadModifier | Qt::GroupSwitchModifier, Qt::Key_5, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlobalInputMonitorX11::flagsFromQt(c.modifiers, c.key, c.pressed), c.flags) << c.name;
    }
}

// A window of ours that counts the key events it is given.
class KeyCountingWidget : public QWidget {
public:
    // Counters the tests read after sending events, to show the monitor left every key for the
    // window.
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++presses;
        // Passing the event on keeps the widget's normal handling.
        QWidget::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        ++releases;
        QWidget::keyReleaseEvent(event);
    }
};

class LocalModifierMonitor : public ::testing::Test {
protected:
    void SetUp() override { window_.show(); }

    // Sends one key event to the window, as Qt delivers a key from the server.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        // sendEvent delivers synchronously, so when send returns the monitor and the window have
        // both handled the event.
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(&window_, &event);
    }

    // Members are built in declaration order, so this line makes sure the application exists
    // before window_, a QWidget, is constructed.
    QApplication& application_ = qtTestApplication();  // before the window
    KeyCountingWidget window_;
};

// Only changes are reported. The Alt KeyPress after its ShortcutOverride, and the A press and
// release under Alt and Meta, leave option or option|command unchanged, so nine events give six
// reports. The window counts the Alt, Super, A and Shift presses and their four releases; the
// ShortcutOverride is not a press.
TEST_F(LocalModifierMonitor, ReportsEachChangeOnceAndConsumesNothing) {
    GlobalInputMonitorX11 monitor;
    Flags heard;
    const auto token = monitor.addLocalModifierMonitor([&](uint64_t flags) { heard.push_back(flags); });
    ASSERT_TRUE(token.has_value());

    struct Step {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const Step steps[] = {
        {QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier},  // option
        {QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier},         // the same press: nothing new
        {QEvent::KeyPress, Qt::Key_Super_L, Qt::AltModifier},     // option | command
        {QEvent::KeyPress, Qt::Key_A, Qt::AltModifier | Qt::MetaModifier},
        {QEvent::KeyRelease, Qt::Key_A, Qt::AltModifier | Qt::MetaModifier},
        {QEvent::KeyRelease, Qt::Key_Super_L, Qt::AltModifier | Qt::MetaModifier},  // option
        {QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier},                         // option | shift
        {QEvent::KeyRelease, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier},   // option
        {QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier},                         // nothing held
    };
    for (const Step& step : steps) send(step.type, step.key, step.modifiers);

    EXPECT_EQ(heard, (Flags{option, option | command, option, option | shift, option, 0}));
    // Every press and release still reached the window.
    EXPECT_EQ(window_.presses, 4);
    EXPECT_EQ(window_.releases, 4);
}

TEST_F(LocalModifierMonitor, RemovingTheMonitorsStopsTheCalls) {
    GlobalInputMonitorX11 monitor;
    Flags first;
    Flags second;
    const auto a = monitor.addLocalModifierMonitor([&](uint64_t flags) { first.push_back(flags); });
    const auto b = monitor.addLocalModifierMonitor([&](uint64_t flags) { second.push_back(flags); });
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);

    // first hears the Control press only. second, still installed at the release, also hears 0,
    // and the Shift press reaches neither.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    monitor.remove(*a);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    monitor.remove(*b);
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);

    EXPECT_EQ(first, (Flags{control}));
    EXPECT_EQ(second, (Flags{control, 0}));
    EXPECT_EQ(window_.presses, 2) << "the window hears every key, watched or not";
}

TEST_F(LocalModifierMonitor, AHandlerMayRemoveItsOwnMonitor) {
    GlobalInputMonitorX11 monitor;
    int calls = 0;
    std::optional<GlobalInputMonitor::Token> token;
    // The handler reads token by reference when called, after the assignment has stored it.
    // Because it removes itself during that first call, the Alt release is not heard.
    token = monitor.addLocalModifierMonitor([&](uint64_t) {
        ++calls;
        monitor.remove(*token);
    });
    ASSERT_TRUE(token);
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(calls, 1);
}

TEST(GlobalInputMonitorX11, WithoutADisplayOnlyTheLocalMonitorExists) {
    qtTestApplication();
    // DISPLAY is taken away after the application exists and comes back when noDisplay leaves
    // scope at the end of the test.
    const NoDisplay noDisplay;
    GlobalInputMonitorX11 monitor;
    EXPECT_FALSE(monitor.isTrusted());
    EXPECT_EQ(monitor.addGlobalPointerMonitor([] {}), std::nullopt);
    EXPECT_EQ(monitor.addGlobalModifierMonitor([](uint64_t) {}), std::nullopt);

    Flags heard;
    const auto local = monitor.addLocalModifierMonitor([&](uint64_t flags) { heard.push_back(flags); });
    ASSERT_TRUE(local);
    // The window is never shown, yet the Meta press sent to it is still heard, as command.
    KeyCountingWidget window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Meta, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(heard, (Flags{command}));
}

// The monitor measures y upward from the primary screen's bottom edge while keeping x as is. With
// a height of 1080, a point 10 below the top reads 1070 and one 30 above the bottom reads 30.
TEST(GlobalInputMonitorX11, PointerLocationIsYUpOnThePrimaryScreen) {
    qtTestApplication();
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QRect geometry = primary->geometry();
    GlobalInputMonitorX11 monitor;
    struct Case {
        QPoint qt;
        QPointF yUp;
    };
    const Case cases[] = {
        {QPoint(geometry.x() + 40, geometry.y() + 10), QPointF(geometry.x() + 40, geometry.height() - 10)},
        {QPoint(geometry.x() + 5, geometry.y() + geometry.height() - 30), QPointF(geometry.x() + 5, 30)},
    };
    for (const auto& c : cases) {
        QCursor::setPos(c.qt);
        // If the platform ignored setPos, the comparison would test nothing, so the test stops
        // there.
        ASSERT_EQ(QCursor::pos(), c.qt) << "the platform keeps no pointer";
        EXPECT_EQ(monitor.pointerLocation(), c.yUp) << c.qt.x() << "," << c.qt.y();
    }
}

}  // namespace
}  // namespace corvane
