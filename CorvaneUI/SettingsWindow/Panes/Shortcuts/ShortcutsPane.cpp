/*
 * Builds the Shortcuts pane: a recorder field per action in one form section, then a conflicts
 * section that starts hidden. A follower on the store runs refreshConflicts after each burst of
 * settings changes. refreshConflicts asks ShortcutsPaneModel for the conflict lines of the stored
 * bindings and rebuilds the caution rows only when those lines differ from what is shown.
 * shownConflicts and showsConflicts report that state, both going by whether the section is
 * hidden.
 */
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPane.h"

#include <QVBoxLayout>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutRecorderField.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPaneModel.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"

namespace corvane {

ShortcutsPane::ShortcutsPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), settings_(*context.settings) {
    setAttribute(Qt::WA_TranslucentBackground);
    QVBoxLayout* page = PaneForm::page(this);
    const PaneForm::Section actions = PaneForm::section(page, {});
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        auto* recorder = new ShortcutRecorderField(action, settings_, context.suspendHotKeys);
        recorder->setObjectName(QString::fromUtf8(rawValue(action).data()));
        recorders_.emplace(action, recorder);
        PaneForm::labelledContent(actions.rows, label(action), recorder);
    }
    const PaneForm::Section conflicts = PaneForm::section(page, ShortcutsPaneModel::conflictsHeader);
    conflictsSection_ = conflicts.group;
    conflictRows_ = conflicts.rows;
    // It stays hidden until refreshConflicts finds a conflict; the constructor's own call below
    // sets it from the bindings already stored.
    conflictsSection_->hide();
    SettingsBindings::follow(this, settings_, [this] { refreshConflicts(); });
    refreshConflicts();
}

ShortcutsPane::~ShortcutsPane() = default;

// at() throws for an action with no recorder; the constructor makes one for each case of allCases,
// so every action has one.
ShortcutRecorderField* ShortcutsPane::recorder(ShortcutAction action) const { return recorders_.at(action); }

std::vector<std::string> ShortcutsPane::shownConflicts() const {
    std::vector<std::string> lines;
    if (!showsConflicts()) return lines;
    for (const ShortcutsPaneModel::Conflict& conflict : shown_) lines.push_back(conflict.line);
    return lines;
}

// isHidden, not isVisible: it reports the section's own state even while the pane itself is off
// screen.
bool ShortcutsPane::showsConflicts() const { return !conflictsSection_->isHidden(); }

void ShortcutsPane::refreshConflicts() {
    const std::vector<ShortcutsPaneModel::Conflict> conflicts =
        ShortcutsPaneModel::conflicts(settings_.settings().shortcuts.bindings);
    // Nothing to do when the lines and the row count match. On the first call with no conflicts,
    // both are empty and the count is 0, so the section stays hidden.
    if (conflicts == shown_ && conflictRows_->count() == static_cast<int>(conflicts.size())) return;
    shown_ = conflicts;
    // takeAt(0) until it returns null empties the layout; both the row widget and its layout item
    // are deleted.
    while (QLayoutItem* item = conflictRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ShortcutsPaneModel::Conflict& conflict : conflicts)
        conflictRows_->addWidget(PaneForm::row(
            new SettingsCaution(QString::fromStdString(conflict.line), QString::fromStdString(conflict.spoken))));
    conflictsSection_->setVisible(!conflicts.empty());
    update();
}

}  // namespace corvane
