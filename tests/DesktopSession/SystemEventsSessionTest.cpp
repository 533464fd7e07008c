// The Linux system events against stand-ins on the session's private buses: a
// login manager on the bus that stands in for the system bus, and a screen saver
// on the session bus. Every wait is for something the backend or a stand-in did;
// a signal that must be ignored is followed by one that must be heard, sent so
// that it arrives after it, and the check comes once that one was heard.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/SystemEventsLinux.h"
#include "tests/DesktopSession/BusStandIns.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

using Event = SystemEvents::Event;
using testing::BusStranger;
using testing::FakeLoginManager;
using testing::FakeScreenSaver;
using testing::pollUntil;
using Entries = std::vector<std::string>;

constexpr double factPatience = 10;  // seconds for any one fact

// Runs everything the event loop was handed before this call.
bool drainPosted() {
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    return pollUntil(factPatience, [&] { return reached; });
}

constexpr Event allEvents[] = {
    Event::willSleep,    Event::didWake,        Event::screensDidSleep,        Event::screensDidWake,
    Event::sessionDidResignActive, Event::sessionDidBecomeActive, Event::screenLocked,
    Event::screenUnlocked, Event::screenParametersChanged,
};

// What a backend's observers heard, in order, by event name; a test may add its own notes.
class Heard {
public:
    explicit Heard(SystemEvents& events) {
        for (const Event event : allEvents) {
            if (event == Event::screenParametersChanged) continue;  // the window manager's, not ours to drive
            events.observe(event, [this, event] { entries.emplace_back(eventName(event)); });
        }
    }
    int count(std::string_view name) const {
        return static_cast<int>(std::count(entries.begin(), entries.end(), name));
    }
    bool waitFor(std::string_view name, int times = 1) {
        return pollUntil(factPatience, [&] { return count(name) >= times; });
    }

    Entries entries;
};

class SystemEventsSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
        // Never the machine's own system bus: the session starts one of its own.
        if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) GTEST_SKIP() << "needs the session's system bus";
        qtTestApplication();
    }

    // A backend on the desktop's own buses, as the application makes it.
    std::unique_ptr<SystemEventsLinux> makeBackend() {
        return std::make_unique<SystemEventsLinux>([this](std::string_view line) { lines.emplace_back(line); });
    }

    // The lines about anything but the screens (this session has no screen saver).
    Entries linesBesideScreens() const {
        Entries found;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                     [](const std::string& line) { return line.find("screens asleep") == line.npos; });
        return found;
    }

    int linesWith(std::string_view text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.find(text) != line.npos; }));
    }

    // Waits until the backend holds the login manager's `count`-th inhibitor.
    static bool holding(const SystemEventsLinux& backend, const FakeLoginManager& login, int count) {
        return pollUntil(factPatience, [&] { return login.inhibitorCount() >= count && backend.holdsSleepInhibitor(); });
    }

    // Waits until the backend has read the session's state `count` times: it
    // listens to the session from then on.
    static bool followingSession(const FakeLoginManager& login, int count = 1) {
        return pollUntil(factPatience, [&] { return login.sessionReadsAnswered() >= count; });
    }

    Entries lines;
};

