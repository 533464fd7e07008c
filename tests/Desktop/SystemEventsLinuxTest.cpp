// The Linux system events without any bus: what it says when its sources are
// missing, how it follows the display's power state, and how observers and
// screen changes are handled. Sleep, the login session and the screen saver are
// checked on private buses in the desktop-session tier.
#include <memory>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/SystemEventsLinux.h"
#include "tests/Support/EventLoopPoll.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

using Event = SystemEvents::Event;
using testing::pollUntil;

constexpr Event allEvents[] = {
    Event::willSleep,    Event::didWake,        Event::screensDidSleep,        Event::screensDidWake,
    Event::sessionDidResignActive, Event::sessionDidBecomeActive, Event::screenLocked,
    Event::screenUnlocked, Event::screenParametersChanged,
};

// A connection by a name nobody opened: not connected, as when there is no bus.
QDBusConnection noBus() { return QDBusConnection(QStringLiteral("corvane.test.no-bus")); }

// Runs what the event loop holds now, and everything that posted before this
// call: queued work posted later would still be waiting.
bool drainPosted() {
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    return pollUntil(5, [&] { return reached; });
}

// Every screen signal the backend follows, once each: one burst.
void screenBurst() {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    emit screen->geometryChanged(screen->geometry());
    emit screen->availableGeometryChanged(screen->availableGeometry());
    emit qApp->primaryScreenChanged(screen);
    emit qApp->screenAdded(screen);
    emit screen->geometryChanged(screen->geometry());
}

class SystemEventsLinuxTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApplication(); }

    // A backend without buses; `asleep` scripts the display's power state.
    void make(std::function<std::optional<bool>()> asleep = [] { return std::optional<bool>(false); }) {
        SystemEventsLinux::Sources sources;
        sources.systemBus = noBus();
        sources.sessionBus = noBus();
        sources.screensAsleep = std::move(asleep);
        sources.screenPowerIntervalMs = 10;
        backend = std::make_unique<SystemEventsLinux>([this](std::string_view line) { lines.emplace_back(line); },
                                                      std::move(sources));
    }

    // Records every event in order.
    void observeAll() {
        for (const Event event : allEvents) backend->observe(event, [this, event] { events.push_back(event); });
    }

    std::unique_ptr<SystemEventsLinux> backend;
    std::vector<std::string> lines;
    std::vector<Event> events;
};

TEST_F(SystemEventsLinuxTest, MissingSourcesAreSaidOnceEachAndBringNoEvents) {
    struct Case {
        const char* name;
        std::function<std::optional<bool>()> asleep;  // none: X11 DPMS, with no X display offscreen
        std::vector<std::string> lines;
    };
    const std::string noSystemBus = "system events: no system bus; sleep, wake and the login session are not followed";
    const Case cases[] = {
        {"no X display", nullptr,
         {noSystemBus, "system events: no session bus and no X display; screens asleep are not followed"}},
        {"unreadable display", [] { return std::optional<bool>(); },
         {noSystemBus,
          "system events: no session bus and the display's power state cannot be read; screens asleep are not "
          "followed"}},
        {"readable display", [] { return std::optional<bool>(false); },
         {noSystemBus, "system events: no session bus; screens asleep follow the display's power state"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        events.clear();
        make(c.asleep);
        observeAll();
        EXPECT_EQ(lines, c.lines);
        ASSERT_TRUE(drainPosted());
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(backend->holdsSleepInhibitor());
        backend.reset();
    }
}

TEST_F(SystemEventsLinuxTest, DisplayPowerStateIsFollowedByItsChangesOnly) {
    bool asleep = true;
    int reads = 0;
    make([&] {
        ++reads;
        return std::optional<bool>(asleep);
    });
    observeAll();
    // The first reading is where things stand, not a change.
    ASSERT_TRUE(pollUntil(5, [&] { return reads >= 3; }));
    EXPECT_TRUE(events.empty());

    const struct {
        bool asleep;
        Event event;
    } steps[] = {{false, Event::screensDidWake}, {true, Event::screensDidSleep}, {false, Event::screensDidWake}};
    std::vector<Event> expected;
    for (const auto& step : steps) {
        asleep = step.asleep;
        expected.push_back(step.event);
        ASSERT_TRUE(pollUntil(5, [&] { return events.size() >= expected.size(); }));
        // More readings of the same state say nothing more.
        const int seen = reads;
        ASSERT_TRUE(pollUntil(5, [&] { return reads >= seen + 3; }));
        EXPECT_EQ(events, expected);
    }
}

TEST_F(SystemEventsLinuxTest, TokensAreDistinctAndNeverZero) {
    make();
    std::vector<SystemEvents::Token> tokens;
    for (const Event event : allEvents) tokens.push_back(backend->observe(event, [] {}));
    tokens.push_back(backend->observe(Event::willSleep, [] {}));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_NE(tokens[i], 0u);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(tokens[i], tokens[j]);
    }
}

TEST_F(SystemEventsLinuxTest, EachBurstOfScreenChangesIsOneQueuedEvent) {
    make();
    int changes = 0;
    backend->observe(Event::screenParametersChanged, [&] { ++changes; });
    for (int burst = 1; burst <= 2; ++burst) {
        ASSERT_NO_FATAL_FAILURE(screenBurst());
        EXPECT_EQ(changes, burst - 1) << "the event is queued, not sent from inside the burst";
        ASSERT_TRUE(drainPosted());
        EXPECT_EQ(changes, burst);
    }
}

TEST_F(SystemEventsLinuxTest, RemovedObserversNeverRunAgain) {
    make();
    std::vector<std::string> ran;
    SystemEvents::Token second = 0;
    SystemEvents::Token third = 0;
    backend->observe(Event::screenParametersChanged, [&] {
        ran.push_back("first");
        backend->remove(second);  // removed before its turn in this very dispatch
    });
    second = backend->observe(Event::screenParametersChanged, [&] { ran.push_back("second"); });
    third = backend->observe(Event::screenParametersChanged, [&] {
        ran.push_back("third");
        backend->remove(third);  // removes itself while it runs
    });
    const auto removedAtOnce = backend->observe(Event::screenParametersChanged, [&] { ran.push_back("removed"); });
    backend->remove(removedAtOnce);
    backend->remove(removedAtOnce);  // twice, and unknown tokens: nothing happens
    backend->remove(0);
    backend->remove(987654);

    ASSERT_NO_FATAL_FAILURE(screenBurst());
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    ASSERT_NO_FATAL_FAILURE(screenBurst());
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "first"}));
}

TEST_F(SystemEventsLinuxTest, NothingRunsOnceTheBackendIsGone) {
    // A change queued before the backend went is dropped with it.
    make();
    int changes = 0;
    backend->observe(Event::screenParametersChanged, [&] { ++changes; });
    ASSERT_NO_FATAL_FAILURE(screenBurst());
    backend.reset();
    ASSERT_NO_FATAL_FAILURE(screenBurst());
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(changes, 0);

    // An observer that destroys the backend ends the dispatch: later observers stay silent.
    make();
    std::vector<std::string> ran;
    backend->observe(Event::screenParametersChanged, [&] {
        ran.push_back("destroys");
        backend.reset();
    });
    backend->observe(Event::screenParametersChanged, [&] { ran.push_back("later"); });
    ASSERT_NO_FATAL_FAILURE(screenBurst());
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(ran, (std::vector<std::string>{"destroys"}));
}

}  // namespace
}  // namespace corvane
