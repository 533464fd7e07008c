#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Panel/PanelActions.h"
#include "CorvaneUI/Panel/PanelDetailHook.h"

class QScrollArea;
class QVBoxLayout;

namespace corvane {

class MetricsEngine;
class PanelFooterView;
class PanelLayoutState;
class PanelModuleView;
class PanelSeparator;
class PanelUpdateRow;
class PanelUpdateSource;
class SettingsStore;

// The root of the drop-down panel, 380 wide: the update row while an update
// waits, one section per module in a scroll view (separators between them), a
// separator and the footer. Its size hint is the whole content's natural size;
// a window shorter than that scrolls the sections. It holds no rule of its own:
// the collapsed set, separators and caption column come from the models.
//
// It follows the engine, the store and the updater with one queued refresh per
// burst, and the layout state synchronously, so a controller that changes the
// arrangement can measure the result at once. Main thread only.
//
// The appearance it draws in is the one its palette resolves to, whatever set
// that palette: the application's (the desktop's light or dark), a host's, or an
// appearance handed to it with setAppearance(). A change of it reaches every
// view below at once, with one queued refresh per burst: the charts, bars and
// texts take the new appearance while the open sections, chosen history ranges
// and scroll position stay as they are.
class PanelRootView : public QWidget {
    Q_OBJECT
public:
    // `engine` and `settings` (and `updates`, when given) must outlive the view.
    PanelRootView(const MetricsEngine& engine, SettingsStore& settings, PanelUpdateSource* updates = nullptr,
                  PanelActions actions = PanelActions(), QWidget* parent = nullptr);
    ~PanelRootView() override;

    // The layout state shared with the controller; none in a preview. Must
    // outlive the view or be replaced first.
    void setLayoutState(PanelLayoutState* layout);
    PanelLayoutState* layoutState() const { return layout_; }

    PanelModuleView* moduleView(PanelModule module) const;
    // The separator in front of the section at a position (1...8).
    PanelSeparator* separatorBefore(size_t position) const;
    PanelUpdateRow* updateRow() const { return updateRow_; }
    PanelSeparator* updateSeparator() const { return updateSeparator_; }
    PanelFooterView* footer() const { return footer_; }
    QScrollArea* scrollArea() const { return scroll_; }
    qreal captionColumnWidth() const { return captionColumnWidth_; }

    // The appearance its palette resolves to: the one every view below draws in
    // (the sections take a change of it at the queued refresh).
    Appearance appearance() const;
    // Hands the panel an appearance of its own (the theme setting's light or dark,
    // or the desktop's stated preference): the view takes a palette of that
    // appearance, which every view below inherits. None: it follows the palette it
    // inherits again.
    void setAppearance(std::optional<Appearance> appearance);

    // Brings every part up to date now; section changes run under `animation`.
    void refreshNow(std::optional<Design::Motion::Animation> animation = std::nullopt);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void installUpdateRow();
    void buildSections();
    void subscribeLayout();

    const MetricsEngine& engine_;
    SettingsStore& settings_;
    PanelUpdateSource* updates_;
    PanelActions actions_;
    PanelLayoutState* layout_ = nullptr;
    PanelDetailHook hook_;

    QVBoxLayout* stack_;
    PanelUpdateRow* updateRow_ = nullptr;
    PanelSeparator* updateSeparator_ = nullptr;
    QScrollArea* scroll_;
    QWidget* sections_;
    std::vector<PanelModuleView*> moduleViews_;
    std::vector<PanelSeparator*> separators_;  // index i: in front of position i + 1
    PanelFooterView* footer_;
    qreal captionColumnWidth_ = 0;
    Appearance shownAppearance_ = Appearance::light;  // the one the sections were last given
    bool refreshScheduled_ = false;
    bool animateNextRefresh_ = false;

    std::vector<ObservationToken> tokens_;
    std::vector<ObservationToken> layoutTokens_;
};

}  // namespace corvane
