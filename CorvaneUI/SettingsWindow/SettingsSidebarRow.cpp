/*
 * A sidebar row painted by hand as a button. It has a rounded accent fill while selected, a symbol
 * centred in a fixed frame, an elided label, and a focus ring. Selection is set from outside, by
 * the root view, through setSelected. setSelected repaints the row and tells assistive technology.
 * sizeHint reserves the full label width, while paintEvent elides the label when the row is
 * narrower.
 */
#include "CorvaneUI/SettingsWindow/SettingsSidebarRow.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/SettingsWindow/SettingsAccessibility.h"
#include "CorvaneUI/Design/LabelText.h"

namespace corvane {

namespace S = SettingsSidebar;

SettingsSidebarRow::SettingsSidebarRow(SettingsSidebar::Row row, QWidget* parent)
    : QAbstractButton(parent), row_(std::move(row)), font_(Design::Text::font(S::labelSize, Design::Text::Weight::regular)) {
    SettingsAccessibility::install();
    setText(LabelText::of(row_.label));
    setAccessibleName(row_.label);
    setAccessibleDescription(row_.hint);
    // Tab reaches the row but a click does not focus it, so the focus ring appears only from the
    // keyboard.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsSidebarRow::setSelected(bool selected) {
    // A repeated call with the same state causes no repaint and no accessibility event.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // The state marks which flag changed, not its new value; the screen reader reads the new
        // value from the row.
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QSize SettingsSidebarRow::sizeHint() const {
    const QFontMetricsF metrics(font_);
    const qreal content = std::max(S::symbolSide, metrics.height());
    // For a label advance of 80 the width is 8 × 2 + 22 + 6 + 80 = 124; the height is the larger
    // of 14 and the font height, plus 12.
    const qreal width = S::rowInsetX * 2 + S::symbolFrame + S::labelGap + metrics.horizontalAdvance(row_.label);
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(content + S::rowInsetY * 2)));
}

void SettingsSidebarRow::paintEvent(QPaintEvent*) {
    const Appearance appearance = appearanceOf(palette());
    const QRectF bounds(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QPainterPath fill;
        fill.addRoundedRect(bounds, S::rowRadius, S::rowRadius);
        // Only a selected row paints a fill; an unselected one leaves its background untouched.
        painter.fillPath(fill, S::rowFill(true, appearance));
    }
    const QColor ink = S::rowText(selected_, appearance);
    const QRectF content = bounds.adjusted(S::rowInsetX, S::rowInsetY, -S::rowInsetX, -S::rowInsetY);
    const QRectF symbolFrame(content.left(), content.top(), S::symbolFrame, content.height());
    // The 14-px symbol sits centred in the 22-px frame, 4 px from each side.
    const QRectF symbol(symbolFrame.center().x() - S::symbolSide / 2, symbolFrame.center().y() - S::symbolSide / 2,
                        S::symbolSide, S::symbolSide);
    SymbolProvider::paint(painter, row_.symbol, symbol, ink);
    painter.setFont(font_);
    painter.setPen(ink);
    // The label begins 28 px after the content's left edge: the 22-px frame plus the 6-px gap.
    const QRectF text = content.adjusted(S::symbolFrame + S::labelGap, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font_).elidedText(row_.label, Qt::ElideRight, text.width()));
    if (hasFocus()) {
        QPen focus(Design::Palette::accent(appearance), 2);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // Inset by 1 so the 2-px pen, which strokes centred on the path, stays inside the row.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), S::rowRadius, S::rowRadius);
    }
}

void SettingsSidebarRow::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Repaints so the fill, ink and ring follow a change of appearance.
    if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace corvane