TEST_F(SystemEventsSession, SleepWaitsForTheGateAndEveryWakeTakesANewInhibitor) {
    FakeLoginManager login;
    ASSERT_TRUE(login.owned());
    auto backend = makeBackend();
    Heard heard(*backend);
    std::function<void()> proceed;
    backend->setSleepGate([&](std::function<void()> p) {
        heard.entries.emplace_back(login.inhibitorOpen(0) ? "gate, inhibitor open" : "gate, inhibitor closed");
        proceed = std::move(p);
    });
    ASSERT_TRUE(holding(*backend, login, 1));
    const auto first = login.inhibitor(0);
    EXPECT_EQ(first.what, QStringLiteral("sleep"));
    EXPECT_EQ(first.who, QStringLiteral("Rezavodi"));
    EXPECT_EQ(first.mode, QStringLiteral("delay"));
    EXPECT_FALSE(first.why.isEmpty());
    EXPECT_TRUE(login.inhibitorOpen(0));

    login.prepareForSleep(true);
    ASSERT_TRUE(pollUntil(factPatience, [&] { return proceed != nullptr; }));
    EXPECT_EQ(heard.entries, (Entries{"willSleep", "gate, inhibitor open"}));
    EXPECT_TRUE(login.inhibitorOpen(0)) << "the sleep waits until the gate lets it go";
    proceed();
    EXPECT_FALSE(login.inhibitorOpen(0));
    EXPECT_FALSE(backend->holdsSleepInhibitor());

    login.prepareForSleep(false);
    ASSERT_TRUE(heard.waitFor("didWake"));
    ASSERT_TRUE(holding(*backend, login, 2));
    EXPECT_TRUE(login.inhibitorOpen(1));
    // The first sleep's proceed, again and after the wake: the new inhibitor stays.
    proceed();
    EXPECT_TRUE(login.inhibitorOpen(1));

    // A second sleep, let go at once by its gate.
    backend->setSleepGate([&](std::function<void()> p) {
        heard.entries.emplace_back("gate");
        p();
        p();
    });
    login.prepareForSleep(true);
    ASSERT_TRUE(heard.waitFor("willSleep", 2));
    EXPECT_FALSE(login.inhibitorOpen(1));
    login.prepareForSleep(false);
    ASSERT_TRUE(holding(*backend, login, 3));
    EXPECT_EQ(heard.entries, (Entries{"willSleep", "gate, inhibitor open", "didWake", "willSleep", "gate", "didWake"}));

    // A gate that answers only after the machine woke (the login manager stops
    // waiting after a while): the inhibitor held since is the next sleep's.
    std::function<void()> late;
    backend->setSleepGate([&](std::function<void()> p) { late = std::move(p); });
    login.prepareForSleep(true);
    ASSERT_TRUE(pollUntil(factPatience, [&] { return late != nullptr; }));
    login.prepareForSleep(false);
    ASSERT_TRUE(heard.waitFor("didWake", 3));
    late();
    EXPECT_TRUE(login.inhibitorOpen(2));
    EXPECT_TRUE(backend->holdsSleepInhibitor());
    EXPECT_EQ(login.inhibitorCount(), 3) << "no second inhibitor while one is held";

    // Going away lets every sleep go.
    backend.reset();
    EXPECT_FALSE(login.inhibitorOpen(2));
    EXPECT_EQ(linesBesideScreens(), Entries());
}

