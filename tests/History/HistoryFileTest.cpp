/*
 * Pins the byte layout of the encoded minute history and the rules for reading and writing it. The
 * layout is a 24-byte header (magic, version, capacity, series count, newest minute), then three
 * float arrays and one uint16 count array of series × capacity elements each, then a note count
 * and variable-length note records. The encoder writes through ByteWriter, either whole or in
 * chunks. fromEncoded rejects any damaged or mismatched file outright, and reading re-cuts note
 * names the way writing does. MinuteHistoryFile puts this on disk as history.bin: it refuses
 * non-file entries without blocking, replaces the file by rename, and leaves no temporary file
 * behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <string>

#include "CorvaneKit/History/ByteCoding.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/History/MinuteHistoryFile.h"
#include "CorvaneKit/Model/ApplicationDirectory.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// 24 header bytes, plus three float arrays of 22 × 1440 = 31,680 elements × 4 bytes (380,160
// bytes), plus 31,680 uint16 counts (63,360 bytes), gives the note count at 443,544. The first
// record follows at 443,548.
constexpr std::size_t kNotesAt = 443'548;  // the first note record at 1,440 minutes
const Date kNoon = dateFromUnixSeconds(1'773'144'000);  // 2026-03-10 12:00:00 UTC

// Little-endian reads and writes at a byte offset, matching the file's field encoding. There is no
// bounds check, so callers keep offsets inside the buffer.
uint32_t u32At(const Bytes& b, std::size_t offset) {
    return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
           static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}
uint16_t u16At(const Bytes& b, std::size_t offset) {
    return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8);
}
// Walks the bytes from the highest offset down, so byte offset+7 ends up most significant.
int64_t i64At(const Bytes& b, std::size_t offset) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[offset + static_cast<std::size_t>(i)];
    return static_cast<int64_t>(v);
}
void putU32(Bytes& b, std::size_t offset, uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}
void putI64(Bytes& b, std::size_t offset, int64_t v) {
    for (std::size_t i = 0; i < 8; ++i) b[offset + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}
// One note record as the file holds it: a 4-byte slot, the value's float bits, a one-byte name
// length, then the name bytes.
void appendRecord(Bytes& b, uint32_t slot, float value, std::string_view name) {
    for (std::size_t i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(slot >> (8 * i)));
    const auto bits = std::bit_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    b.push_back(static_cast<uint8_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
}

// A history with samples in two minutes and one note of each kind.
MinuteHistory sampleHistory() {
    // The first minute, three minutes before noon, gets two CPU samples (minimum 0.25, maximum
    // 0.75), a download sample and a memory note. Noon then gets the battery, temperature and
    // CPU-note entries.
    MinuteHistory history;
    history.advance(kNoon - std::chrono::minutes(3));
    history.record(SeriesKey::cpuTotal, 0.25);
    history.record(SeriesKey::cpuTotal, 0.75);
    history.record(SeriesKey::networkDownload, 1.5e6);
    history.note(NoteKind::memory, "Music", 4.1e8);
    history.advance(kNoon);
    history.record(SeriesKey::batteryPlugged, 1);
    history.record(SeriesKey::cpuTemperature, -3.5);
    history.note(NoteKind::cpu, "Xcode", 87.5);
    return history;
}

// Encodes a single CPU note in a two-minute history and decodes it again. The result is nullopt
// when decoding fails or the note is lost, so a comparison with the expected name then fails
// visibly.
std::optional<std::string> writtenName(std::string name) {
    MinuteHistory history(2);
    history.advance(kNoon);
    history.note(NoteKind::cpu, name, 1);
    const auto decoded = MinuteHistory::fromEncoded(history.encoded(), 2);
    if (!decoded) return std::nullopt;
    const auto note = decoded->note(NoteKind::cpu, kNoon);
    if (!note) return std::nullopt;
    return note->name;
}

std::string repeat(std::string_view piece, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += piece;
    return result;
}

// A default history uses 1440 minutes and 22 series. The newest minute is stored as −1 because no
// minute has been seen yet.
TEST(HistoryFileFormatTest, EmptyHistoryLayout) {
    const Bytes b = MinuteHistory().encoded();
    ASSERT_EQ(b.size(), 443'548u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "HRVC");
    EXPECT_EQ(u32At(b, 4), 2u);
    EXPECT_EQ(u32At(b, 8), 1440u);
    EXPECT_EQ(u32At(b, 12), 22u);
    EXPECT_EQ(i64At(b, 16), -1);
    struct Region {
        std::size_t offset;
        uint32_t bits;
    };
    // Each empty float array holds one fill bit pattern per element. The arrays start every
    // 126,720 bytes: 24, 126,744 and 253,464.
    const Region floats[] = {{24, 0x7F7FFFFF}, {126'744, 0xFF7FFFFF}, {253'464, 0}};
    for (const auto& r : floats) {
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < 31'680; ++i) mismatches += u32At(b, r.offset + 4 * i) != r.bits;
        EXPECT_EQ(mismatches, 0u) << r.offset;
    }
    std::size_t nonZeroCounts = 0;
    // The counts array starts at 253,464 + 126,720 = 380,184 and must be all zero.
    for (std::size_t i = 0; i < 31'680; ++i) nonZeroCounts += u16At(b, 380'184 + 2 * i) != 0;
    EXPECT_EQ(nonZeroCounts, 0u);
    EXPECT_EQ(u32At(b, 443'544), 0u);
}

TEST(HistoryFileFormatTest, FieldsAreLittleEndianAtTheirOffsets) {
    const MinuteHistory history = sampleHistory();
    const Bytes b = history.encoded();
    const int64_t newest = MinuteHistory::minute(kNoon);
    EXPECT_EQ(i64At(b, 16), newest);

    // Element index is series index × 1440 + minute modulo 1440, so each series is a ring of one
    // slot per minute.
    const auto element = [&](SeriesKey key, int64_t minute) {
        return seriesIndex(key) * 1440 + static_cast<std::size_t>(minute % 1440);
    };
    const std::size_t cpu = element(SeriesKey::cpuTotal, newest - 3);
    EXPECT_EQ(u32At(b, 24 + 4 * cpu), std::bit_cast<uint32_t>(0.25f));
    EXPECT_EQ(u32At(b, 126'744 + 4 * cpu), std::bit_cast<uint32_t>(0.75f));
    // The third array holds 1.0, the sum 0.25 + 0.75 of the two samples, and the count is 2.
    EXPECT_EQ(u32At(b, 253'464 + 4 * cpu), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(u16At(b, 380'184 + 2 * cpu), 2);
    const std::size_t temp = element(SeriesKey::cpuTemperature, newest);
    EXPECT_EQ(u32At(b, 24 + 4 * temp), std::bit_cast<uint32_t>(-3.5f));

    // Notes in ascending position: every cpu note before every memory note.
    ASSERT_EQ(u32At(b, 443'544), 2u);
    // Each record is 4 + 4 + 1 + name-length bytes, so "Xcode" takes 14. CPU slots are minute %
    // 1440 and memory slots are offset by the capacity (1440 + minute % 1440).
    std::size_t at = kNotesAt;
    EXPECT_EQ(u32At(b, at), static_cast<uint32_t>(newest % 1440));
    EXPECT_EQ(u32At(b, at + 4), std::bit_cast<uint32_t>(87.5f));
    EXPECT_EQ(b[at + 8], 5);
    EXPECT_EQ(std::string(b.begin() + static_cast<long>(at) + 9, b.begin() + static_cast<long>(at) + 14), "Xcode");
    at += 14;
    EXPECT_EQ(u32At(b, at), static_cast<uint32_t>(1440 + (newest - 3) % 1440));
    EXPECT_EQ(b[at + 8], 5);
    EXPECT_EQ(b.size(), at + 14);
}

// The file is written from one buffer reserved at its exact size: one that grew
// on the way would hold the old and the doubled buffer at once, hourly.
TEST(HistoryFileFormatTest, TheBytesFillABufferReservedAtTheirExactSize) {
    // Thirty advances fill all 30 minutes. "é" is two bytes, so the CPU names run from 20 to 78
    // bytes and most of them hit the 48-byte cut.
    MinuteHistory full(30);
    for (int minute = 0; minute < 30; ++minute) {
        full.advance(kNoon + std::chrono::minutes(minute));
        full.record(SeriesKey::cpuTotal, 0.5);
        // Names cut at 48 bytes, and cut before a character they would split.
        full.note(NoteKind::cpu, repeat("é", minute + 10), minute);
        full.note(NoteKind::memory, std::string(static_cast<size_t>(minute), 'm'), minute);
    }
    const MinuteHistory histories[] = {MinuteHistory(), sampleHistory(), full};
    for (const auto& history : histories) {
        const Bytes b = history.encoded();
        // Capacity equal to size shows the buffer was never grown after its first reservation.
        EXPECT_EQ(b.capacity(), b.size());
        EXPECT_TRUE(MinuteHistory::fromEncoded(b, history.capacity()));
    }
}

TEST(HistoryFileFormatTest, AChunkedWriterHandsOnTheSameBytesAChunkAtATime) {
    const MinuteHistory history = sampleHistory();
    const Bytes whole = history.encoded();
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{16 * 1024}, whole.size() + 1}) {
        Bytes joined;
        std::size_t pieces = 0;
        std::size_t largest = 0;
        // The sink collects each piece handed on and returns true to ask for more.
        ByteWriter out(chunk, [&](std::span<const uint8_t> piece) {
            joined.insert(joined.end(), piece.begin(), piece.end());
            largest = std::max(largest, piece.size());
            ++pieces;
            return true;
        });
        history.encode(out);
        // finish() hands on whatever is still buffered and leaves the writer holding 0 bytes.
        EXPECT_TRUE(out.finish()) << chunk;
        EXPECT_EQ(joined, whole) << chunk;
        EXPECT_EQ(out.size(), 0u) << chunk;
        // A piece passes the chunk by at most the field that filled it.
        EXPECT_LT(largest, chunk + 64) << chunk;
        // A chunk larger than the whole output means everything goes out in the single piece from
        // finish().
        if (chunk > whole.size()) EXPECT_EQ(pieces, 1u);
        else EXPECT_GE(pieces, whole.size() / (chunk + 64)) << chunk;
    }
}

TEST(HistoryFileFormatTest, AChunkedWriterStopsAtTheFirstRefusal) {
    int offered = 0;
    // The sink accepts its first piece and refuses its second. The writer must then stop offering
    // pieces, even though hundreds of 1024-byte pieces remain.
    ByteWriter out(1024, [&](std::span<const uint8_t>) { return ++offered < 2; });
    sampleHistory().encode(out);
    EXPECT_FALSE(out.finish());
    EXPECT_EQ(offered, 2);
}

TEST(HistoryFileFormatTest, RoundTripGivesAnEqualHistory) {
    const MinuteHistory histories[] = {MinuteHistory(), sampleHistory(), MinuteHistory(2)};
    for (const auto& history : histories) {
        const auto decoded = MinuteHistory::fromEncoded(history.encoded(), history.capacity());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, history);
    }
    // A saturated minute, as a long-running engine can produce, survives too.
    MinuteHistory busy(5);
    busy.advance(kNoon);
    // 66,000 records exceed 65,535, the most a uint16 count holds, so the decoded count must match
    // whatever the encoder stored.
    for (int i = 0; i < 66'000; ++i) busy.record(SeriesKey::fanRPM, 2);
    EXPECT_EQ(MinuteHistory::fromEncoded(busy.encoded(), 5), busy);
}

TEST(HistoryFileFormatTest, NegativeNewestMinuteMeansNone) {
    // Any negative stored newest minute, down to the int64 minimum, decodes as "no newest minute"
    // rather than failing.
    for (int64_t stored : {int64_t{-1}, int64_t{-5}, std::numeric_limits<int64_t>::min()}) {
        Bytes b = MinuteHistory().encoded();
        putI64(b, 16, stored);
        const auto decoded = MinuteHistory::fromEncoded(b, 1440);
        ASSERT_TRUE(decoded.has_value()) << stored;
        EXPECT_EQ(decoded->newestMinute(), std::nullopt);
    }
    Bytes b = MinuteHistory().encoded();
    putI64(b, 16, 0);
    // Zero is a real minute, not "none".
    EXPECT_EQ(MinuteHistory::fromEncoded(b, 1440)->newestMinute(), 0);
}

TEST(HistoryFileFormatTest, ARecordForAnOccupiedSlotReplacesIt) {
    Bytes b = MinuteHistory().encoded();
    // Four records follow the note count. Slot 7 appears twice, and the later record must win.
    putU32(b, 443'544, 4);
    appendRecord(b, 7, 1, "first");
    appendRecord(b, 1447, 2, "memory");
    appendRecord(b, 2879, 3, "last slot");
    appendRecord(b, 7, 0.5f, "second");
    // Minute 1,440,007 lands in slot 7. Memory slot 1447 is the same minute, and slot 2879 (memory
    // slot 1439) is 8 minutes earlier, since 7 − 8 wraps to 1439.
    putI64(b, 16, 1440 * 1000 + 7);  // slot 7 is the newest minute
    const auto decoded = MinuteHistory::fromEncoded(b, 1440);
    ASSERT_TRUE(decoded.has_value());
    const Date newest = MinuteHistory::date(1440 * 1000 + 7);
    EXPECT_EQ(decoded->note(NoteKind::cpu, newest), (MinuteNote{"second", 0.5f}));
    EXPECT_EQ(decoded->note(NoteKind::memory, newest)->name, "memory");
    EXPECT_EQ(decoded->note(NoteKind::memory, newest - std::chrono::minutes(8))->name, "last slot");
}

// Another build may have written longer names: the file is read, and each name is
// cut as this build writes it, so that a decoded history encodes to a file that
// decodes to an equal history (a 60-letter name once broke that).
TEST(HistoryFileFormatTest, NamesUpTo255BytesAreReadCutAsWritten) {
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const char* what;
        std::string stored;
        std::string read;
    };
    const Case cases[] = {
        {"255 letters", repeat("n", 255), repeat("n", 48)},
        {"60 letters", repeat("n", 60), repeat("n", 48)},
        {"a letter and 20 three-byte characters", "a" + repeat(euro, 20), "a" + repeat(euro, 15)},
        {"exactly 48 bytes", repeat("y", 48), repeat("y", 48)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The note count sits in the last four bytes of an empty encoding. Setting it to 1,
        // appending a slot-0 record and making minute 0 the newest points the record at minute 0.
        Bytes b = MinuteHistory(2).encoded();
        putU32(b, b.size() - 4, 1);
        appendRecord(b, 0, 1, c.stored);
        putI64(b, 16, 0);
        const auto decoded = MinuteHistory::fromEncoded(b, 2);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->note(NoteKind::cpu, MinuteHistory::date(0))->name, c.read);
        // Re-encoding and decoding the decoded history must give it back unchanged, which holds
        // only if reading cuts names exactly as writing does.
        const auto again = MinuteHistory::fromEncoded(decoded->encoded(), 2);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *decoded);
    }
}

// Names are cut to at most 48 bytes without splitting a character. One letter plus 15 three-byte
// characters is 46 bytes, since a 16th would make 49, and 12 four-byte characters are exactly 48.
TEST(HistoryFileFormatTest, LongNamesAreCutOnACharacterBoundary) {
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    struct Case {
        const char* what;
        std::string name;
        std::string written;
    };
    const Case cases[] = {
        {"60 ASCII letters", repeat("x", 60), repeat("x", 48)},
        {"exactly 48 bytes", repeat("y", 48), repeat("y", 48)},
        {"20 three-byte characters", repeat(euro, 20), repeat(euro, 16)},
        {"a letter and 16 three-byte characters", "a" + repeat(euro, 16), "a" + repeat(euro, 15)},
        {"four-byte characters", repeat("\xF0\x9F\x94\xA5", 13), repeat("\xF0\x9F\x94\xA5", 12)},
        {"short", "Xcode", "Xcode"},
        // Process names from the system need not be UTF-8; the file must stay readable.
        {"ill-formed bytes", "caf\xE9 \xC3", "caf\xEF\xBF\xBD \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(writtenName(c.name), c.written) << c.what;
}

TEST(HistoryFileFormatTest, DamagedFilesAreRejectedWhole) {
    const Bytes valid = sampleHistory().encoded();
    ASSERT_TRUE(MinuteHistory::fromEncoded(valid, 1440).has_value());
    // Within that record, the value occupies notes+4 to notes+7, the length byte sits at notes+8
    // and the five name bytes at notes+9 to notes+13.
    const std::size_t notes = kNotesAt;  // the first record: slot, value, length 5, "Xcode"

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Each case damages one field of a valid file. Between them they cover truncation at every
    // header field, a wrong magic, version or dimensions, a size off by one byte, bad note slots
    // and counts, and ill-formed UTF-8 in the name.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"three bytes", [](Bytes& b) { b.resize(3); }},
        {"magic only", [](Bytes& b) { b.resize(4); }},
        {"wrong magic", [](Bytes& b) { b[3] = 'D'; }},
        {"lower-case magic", [](Bytes& b) { b[0] = 'h'; }},
        {"version 1", [](Bytes& b) { putU32(b, 4, 1); }},
        {"version 3", [](Bytes& b) { putU32(b, 4, 3); }},
        {"version cut short", [](Bytes& b) { b.resize(6); }},
        {"capacity 720", [](Bytes& b) { putU32(b, 8, 720); }},
        {"series count 21", [](Bytes& b) { putU32(b, 12, 21); }},
        {"series count 23", [](Bytes& b) { putU32(b, 12, 23); }},
        {"newest minute cut short", [](Bytes& b) { b.resize(20); }},
        {"header only", [](Bytes& b) { b.resize(24); }},
        {"arrays cut short", [](Bytes& b) { b.resize(300'000); }},
        {"note count cut short", [](Bytes& b) { b.resize(443'546); }},
        {"one byte less", [](Bytes& b) { b.pop_back(); }},
        {"one byte more", [](Bytes& b) { b.push_back(0); }},
        {"record cut inside its value", [=](Bytes& b) { b.resize(notes + 6); }},
        {"record without its length", [=](Bytes& b) { b.resize(notes + 8); }},
        {"name runs past the end", [=](Bytes& b) { b[notes + 8] = 200; }},
        {"note slot 2C", [=](Bytes& b) { putU32(b, notes, 2880); }},
        {"note slot far out", [=](Bytes& b) { putU32(b, notes, 0xFFFFFFFF); }},
        {"more notes than records", [](Bytes& b) { putU32(b, 443'544, 3); }},
        {"fewer notes than records", [](Bytes& b) { putU32(b, 443'544, 1); }},
        {"huge note count", [](Bytes& b) { putU32(b, 443'544, 0xFFFFFFFF); }},
        {"stray continuation byte", [=](Bytes& b) { b[notes + 9] = 0x80; }},
        {"lead byte without continuation", [=](Bytes& b) { b[notes + 12] = 0xC3; }},
        {"overlong encoding", [=](Bytes& b) { b[notes + 12] = 0xC0, b[notes + 13] = 0xAF; }},
        {"surrogate", [=](Bytes& b) { b[notes + 11] = 0xED, b[notes + 12] = 0xA0, b[notes + 13] = 0x80; }},
        {"beyond U+10FFFF", [=](Bytes& b) {
             // A four-byte sequence over the last four name bytes whose value exceeds the UTF-8
             // maximum.
             b[notes + 10] = 0xF4, b[notes + 11] = 0x90, b[notes + 12] = 0x80, b[notes + 13] = 0x80;
         }},
        {"byte 0xFF", [=](Bytes& b) { b[notes + 9] = 0xFF; }},
    };
    for (const auto& c : cases) {
        Bytes b = valid;
        c.damage(b);
        EXPECT_EQ(MinuteHistory::fromEncoded(b, 1440), std::nullopt) << c.what;
    }
}

TEST(HistoryFileFormatTest, ExpectedCapacityMustMatchAndBeUsable) {
    // The expected capacity must equal the stored one in both directions.
    EXPECT_EQ(MinuteHistory::fromEncoded(MinuteHistory(1440).encoded(), 720), std::nullopt);
    EXPECT_EQ(MinuteHistory::fromEncoded(MinuteHistory(720).encoded(), 1440), std::nullopt);
    EXPECT_EQ(MinuteHistory::fromEncoded(MinuteHistory(720).encoded(), 720), MinuteHistory(720));
    // No history keeps fewer than two minutes, so such a file is never valid.
    for (uint32_t capacity : {0u, 1u}) {
        Bytes b = MinuteHistory(2).encoded();
        putU32(b, 8, capacity);
        // 24 header bytes + 4 note-count bytes + 308 bytes per minute (22 series × (3 floats + 1
        // uint16)) make an otherwise well-formed file, so only the capacity can cause the
        // rejection.
        b.resize(28 + 308 * capacity);
        putU32(b, b.size() - 4, 0);
        EXPECT_EQ(MinuteHistory::fromEncoded(b, capacity), std::nullopt) << capacity;
    }
    // A negative expected capacity is rejected even for a valid file.
    EXPECT_EQ(MinuteHistory::fromEncoded(MinuteHistory(2).encoded(), -2), std::nullopt);
}

// A fresh directory per test, removed afterwards.
class HistoryFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place and returns null on failure, which stops the test
        // before it uses a bad directory.
        std::string pattern = (fs::temp_directory_path() / "corvane-history-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions are restored before removal so remove_all can descend. Errors are
        // ignored so teardown itself never fails.
        fs::permissions(directory, fs::perms::owner_all, ignored);
        fs::remove_all(directory, ignored);
    }
    // Names are sorted so comparisons don't depend on directory iteration order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(directory)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static Bytes contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    fs::path directory;
};

TEST_F(HistoryFileOnDisk, LivesInTheGivenOrTheApplicationDirectory) {
    EXPECT_EQ(MinuteHistoryFile(directory).url, directory / "history.bin");
    EXPECT_EQ(MinuteHistoryFile().url, applicationDirectory() / "history.bin");
}

TEST_F(HistoryFileOnDisk, MissingOrUnreadableFileGivesNothing) {
    const MinuteHistoryFile file(directory);
    EXPECT_EQ(file.load(1440), std::nullopt);
    // A folder with the file's name gives nothing instead of an error.
    fs::create_directory(file.url);  // a folder where the file should be
    EXPECT_EQ(file.load(1440), std::nullopt);
}

// Anything but a plain file in the file's place is named, and reading it gives
// nothing at once: a named pipe there held the start up for good, waiting for a
// writer that never came. It stays as it was. A link to a plain file is a file.
TEST_F(HistoryFileOnDisk, SomethingOtherThanAFileIsNamedAndGivesNothingAtOnce) {
    const MinuteHistoryFile file(directory);
    const fs::path pipe = directory / "pipe";
    // named is what notAFile() should report for the entry. holdsAHistory says whether load should
    // decode a history from it.
    const struct Case {
        const char* what;
        std::function<void()> make;
        std::optional<std::string> named;
        bool holdsAHistory = false;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.url.c_str(), 0600), 0); }, "a named pipe"},
        {"a link to a named pipe",
         [&] {
             ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
             fs::create_symlink(pipe, file.url);
         },
         "a named pipe"},
        {"a folder", [&] { fs::create_directory(file.url); }, "a folder"},
        {"a socket",
         [&] {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The struct is zero-initialised and the copy stops one byte short, so the path stays
             // NUL-terminated. Binding creates the socket entry, and it stays after the descriptor
             // closes.
             std::strncpy(address.sun_path, file.url.c_str(), sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         "a socket"},
        {"a link to a device", [&] { fs::create_symlink("/dev/null", file.url); }, "a device"},
        {"nothing", [] {}, std::nullopt},
        {"a link to nothing", [&] { fs::create_symlink(directory / "none", file.url); }, std::nullopt},
        {"a link to a history file",
         [&] {
             ASSERT_TRUE(MinuteHistoryFile(directory / "real").save(sampleHistory()));
             fs::create_symlink(directory / "real" / "history.bin", file.url);
         },
         std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory is emptied between cases so each starts with nothing in the file's place.
        for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
        c.make();
        struct stat before {};
        // lstat, not stat, so a link is compared as the link itself. When nothing exists there,
        // the before/after check is skipped.
        const bool there = ::lstat(file.url.c_str(), &before) == 0;
        EXPECT_EQ(file.notAFile(), c.named);
        auto loaded = std::async(std::launch::async, [&] { return file.load(1440); });
        // Bounded far beyond what a read takes on a loaded machine. A read that
        // waits for a writer is let go by one, so that the test itself ends.
        if (loaded.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits";
            // Opening the pipe read-write and non-blocking acts as a writer, which releases a read
            // blocked waiting to open it.
            const int writer = ::open(file.url.c_str(), O_RDWR | O_NONBLOCK);
            loaded.wait();
            if (writer >= 0) ::close(writer);
        }
        const std::optional<MinuteHistory> history = loaded.get();
        EXPECT_EQ(history.has_value(), c.holdsAHistory);
        if (!there) continue;
        struct stat after {};
        ASSERT_EQ(::lstat(file.url.c_str(), &after), 0);
        // Same inode and mode after load shows the entry was neither replaced nor changed.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

TEST_F(HistoryFileOnDisk, SaveThenLoadRoundTrips) {
    const MinuteHistoryFile file(directory);
    const MinuteHistory history = sampleHistory();
    ASSERT_TRUE(file.save(history));
    EXPECT_EQ(file.load(1440), history);
    // A saved file is still refused when the caller expects a different capacity.
    EXPECT_EQ(file.load(720), std::nullopt);
    EXPECT_EQ(entries(), std::vector<std::string>{"history.bin"});  // no temporary file left
}

TEST_F(HistoryFileOnDisk, SaveReplacesTheOldFile) {
    const MinuteHistoryFile file(directory);
    ASSERT_TRUE(file.save(sampleHistory()));
    MinuteHistory later = sampleHistory();
    later.advance(kNoon + std::chrono::hours(2));
    later.record(SeriesKey::diskWrite, 42);
    ASSERT_TRUE(file.save(later));
    EXPECT_EQ(file.load(1440), later);
    // The bytes on disk are exactly the new history's encoding, with nothing left from the older,
    // shorter one.
    EXPECT_EQ(contents(file.url), later.encoded());
    EXPECT_EQ(entries(), std::vector<std::string>{"history.bin"});
}

TEST_F(HistoryFileOnDisk, SaveCreatesAMissingDirectory) {
    // The subdirectory does not exist yet and save must create it.
    const MinuteHistoryFile file(directory / "Rezavodi");
    ASSERT_TRUE(file.save(sampleHistory()));
    EXPECT_EQ(file.load(1440), sampleHistory());
}

TEST_F(HistoryFileOnDisk, FailedSaveLeavesNoTemporaryFile) {
    // A non-empty folder in the file's place cannot be replaced by a rename.
    const MinuteHistoryFile file(directory);
    fs::create_directory(file.url);
    std::ofstream(file.url / "keep") << "x";
    // The save fails, and the folder and its contents stay untouched.
    EXPECT_FALSE(file.save(sampleHistory()));
    EXPECT_EQ(entries(), std::vector<std::string>{"history.bin"});
    EXPECT_TRUE(fs::exists(file.url / "keep"));
}

TEST_F(HistoryFileOnDisk, DamagedFileIsRejectedAndLeftInPlace) {
    const MinuteHistoryFile file(directory);
    Bytes damaged = sampleHistory().encoded();
    damaged.pop_back();
    std::ofstream(file.url, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                                    static_cast<std::streamsize>(damaged.size()));
    EXPECT_EQ(file.load(1440), std::nullopt);
    // Load neither deletes nor rewrites a file it rejects.
    EXPECT_EQ(contents(file.url), damaged);
    // The next save replaces it with a whole file.
    ASSERT_TRUE(file.save(MinuteHistory()));
    EXPECT_EQ(file.load(1440), MinuteHistory());
}

}  // namespace
}  // namespace corvane
