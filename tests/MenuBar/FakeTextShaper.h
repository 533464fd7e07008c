#pragma once

#include <array>
#include <memory>

#include "CorvaneUI/MenuBar/MenuBarTextShaper.h"

namespace corvane {

// Every character (code point) of a role is one fixed advance wide, so layout
// tables hold whatever fonts the machine has. Counts the lines it shapes.
class FakeTextShaper : public MenuBarTextShaper {
public:
    // Advances per role, in role order: value, caption, stackedValue, stackedCaption,
    // sideLabel, batteryValue.
    std::array<qreal, kMenuBarFontRoleCount> advance{7, 5, 6, 5, 4, 5};
    std::shared_ptr<int> shapedCount = std::make_shared<int>(0);

    MenuBarText shape(const QString& text, MenuBarFontRole role) const override {
        ++*shapedCount;
        MenuBarText shaped;
        shaped.width = advance[static_cast<int>(role)] * static_cast<qreal>(text.toUcs4().size());
        return shaped;
    }
    qreal capHeight(MenuBarFontRole role) const override { return advance[static_cast<int>(role)]; }
};

}  // namespace corvane
