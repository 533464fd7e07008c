/*
 * Tests DiskCollector, which sums the read and write counters of block drives into per-second
 * rates and totals and pairs them with a list of mounted volumes. Most tests use scripted fakes
 * for block storage, mounted volumes and disk arbitration on virtual time. A first collect is
 * pending but already opens the drives, scans the volumes and records counter baselines; later
 * collects divide counter deltas by the context's elapsed seconds. Drives and volumes are
 * rescanned every 15 s of virtual time, and purgeable space is measured for each new volume at
 * once and otherwise one volume per minute in turn. A fixture tree exercises the Linux backends,
 * and a live test compares the root volume with statvfs.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "CorvaneKit/Collectors/DiskCollector.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Fake/FakeBlockStorage.h"
#include "CorvaneKit/Platform/Fake/FakeDiskArbitration.h"
#include "CorvaneKit/Platform/Fake/FakeMountedVolumes.h"
#include "CorvaneKit/Platform/Linux/LinuxBlockStorage.h"
#include "CorvaneKit/Platform/Linux/LinuxDiskArbitration.h"
#include "CorvaneKit/Platform/Linux/LinuxMountedVolumes.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// A first-sample context only records baselines and answers pending.
SampleContext firstSample() { return SampleContext{.elapsed = 0, .isFirstSample = true}; }
// Rates are divided by this elapsed value, while rescans follow the virtual clock; tests that want
// both advance the two together.
SampleContext after(double elapsed) { return SampleContext{.elapsed = elapsed, .isFirstSample = false}; }

bool isPending(const MetricState<DiskSnapshot>& state) {
    return state.failure() && state.failure()->kind() == MetricFailure::Kind::pending;
}
std::string failureText(const MetricState<DiskSnapshot>& state) {
    return state.failure() ? state.failure()->text() : "(a value)";
}

// A device gives a /dev mount source from which the device name is taken; without one the source
// is a non-device map, so no device name results. Only "/" gets a name and the root flag, and each
// volume's uuid is "uuid" plus its path. With important usage equal to available, the purgeable
// space comes out as 0.
FakeMountedVolumes::Volume volume(const std::string& path, int64_t total, int64_t available,
                                  const std::string& device = "") {
    FakeMountedVolumes::Volume v{.path = path};
    v.mountRecord = VolumeMountRecord{.mountedFrom = device.empty() ? "map auto_home" : "/dev/" + device,
                                      .fileSystemType = "ext4"};
    v.values = VolumeResourceValues{
        .name = path == "/" ? std::optional<std::string>("Root") : std::nullopt,
        .totalCapacity = total,
        .availableCapacity = available,
        .isRootFileSystem = path == "/",
        .uuid = "uuid" + path,
    };
    v.usage = VolumeUsageCapacities{.importantUsage = available, .available = available};
    return v;
}

// A collector over scripted drives and volumes, on virtual time; the test keeps
// pointers to the fakes to script them.
class DiskCollectorTest : public ::testing::Test {
protected:
    // Two drives with counters in the order bytes read, bytes written, read operations, write
    // operations, and a root volume of 1000 bytes with 400 free.
    DiskCollectorTest() {
        storage->drives = {{.entryID = 11}, {.entryID = 22}};
        storage->setCounters(11, 1000, 2000, 10, 20);
        storage->setCounters(22, 500, 0, 5, 0);
        mounts->volumes = {volume("/", 1000, 400, "disk3s1")};
    }

    // Advanced by tests to reach the 15-second drive and volume rescans and the purgeable
    // schedule.
    VirtualTime time;
    // Declared before the collector so they exist when its initializer takes ownership; the raw
    // pointers stay valid while the collector lives.
    FakeBlockStorage* storage = new FakeBlockStorage;
    FakeMountedVolumes* mounts = new FakeMountedVolumes;
    FakeDiskArbitration* arbitration = new FakeDiskArbitration;
    DiskCollector collector{std::unique_ptr<BlockStorage>(storage), std::unique_ptr<MountedVolumes>(mounts),
                            std::unique_ptr<DiskArbitration>(arbitration)};
};

// Start opens one service per drive, and the pending first sample still scans the volumes and
// measures root's purgeable space. Over two seconds drive 11 reads 4096 bytes in 4 operations and
// writes 8192 in 6, and drive 22 reads 1024 in 2, so reads are 5120 / 2 and 6 / 2 operations.
// Totals are the summed counters since boot, and stop gives every service back.
TEST_F(DiskCollectorTest, FirstSampleIsPendingButScansAndPrimesThenRatesFollow) {
    collector.start();
    EXPECT_EQ(storage->openServiceCount(), 2u);
    EXPECT_TRUE(isPending(collector.collect(firstSample())));
    EXPECT_EQ(mounts->measured, std::vector<std::string>{"/"});

    storage->setCounters(11, 1000 + 4096, 2000 + 8192, 10 + 4, 20 + 6);
    storage->setCounters(22, 500 + 1024, 0, 5 + 2, 0);
    time.advance(2);
    const auto state = collector.collect(after(2));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, (4096 + 1024) / 2.0);
    EXPECT_DOUBLE_EQ(state.value()->writeBytesPerSecond, 8192 / 2.0);
    EXPECT_DOUBLE_EQ(state.value()->readOpsPerSecond, 6 / 2.0);
    EXPECT_DOUBLE_EQ(state.value()->writeOpsPerSecond, 6 / 2.0);
    EXPECT_EQ(state.value()->totalReadBytes, 1000u + 4096 + 500 + 1024);
    EXPECT_EQ(state.value()->totalWriteBytes, 2000u + 8192);
    ASSERT_EQ(state.value()->volumes.size(), 1u);
    EXPECT_EQ(state.value()->rootVolume()->path, "/");

    collector.stop();
    EXPECT_EQ(storage->openServiceCount(), 0u);
}

// Samples that can only record baselines still move every counter forward, so the
// next sample's rates cover only the time since them.
TEST_F(DiskCollectorTest, BaselineOnlySamplesArePendingAndStillAdvanceTheCounters) {
    // Each row gives a context and whether it may only record a baseline; a new probe collector
    // per row keeps the rows apart.
    struct Case {
        const char* name;
        SampleContext context;
        bool pending;
    };
    // Elapsed times of zero, exactly a millisecond or NaN cannot give rates and are pending;
    // 0.0011 s is enough for a value.
    const Case cases[] = {
        {"first sample again", SampleContext{.elapsed = 2, .isFirstSample = true}, true},
        {"woke from sleep", SampleContext{.elapsed = 2, .isFirstSample = false, .didWakeFromSleep = true}, true},
        {"no time passed", after(0), true},
        {"exactly a millisecond", after(0.001), true},
        {"not a number", after(std::nan("")), true},
        {"just over a millisecond", after(0.0011), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto drives = std::make_unique<FakeBlockStorage>();
        auto* d = drives.get();
        d->drives = {{.entryID = 1}};
        d->setCounters(1, 100, 100, 1, 1);
        // The probe uses a copy of the fixture's volumes and a default arbitration fake and is
        // never started; collect works without start.
        DiskCollector probe(std::move(drives), std::make_unique<FakeMountedVolumes>(*mounts),
                            std::make_unique<FakeDiskArbitration>());
        EXPECT_TRUE(isPending(probe.collect(firstSample())));
        d->setCounters(1, 200, 300, 2, 4);
        // Pending or not, this collection moves the baseline to 200, 300, 2, 4.
        const auto state = probe.collect(c.context);
        EXPECT_EQ(isPending(state), c.pending) << failureText(state);
        d->setCounters(1, 250, 310, 3, 5);
        // Measured from that reading, the rates over one second are 50 read bytes, 10 written
        // bytes and 1 read operation.
        const auto next = probe.collect(after(1));
        ASSERT_TRUE(next.value()) << failureText(next);
        EXPECT_DOUBLE_EQ(next.value()->readBytesPerSecond, 50);
        EXPECT_DOUBLE_EQ(next.value()->writeBytesPerSecond, 10);
        EXPECT_DOUBLE_EQ(next.value()->readOpsPerSecond, 1);
    }
}

// Drive 11's bytes read fall from 1000 to 10, which counts as zero rather than a negative rate, so
// only drive 22's 300 show. Its written bytes add 100, and the total reads the new 10 plus drive
// 22's 800.
TEST_F(DiskCollectorTest, BackwardsCountersGiveZeroAndANewDriveStartsWithoutBaseline) {
    collector.collect(firstSample());
    storage->setCounters(11, 10, 2000 + 100, 10, 20);  // bytes read reset by the driver
    storage->setCounters(22, 500 + 300, 0, 5, 0);
    auto state = collector.collect(after(1));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 300);
    EXPECT_DOUBLE_EQ(state.value()->writeBytesPerSecond, 100);
    EXPECT_EQ(state.value()->totalReadBytes, 10u + 800);

    // Counts normally from the re-based value; a drive that appears is matched at the
    // next 15 s rescan, contributes no delta then, but its totals count at once.
    storage->setCounters(11, 10 + 70, 2100, 10, 20);
    storage->drives.push_back({.entryID = 33});
    storage->setCounters(33, 1'000'000, 5, 9, 9);
    time.advance(15);
    state = collector.collect(after(1));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 70);
    EXPECT_EQ(state.value()->totalReadBytes, 80u + 800 + 1'000'000);
    EXPECT_EQ(storage->openServiceCount(), 3u);

    // From then on drive 33's own delta, 30, counts in the rate.
    storage->setCounters(33, 1'000'000 + 30, 5, 9, 9);
    state = collector.collect(after(1));
    ASSERT_TRUE(state.value());
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 30);
}

// A missing or negative figure adds zero to the totals and is skipped in the rates without moving
// its baseline. Here only drive 22's 500 read bytes remain and written bytes total 0, while the
// read operations, present, go from 10 to 12.
TEST_F(DiskCollectorTest, MissingOrNegativeStatisticsCountAsZeroWithoutLosingTheBaseline) {
    collector.collect(firstSample());
    storage->drive(11).statistics = DriveStatistics{.bytesRead = std::nullopt, .bytesWritten = -5,
                                                    .readOperations = 12, .writeOperations = std::nullopt};
    auto state = collector.collect(after(1));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_EQ(state.value()->totalReadBytes, 500u);  // drive 22 only
    EXPECT_EQ(state.value()->totalWriteBytes, 0u);
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 0);
    EXPECT_DOUBLE_EQ(state.value()->readOpsPerSecond, 2);

    // When the figures come back, the rates cover what changed since the last good
    // reading, not everything since boot.
    storage->setCounters(11, 1000 + 64, 2000 + 32, 12, 20 + 1);
    state = collector.collect(after(1));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 64);
    EXPECT_DOUBLE_EQ(state.value()->writeBytesPerSecond, 32);
    EXPECT_DOUBLE_EQ(state.value()->writeOpsPerSecond, 1);
    EXPECT_EQ(state.value()->totalReadBytes, 1064u + 500);
}

// With no drives even the first sample fails rather than being pending, and a drive without
// statistics fails later collections.
TEST_F(DiskCollectorTest, FailuresWhenNoDriveCanBeMatchedOrRead) {
    storage->drives.clear();
    EXPECT_EQ(failureText(collector.collect(firstSample())), "no physical disks under /sys/block");

    storage->drives = {{.entryID = 7, .statistics = std::nullopt}};
    const int matchesBefore = storage->matchCount;
    EXPECT_EQ(failureText(collector.collect(after(1))), "disk statistics unreadable (/proc/diskstats)");
    // The unreadable drive forces a re-match on the next sample.
    storage->drive(7).statistics = DriveStatistics{1, 1, 1, 1};
    EXPECT_TRUE(isPending(collector.collect(firstSample())));
    EXPECT_GT(storage->matchCount, matchesBefore + 1);
}

// An unreadable drive 22 drops out of totals and rates while drive 11 still counts its 40; no
// re-match happens within that sample. The next collect matches again, keeps drive 11's baseline
// so its rate is 1060 − 1040 = 20, and still holds both services.
TEST_F(DiskCollectorTest, AnUnreadableDriveIsLeftOutAndTheDrivesAreMatchedAgain) {
    collector.collect(firstSample());
    storage->drive(22).statistics = std::nullopt;
    storage->setCounters(11, 1000 + 40, 2000, 10, 20);
    const int matches = storage->matchCount;
    auto state = collector.collect(after(1));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_EQ(state.value()->totalReadBytes, 1040u);
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 40);
    EXPECT_EQ(storage->matchCount, matches);

    // Re-matching keeps the counters of drives whose identity is unchanged.
    storage->setCounters(11, 1000 + 60, 2000, 10, 20);
    state = collector.collect(after(1));
    EXPECT_EQ(storage->matchCount, matches + 1);
    ASSERT_TRUE(state.value());
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 20);
    EXPECT_EQ(storage->openServiceCount(), 2u);
}

// A drive whose entry ID cannot be read is released at start, so one service stays open. A failed
// periodic re-match at 15 s keeps the matched drive, which reports its 15 bytes per second.
TEST_F(DiskCollectorTest, AFailedMatchKeepsTheDrivesAndAnUnidentifiableDriverIsReleased) {
    storage->drive(22).entryIDReadable = false;
    collector.start();
    EXPECT_EQ(storage->openServiceCount(), 1u);  // the driver without identity was given back
    collector.collect(firstSample());

    storage->matchingFails = true;
    storage->setCounters(11, 1000 + 15, 2000, 10, 20);
    time.advance(15);  // the periodic re-match fails
    const auto state = collector.collect(after(1));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 15);
}

// A volume mounted after the first sample is not listed at 14.9 s but is at 15.0 s. A stop forgets
// the volume list, so the first collect after start scans again even though no virtual time
// passed.
TEST_F(DiskCollectorTest, VolumesAreRescannedEveryFifteenSeconds) {
    collector.collect(firstSample());
    mounts->volumes.push_back(volume("/media/backup", 2000, 1500, "sdb1"));
    time.advance(14.9);
    auto state = collector.collect(after(14.9));
    ASSERT_TRUE(state.value());
    EXPECT_EQ(state.value()->volumes.size(), 1u);
    time.advance(0.1);
    state = collector.collect(after(0.1));
    ASSERT_TRUE(state.value());
    EXPECT_EQ(state.value()->volumes.size(), 2u);

    // A suspension forgets the volumes, so the first sample after it scans again.
    collector.stop();
    mounts->volumes.pop_back();
    collector.start();
    state = collector.collect(after(1));
    ASSERT_TRUE(state.value());
    EXPECT_EQ(state.value()->volumes.size(), 1u);
}

// Of the ten volumes listed, five are kept: the root, the plain, the overdrawn, the network share
// and the one without a mount record. A zero size, a missing total, a missing available figure,
// unreadable values and a disk image model each drop a volume.
TEST_F(DiskCollectorTest, VolumeFieldsAndTheirFallbacks) {
    auto plain = volume("/Volumes/Plain", 3000, 1000, "disk4s1");
    plain.values->name.reset();
    plain.values->uuid.reset();
    plain.values->isRemovable = true;
    plain.values->formatDescription = "ExFAT";
    auto overdrawn = volume("/Volumes/Overdrawn", 3000, -50, "disk5s1");
    overdrawn.usage = VolumeUsageCapacities{.importantUsage = 200, .available = -50};
    auto network = volume("/Volumes/Share", 9000, 100);
    network.values->isInternal = false;
    auto noStat = volume("/Volumes/NoStat", 10, 5);
    noStat.mountRecord.reset();
    auto empty = volume("/Volumes/Empty", 0, 0, "disk6s1");
    auto noTotal = volume("/Volumes/NoTotal", 10, 5, "disk7s1");
    noTotal.values->totalCapacity.reset();
    auto noAvailable = volume("/Volumes/NoAvailable", 10, 5, "disk8s1");
    noAvailable.values->availableCapacity.reset();
    auto unreadable = volume("/Volumes/Unreadable", 10, 5, "disk9s1");
    unreadable.values.reset();
    auto image = volume("/Volumes/Installer", 500, 0, "disk10s1");
    arbitration->models["disk10s1"] = "Disk Image";
    arbitration->models["disk3s1"] = "APPLE SSD";
    mounts->volumes.insert(mounts->volumes.end(),
                           {plain, overdrawn, network, noStat, empty, noTotal, noAvailable, unreadable, image});

    // Measure every volume's purgeable space before looking at the result.
    for (int scan = 0; scan < 12; ++scan) {
        collector.collect(after(15));
        time.advance(15);
    }
    const auto state = collector.collect(after(15));
    ASSERT_TRUE(state.value()) << failureText(state);
    const auto& volumes = state.value()->volumes;
    ASSERT_EQ(volumes.size(), 5u);

    // Root keeps its uuid and name, counts as internal, uses the mount's file system type, and
    // takes its device name from the /dev source.
    EXPECT_EQ(volumes[0].id, "uuid/");
    EXPECT_EQ(volumes[0].name, "Root");
    EXPECT_TRUE(volumes[0].isRoot);
    EXPECT_TRUE(volumes[0].isInternal);
    EXPECT_EQ(volumes[0].fileSystem, "ext4");
    EXPECT_EQ(volumes[0].bsdName, "disk3s1");
    EXPECT_EQ(volumes[0].totalBytes, 1000u);
    EXPECT_EQ(volumes[0].freeBytes, 400u);

    // Without a uuid the id is the path, and without a name the last path component; a format
    // description wins over the mount's type.
    EXPECT_EQ(volumes[1].id, "/Volumes/Plain");
    EXPECT_EQ(volumes[1].name, "Plain");
    EXPECT_TRUE(volumes[1].isRemovable);
    EXPECT_FALSE(volumes[1].isInternal);  // unknown, and removable
    EXPECT_EQ(volumes[1].fileSystem, "ExFAT");

    // Overdrawn: available −50 gives 0 free, and important usage 200 minus −50 gives 250
    // purgeable. Available is the 0 free plus 250 purgeable.
    EXPECT_EQ(volumes[2].path, "/Volumes/Overdrawn");
    EXPECT_EQ(volumes[2].freeBytes, 0u);
    EXPECT_EQ(volumes[2].purgeableBytes, 250u);
    EXPECT_EQ(volumes[2].availableBytes, 250u);

    EXPECT_EQ(volumes[3].path, "/Volumes/Share");
    EXPECT_FALSE(volumes[3].isInternal);
    EXPECT_EQ(volumes[3].bsdName, std::nullopt);  // not mounted from a device

    EXPECT_EQ(volumes[4].path, "/Volumes/NoStat");
    EXPECT_EQ(volumes[4].bsdName, std::nullopt);
    EXPECT_EQ(volumes[4].fileSystem, std::nullopt);

    // The disk image takes no part at all, not even in the purgeable measurements.
    EXPECT_EQ(std::count(mounts->measured.begin(), mounts->measured.end(), "/Volumes/Installer"), 0);
    EXPECT_EQ(arbitration->sessionsOpened, 1);
}

// Anyone who may mount something chooses its folder name and label: the name shown
// is clean text, while the path stays as it is, to open the volume by.
TEST_F(DiskCollectorTest, VolumeNamesAreCleanedButPathsStayRaw) {
    const std::string r = "\xEF\xBF\xBD";
    auto byFolder = volume("/media/evil\x1B[2J\nFAKE", 100, 50, "disk4s1");
    byFolder.values->name.reset();
    auto byLabel = volume("/media/labelled", 100, 50, "disk5s1");
    byLabel.values->name = std::string("La\x9B" "bel\x7F");
    mounts->volumes = {byFolder, byLabel};
    const auto state = collector.collect(after(15));
    ASSERT_TRUE(state.value()) << failureText(state);
    const auto& volumes = state.value()->volumes;
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].name, "evil" + r + "[2J" + r + "FAKE");
    EXPECT_EQ(volumes[0].path, "/media/evil\x1B[2J\nFAKE");
    EXPECT_EQ(volumes[1].name, "La" + r + "bel" + r);
}

// Without a disk session no model is looked up, so the disk image stays listed beside root. A
// failed session is never retried, and two collections open it only once.
TEST_F(DiskCollectorTest, WithoutADiskSessionNoVolumeIsADiskImage) {
    arbitration->sessionAvailable = false;
    arbitration->models["disk10s1"] = "Disk Image";
    mounts->volumes.push_back(volume("/Volumes/Installer", 500, 0, "disk10s1"));
    collector.collect(firstSample());
    time.advance(15);
    const auto state = collector.collect(after(15));
    ASSERT_TRUE(state.value());
    EXPECT_EQ(state.value()->volumes.size(), 2u);
    EXPECT_EQ(arbitration->sessionsOpened, 1);  // never asked again
}

// A volume list that cannot be read empties the volumes but still gives a value with rates.
TEST_F(DiskCollectorTest, AnUnreadableVolumeListEmptiesTheVolumesButKeepsTheRates) {
    collector.collect(firstSample());
    mounts->listUnavailable = true;
    time.advance(15);
    const auto state = collector.collect(after(15));
    ASSERT_TRUE(state.value()) << failureText(state);
    EXPECT_TRUE(state.value()->volumes.empty());
}

// At t = 0 each new volume is measured at once, root first and then the rest in listing order. The
// turn then starts at t = 45 with A and comes back every 60 s, taking / at t = 105. Purgeable
// space is important usage minus available when that is positive: A's 5 below 10 gives 0, root's
// 70 − 10 gives 60, and B, unreadable, counts 0.
TEST_F(DiskCollectorTest, PurgeableSpaceIsMeasuredRootFirstThenOneVolumePerMinuteInTurn) {
    mounts->volumes = {volume("/Volumes/A", 100, 10, "a"), volume("/", 100, 10, "r"), volume("/Volumes/B", 100, 10, "b")};
    mounts->volume("/").usage = VolumeUsageCapacities{.importantUsage = 70, .available = 10};
    mounts->volume("/Volumes/A").usage = VolumeUsageCapacities{.importantUsage = 5, .available = 10};
    mounts->volume("/Volumes/B").usage.reset();

    auto scanAt = [&](double seconds) {
        time.advance(seconds);
        return collector.collect(after(seconds));
    };
    collector.collect(firstSample());  // t = 0
    for (int i = 0; i < 9; ++i) scanAt(15);  // t = 15 … 135
    const std::vector<std::string> expected{
        "/", "/Volumes/A", "/Volumes/B",  // each new volume at once, root first
        "/Volumes/A",                     // t = 45: the round robin starts
        "/",                              // t = 105
    };
    EXPECT_EQ(mounts->measured, expected);

    // Elapsed is 1 but virtual time stays, so no scan or measurement runs.
    const auto state = collector.collect(after(1));  // no time passes: no scan
    ASSERT_TRUE(state.value());
    EXPECT_EQ(state.value()->volumes[0].purgeableBytes, 0u);   // important use below available
    EXPECT_EQ(state.value()->volumes[1].purgeableBytes, 60u);  // 70 − 10
    EXPECT_EQ(state.value()->volumes[1].availableBytes, 70u);
    EXPECT_EQ(state.value()->volumes[2].purgeableBytes, 0u);   // unreadable

    // An unmounted volume is forgotten; the cursor goes on modulo the new count, and
    // the estimates survive a stop.
    mounts->volumes.erase(mounts->volumes.begin());  // "/Volumes/A"
    collector.stop();
    collector.start();
    mounts->measured.clear();
    for (int i = 0; i < 4; ++i) scanAt(15);  // t = 150 … 195
    EXPECT_EQ(mounts->measured, std::vector<std::string>{"/"});  // t = 165: cursor 2 modulo 2
}

// Stop before any start, a collect without start and repeated stops neither fail nor leave a
// service open.
TEST_F(DiskCollectorTest, CollectingWithoutStartAndStoppingTwiceAreHarmless) {
    collector.stop();
    EXPECT_TRUE(isPending(collector.collect(firstSample())));
    collector.stop();
    collector.stop();
    EXPECT_EQ(storage->openServiceCount(), 0u);
}

// The collector over the Linux backends, on a fixture tree of a machine with an
// SSD, an NVMe disk, a USB stick, a snap image, bind mounts and pseudo file systems.
class DiskCollectorLinuxTest : public ::testing::Test {
protected:
    // The fixture is copied with its symbolic links kept as links.
    DiskCollectorLinuxTest() {
        std::filesystem::copy(CORVANE_TEST_FIXTURES "/disk", tree.root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }
    // Keeps a raw pointer to the block storage so tests can count its open services after the
    // collector takes ownership.
    DiskCollector makeCollector() {
        const FileTree root(tree.root());
        auto storage = std::make_unique<LinuxBlockStorage>(root);
        drives = storage.get();
        return DiskCollector(std::move(storage), std::make_unique<LinuxMountedVolumes>(root),
                             std::make_unique<LinuxDiskArbitration>(root));
    }
    // The size of the file system under a path, as block count times fragment size, for comparison
    // with the root volume's total.
    static uint64_t statvfsTotal(const std::string& path) {
        struct statvfs info{};
        EXPECT_EQ(::statvfs(path.c_str(), &info), 0);
        return uint64_t{info.f_blocks} * info.f_frsize;
    }

    VirtualTime time;
    testing::ScratchTree tree;
    LinuxBlockStorage* drives = nullptr;
};

// After the pending sample the file is rewritten. The loop, zram and device-mapper devices and the
// partition sda1 are left out; sda, nvme0n1 and sdb count. Sectors are 512 bytes: (100 + 400) read
// sectors over 2 s, reads (10 + 20) / 2 = 15 and writes (4 + 10) / 2 = 7. Totals are the three
// drives' sector fields times 512.
TEST_F(DiskCollectorLinuxTest, SumsTheRealDisksInBytesOfSectors) {
    auto collector = makeCollector();
    collector.start();
    EXPECT_TRUE(isPending(collector.collect(firstSample())));
    tree.write("/proc/diskstats",
               "   7       0 loop0 999 0 99999 10 0 0 0 0 0 20 10 0 0 0 0 0 0\n"
               " 253       0 zram0 999 0 99999 0 999 0 99999 0 0 0 0 0 0 0 0 0 0\n"
               " 254       0 dm-0 9999 0 999999 100 9999 0 999999 80 0 500 180 0 0 0 0 0 0\n"
               "   8       0 sda 1010 10 20100 500 404 5 8008 300 0 900 800 0 0 0 0 0 0\n"
               "   8       1 sda1 1000 10 19900 495 404 5 8008 300 0 890 795 0 0 0 0 0 0\n"
               " 259       0 nvme0n1 5020 20 100400 1200 3010 40 60020 2200 0 3000 3400 0 0 0 0 0 0\n"
               "   8      16 sdb 50 0 400 30 10 0 80 20 0 40 50 0 0 0 0 0 0\n");
    const auto state = collector.collect(after(2));
    ASSERT_TRUE(state.value()) << failureText(state);
    // sda: +100 sectors read, +8 written, +10 reads, +4 writes; nvme0n1: +400, +20, +20, +10.
    EXPECT_DOUBLE_EQ(state.value()->readBytesPerSecond, 500 * 512 / 2.0);
    EXPECT_DOUBLE_EQ(state.value()->writeBytesPerSecond, 28 * 512 / 2.0);
    EXPECT_DOUBLE_EQ(state.value()->readOpsPerSecond, 15);
    EXPECT_DOUBLE_EQ(state.value()->writeOpsPerSecond, 7);
    EXPECT_EQ(state.value()->totalReadBytes, uint64_t{20100 + 100400 + 400} * 512);
    EXPECT_EQ(state.value()->totalWriteBytes, uint64_t{8008 + 60020 + 80} * 512);
    EXPECT_EQ(drives->openServiceCount(), 3u);  // sda, nvme0n1, sdb; re-matching gave the old ones back
    collector.stop();
    EXPECT_EQ(drives->openServiceCount(), 0u);
}

// A cut-short or garbled line is no reading: the drive counts as unreadable for
// that sample, never as "0 B since boot".
TEST_F(DiskCollectorLinuxTest, ShortOrGarbledDiskLinesAreNotReadAsZeros) {
    struct Case {
        const char* name;
        const char* sdaLine;
    };
    const Case cases[] = {
        {"cut short", "   8       0 sda 1010 10\n"},
        {"cut inside a figure", "   8       0 sda 1010 10 20100 500 404 5\n"},
        {"garbled figure", "   8       0 sda 1010 10 20100 500 404 5 80x8 300 0 900 800\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto collector = makeCollector();
        collector.start();
        tree.write("/proc/diskstats", c.sdaLine);  // sda is the only drive listed
        // Started with no first sample, the collection still fails with the unreadable text
        // instead of being pending.
        const auto state = collector.collect(after(2));
        ASSERT_NE(state.failure(), nullptr);
        EXPECT_EQ(state.failure()->text(), "disk statistics unreadable (/proc/diskstats)");
    }
}

// Only recognisable volumes are listed. Root uses its file system uuid as id and "/" as name,
// /home falls back to its path as id, the USB stick has its label, uuid and device and counts as
// removable and ejectable, and the network mount has no device.
TEST_F(DiskCollectorLinuxTest, ListsTheVolumesAUserWouldRecognise) {
    auto collector = makeCollector();
    collector.collect(firstSample());
    const auto state = collector.collect(after(2));
    ASSERT_TRUE(state.value()) << failureText(state);
    const auto& volumes = state.value()->volumes;
    std::vector<std::string> paths;
    for (const auto& v : volumes) paths.push_back(v.path);
    // Hidden: pseudo file systems, the bind mount of /home's /data, the second mount of
    // the same file system, the snap image, a file bound over /etc/hosts, an overlay.
    EXPECT_EQ(paths, (std::vector<std::string>{"/", "/home", "/media/usb stick", "/mnt/nas"}));
    ASSERT_EQ(volumes.size(), 4u);

    EXPECT_EQ(volumes[0].id, "5c1e7f0a-93d4-4b8e-9f0c-2d7a1b6e4c11");
    EXPECT_EQ(volumes[0].name, "/");
    EXPECT_TRUE(volumes[0].isRoot);
    EXPECT_TRUE(volumes[0].isInternal);
    EXPECT_EQ(volumes[0].bsdName, "nvme0n1p1");
    EXPECT_EQ(volumes[0].fileSystem, "ext4");
    EXPECT_EQ(volumes[0].totalBytes, statvfsTotal(tree.root()));

    EXPECT_EQ(volumes[1].name, "Home");
    EXPECT_EQ(volumes[1].id, "/home");
    EXPECT_FALSE(volumes[1].isRoot);

    EXPECT_EQ(volumes[2].name, "USB STICK");
    EXPECT_EQ(volumes[2].id, "ABCD-1234");
    EXPECT_EQ(volumes[2].bsdName, "sdb1");
    EXPECT_EQ(volumes[2].fileSystem, "vfat");
    EXPECT_TRUE(volumes[2].isRemovable);
    EXPECT_TRUE(volumes[2].isEjectable);
    EXPECT_FALSE(volumes[2].isInternal);

    EXPECT_EQ(volumes[3].name, "nas");
    EXPECT_EQ(volumes[3].bsdName, std::nullopt);
    EXPECT_EQ(volumes[3].fileSystem, "nfs4");
    // These backends report no purgeable space, so available always equals free.
    for (const auto& v : volumes) {
        EXPECT_EQ(v.purgeableBytes, 0u) << v.path;
        EXPECT_EQ(v.availableBytes, v.freeBytes) << v.path;
    }
}

// The root volume's size must match statvfs on "/"; a machine with no physical drive fails with
// the no-disks text and is skipped.
TEST(DiskCollectorLiveTest, TheRootVolumeHasTheSizeStatvfsGives) {
    DiskCollector collector;
    collector.start();
    collector.collect(firstSample());
    const auto state = collector.collect(after(1));
    collector.stop();
    if (!state.value()) {
        // A machine whose disks all hide behind virtual devices has no drive counters.
        EXPECT_EQ(failureText(state), "no physical disks under /sys/block");
        GTEST_SKIP() << "no block-storage drive here";
    }
    const auto root = state.value()->rootVolume();
    ASSERT_TRUE(root.has_value());
    struct statvfs info{};
    ASSERT_EQ(::statvfs("/", &info), 0);
    EXPECT_EQ(root->totalBytes, uint64_t{info.f_blocks} * info.f_frsize);
    EXPECT_EQ(root->path, "/");
    EXPECT_LE(root->freeBytes, root->totalBytes);
}

}  // namespace
}  // namespace corvane
