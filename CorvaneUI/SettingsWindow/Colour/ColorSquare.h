#pragma once

#include <functional>

#include <QWidget>

#include "CorvaneUI/SettingsWindow/Colour/HSB.h"

namespace corvane {

// The colour editor's square: the hue at full strength, paler to the left and
// darker to the bottom, with a crosshair where the colour's saturation and
// brightness are. A press or drag anywhere in it picks at the pointer; a screen
// reader hears it as one adjustable element whose steps change the brightness.
class ColorSquare : public QWidget {
    Q_OBJECT
public:
    explicit ColorSquare(QWidget* parent = nullptr);

    const HSB& hsb() const { return hsb_; }
    void setHSB(const HSB& hsb);

    // Called with the colour the pointer or a screen reader's step chose.
    std::function<void(const HSB&)> onPick;
    // A screen reader's increment (+1) or decrement (−1).
    void step(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(QPointF point);

    HSB hsb_;
};

}  // namespace corvane
