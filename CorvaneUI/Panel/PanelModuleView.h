#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/ViewContext.h"
#include "CorvaneUI/Panel/PanelDetailHook.h"
#include "CorvaneUI/Panel/PanelSummary.h"

namespace corvane {

class DisclosureRevealView;
class MetricsEngine;
class PanelLayoutState;
class PanelModuleHeader;
class SettingsStore;

// One section of the panel: the header and, under it, the module's details
// (padded 14 left and right and 2 at the top), the whole padded 2 at the top and
// bottom. The details open and close with the top-down reveal under the animation
// the change comes with; they come from the detail hook.
class PanelModuleView : public QWidget {
    Q_OBJECT
public:
    // What the section shows, computed by the root view from the one collapsed rule.
    struct State {
        PanelSummary summary;
        qreal captionColumnWidth = 0;
        bool isCollapsed = true;
        bool isDisclosureInProgress = false;
        ViewContext context;

        bool operator==(const State&) const = default;
    };

    enum class DetailKind { none, note, content };

    PanelModuleView(PanelModule module, const MetricsEngine& engine, SettingsStore& settings,
                    const PanelLayoutState* layout, PanelDetailHook hook, QWidget* parent = nullptr);

    PanelModule module() const { return module_; }
    PanelModuleHeader* header() const { return header_; }
    // The details' reveal view, or null when the section shows nothing under its header.
    DisclosureRevealView* detail() const { return reveal_; }
    DetailKind detailKind() const { return kind_; }
    const State& state() const { return state_; }

    // Shows a new state; a change of the details runs under `animation`, or at once
    // without one.
    void apply(const State& state, std::optional<Design::Motion::Animation> animation);
    // The engine's reading changed: the details follow without animation.
    void refreshDetails();

    // Called after a header click changed the stored setting because no layout
    // state's callback was there to take it (the preview): the owner then shows
    // the change under the disclosure animation.
    std::function<void(PanelModule)> onFallbackToggle;

    // The colour of the detail bars: the primary text colour.
    static QColor barTint(Appearance appearance);

private:
    void toggleCollapsed();
    PanelDetailInputs inputs() const;
    DetailKind desiredKind() const;
    void removeDetail();
    void showDetail(DetailKind kind, std::optional<Design::Motion::Animation> animation);

    PanelModule module_;
    const MetricsEngine& engine_;
    SettingsStore& settings_;
    const PanelLayoutState* layout_;
    PanelDetailHook hook_;
    State state_;
    bool hasState_ = false;
    PanelModuleHeader* header_;
    QWidget* detailBox_;
    DisclosureRevealView* reveal_ = nullptr;
    DetailKind kind_ = DetailKind::none;
    bool closing_ = false;
};

}  // namespace corvane
