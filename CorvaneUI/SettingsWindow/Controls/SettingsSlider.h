#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "CorvaneUI/Charts/ClosedRange.h"

class QLabel;
class QSlider;

namespace corvane {

// A titled slider over a closed range: the title on the left; on the right the
// track between the formatted ends of the range (caption, tertiary) and the
// formatted current value (body, monospaced digits, secondary) in a 52-point
// column, trailing-aligned. The whole row reads to a screen reader as the title
// with the formatted value, or the value in its spoken format when it has one.
//
// It holds no setting: a user's movement is reported through `edited`, and what
// is shown is set with setValue (which reports nothing). The track has no step of
// its own; SettingsBindings::bindSlider quantises when asked to.
class SettingsSlider : public QWidget {
    Q_OBJECT
public:
    using Format = std::function<std::string(double)>;

    SettingsSlider(QString title, ClosedRange range, Format format, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    ClosedRange range() const { return range_; }
    double value() const { return value_; }
    // Shows `value` (clamped to the range on the track; the text is format(value)).
    void setValue(double value);
    QString valueText() const;
    // What a screen reader hears as the value where the shown text abbreviates
    // what it should say ("220 px" heard as "220 pixels"); the shown text otherwise.
    void setSpokenFormat(Format spoken);

    QSlider* track() const { return track_; }
    QLabel* minimumLabel() const { return minimumLabel_; }
    QLabel* maximumLabel() const { return maximumLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }

signals:
    // The user moved the track to `value`.
    void edited(double value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showValue();
    void applyColours();
    QString formatted(double value) const;

    QString title_;
    ClosedRange range_;
    Format format_;
    Format spoken_;
    double value_;
    QLabel* titleLabel_;
    QLabel* minimumLabel_;
    QSlider* track_;
    QLabel* maximumLabel_;
    QLabel* valueLabel_;
};

}  // namespace corvane
