/*
 * Confirms and then resets a list of settings sections through the store. A click runs
 * askAndRestore, which asks through a replaceable confirmation function (a message box by
 * default). On a yes it resets each section and emits restored.
 */
#include "CorvaneUI/SettingsWindow/Controls/RestoreDefaultsButton.h"

#include <QMessageBox>
#include <QPointer>

#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Design/PlainMessageBox.h"

namespace corvane {

namespace M = SettingsControlsModel;

RestoreDefaultsButton::RestoreDefaultsButton(SettingsStore& settings,
                                             std::vector<SettingsStore::SettingsSection> sections, QString title,
                                             QWidget* parent)
    : QPushButton(parent), settings_(settings), sections_(std::move(sections)), title_(std::move(title)),
      confirmation_(&RestoreDefaultsButton::confirmWithMessageBox) {
    const M::RestoreDefaultsTexts t = texts();
    setText(LabelText::of(t.button));
    setAccessibleName(t.button);
    setAccessibleDescription(t.hint);
    connect(this, &QPushButton::clicked, this, [this] { askAndRestore(); });
}

M::RestoreDefaultsTexts RestoreDefaultsButton::texts() const { return M::restoreDefaultsTexts(title_); }

void RestoreDefaultsButton::setConfirmation(Confirmation confirmation) {
    // An empty function falls back to the message box, so confirmation_ is never empty when it is
    // called.
    confirmation_ = confirmation ? std::move(confirmation) : Confirmation(&RestoreDefaultsButton::confirmWithMessageBox);
}

void RestoreDefaultsButton::askAndRestore() {
    // A second click while the question is open is ignored.
    if (isConfirming_) return;
    // The question may run a nested event loop, during which the pane (and this
    // button) can be rebuilt: keep what is needed and check we are still here.
    const QPointer<RestoreDefaultsButton> self(this);
    SettingsStore& settings = settings_;
    const std::vector<SettingsStore::SettingsSection> sections = sections_;
    isConfirming_ = true;
    const bool confirmed = confirmation_(this, texts());
    // If the button was destroyed during the question, nothing is reset and no member is touched.
    if (!self) return;
    isConfirming_ = false;
    if (!confirmed) return;
    // Reset in the given order; restored is emitted once, after every section.
    for (const SettingsStore::SettingsSection section : sections) settings.resetSection(section);
    emit restored();
}

bool RestoreDefaultsButton::confirmWithMessageBox(QWidget* parent, const M::RestoreDefaultsTexts& texts) {
    // Parented to the whole window, or to nothing when parent is null.
    QMessageBox box(parent ? parent->window() : nullptr);
    box.setIcon(QMessageBox::Warning);
    PlainMessageBox::setTexts(box, texts.question, texts.message);
    QPushButton* restore = box.addButton(LabelText::of(texts.confirm), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(LabelText::of(texts.cancel), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Return, Escape and closing the box all
    // give false; only the Restore button returns true.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == restore;
}

}  // namespace corvane
