#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace corvane {

// A symbol that a readout can draw in any colour: its size in points and its
// image in a colour at a scale (null when there is nothing to draw).
class MenuBarSymbolTemplate {
public:
    virtual ~MenuBarSymbolTemplate() = default;
    virtual QSizeF size() const = 0;
    virtual QImage tinted(const QColor& color, qreal scale) const = 0;
};

// A symbol placed with a readout.
struct MenuBarSymbolAsset {
    std::string name;
    qreal pointSize = 0;
    std::shared_ptr<const MenuBarSymbolTemplate> image;

    bool operator==(const MenuBarSymbolAsset&) const = default;
};

}  // namespace corvane
