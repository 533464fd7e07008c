#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutRecorderField.h"

#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Design/StdText.h"
#include "CorvaneUI/SettingsWindow/Controls/RowIconButton.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutRecorderModel.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"

namespace corvane {

namespace {

constexpr int minimumFieldWidth = 96;

// The one field of the program that records. Left recording, an earlier field
// would still read "Recording…" and take the next keys meant for anything else
// once the field after it is done.
QPointer<ShortcutRecorderField> recordingField;

}  // namespace

ShortcutRecorderField::ShortcutRecorderField(ShortcutAction action, SettingsStore& settings,
                                             std::function<HotKeySuspension()> suspendHotKeys, QWidget* parent)
    : QWidget(parent), action_(action), settings_(settings), suspendHotKeys_(std::move(suspendHotKeys)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    SettingsControlsAccessibility::install();
    field_ = new ShortcutFieldButton;
    field_->setObjectName("shortcutField");
    field_->setMinimumWidth(minimumFieldWidth);
    field_->setFont(Design::Text::body());
    field_->setAccessibleName(qs(ShortcutRecorderModel::accessibleLabel(action)));
    connect(field_, &QPushButton::clicked, this, [this] {
        if (recording_)
            stopRecording();
        else
            startRecording();
    });
    clear_ = new RowIconButton(QStringLiteral("xmark.circle.fill"), qs(std::string(ShortcutRecorderModel::clearHelp)),
                               qs(ShortcutRecorderModel::clearLabel(action)), [this] { clear(); });
    clear_->setObjectName("clearShortcut");
    line->addWidget(field_);
    line->addWidget(clear_);
    column->addLayout(line);
    rejectionLabel_ = new QLabel;
    rejectionLabel_->setObjectName("shortcutRejection");
    rejectionLabel_->setTextFormat(Qt::PlainText);
    rejectionLabel_->setFont(Design::Text::caption());
    rejectionLabel_->setAlignment(Qt::AlignRight);
    rejectionLabel_->setAccessibleName(qs(std::string(ShortcutRecorderModel::spokenRejectionText)));
    rejectionLabel_->hide();
    column->addWidget(rejectionLabel_, 0, Qt::AlignRight);
    SettingsBindings::follow(this, settings_, [this] { refresh(); });
    refresh();
}

ShortcutRecorderField::~ShortcutRecorderField() { stopMonitor(); }

std::optional<KeyboardShortcut> ShortcutRecorderField::binding() const {
    const auto& bindings = settings_.settings().shortcuts.bindings;
    const auto found = bindings.find(action_);
    if (found == bindings.end()) return std::nullopt;
    return found->second;
}

void ShortcutRecorderField::startRecording() {
    rejection_.reset();
    recording_ = true;
    stopMonitor();
    const QPointer<ShortcutRecorderField> previous = std::exchange(recordingField, this);
    followKeyboard();
    // Ended after this one holds the hot keys, so they stay let go from one field to the next.
    if (previous && previous != this) previous->stopRecording();
    refresh();
}

void ShortcutRecorderField::followKeyboard() {
    // The window with the keyboard is the application's active window.
    const bool wanted =
        recording_ && qApp && !hiddenBySystem_ && isVisible() && QApplication::activeWindow() == window();
    if (wanted == monitoring_) return;
    if (!wanted) {
        stopMonitor();
        return;
    }
    qApp->installEventFilter(this);
    monitoring_ = true;
    // A hot key's grab takes its combination before any window sees it.
    if (suspendHotKeys_) hotKeysHeld_ = suspendHotKeys_();
}

bool ShortcutRecorderField::isInOwnWindow(QObject* object) const {
    const QWidget* own = window();
    if (const auto* widget = qobject_cast<const QWidget*>(object)) return widget->window() == own;
    // A key press comes to the window's handle first, then to its focus widget.
    if (const auto* handle = qobject_cast<const QWindow*>(object)) return handle == own->windowHandle();
    return false;
}

void ShortcutRecorderField::stopRecording() {
    if (recordingField == this) recordingField = nullptr;
    recording_ = false;
    stopMonitor();
    refresh();
}

void ShortcutRecorderField::stopMonitor() {
    if (monitoring_ && qApp) qApp->removeEventFilter(this);
    monitoring_ = false;
    hotKeysHeld_.reset();
}

void ShortcutRecorderField::clear() {
    settings_.update([action = action_](Settings& s) { s.shortcuts.bindings.erase(action); });
    rejection_.reset();
    refresh();
}

bool ShortcutRecorderField::eventFilter(QObject* watched, QEvent* event) {
    // Another window's keys are its own: the panel's, a dialog's.
    if (!monitoring_ || !isInOwnWindow(watched)) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken, so no shortcut of the application fires: the key comes as a press.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handle(static_cast<const QKeyEvent&>(*event));
        return true;
    case QEvent::KeyRelease:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ShortcutRecorderField::handle(const QKeyEvent& event) {
    const std::optional<ShortcutRecorderModel::KeyDown> key = ShortcutRecorderModel::keyDown(event);
    if (!key) return;
    switch (ShortcutRecorderModel::judge(*key)) {
    case ShortcutRecorderModel::Outcome::cancel:
        stopRecording();
        return;
    case ShortcutRecorderModel::Outcome::remove:
        settings_.update([action = action_](Settings& s) { s.shortcuts.bindings.erase(action); });
        rejection_.reset();
        stopRecording();
        return;
    case ShortcutRecorderModel::Outcome::reject:
        rejection_ = std::string(ShortcutRecorderModel::rejectionText);
        refresh();
        return;
    case ShortcutRecorderModel::Outcome::store:
        settings_.update([action = action_, shortcut = KeyboardShortcut{key->keyCode, key->flags, key->characters}](
                             Settings& s) { s.shortcuts.bindings[action] = shortcut; });
        rejection_.reset();
        stopRecording();
        return;
    }
}

void ShortcutRecorderField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    hiddenBySystem_ = false;
    followKeyboard();
}

void ShortcutRecorderField::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) {
        // Its window minimised: the recording waits for it to come back.
        hiddenBySystem_ = true;
        followKeyboard();
        return;
    }
    // Taken off the screen: shown again, it must not read "Recording…" and take nothing.
    if (recording_) stopRecording();
}

void ShortcutRecorderField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refresh();
}

bool ShortcutRecorderField::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Its window gained or lost the keyboard (told to every shown widget in it).
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) followKeyboard();
    return handled;
}

void ShortcutRecorderField::refresh() {
    const std::optional<KeyboardShortcut> bound = binding();
    field_->setText(LabelText::of(ShortcutRecorderModel::fieldTitle(recording_, bound)));
    field_->setToolTip(qs(ShortcutRecorderModel::help(recording_)));
    field_->setAccessibleDescription(qs(ShortcutRecorderModel::accessibleHint(recording_)));
    SettingsControlsAccessibility::setValue(field_, qs(ShortcutRecorderModel::accessibleValue(recording_, bound)));
    clear_->setEnabled(bound.has_value());
    if (rejection_) {
        QPalette p = rejectionLabel_->palette();
        p.setColor(QPalette::WindowText,
                   Design::Palette::systemColor(Design::Palette::SystemColor::orange, appearanceOf(palette())));
        rejectionLabel_->setPalette(p);
        rejectionLabel_->setText(qs(*rejection_));
    }
    rejectionLabel_->setVisible(rejection_.has_value());
}

}  // namespace corvane
