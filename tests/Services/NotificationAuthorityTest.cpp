/*
 * Tests NotificationAuthority against NotificationCenterFake. The fake counts authorisation
 * requests and holds the current delegate, and the test uses it to answer a pending request, click
 * or act on a notification, or make deliveries fail. The authority moves from undetermined to
 * requesting, and from there to granted or unavailable; reset takes it back to undetermined. The
 * relay delegate appears on the fake only once the state is granted, and it goes away on reset or
 * when the authority is destroyed. LogCapture collects the log lines that each case compares
 * exactly.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "tests/Services/LogCapture.h"

namespace corvane {
namespace {

using State = NotificationAuthority::State;
using Lines = std::vector<std::string>;

class NotificationAuthorityTest : public ::testing::Test {
protected:
    // Asks, and the centre answers.
    void grant() {
        // request returns false while the answer is still pending; the fake's answer settles it at
        // once, inside the call, so the state can be checked on the next line.
        ASSERT_FALSE(authority.request("threshold alerts"));
        ASSERT_TRUE(center.answer(true));
        ASSERT_EQ(authority.state(), State::granted);
    }

    testing::LogCapture log;
    NotificationCenterFake center;
    // Members are built in order, so the log captures from the authority's construction onward.
    // They are destroyed in reverse, so the authority goes before the centre it refers to.
    NotificationAuthority authority{center};
};

TEST_F(NotificationAuthorityTest, RequestAnswersAndLogs) {
    // A Case's answer is either a bool or an Error. relay says whether the fake holds a delegate
    // afterwards, which also matches isRunning.
    struct Case {
        const char* name;
        Expected<bool> answer;
        State state;
        bool relay;
        Lines lines;
    };
    const Case cases[] = {
        {"granted", true, State::granted, true, {"notification authorisation granted for threshold alerts"}},
        {"refused", false, State::unavailable, false, {"notification authorisation refused for threshold alerts"}},
        {"failed: the error, then the refusal", Error{"The name org.freedesktop.Notifications was not provided"},
         State::unavailable, false,
         {"notification authorisation failed: The name org.freedesktop.Notifications was not provided",
          "notification authorisation refused for threshold alerts"}},
    };
    // Each case builds its own fake and subject, so request counts and delegates never carry over
    // from one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        NotificationCenterFake fake;
        NotificationAuthority subject(fake);
        EXPECT_EQ(subject.state(), State::undetermined);
        EXPECT_FALSE(subject.isRunning());
        EXPECT_FALSE(subject.request("threshold alerts"));
        EXPECT_EQ(subject.state(), State::requesting);
        EXPECT_TRUE(subject.isRunning());
        // A second request while the first is in flight starts nothing.
        EXPECT_FALSE(subject.request("threshold alerts"));
        EXPECT_EQ(fake.requestCount(), 1);
        // Nothing is logged until the answer arrives.
        EXPECT_TRUE(log.messages().empty());

        ASSERT_TRUE(fake.answer(c.answer));
        EXPECT_EQ(subject.state(), c.state);
        EXPECT_EQ(fake.delegate() != nullptr, c.relay);
        EXPECT_EQ(subject.isRunning(), c.relay);
        EXPECT_EQ(log.messages(), c.lines);
        // Afterwards, request returns true only when granted. When unavailable it returns false
        // without asking the centre again, so the count stays at 1.
        EXPECT_EQ(subject.request("threshold alerts"), c.state == State::granted);
        // Unavailable does not ask again until a reset.
        EXPECT_EQ(fake.requestCount(), 1);
    }
}

// The reason is passed as a callable. It runs once, when the first request starts, and not for the
// repeat while pending or the request after the grant. The logged line uses the string it built.
TEST_F(NotificationAuthorityTest, TheReasonIsBuiltOnlyWhenARequestStarts) {
    int built = 0;
    const auto reason = [&] {
        ++built;
        return std::string("an available update");
    };
    authority.request(reason);
    authority.request(reason);
    EXPECT_EQ(built, 1);
    center.answer(true);
    authority.request(reason);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(log.messages(), Lines{"notification authorisation granted for an available update"});
}

// The reset from undetermined and the second request while requesting change nothing, so observers
// receive exactly three states.
TEST_F(NotificationAuthorityTest, ObserversSeeOnlyRealChanges) {
    std::vector<State> seen;
    auto token = authority.observableState().subscribe([&](const State& s) { seen.push_back(s); });
    authority.reset();  // already undetermined
    authority.request("threshold alerts");
    authority.request("threshold alerts");
    center.answer(true);
    authority.reset();
    EXPECT_EQ(seen, (std::vector<State>{State::requesting, State::granted, State::undetermined}));
}

// Posts made while undetermined, requesting or unavailable are dropped without reaching the
// centre. A reset is needed before granting, because unavailable never asks again.
TEST_F(NotificationAuthorityTest, PostsOnlyWhileGranted) {
    authority.post("threshold.A", "t", "b");  // undetermined
    authority.request("threshold alerts");
    authority.post("threshold.A", "t", "b");  // requesting
    center.answer(false);
    authority.post("threshold.A", "t", "b");  // unavailable
    EXPECT_TRUE(center.added().empty());

    authority.reset();
    grant();
    authority.post("threshold.A", "CPU usage is high", "CPU is at 93%, above your 90% threshold.");
    ASSERT_EQ(center.added().size(), 1u);
    EXPECT_EQ(center.added()[0], (NotificationCenterFake::Added{
                                     "threshold.A",
                                     {"CPU usage is high", "CPU is at 93%, above your 90% threshold.", true}}));
}

// A failed delivery only adds a log line. The authority stays granted.
TEST_F(NotificationAuthorityTest, DeliveryFailuresAreLoggedAndChangeNothing) {
    grant();
    log.clear();
    center.failDeliveries("Notifications are disabled");
    authority.post("update.available", "t", "b");
    EXPECT_EQ(log.messages(), Lines{"notification delivery failed: Notifications are disabled"});
    EXPECT_EQ(authority.state(), State::granted);
}

// A reset while requesting detaches the pending request. Its late answer neither changes the state
// nor installs a relay.
TEST_F(NotificationAuthorityTest, ResetWhileRequestingIgnoresTheLateAnswer) {
    struct Case {
        const char* name;
        Expected<bool> answer;
        Lines lines;
    };
    const Case cases[] = {
        {"granted", true, {}},
        {"refused", false, {}},
        // A failure is logged whatever became of the request; nothing else is.
        {"failed", Error{"timed out"}, {"notification authorisation failed: timed out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        NotificationCenterFake fake;
        NotificationAuthority subject(fake);
        subject.request("threshold alerts");
        subject.reset();
        EXPECT_EQ(subject.state(), State::undetermined);
        EXPECT_FALSE(subject.isRunning());
        fake.answer(c.answer);
        EXPECT_EQ(subject.state(), State::undetermined);
        EXPECT_EQ(fake.delegate(), nullptr);
        EXPECT_EQ(log.messages(), c.lines);
        // The next request asks again.
        EXPECT_FALSE(subject.request("threshold alerts"));
        // Two requests reached the centre in total, counting the first one before the reset.
        EXPECT_EQ(fake.requestCount(), 2);
        EXPECT_EQ(subject.state(), State::requesting);
    }
}

// Both authorities are destroyed before any answer arrives. The true answer installs nothing and
// logs nothing; the Error still logs its failure line.
TEST_F(NotificationAuthorityTest, AnAnswerAfterTheAuthorityIsGoneDoesNothingButLogAFailure) {
    NotificationCenterFake fake;
    {
        NotificationAuthority subject(fake);
        subject.request("threshold alerts");
        NotificationAuthority second(fake);
        second.request("threshold alerts");
    }
    fake.answer(true);
    fake.answer(Error{"gone"});
    EXPECT_EQ(fake.delegate(), nullptr);
    EXPECT_EQ(log.messages(), Lines{"notification authorisation failed: gone"});
}

// The handler is looked up when the click arrives, so a click before registration runs nothing.
TEST_F(NotificationAuthorityTest, ClickRunsTheHandlerRegisteredAtClickTime) {
    grant();
    int opened = 0;
    center.click("update.available");  // nothing registered yet
    authority.onOpen("update.available", [&] { ++opened; });
    center.click("update.available");
    EXPECT_EQ(opened, 1);
    // A threshold alert has no handler: nothing runs.
    center.click("threshold.0F8A6C64-5E61-4F0B-9A0D-1B7C4E2D3F10");
    // Dismissing or any other action runs nothing.
    center.act("update.available", "dismiss");
    // Only the default action opens; named actions such as dismiss or snooze run no handler.
    center.act("update.available", "snooze");
    EXPECT_EQ(opened, 1);
    // Replaced, then removed.
    int replaced = 0;
    authority.onOpen("update.available", [&] { ++replaced; });
    center.click("update.available");
    // Passing nullptr removes the handler. Removing one that was never registered, as the next
    // call does, has no effect.
    authority.onOpen("update.available", nullptr);
    center.click("update.available");
    authority.onOpen("never.registered", nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(replaced, 1);
}

// The handler removes itself while it is running. The second click then finds nothing to run.
TEST_F(NotificationAuthorityTest, AHandlerMayUnregisterItself) {
    grant();
    int opened = 0;
    authority.onOpen("update.available", [&] {
        ++opened;
        authority.onOpen("update.available", nullptr);
    });
    center.click("update.available");
    center.click("update.available");
    EXPECT_EQ(opened, 1);
}

TEST_F(NotificationAuthorityTest, ResetRemovesOurRelayButKeepsHandlersAndOtherDelegates) {
    grant();
    int opened = 0;
    authority.onOpen("update.available", [&] { ++opened; });
    // Reset drops the relay but keeps the handlers. A click while no relay is installed reaches no
    // one.
    authority.reset();
    EXPECT_EQ(center.delegate(), nullptr);
    EXPECT_FALSE(authority.isRunning());
    center.click("update.available");
    EXPECT_EQ(opened, 0);

    // Granted again: the handler registered before the reset still runs.
    grant();
    center.click("update.available");
    EXPECT_EQ(opened, 1);

    // Someone else's delegate stays.
    struct Other : NotificationDelegate {
        void didReceive(const std::string&, const std::string&) override { ++calls; }
        int calls = 0;
    };
    auto other = std::make_shared<Other>();
    // A delegate set by someone else replaces the relay. Reset leaves that delegate in place, and
    // clicks go to it rather than to the authority's handlers.
    center.setDelegate(other);
    authority.reset();
    EXPECT_EQ(center.delegate(), other);
    center.click("update.available");
    EXPECT_EQ(other->calls, 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(NotificationAuthorityTest, AClickAfterTheAuthorityIsGoneDoesNothing) {
    NotificationCenterFake fake;
    int opened = 0;
    std::shared_ptr<NotificationDelegate> relay;
    {
        NotificationAuthority subject(fake);
        subject.request("threshold alerts");
        fake.answer(true);
        subject.onOpen("update.available", [&] { ++opened; });
        // The test's copy keeps the relay object alive after the authority is gone.
        relay = fake.delegate();  // someone kept the relay alive
        ASSERT_NE(relay, nullptr);
    }
    // Destroying the authority cleared the fake's delegate. A default-action call on the surviving
    // relay then runs no handler.
    EXPECT_EQ(fake.delegate(), nullptr);
    relay->didReceive("update.available", std::string(NotificationCenter::defaultAction));
    EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace corvane
