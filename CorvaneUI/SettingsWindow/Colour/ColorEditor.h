#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteState.h"

class QLineEdit;
class QToolButton;

namespace corvane {

class ColorSquare;
class HueSlider;
class ScreenColorSampler;

// The free-form colour editor under the palette's presets: the saturation and
// brightness square, the hue slider, the hex field and the eyedropper. It edits the
// palette's colour through its binding and never the settings itself.
//
// The eyedropper calls `willSample` (the palette closes, so the screen is free)
// and then asks the sampler; the sampler's answer is written through the binding,
// which keeps the palette's state alive until then, so a colour picked after the
// palette closed is still stored. Without a sampler, or while it is unavailable,
// the eyedropper is disabled and its tooltip says why.
class ColorEditor : public QWidget {
    Q_OBJECT
public:
    ColorEditor(HSBBinding hsb, std::function<void()> willSample, ScreenColorSampler* sampler,
                QWidget* parent = nullptr);
    ~ColorEditor() override;

    ColorSquare* square() const { return square_; }
    HueSlider* hueSlider() const { return slider_; }
    QLineEdit* hexField() const { return hexField_; }
    QToolButton* sampleButton() const { return sampleButton_; }

    // Reads the hex field and applies it (Return and leaving the field do this).
    void commitHex();
    // Presses the eyedropper.
    void sample();

private:
    void follow(const HSB& hsb);
    void followSampler();

    HSBBinding hsb_;
    std::function<void()> willSample_;
    ScreenColorSampler* sampler_;
    ColorSquare* square_;
    HueSlider* slider_;
    QLineEdit* hexField_;
    QToolButton* sampleButton_;
    std::vector<ObservationToken> tokens_;
};

}  // namespace corvane
