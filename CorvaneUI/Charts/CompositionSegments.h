#pragma once

#include <vector>

#include "CorvaneKit/Model/DiskSnapshot.h"
#include "CorvaneKit/Model/MemorySnapshot.h"
#include "CorvaneKit/Settings/ThemeSettings.h"
#include "CorvaneUI/Charts/CompositionSegment.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// The one split of a memory snapshot into composition segments: app, wired,
// compressed and cached in shades of the memory colour, then free as the
// remainder in the track colour. The byte counts are taken as they are.
std::vector<CompositionSegment> memorySegments(const MemorySnapshot& memory, Appearance appearance,
                                               const ThemeSettings& theme);
// The same over the settings store's current theme.
std::vector<CompositionSegment> memorySegments(const MemorySnapshot& memory, Appearance appearance);

// A volume as used, purgeable (carved out of the used space) and free; the three
// add up to the volume's size. A volume reporting more free space than its size
// counts nothing as used.
std::vector<CompositionSegment> diskSegments(const VolumeInfo& volume, Appearance appearance,
                                             const ThemeSettings& theme);
std::vector<CompositionSegment> diskSegments(const VolumeInfo& volume, Appearance appearance);

}  // namespace corvane
