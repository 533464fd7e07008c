#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QColor>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneUI/SettingsWindow/Colour/HSB.h"

namespace corvane {

// What one open colour palette edits: the colour it replaces (`current`), the
// colour in its editor (`hsb`) and the callback that stores a choice. It keeps
// the two colours in step: an edit of `hsb` that moves the colour by at least the
// tolerance is stored; a stored colour that moved away from the editor's puts the
// editor there; anything closer is left alone, so opening the palette stores
// nothing and a stored colour never tugs at a drag.
//
// Shared: the palette holds it while open, and a screen pick in progress holds it
// too, so a colour that arrives after the palette closed still goes through the
// same change path and is stored. Main thread only.
class ColorPaletteState {
public:
    using Setter = std::function<void(std::optional<ThemeColor>)>;

    ColorPaletteState(QColor current, Setter set);

    static std::shared_ptr<ColorPaletteState> make(QColor current, Setter set) {
        return std::make_shared<ColorPaletteState>(current, std::move(set));
    }

    // The palette is shown: the editor takes the current colour (black when it
    // does not convert).
    void shown();

    const Observable<HSB>& hsb() const { return hsb_; }
    // An edit of the editor's colour; stores it when it moved far enough.
    void setHSB(const HSB& hsb);

    const QColor& current() const { return current_; }
    // The stored colour changed.
    void setCurrent(const QColor& current);

    // Stores a colour, or none for the built-in one.
    void choose(std::optional<ThemeColor> color) const;

private:
    void hsbChanged();

    Observable<HSB> hsb_;
    QColor current_;
    Setter set_;
};

// The editor's hold on the palette's colour: reads and writes `hsb` of a state it
// keeps alive.
struct HSBBinding {
    std::shared_ptr<ColorPaletteState> state;

    HSB get() const { return state->hsb().value(); }
    void set(const HSB& hsb) const { state->setHSB(hsb); }
};

}  // namespace corvane
