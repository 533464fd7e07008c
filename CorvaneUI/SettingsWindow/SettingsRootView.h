#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPanes.h"
#include "CorvaneUI/SettingsWindow/SettingsTab.h"

class QScrollArea;
class QVBoxLayout;

namespace corvane {

class SettingsSidebarRow;

// The content of the settings window, 760 × 588: the sidebar with one row per
// tab, a one-pixel rule, and the selected tab's pane with, under it, a footer
// holding the pane's Restore Defaults button (none on About). Every switch of
// tab builds the pane anew, so a pane's own state (a hover, a confirmation, a
// last message) does not survive it. Hosted by the settings window and by the
// renderer's preview. Main thread only.
class SettingsRootView : public QWidget {
    Q_OBJECT
public:
    // `context.settings` is required and must outlive the view, as must the rest
    // of what the context points at. `makePane` builds each pane; a pane it
    // cannot give is shown as the placeholder.
    SettingsRootView(SettingsPaneContext context, SettingsTab initialTab,
                     SettingsPanes::Factory makePane = SettingsPanes::make, QWidget* parent = nullptr);
    ~SettingsRootView() override;

    // Called with the shown tab whenever the view is shown and whenever the tab
    // changes; the window titles itself with it.
    std::function<void(SettingsTab)> onPaneChange;

    SettingsTab tab() const { return tab_; }
    // What a sidebar row does: shows the tab (nothing when it is shown already).
    void select(SettingsTab tab);

    // The parts, for the window and for tests.
    QWidget* pane() const { return pane_; }
    QWidget* footer() const { return footer_; }  // none on About
    SettingsSidebarRow* row(SettingsTab tab) const;
    QScrollArea* sidebar() const { return sidebar_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeSidebarColumn();
    void showPane();
    void addFooter(const std::vector<SettingsStore::SettingsSection>& sections);

    SettingsPaneContext context_;
    SettingsPanes::Factory makePane_;
    SettingsTab tab_;
    QScrollArea* sidebar_ = nullptr;
    std::map<SettingsTab, SettingsSidebarRow*> rows_;
    QVBoxLayout* column_ = nullptr;  // the pane above its footer
    QWidget* pane_ = nullptr;
    QWidget* footer_ = nullptr;
};

}  // namespace corvane
