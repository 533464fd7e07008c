#pragma once

#include <QWidget>

#include "CorvaneUI/SettingsWindow/Panes/SettingsPanes.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowHost.h"

namespace corvane {

class GlassBackdropView;
class SettingsRootView;

// The settings window: a decorated top-level window of the root view's fixed
// size (it cannot be resized or maximised), the root view on the glass backdrop.
// Titled "Rezavodi Settings" until the root view first shows, then after the
// shown pane. Ctrl+W closes it; Ctrl+Q asks the application to quit. The window manager draws the frame and its
// corners, so the glass fills the content square; without a compositor an X
// window cannot be see-through, so the glass is painted over the window colour.
class SettingsWindow : public QWidget, public SettingsWindowHost {
    Q_OBJECT
public:
    SettingsWindow(SettingsPaneContext context, SettingsTab firstTab,
                   SettingsPanes::Factory makePane = SettingsPanes::make, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    QString title() const override { return windowTitle(); }
    void setSkipsTaskbar(bool skips) override;
    void orderFrontAndActivate() override;
    void centreOnScreen() override;
    bool isVisible() const override { return QWidget::isVisible(); }

    SettingsRootView& rootView() const { return *root_; }
    bool skipsTaskbar() const { return skipsTaskbar_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool isX11() const;

    GlassBackdropView* backdrop_;
    SettingsRootView* root_;
    bool skipsTaskbar_ = false;
};

}  // namespace corvane
