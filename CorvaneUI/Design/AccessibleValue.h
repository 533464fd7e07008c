#pragma once

#include <QAccessibleWidget>
#include <QString>

class QWidget;

namespace corvane {

// The value a screen reader reads for a widget that draws its own readings (a
// row, a header, a slider of ours): kept on the widget for its accessibility
// interface to answer with, and announced to readers when it changes.
namespace AccessibleValue {

void set(QWidget* widget, const QString& value);
QString of(const QWidget* widget);
// Whether a value was ever set on the object: a toolkit widget (a label) that
// carries one is read through `Element` instead of the toolkit's own interface.
bool has(const QObject* object);

// What a reader hears after the name. Qt's AT-SPI bridge passes no text value
// on for buttons, static text or groups, only the name and the description, so
// the description carries the value, then the hint ("100%, Collapse"). A hint
// that only repeats the value (a tooltip showing the same reason) is not said twice.
QString spoken(const QString& value, const QString& hint);

// The interface of an element with a value: the value kept by `set`, the
// description spoken as above from it and the widget's own description or tooltip.
class Element : public QAccessibleWidget {
public:
    Element(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    QString text(QAccessible::Text t) const override;
};

}  // namespace AccessibleValue

}  // namespace corvane
