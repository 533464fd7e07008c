/*
 * Checks that FileTree reads, lists and inspects paths beneath a chosen root prefix, first over a
 * scratch tree built under the temp directory, then over the real root against live /proc.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CorvaneKit/Platform/FileTree.h"

namespace corvane {
namespace {

TEST(FileTreeTest, ReadsUnderItsRoot) {
    // The process id in the name keeps concurrent test runs from sharing one scratch directory.
    const auto root = std::filesystem::temp_directory_path() / ("filetree-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "proc/sub");
    std::ofstream(root / "proc/stat") << "cpu 1 2 3\nline two\n";
    std::ofstream(root / "proc/number") << "  42 \n";
    // Trailing non-digits make readInteger give nullopt, while surrounding spaces are trimmed.
    std::ofstream(root / "proc/notanumber") << "42x\n";
    std::string big(100000, 'x');
    std::ofstream(root / "proc/big") << big;
    // The link's target does not exist, so readLink must return its text without following it.
    std::filesystem::create_symlink("../target", root / "proc/link");

    // With a trailing slash on the root, path() still joins to a single slash, as the next check
    // shows.
    const FileTree tree(root.string() + "/");
    EXPECT_EQ(tree.path("/proc/stat"), root.string() + "/proc/stat");
    EXPECT_EQ(tree.read("/proc/stat"), "cpu 1 2 3\nline two\n");
    EXPECT_EQ(tree.readLine("/proc/stat"), "cpu 1 2 3");
    EXPECT_EQ(tree.readInteger("/proc/number"), 42);
    EXPECT_EQ(tree.readInteger("/proc/notanumber"), std::nullopt);
    EXPECT_EQ(tree.read("/proc/big")->size(), big.size());
    EXPECT_EQ(tree.read("/proc/missing"), std::nullopt);
    // Names come back sorted and include the symlink and the subdirectory.
    EXPECT_EQ(tree.list("/proc"), (std::vector<std::string>{"big", "link", "notanumber", "number", "stat", "sub"}));
    EXPECT_TRUE(tree.list("/nowhere").empty());
    EXPECT_EQ(tree.readLink("/proc/link"), "../target");
    EXPECT_TRUE(tree.isDirectory("/proc/sub"));
    EXPECT_FALSE(tree.isDirectory("/proc/stat"));
    EXPECT_TRUE(tree.exists("/proc/stat"));
    std::filesystem::remove_all(root);
}

TEST(FileTreeTest, TheRealRootReadsProc) {
    const FileTree tree;
    EXPECT_EQ(tree.path("/proc/stat"), "/proc/stat");
    ASSERT_TRUE(tree.read("/proc/stat").has_value());
    // rfind from position 0 tests that the text starts with "cpu ".
    EXPECT_EQ(tree.read("/proc/stat")->rfind("cpu ", 0), 0u);
}

}  // namespace
}  // namespace corvane
