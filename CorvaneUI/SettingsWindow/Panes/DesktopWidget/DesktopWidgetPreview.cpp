#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPreview.h"

#include <cmath>

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"
#include "CorvaneUI/SettingsWindow/Controls/PreviewWell.h"
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPaneModel.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"

namespace corvane {

DesktopWidgetPreview::DesktopWidgetPreview(const MetricsEngine& engine, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), engine_(engine), settings_(settings), contentHeight_(DesktopWidgetPaneModel::initialContentHeight) {
    setAttribute(Qt::WA_TranslucentBackground);
    PreviewWell::makeSingleElement(this, QStringLiteral("Desktop Widget preview"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scene_ = new QGraphicsScene(this);
    view_ = new QGraphicsView(scene_);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setStyleSheet(QStringLiteral("background: transparent"));
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->viewport()->setAutoFillBackground(false);
    view_->setBackgroundBrush(Qt::NoBrush);
    view_->setAlignment(Qt::AlignCenter);
    view_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->scale(DesktopWidgetPaneModel::previewScale, DesktopWidgetPaneModel::previewScale);
    layout->addWidget(view_);

    // The card draws at the stored width (no layout: never the grabbable border);
    // the holder keeps itself at the card's size, and the proxy follows it.
    holder_ = new QWidget;
    holder_->setAttribute(Qt::WA_TranslucentBackground);
    auto* fit = new QVBoxLayout(holder_);  // keeps the holder at the card's size
    fit->setContentsMargins(0, 0, 0, 0);
    fit->setSizeConstraint(QLayout::SetFixedSize);
    holder_->installEventFilter(this);
    proxy_ = scene_->addWidget(holder_);

    SettingsBindings::follow(this, settings_, [this] { refresh(); });
    refresh();
}

void DesktopWidgetPreview::ensureCard() {
    if (card_) return;
    // The card reads its appearance from the palette it is built with, so it is
    // built once the preview has the palette of the window it is shown in.
    sharePalette();
    card_ = new DesktopWidgetRootView(engine_, settings_, nullptr, holder_);
    holder_->layout()->addWidget(card_);
    card_->show();  // now, not on the layout's later turn: a render may come first
    holder_->adjustSize();
    // The first measurement, once the card has laid itself out.
    if (holder_->height() > 0) contentHeight_ = holder_->height();
    applyGeometry();
}

void DesktopWidgetPreview::sharePalette() {
    // The card takes its appearance from its palette, which in a scene is the
    // scene's. Every role is marked as set: an inherited palette marks none, and
    // the scene would resolve it back to the application's.
    QPalette shared = palette();
    shared.setResolveMask(~QPalette::ResolveMask(0));
    scene_->setPalette(shared);
    holder_->setPalette(shared);
}

void DesktopWidgetPreview::showEvent(QShowEvent* event) {
    ensureCard();
    QWidget::showEvent(event);
}

QSize DesktopWidgetPreview::wellSize() const {
    const QSizeF size = DesktopWidgetPaneModel::wellSize(settings_.settings().desktopWidget.width, contentHeight_,
                                                         scrollBarThickness());
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

QSize DesktopWidgetPreview::sizeHint() const { return wellSize(); }

double DesktopWidgetPreview::scrollBarThickness() const {
    return view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_->verticalScrollBar());
}

QString DesktopWidgetPreview::accessibilityValue() const {
    return QString::fromStdString(DesktopWidgetPaneModel::previewAccessibilityValue(settings_.settings().desktopWidget));
}

void DesktopWidgetPreview::refresh() {
    // The widget's own opacity; its faded opacity is not previewed.
    proxy_->setOpacity(settings_.settings().desktopWidget.opacity);
    AccessibleValue::set(this, accessibilityValue());
    applyGeometry();
}

void DesktopWidgetPreview::applyGeometry() {
    const double width = settings_.settings().desktopWidget.width;
    const double padding = DesktopWidgetPaneModel::previewPadding / DesktopWidgetPaneModel::previewScale;  // in the card's own points
    scene_->setSceneRect(QRectF(-padding, -padding, std::max<double>(width, holder_->width()) + 2 * padding,
                                contentHeight_ + 2 * padding));
    // Each bar is on exactly when the card scrolls that way (the well makes room
    // for it), never left to the view, which would let one bar bring out the other.
    const DesktopWidgetPaneModel::PreviewScrollBars bars =
        DesktopWidgetPaneModel::previewScrollBars(width, contentHeight_);
    view_->setHorizontalScrollBarPolicy(bars.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(bars.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedSize(wellSize());
    update();
}

void DesktopWidgetPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PreviewWell::paint(painter, QRectF(rect()), appearanceOf(palette()));
}

void DesktopWidgetPreview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) sharePalette();
}

bool DesktopWidgetPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == holder_ && event->type() == QEvent::Resize) {
        const double height = static_cast<QResizeEvent*>(event)->size().height();
        if (!card_) return QWidget::eventFilter(watched, event);
        if (height > 0) contentHeight_ = height;
        applyGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
