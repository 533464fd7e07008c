#pragma once

#include <vector>

#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"
#include "CorvaneUI/SettingsWindow/SettingsTab.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowHost.h"

namespace corvane::testing {

// The settings window as its controller sees it, recording what was asked of it.
class FakeSettingsWindow : public SettingsWindowHost {
public:
    FakeSettingsWindow(const SettingsPaneContext& context, SettingsTab firstTab)
        : context(context), firstTab(firstTab) {}

    SettingsPaneContext context;
    SettingsTab firstTab;
    QString currentTitle = QStringLiteral("Rezavodi Settings");
    std::vector<bool> skipsTaskbar;  // every setSkipsTaskbar
    int ordersFront = 0;
    int centred = 0;
    bool visible = false;

    QString title() const override { return currentTitle; }
    void setSkipsTaskbar(bool skips) override { skipsTaskbar.push_back(skips); }
    void orderFrontAndActivate() override {
        visible = true;
        ++ordersFront;
    }
    void centreOnScreen() override { ++centred; }
    bool isVisible() const override { return visible; }

    // What the user's close does: hidden, then the controller hears of it.
    void closeByUser() {
        visible = false;
        if (onClose) onClose();
    }
};

}  // namespace corvane::testing
