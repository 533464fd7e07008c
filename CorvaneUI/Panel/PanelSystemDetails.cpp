/*
 * Builds the system section from a snapshot: the model as its own entry, then the chip and the
 * operating system's name paired with its version.
 */
#include "CorvaneUI/Panel/PanelSystemDetails.h"

namespace corvane {

PanelSystemDetails PanelSystemDetails::make(const SystemInfoSnapshot& s) {
    return PanelSystemDetails{
        PanelDetailEntry::make("Model", s.modelName),
        {PanelDetailEntry::make("Chip", s.chipName), PanelDetailEntry::make(s.osName, s.osVersion)}};
}

}  // namespace corvane
