/*
 * Checks every SeriesKey against a reference table kept in index order: its position in allCases
 * and seriesIndex, its raw string in both directions, its display label and its isNormalized flag.
 * It also checks that parsing a raw string only accepts an exact match, and which keys a NoteKind
 * explains. Adding, removing or reordering a key means updating the table, the bit mask and the
 * NoteKind expectations together.
 */
#include <gtest/gtest.h>

#include "CorvaneKit/History/MinuteNote.h"
#include "CorvaneKit/History/SeriesKey.h"

namespace corvane {
namespace {

// One expected row: the key together with the raw string, label and normalization flag that the
// free functions must report for it.
struct SeriesCase {
    SeriesKey key;
    std::string_view raw;
    std::string_view label;
    bool normalized;
};

// In index order: the order is the layout of both histories and of the history file.
constexpr SeriesCase kSeries[] = {
    {SeriesKey::cpuTotal, "cpuTotal", "CPU", true},
    {SeriesKey::cpuUser, "cpuUser", "User", true},
    {SeriesKey::cpuSystem, "cpuSystem", "System", true},
    {SeriesKey::cpuPerformance, "cpuPerformance", "P-Cores", true},
    {SeriesKey::cpuEfficiency, "cpuEfficiency", "E-Cores", true},
    {SeriesKey::memoryUsed, "memoryUsed", "Memory Used", true},
    {SeriesKey::memoryPressure, "memoryPressure", "Memory Pressure", true},
    {SeriesKey::memorySwap, "memorySwap", "Swap", false},
    {SeriesKey::gpuUtilization, "gpuUtilization", "GPU", true},
    {SeriesKey::gpuVRAM, "gpuVRAM", "VRAM", true},
    {SeriesKey::networkUpload, "networkUpload", "Upload", false},
    {SeriesKey::networkDownload, "networkDownload", "Download", false},
    {SeriesKey::diskRead, "diskRead", "Read", false},
    {SeriesKey::diskWrite, "diskWrite", "Write", false},
    {SeriesKey::diskUsed, "diskUsed", "Disk Used", true},
    {SeriesKey::batteryPercent, "batteryPercent", "Battery", false},
    {SeriesKey::batteryWatts, "batteryWatts", "Battery Power", false},
    {SeriesKey::systemWatts, "systemWatts", "System Power", false},
    {SeriesKey::cpuTemperature, "cpuTemperature", "CPU Temp", false},
    {SeriesKey::gpuTemperature, "gpuTemperature", "GPU Temp", false},
    {SeriesKey::fanRPM, "fanRPM", "Fan", false},
    {SeriesKey::batteryPlugged, "batteryPlugged", "On Power", true},
};

TEST(SeriesKeyTest, IndexRawValueLabelAndNormalization) {
    constexpr auto cases = allCases<SeriesKey>();
    // The counts must agree before the loop indexes cases[i], or a key missing from the table
    // would read past the end of cases.
    ASSERT_EQ(cases.size(), std::size(kSeries));
    uint32_t mask = 0;
    for (std::size_t i = 0; i < std::size(kSeries); ++i) {
        const auto& c = kSeries[i];
        // Tags every failure in this iteration with the row's raw name, so a mismatch names the
        // key it concerns.
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(cases[i], c.key);
        EXPECT_EQ(seriesIndex(c.key), i);
        EXPECT_EQ(rawValue(c.key), c.raw);
        // Parsing the raw string must give back the same key, so rawValue and fromRawValue stay
        // inverse for every key.
        EXPECT_EQ(fromRawValue<SeriesKey>(c.raw), c.key);
        EXPECT_EQ(label(c.key), c.label);
        EXPECT_EQ(isNormalized(c.key), c.normalized);
        // Collects the normalized rows as bits by index, so the check below also catches a row
        // that moved.
        if (c.normalized) mask |= 1u << i;
    }
    // Traced from the table: indices 0 to 6 give 0x7F, indices 8 and 9 give 0x300, index 14 gives
    // 0x4000 and index 21 gives 0x200000, which sum to 0x20437F.
    EXPECT_EQ(mask, 0x20437Fu);
}

// Matching is exact. There is no case folding ("cputotal", "gpuVram") and no trimming ("cpuTotal
// "), a label ("CPU") is not a raw value, and the empty string gives no key.
TEST(SeriesKeyTest, UnknownRawValuesGiveNoKey) {
    for (std::string_view raw : {"CPU", "cputotal", "", "gpuVram", "cpuTotal "})
        EXPECT_EQ(fromRawValue<SeriesKey>(raw), std::nullopt) << raw;
}

// Only 0 and 1 are valid raw note kinds, and negative values are rejected. Across every key, only
// cpuTotal and memoryUsed have a NoteKind that explains them; every other key gives nullopt.
TEST(NoteKindTest, RawValuesAndExplainedSeries) {
    EXPECT_EQ(noteKindFromRawValue(0), NoteKind::cpu);
    EXPECT_EQ(noteKindFromRawValue(1), NoteKind::memory);
    EXPECT_EQ(noteKindFromRawValue(2), std::nullopt);
    EXPECT_EQ(noteKindFromRawValue(-1), std::nullopt);
    for (const auto& c : kSeries) {
        const auto expected = c.key == SeriesKey::cpuTotal     ? std::optional(NoteKind::cpu)
                              : c.key == SeriesKey::memoryUsed ? std::optional(NoteKind::memory)
                                                               : std::nullopt;
        EXPECT_EQ(noteKindExplaining(c.key), expected) << c.raw;
    }
}

}  // namespace
}  // namespace corvane
