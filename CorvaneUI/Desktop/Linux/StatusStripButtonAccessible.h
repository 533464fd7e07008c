#pragma once

#include <QAccessibleWidget>

namespace corvane {

class StatusStripButton;

// How a screen reader sees a status strip item: a push button with the item's
// accessible name and description, whose press action clicks the item. The
// button is a leaf: its drawn content says nothing the name and value do not.
class StatusStripButtonAccessible : public QAccessibleWidget {
public:
    explicit StatusStripButtonAccessible(StatusStripButton* button);

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // The factory for QAccessible::installFactory: an interface for our buttons only.
    static QAccessibleInterface* factory(const QString& className, QObject* object);
};

}  // namespace corvane
