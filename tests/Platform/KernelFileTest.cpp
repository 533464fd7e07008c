#include "CorvaneKit/Platform/Linux/KernelFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

using testing::ScratchTree;

// Files of an ordinary file system are opened afresh at each read: a file
// rewritten, replaced by another, removed or put back is read as it is now.
TEST(KernelFileTest, AnOrdinaryFileIsReadAsItIsNow) {
    ScratchTree tree;
    tree.write("/proc/stat", "first\n");
    KernelFile file(FileTree(tree.root()), "/proc/stat");
    std::string text;
    ASSERT_TRUE(file.readInto(text));
    EXPECT_EQ(text, "first\n");

    tree.write("/proc/stat", "second, longer than the first\n");
    ASSERT_TRUE(file.readInto(text));
    EXPECT_EQ(text, "second, longer than the first\n");

    // Replaced by rename: a kept descriptor would still read the old file.
    tree.write("/proc/stat.new", "third\n");
    std::filesystem::rename(tree.root() + "/proc/stat.new", tree.root() + "/proc/stat");
    ASSERT_TRUE(file.readInto(text));
    EXPECT_EQ(text, "third\n");

    tree.remove("/proc/stat");
    EXPECT_FALSE(file.readInto(text));
    EXPECT_EQ(text, "");
    tree.write("/proc/stat", "back\n");
    ASSERT_TRUE(file.readInto(text));
    EXPECT_EQ(text, "back\n");
}

TEST(KernelFileTest, ALargeFileIsReadWhole) {
    ScratchTree tree;
    const std::string large(3 * 4096 + 17, 'x');
    tree.write("/proc/vmstat", large);
    KernelFile file(FileTree(tree.root()), "/proc/vmstat");
    std::string text;
    ASSERT_TRUE(file.readInto(text));
    EXPECT_EQ(text, large);
    ASSERT_TRUE(file.readInto(text));  // and again, into the grown buffer
    EXPECT_EQ(text, large);

    KernelText kept;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(file.readInto(kept));
        EXPECT_EQ(textOf(kept), large);
    }
}

// A buffer read into again and again is grown for each read without being
// filled first: past the text it still holds what it held before, where a
// buffer zeroed to its capacity at every read would cost more than the text.
TEST(KernelFileTest, AReadWritesNoBytePastTheText) {
    ScratchTree tree;
    const std::string stat = "cpu  4 3 2 1\ncpu0 4 3 2 1\n";
    tree.write("/proc/stat", stat);
    KernelFile file(FileTree(tree.root()), "/proc/stat", KernelFile::Text::whole);
    KernelText text(8192, '#');
    const char* storage = text.data();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(file.readInto(text));
        EXPECT_EQ(textOf(text), stat);
    }
    text.resize(8192);  // grows back over the same bytes, writing none of them
    ASSERT_EQ(text.data(), storage) << "read in place, without a new allocation";
    EXPECT_EQ(std::string_view(text.data() + stat.size(), text.size() - stat.size()),
              std::string(text.size() - stat.size(), '#'));

    KernelText none(16, '#');
    EXPECT_FALSE(KernelFile(FileTree(tree.root()), "/proc/missing").readInto(none));
    EXPECT_TRUE(none.empty());
}

// Live: a kept procfs file, reread from its start, gives what a fresh open gives.
TEST(KernelFileTest, AKeptProcFileIsGeneratedAfreshAtEachRead) {
    const FileTree root;
    KernelFile file(root, "/proc/self/stat");
    std::string kept;
    ASSERT_TRUE(file.readInto(kept));
    ASSERT_TRUE(file.readInto(kept));
    // "pid (comm) state …": the same process as a fresh open reads.
    const auto fresh = root.read("/proc/self/stat");
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(kept.substr(0, kept.find(')')), fresh->substr(0, fresh->find(')')));

    // /proc/self/io counts this process's reads: a second read must see the
    // first one counted, which a cached text would not.
    KernelFile io(root, "/proc/self/io");
    std::string first, second;
    if (!io.readInto(first)) GTEST_SKIP() << "no /proc/self/io here";
    ASSERT_TRUE(io.readInto(second));
    EXPECT_NE(first, second);  // rchar grew by the first read
}

