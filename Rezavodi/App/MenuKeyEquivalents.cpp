#include "Rezavodi/App/MenuKeyEquivalents.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace corvane {

MenuKeyEquivalents::MenuKeyEquivalents(QMenu& menu) : QObject(&menu), menu_(menu) { menu.installEventFilter(this); }

bool MenuKeyEquivalents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &menu_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys the menu uses itself (arrows, Return, Escape, letters) carry no
    // shortcut of an item, so they reach it as before.
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : menu_.actions()) {
        if (action->isSeparator() || action->menu() || !action->isEnabled() || !action->isVisible()) continue;
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) != QKeySequence::ExactMatch) continue;
            // Closed first, as a click closes it: what the item opens gets the keyboard.
            QPointer<QAction> chosen(action);
            menu_.close();
            if (chosen) chosen->activate(QAction::Trigger);
            return true;
        }
    }
    return false;
}

}  // namespace corvane
