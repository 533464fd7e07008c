/*
 * Shared list-pane parts. An "Add" button owns a menu that callers fill through itemMenu, and two
 * helpers reach into a PaneForm section's nested widgets.
 */
#include "CorvaneUI/SettingsWindow/Controls/ListPaneParts.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Design/LabelText.h"

namespace corvane::ListPaneParts {

namespace {

// Side of the plus symbol drawn in the button's icon.
constexpr qreal plusSide = 12;

// The section's rounded box: the rows' stack sits in it.
QWidget* boxOf(const PaneForm::Section& section) { return section.rows->parentWidget()->parentWidget(); }

}  // namespace

// The menu is parented to the button, so it is deleted with it. The icon is tinted with the accent
// colour when the button is made.
AddMenuButton::AddMenuButton(std::string_view title, std::string_view accessibleLabel, const char* objectName)
    : menu_(new QMenu(this)) {
    setObjectName(objectName);
    setText(LabelText::of(title));
    const QColor tint = Design::Palette::accent(appearanceOf(palette()));
    setIcon(QIcon(QPixmap::fromImage(SymbolProvider::image(QStringLiteral("plus"), plusSide, tint, 2))));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setAccessibleName(PaneForm::text(accessibleLabel));
    menu_->setToolTipsVisible(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QToolButton::clicked, this, [this] { open(); });
}

// The menu pops up at the button's bottom-left corner, in screen coordinates.
void AddMenuButton::open() { menu_->popup(mapToGlobal(QPoint(0, height()))); }

void AddMenuButton::keyPressEvent(QKeyEvent* event) {
    // Space clicks it as any button; Return, Enter and the down arrow open the
    // menu too, as they open a pop-up menu.
    const int key = event->key();
    const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    // Masking the keypad modifier lets keypad Enter count. Any other modifier falls through to
    // QToolButton. An auto-repeated key is swallowed without reopening the menu.
    if (opens && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (isEnabled() && !event->isAutoRepeat()) open();
        return;
    }
    QToolButton::keyPressEvent(event);
}

// Relies on PaneForm nesting: rows, then stack, then box, then the section group.
QWidget* sectionGroup(const PaneForm::Section& section) { return boxOf(section)->parentWidget(); }

void removeBoxInsets(const PaneForm::Section& section) { boxOf(section)->layout()->setContentsMargins(0, 0, 0, 0); }

}  // namespace corvane::ListPaneParts
