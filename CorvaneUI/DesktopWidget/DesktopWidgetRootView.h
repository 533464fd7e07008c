#pragma once

#include <vector>

#include <QWidget>

#include "CorvaneKit/Settings/PanelSettings.h"

namespace corvane {

class DesktopWidgetLayout;
class MetricsEngine;
class SettingsStore;

// The whole desktop widget: a rounded glass card listing the user's chosen
// modules (repeats shown once, at the first place) one below the other, at the
// layout's width (the stored width without a layout), as high as its content.
// Hosted by the widget window, the settings pane's preview and the renderer; it
// follows the store, the engine and the layout, and writes nothing.
class DesktopWidgetRootView : public QWidget {
    Q_OBJECT
public:
    // `engine`, `settings` and `layout` (optional) must outlive the view.
    DesktopWidgetRootView(const MetricsEngine& engine, SettingsStore& settings, DesktopWidgetLayout* layout,
                          QWidget* parent = nullptr);
    ~DesktopWidgetRootView() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct State;

    void scheduleRefresh();
    void refreshNow();
    void rebuildModules(const std::vector<PanelModule>& modules);
    void applyWidth();
    void showBorder(bool animated);

    State* state_;
};

}  // namespace corvane
