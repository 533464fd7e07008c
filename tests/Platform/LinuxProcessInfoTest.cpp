/*
 * Checks LinuxProcessInfo's reads of /proc entries, first against a scratch tree for process 10
 * and then against live children. Within a collection opened by beginCollection, taskInfo reads
 * the stat and later calls for the same PID reuse it. The executable path is kept while the stat's
 * start time, code and stack addresses and command name stay the same. The status is kept while
 * processor time, thread count and start stay the same, up to a ten-collection limit. The live
 * tests cover descriptors kept open between collections, a descriptor budget, and running out of
 * descriptors.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/Linux/LinuxProcessInfo.h"
#include "tests/Platform/ScratchTree.h"
#include "tests/Platform/SleepingChild.h"

namespace corvane {
namespace {

using testing::ScratchTree;
using testing::SleepingChild;

// The stat flag that marks a kernel thread; with it set, the tests expect no executable or memory
// reads.
constexpr uint64_t kernelThreadFlag = 0x00200000;

// The fields of one /proc/<pid>/stat line that the backend reads.
struct StatLine {
    std::string comm = "worker";
    uint64_t flags = 0x00400100;
    uint64_t utime = 5;
    int threads = 2;
    uint64_t start = 1000;
    // The code and stack addresses, together with start and comm, are what the executable-path
    // tests vary to tell one image from another.
    uint64_t startCode = 0x5000;
    uint64_t endCode = 0x6000;
    uint64_t startStack = 0x7ffd0000;

    // Places each field at its position in the stat line, with fixed values for the fields these
    // tests do not vary.
    std::string text() const {
        const auto n = [](auto value) { return std::to_string(value); };
        return "10 (" + comm + ") S 1 10 10 0 -1 " + n(flags) + " 0 0 0 0 " + n(utime) + " 7 0 0 20 0 " + n(threads) +
               " 0 " + n(start) + " 1000000 3 18446744073709551615 " + n(startCode) + " " + n(endCode) + " " +
               n(startStack) + " 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0\n";
    }
};

// Process 10 in a fixture tree, whose files a test rewrites between reads.
class LinuxProcessInfoTreeTest : public ::testing::Test {
protected:
    // Process 10 starts with a stat, a status for uid 1000 with 100 kB RssAnon and 20 kB swap, io
    // counters and an exe link.
    void SetUp() override {
        tree.write("/proc/stat", "cpu  1 2 3 4\nbtime 1700000000\n");
        writeStat();
        writeStatus(1000);
        tree.write("/proc/10/io", "rchar: 1\nread_bytes: 4096\nwrite_bytes: 8192\n");
        link("/usr/bin/worker");
    }

    void writeStat() { tree.write("/proc/10/stat", line.text()); }
    void writeStatus(uint32_t uid, const std::string& memory = "RssAnon:\t100 kB\nVmSwap:\t20 kB\n") {
        const auto id = std::to_string(uid);
        tree.write("/proc/10/status", "Name:\tworker\nUid:\t" + id + "\t" + id + "\t" + id + "\t" + id + "\n" + memory);
    }
    void link(const std::string& target) {
        // The old link is removed first, because create_symlink fails when the path already
        // exists.
        const auto exe = std::filesystem::path(tree.root()) / "proc/10/exe";
        std::filesystem::remove(exe);
        std::filesystem::create_symlink(target, exe);
    }
    // One collection's reads of a row: the scan, then who it is, its usage and path.
    std::optional<std::string> row(LinuxProcessInfo& reader) {
        // taskInfo comes first so that the later calls in the same collection can reuse its stat.
        reader.beginCollection();
        EXPECT_TRUE(reader.taskInfo(10));
        EXPECT_TRUE(reader.taskAllInfo(10));
        EXPECT_TRUE(reader.resourceUsage(10));
        return reader.path(10);
    }

    ScratchTree tree;
    StatLine line;
    LinuxProcessInfo info{FileTree(tree.root()), 100, 4096};
};

TEST_F(LinuxProcessInfoTreeTest, TheCombinedRecordTakesTheStatTheCollectionReadBefore) {
    info.beginCollection();
    EXPECT_EQ(info.taskInfo(10)->threadCount, 2);
    line.threads = 5;
    writeStat();
    // taskAllInfo reuses the stat that taskInfo read in this collection, so the thread count
    // written in between is not seen.
    EXPECT_EQ(info.taskAllInfo(10)->task.threadCount, 2);  // the scan's reading, moments old

    // A collection that has not read the stat yet reads it.
    info.beginCollection();
    EXPECT_EQ(info.taskAllInfo(10)->task.threadCount, 5);

    // Outside any collection every call reads.
    LinuxProcessInfo plain{FileTree(tree.root()), 100, 4096};
    EXPECT_EQ(plain.taskInfo(10)->threadCount, 5);
    line.threads = 6;
    writeStat();
    EXPECT_EQ(plain.taskAllInfo(10)->task.threadCount, 6);
}

TEST_F(LinuxProcessInfoTreeTest, TheExecutablePathIsKeptWhileTheImageIsTheSame) {
    struct Case {
        const char* name;
        std::function<void(StatLine&)> change;  // between the two collections
        bool readAgain;
    };
    const Case cases[] = {
        {"nothing changed", [](StatLine&) {}, false},
        {"processor time and threads move",
         [](StatLine& s) {
             s.utime += 100;
             s.threads = 9;
         },
         false},
        {"another process under the PID", [](StatLine& s) { s.start += 1; }, true},
        {"exec: other code", [](StatLine& s) { s.startCode += 0x1000; }, true},
        {"exec: other end of code", [](StatLine& s) { s.endCode += 0x10; }, true},
        {"exec: other stack", [](StatLine& s) { s.startStack -= 0x1000; }, true},
        {"renamed", [](StatLine& s) { s.comm = "other"; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line = StatLine{};
        writeStat();
        link("/usr/bin/worker");
        LinuxProcessInfo reader{FileTree(tree.root()), 100, 4096};
        // The first row reads the link once. The second row sees the replaced link only if the
        // stat change counts as a new image.
        EXPECT_EQ(row(reader), "/usr/bin/worker");
        link("/usr/bin/replaced");
        c.change(line);
        writeStat();
        const auto path = row(reader);
        EXPECT_EQ(path, c.readAgain ? "/usr/bin/replaced" : "/usr/bin/worker");
        // executableReads counts link reads, which shows whether the kept path was used.
        EXPECT_EQ(reader.executableReads(), c.readAgain ? 2u : 1u);
        // The name follows the path it was given.
        reader.beginCollection();
        // bsd.name is expected to be the last component of the path.
        EXPECT_EQ(reader.taskAllInfo(10)->bsd.name, c.readAgain ? "replaced" : "worker");
    }
}

TEST_F(LinuxProcessInfoTreeTest, AnExecutableIsReadEveryTimeWhenTheAddressesAreHidden) {
    // Without leave to trace the process the kernel shows no addresses: an exec
    // could not be told, so nothing is kept.
    line.startCode = line.endCode = 1;
    line.startStack = 0;
    writeStat();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row(info), "/usr/bin/worker");
    // Three rows give three link reads, because nothing is kept.
    EXPECT_EQ(info.executableReads(), 3u);
    link("/usr/bin/replaced");
    EXPECT_EQ(row(info), "/usr/bin/replaced");
}

TEST_F(LinuxProcessInfoTreeTest, AKeptExecutableIsReadAgainAfterThirtyCollections) {
    // Thirty rows share one read, and the thirty-first collection reads the link again.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(row(info), "/usr/bin/worker");
    EXPECT_EQ(info.executableReads(), 1u);
    // The link target gains a suffix, and the path is expected to show it verbatim.
    link("/usr/bin/worker (deleted)");
    EXPECT_EQ(row(info), "/usr/bin/worker (deleted)");
    EXPECT_EQ(info.executableReads(), 2u);
}

TEST_F(LinuxProcessInfoTreeTest, KernelThreadsReadNoLinkNoMemoryAndTheirUserOnce) {
    // Sets the kernel thread bit and leaves the status without memory lines.
    line.flags |= kernelThreadFlag;
    writeStat();
    writeStatus(0, "");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        info.beginCollection();
        ASSERT_TRUE(info.taskInfo(10));
        const auto all = info.taskAllInfo(10);
        ASSERT_TRUE(all);
        EXPECT_EQ(all->bsd.uid, 0u);
        EXPECT_EQ(all->bsd.name, "");  // the command name stands in
        EXPECT_EQ(info.path(10), std::nullopt);
        const auto usage = info.resourceUsage(10);
        ASSERT_TRUE(usage);
        // With no memory read the footprint is 0, but the io counters are still read.
        EXPECT_EQ(usage->physFootprint, 0u);
        EXPECT_EQ(usage->diskBytesRead, 4096u);
    }
    EXPECT_EQ(info.executableReads(), 0u);
    // The status is read only once over three collections.
    EXPECT_EQ(info.statusReads(), 1u);

    // Another kernel thread under the same PID is read anew.
    line.start += 50;
    writeStat();
    writeStatus(7, "");
    info.beginCollection();
    info.taskInfo(10);
    // A new start time means a new process, so the status is read again and gives uid 7.
    EXPECT_EQ(info.taskAllInfo(10)->bsd.uid, 7u);
    EXPECT_EQ(info.statusReads(), 2u);

    // A process of its own reads its status (user and footprint) for its row.
    line.flags &= ~kernelThreadFlag;
    writeStat();
    writeStatus(1000);
    EXPECT_EQ(row(info), "/usr/bin/worker");
    EXPECT_EQ(info.statusReads(), 3u);
    info.beginCollection();
    info.taskInfo(10);
    // RssAnon 100 kB plus VmSwap 20 kB gives a footprint of 120 kB, in bytes.
    EXPECT_EQ(info.resourceUsage(10)->physFootprint, 120u * 1024);
}

TEST_F(LinuxProcessInfoTreeTest, AStatusIsReadAgainOnlyWhenTheStatReadsOtherwise) {
    struct Case {
        const char* name;
        std::function<void(StatLine&)> change;  // between the two collections
        bool readAgain;
    };
    const Case cases[] = {
        {"nothing moved", [](StatLine&) {}, false},
        {"processor time moved", [](StatLine& s) { s.utime += 1; }, true},
        {"a thread more", [](StatLine& s) { s.threads += 1; }, true},
        {"another process under the PID", [](StatLine& s) { s.start += 1; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line = StatLine{};
        writeStat();
        writeStatus(1000);
        LinuxProcessInfo reader{FileTree(tree.root()), 100, 4096};
        EXPECT_EQ(row(reader), "/usr/bin/worker");
        EXPECT_EQ(reader.statusReads(), 1u);

        // The status says something new; it is seen when the stat moved too.
        writeStatus(1001, "RssAnon:\t300 kB\nVmSwap:\t0 kB\n");
        c.change(line);
        writeStat();
        reader.beginCollection();
        ASSERT_TRUE(reader.taskInfo(10));
        const auto all = reader.taskAllInfo(10);
        ASSERT_TRUE(all);
        const auto usage = reader.resourceUsage(10);
        ASSERT_TRUE(usage);
        EXPECT_EQ(all->bsd.uid, c.readAgain ? 1001u : 1000u);
        // 300 kB comes from the rewritten status only if it was read again; otherwise the kept 120
        // kB stays.
        EXPECT_EQ(usage->physFootprint, (c.readAgain ? 300u : 120u) * 1024);
        EXPECT_EQ(usage->diskBytesRead, 4096u) << "the storage counters are read every time";
        EXPECT_EQ(reader.statusReads(), c.readAgain ? 2u : 1u);

        // A status that must be read and cannot be fails the row.
        std::filesystem::remove(std::filesystem::path(tree.root()) / "proc/10/status");
        // Advancing utime forces a status read, which fails because the file is gone.
        line.utime += 1;
        writeStat();
        reader.beginCollection();
        ASSERT_TRUE(reader.taskInfo(10));
        // taskInfo still succeeds because it needs only the stat.
        EXPECT_FALSE(reader.taskAllInfo(10));
    }
}

// A root process that has used its privileges can take another user with
// setresuid and leave every figure of its stat as it was.
TEST_F(LinuxProcessInfoTreeTest, AStatusIsReadAgainAfterTenCollectionsWhenTheStatStaysTheSame) {
    struct Row {
        uint32_t uid;
        uint64_t footprint;
    };
    const auto rowFacts = [&] {
        info.beginCollection();
        EXPECT_TRUE(info.taskInfo(10));
        const auto all = info.taskAllInfo(10);
        const auto usage = info.resourceUsage(10);
        EXPECT_TRUE(all && usage);
        return Row{all ? all->bsd.uid : 0, usage ? usage->physFootprint : 0};
    };
    EXPECT_EQ(rowFacts().uid, 1000u);
    writeStatus(65534, "RssAnon:\t300 kB\nVmSwap:\t0 kB\n");
    // Collections 2 to 10 keep the status, although the file has changed.
    for (int collection = 2; collection <= 10; ++collection) {
        SCOPED_TRACE(collection);
        const Row row = rowFacts();
        EXPECT_EQ(row.uid, 1000u);
        EXPECT_EQ(row.footprint, 120u * 1024);
    }
    EXPECT_EQ(info.statusReads(), 1u);
    // The eleventh collection reads the status again.
    const Row row = rowFacts();
    EXPECT_EQ(row.uid, 65534u);
    EXPECT_EQ(row.footprint, 300u * 1024);
    EXPECT_EQ(info.statusReads(), 2u);
}

TEST_F(LinuxProcessInfoTreeTest, StatLinesOfEveryLength) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<int32_t> threads;  // absent: unreadable
        bool kernelThread;
    };
    // The command name contains ") " and a space, so the parser must take the name up to the last
    // closing parenthesis.
    const std::string head = "10 (a b) c) S 1 10 10 0 -1 ";
    const Case cases[] = {
        {"up to the resident size", head + "4194560 0 0 0 0 5 7 0 0 20 0 3 0 1000 100 3\n", 3, false},
        {"one field short", head + "4194560 0 0 0 0 5 7 0 0 20 0 3 0 1000 100\n", std::nullopt, false},
        {"a kernel thread's", head + "2129984 0 0 0 0 5 7 0 0 20 0 1 0 1000 0 0 18446744073709551615 0 0 0\n", 1,
         true},
        {"unreadable flags", head + "x 0 0 0 0 5 7 0 0 20 0 4 0 1000 100 3 1 2 3 4\n", 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.write("/proc/10/stat", c.text);
        LinuxProcessInfo reader{FileTree(tree.root()), 100, 4096};
        reader.beginCollection();
        const auto task = reader.taskInfo(10);
        ASSERT_EQ(task.has_value(), c.threads.has_value());
        if (!task) continue;
        EXPECT_EQ(task->threadCount, *c.threads);
        const auto all = reader.taskAllInfo(10);
        ASSERT_TRUE(all);
        EXPECT_EQ(all->bsd.comm, "a b) c");
        // A kernel thread's row reads no link, and a flags field that cannot be read is treated as
        // not a kernel thread.
        EXPECT_EQ(reader.executableReads(), c.kernelThread ? 0u : 1u);
    }
}

// ---------------------------------------------------------------------------
// This machine's /proc

std::string ownExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

TEST(LinuxProcessInfoLiveTest, KeptDescriptorsFollowTheProcessUntilItEnds) {
    // Two live children, so two stats are kept open.
    SleepingChild child, other;
    ASSERT_TRUE(child.started() && other.started());
    const int32_t pid = child.pid();
    LinuxProcessInfo info;
    info.beginCollection();
    ASSERT_TRUE(info.taskInfo(pid));
    ASSERT_TRUE(info.taskInfo(other.pid()));
    EXPECT_EQ(info.keptDescriptors(), 2u);  // each stat
    const auto all = info.taskAllInfo(pid);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->bsd.parentPID, ::getpid());
    EXPECT_TRUE(info.resourceUsage(pid));
    EXPECT_EQ(info.path(pid), ownExecutable());
    // The row's status and io add two kept descriptors.
    EXPECT_EQ(info.keptDescriptors(), 4u);  // and the row's status and io

    // Not a row in the next collection: status and io are let go after it;
    // not read at all: the stat is let go too.
    info.beginCollection();
    EXPECT_TRUE(info.taskInfo(pid));
    // The status and io opened in the previous collection stay open until this collection ends.
    EXPECT_EQ(info.keptDescriptors(), 4u);
    info.beginCollection();
    // Only the child's stat remains, because the other child was not read and the child was not a
    // row in the last collection.
    EXPECT_EQ(info.keptDescriptors(), 1u);
    EXPECT_TRUE(info.taskInfo(pid));

    // Sampling stops: nothing stays open, and the next collection opens again.
    info.releaseKept();
    EXPECT_EQ(info.keptDescriptors(), 0u);
    info.beginCollection();
    EXPECT_TRUE(info.taskInfo(pid));
    EXPECT_EQ(info.keptDescriptors(), 1u);

    // A process that ended fails its kept read and gives its descriptor back.
    child.end();
    // The kept stat descriptor fails once the child is gone, which gives nullopt and closes the
    // descriptor.
    EXPECT_EQ(info.taskInfo(pid), std::nullopt);
    EXPECT_EQ(info.keptDescriptors(), 0u);
}

TEST(LinuxProcessInfoLiveTest, ReadsAreTheSameWhateverTheDescriptorBudget) {
    SleepingChild first, second;
    ASSERT_TRUE(first.started() && second.started());
    // A budget of zero keeps nothing, a budget of one keeps a single descriptor, and the third is
    // the default. Reads must agree under all three.
    for (const size_t budget : {size_t{0}, size_t{1}, LinuxProcessInfo::defaultDescriptorBudget()}) {
        SCOPED_TRACE(budget);
        LinuxProcessInfo info;
        info.setDescriptorBudget(budget);
        for (int collection = 0; collection < 3; ++collection) {
            info.beginCollection();
            for (const int32_t pid : {first.pid(), second.pid()}) {
                ASSERT_TRUE(info.taskInfo(pid));
                const auto all = info.taskAllInfo(pid);
                ASSERT_TRUE(all);
                EXPECT_EQ(all->bsd.parentPID, ::getpid());
                EXPECT_EQ(all->bsd.uid, static_cast<uint32_t>(::geteuid()));
                EXPECT_TRUE(info.resourceUsage(pid));
                EXPECT_EQ(info.path(pid), ownExecutable());
            }
            // The count of kept descriptors never exceeds the budget that was set.
            EXPECT_LE(info.keptDescriptors(), budget);
        }
    }
}

// The lowest descriptor number free in this process.
int lowestFreeDescriptor() {
    // dup returns the lowest free number, and closing it at once leaves the table as it was. On
    // failure it gives -1.
    const int fd = ::dup(0);
    if (fd >= 0) ::close(fd);
    return fd;
}

TEST(LinuxProcessInfoLiveTest, RunningOutOfDescriptorsLetsTheKeptOnesGo) {
    std::vector<std::unique_ptr<SleepingChild>> children;
    for (int i = 0; i < 16; ++i) children.push_back(std::make_unique<SleepingChild>());
    LinuxProcessInfo info;
    info.setDescriptorBudget(1000);
    info.beginCollection();
    ASSERT_TRUE(info.taskInfo(::getpid()));  // /proc is open from here on

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowestFreeDescriptor() + 4);  // room for at most four more
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    bool allRead = true;
    // The && short-circuits, so after one failure the remaining children are not read.
    for (const auto& child : children) allRead = allRead && info.taskInfo(child->pid()).has_value();
    // Taken before the limit is restored, so they show the state under the low limit.
    const size_t kept = info.keptDescriptors();
    const size_t budget = info.descriptorBudget();
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_TRUE(allRead);  // every process read, kept or not
    // Hitting the limit is expected to lower the budget below the 1000 that was set.
    EXPECT_LT(budget, 1000u);
    EXPECT_LE(kept, budget);
    info.beginCollection();
    // With the limit restored, every child reads again in a new collection.
    for (const auto& child : children) EXPECT_TRUE(info.taskInfo(child->pid()));
}

// Replaces the child's image by `sleep` when told to, through a pipe.
TEST(LinuxProcessInfoLiveTest, AnExecIsSeenAtTheNextCollection) {
    int go[2], execed[2];
    ASSERT_EQ(::pipe(go), 0);
    // O_CLOEXEC on execed makes the exec close the child's write end, which the parent then sees
    // as end of file.
    ASSERT_EQ(::pipe2(execed, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(go[1]);
        ::close(execed[0]);
        char byte = 0;
        // The child waits for a byte on go before the exec. If the read or the exec fails, it
        // exits with 127.
        if (::read(go[0], &byte, 1) == 1) ::execl("/bin/sleep", "sleep", "1000", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(go[0]);
    ::close(execed[1]);
    LinuxProcessInfo info;
    info.beginCollection();
    ASSERT_TRUE(info.taskInfo(pid));
    ASSERT_TRUE(info.taskAllInfo(pid));
    EXPECT_EQ(info.path(pid), ownExecutable());

    // The exec closes the child's end of `execed`: the read sees its end.
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(::read(execed[0], &byte, 1), 0);
    info.beginCollection();
    ASSERT_TRUE(info.taskInfo(pid));
    const auto all = info.taskAllInfo(pid);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->bsd.name, "sleep");
    // canonical resolves /bin/sleep through any links, as the exe link does.
    EXPECT_EQ(info.path(pid), std::filesystem::canonical("/bin/sleep").string());

    ::close(go[1]);
    ::close(execed[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace corvane
