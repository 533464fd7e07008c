/*
 * Builds the menu bar scenes for picture tests and draws them. sceneConfig makes one item,
 * sceneModel wraps items in Settings and turns a snapshot into a render model, and menuBarScenes
 * crosses every style with the states to show. drawScene then sets the appearance, feeds in the
 * model and sizes the view to its hint before it allocates and paints the image, so each image
 * matches the content it was given.
 */
#pragma once

#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"

namespace corvane {

// Models of every style in the states worth looking at, and the view drawn on a
// strip of the appearance's bar colour.
struct MenuBarScene {
    std::string name;
    MenuBarRenderModel model;
};

inline MenuBarItemConfig sceneConfig(MenuBarMetric metric, MenuBarDisplayStyle style, bool caption) {
    // Each config gets a fresh random UUID; the fourth field is always true and only `caption`
    // varies.
    return MenuBarItemConfig{UUID::random(), metric, style, true, caption};
}

inline MenuBarRenderModel sceneModel(const SystemSnapshot& snapshot, std::vector<MenuBarItemConfig> items,
                                     bool stale = false, bool tinted = false) {
    Settings settings;
    settings.menuBar.items = std::move(items);
    // Tinting gives each of the six collectors its own colour, so tinted scenes show a theme that
    // differs from the default one.
    if (tinted) {
        settings.theme.setColor(ThemeColor{0.9, 0.2, 0.6}, CollectorID::cpu);
        settings.theme.setColor(ThemeColor{0.1, 0.6, 0.9}, CollectorID::network);
        settings.theme.setColor(ThemeColor{0.95, 0.55, 0.1}, CollectorID::power);
        settings.theme.setColor(ThemeColor{0.2, 0.7, 0.3}, CollectorID::memory);
        settings.theme.setColor(ThemeColor{0.5, 0.3, 0.9}, CollectorID::disk);
        settings.theme.setColor(ThemeColor{0.6, 0.4, 0.9}, CollectorID::gpu);
    }
    // Every scene uses the same history fixture, so scenes differ only in snapshot, items,
    // staleness and theme.
    return MenuBarRenderModel::make(snapshot, SnapshotFixtures::history(60, 2), settings, stale);
}

inline std::vector<MenuBarScene> menuBarScenes() {
    using M = MenuBarMetric;
    using S = MenuBarDisplayStyle;
    const auto nominal = SnapshotFixtures::nominal();
    const auto pending = SnapshotFixtures::pending();
    // Each variant copies the nominal snapshot and changes one field: battery at 12 or 100, or a
    // network with no connection.
    auto low = SnapshotFixtures::nominal();
    low.power = SnapshotFixtures::power(12, false);
    auto full = SnapshotFixtures::nominal();
    full.power = SnapshotFixtures::power(100, false);
    auto offline = SnapshotFixtures::nominal();
    offline.network.value()->connectionType = ConnectionType::none;
    const auto charging = SnapshotFixtures::charging();

    // The style names become scene-name prefixes, and the loop below matches "battery" and
    // "statusDot" against them, so renaming one means changing both places.
    const std::vector<std::pair<std::string, std::vector<MenuBarItemConfig>>> styles = {
        {"text", {sceneConfig(M::cpuUsage, S::text, true), sceneConfig(M::cpuTemperature, S::text, false),
                  sceneConfig(M::networkThroughput, S::text, false)}},
        {"graph", {sceneConfig(M::cpuUsage, S::graph, true), sceneConfig(M::networkThroughput, S::graph, false)}},
        {"textAndGraph", {sceneConfig(M::memoryUsage, S::textAndGraph, false),
                          sceneConfig(M::diskActivity, S::textAndGraph, false)}},
        {"iconAndText", {sceneConfig(M::cpuUsage, S::iconAndText, false),
                         sceneConfig(M::fanSpeed, S::iconAndText, false)}},
        {"battery", {sceneConfig(M::battery, S::battery, false)}},
        {"statusDot", {sceneConfig(M::networkThroughput, S::statusDot, false)}},
        {"bar", {sceneConfig(M::cpuUsage, S::bar, true), sceneConfig(M::memoryPressure, S::bar, true),
                 sceneConfig(M::gpuUsage, S::bar, false)}},
    };
    std::vector<MenuBarScene> scenes;
    // Each style gives four scenes; battery adds four more and statusDot one, so 7 × 4 + 4 + 1 =
    // 33 scenes in all.
    for (const auto& [name, items] : styles) {
        scenes.push_back({name, sceneModel(nominal, items)});
        scenes.push_back({name + " stale", sceneModel(nominal, items, true)});
        scenes.push_back({name + " tinted", sceneModel(nominal, items, false, true)});
        scenes.push_back({name + " unavailable", sceneModel(pending, items)});
        if (name == "battery") {
            scenes.push_back({"battery low", sceneModel(low, items)});
            scenes.push_back({"battery charging", sceneModel(charging, items)});
            scenes.push_back({"battery full", sceneModel(full, items)});
            scenes.push_back({"battery low stale", sceneModel(low, items, true)});
        }
        if (name == "statusDot") scenes.push_back({"statusDot offline", sceneModel(offline, items)});
    }
    return scenes;
}

// A plain bar colour per appearance for the pictures and probes.
inline QColor sceneBarColor(Appearance appearance) {
    // Dark gets a near-black grey; any other appearance gets a light grey.
    return appearance == Appearance::dark ? QColor(40, 40, 44) : QColor(236, 236, 236);
}

// The view drawn at `scale` on the bar colour; the view sized to its hint.
inline QImage drawScene(MenuBarContentView& view, const MenuBarRenderModel& model, Appearance appearance, qreal scale,
                        bool onBar = true) {
    view.setAppearance(appearance);
    view.update(model);
    // The view is sized before the image is allocated, so the image follows the hint; for example,
    // width 61 at scale 1.5 truncates to 91 pixels.
    view.resize(view.sizeHint());
    QImage image(static_cast<int>(view.width() * scale), static_cast<int>(view.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    // With the pixel ratio set, the painter works in view coordinates while the image holds
    // scale-times as many pixels.
    image.setDevicePixelRatio(scale);
    // When `onBar` is false, the ground stays transparent, so only the view's own ink is in the
    // image.
    image.fill(onBar ? sceneBarColor(appearance) : QColor(Qt::transparent));
    QPainter painter(&image);
    view.paint(painter);
    return image;
}

}  // namespace corvane
