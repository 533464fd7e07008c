#pragma once

#include <functional>

#include <QWidget>

#include "CorvaneUI/SettingsWindow/Colour/HSB.h"

namespace corvane {

// The colour editor's hue slider: a capsule of every hue from red back to red and
// a round knob in the colour's pure hue. A press or drag anywhere in it picks the
// hue at the pointer; a screen reader hears it as one adjustable element whose
// steps turn the hue by 10 degrees.
class HueSlider : public QWidget {
    Q_OBJECT
public:
    explicit HueSlider(QWidget* parent = nullptr);

    const HSB& hsb() const { return hsb_; }
    void setHSB(const HSB& hsb);

    std::function<void(const HSB&)> onPick;
    void step(int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(qreal x);

    HSB hsb_;
};

}  // namespace corvane
