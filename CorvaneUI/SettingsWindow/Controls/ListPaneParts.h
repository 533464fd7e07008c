#pragma once

#include <string_view>

#include <QToolButton>

#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"

class QMenu;
class QWidget;

namespace corvane {

// Pieces the list-editing panes (menu-bar readouts, desktop-widget modules) share.
namespace ListPaneParts {

// "Add …" with a plus symbol: a borderless button at its own size that opens its
// menu under itself when clicked, and on Space, Return or the down arrow; the
// menu shows its entries' tooltips.
class AddMenuButton : public QToolButton {
public:
    AddMenuButton(std::string_view title, std::string_view accessibleLabel, const char* objectName);
    QMenu* itemMenu() const { return menu_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();

    QMenu* menu_;
};

// The whole of a form section (header, box and footer), to grey it at once.
QWidget* sectionGroup(const PaneForm::Section& section);

// Lets the section's rows reach the edges of its box.
void removeBoxInsets(const PaneForm::Section& section);

}  // namespace ListPaneParts

}  // namespace corvane
