// Moving the login item to the wanted state over a scripted desktop: which call
// each status and wish makes, and the refusal handed back.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Fake/LoginItemServiceFake.h"
#include "CorvaneUI/Services/LoginItem.h"

namespace corvane {
namespace {

using Status = LoginItemService::Status;
using Calls = std::vector<std::string>;

TEST(LoginItemTest, OnlyAnEnabledItemCountsAsOn) {
    const struct {
        Status status;
        bool on;
    } cases[] = {
        {Status::notRegistered, false}, {Status::enabled, true},
        {Status::requiresApproval, false}, {Status::notFound, false},
    };
    for (const auto& c : cases) {
        LoginItemServiceFake service;
        service.setStatus(c.status);
        EXPECT_EQ(LoginItem::isEnabled(service), c.on) << static_cast<int>(c.status);
    }
}

struct MoveCase {
    const char* name;
    Status status;
    bool wanted;
    Calls calls;
    Status after;
};

// Each case over a scripted item of its own: no refusal, exactly the calls named,
// and the status they leave.
void expectMoves(std::optional<std::string> (*synchronize)(LoginItemService&, bool),
                 const std::vector<MoveCase>& cases) {
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoginItemServiceFake service;
        service.setStatus(c.status);
        EXPECT_EQ(synchronize(service, c.wanted), std::nullopt);
        EXPECT_EQ(service.calls(), c.calls);
        EXPECT_EQ(service.status(), c.after);
        EXPECT_EQ(LoginItem::isEnabled(service), c.after == Status::enabled);
    }
}

TEST(LoginItemTest, SynchronizeCallsOnlyWhatMovesTheItemToTheWish) {
    expectMoves(LoginItem::synchronize,
                {
                    {"on, from nothing", Status::notRegistered, true, {"register"}, Status::enabled},
                    {"on, when skipped", Status::requiresApproval, true, {"register"}, Status::enabled},
                    {"on, when it starts something else", Status::notFound, true, {"register"}, Status::enabled},
                    {"on, already", Status::enabled, true, {}, Status::enabled},
                    {"off, when on", Status::enabled, false, {"unregister"}, Status::notRegistered},
                    {"off, already", Status::notRegistered, false, {}, Status::notRegistered},
                    {"off, when skipped", Status::requiresApproval, false, {}, Status::requiresApproval},
                    {"off, when it starts something else", Status::notFound, false, {}, Status::notFound},
                });
}

// At start-up the stored setting is brought to the desktop as the switch does,
// except over an entry the user switched off in the desktop's startup settings:
// that is their answer, and nothing is written over it.
TEST(LoginItemTest, AtLaunchAnEntryTheUserSwitchedOffStaysAsItIs) {
    expectMoves(LoginItem::synchronizeAtLaunch,
                {
                    {"on, switched off by the user", Status::requiresApproval, true, {}, Status::requiresApproval},
                    {"off, switched off by the user", Status::requiresApproval, false, {}, Status::requiresApproval},
                    {"on, from nothing", Status::notRegistered, true, {"register"}, Status::enabled},
                    {"on, when it starts something else", Status::notFound, true, {"register"}, Status::enabled},
                    {"on, already", Status::enabled, true, {}, Status::enabled},
                    {"off, when on", Status::enabled, false, {"unregister"}, Status::notRegistered},
                    {"off, already", Status::notRegistered, false, {}, Status::notRegistered},
                });
}

TEST(LoginItemTest, ARefusalIsHandedBackAndTheStatusStays) {
    LoginItemServiceFake service;
    service.registerRefusal = "cannot create the folder /x: Not a directory";
    EXPECT_EQ(LoginItem::synchronize(service, true), service.registerRefusal);
    EXPECT_FALSE(LoginItem::isEnabled(service));

    service.setStatus(Status::enabled);
    service.unregisterRefusal = "cannot remove /x/rezavodi.desktop: Directory not empty";
    EXPECT_EQ(LoginItem::synchronize(service, false), service.unregisterRefusal);
    EXPECT_TRUE(LoginItem::isEnabled(service));
    EXPECT_EQ(service.calls(), (Calls{"register", "unregister"}));
}

}  // namespace
}  // namespace corvane
