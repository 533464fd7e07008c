#pragma once

#include <QColor>
#include <QRectF>

#include "CorvaneUI/Design/DesignTokens.h"

class QPainter;
class QWidget;

namespace corvane {

// The faint rounded band the panes' live previews sit in, and how a screen reader
// meets a preview: one element with a name and a spoken value, its drawn pieces
// not read one by one.
namespace PreviewWell {

inline constexpr qreal cornerRadius = 8;

// The lightest of the fills (a quaternary fill) at half opacity.
QColor fill(Appearance appearance);
void paint(QPainter& painter, const QRectF& rect, Appearance appearance);

// Makes `widget` one accessibility element named `name` whose children are not
// read; its value is kept with AccessibleValue. The widget's class must declare
// Q_OBJECT and be one of the previews.
void makeSingleElement(QWidget* widget, const QString& name);

}  // namespace PreviewWell

}  // namespace corvane
