#include <gtest/gtest.h>

#include "CorvaneKit/Platform/Linux/LinuxNetworkStateStore.h"

namespace corvane {
namespace {

TEST(LinuxNetworkStateStoreTest, ThePrimaryInterfaceCarriesTheBestDefaultRoute) {
    LinuxNetworkStateStore store(FileTree(CORVANE_TEST_FIXTURES "/network"));
    const auto session = store.open("com.corvane.network");
    ASSERT_NE(session, nullptr);
    // IPv4: the lowest metric wins; a default route that is not up does not count.
    EXPECT_EQ(session->primaryInterface(GlobalEntity::ipv4), "wlan0");
    // IPv6: the lowest metric wins; the rejecting route on lo does not count.
    EXPECT_EQ(session->primaryInterface(GlobalEntity::ipv6), "eth0");
}

TEST(LinuxNetworkStateStoreTest, NoTablesNoPrimaryInterface) {
    LinuxNetworkStateStore store(FileTree(CORVANE_TEST_FIXTURES "/network/nowhere"));
    const auto session = store.open("com.corvane.network");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->primaryInterface(GlobalEntity::ipv4), std::nullopt);
    EXPECT_EQ(session->primaryInterface(GlobalEntity::ipv6), std::nullopt);
}

}  // namespace
}  // namespace corvane
