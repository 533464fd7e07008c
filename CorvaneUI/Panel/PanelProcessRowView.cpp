/*
 * Draws one process row and computes where its parts go. The static layout() is pure and takes its
 * text measures as arguments; currentLayout(), sizeHint() and paintEvent() call it with the body
 * and value fonts, and sizeHint() lays out at a nominal width of 300 only to get the height. The
 * icon is looked up on construction and again in setRow() only when the pid, name or executable
 * path change, while the accessible name and description follow the row's name and value.
 */
#include "CorvaneUI/Panel/PanelProcessRowView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Panel/PanelAppIcon.h"

namespace corvane {

PanelProcessRowView::Layout PanelProcessRowView::layout(const QString& name, qreal width, const TextMeasure& body,
                                                        const TextMeasure& value) {
    Layout l;
    // The height is the tallest of the 12 icon and the two text lines, and each part is centred in
    // it.
    l.height = std::max({iconSide, body.lineHeight(), value.lineHeight()});
    l.icon = QRectF(0, (l.height - iconSide) / 2, iconSide, iconSide);
    const qreal nameLeft = iconSide + spacing;
    // The name gets what is left after the icon, three spacings, the spacer and the value column:
    // at width 300 that is 300 - 18 - 6 - 8 - 6 - 52 = 210.
    const qreal available = std::max<qreal>(0, width - nameLeft - spacing - spacerMinimum - spacing - valueWidth);
    // A name that fits keeps its own width; a longer one is cut to the room and elided to fit it.
    const qreal nameWidth = std::min(body.width(name), available);
    l.name = QRectF(nameLeft, (l.height - body.lineHeight()) / 2, nameWidth, body.lineHeight());
    l.nameText = body.elided(name, nameWidth);
    // The value column is pinned to the right edge and never starts left of 0 in a row narrower
    // than 52.
    l.value = QRectF(std::max<qreal>(width - valueWidth, 0), (l.height - value.lineHeight()) / 2, valueWidth,
                     value.lineHeight());
    return l;
}

PanelProcessRowView::PanelProcessRowView(PanelProcessRows::Row row, QWidget* parent)
    : QWidget(parent), row_(std::move(row)) {
    lookUpIcon();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(row_.name));
    setAccessibleDescription(QString::fromStdString(row_.value));
}

void PanelProcessRowView::lookUpIcon() {
    // The icon lookup takes a process record, so the row's identity fields are copied into one.
    ProcessRow process;
    process.pid = row_.pid;
    process.name = row_.name;
    process.executablePath = row_.executablePath;
    icon_ = PanelAppIcon::icon(process);
}

void PanelProcessRowView::setRow(PanelProcessRows::Row row) {
    if (row == row_) return;
    // Only a change of pid, name or path counts as another process; a new value alone keeps the
    // icon.
    const bool sameProcess =
        row.pid == row_.pid && row.name == row_.name && row.executablePath == row_.executablePath;
    const bool nameChanged = row.name != row_.name;
    row_ = std::move(row);
    if (!sameProcess) lookUpIcon();
    setAccessibleName(QString::fromStdString(row_.name));
    setAccessibleDescription(QString::fromStdString(row_.value));
    if (nameChanged) updateGeometry();
    update();
}

PanelProcessRowView::Layout PanelProcessRowView::currentLayout() const {
    return layout(QString::fromStdString(row_.name), width(), FontTextMeasure(Design::Text::body()),
                  FontTextMeasure(Design::Text::value()));
}

QSize PanelProcessRowView::sizeHint() const {
    const Layout l = layout(QString::fromStdString(row_.name), 300, FontTextMeasure(Design::Text::body()),
                            FontTextMeasure(Design::Text::value()));
    return QSize(300, static_cast<int>(std::ceil(l.height)));
}

QSize PanelProcessRowView::minimumSizeHint() const {
    // The narrowest row keeps the icon, three spacings, the spacer and the value column with no
    // room for the name: 12 + 18 + 8 + 52 = 90.
    return QSize(static_cast<int>(iconSide + 3 * spacing + spacerMinimum + valueWidth), sizeHint().height());
}

void PanelProcessRowView::paintEvent(QPaintEvent*) {
    const Appearance appearance = appearanceOf(palette());
    const Layout l = currentLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A bundle icon fills the whole icon square; otherwise the generic symbol is drawn at the
    // smaller caption size in the secondary text colour.
    if (icon_.isBundle()) {
        icon_.image.paint(&painter, l.icon.toAlignedRect());
    } else {
        // The gear at the caption size, centred in the icon's square.
        const qreal side = Design::Text::captionSize;
        const QRectF square(l.icon.center().x() - side / 2, l.icon.center().y() - side / 2, side, side);
        SymbolProvider::paint(painter, QString::fromLatin1(genericSymbol), square,
                              Design::Palette::secondaryText(appearance));
    }
    painter.setFont(Design::Text::body());
    painter.setPen(Design::Palette::primaryText(appearance));
    painter.drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter, l.nameText);
    painter.setFont(Design::Text::value());
    // The value keeps the name's pen but switches to the value font, right-aligned and not elided.
    painter.drawText(l.value, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(row_.value));
}

}  // namespace corvane
