#pragma once

#include <QString>

#include "CorvaneUI/MenuBar/MenuBarFontSet.h"
#include "CorvaneUI/MenuBar/MenuBarText.h"

namespace corvane {

// Measures and shapes readout text. The Qt shaper uses the fonts; tests use a fixed
// advance per character so their tables hold on any machine.
class MenuBarTextShaper {
public:
    virtual ~MenuBarTextShaper() = default;
    virtual MenuBarText shape(const QString& text, MenuBarFontRole role) const = 0;
    // The height of capital letters above the baseline.
    virtual qreal capHeight(MenuBarFontRole role) const = 0;
};

class QtMenuBarTextShaper : public MenuBarTextShaper {
public:
    explicit QtMenuBarTextShaper(MenuBarFontSet fonts);
    MenuBarText shape(const QString& text, MenuBarFontRole role) const override;
    qreal capHeight(MenuBarFontRole role) const override;
    const MenuBarFontSet& fonts() const { return fonts_; }

private:
    MenuBarFontSet fonts_;
    qreal capHeights_[kMenuBarFontRoleCount] = {};
};

}  // namespace corvane
