/*
 * Hides decorative widgets from screen readers. The factory answers for three listed class names
 * with a HiddenAccessible, which reports no role, an invisible and unfocusable state and empty
 * text of every kind; for any other object it returns nullptr, so Qt goes on to other factories.
 * install hands the factory to AccessibleFactory::installOnce, so calling it again adds nothing.
 */
#include "CorvaneUI/Design/AccessibilityHiding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "CorvaneUI/Design/AccessibleFactory.h"

namespace corvane::AccessibilityHiding {

namespace {

class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    static const QStringList hidden{QStringLiteral("corvane::CapacityBar"), QStringLiteral("corvane::GlassSheen"),
                                    QStringLiteral("corvane::LogoMark")};
    // The object must also be a widget, since the hidden interface is built on a QWidget.
    if (object && object->isWidgetType() && hidden.contains(className))
        return hiddenInterface(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

QAccessibleInterface* hiddenInterface(QWidget* widget) { return new HiddenAccessible(widget); }

void install() {
    AccessibleFactory::installOnce(factory);
}

}  // namespace corvane::AccessibilityHiding