// Live: a kept file read as one whole text gives what a full read gives, for a
// procfs file of a single record and a sysfs attribute, again and again.
TEST(KernelFileTest, AKeptWholeTextIsReadCompletely) {
    const FileTree root;
    for (const char* path : {"/proc/version", "/proc/self/status", "/sys/devices/system/cpu/present"}) {
        SCOPED_TRACE(path);
        const auto full = root.read(path);
        if (!full) continue;
        KernelFile file(root, path, KernelFile::Text::whole);
        std::string text;
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(file.readInto(text));
            // status names this process and ends with its last line, whatever changed between.
            EXPECT_EQ(text.substr(0, 40), full->substr(0, 40));
            EXPECT_EQ(text.size() > 0 ? text.back() : '\0', '\n');
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(full->begin(), full->end(), '\n'));
        }
    }
}

// Live: an open per-process file read as one whole text is complete too.
TEST(KernelFileTest, AWholeTextDescriptorIsReadCompletely) {
    for (const char* path : {"/proc/self/stat", "/proc/self/status", "/proc/self/io"}) {
        SCOPED_TRACE(path);
        const int whole = ::open(path, O_RDONLY | O_CLOEXEC);
        const int records = ::open(path, O_RDONLY | O_CLOEXEC);
        if (whole < 0 || records < 0) {
            if (whole >= 0) ::close(whole);
            if (records >= 0) ::close(records);
            continue;
        }
        std::string wholeText, recordsText;
        EXPECT_TRUE(KernelFile::readDescriptor(whole, wholeText, KernelFile::Text::whole));
        EXPECT_TRUE(KernelFile::readDescriptor(records, recordsText));
        ::close(whole);
        ::close(records);
        EXPECT_FALSE(wholeText.empty());
        EXPECT_EQ(std::count(wholeText.begin(), wholeText.end(), '\n'),
                  std::count(recordsText.begin(), recordsText.end(), '\n'));
        EXPECT_EQ(wholeText.substr(0, wholeText.find(' ')), recordsText.substr(0, recordsText.find(' ')));
    }
}

TEST(KernelFileTest, AMissingFileFailsAndAnEmptyOneIsRead) {
    ScratchTree tree;
    tree.write("/sys/empty", "");
    const FileTree root(tree.root());
    std::string text = "old";
    EXPECT_FALSE(KernelFile(root, "/sys/missing").readInto(text));
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_TRUE(KernelFile(root, "/sys/empty").readInto(text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(KernelFile().readInto(text));
}

TEST(KernelFileTest, FirstLineTrimmed) {
    struct Case {
        std::string_view text, line;
    } cases[] = {
        {"254:0\n", "254:0"},
        {"  0.52 0.58 0.59 3/193 10229 \r\nnext\n", "0.52 0.58 0.59 3/193 10229"},
        {"\n", ""},
        {"   \t\n", ""},
        {"no line break", "no line break"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(firstLineTrimmed(c.text), c.line) << c.text;
}

TEST(KernelDirectoryTest, ListsSortedNamesAsTheyAreNow) {
    ScratchTree tree;
    tree.makeDirectory("/sys/class/thermal/thermal_zone1");
    tree.makeDirectory("/sys/class/thermal/cooling_device0");
    KernelDirectory directory(FileTree(tree.root()), "/sys/class/thermal");
    std::vector<std::string> names = {"stale", "entries", "from", "before"};
    directory.list(names);
    EXPECT_EQ(names, (std::vector<std::string>{"cooling_device0", "thermal_zone1"}));

    tree.makeDirectory("/sys/class/thermal/thermal_zone0");
    tree.remove("/sys/class/thermal/cooling_device0");
    directory.list(names);
    EXPECT_EQ(names, (std::vector<std::string>{"thermal_zone0", "thermal_zone1"}));

    tree.remove("/sys/class/thermal");
    directory.list(names);
    EXPECT_TRUE(names.empty());
}

// Live: a kept /proc listing, rewound, sees a process that started since.
TEST(KernelDirectoryTest, AKeptProcListingSeesNewProcesses) {
    KernelDirectory proc(FileTree(), "/proc");
    std::vector<std::string> names;
    proc.list(names);
    ASSERT_FALSE(names.empty());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    proc.list(names);
    const bool listed = std::binary_search(names.begin(), names.end(), std::to_string(child));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(listed);
}

TEST(KernelDirectoryTest, OnlyProcAndSysDirectoriesAreKept) {
    ScratchTree tree;
    tree.makeDirectory("/proc");
    EXPECT_EQ(KernelDirectory::openKernelDirectory(tree.root() + "/proc"), -1);
    const int fd = KernelDirectory::openKernelDirectory("/proc");
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
}

}  // namespace
}  // namespace corvane
