#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneUI/Render/RenderRequest.h"

namespace corvane {

// The render command's words after "--render", read into what to draw: the
// output folder, the lists of surfaces, scenarios, appearances and scales, and
// the one settings document every picture is drawn with. Lists keep the order of
// the words and their repeats.
struct RenderArguments {
    std::filesystem::path outputDirectory = "render";  // as given; relative to the working folder
    std::vector<OffscreenRenderer::Surface> surfaces;
    std::vector<OffscreenRenderer::Scenario> scenarios;
    std::vector<bool> appearances;  // true: dark
    std::vector<double> scales;
    Settings settings = renderSettings();
    std::optional<int64_t> collectedMinutes;
    bool withoutHistory = false;

    // Reads the words in order; a value option takes the next word (none counts as
    // an empty value). Lists left empty are filled with every case in declaration
    // order, light then dark, scales 1 then 2. A refused word gives the exact line
    // for standard error, without its line feed; the command then exits with 2.
    static Expected<RenderArguments> parse(const std::vector<std::string>& words);

    // The document pictures are drawn with, built here and never read from the
    // user's file: the defaults of every section, written out.
    static Settings renderSettings();

    // "#RRGGBB", "RRGGBB" or "r,g,b" with components in 0...1 (clamped); spaces and
    // tabs around the text and around each component are ignored. In the comma
    // form, pieces that are not finite numbers are skipped and exactly three must
    // remain. None for anything else.
    static std::optional<ThemeColor> themeColor(std::string_view text);

    // Every combination, surface outermost, then scenario, appearance and scale.
    std::vector<OffscreenRenderer::Request> requests() const;
};

}  // namespace corvane
