/*
 * Checks Observable, a property that calls its subscribers with each new value only when that
 * value differs from the one it holds, whether the value comes through set() or through
 * assignment. Each subscription lasts as long as its ObservationToken. The observation must end
 * cleanly when it is cancelled during a notification, after the property is gone, or when an
 * observer destroys the property.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CorvaneKit/Dispatch/Observable.h"

namespace corvane {
namespace {

TEST(ObservableTest, NotifiesOnlyWhenTheAssignedValueDiffers) {
    Observable<std::string> name("cpu");
    std::vector<std::string> seen;
    auto token = name.subscribe([&](const std::string& value) { seen.push_back(value); });
    // set() returns whether it changed the value, so setting the "cpu" it already holds gives
    // false and calls no observer.
    EXPECT_FALSE(name.set("cpu"));
    EXPECT_TRUE(name.set("gpu"));
    name = "gpu";
    name = "disk";
    EXPECT_EQ(seen, (std::vector<std::string>{"gpu", "disk"}));
    EXPECT_EQ(name.value(), "disk");
}

TEST(ObservableTest, ObserversRunInSubscriptionOrderUntilTheirTokenEnds) {
    Observable<int> value(0);
    std::vector<std::string> calls;
    auto first = value.subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
    std::optional<ObservationToken> second = value.subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    value = 1;
    second.reset();  // destroying the token ends the observation
    value = 2;
    first.cancel();
    value = 3;
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

TEST(ObservableTest, AnObserverMayCancelAnotherWhileBeingNotified) {
    Observable<int> value(0);
    int laterCalls = 0;
    ObservationToken later;
    // The canceller was subscribed first, so it runs first and ends the later observation before
    // that observer's turn comes.
    auto canceller = value.subscribe([&](int) { later.cancel(); });
    later = value.subscribe([&](int) { ++laterCalls; });
    value = 1;
    EXPECT_EQ(laterCalls, 0);
}

TEST(ObservableTest, TokensMayOutliveTheProperty) {
    ObservationToken token;
    int calls = 0;
    {
        auto value = std::make_unique<Observable<int>>(0);
        token = value->subscribe([&](int) { ++calls; });
        *value = 5;
    }
    token.cancel();  // the property is gone: nothing to do, nothing to crash
    EXPECT_EQ(calls, 1);
}

TEST(ObservableTest, AnObserverMayDestroyThePropertyWhileBeingNotified) {
    auto value = std::make_unique<Observable<int>>(0);
    int secondCalls = 0;
    // This observer destroys the property during its own notification, and the second observer
    // must not be called after that.
    auto first = value->subscribe([&](int) { value.reset(); });
    auto second = value->subscribe([&](int) { ++secondCalls; });
    value->set(1);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(secondCalls, 0);
}

}  // namespace
}  // namespace corvane
