/*
 * Draws the faint rounded band behind a pane's preview and makes each preview one screen-reader
 * element. makeSingleElement names the widget and installs a factory once; the factory gives the
 * two preview classes an interface of role Graphic with no children, so their drawn parts are not
 * read. Any other class gets its usual interface.
 */
#include "CorvaneUI/SettingsWindow/Controls/PreviewWell.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QWidget>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Design/AccessibleValue.h"

namespace corvane::PreviewWell {

namespace {

// Reports no children at all, so a reader stops at the preview itself.
class SingleElement : public AccessibleValue::Element {
public:
    explicit SingleElement(QWidget* widget) : Element(widget, QAccessible::Graphic) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    // The class name is matched as the meta-object reports it; nullptr leaves every other object
    // to the other factories.
    if (className == QLatin1String("corvane::MenuBarPreviewStrip") ||
        className == QLatin1String("corvane::DesktopWidgetPreview"))
        return new SingleElement(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

QColor fill(Appearance appearance) {
    QColor color = Design::Palette::primaryText(appearance);
    // A quaternary fill is the text colour at a few percent; the band takes half of it.
    color.setAlphaF((appearance == Appearance::dark ? 0.18 : 0.10) * 0.5);
    return color;
}

void paint(QPainter& painter, const QRectF& rect, Appearance appearance) {
    // Saved and restored so the caller's pen, brush and render hints come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill(appearance));
    painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    painter.restore();
}

void makeSingleElement(QWidget* widget, const QString& name) {
    AccessibleFactory::installOnce(factory);
    widget->setAccessibleName(name);
}

}  // namespace corvane::PreviewWell
