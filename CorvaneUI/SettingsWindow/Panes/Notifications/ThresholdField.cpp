/*
 * A spin box that takes any typed number and brings it into range on commit, instead of refusing
 * keys.
 */
#include "CorvaneUI/SettingsWindow/Panes/Notifications/ThresholdField.h"

#include <algorithm>
#include <cmath>

namespace corvane {

ThresholdField::ThresholdField(QWidget* parent) : QSpinBox(parent) {
    // Without this, each keystroke would report a value, so 7 would be stored on the way to typing
    // 70.
    setKeyboardTracking(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(false);
}

QValidator::State ThresholdField::validate(QString& text, int&) const {
    const QString typed = text.trimmed();
    if (typed.isEmpty() || typed == locale().negativeSign() || typed == locale().positiveSign())
        return QValidator::Intermediate;
    bool ok = false;
    locale().toDouble(typed, &ok);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

int ThresholdField::valueFromText(const QString& text) const {
    bool ok = false;
    const double typed = locale().toDouble(text.trimmed(), &ok);
    // Unparsable text keeps the current value; 700.9 truncates to 700, then clamps to the maximum.
    if (!ok || std::isnan(typed)) return value();
    return static_cast<int>(std::clamp(std::trunc(typed), double(minimum()), double(maximum())));
}

}  // namespace corvane
