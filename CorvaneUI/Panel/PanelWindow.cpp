/*
 * Implements the panel window host on a frameless Qt tool window. The hosting view sits inside a
 * glass backdrop that fills the window, and all geometry crosses the interface as y-up frames,
 * converted with ScreenFrames against the primary-geometry callback. Frame and opacity changes
 * each run through at most one QVariantAnimation at a time. Starting a new one, setting a value
 * directly, closing or destroying the window stops the old one first, and each finish snaps to the
 * exact target before its completion runs. Frames set here are also handed to
 * WindowPlacementKeeper and marked with settingFrame_, so resizeEvent reports only outside size
 * changes through onResize.
 */
#include "CorvaneUI/Panel/PanelWindow.h"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Design/WindowShape.h"
#include "CorvaneUI/Design/ContentSizedHostingView.h"
#include "CorvaneUI/Design/GlassBackdropView.h"
#include "CorvaneUI/Desktop/Linux/PanelWindowHints.h"
#include "CorvaneUI/Desktop/Linux/WindowPlacementKeeper.h"
#include "CorvaneUI/Desktop/ScreenFrames.h"

namespace corvane {

namespace {
QRectF defaultPrimary() {
    // With no primary screen the result is an empty rectangle.
    if (QScreen* s = QGuiApplication::primaryScreen()) return QRectF(s->geometry());
    return QRectF();
}
}  // namespace

PanelWindow::PanelWindow(ContentSizedHostingView* hosting, std::function<QRectF()> primaryGeometry, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      hosting_(hosting),
      backdrop_(new GlassBackdropView(GlassBackdropModel::Material::hudWindow, cornerRadius)),
      primaryGeometry_(primaryGeometry ? std::move(primaryGeometry) : std::function<QRectF()>(defaultPrimary)) {
    setWindowTitle(QStringLiteral("Rezavodi Panel"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing does not delete the window; close() below only hides it for reuse.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The layouts do not force the window's size from the content; the size comes only from the
    // frames that are set.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addWidget(backdrop_);
    auto* inner = new QVBoxLayout(backdrop_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->setSizeConstraint(QLayout::SetNoConstraint);
    // The layout reparents the hosting view into the backdrop, which is how the window comes to
    // own it.
    if (hosting_) inner->addWidget(hosting_);
    // A starting size until the first frame is set.
    QWidget::resize(380, 400);
    placement_ = new WindowPlacementKeeper(*this);
}

PanelWindow::~PanelWindow() {
    // Both animations are disconnected and stopped first, so no value change reaches the window
    // while it is being destroyed.
    stopFrameAnimation();
    stopAlphaAnimation();
}

QRectF PanelWindow::primary() const { return primaryGeometry_(); }

QSizeF PanelWindow::fittingSize() {
    // Without content the width is PanelSettings::width and the height is 400.
    if (!hosting_) return QSizeF(PanelSettings::width, 400);
    // Layouts are activated before reading sizeHint, so the hint reflects the latest content.
    layoutNow();
    return QSizeF(hosting_->sizeHint());
}

void PanelWindow::layoutNow() {
    if (hosting_ && hosting_->content()) {
        // Innermost first, then the hosting view, then the window, so each outer layout sees the
        // updated hints of the one inside it.
        if (QLayout* l = hosting_->content()->layout()) l->activate();
    }
    if (hosting_ && hosting_->layout()) hosting_->layout()->activate();
    if (layout()) layout()->activate();
}

QRectF PanelWindow::frame() const { return ScreenFrames::toBottomUp(QRectF(geometry()), primary()); }

void PanelWindow::applyFrame(const QRectF& yUp) {
    // toAlignedRect rounds outward to whole pixels.
    const QRect target = ScreenFrames::fromBottomUp(yUp, primary()).toAlignedRect();
    // The flag brackets setGeometry so that the resulting resizeEvent does not fire onResize; the
    // keeper gets the target before the window moves.
    settingFrame_ = true;
    placement_->setTarget(target);
    setGeometry(target);
    settingFrame_ = false;
}

void PanelWindow::setFrame(const QRectF& yUp) {
    stopFrameAnimation();
    applyFrame(yUp);
}

void PanelWindow::stopFrameAnimation() {
    if (!frameAnimation_) return;
    // Disconnecting first keeps both the value handler and the finish handler from reaching the
    // window afterwards. deleteLater is used because this also runs from inside the animation's
    // own finished handler, where deleting the sender at once would be unsafe.
    frameAnimation_->disconnect(this);
    frameAnimation_->stop();
    frameAnimation_->deleteLater();
    frameAnimation_ = nullptr;
}

void PanelWindow::stopAlphaAnimation() {
    if (!alphaAnimation_) return;
    alphaAnimation_->disconnect(this);
    alphaAnimation_->stop();
    alphaAnimation_->deleteLater();
    alphaAnimation_ = nullptr;
}

void PanelWindow::animateFrame(const QRectF& yUp, double duration, const QEasingCurve& curve,
                               std::function<void()> completion) {
    stopFrameAnimation();
    // A zero or negative duration applies the frame and runs the completion synchronously.
    if (duration <= 0) {
        applyFrame(yUp);
        if (completion) completion();
        return;
    }
    frameAnimation_ = new QVariantAnimation(this);
    // Starting from the current frame lets an interrupted animation continue from where the window
    // stands.
    frameAnimation_->setStartValue(frame());
    frameAnimation_->setEndValue(yUp);
    // Seconds become milliseconds; for example, 0.25 becomes 250.
    frameAnimation_->setDuration(static_cast<int>(std::lround(duration * 1000)));
    frameAnimation_->setEasingCurve(curve);
    connect(frameAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyFrame(v.toRectF()); });
    // The finish snaps to the exact target and clears the pointer before running the completion,
    // so the completion may start a new frame animation.
    connect(frameAnimation_, &QVariantAnimation::finished, this, [this, yUp, completion = std::move(completion)] {
        applyFrame(yUp);
        stopFrameAnimation();
        if (completion) completion();
    });
    frameAnimation_->start();
}

void PanelWindow::setAlpha(double alpha) {
    stopAlphaAnimation();
    setWindowOpacity(alpha);
}

void PanelWindow::animateAlpha(double alpha, double duration, const QEasingCurve& curve,
                               std::function<void()> completion) {
    stopAlphaAnimation();
    if (duration <= 0) {
        setWindowOpacity(alpha);
        if (completion) completion();
        return;
    }
    alphaAnimation_ = new QVariantAnimation(this);
    // Starts from the current opacity, so an interrupted fade continues smoothly.
    alphaAnimation_->setStartValue(windowOpacity());
    alphaAnimation_->setEndValue(alpha);
    alphaAnimation_->setDuration(static_cast<int>(std::lround(duration * 1000)));
    alphaAnimation_->setEasingCurve(curve);
    connect(alphaAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setWindowOpacity(v.toReal()); });
    connect(alphaAnimation_, &QVariantAnimation::finished, this, [this, alpha, completion = std::move(completion)] {
        setWindowOpacity(alpha);
        stopAlphaAnimation();
        if (completion) completion();
    });
    alphaAnimation_->start();
}

void PanelWindow::orderFront() {
    // Applied at most once per window, and only on the X11 (xcb) platform.
    if (!hintsApplied_ && QGuiApplication::platformName() == QLatin1String("xcb")) {
        PanelWindowHints::apply(winId());  // before the first mapping
        hintsApplied_ = true;
    }
    // Non-X11 platforms are taken as composited; on X11 the hints module decides. The result
    // chooses the shape applied next.
    compositor_ = QGuiApplication::platformName() != QLatin1String("xcb") || PanelWindowHints::hasCompositor();
    applyShape();
    show();
    // The all-desktops request is repeated after show on every orderFront on X11.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) PanelWindowHints::requestAllDesktops(winId());
    raise();
    activateWindow();
}

void PanelWindow::orderOut() {
    // Clearing this first means the deactivation caused by hide() does not start the resign check.
    hadKey_ = false;
    hide();
}

bool PanelWindow::isKey() const { return isActiveWindow(); }

// Clearing the callbacks ensures nothing reaches the controller after closing; the window is
// hidden, not destroyed.
void PanelWindow::close() {
    stopFrameAnimation();
    stopAlphaAnimation();
    onCancel = nullptr;
    onResignKey = nullptr;
    onResize = nullptr;
    hide();
}

void PanelWindow::applyShape() { WindowShape::apply(*this, cornerRadius, compositor_); }

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape cancels; Escape with modifiers goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (onCancel) onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shape is reapplied for every new size, whether the size came from a set frame or from
    // outside.
    applyShape();
    if (!settingFrame_ && onResize) onResize();
}

bool PanelWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Only after an activation does a later deactivation count as losing the keyboard.
        hadKey_ = true;
    } else if (event->type() == QEvent::WindowDeactivate && hadKey_) {
        // Losing the keyboard to a window of ours (the status strip, the settings)
        // is not leaving: decide on the next turn, once the new focus is known.
        QTimer::singleShot(0, this, [this] {
            // The check gives up if the window was hidden, if orderOut cleared the flag, or if the
            // window was reactivated during the wait.
            if (!isVisible() || !hadKey_ || isActiveWindow()) return;
            // A non-null focus window means another window of this application took the keyboard.
            if (QGuiApplication::focusWindow() != nullptr) return;
            hadKey_ = false;
            if (onResignKey) onResignKey();
        });
    }
    // Every event still reaches the base class.
    return QWidget::event(event);
}

}  // namespace corvane
