#include "CorvaneKit/Platform/Linux/NetlinkChangeWatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/Platform/AnnouncementPair.h"

namespace corvane {
namespace {

using testing::AnnouncementPair;

TEST(NetlinkChangeWatchTest, AnswersChangedFirstThenOnlyAfterAnAnnouncement) {
    AnnouncementPair pair;
    auto watch = pair.watch();
    ASSERT_TRUE(watch.isListening());
    EXPECT_TRUE(watch.changed());  // nothing read yet
    EXPECT_FALSE(watch.changed());
    EXPECT_FALSE(watch.changed());

    pair.announce();
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.changed());  // drained

    // A burst is one change, and the watch drains all of it in one look.
    pair.announce();
    pair.announce();
    pair.announce();
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.changed());

    // Announcements that arrive before the first look still answer once.
    AnnouncementPair early;
    early.announce();
    auto earlyWatch = early.watch();
    EXPECT_TRUE(earlyWatch.changed());
    EXPECT_FALSE(earlyWatch.changed());
}

TEST(NetlinkChangeWatchTest, WithoutAUsableSocketEveryLookAnswersChanged) {
    NetlinkChangeWatch none;
    EXPECT_FALSE(none.isListening());
    EXPECT_TRUE(none.changed());
    EXPECT_TRUE(none.changed());

    // A descriptor that cannot receive (a pipe is no socket): the watch gives
    // it up and answers changed from then on.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    auto broken = NetlinkChangeWatch::overDescriptor(ends[0]);
    EXPECT_TRUE(broken.changed());
    EXPECT_FALSE(broken.isListening());
    EXPECT_TRUE(broken.changed());
    ::close(ends[1]);

    // A moved-from watch has nothing left to listen on.
    AnnouncementPair pair;
    auto first = pair.watch();
    EXPECT_TRUE(first.changed());
    NetlinkChangeWatch second = std::move(first);
    EXPECT_FALSE(second.changed());  // the look already taken moves along
    EXPECT_TRUE(first.changed());    // NOLINT(bugprone-use-after-move)
}

// Live: this machine's routing socket can be joined to the announcement groups.
TEST(NetlinkChangeWatchTest, ListensOnThisMachine) {
    NetlinkChangeWatch watch(NetlinkChangeWatch::linkGroup | NetlinkChangeWatch::ipv4AddressGroup |
                             NetlinkChangeWatch::ipv6AddressGroup);
    if (!watch.isListening()) GTEST_SKIP() << "no routing netlink socket here";
    EXPECT_TRUE(watch.changed());
}

}  // namespace
}  // namespace corvane
