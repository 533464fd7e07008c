#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QPointer>

#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteState.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorRowModel.h"

namespace corvane {

class HoverFade;
class ScreenColorSampler;

// A colour chip: a small rounded swatch (the colour, or the spectrum when no one
// colour applies) and a chevron. A click opens the palette under it, as a popup
// that closes on a click outside or Escape. It never touches the settings: the
// palette hands every choice to `set`. The open palette follows setFacts(), so a
// stored colour shows in it at once.
class SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    using Setter = ColorPaletteState::Setter;

    SwatchButton(ColorRowFacts facts, Setter set, ScreenColorSampler* sampler, QWidget* parent = nullptr);
    ~SwatchButton() override;

    const ColorRowFacts& facts() const { return facts_; }
    void setFacts(ColorRowFacts facts);

    // Opens the palette (what a click does); the open palette, or none.
    ColorPalette* openPalette();
    ColorPalette* palette() const { return palette_; }

    bool isHovering() const;
    qreal hoverLevel() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void applyAccessibility();
    void place(QWidget* popup) const;

    ColorRowFacts facts_;
    Setter set_;
    ScreenColorSampler* sampler_;
    HoverFade* hover_;
    QPointer<ColorPalette> palette_;
};

}  // namespace corvane
