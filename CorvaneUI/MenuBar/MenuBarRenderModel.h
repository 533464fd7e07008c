#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CorvaneKit/History/MetricHistory.h"
#include "CorvaneKit/Model/SystemSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneUI/MenuBar/MenuBarItemRender.h"

namespace corvane {

// What one status item draws: its readouts, fully formatted, and the flags of the
// drawing. A plain value rebuilt from scratch for every snapshot; an equal model
// means nothing to lay out or redraw.
struct MenuBarRenderModel {
    std::vector<MenuBarItemRender> items;  // left to right
    double spacing = MenuBarSettings::itemSpacing;
    bool usesMonospacedDigits = MenuBarSettings::usesMonospacedDigits;
    bool usesFixedWidth = MenuBarSettings::usesFixedWidth;
    bool isStale = false;  // drawn faded

    // The readouts of the enabled configurations, in order (whether the item is
    // visible is the controller's business), with one formatter made from the
    // general settings and the user's separators.
    static MenuBarRenderModel make(const SystemSnapshot& snapshot, const MetricHistory& history,
                                   const Settings& settings, bool isStale, const NumberLocale& locale = {});

    // What make(…).drawnParts() gives, built without the parts no readout draws:
    // the history of a readout without a graph is not scaled at all. What a
    // host builds at every snapshot to compare with what it shows.
    static MenuBarRenderModel makeDrawn(const SystemSnapshot& snapshot, const MetricHistory& history,
                                        const Settings& settings, bool isStale, const NumberLocale& locale = {});

    // One readout. A metric without a reading gives the unavailable form, labelled
    // with the metric's label and " unavailable". Never fails.
    static MenuBarItemRender render(const MenuBarItemConfig& config, const SystemSnapshot& snapshot,
                                    const MetricHistory& history, const MetricFormatter& formatter,
                                    const Settings& settings);

    // The model as its readouts' styles draw it: a bar's level and a graph's
    // samples are kept only where the style shows them, so that a change in
    // them alone (the samples move at every pass) is no change on screen.
    MenuBarRenderModel drawnParts() const;
    // The same for one readout, in place.
    static void keepDrawnParts(MenuBarItemRender& item);

    // The accessibility labels of all readouts joined by ", "; "" without readouts.
    std::string accessibilityDescription() const;

    // The fixed caption drawn with a metric's readout; none for the two-line metrics.
    static std::optional<std::string> captionText(MenuBarMetric metric);
    // The caption beside a bar: "PRS" for memory pressure, else captionText.
    static std::optional<std::string> sideCaptionText(MenuBarMetric metric);

    // The caption a readout draws, from its style and caption switch.
    static std::optional<std::string> caption(const MenuBarItemConfig& config);
    static std::optional<std::string> symbolName(MenuBarMetric metric);
    // The key's samples in 0...1: fractions clamped, everything else divided by its
    // own peak. Fewer than 2 samples give an empty series.
    static std::vector<float> normalizedSeries(const MetricHistory& history, SeriesKey key);
    // Two series on one scale, the larger peak of the two.
    static std::pair<std::vector<float>, std::vector<float>> jointlyNormalized(const MetricHistory& history,
                                                                               SeriesKey a, SeriesKey b);
    // At or above the activity threshold now, or within the hold time of the ring.
    static bool recentlyActive(double rate, const MetricHistory& history, SeriesKey key);

    bool operator==(const MenuBarRenderModel&) const = default;
};

}  // namespace corvane