TEST_F(SystemEventsSession, WithoutAGateTheSleepGoesOnRightAfterTheObservers) {
    FakeLoginManager login;
    ASSERT_TRUE(login.owned());
    auto backend = makeBackend();
    Entries seen;
    backend->observe(Event::willSleep, [&] { seen.emplace_back(login.inhibitorOpen(0) ? "held" : "released"); });
    ASSERT_TRUE(holding(*backend, login, 1));
    login.prepareForSleep(true);
    ASSERT_TRUE(pollUntil(factPatience, [&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (Entries{"held"})) << "the observers run while the sleep still waits";
    EXPECT_FALSE(login.inhibitorOpen(0));
}

TEST_F(SystemEventsSession, SessionActivityAndLockAreReportedOncePerRealChange) {
    FakeLoginManager login;  // active and unlocked
    ASSERT_TRUE(login.owned());
    auto backend = makeBackend();
    Heard heard(*backend);
    ASSERT_TRUE(followingSession(login));

    struct Step {
        std::optional<bool> active;
        std::optional<bool> locked;
        bool invalidateOnly;
        Entries heard;  // what this step adds
    };
    const Step steps[] = {
        {false, {}, false, {"sessionDidResignActive"}},
        {false, {}, false, {}},  // said again, not changed
        {{}, true, false, {"screenLocked"}},
        {{}, true, true, {}},  // named only: read again, still locked
        {{}, false, true, {"screenUnlocked"}},
        {true, {}, true, {"sessionDidBecomeActive"}},
        {true, false, false, {}},
        {false, true, false, {"sessionDidResignActive", "screenLocked"}},
    };
    Entries expected;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        login.setSession(step.active, step.locked, step.invalidateOnly);
        expected.insert(expected.end(), step.heard.begin(), step.heard.end());
        // A step that adds nothing is checked by the next one that adds something.
        ASSERT_TRUE(pollUntil(factPatience, [&] { return heard.entries.size() >= expected.size(); }));
    }
    EXPECT_EQ(heard.entries, expected);
    EXPECT_EQ(linesBesideScreens(), Entries());
}

struct LookupCase {
    const char* name;
    FakeLoginManager::Lookup lookup;
    std::optional<const char*> sessionID;  // XDG_SESSION_ID
    std::vector<QString> calls;            // the lookups, in order
    bool found;
};

class SystemEventsSessionLookup : public SystemEventsSession, public ::testing::WithParamInterface<LookupCase> {
protected:
    void SetUp() override {
        SystemEventsSession::SetUp();
        if (IsSkipped()) return;
        saved_ = qgetenv("XDG_SESSION_ID");
        hadID_ = qEnvironmentVariableIsSet("XDG_SESSION_ID");
        if (GetParam().sessionID) {
            qputenv("XDG_SESSION_ID", *GetParam().sessionID);
        } else {
            qunsetenv("XDG_SESSION_ID");
        }
    }
    void TearDown() override {
        if (hadID_) {
            qputenv("XDG_SESSION_ID", saved_);
        } else {
            qunsetenv("XDG_SESSION_ID");
        }
    }

private:
    QByteArray saved_;
    bool hadID_ = false;
};

TEST_P(SystemEventsSessionLookup, TheProcessSessionIsFoundOrSaidToBeMissing) {
    const LookupCase& c = GetParam();
    FakeLoginManager login(c.lookup);
    ASSERT_TRUE(login.owned());
    auto backend = makeBackend();
    Heard heard(*backend);
    const auto lookups = [&] {
        std::vector<QString> calls = login.calls();
        calls.erase(std::remove(calls.begin(), calls.end(), QStringLiteral("Inhibit")), calls.end());
        return calls;
    };
    if (c.found) {
        ASSERT_TRUE(followingSession(login));
        login.setSession({}, true);
        ASSERT_TRUE(heard.waitFor("screenLocked"));
        EXPECT_EQ(linesBesideScreens(), Entries());
    } else {
        ASSERT_TRUE(pollUntil(factPatience, [&] { return linesWith("no login session") > 0; }));
        const Entries said = linesBesideScreens();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said.front().rfind("system events: no login session (", 0), 0u) << said.front();
        // Sleep is followed all the same.
        EXPECT_TRUE(holding(*backend, login, 1));
    }
    EXPECT_EQ(lookups(), c.calls);
}

const QString byProcess = QStringLiteral("GetSessionByPID");
INSTANTIATE_TEST_SUITE_P(
    SystemEventsSession, SystemEventsSessionLookup,
    ::testing::Values(
        LookupCase{"byProcess", {true, true, true}, "c7", {byProcess}, true},
        LookupCase{"byEnvironment", {false, true, true}, "c7", {byProcess, QStringLiteral("GetSession c7")}, true},
        LookupCase{"byAutoWithoutEnvironment", {false, true, true}, std::nullopt,
                   {byProcess, QStringLiteral("GetSession auto")}, true},
        LookupCase{"byAutoAfterAStaleEnvironment", {false, false, true}, "c7",
                   {byProcess, QStringLiteral("GetSession c7"), QStringLiteral("GetSession auto")}, true},
        LookupCase{"none", {false, false, false}, "c7",
                   {byProcess, QStringLiteral("GetSession c7"), QStringLiteral("GetSession auto")}, false}),
    [](const ::testing::TestParamInfo<LookupCase>& param) { return std::string(param.param.name); });

