/*
 * Tests ObservedChanges, a stream that re-runs a tracking closure to learn which Observables to
 * watch and wakes a reader through the main queue once per batch of changes. Each test drives
 * VirtualTime's runUntilIdle to deliver queued work, then counts wakes of a forEach loop or
 * resumptions of next(). The cases cover coalescing, equal-value writes, changes made before a
 * reader exists or while the body runs, a watched set that shifts between wakes, cancellation, and
 * destroying the loop or the sequence. The last group checks the same behaviour through
 * SettingsStore's changes() stream.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "tests/Engine/EngineSupport.h"

namespace corvane {
namespace {

using testing::TemporaryDirectory;

// Two watched properties and a change stream over them; `b` is read only while
// `watchB` is true, so the watched set can change between wakes.
class ObservedChangesTest : public ::testing::Test {
protected:
    // Each call builds a fresh sequence. Its closure counts runs in trackingRuns and reads b only
    // while watchB is true, so every re-run of tracking decides the watched set anew.
    ObservedChanges makeChanges() {
        return ObservedChanges(*mainQueue, [this](ChangeTracker& tracker) {
            ++trackingRuns;
            tracker.read(a);
            if (watchB) tracker.read(b);
        });
    }

    // Members are initialised in declaration order, so time exists before mainQueue is made from
    // it.
    VirtualTime time;
    std::unique_ptr<MainQueue> mainQueue = time.makeMainQueue();
    Observable<int> a{0};
    Observable<int> b{0};
    bool watchB = true;
    int trackingRuns = 0;
    int wakes = 0;
};

// forEach parks until something changes. Three writes in one turn before runUntilIdle collapse
// into a single wake.
TEST_F(ObservedChangesTest, ChangesInOneTurnWakeTheLoopOnce) {
    auto changes = makeChanges();
    auto loop = changes.forEach([&] { ++wakes; });
    time.runUntilIdle();
    EXPECT_EQ(wakes, 0) << "the state at creation gives no wake";

    a = 1;
    b = 2;
    a = 3;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 1);

    b = 4;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 2);

    a = 3;  // the same value: no change
    time.runUntilIdle();
    EXPECT_EQ(wakes, 2);
}

// Uses next() rather than forEach. Three changes, each delivered on its own turn, are held as one
// pending wake and not three.
TEST_F(ObservedChangesTest, BurstsWhileTheReaderIsBusyLeaveExactlyOneWake) {
    auto changes = makeChanges();
    // Three bursts, each delivered on its own turn, while nobody waits.
    for (int value = 1; value <= 3; ++value) {
        a = value;
        time.runUntilIdle();
    }
    int resumed = 0;
    changes.next([&] { ++resumed; });
    EXPECT_EQ(resumed, 1) << "a waiting wake resumes the reader at once";

    changes.next([&] { ++resumed; });
    time.runUntilIdle();
    EXPECT_EQ(resumed, 1) << "only one wake was waiting; the next reader parks";

    b = 9;
    time.runUntilIdle();
    EXPECT_EQ(resumed, 2);
}

TEST_F(ObservedChangesTest, AReaderThatWaitsBeforeAnyChangeParksUntilTheFirst) {
    auto changes = makeChanges();
    int resumed = 0;
    changes.next([&] { ++resumed; });
    time.runUntilIdle();
    EXPECT_EQ(resumed, 0);
    a = 1;
    EXPECT_EQ(resumed, 0) << "the wake comes from the main queue, not from inside the change";
    time.runUntilIdle();
    EXPECT_EQ(resumed, 1);
}

TEST_F(ObservedChangesTest, AChangeBeforeTheLoopBeginsIsNotLost) {
    auto changes = makeChanges();
    a = 1;
    time.runUntilIdle();  // delivered while no loop exists
    auto loop = changes.forEach([&] { ++wakes; });
    EXPECT_EQ(wakes, 0) << "the body never runs inside forEach";
    // The change delivered before forEach existed is replayed on this turn, taking wakes from 0 to
    // 1.
    time.runUntilIdle();
    EXPECT_EQ(wakes, 1);
}

// The first body run writes three times. Those writes coalesce into one more wake, and the second
// run writes nothing, so the total stops at 2.
TEST_F(ObservedChangesTest, ChangesMadeDuringTheBodyGiveExactlyOneMoreWake) {
    auto changes = makeChanges();
    auto loop = changes.forEach([&] {
        ++wakes;
        if (wakes == 1) {
            a = 10;
            b = 20;
            a = 11;
        }
    });
    a = 1;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 2);
}

// The inner runUntilIdle delivers a = 10 while the body is still active. That wake must be kept
// and run after the body returns, giving 2.
TEST_F(ObservedChangesTest, AWakeDeliveredWhileTheBodyRunsTheQueueIsNotLost) {
    auto changes = makeChanges();
    auto loop = changes.forEach([&] {
        ++wakes;
        if (wakes == 1) {
            a = 10;
            time.runUntilIdle();  // a modal loop inside the body delivers the change
        }
    });
    a = 1;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 2);
}

// Tracking starts out reading only a, so at first b is not watched.
TEST_F(ObservedChangesTest, TheWatchedSetFollowsWhatTrackingReadsAfterEachChange) {
    watchB = false;
    auto changes = makeChanges();
    auto loop = changes.forEach([&] { ++wakes; });
    time.runUntilIdle();

    b = 1;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 0) << "b was not read";

    // Flipping watchB alone changes nothing. The watched set is updated only when a later change
    // re-runs tracking.
    watchB = true;
    a = 1;  // the wake re-runs tracking, which now reads b
    time.runUntilIdle();
    EXPECT_EQ(wakes, 1);
    b = 2;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 2);
}

// A loop cancelled while parked must ignore later changes to a.
TEST_F(ObservedChangesTest, ACancelledLoopNeverRunsItsBodyAgain) {
    auto changes = makeChanges();
    auto parked = changes.forEach([&] { ++wakes; });
    time.runUntilIdle();
    parked.cancel();
    a = 1;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 0) << "cancelled while parked";

    // Cancelled from inside its own body, with a change made in the same turn.
    std::optional<ChangeLoop> self;
    int selfWakes = 0;
    auto other = makeChanges();
    // The optional lets the body reach its own loop through self. The body cancels, then bumps a,
    // which `other` watches. Neither that same-turn change nor a = 100 may run the body again, so
    // selfWakes stays 1.
    self.emplace(other.forEach([&] {
        ++selfWakes;
        self->cancel();
        a = a.value() + 1;
    }));
    // b is read by `other`'s tracking, so this write gives the one expected wake.
    b = 5;
    time.runUntilIdle();
    a = 100;
    time.runUntilIdle();
    EXPECT_EQ(selfWakes, 1);
}

// The loop's destructor ends it at the closing brace, before a changes.
TEST_F(ObservedChangesTest, DestroyingTheLoopEndsIt) {
    auto changes = makeChanges();
    {
        auto loop = changes.forEach([&] { ++wakes; });
        time.runUntilIdle();
    }
    a = 1;
    time.runUntilIdle();
    EXPECT_EQ(wakes, 0);
}

// The sequence and its loop are destroyed while a delivery for a = 1 is still queued.
TEST_F(ObservedChangesTest, OnceTheSequenceIsGoneLaterChangesDoNothing) {
    {
        auto changes = makeChanges();
        auto loop = changes.forEach([&] { ++wakes; });
        time.runUntilIdle();
        a = 1;  // a delivery is posted and still waits when the sequence goes
    }
    // trackingRuns is captured after the sequence is gone, so any later tracking run would show up
    // as a difference.
    const int runsBefore = trackingRuns;
    time.runUntilIdle();
    a = 2;
    b = 3;
    time.runUntilIdle();
    EXPECT_EQ(trackingRuns, runsBefore) << "the delivery found no gate, and nothing was watched any more";
    EXPECT_EQ(wakes, 0);
}

// makeChanges() returns a temporary here. The test expects each loop to keep working after its
// temporary sequence is destroyed, with each loop getting its own wake.
TEST_F(ObservedChangesTest, EachConsumerWithItsOwnSequenceGetsItsOwnWake) {
    int first = 0;
    int second = 0;
    auto firstLoop = makeChanges().forEach([&] { ++first; });
    auto secondLoop = makeChanges().forEach([&] { ++second; });
    time.runUntilIdle();
    a = 1;
    time.runUntilIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The store takes the main queue, a save executor and a temporary folder. All three are declared
// first so they exist before the store is built.
class SettingsChangesTest : public ::testing::Test {
protected:
    VirtualTime time;
    std::unique_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saves = time.makeExecutor();
    TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(*mainQueue, *saves, folder.path());
};

// Three updates in one turn raise the revision to 3 but produce only one wake.
TEST_F(SettingsChangesTest, WakesOncePerBurstOfUpdates) {
    int wakes = 0;
    auto loop = store->changes().forEach([&] { ++wakes; });
    time.runUntilIdle();

    store->update([](Settings& s) { s.general.updateInterval = 3; });
    store->update([](Settings& s) { s.general.updateInterval = 4; });
    store->update([](Settings& s) { s.general.showsDockIcon = !s.general.showsDockIcon; });
    // The revision counts updates at once, before any delivery has run.
    EXPECT_EQ(store->revision(), 3u);
    time.runUntilIdle();
    EXPECT_EQ(wakes, 1);

    store->update([](Settings& s) { s.general.updateInterval = 4; });  // changes nothing
    time.runUntilIdle();
    EXPECT_EQ(wakes, 1);

    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.runUntilIdle();
    EXPECT_EQ(wakes, 2);
}

// The changes() sequence is taken before the update and forEach comes after it, yet the update
// still produces a wake.
TEST_F(SettingsChangesTest, AChangeBeforeTheLoopFirstRunsIsNotLost) {
    int wakes = 0;
    auto changes = store->changes();
    store->update([](Settings& s) { s.general.updateInterval = 7; });
    auto loop = changes.forEach([&] { ++wakes; });
    time.runUntilIdle();
    EXPECT_EQ(wakes, 1);
}

TEST_F(SettingsChangesTest, OutlivingTheStoreIsHarmless) {
    int wakes = 0;
    auto loop = store->changes().forEach([&] { ++wakes; });
    time.runUntilIdle();
    store->update([](Settings& s) { s.general.updateInterval = 3; });
    store.reset();  // the delivery, still queued, must not read the store
    time.runUntilIdle();
    // The queued delivery still produces one wake even though the store is gone.
    EXPECT_EQ(wakes, 1);
}

}  // namespace
}  // namespace corvane
