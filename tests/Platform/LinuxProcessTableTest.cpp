/*
 * Tests LinuxProcessTable against a fake /proc built in a ScratchTree, and then against this
 * machine. The `list` helper wraps listPIDs, which takes a buffer size in bytes and returns the
 * bytes it wrote, four per PID, setting errno when it fails. threadCount reads a process's status
 * file, and zoneCount("threads") reads /proc/loadavg. SharedListingTest replaces the Monotonic
 * clock with a value the test moves by hand. It starts SleepingChild processes to tell whether a
 * table was handed another table's earlier listing or listed afresh.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Platform/Linux/LinuxProcessTable.h"
#include "tests/Platform/ScratchTree.h"
#include "tests/Platform/SleepingChild.h"

namespace corvane {
namespace {

using testing::ScratchTree;
using testing::SleepingChild;

// Lists with a buffer of `room` entries; the PIDs written, or the errno of a failure.
struct Listing {
    // The raw listPIDs return: bytes written (a multiple of 4), or 0 or less on failure, as the
    // failure tests and the empty-user case show.
    int result = 0;
    int error = 0;
    std::vector<int32_t> pids;
};
Listing list(ProcessTable& table, uint32_t filter, uint32_t argument, size_t room) {
    std::vector<int32_t> buffer(room, -1);
    Listing listing;
    // Cleared first so that a call which succeeds leaves 0 here instead of a stale errno from
    // earlier code.
    errno = 0;
    // The size is in bytes: room 16 gives 64 bytes, enough for 16 four-byte PIDs.
    listing.result = table.listPIDs(filter, argument, buffer.data(), static_cast<int>(room * 4));
    listing.error = errno;
    // Bytes become entries: a result of 12 copies the first 3 PIDs.
    if (listing.result > 0) listing.pids.assign(buffer.begin(), buffer.begin() + listing.result / 4);
    // Sorted so expectations and the binary_search in `lists` don't depend on directory order.
    std::sort(listing.pids.begin(), listing.pids.end());
    return listing;
}

class LinuxProcessTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Writing a status file creates each process directory; 42 and 1000 are then overwritten
        // with the content the thread tests need.
        for (const char* pid : {"1", "42", "1000"}) tree.write(std::string("/proc/") + pid + "/status", "Name:\tx\n");
        tree.write("/proc/42/status", "Name:\tworker\nUmask:\t0022\nThreads:\t7\nVmRSS:\t100 kB\n");
        tree.write("/proc/1000/status", "Name:\tnothreads\n");
        // sys and 12abc are directories that are not wholly numeric, and self is a plain file;
        // none of them may appear in a listing.
        tree.makeDirectory("/proc/sys");
        tree.makeDirectory("/proc/12abc");
        tree.write("/proc/self", "not a process\n");
        // The fourth field, 3/193, is what zoneCount("threads") reads.
        tree.write("/proc/loadavg", "0.52 0.58 0.59 3/193 10229\n");
    }

    ScratchTree tree;
    // The table reads under the scratch root rather than the machine's root.
    LinuxProcessTable table{FileTree(tree.root())};
};

TEST_F(LinuxProcessTableTest, ListsTheNumericDirectories) {
    const auto listing = list(table, ProcessTable::allPIDs, 0, 16);
    // Three PIDs at 4 bytes each give 12.
    EXPECT_EQ(listing.result, 12);
    EXPECT_EQ(listing.pids, (std::vector<int32_t>{1, 42, 1000}));
}

TEST_F(LinuxProcessTableTest, AFullBufferComesBackExactlyFull) {
    const auto listing = list(table, ProcessTable::allPIDs, 0, 2);
    // With three processes and room for two, the call fills all 8 bytes and reports no shortfall.
    EXPECT_EQ(listing.result, 8);
    EXPECT_EQ(listing.pids.size(), 2u);
}

TEST_F(LinuxProcessTableTest, FiltersByTheDirectoryOwner) {
    // The scratch directories were made by this process, so all three are owned by its effective
    // user.
    const uint32_t me = static_cast<uint32_t>(::geteuid());
    EXPECT_EQ(list(table, ProcessTable::uidOnly, me, 16).pids, (std::vector<int32_t>{1, 42, 1000}));
    if (me != 0) GTEST_SKIP() << "handing a directory to another user needs root";
    // Changing a directory's owner needs root, hence the skip above; from here on `me` is 0.
    ASSERT_EQ(::chown((tree.root() + "/proc/42").c_str(), 4242, 4242), 0);
    EXPECT_EQ(list(table, ProcessTable::uidOnly, 0, 16).pids, (std::vector<int32_t>{1, 1000}));
    EXPECT_EQ(list(table, ProcessTable::uidOnly, 4242, 16).pids, (std::vector<int32_t>{42}));
    // Every process is listed without the filter, whoever owns it.
    EXPECT_EQ(list(table, ProcessTable::allPIDs, 4242, 16).pids, (std::vector<int32_t>{1, 42, 1000}));
    // A user without processes gives an empty listing, which is a failure.
    EXPECT_EQ(list(table, ProcessTable::uidOnly, 777, 16).result, 0);
}

TEST_F(LinuxProcessTableTest, ListingFailuresSetErrno) {
    struct Case {
        const char* name;
        uint32_t filter;
        size_t room;
        bool removeProc;
        int error;
    };
    // A missing /proc gives ENOENT, while an unknown filter value (9) and a zero-byte buffer give
    // EINVAL.
    const Case cases[] = {
        {"no /proc", ProcessTable::allPIDs, 16, true, ENOENT},
        {"unknown filter", 9, 16, false, EINVAL},
        {"no room", ProcessTable::allPIDs, 0, false, EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchTree other;
        // Keeping PID 7 means there is something to list, so the failure comes from the arguments
        // alone.
        if (!c.removeProc) other.write("/proc/7/status", "Threads:\t1\n");
        LinuxProcessTable otherTable{FileTree(other.root())};
        // At least one element, so data() points at real storage even when the size passed is 0.
        std::vector<int32_t> buffer(std::max<size_t>(c.room, 1));
        errno = 0;
        EXPECT_LT(otherTable.listPIDs(c.filter, 0, buffer.data(), static_cast<int>(c.room * 4)), 1);
        EXPECT_EQ(errno, c.error);
    }
}

TEST_F(LinuxProcessTableTest, ThreadCountsComeFromStatus) {
    // 7 comes from the "Threads:\t7" line written in SetUp.
    EXPECT_EQ(table.threadCount(42), 7);
    EXPECT_EQ(table.threadCount(1000), std::nullopt);  // no Threads: line
    EXPECT_EQ(table.threadCount(5), std::nullopt);     // no such process
    EXPECT_EQ(table.threadCount(0), std::nullopt);
}

TEST_F(LinuxProcessTableTest, TheThreadsZoneCountsSchedulingEntities) {
    // 193 is the number after the slash in "3/193"; the name must match exactly.
    EXPECT_EQ(table.zoneCount("threads"), 193);
    EXPECT_EQ(table.zoneCount("thread"), std::nullopt);
    EXPECT_EQ(table.zoneCount("tasks"), std::nullopt);
    // A field without a slash, a non-numeric count and an empty file each give no value.
    for (const char* broken : {"0.52 0.58 0.59 3 10229\n", "0.52 0.58 0.59 3/x 10229\n", ""}) {
        SCOPED_TRACE(broken);
        tree.write("/proc/loadavg", broken);
        EXPECT_EQ(table.zoneCount("threads"), std::nullopt);
    }
    tree.remove("/proc/loadavg");
    EXPECT_EQ(table.zoneCount("threads"), std::nullopt);
}

// Neither table reuses a listing over a scratch tree: each call sees the writes and removals made
// just before it, even for a table that never listed before.
TEST_F(LinuxProcessTableTest, TablesOverOtherTreesListAfreshEveryTime) {
    LinuxProcessTable other{FileTree(tree.root())};
    EXPECT_EQ(list(table, ProcessTable::allPIDs, 0, 16).pids, (std::vector<int32_t>{1, 42, 1000}));
    tree.write("/proc/77/status", "Threads:\t1\n");
    EXPECT_EQ(list(table, ProcessTable::allPIDs, 0, 16).pids, (std::vector<int32_t>{1, 42, 77, 1000}));
    tree.remove("/proc/42");
    EXPECT_EQ(list(other, ProcessTable::allPIDs, 0, 16).pids, (std::vector<int32_t>{1, 77, 1000}));
    EXPECT_EQ(list(table, ProcessTable::allPIDs, 0, 16).pids, (std::vector<int32_t>{1, 77, 1000}));
}

// Only valid on the sorted pids that `list` produces.
bool lists(const Listing& listing, int32_t pid) { return std::binary_search(listing.pids.begin(), listing.pids.end(), pid); }

// Tables over this machine's /proc, on a clock the test moves.
class SharedListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the member `now` at each call, so advancing `now` moves the table's
        // clock.
        Monotonic::setTestOverride([this] { return now; });
    }
    // Cleared so later tests see the real clock again.
    void TearDown() override { Monotonic::clearTestOverride(); }
    // 65536 entries (256 KiB) leaves room for every PID on the machine.
    Listing all(LinuxProcessTable& table) { return list(table, ProcessTable::allPIDs, 0, 65536); }

    Instant now = Monotonic::now();
    // Default-constructed tables read this machine's /proc.
    LinuxProcessTable first;
    LinuxProcessTable second;
};

TEST_F(SharedListingTest, ATableIsHandedAnotherTablesListingOnceWhileItIsYoung) {
    // This also gives the first table a listing that a second table can be handed.
    ASSERT_TRUE(lists(all(first), ::getpid()));
    SleepingChild child;
    ASSERT_TRUE(child.started());
    // The second table gets the first table's listing, taken before the child.
    EXPECT_FALSE(lists(all(second), child.pid()));
    // Neither table is handed a listing twice: both list afresh now.
    EXPECT_TRUE(lists(all(first), child.pid()));
    SleepingChild later;
    // The second table is handed the listing the first took just before, which was taken before
    // `later` started.
    EXPECT_FALSE(lists(all(second), later.pid()));  // the first table's new listing
    EXPECT_TRUE(lists(all(second), later.pid()));

    // A listing as old as the lifetime is not handed on.
    now += durationFromSeconds(0.1);
    SleepingChild latest;
    // Only 0.1 s has passed, so the first table is handed the second table's listing, taken before
    // `latest` started.
    EXPECT_FALSE(lists(all(first), latest.pid()));  // the second table's listing, 0.1 s old
    // The second table takes a new listing, and the first table could be handed it next.
    all(second);
    // Advancing by exactly listingLifetime makes that listing too old to hand on, so the first
    // table lists afresh and sees `last`.
    now += durationFromSeconds(LinuxProcessTable::listingLifetime);
    SleepingChild last;
    EXPECT_TRUE(lists(all(first), last.pid()));
}

TEST_F(SharedListingTest, AListingByUserFiltersTheSharedListing) {
    // The table's own effective user is the filter argument, so this process passes the filter.
    const uint32_t me = first.effectiveUserID();
    all(first);
    SleepingChild child;
    ASSERT_TRUE(child.started());
    const auto own = list(second, ProcessTable::uidOnly, me, 65536);
    EXPECT_TRUE(lists(own, ::getpid()));
    EXPECT_FALSE(lists(own, child.pid()));
    // The same listing serves the table's listing of every process, once.
    EXPECT_FALSE(lists(all(second), child.pid()));
    EXPECT_TRUE(lists(list(second, ProcessTable::uidOnly, me, 65536), child.pid()));
}

TEST_F(SharedListingTest, ABufferThatCameBackFullIsFilledFromTheSameListing) {
    // Room for one entry: the buffer comes back full at 4 bytes.
    const auto cut = list(first, ProcessTable::allPIDs, 0, 1);
    ASSERT_EQ(cut.result, 4);
    SleepingChild child;
    ASSERT_TRUE(child.started());
    // The next listing is filled from the same listing as the full buffer, so it predates the
    // child.
    const auto whole = all(first);
    EXPECT_FALSE(lists(whole, child.pid()));
    EXPECT_TRUE(lists(whole, ::getpid()));
    EXPECT_TRUE(lists(all(first), child.pid()));
}

TEST(LinuxProcessTableLiveTest, ReadsThisMachine) {
    LinuxProcessTable table;
    EXPECT_EQ(table.effectiveUserID(), static_cast<uint32_t>(::geteuid()));
    const auto all = list(table, ProcessTable::allPIDs, 0, 65536);
    ASSERT_GT(all.result, 0);
    EXPECT_TRUE(std::binary_search(all.pids.begin(), all.pids.end(), ::getpid()));
    const auto own = list(table, ProcessTable::uidOnly, table.effectiveUserID(), 65536);
    EXPECT_TRUE(std::binary_search(own.pids.begin(), own.pids.end(), ::getpid()));
    // The two listings are taken at different moments, so the user's listing may exceed the full
    // one by a few processes.
    EXPECT_LE(own.pids.size(), all.pids.size() + 16);  // processes come and go between the two listings
    // value_or(0) turns a missing count into a failure.
    EXPECT_GE(table.threadCount(::getpid()).value_or(0), 1);
    EXPECT_GE(table.zoneCount("threads").value_or(0), 1);
}

}  // namespace
}  // namespace corvane