TEST_F(SystemEventsSession, SignalsFromAConnectionThatDoesNotOwnTheNameAreIgnored) {
    FakeLoginManager login;
    FakeScreenSaver saver;
    ASSERT_TRUE(login.owned());
    ASSERT_TRUE(saver.owned());
    BusStranger systemStranger(QDBusConnection::SystemBus);
    BusStranger sessionStranger(QDBusConnection::SessionBus);
    ASSERT_TRUE(systemStranger.connected());
    ASSERT_TRUE(sessionStranger.connected());
    auto backend = makeBackend();
    Heard heard(*backend);
    ASSERT_TRUE(holding(*backend, login, 1));
    ASSERT_TRUE(followingSession(login));
    ASSERT_TRUE(pollUntil(factPatience, [&] { return saver.activeReadsAnswered() >= 1; }));

    // The owner's signal that follows the stranger's on the same bus, and what it is heard as.
    bool saverActive = false;
    const auto ownerOnSystemBus = [&] {
        login.setSession({}, !login.locked());
        return login.locked() ? "screenLocked" : "screenUnlocked";
    };
    const auto ownerOnSessionBus = [&] {
        saverActive = !saverActive;
        saver.setActive(saverActive, {FakeScreenSaver::path()});
        return saverActive ? "screensDidSleep" : "screensDidWake";
    };
    struct Case {
        const char* name;
        BusStranger& stranger;
        QString path, interface, member;
        QVariantList arguments;
        std::function<const char*()> owner;
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const Case cases[] = {
        {"sleep", systemStranger, FakeLoginManager::managerPath(), QStringLiteral("org.freedesktop.login1.Manager"),
         QStringLiteral("PrepareForSleep"), {true}, ownerOnSystemBus},
        {"session", systemStranger, FakeLoginManager::sessionPath(), properties, QStringLiteral("PropertiesChanged"),
         {QStringLiteral("org.freedesktop.login1.Session"),
          QVariantMap{{QStringLiteral("Active"), false}, {QStringLiteral("LockedHint"), true}}, QStringList()},
         ownerOnSystemBus},
        {"screen saver", sessionStranger, FakeScreenSaver::path(), QStringLiteral("org.freedesktop.ScreenSaver"),
         QStringLiteral("ActiveChanged"), {true}, ownerOnSessionBus},
        {"screen saver, short path", sessionStranger, FakeScreenSaver::shortPath(),
         QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), {true}, ownerOnSessionBus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.entries.clear();
        c.stranger.emitSignal(c.path, c.interface, c.member, c.arguments);
        ASSERT_TRUE(c.stranger.roundTrip());  // the bus has passed the stranger's signal on
        const std::string owners = c.owner();
        ASSERT_TRUE(heard.waitFor(owners));
        EXPECT_EQ(heard.entries, (Entries{owners}));
        EXPECT_TRUE(login.inhibitorOpen(0));
    }
}

TEST_F(SystemEventsSession, ScreenSaverOnEitherPathIsScreensSleepingAndWaking) {
    FakeScreenSaver saver;  // not active
    ASSERT_TRUE(saver.owned());
    auto backend = makeBackend();
    Heard heard(*backend);
    ASSERT_TRUE(pollUntil(factPatience, [&] { return saver.activeReadsAnswered() >= 1; }));
    const QStringList both{FakeScreenSaver::path(), FakeScreenSaver::shortPath()};
    saver.setActive(true, both);  // one change, said on both paths
    saver.setActive(false, {FakeScreenSaver::shortPath()});
    saver.setActive(true, {FakeScreenSaver::path()});
    ASSERT_TRUE(heard.waitFor("screensDidSleep", 2));
    EXPECT_EQ(heard.entries, (Entries{"screensDidSleep", "screensDidWake", "screensDidSleep"}));
    EXPECT_EQ(linesWith("screen saver"), 0);
}

TEST_F(SystemEventsSession, AScreenSaverThatStartsLaterIsFollowed) {
    auto backend = makeBackend();
    Heard heard(*backend);
    ASSERT_TRUE(pollUntil(factPatience, [&] { return linesWith("no screen saver on the session bus") > 0; }));
    EXPECT_EQ(linesWith("no screen saver"), 1);
    FakeScreenSaver saver;
    ASSERT_TRUE(saver.owned());
    ASSERT_TRUE(pollUntil(factPatience, [&] { return saver.activeReadsAnswered() >= 1; }));
    saver.setActive(true, {FakeScreenSaver::path()});
    ASSERT_TRUE(heard.waitFor("screensDidSleep"));
    EXPECT_EQ(linesWith("no screen saver"), 1);
}

TEST_F(SystemEventsSession, RemovedObserversAndADestroyedBackendHearNothing) {
    FakeLoginManager login;
    FakeScreenSaver saver;
    ASSERT_TRUE(login.owned());
    ASSERT_TRUE(saver.owned());
    auto gone = makeBackend();
    int goneHeard = 0;
    for (const Event event : allEvents) gone->observe(event, [&] { ++goneHeard; });
    ASSERT_TRUE(holding(*gone, login, 1));
    ASSERT_TRUE(followingSession(login, 1));

    auto witness = makeBackend();
    Heard heard(*witness);
    Entries removedHeard;
    const auto removedLock = witness->observe(Event::screenLocked, [&] { removedHeard.emplace_back("screenLocked"); });
    const auto removedSleep = witness->observe(Event::willSleep, [&] { removedHeard.emplace_back("willSleep"); });
    const auto removedSaver =
        witness->observe(Event::screensDidSleep, [&] { removedHeard.emplace_back("screensDidSleep"); });
    witness->remove(removedLock);
    witness->remove(removedSleep);
    witness->remove(removedSaver);
    ASSERT_TRUE(holding(*witness, login, 2));
    ASSERT_TRUE(followingSession(login, 2));
    ASSERT_TRUE(pollUntil(factPatience, [&] { return saver.activeReadsAnswered() >= 2; }));

    gone.reset();
    EXPECT_FALSE(login.inhibitorOpen(0)) << "its inhibitor went with it";
    EXPECT_TRUE(login.inhibitorOpen(1));

    login.setSession({}, true);
    login.prepareForSleep(true);
    saver.setActive(true, {FakeScreenSaver::path()});
    ASSERT_TRUE(heard.waitFor("screenLocked"));
    ASSERT_TRUE(heard.waitFor("willSleep"));
    ASSERT_TRUE(heard.waitFor("screensDidSleep"));
    EXPECT_EQ(goneHeard, 0);
    EXPECT_TRUE(removedHeard.empty()) << removedHeard.front();
}

TEST_F(SystemEventsSession, AMissingLoginManagerIsSaidOnce) {
    auto backend = makeBackend();
    ASSERT_TRUE(pollUntil(factPatience, [&] { return linesWith("no login manager") > 0; }));
    // Both questions went to the bus at once; a round trip behind them on the
    // same connection returns after both were answered.
    const QDBusPendingCall behind = QDBusConnection::systemBus().asyncCall(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    ASSERT_TRUE(pollUntil(factPatience, [&] { return behind.isFinished(); }));
    ASSERT_TRUE(drainPosted());  // the answers' handlers, posted before
    EXPECT_EQ(linesWith("no login manager"), 1);
    EXPECT_EQ(linesWith("no login session"), 0);
    EXPECT_EQ(linesWith("sleep delay"), 0);
    EXPECT_FALSE(backend->holdsSleepInhibitor());
}

}  // namespace
}  // namespace corvane
