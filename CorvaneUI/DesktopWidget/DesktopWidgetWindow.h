#pragma once

#include <QPointer>
#include <QWidget>

#include "CorvaneUI/DesktopWidget/DesktopWidgetWindowHost.h"

class QVariantAnimation;

namespace corvane {

class ContentSizedHostingView;
class DesktopWidgetLayout;
class MetricsEngine;
class SettingsStore;
class WindowPlacementKeeper;

// The desktop widget's window: a frameless tool window that never takes the
// keyboard and stays out of the taskbar and the pager, hosting the widget's card
// at its natural size. Every left press, drag and release on it goes to the
// controller before the card sees it (so a press never reaches the card), a
// right press asks for the context menu, and the pointer's entering, leaving and
// moving are reported. Translucent with round corners while a compositor runs,
// else opaque with the card's shape as its mask.
class DesktopWidgetWindow : public QWidget, public DesktopWidgetWindowHost {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 12;

    DesktopWidgetWindow(const MetricsEngine& engine, SettingsStore& settings, DesktopWidgetLayout& layout,
                        QWidget* parent = nullptr);
    ~DesktopWidgetWindow() override;

    QSizeF fittingSize() override;
    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    double alpha() const override;
    void setAlpha(double alpha) override;
    void animateAlpha(double alpha, double duration) override;
    void setDepth(DesktopWidgetDepth depth) override;
    void setOnAllDesktops(bool all) override;
    void setIgnoresMouse(bool ignores) override;
    bool ignoresMouse() const override;
    void setCursorShape(Qt::CursorShape shape) override;
    void orderFront() override;
    void orderOut() override;
    bool isVisible() const override;
    void close() override;
    void popUpMenu(const std::vector<DesktopWidgetMenu::Entry>& entries, QPointF windowPoint,
                   MenuChoice choose) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFlag(Qt::WindowType flag, bool on);
    void applyShape();
    // What the shown X window must have that Qt may not give it again: left out
    // of the taskbar and pager, its desktops, and its input region.
    void giveNativeState();
    void stopAlphaAnimation();
    PointerEvent pointerEvent(const QPointF& windowPoint, const QPointF& globalPoint) const;
    bool isX11() const;

    ContentSizedHostingView* hosting_;
    WindowPlacementKeeper* placement_;
    QVariantAnimation* alphaAnimation_ = nullptr;
    bool compositor_ = false;
    bool awaitsExpose_ = false;
    bool allDesktops_ = false;
};

}  // namespace corvane
