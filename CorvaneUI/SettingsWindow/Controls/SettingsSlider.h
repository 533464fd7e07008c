#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "CorvaneUI/Charts/ClosedRange.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

class QLabel;
class QSlider;

namespace corvane {

// A titled slider over a closed range: the title on the left; on the right the
// track between the formatted ends of the range (caption, tertiary) and the
// formatted current value (body, monospaced digits, secondary) in a 52-point
// column, trailing-aligned. The whole row reads to a screen reader as the title
// with the formatted value, or the value in its spoken format when it has one.
// So does the track, which takes the keyboard focus: it reports the value as the
// row says it and the number shown, not its own position over the ticks.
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
    // `scale` turns the value into the number shown (100 for a fraction shown as
    // a percentage); a reader that reads numbers gets that number, rounded whole
    // as the texts round it (without a spoken format, the value rounded).
    void setSpokenFormat(Format spoken, double scale = 1);
    // What the track tells a screen reader (SettingsControlsModel::sliderReading).
    SettingsControlsModel::SliderReading reading() const;
    // A screen reader sets the number it reads: the track moves there as it
    // would under the user's hand, and the move is reported through `edited`.
    void moveToNumber(double number);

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
    double spokenScale_ = 1;
    double value_;
    QLabel* titleLabel_;
    QLabel* minimumLabel_;
    QSlider* track_;
    QLabel* maximumLabel_;
    QLabel* valueLabel_;
};

}  // namespace corvane
