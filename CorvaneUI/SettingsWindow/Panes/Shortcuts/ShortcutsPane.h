#pragma once

#include <map>
#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Settings/ShortcutSettings.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"

class QVBoxLayout;

namespace corvane {

class ShortcutRecorderField;
class SettingsCaution;

// The Shortcuts pane: one recorder per action, in their order, and, while two
// or more actions share a key combination, a "Conflicts" section with one
// caution per shared combination. It stores nothing itself: the recorders
// write the bindings, and the hot-key centre registers them.
class ShortcutsPane : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutsPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~ShortcutsPane() override;

    ShortcutRecorderField* recorder(ShortcutAction action) const;
    // The conflict lines on show; empty while the section is hidden.
    std::vector<std::string> shownConflicts() const;
    bool showsConflicts() const;

private:
    void refreshConflicts();

    SettingsStore& settings_;
    std::map<ShortcutAction, ShortcutRecorderField*> recorders_;
    QWidget* conflictsSection_ = nullptr;
    QVBoxLayout* conflictRows_ = nullptr;
    std::vector<ShortcutsPaneModel::Conflict> shown_;
};

}  // namespace corvane
