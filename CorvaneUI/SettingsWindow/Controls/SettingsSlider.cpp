/*
 * Lays out a title, a QSlider track between labels of the range's formatted ends, and a
 * fixed-width value label. The value is kept as a double while the track works in whole shown
 * units from SettingsControlsModel. A drag stores, shows and emits edited at each position; any
 * other move of the track goes through step, which emits stepped only when the value changes.
 * setValue and applyTrack move the track with its signals blocked, and showValue keeps the label
 * and both accessible values matching the value.
 */
#include "CorvaneUI/SettingsWindow/Controls/SettingsSlider.h"

#include <optional>
#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

namespace M = SettingsControlsModel;

SettingsSlider::SettingsSlider(QString title, ClosedRange range, Format format, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), range_(range), format_(std::move(format)), value_(range.lowerBound) {
    SettingsControlsAccessibility::install();
    setAccessibleName(title_);

    titleLabel_ = new QLabel(title_, this);
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setFont(Design::Text::body());

    // The end labels are formatted once, here; a later scale or spoken format leaves them as they
    // are.
    minimumLabel_ = new QLabel(formatted(range_.lowerBound), this);
    maximumLabel_ = new QLabel(formatted(range_.upperBound), this);
    for (QLabel* bound : {minimumLabel_, maximumLabel_}) {
        bound->setTextFormat(Qt::PlainText);
        bound->setFont(Design::Text::caption());
    }

    // Its range comes from applyTrack at the end of the constructor, with the scale at 1 until
    // setScale.
    track_ = new QSlider(Qt::Horizontal, this);
    track_->setSingleStep(M::sliderSingleStep);
    track_->setPageStep(M::sliderPageStep);
    track_->setMinimumWidth(static_cast<int>(M::sliderMinimumWidth));
    track_->setAccessibleName(title_);

    valueLabel_ = new QLabel(this);
    valueLabel_->setTextFormat(Qt::PlainText);
    // Body text with digits of one width, so the column does not jitter while dragging.
    valueLabel_->setFont(Design::Text::font({Design::Text::bodyStyle.size, Design::Text::bodyStyle.weight, true}));
    valueLabel_->setFixedWidth(static_cast<int>(M::sliderValueWidth));
    valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* trackRow = new QHBoxLayout;
    trackRow->setContentsMargins(0, 0, 0, 0);
    trackRow->setSpacing(static_cast<int>(M::sliderBoundSpacing));
    trackRow->addWidget(minimumLabel_, 0, Qt::AlignVCenter);
    trackRow->addWidget(track_, 1, Qt::AlignVCenter);
    trackRow->addWidget(maximumLabel_, 0, Qt::AlignVCenter);

    auto* content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(static_cast<int>(M::sliderSpacing));
    content->addLayout(trackRow, 1);
    content->addWidget(valueLabel_, 0, Qt::AlignVCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(M::sliderSpacing));
    row->addWidget(titleLabel_, 0, Qt::AlignVCenter);
    row->addLayout(content, 1);

    connect(track_, &QSlider::valueChanged, this, [this](int position) {
        const double value = M::sliderValue(position, range_, scale_);
        // Keys, the wheel and a click beside the handle move the track with the handle up, and go
        // through step. setValue never reaches here, since it blocks the track's signals.
        if (!track_->isSliderDown()) {
            step(value);
            return;
        }
        // During a drag every position is reported, and the value is not passed through step's
        // check.
        value_ = value;
        showValue();
        emit edited(value_);
    });

    applyColours();
    applyTrack();
}

QString SettingsSlider::formatted(double value) const {
    // Without a format, the text is QString::number's general form, with six significant digits.
    return format_ ? QString::fromStdString(format_(value)) : QString::number(value);
}

QString SettingsSlider::valueText() const { return formatted(value_); }

void SettingsSlider::setValue(double value) {
    // The value is kept as given; only the track's position is held to its range by QSlider.
    value_ = value;
    {
        // Blocked so that a move made by code reports neither edited nor stepped.
        const QSignalBlocker quiet(track_);
        track_->setValue(M::sliderPosition(value, range_, scale_));
    }
    showValue();
}

void SettingsSlider::setScale(double scale) {
    scale_ = scale;
    applyTrack();
}

void SettingsSlider::applyTrack() {
    const M::SliderTrack track = M::sliderTrack(range_, scale_);
    // setRange can move the position into the new range and emit valueChanged; with signals
    // blocked, that is not taken for a user's step. setValue then places the kept value in the new
    // units.
    const QSignalBlocker quiet(track_);
    track_->setRange(track.minimum, track.maximum);
    setValue(value_);
}

void SettingsSlider::step(double value) {
    // The track may already stand there (a value between two shown numbers is
    // shown at the nearer): what counts is the value.
    if (value == value_) return;
    setValue(value);
    emit stepped(value_);
}

void SettingsSlider::setSpokenFormat(Format spoken) {
    spoken_ = std::move(spoken);
    showValue();
}

M::SliderReading SettingsSlider::reading() const {
    M::SliderSpeech speech{spoken_, scale_};
    // Without a spoken format, the reader hears the shown text.
    if (!speech.words) speech.words = [this](double value) { return formatted(value).toStdString(); };
    return M::sliderReading(value_, range_, speech);
}

void SettingsSlider::moveToNumber(double number) {
    // A number that names no value leaves the slider unchanged. One that names the current value
    // reports nothing, through step's own check.
    if (const std::optional<double> value = M::sliderValueForNumber(number, range_, {spoken_, scale_})) step(*value);
}

void SettingsSlider::showValue() {
    valueLabel_->setText(valueText());
    // The row and the track say the same; each tells readers when it changes.
    const QString heard = reading().words;
    SettingsControlsAccessibility::setValue(this, heard);
    SettingsControlsAccessibility::setValue(track_, heard);
}

void SettingsSlider::applyColours() {
    const Appearance appearance = appearanceOf(palette());
    // Dimmed with the rest of the row while it is disabled.
    auto tint = [](QLabel* label, const QColor& colour) {
        QPalette p = label->palette();
        WidgetPalette::setColour(p, QPalette::WindowText, colour);
        label->setPalette(p);
    };
    tint(minimumLabel_, Design::Palette::tertiaryText(appearance));
    tint(maximumLabel_, Design::Palette::tertiaryText(appearance));
    tint(valueLabel_, Design::Palette::secondaryText(appearance));
}

void SettingsSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette change, such as a switch of appearance, tints the labels again.
    if (event->type() == QEvent::PaletteChange) applyColours();
}

}  // namespace corvane
