/*
 * Hosts the widget's root view in a content-sized hosting view and gives the controller a window
 * it drives through the host interface. The controller's frames are bottom-up rectangles measured
 * against the primary screen's geometry, and they are converted to and from Qt's geometry. Mouse,
 * enter, leave and expose events are caught by a filter on the native window handle and turned
 * into the controller's optional callbacks. Opacity changes either at once or through a single
 * owned animation. On X11, the native state is given again after the window is shown and once more
 * on its first expose.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetWindow.h"

#include <cmath>

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include "CorvaneUI/Design/WindowShape.h"
#include "CorvaneUI/Design/ContentSizedHostingView.h"
#include "CorvaneUI/Desktop/Linux/DesktopWidgetWindowHints.h"
#include "CorvaneUI/Desktop/Linux/WindowPlacementKeeper.h"
#include "CorvaneUI/Desktop/ScreenFrames.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"
#include "CorvaneUI/Design/LabelText.h"

namespace corvane {

namespace {

// Without a primary screen this is an empty rectangle, and every bottom-up conversion below is
// measured against it.
QRectF primaryGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->geometry()) : QRectF();
}

// Builds menus recursively, with each submenu receiving the same `choose`; every leaf action
// captures its own kind and object by value, so the entries vector need not outlive the menu.
void addEntries(QMenu& menu, const std::vector<DesktopWidgetMenu::Entry>& entries,
                const DesktopWidgetWindowHost::MenuChoice& choose) {
    for (const auto& entry : entries) {
        if (entry.isSeparator) {
            menu.addSeparator();
            continue;
        }
        const QString title = LabelText::of(entry.title);
        if (!entry.submenu.empty()) {
            QMenu* sub = menu.addMenu(title);
            sub->setToolTipsVisible(true);
            addEntries(*sub, entry.submenu, choose);
            continue;
        }
        QAction* action = menu.addAction(title);
        // An unchecked entry is not checkable at all, so it shows no check box.
        action->setCheckable(entry.isChecked);
        action->setChecked(entry.isChecked);
        if (!entry.toolTip.empty()) action->setToolTip(QString::fromStdString(entry.toolTip));
        // The menu is the connection's context, so the connection goes away with the menu; a null
        // `choose` makes a click do nothing.
        QObject::connect(action, &QAction::triggered, &menu,
                         [choose, kind = entry.action, object = entry.representedObject] {
                             if (choose) choose(kind, object);
                         });
    }
}

}  // namespace

DesktopWidgetWindow::DesktopWidgetWindow(const MetricsEngine& engine, SettingsStore& settings,
                                         DesktopWidgetLayout& layout, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      hosting_(new ContentSizedHostingView(new DesktopWidgetRootView(engine, settings, &layout))) {
    setWindowTitle(QStringLiteral("Rezavodi Desktop Widget"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // Anything other than X11 is treated as composited; on X11 the hints module is asked.
    compositor_ = !isX11() || DesktopWidgetWindowHints::compositorRunning();
    // Decided before the native window exists: a translucent window needs a visual
    // with alpha, which only blends where a compositor runs.
    if (compositor_) setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The layout never forces the window's size; the controller sets it through setFrame from
    // fittingSize.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addWidget(hosting_);
    // The callback is read when the content changes, not when the window is built, so later
    // assignments and the clearing in close() take effect.
    hosting_->onContentSizeChange = [this] {
        if (onContentSizeChange) onContentSizeChange();
    };
    setMouseTracking(true);
    QWidget::resize(220, 120);
    placement_ = new WindowPlacementKeeper(*this);
    // Creates the native window now, so windowHandle() exists for the filter below and for
    // setFlag, which does nothing without it.
    winId();
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
}

// The fade captures `this` in its handlers, so it is stopped and disconnected before the window
// goes.
DesktopWidgetWindow::~DesktopWidgetWindow() { stopAlphaAnimation(); }

bool DesktopWidgetWindow::isX11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Both layouts are activated first so the size hint reflects the latest arrangement rather than
// the one from the last event loop pass.
QSizeF DesktopWidgetWindow::fittingSize() {
    if (QLayout* l = hosting_->content()->layout()) l->activate();
    if (hosting_->layout()) hosting_->layout()->activate();
    return QSizeF(hosting_->sizeHint());
}

QRectF DesktopWidgetWindow::frame() const { return ScreenFrames::toBottomUp(QRectF(geometry()), primaryGeometry()); }

void DesktopWidgetWindow::setFrame(const QRectF& yUp) {
    // toAlignedRect rounds outward to whole pixels; the placement keeper learns the target before
    // the move so it can hold the window there.
    const QRect target = ScreenFrames::fromBottomUp(yUp, primaryGeometry()).toAlignedRect();
    placement_->setTarget(target);
    setGeometry(target);
}

double DesktopWidgetWindow::alpha() const {
    // While a fade runs, its destination is reported rather than the current opacity, so a caller
    // comparing against a target does not restart the same fade.
    if (alphaAnimation_) return alphaAnimation_->endValue().toDouble();
    return windowOpacity();
}

void DesktopWidgetWindow::stopAlphaAnimation() {
    if (!alphaAnimation_) return;
    // Disconnected before stopping, and deleted later rather than now, because this is also called
    // from the animation's own finished handler while it is still emitting.
    alphaAnimation_->disconnect(this);
    alphaAnimation_->stop();
    alphaAnimation_->deleteLater();
    alphaAnimation_ = nullptr;
}

void DesktopWidgetWindow::setAlpha(double value) {
    stopAlphaAnimation();
    setWindowOpacity(value);
}

// The duration is in seconds, e.g. 0.25 becomes 250 ms; starting from the current opacity lets an
// interrupted fade continue from where it stood.
void DesktopWidgetWindow::animateAlpha(double value, double duration) {
    stopAlphaAnimation();
    alphaAnimation_ = new QVariantAnimation(this);
    alphaAnimation_->setStartValue(windowOpacity());
    alphaAnimation_->setEndValue(value);
    alphaAnimation_->setDuration(static_cast<int>(std::lround(duration * 1000)));
    alphaAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(alphaAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setWindowOpacity(v.toReal()); });
    // Setting the exact value covers a last step that fell short of it; the animation is then
    // released.
    connect(alphaAnimation_, &QVariantAnimation::finished, this, [this, value] {
        setWindowOpacity(value);
        stopAlphaAnimation();
    });
    alphaAnimation_->start();
}

void DesktopWidgetWindow::setFlag(Qt::WindowType flag, bool on) {
    // Never setWindowFlags on a shown window: it hides it. The native window takes
    // the flag, and the widget is told without being recreated.
    QWindow* handle = windowHandle();
    if (!handle) return;
    handle->setFlag(flag, on);
    overrideWindowFlags(handle->flags());
}

void DesktopWidgetWindow::setDepth(DesktopWidgetDepth depth) {
    // Each depth sets at most one of the two hints: aboveEverything sets on-top only, wallpaper
    // sets on-bottom only, and any other depth clears both.
    setFlag(Qt::WindowStaysOnTopHint, depth == DesktopWidgetDepth::aboveEverything);
    setFlag(Qt::WindowStaysOnBottomHint, depth == DesktopWidgetDepth::wallpaper);
}

void DesktopWidgetWindow::setOnAllDesktops(bool all) {
    // Remembered so that giveNativeState can apply it again to a newly mapped X window.
    allDesktops_ = all;
    if (isX11()) DesktopWidgetWindowHints::setOnAllDesktops(this, all);
}

void DesktopWidgetWindow::setIgnoresMouse(bool ignores) { setFlag(Qt::WindowTransparentForInput, ignores); }

bool DesktopWidgetWindow::ignoresMouse() const {
    const QWindow* handle = windowHandle();
    return handle && handle->flags().testFlag(Qt::WindowTransparentForInput);
}

void DesktopWidgetWindow::setCursorShape(Qt::CursorShape shape) {
    // Setting the cursor only on a real change avoids redundant cursor updates on every pointer
    // move.
    if (cursor().shape() != shape) setCursor(shape);
}

void DesktopWidgetWindow::orderFront() {
    // The shape is applied before show, so the window is mapped already clipped.
    applyShape();
    // Read before show(), since afterwards it is always true.
    const bool wasHidden = !QWidget::isVisible();
    show();
    if (wasHidden && isX11()) {
        // After show(): Qt makes a new X window there when the layer changed
        // while it was hidden, and believes the new one already has what it gave
        // the old one, so what the window must have is given to the one mapped.
        // The manager may read the properties as it takes the window on; once it
        // has, only client messages and changes it is told of count, so they are
        // given again when the window is first exposed.
        giveNativeState();
        awaitsExpose_ = true;
    }
    raise();
}

void DesktopWidgetWindow::giveNativeState() {
    DesktopWidgetWindowHints::setSkipTaskbarAndPager(this);
    DesktopWidgetWindowHints::setOnAllDesktops(this, allDesktops_);
    // A manager that frames the window (openbox) learns its input region only
    // from a change made once it manages it: given only before, the frame would
    // go on taking every click.
    DesktopWidgetWindowHints::setInputTransparent(this, ignoresMouse());
}

void DesktopWidgetWindow::orderOut() {
    // A fade in progress stops at whatever opacity it had reached.
    stopAlphaAnimation();
    hide();
}

bool DesktopWidgetWindow::isVisible() const { return QWidget::isVisible(); }

// Clears every callback, the hosting view's included, so nothing reaches the controller
// afterwards; the window is only hidden, since deletion on close is turned off.
void DesktopWidgetWindow::close() {
    stopAlphaAnimation();
    onMouseDown = nullptr;
    onMouseDragged = nullptr;
    onMouseUp = nullptr;
    contextMenu = nullptr;
    onMenuChoice = nullptr;
    onPointerEntered = nullptr;
    onPointerExited = nullptr;
    onPointerMoved = nullptr;
    onMove = nullptr;
    onContentSizeChange = nullptr;
    hosting_->onContentSizeChange = nullptr;
    hide();
}

void DesktopWidgetWindow::popUpMenu(const std::vector<DesktopWidgetMenu::Entry>& entries, QPointF windowPoint,
                                    MenuChoice choose) {
    auto* menu = new QMenu(this);
    // popup() does not block, so the menu frees itself when it closes instead of being deleted
    // here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    addEntries(*menu, entries, choose);
    menu->popup(mapToGlobal(windowPoint.toPoint()));
}

DesktopWidgetWindowHost::PointerEvent DesktopWidgetWindow::pointerEvent(const QPointF& windowPoint,
                                                                        const QPointF& globalPoint) const {
    // Only the global point is converted to bottom-up coordinates; the window-relative x is passed
    // through unchanged.
    const QPointF yUp = ScreenFrames::toBottomUp(QRectF(globalPoint, QSizeF(0, 0)), primaryGeometry()).topLeft();
    return PointerEvent{windowPoint.x(), yUp};
}

bool DesktopWidgetWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the native handle is watched here; events for any other object take the ordinary path.
    if (watched != windowHandle()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Right presses and double clicks are always consumed, even when no menu is shown.
        if (mouse->button() == Qt::RightButton) {
            // Never passed on, even when there is no menu to show.
            if (contextMenu && onMenuChoice) {
                const auto entries = contextMenu();
                if (!entries.empty()) popUpMenu(entries, mouse->position(), onMenuChoice);
            }
            return true;
        }
        // A left press reaches the card only when onMouseDown returns false or is not set.
        if (mouse->button() == Qt::LeftButton && onMouseDown &&
            onMouseDown(pointerEvent(mouse->position(), mouse->globalPosition())))
            return true;
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag needs the left button held; moves with no button report x alone; moves with any
        // other buttons report nothing.
        if (mouse->buttons() & Qt::LeftButton) {
            if (onMouseDragged && onMouseDragged(pointerEvent(mouse->position(), mouse->globalPosition())))
                return true;
        } else if (mouse->buttons() == Qt::NoButton && onPointerMoved) {
            onPointerMoved(mouse->position().x());
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The right release is consumed like its press, so the card never sees half of a click.
        if (mouse->button() == Qt::RightButton) return true;
        if (mouse->button() == Qt::LeftButton && onMouseUp &&
            onMouseUp(pointerEvent(mouse->position(), mouse->globalPosition())))
            return true;
        break;
    }
    case QEvent::Expose:
        // Done only once per showing, on the first expose after orderFront found the window
        // hidden.
        if (awaitsExpose_ && isX11()) {
            awaitsExpose_ = false;
            giveNativeState();
        }
        break;
    // Enter and leave are reported and still passed on.
    case QEvent::Enter:
        if (onPointerEntered) onPointerEntered();
        break;
    case QEvent::Leave:
        if (onPointerExited) onPointerExited();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopWidgetWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (onMove) onMove();
}

void DesktopWidgetWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask and corners depend on the size, so they are recomputed on every resize.
    applyShape();
}

void DesktopWidgetWindow::applyShape() { WindowShape::apply(*this, cornerRadius, compositor_); }

}  // namespace corvane
