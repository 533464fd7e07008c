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
// row says it and the number shown, not its own position.
//
// The track runs over the whole numbers the value is shown as (its scale, given
// by the pane): an arrow key moves it by one of them (a pixel, a percent), Page Up
// and Page Down by ten, Home and End to the ends, and a screen reader is told
// that step. It holds no setting: a drag of the handle is reported through
// `edited`, to be put on the binding's grid (SettingsBindings::bindSlider
// quantises when asked to); a step of the keys, the wheel, a click beside the
// handle or a screen reader is reported through `stepped`, a value already as
// shown, to be kept as it is. What is shown is set with setValue (which reports
// nothing).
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
    // How the value is shown as a number: the value times `scale` (100 for a
    // fraction shown as a percentage), whole. The keys move the slider by one of
    // those units; without a scale a unit is 1 of the value.
    void setScale(double scale);
    double scale() const { return scale_; }
    // What a screen reader hears as the value where the shown text abbreviates
    // what it should say ("220 px" heard as "220 pixels"); the shown text otherwise.
    // A reader that reads numbers gets the number shown.
    void setSpokenFormat(Format spoken);
    // What the track tells a screen reader (SettingsControlsModel::sliderReading).
    SettingsControlsModel::SliderReading reading() const;
    // A screen reader sets the number it reads: the slider steps there, whole, as
    // a key would, and the move is reported through `stepped`.
    void moveToNumber(double number);

    QSlider* track() const { return track_; }
    QLabel* minimumLabel() const { return minimumLabel_; }
    QLabel* maximumLabel() const { return maximumLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }

signals:
    // The user dragged the handle to `value`.
    void edited(double value);
    // The user (or a screen reader) stepped the slider to `value`, a value as shown.
    void stepped(double value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTrack();
    void step(double value);
    void showValue();
    void applyColours();
    QString formatted(double value) const;

    QString title_;
    ClosedRange range_;
    Format format_;
    Format spoken_;
    double scale_ = 1;
    double value_;
    QLabel* titleLabel_;
    QLabel* minimumLabel_;
    QSlider* track_;
    QLabel* maximumLabel_;
    QLabel* valueLabel_;
};

}  // namespace corvane
