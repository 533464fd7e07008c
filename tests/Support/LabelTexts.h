#pragma once

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace corvane::testing {

// What Qt shows of a menu, action, button or check-box label: "&&" is one "&",
// a single "&" is hidden (it marks the next letter as a mnemonic).
inline QString shownLabel(const QString& label) {
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == QLatin1Char('&') && i + 1 < label.size()) ++i;
        shown += label[i];
    }
    return shown;
}

// Every label Qt reads for mnemonics under `root`: the buttons' and check boxes'
// texts, the texts of the actions of every menu (a button's, a submenu's) and
// the texts of labels that name a buddy.
struct Label {
    QString text;   // as Qt was given it
    QString where;  // the button's class, or "menu"
};
inline void collectMenu(const QMenu* menu, std::vector<Label>& out) {
    for (QAction* action : menu->actions()) {
        if (!action->text().isEmpty()) out.push_back({action->text(), QStringLiteral("menu")});
        if (action->menu()) collectMenu(action->menu(), out);
    }
}
inline std::vector<Label> labelsUnder(const QWidget* root) {
    std::vector<Label> out;
    std::vector<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>()) widgets.push_back(child);
    for (const QWidget* widget : widgets) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            if (!button->text().isEmpty())
                out.push_back({button->text(), QString::fromLatin1(button->metaObject()->className())});
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) collectMenu(menu, out);
        // A label with a buddy shows a mnemonic for the buddy too.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            if (label->buddy()) out.push_back({label->text(), QStringLiteral("QLabel")});
    }
    return out;
}

// Whether Qt hides an "&" of the label: one that is not doubled.
inline bool hidesAmpersand(const QString& label) {
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] != QLatin1Char('&')) continue;
        if (i + 1 < label.size() && label[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// The labels under `root` that hide an "&": each shows without it, and most
// bind a mnemonic nobody asked for.
inline std::vector<std::string> labelsHidingAmpersands(const QWidget* root) {
    std::vector<std::string> found;
    for (const Label& label : labelsUnder(root))
        if (hidesAmpersand(label.text)) found.push_back((label.where + QStringLiteral(": ") + label.text).toStdString());
    return found;
}

}  // namespace corvane::testing
