#pragma once

#include <QObject>

class QMenu;

namespace corvane {

// Lets a menu that pops up on its own act on the key equivalents its items show.
// Qt matches an action's shortcut only through a window the action is in, or
// through the menu bar that holds its menu: in a context menu the keys are
// drawn beside the items but never fire, and the open menu holds the keyboard.
// Installed on such a menu, a key press that is an enabled item's shortcut
// closes the menu and triggers the item, as choosing it would. Owned by the menu.
class MenuKeyEquivalents : public QObject {
public:
    explicit MenuKeyEquivalents(QMenu& menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu& menu_;
};

}  // namespace corvane
