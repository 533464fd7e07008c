#pragma once

#include <functional>

#include <QWidget>

#include "CorvaneUI/Panel/PanelWindowHost.h"

class QVariantAnimation;

namespace corvane {

class ContentSizedHostingView;
class GlassBackdropView;
class WindowPlacementKeeper;

// The drop-down panel's window: frameless, above other windows, out of the
// taskbar and pager and on every desktop, titled "Rezavodi Panel". Its content
// is the hosting view on a glass backdrop (HUD material, corner radius 12). It
// takes the keyboard when shown without raising the application's other windows.
// Frames come and go as y-up geometry, converted here once against the primary
// screen's Qt geometry.
class PanelWindow : public QWidget, public PanelWindowHost {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 12;

    // Takes ownership of `hosting` (may be null: a window without content).
    explicit PanelWindow(ContentSizedHostingView* hosting, std::function<QRectF()> primaryGeometry = {},
                         QWidget* parent = nullptr);
    ~PanelWindow() override;

    ContentSizedHostingView* hostingView() const { return hosting_; }
    GlassBackdropView* backdrop() const { return backdrop_; }

    QSizeF fittingSize() override;
    void layoutNow() override;
    QRectF frame() const override;
    void setFrame(const QRectF& frame) override;
    void animateFrame(const QRectF& frame, double duration, const QEasingCurve& curve,
                      std::function<void()> completion) override;
    void setAlpha(double alpha) override;
    void animateAlpha(double alpha, double duration, const QEasingCurve& curve,
                      std::function<void()> completion) override;
    void orderFront() override;
    void orderOut() override;
    bool isKey() const override;
    void close() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF primary() const;
    void applyFrame(const QRectF& frame);
    void applyShape();
    void stopFrameAnimation();
    void stopAlphaAnimation();

    ContentSizedHostingView* hosting_;
    GlassBackdropView* backdrop_;
    std::function<QRectF()> primaryGeometry_;
    WindowPlacementKeeper* placement_ = nullptr;  // a child of the window
    QVariantAnimation* frameAnimation_ = nullptr;
    QVariantAnimation* alphaAnimation_ = nullptr;
    bool settingFrame_ = false;
    bool hadKey_ = false;
    bool hintsApplied_ = false;
    bool compositor_ = true;  // read again at every show
};

}  // namespace corvane
