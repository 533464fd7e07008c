#pragma once

#include <QSpinBox>

namespace corvane {

// A notification rule's threshold: a whole-number field with a stepper over the
// metric's range. Any number may be typed; on Return or on leaving the field it
// is brought into the range (700 free gigabytes becomes 500) rather than refused
// keystroke by keystroke, and only then is the value reported.
class ThresholdField : public QSpinBox {
    Q_OBJECT
public:
    explicit ThresholdField(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& text, int& position) const override;
    int valueFromText(const QString& text) const override;
};

}  // namespace corvane
