#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteModel.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteState.h"
#include "CorvaneUI/SettingsWindow/Controls/GlassBackdrop.h"

class QToolButton;

namespace corvane {

class ColorEditor;
class ScreenColorSampler;

// One preset of the palette: a round swatch of the preset's colour, ringed in the
// accent colour while it is the current colour exactly. Its name is its tooltip
// and what a screen reader hears.
class ColorPresetButton : public QAbstractButton {
    Q_OBJECT
public:
    ColorPresetButton(const ColorPaletteModel::Preset& preset, QWidget* parent = nullptr);

    const ColorPaletteModel::Preset& preset() const { return preset_; }
    // The preset's colour in the appearance in effect now.
    QColor color() const;
    bool isSelected() const { return selected_; }
    void setCurrent(const QColor& current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    ColorPaletteModel::Preset preset_;
    QColor current_;
    bool selected_ = false;
};

// The palette a colour chip opens: two rows of six presets, the colour editor and,
// while a colour of the user's is stored, the way back to the built-in colour. It
// stores through its state (a preset or the reset at once, then it closes; an edit
// once it moved the colour far enough) and closes through `close` (without one, its
// window closes): a preset, the reset and the eyedropper close it. A glass of the
// HUD material, 220 wide.
class ColorPalette : public GlassBackdrop {
    Q_OBJECT
public:
    ColorPalette(std::shared_ptr<ColorPaletteState> state, bool isOverridden, QString defaultTitle,
                 std::function<void()> close, ScreenColorSampler* sampler, QWidget* parent = nullptr);
    ~ColorPalette() override;

    const std::shared_ptr<ColorPaletteState>& state() const { return state_; }
    const std::vector<ColorPresetButton*>& presetButtons() const { return presets_; }
    ColorEditor* editor() const { return editor_; }
    // The reset button; none while no colour of the user's is stored.
    QToolButton* resetButton() const { return reset_; }

    // The colour it replaces changed (it was stored, or changed elsewhere).
    void setCurrent(const QColor& current);

private:
    void choosePreset(const ColorPresetButton* button);
    void dismiss();

    std::shared_ptr<ColorPaletteState> state_;
    std::function<void()> close_;
    std::vector<ColorPresetButton*> presets_;
    ColorEditor* editor_ = nullptr;
    QToolButton* reset_ = nullptr;
};

}  // namespace corvane
