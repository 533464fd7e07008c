/*
 * Checks that LinuxInterfaceLinkRecords packs each interface's byte counters from a proc/net/dev
 * fixture, with flags from an injected lookup, into fixed-size records. Callers first query the
 * size with a null buffer and then fill a buffer. The local Record and unpack mirror the record
 * layout through the offsets that InterfaceLinkRecords exposes, so they must change along with it.
 * With a watch from an AnnouncementPair, the flags looked up are cached per interface until a
 * change is announced.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "CorvaneKit/Platform/Linux/LinuxInterfaceLinkRecords.h"
#include "tests/Platform/AnnouncementPair.h"

namespace corvane {
namespace {

struct Record {
    std::string name;
    uint32_t flags = 0;
    uint64_t in = 0;
    uint64_t out = 0;
    bool operator==(const Record&) const = default;
};

// Walks whole records only, so a trailing partial record is ignored. The name is read up to
// nameSize bytes, which allows a name that fills its field without a terminator.
std::vector<Record> unpack(const std::vector<std::byte>& buffer, size_t size) {
    std::vector<Record> records;
    for (size_t at = 0; at + InterfaceLinkRecords::recordSize <= size; at += InterfaceLinkRecords::recordSize) {
        Record record;
        const char* name = reinterpret_cast<const char*>(buffer.data() + at);
        record.name.assign(name, strnlen(name, InterfaceLinkRecords::nameSize));
        std::memcpy(&record.flags, buffer.data() + at + InterfaceLinkRecords::flagsOffset, 4);
        std::memcpy(&record.in, buffer.data() + at + InterfaceLinkRecords::inBytesOffset, 8);
        std::memcpy(&record.out, buffer.data() + at + InterfaceLinkRecords::outBytesOffset, 8);
        records.push_back(record);
    }
    return records;
}

LinuxInterfaceLinkRecords fixtureRecords() {
    // averylongname15 has no entry here, so its lookup yields nullopt, just as for an interface
    // that has vanished.
    static const std::map<std::string, uint32_t> flags{{"lo", 0x49}, {"eth0", 0x1043}, {"wlan0", 0x1003}};
    return LinuxInterfaceLinkRecords(FileTree(CORVANE_TEST_FIXTURES "/network"), [](const std::string& name) {
        auto it = flags.find(name);
        return it == flags.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    });
}

TEST(LinuxInterfaceLinkRecordsTest, PacksTheCountersOfProcNetDevWithTheFlags) {
    auto records = fixtureRecords();
    size_t needed = 0;
    // A null buffer asks only for the size needed, which comes back through the size argument.
    ASSERT_EQ(records.read(nullptr, needed), 0);
    EXPECT_EQ(needed, 4 * InterfaceLinkRecords::recordSize);  // the malformed line is left out

    // Prefilled with a non-zero pattern, so the test cannot pass merely because the buffer started
    // out zeroed.
    std::vector<std::byte> buffer(needed, std::byte{0xAA});
    size_t size = buffer.size();
    ASSERT_EQ(records.read(buffer.data(), size), 0);
    EXPECT_EQ(size, needed);
    // eth0's inbound counter is near the top of uint64_t, so the parse must keep full 64-bit
    // values. The interface without flags still gets a record, with zero flags.
    EXPECT_EQ(unpack(buffer, size), (std::vector<Record>{
                                        {"lo", 0x49, 3267, 3267},
                                        {"eth0", 0x1043, 18446744073709551000u, 71142},
                                        {"averylongname15", 0, 5, 7},  // no flags: it vanished
                                        {"wlan0", 0x1003, 123456789, 987654},
                                    }));
}

TEST(LinuxInterfaceLinkRecordsTest, SaysWhenTheBufferIsTooSmallOrTheFileIsMissing) {
    auto records = fixtureRecords();
    std::vector<std::byte> buffer(3 * InterfaceLinkRecords::recordSize);
    size_t size = buffer.size();
    // A buffer with room for three of the four records is refused with ENOMEM rather than filled
    // in part.
    EXPECT_EQ(records.read(buffer.data(), size), ENOMEM);

    LinuxInterfaceLinkRecords missing(FileTree(CORVANE_TEST_FIXTURES "/network/nowhere"));
    size = buffer.size();
    // A root that lacks the counters file gives ENOENT.
    EXPECT_EQ(missing.read(buffer.data(), size), ENOENT);
}

// With a watch, flags are asked for once and kept until links change; an
// interface that gave none is asked again.
TEST(LinuxInterfaceLinkRecordsTest, KeepsFlagsUntilLinksChange) {
    testing::AnnouncementPair pair;
    std::map<std::string, uint32_t> flags{{"lo", 0x49}, {"eth0", 0x1043}};
    std::map<std::string, int> asked;
    LinuxInterfaceLinkRecords records(
        FileTree(CORVANE_TEST_FIXTURES "/network"),
        [&](const std::string& name) {
            ++asked[name];
            auto it = flags.find(name);
            return it == flags.end() ? std::nullopt : std::optional<uint32_t>(it->second);
        },
        pair.watch());
    // Exactly room for the four fixture records.
    std::vector<std::byte> buffer(4 * InterfaceLinkRecords::recordSize);
    auto flagsNow = [&] {
        size_t size = buffer.size();
        EXPECT_EQ(records.read(buffer.data(), size), 0);
        std::map<std::string, uint32_t> result;
        for (const auto& record : unpack(buffer, size)) result[record.name] = record.flags;
        return result;
    };

    EXPECT_EQ(flagsNow()["eth0"], 0x1043u);
    // eth0 is cached after the first read and must not change before an announcement. wlan0 had no
    // flags the first time, so it is asked again and now gets some.
    flags["eth0"] = 0x1002;  // went down, but nothing was announced yet
    flags["wlan0"] = 0x1003;
    const auto kept = flagsNow();
    EXPECT_EQ(kept.at("eth0"), 0x1043u);
    EXPECT_EQ(kept.at("wlan0"), 0x1003u);  // had none: asked again
    EXPECT_EQ(asked["lo"], 1);
    // lo was asked once across two reads. wlan0 was asked on each read because nothing was cached
    // for it until now.
    EXPECT_EQ(asked["wlan0"], 2);

    pair.announce();
    EXPECT_EQ(flagsNow()["eth0"], 0x1002u);
    // An announcement drops the whole cache, so lo is asked again even though its flags did not
    // change.
    EXPECT_EQ(asked["lo"], 2);  // everything is asked afresh
    EXPECT_EQ(asked["wlan0"], 3);
    flagsNow();
    EXPECT_EQ(asked["wlan0"], 3);  // and kept again
}

TEST(LinuxInterfaceLinkRecordsTest, ReadsThisMachine) {
    LinuxInterfaceLinkRecords records;
    size_t needed = 0;
    ASSERT_EQ(records.read(nullptr, needed), 0);
    // Extra room for four records, in case interfaces appear between the size query and the read.
    std::vector<std::byte> buffer(needed + 4 * InterfaceLinkRecords::recordSize);
    size_t size = buffer.size();
    ASSERT_EQ(records.read(buffer.data(), size), 0);
    bool sawLoopback = false;
    for (const auto& record : unpack(buffer, size)) {
        if (record.name != "lo") continue;
        sawLoopback = true;
        // The interface ioctl reports loopback, up and running.
        EXPECT_EQ(record.flags & 0x49u, 0x49u);
    }
    EXPECT_TRUE(sawLoopback);
}

}  // namespace
}  // namespace corvane
