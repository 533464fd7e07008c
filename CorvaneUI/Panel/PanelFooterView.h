#pragma once

#include <QWidget>

#include "CorvaneUI/Panel/PanelActions.h"

namespace corvane {

class PanelFooterButton;

// The panel's bottom row: "Settings…" on the left and "Quit" on the right, bound
// to Ctrl+, and Ctrl+Q while the panel window receives keys.
class PanelFooterView : public QWidget {
    Q_OBJECT
public:
    explicit PanelFooterView(PanelActions actions, QWidget* parent = nullptr);

    PanelFooterButton* settingsButton() const { return settings_; }
    PanelFooterButton* quitButton() const { return quit_; }

private:
    PanelActions actions_;
    PanelFooterButton* settings_;
    PanelFooterButton* quit_;
};

}  // namespace corvane
