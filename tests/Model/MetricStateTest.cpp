/*
 * Tests for the metric failure and state types and for the clock helpers behind timestamped
 * values. A MetricFailure has a kind that decides its short label and whether it is permanent,
 * plus the text it was made with. A MetricState<T> holds either a value or a failure and is read
 * through isAvailable, value, failure, valueOr and map. Monotonic::now can be replaced by a test
 * clock, which Timestamped::age and Monotonic::seconds then read. A test that sets the override
 * must clear it at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Model/Timestamped.h"

namespace corvane {
namespace {

// Each factory gives a fixed short label, and the message is the text it was given; pending takes
// none and reports the collecting text. Only unsupported is permanent.
TEST(MetricFailureTest, LabelsMessagesAndPermanence) {
    struct Case {
        MetricFailure failure;
        std::string_view shortLabel;
        std::string message;
        bool permanent;
    };
    const Case cases[] = {
        {MetricFailure::unsupported("no SMC"), "Unavailable", "no SMC", true},
        {MetricFailure::failed(""), "No reading", "", false},
        {MetricFailure::denied("nope"), "No access", "nope", false},
        {MetricFailure::pending(), "Collecting…", "Collecting…", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.shortLabel(), c.shortLabel);
        EXPECT_EQ(c.failure.message(), c.message);
        EXPECT_EQ(c.failure.isPermanent(), c.permanent);
    }
    EXPECT_EQ(std::string(kCollectingText).size(), 13u);  // a single ellipsis character
}

// Equality needs the same kind and the same text, compared case by case ("x" differs from "X"),
// and the hash agrees for equal failures.
TEST(MetricFailureTest, EqualityIsByKindAndText) {
    EXPECT_NE(MetricFailure::failed("x"), MetricFailure::denied("x"));
    EXPECT_NE(MetricFailure::failed("x"), MetricFailure::failed("y"));
    EXPECT_EQ(MetricFailure::failed("x"), MetricFailure::failed("x"));
    EXPECT_EQ(MetricFailure::pending(), MetricFailure::pending());
    EXPECT_NE(MetricFailure::failed("x"), MetricFailure::failed("X"));
    std::hash<MetricFailure> hash;
    EXPECT_EQ(hash(MetricFailure::failed("x")), hash(MetricFailure::failed("x")));
}

// pending() equals a state built from the pending failure; value() is nullptr whenever there is no
// value, and failure() then points at the stored failure.
TEST(MetricStateTest, PendingIsAFailureThatIsNotPermanent) {
    const auto state = MetricState<int>::pending();
    EXPECT_EQ(state, MetricState<int>(MetricFailure::pending()));
    EXPECT_FALSE(state.isAvailable());
    EXPECT_FALSE(state.isPermanentlyUnavailable());
    EXPECT_EQ(state.value(), nullptr);
    ASSERT_NE(state.failure(), nullptr);
    EXPECT_EQ(*state.failure(), MetricFailure::pending());
}

// Permanence depends on the kind alone: unsupported is permanent whatever its text, even empty,
// and a held value never is.
TEST(MetricStateTest, PermanentlyUnavailableOnlyForUnsupported) {
    EXPECT_TRUE(MetricState<int>(MetricFailure::unsupported("")).isPermanentlyUnavailable());
    EXPECT_TRUE(MetricState<int>(MetricFailure::unsupported("any text")).isPermanentlyUnavailable());
    EXPECT_FALSE(MetricState<int>(MetricFailure::failed("x")).isPermanentlyUnavailable());
    EXPECT_FALSE(MetricState<int>(MetricFailure::denied("x")).isPermanentlyUnavailable());
    EXPECT_FALSE(MetricState<int>(7).isPermanentlyUnavailable());
    EXPECT_TRUE(MetricState<int>(7).isAvailable());
}

// On a failure the function is not called and the same failure moves into the new state type; on a
// value it runs once, and the result type follows the function (int times 2.5 gives double 10.0).
TEST(MetricStateTest, MapTransformsValuesOnlyAndExactlyOnce) {
    int calls = 0;
    const auto failure = MetricState<int>(MetricFailure::denied("why"));
    const auto mappedFailure = failure.map([&](int v) { ++calls; return std::to_string(v); });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(mappedFailure, MetricState<std::string>(MetricFailure::denied("why")));

    const auto mapped = MetricState<int>(4).map([&](int v) { ++calls; return v * 2.5; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mapped, MetricState<double>(10.0));
}

// The fallback is used only for a failure; a held 9 is returned as the value even though it
// matches the fallback.
TEST(MetricStateTest, ValueOrAndEquality) {
    EXPECT_EQ(MetricState<int>(MetricFailure::failed("x")).valueOr(9), 9);
    EXPECT_EQ(MetricState<int>(9).valueOr(9), 9);
    EXPECT_EQ(MetricState<int>(3).valueOr(9), 3);
    EXPECT_NE(MetricState<int>(3), MetricState<int>(MetricFailure::pending()));
    EXPECT_NE(MetricState<int>(3), MetricState<int>(4));
}

// seconds() keeps the fraction and the sign: -1500 ms gives -1.5, not a value rounded towards
// either side.
TEST(DurationTest, SecondsKeepTheSignOfTheRemainder) {
    using namespace std::chrono;
    EXPECT_DOUBLE_EQ(seconds(milliseconds(1500)), 1.5);
    EXPECT_DOUBLE_EQ(seconds(milliseconds(-1500)), -1.5);
    EXPECT_DOUBLE_EQ(seconds(Duration::zero()), 0.0);
    EXPECT_DOUBLE_EQ(seconds(durationFromSeconds(2.25)), 2.25);
}

// With now fixed at 100 s, a value stamped at 90 s is 10 s old. isStale is strict, so an age equal
// to the threshold is not stale. A future stamp gives a negative age, and Monotonic::seconds(97 s)
// measures back from now: 100 - 97 = 3.
TEST(MonotonicTest, OverrideDrivesNowAndAgeOfTimestampedValues) {
    Instant fake{std::chrono::seconds(100)};
    Monotonic::setTestOverride([&] { return fake; });
    const Timestamped<int> value(1, Instant{std::chrono::seconds(90)}, Date{});
    EXPECT_DOUBLE_EQ(seconds(value.age()), 10.0);
    EXPECT_FALSE(value.isStale(std::chrono::seconds(10)));  // exactly at the threshold
    EXPECT_TRUE(value.isStale(std::chrono::seconds(9)));
    const Timestamped<int> future(1, Instant{std::chrono::seconds(120)}, Date{});
    EXPECT_LT(seconds(future.age()), 0.0);
    EXPECT_FALSE(future.isStale(Duration::zero()));
    EXPECT_DOUBLE_EQ(Monotonic::seconds(Instant{std::chrono::seconds(97)}), 3.0);
    // Cleared so the following tests read the real clock again.
    Monotonic::clearTestOverride();
}

// Without an override, now() never goes backwards and lies after the clock's epoch.
TEST(MonotonicTest, RealClockAdvances) {
    const auto a = Monotonic::now();
    const auto b = Monotonic::now();
    EXPECT_LE(a, b);
    EXPECT_GT(a.time_since_epoch().count(), 0);
}

// Conversion floors rather than truncates: -0.5 s gives -1, not 0, and 59.9 s gives 59.
TEST(MonotonicTest, UnixSecondsFloorBefore1970) {
    EXPECT_EQ(unixSeconds(dateFromUnixSeconds(-0.5)), -1);
    EXPECT_EQ(unixSeconds(dateFromUnixSeconds(59.9)), 59);
}

}  // namespace
}  // namespace corvane
