/*
 * Paints the sidebar's header in the tertiary text colour: an optional logo mark, the
 * letter-spaced name, and a rule beneath them. sizeHint and paintEvent both take the text line's
 * height as the larger of the logo side and the font height. The rule is therefore drawn in
 * exactly the room the hint reserved.
 */
#include "CorvaneUI/SettingsWindow/SettingsSidebarHeader.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/Logo.h"
#include "CorvaneUI/SettingsWindow/SettingsAccessibility.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"

namespace corvane {

namespace S = SettingsSidebar;

SettingsSidebarHeader::SettingsSidebarHeader(QWidget* parent)
    : QWidget(parent), font_(Design::Text::font(S::headerTextSize, Design::Text::Weight::semibold)) {
    SettingsAccessibility::install();
    // Adds 0.6 px after every letter; sizeHint measures with this same font, so the extra width is
    // counted.
    font_.setLetterSpacing(QFont::AbsoluteSpacing, S::headerKerning);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SettingsSidebarHeader::sizeHint() const {
    const QFontMetricsF metrics(font_);
    // With a font height of 12 and a logo side of 13 the line is 13, and the height is 13 + 6 + 1
    // + 4 = 24.
    const qreal line = std::max(S::logoSide, metrics.height());
    // The width is 8 × 2 + 13 + 4 + the text advance, rounded up so a fractional width is never
    // clipped; the logo's room is reserved even when no image loads.
    return QSize(static_cast<int>(std::ceil(S::headerInsetX * 2 + S::logoSide + S::logoGap +
                                            metrics.horizontalAdvance(S::headerText))),
                 static_cast<int>(std::ceil(line + S::headerSpacing + 1 + S::headerInsetBottom)));
}

void SettingsSidebarHeader::paintEvent(QPaintEvent*) {
    const Appearance appearance = appearanceOf(palette());
    const QColor tint = Design::Palette::tertiaryText(appearance);
    const QFontMetricsF metrics(font_);
    const qreal line = std::max(S::logoSide, metrics.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = S::headerInsetX;
    // Without a logo image the name starts at the inset, with no gap before it.
    if (const auto& logo = Logo::image()) {
        // Tinted at the device pixel ratio so the mark stays sharp on high-density screens.
        const QImage mark = Logo::tinted(*logo, S::logoSide, tint, devicePixelRatioF());
        // Centred vertically in the line: (line − 13) / 2, which is 0 when the logo is the tallest
        // item.
        painter.drawImage(QRectF(x, (line - S::logoSide) / 2, S::logoSide, S::logoSide), mark);
        x += S::logoSide + S::logoGap;
    }
    painter.setFont(font_);
    painter.setPen(tint);
    // The text box runs from x to the right edge and is one line tall, with the name centred
    // vertically in it.
    painter.drawText(QRectF(x, 0, width() - x, line), Qt::AlignLeft | Qt::AlignVCenter, S::headerText);
    // The rule under the name, inset like it.
    painter.fillRect(QRectF(S::headerInsetX, line + S::headerSpacing, width() - 2 * S::headerInsetX, 1),
                     Design::Palette::separator(appearance));
}

void SettingsSidebarHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Repaints so the tint and rule follow a change of appearance.
    if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace corvane
