/*
 * A pull-down button in a list row. Its face shows a title and a chevron laid out by the settings
 * controls model, and a press, or Return, Enter or the down arrow, opens a menu it owns. The width
 * is either the one given or measured from the title with the current font, and it is redone when
 * the title or font changes. A HoverFade repaints as the pointer comes and goes, fading the
 * highlight in and out.
 */
#include "CorvaneUI/SettingsWindow/Controls/RowMenu.h"

#include <cmath>

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Design/HoverFade.h"
#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/SettingsWindow/Controls/FocusRing.h"

namespace corvane {

namespace M = SettingsControlsModel;

RowMenu::RowMenu(QString title, std::optional<qreal> width, QString label, QWidget* parent)
    : QToolButton(parent), title_(std::move(title)), width_(width), menu_(new QMenu(this)),
      hover_(new HoverFade([this] { update(); }, this)) {
    setAccessibleName(label);
    setFont(Design::Text::body());
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setAutoRaise(true);
    // A press shows the menu at once, with no separate arrow area.
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    menu_->setToolTipsVisible(true);
    setMenu(menu_);
    setText(LabelText::of(title_));
    applyWidth();
}

void RowMenu::setTitle(const QString& title) {
    // An unchanged title changes nothing, not even the width.
    if (title == title_) return;
    title_ = title;
    setText(LabelText::of(title_));
    applyWidth();
    update();
}

void RowMenu::applyWidth() {
    // A given width is kept; otherwise the face is as wide as its title. The
    // height follows the text and is never pinned.
    if (width_) {
        // Rounded up to whole pixels, so 83.2 becomes 84.
        setFixedWidth(static_cast<int>(std::ceil(*width_)));
    } else {
        setFixedWidth(static_cast<int>(std::ceil(currentLayout().size.width())));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    updateGeometry();
}

M::RowMenuLayout RowMenu::currentLayout() const {
    const FontTextMeasure measure(font());
    return M::rowMenuLayout(title_, width_, measure);
}

bool RowMenu::isHovering() const { return hover_->isHovering(); }

qreal RowMenu::hoverLevel() const { return hover_->level(); }

M::ControlLook RowMenu::currentLook() const {
    // The hovered look is always asked for. The hover level then scales the background's alpha, so
    // 0.1 at level 0.5 gives 0.05, and a disabled face gets none.
    M::ControlLook look = M::rowMenuLook(isEnabled(), true, appearanceOf(palette()));
    QColor background = look.background;
    background.setAlphaF(static_cast<float>(background.alphaF() * (isEnabled() ? hover_->level() : 0)));
    look.background = background;
    return look;
}

QSize RowMenu::sizeHint() const {
    const QSizeF size = currentLayout().size;
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

// Equal to the size hint, so layouts keep at least the measured size.
QSize RowMenu::minimumSizeHint() const { return sizeHint(); }

void RowMenu::paintEvent(QPaintEvent*) {
    const M::RowMenuLayout layout = currentLayout();
    const M::ControlLook look = currentLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    if (look.background.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(face, M::controlRadius, M::controlRadius);
        painter.fillPath(shape, look.background);
    }
    // The layout's rectangles are for the face's own height; centre them in ours.
    const qreal dy = (face.height() - layout.size.height()) / 2;
    painter.setFont(font());
    // The title takes the palette's text colour; only the chevron takes the look's foreground.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(layout.title.translated(0, dy), Qt::AlignLeft | Qt::AlignVCenter, layout.shownTitle);
    SymbolProvider::paint(painter, QStringLiteral("chevron.down"), layout.chevron.translated(0, dy), look.foreground);
    if (hasFocus()) FocusRing::paint(painter, face, M::controlRadius, appearanceOf(palette()));
}

void RowMenu::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    hover_->setHovering(true);
}

void RowMenu::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    hover_->setHovering(false);
}

void RowMenu::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // A new font changes the measured title, so the width is worked out again.
    if (event->type() == QEvent::FontChange) applyWidth();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) update();
}

void RowMenu::keyPressEvent(QKeyEvent* event) {
    // Space opens it as it does any pull-down (a press shows the menu); Return,
    // Enter and the down arrow open it too, as they open a pop-up menu.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    // Alt plus Down opens it as well. A key on a disabled button, or an auto-repeated key, is
    // still consumed without opening the menu.
    if (opens && (modifiers == Qt::NoModifier || (key == Qt::Key_Down && modifiers == Qt::AltModifier))) {
        if (isEnabled() && !event->isAutoRepeat()) showMenu();
        return;
    }
    QToolButton::keyPressEvent(event);
}

bool RowMenu::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), M::controlRadius, M::controlRadius);
    // The same rounded hit area as the row icon button.
    return shape.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

}  // namespace corvane
