#pragma once

#include <functional>
#include <vector>

#include <QPushButton>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

// "Restore Defaults" for one pane. A click only asks; the sections are reset, in
// the order given and through the store, when the user confirms, and nothing
// changes when they cancel or dismiss the question. The only shared control that
// writes the settings itself.
class RestoreDefaultsButton : public QPushButton {
    Q_OBJECT
public:
    // Answers the question: true restores. Runs on the main thread and may block
    // (the default shows a modal message box); tests answer without a dialog.
    using Confirmation =
        std::function<bool(QWidget* parent, const SettingsControlsModel::RestoreDefaultsTexts& texts)>;

    RestoreDefaultsButton(SettingsStore& settings, std::vector<SettingsStore::SettingsSection> sections, QString title,
                          QWidget* parent = nullptr);

    // Replaces how the question is asked; an empty function restores the message box.
    void setConfirmation(Confirmation confirmation);
    // The default: a warning box in plain text with the destructive "Restore
    // Defaults" and "Cancel", which Escape and closing the box also choose.
    static bool confirmWithMessageBox(QWidget* parent, const SettingsControlsModel::RestoreDefaultsTexts& texts);

    const std::vector<SettingsStore::SettingsSection>& sections() const { return sections_; }
    const QString& title() const { return title_; }
    SettingsControlsModel::RestoreDefaultsTexts texts() const;
    // True while the question is open.
    bool isConfirming() const { return isConfirming_; }

signals:
    // The sections were reset.
    void restored();

private:
    void askAndRestore();

    SettingsStore& settings_;
    std::vector<SettingsStore::SettingsSection> sections_;
    QString title_;
    Confirmation confirmation_;
    bool isConfirming_ = false;
};

}  // namespace corvane
