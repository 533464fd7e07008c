#include "CorvaneUI/Panel/PanelSystemDetails.h"
#include <string_view>

namespace corvane {

namespace {

PanelDetailEntry entry(std::string_view label, std::string_view value) {
    return PanelDetailEntry{QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))};
}

}  // namespace

PanelSystemDetails PanelSystemDetails::make(const SystemInfoSnapshot& s) {
    return PanelSystemDetails{entry("Model", s.modelName), {entry("Chip", s.chipName), entry(s.osName, s.osVersion)}};
}

}  // namespace corvane
