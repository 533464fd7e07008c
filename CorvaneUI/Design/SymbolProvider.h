#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace corvane {

// The symbols the views name ("cpu", "battery.100", "chevron.right", …): each is a
// symbolic icon of the desktop's Adwaita theme or a small outline of our own. A
// name outside the list gives nothing, and a view then draws no symbol.
namespace SymbolProvider {

// Every name the views use, in a stable order.
QStringList names();
bool contains(const QString& name);
// Where a symbol comes from: the icon file under the theme's scalable folder
// ("status/dialog-warning-symbolic.svg") or "own path"; empty for an unknown name.
QString source(const QString& name);
// Our own outline of a symbol in a 16 × 16 box; empty for theme icons and unknown names.
QPainterPath ownPath(const QString& name);

// The symbol drawn into `rect`, kept square and centred, in `tint`. False (and
// nothing drawn) for an unknown name or an icon file that cannot be read.
bool paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& tint);
// The symbol as a square image of `size` logical pixels at `scale`; a null image
// when there is nothing to draw.
QImage image(const QString& name, qreal size, const QColor& tint, qreal scale = 1);

}  // namespace SymbolProvider

}  // namespace corvane
