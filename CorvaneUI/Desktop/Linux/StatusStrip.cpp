#include "CorvaneUI/Desktop/Linux/StatusStrip.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "CorvaneUI/Desktop/Linux/StatusStripButton.h"
#include "CorvaneUI/Desktop/Linux/StatusStripWorkAreaWatch.h"
#include "CorvaneUI/Desktop/Linux/StatusStripX11.h"
#include "CorvaneUI/Desktop/Linux/WindowPlacementKeeper.h"
#include "CorvaneUI/Desktop/ScreenFrames.h"

namespace corvane {

namespace {

QRect toDevice(const QRectF& rect, qreal ratio) {
    return QRect(static_cast<int>(std::lround(rect.x() * ratio)), static_cast<int>(std::lround(rect.y() * ratio)),
                 static_cast<int>(std::lround(rect.width() * ratio)),
                 static_cast<int>(std::lround(rect.height() * ratio)));
}

}  // namespace

StatusStrip::StatusStrip(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Rezavodi"));
    setFixedSize(0, static_cast<int>(thickness));
    placement_ = new WindowPlacementKeeper(*this);
    workAreaWatch_ = std::make_unique<StatusStripWorkAreaWatch>([this] { workAreaChanged(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
        followScreen(screen);
        workAreaChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        followScreen(screen);
        workAreaChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { workAreaChanged(); });
    for (QScreen* screen : QGuiApplication::screens()) followScreen(screen);
}

StatusStrip::~StatusStrip() = default;

void StatusStrip::followScreen(QScreen* screen) {
    if (!screen) return;
    connect(screen, &QScreen::geometryChanged, this, &StatusStrip::workAreaChanged, Qt::UniqueConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &StatusStrip::workAreaChanged, Qt::UniqueConnection);
}

// The work area is read again at the next placement, which follows.
void StatusStrip::workAreaChanged() {
    workArea_.reset();
    scheduleRelayout();
}

std::optional<StatusHost::ItemID> StatusStrip::createItem(const std::string& autosaveName) {
    const ItemID id = nextID_++;
    auto* button = new StatusStripButton(id, this);
    button->setObjectName(QString::fromStdString(autosaveName));
    button->setLength(thickness);
    connect(button, &StatusStripButton::clicked, this,
            [this, id](Qt::MouseButton mouseButton, Qt::KeyboardModifiers modifiers) {
                if (onClick_) onClick_(Click{id, mouseButton, modifiers});
            });
    connect(button, &StatusStripButton::highlightChanged, this, [this, id](bool highlighted) {
        if (onHighlight_) onHighlight_(id, highlighted);
    });
    buttons_.emplace(id, button);
    order_.insert(order_.begin(), id);
    button->show();
    relayout();
    return id;
}

void StatusStrip::removeItem(ItemID id) {
    const auto found = buttons_.find(id);
    if (found == buttons_.end()) return;
    // Later, not now: the removal may come from inside the button's own click.
    if (StatusStripButton* item = found->second.data()) {
        item->hide();
        item->deleteLater();
    }
    buttons_.erase(found);
    std::erase(order_, id);
    relayout();
}

void StatusStrip::setOrder(const std::vector<ItemID>& leftToRight) {
    std::vector<ItemID> order;
    for (const ItemID id : leftToRight) {
        if (buttons_.contains(id) && std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    }
    for (const ItemID id : order_) {
        if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    }
    if (order == order_) return;
    order_ = std::move(order);
    relayout();
}

StatusStripButton* StatusStrip::button(ItemID id) const {
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second.data();
}

void StatusStrip::setLength(ItemID id, qreal length) {
    StatusStripButton* item = button(id);
    if (!item) return;
    // Whole pixels, so neighbours never overlap or leave a seam.
    const qreal whole = std::max(thickness, std::ceil(length));
    if (whole == item->length()) return;
    item->setLength(whole);
    relayout();
}

void StatusStrip::setContent(ItemID id, QWidget* content) {
    if (StatusStripButton* item = button(id)) {
        item->setContent(content);
    } else {
        delete content;
    }
}

void StatusStrip::setAccessibleLabel(ItemID id, const std::string& label) {
    if (StatusStripButton* item = button(id)) item->setAccessibleName(QString::fromStdString(label));
}

void StatusStrip::setAccessibleValue(ItemID id, const std::string& value) {
    StatusStripButton* item = button(id);
    if (!item) return;
    // Set at every pass: an equal value would still tell the accessibility bridge.
    const QString text = QString::fromStdString(value);
    if (item->accessibleDescription() != text) item->setAccessibleDescription(text);
}

std::optional<QRectF> StatusStrip::itemRect(ItemID id) const {
    const StatusStripButton* item = button(id);
    if (!item || !isVisible()) return std::nullopt;
    return QRectF(item->mapToGlobal(QPointF(0, 0)), QSizeF(item->size()));
}

QScreen* StatusStrip::itemScreen(ItemID id) const {
    if (!button(id) || !isVisible()) return nullptr;
    return screen();
}

std::optional<QRectF> StatusStrip::stripRect() const {
    if (isVisible()) return QRectF(geometry());
    if (reserved_) return reserved_;
    if (order_.empty()) return std::nullopt;
    // Items, but not placed yet: that happens on the next turn of the event loop.
    // A window placed in the meantime (the desktop widget at start) keeps clear of
    // the band the strip is about to take instead of jumping down when it appears;
    // only the band's height matters to a visible frame, not the strip's width.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    std::optional<qreal> othersTop;
    if (const auto reservation = StatusStripX11::othersTopReservation(internalWinId())) {
        othersTop = *reservation / primary->devicePixelRatio();
    }
    return ScreenFrames::stripFrame(QRectF(primary->geometry()), logicalWorkArea(), std::nullopt, othersTop,
                                    QSizeF(1, thickness));
}

std::optional<QRectF> StatusStrip::logicalWorkArea() const {
    // Read afresh every time when its changes cannot be seen.
    if (!workArea_ || !workAreaWatch_->isWatching()) workArea_ = StatusStripX11::workArea();
    const std::optional<QRect>& area = *workArea_;
    if (!area) return std::nullopt;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary ? primary->devicePixelRatio() : 1;
    return QRectF(area->x() / ratio, area->y() / ratio, area->width() / ratio, area->height() / ratio);
}

QRectF StatusStrip::visibleFrame(const QScreen& target) const {
    std::optional<QRectF> strip;
    if (const auto rect = stripRect(); rect && screen() == &target) strip = rect;
    return ScreenFrames::visibleFrame(QRectF(target.geometry()), logicalWorkArea(), strip);
}

void StatusStrip::showMenu(ItemID id, QMenu& menu) {
    StatusStripButton* item = button(id);
    const auto rect = itemRect(id);
    if (!item || !rect) return;
    item->setMenuOpen(true);
    QPointer<StatusStripButton> guard(item);
    connect(&menu, &QMenu::aboutToHide, item, [guard] {
        if (guard) guard->setMenuOpen(false);
    }, Qt::SingleShotConnection);
    menu.popup(QPoint(static_cast<int>(rect->left()), static_cast<int>(rect->bottom())));
}

void StatusStrip::scheduleRelayout() {
    if (relayoutPending_) return;
    relayoutPending_ = true;
    QTimer::singleShot(0, this, [this] {
        relayoutPending_ = false;
        relayout();
    });
}

void StatusStrip::relayout() {
    if (order_.empty()) {
        // Unmapped, the dock holds no band any more.
        hide();
        reserved_.reset();
        return;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;

    qreal width = 0;
    for (const ItemID id : order_) {
        StatusStripButton* item = button(id);
        const int length = static_cast<int>(item->length());
        item->setGeometry(static_cast<int>(width), 0, length, static_cast<int>(thickness));
        // Last raised, last child: a screen reader meets the items left to right.
        item->raise();
        width += length;
    }
    const qreal ratio = primary->devicePixelRatio();
    std::optional<qreal> othersTop;
    if (const auto reservation = StatusStripX11::othersTopReservation(internalWinId())) {
        othersTop = *reservation / ratio;
    }
    const QRectF frame = ScreenFrames::stripFrame(QRectF(primary->geometry()), logicalWorkArea(), reserved_, othersTop,
                                                  QSizeF(width, thickness));
    const QRect placed(frame.topLeft().toPoint(), QSize(static_cast<int>(frame.width()), static_cast<int>(frame.height())));
    placement_->setTarget(placed);
    setFixedSize(placed.size());
    move(placed.topLeft());

    if (!dockMarked_) {
        // Qt has no flag for a dock: the type goes on the created window before it maps.
        StatusStripX11::setDock(winId());
        dockMarked_ = true;
    }
    StatusStripX11::setStrut(winId(), toDevice(frame, ratio));
    reserved_ = frame;
    // Mapped from the event loop, once the burst of item changes that made the
    // strip is over: it appears once, at its final width.
    if (!isVisible()) {
        if (showPending_) return;
        showPending_ = true;
        QTimer::singleShot(0, this, [this] {
            showPending_ = false;
            if (!order_.empty() && !isVisible()) show();
        });
    }
}

void StatusStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

}  // namespace corvane
