/*
 * A hue strip that never changes its own colour. Pointer positions and screen-reader steps become
 * new colours that are handed to onPick, and only setHSB stores a colour, updates the spoken value
 * and repaints. Hue maths, labels and sizes come from ColorEditorModel.
 */
#include "CorvaneUI/SettingsWindow/Colour/HueSlider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditorModel.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"

namespace corvane {

// Accessibility is installed before the name is set. Calling setHSB(hsb_) gives the default colour
// a spoken value from the start. Height is fixed; width stretches.
HueSlider::HueSlider(QWidget* parent) : QWidget(parent) {
    SettingsControlsAccessibility::install();
    setObjectName("hueSlider");
    setFixedHeight(static_cast<int>(ColorEditorModel::sliderHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(PaneForm::text(ColorEditorModel::hueLabel));
    setHSB(hsb_);
}

// Every stored colour republishes the spoken value and schedules a repaint.
void HueSlider::setHSB(const HSB& hsb) {
    hsb_ = hsb;
    AccessibleValue::set(this, QString::fromStdString(ColorEditorModel::hueValue(hsb_)));
    update();
}

// Without onPick nothing happens; the slider does not change itself.
void HueSlider::step(int direction) {
    if (onPick) onPick(ColorEditorModel::hueStepped(hsb_, direction));
}

// The width is passed so the model can turn x into a fraction of the strip.
void HueSlider::pick(qreal x) {
    if (onPick) onPick(ColorEditorModel::huePick(hsb_, x, width()));
}

void HueSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pick(event->position().x());
}

// Move events carry no button() of their own, so the held buttons() decide whether this is a drag.
void HueSlider::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) pick(event->position().x());
}

// The track is trackHeight tall, centred in sliderHeight, and rounded by half its height into a
// capsule.
void HueSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const QRectF track(0, (ColorEditorModel::sliderHeight - ColorEditorModel::trackHeight) / 2, w, ColorEditorModel::trackHeight);
    const qreal round = ColorEditorModel::trackHeight / 2;
    QLinearGradient hues(track.topLeft(), track.topRight());
    const auto stops = ColorEditorModel::hueStops();
    // Stop i sits at i/12 of the track, so stop 0 is at the left end and stop 12 at the right end.
    for (size_t i = 0; i < stops.size(); ++i) hues.setColorAt(static_cast<qreal>(i) / 12, stops[i]);
    QPainterPath capsule;
    capsule.addRoundedRect(track, round, round);
    painter.fillPath(capsule, hues);
    QColor outline = Design::Palette::primaryText(appearanceOf(palette()));
    // The outline is the text colour at 15% of its alpha. Insetting by half a pixel keeps the
    // 1-pixel pen inside the capsule.
    outline.setAlphaF(outline.alphaF() * 0.15f);
    painter.setPen(QPen(outline, 1));
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), round - 0.5, round - 0.5);

    // The knob, in the pure hue, with a white ring, a faint dark edge and a shadow.
    const QPointF centre = ColorEditorModel::knobCentre(hsb_, w);
    const qreal radius = ColorEditorModel::knobSide / 2;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(Qt::NoBrush);
    // The faint shadow ring sits a quarter pixel inside the knob's edge, before the fill covers
    // most of it.
    painter.drawEllipse(centre, radius - 0.25, radius - 0.25);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorEditorModel::pureHue(hsb_.hue));
    painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    // The 2-pixel white pen centred on radius − 1 covers the band from radius − 2 to the edge.
    painter.drawEllipse(centre, radius - 1, radius - 1);
    painter.setPen(QPen(QColor(0, 0, 0, 51), 1));
    painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
}

}  // namespace corvane
