/*
 * Draws the saturation and brightness square and turns pointer presses, drags and steps into new
 * HSB values passed to onPick. The square never changes its own hsb_ from input; the owner calls
 * setHSB back, which updates the screen reader's value and repaints. Painting lays the pure hue, a
 * white fade from left to right and a black fade from top to bottom inside a rounded clip. The
 * outline and the crosshair are drawn over it.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorSquare.h"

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

ColorSquare::ColorSquare(QWidget* parent) : QWidget(parent) {
    SettingsControlsAccessibility::install();
    setObjectName("colorSquare");
    setFixedHeight(static_cast<int>(ColorEditorModel::squareHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(PaneForm::text(ColorEditorModel::squareLabel));
    // Calling setHSB on the default value sets a screen-reader value from the start.
    setHSB(hsb_);
}

void ColorSquare::setHSB(const HSB& hsb) {
    hsb_ = hsb;
    AccessibleValue::set(this, QString::fromStdString(ColorEditorModel::squareValue(hsb_)));
    update();
}

void ColorSquare::step(int direction) {
    // Without onPick, steps and presses do nothing.
    if (onPick) onPick(ColorEditorModel::squareStep(hsb_, direction));
}

void ColorSquare::pick(QPointF point) {
    // hsb_ is passed so that the hue stays as it is.
    if (onPick) onPick(ColorEditorModel::squarePick(hsb_, point, QSizeF(size())));
}

void ColorSquare::mousePressEvent(QMouseEvent* event) {
    // A press checks the button that caused it; a move checks which buttons are held, since a move
    // event has no button of its own.
    if (event->button() == Qt::LeftButton) pick(event->position());
}

void ColorSquare::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) pick(event->position());
}

void ColorSquare::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, ColorEditorModel::squareRadius, ColorEditorModel::squareRadius);
    {
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(bounds, ColorEditorModel::pureHue(hsb_.hue));
        QLinearGradient paler(bounds.topLeft(), bounds.topRight());
        // Opaque white at the left edge gives saturation 0 there, fading to the pure hue at the
        // right.
        paler.setColorAt(0, QColor(255, 255, 255, 255));
        paler.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(bounds, paler);
        QLinearGradient darker(bounds.topLeft(), bounds.bottomLeft());
        darker.setColorAt(0, QColor(0, 0, 0, 0));
        // Opaque black along the bottom gives brightness 0 there.
        darker.setColorAt(1, QColor(0, 0, 0, 255));
        painter.fillRect(bounds, darker);
        painter.restore();
    }
    QColor outline = Design::Palette::primaryText(appearanceOf(palette()));
    outline.setAlphaF(outline.alphaF() * 0.15f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // Moving the rectangle in by half a pixel puts the 1-pixel pen on the pixel grid, and the
    // radius shrinks to match.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), ColorEditorModel::squareRadius - 0.5, ColorEditorModel::squareRadius - 0.5);

    // The crosshair: a white ring over a darker, wider one, with a faint shadow.
    const QPointF centre = ColorEditorModel::crosshairCentre(hsb_, bounds.size());
    // The radius is 6.5. The shadow ring sits at 7. The 3.5-wide dark ring at 4.75 covers 3 to
    // 6.5, and the 2-wide white ring at 5.5 covers 4.5 to 6.5, so the dark ring shows from 3 to
    // 4.5, just inside the white.
    const qreal radius = ColorEditorModel::crosshairSide / 2;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawEllipse(centre, radius + 0.5, radius + 0.5);
    painter.setPen(QPen(QColor(0, 0, 0, 89), 3.5));
    painter.drawEllipse(centre, radius - 1.75, radius - 1.75);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(centre, radius - 1, radius - 1);
}

}  // namespace corvane
