/*
 * Fills in the part of a readout that every module shares; each module's builder then adds a
 * fraction and detail lines.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadout.h"

namespace corvane {

DesktopWidgetReadout DesktopWidgetReadout::make(PanelModule module, std::optional<std::string> value, QColor tint) {
    DesktopWidgetReadout readout;
    readout.title = std::string(label(module));
    readout.symbol = std::string(symbolName(module));
    readout.tint = tint;
    readout.value = std::move(value);
    return readout;
}

}  // namespace corvane
