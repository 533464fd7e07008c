/*
 * Splits a memory snapshot or a disk volume into composition segments. Named parts are shaded from
 * the collector's metric colour, and free space is the remainder in track colour. Each overload
 * without a theme uses the settings store's current theme.
 */
#include "CorvaneUI/Charts/CompositionSegments.h"

#include <algorithm>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Charts/ChartPalette.h"

namespace corvane {

namespace {

// Byte counts become doubles, which are exact up to 2^53.
double bytes(uint64_t count) { return static_cast<double>(count); }

}  // namespace

std::vector<CompositionSegment> memorySegments(const MemorySnapshot& memory, Appearance appearance,
                                               const ThemeSettings& theme) {
    // Four shades are requested, and the code indexes them 0 to 3 in the order app, wired,
    // compressed, cached.
    const std::vector<QColor> shades =
        ChartPalette::composition(Design::Palette::metric(CollectorID::memory, appearance, theme), 4);
    // Free is the remainder: the bar leaves it unpainted and the legend gives it a track-coloured,
    // bordered chip.
    return {
        CompositionSegment("app", "App", "App", bytes(memory.appBytes), shades[0], false),
        CompositionSegment("wired", "Wired", "Wired", bytes(memory.wiredBytes), shades[1], false),
        CompositionSegment("compressed", "Compressed", "Comp", bytes(memory.compressedBytes), shades[2], false),
        CompositionSegment("cached", "Cached", "Cached", bytes(memory.cachedBytes), shades[3], false),
        CompositionSegment("free", "Free", "Free", bytes(memory.freeBytes), Design::Palette::track(appearance), true),
    };
}

std::vector<CompositionSegment> memorySegments(const MemorySnapshot& memory, Appearance appearance) {
    return memorySegments(memory, appearance, SettingsStore::currentTheme());
}

std::vector<CompositionSegment> diskSegments(const VolumeInfo& volume, Appearance appearance,
                                             const ThemeSettings& theme) {
    const std::vector<QColor> shades =
        ChartPalette::composition(Design::Palette::metric(CollectorID::disk, appearance, theme), 2);
    // Unsigned: more free space than the volume's size would wrap around.
    const uint64_t used = volume.freeBytes > volume.totalBytes ? 0 : volume.totalBytes - volume.freeBytes;
    // Capping purgeable at used keeps `used - purgeable` from wrapping. Total 500, free 200 and
    // purgeable 350 give used 300, purgeable 300 and a used segment of 0.
    const uint64_t purgeable = std::min(used, volume.purgeableBytes);
    // When free does not exceed total, (used − purgeable) + purgeable + free is the total.
    // Otherwise the first two are 0 and only free remains.
    return {
        CompositionSegment("used", "Used", "Used", bytes(used - purgeable), shades[0], false),
        CompositionSegment("purgeable", "Purgeable", "Purge", bytes(purgeable), shades[1], false),
        CompositionSegment("free", "Free", "Free", bytes(volume.freeBytes), Design::Palette::track(appearance), true),
    };
}

// Same split, using the store's current theme.
std::vector<CompositionSegment> diskSegments(const VolumeInfo& volume, Appearance appearance) {
    return diskSegments(volume, appearance, SettingsStore::currentTheme());
}

}  // namespace corvane
