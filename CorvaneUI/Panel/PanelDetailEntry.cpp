/*
 * Makes a label/value pair from UTF-8 views. Sizes are passed explicitly, so the views need no
 * terminator.
 */
#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

PanelDetailEntry PanelDetailEntry::make(std::string_view label, std::string_view value) {
    return PanelDetailEntry{QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))};
}

}  // namespace corvane
