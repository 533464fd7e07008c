// SIGTERM, SIGINT and SIGHUP reach the event loop as calls, one per signal, in
// the order they came, instead of ending the process on the spot.
#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "Rezavodi/App/TerminationSignals.h"
#include "tests/Support/EventLoopPoll.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

TEST(TerminationSignals, EachSignalBecomesACallFromTheEventLoop) {
    qtTestApplication();
    std::vector<int> heard;
    TerminationSignals signalsHeard([&](int signal) { heard.push_back(signal); });
    ASSERT_TRUE(signalsHeard.isInstalled());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(std::raise(signal), 0);
        // Nothing runs inside the handler: the call waits for the loop.
        EXPECT_TRUE(heard.empty() || heard.back() != signal);
        EXPECT_TRUE(testing::pollUntil(5, [&] { return !heard.empty() && heard.back() == signal; }));
    }
    EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

}  // namespace
}  // namespace corvane
