// The write at quit: the current document written on the save queue, or on the
// queue the caller gives, while the main thread goes on, and the main thread
// told once it is done.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "tests/Settings/StoreSupport.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::optional<double> storedInterval(const fs::path& file) {
    const auto text = readFile(file);
    if (!text) return std::nullopt;
    const auto document = Settings::decode(*text);
    if (!document) return std::nullopt;
    return document->general.updateInterval;
}

// Nothing is written on the calling thread and the debounced save waiting
// behind it is dropped: one write, on the save queue, of the document as it was
// when the flush was asked for; the main thread hears of it on a later turn.
TEST(SettingsStoreFlushInBackgroundTest, WritesOnTheSaveQueueAndTellsTheMainThreadOnceDone) {
    VirtualTime time;
    auto main = time.makeMainQueue();
    ManualExecutor saves;
    TemporaryDirectory folder;
    SettingsStore store(*main, saves, folder.path());
    store.update([](Settings& s) { s.general.updateInterval = 5; });
    int told = 0;
    store.flushInBackground([&] { ++told; });
    store.update([](Settings& s) { s.general.updateInterval = 7; });  // after it: its own save
    EXPECT_FALSE(fs::exists(store.fileURL()));
    ASSERT_EQ(saves.pending(), 1u);
    saves.take()();
    EXPECT_EQ(storedInterval(store.fileURL()), 5);
    EXPECT_EQ(told, 0);
    time.runUntilIdle();
    EXPECT_EQ(told, 1);
    time.advance(1);  // the later change's debounced save, not the earlier one's
    EXPECT_EQ(saves.pending(), 1u);
    saves.runAll();
    EXPECT_EQ(storedInterval(store.fileURL()), 7);
}

// Written on the queue it is given (at quit, one that runs at the priority of
// the thread that waits, where the save queue's runs lower): nothing goes to the
// save queue, and a debounced save the save queue still holds, of an older
// document, writes nothing over it once it runs.
TEST(SettingsStoreFlushInBackgroundTest, WritesOnTheQueueItIsGivenAndNoOlderSaveUndoesIt) {
    VirtualTime time;
    auto main = time.makeMainQueue();
    ManualExecutor saves;
    ManualExecutor writer;
    TemporaryDirectory folder;
    SettingsStore store(*main, saves, folder.path());
    store.update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(1);
    ASSERT_EQ(saves.pending(), 1u) << "the debounced save of 5 was not queued";
    store.update([](Settings& s) { s.general.updateInterval = 7; });
    int told = 0;
    store.flushInBackground([&] { ++told; }, &writer);
    EXPECT_EQ(saves.pending(), 1u);
    ASSERT_EQ(writer.pending(), 1u);
    writer.take()();
    EXPECT_EQ(storedInterval(store.fileURL()), 7);
    saves.runAll();
    EXPECT_EQ(storedInterval(store.fileURL()), 7);
    time.runUntilIdle();
    EXPECT_EQ(told, 1);
}

// A document too long to be written is not: the store knows why by the time the
// main thread is told the write is done.
TEST(SettingsStoreFlushInBackgroundTest, AProblemIsKnownWhenTheMainThreadIsTold) {
    VirtualTime time;
    auto main = time.makeMainQueue();
    ManualExecutor saves;
    TemporaryDirectory folder;
    SettingsStore store(*main, saves, folder.path(), SettingsStore::defaultSaveDebounce, 64);
    std::optional<std::string> problemWhenTold;
    bool told = false;
    store.flushInBackground([&] {
        told = true;
        problemWhenTold = store.saveProblem();
    });
    saves.runAll();
    time.runUntilIdle();
    ASSERT_TRUE(told);
    EXPECT_TRUE(problemWhenTold.has_value());
    EXPECT_FALSE(fs::exists(store.fileURL()));
}

}  // namespace
}  // namespace corvane
