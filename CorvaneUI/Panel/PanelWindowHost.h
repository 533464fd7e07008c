#pragma once

#include <functional>

#include <QEasingCurve>
#include <QRectF>
#include <QSizeF>

namespace corvane {

// The panel window as the controller drives it. Frames are y-up screen geometry;
// the window converts at its edge. Animations with a duration of 0 apply at once
// and complete at once. Main thread only.
class PanelWindowHost {
public:
    virtual ~PanelWindowHost() = default;

    // The content's natural size after laying it out; 380 × 400 without content.
    virtual QSizeF fittingSize() = 0;
    // Lays the content out now, so a measurement sees the latest arrangement.
    virtual void layoutNow() = 0;

    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void animateFrame(const QRectF& frame, double duration, const QEasingCurve& curve,
                              std::function<void()> completion) = 0;

    virtual void setAlpha(double alpha) = 0;
    virtual void animateAlpha(double alpha, double duration, const QEasingCurve& curve,
                              std::function<void()> completion) = 0;

    // Shows the window above others and gives it the keyboard, without bringing
    // the application's other windows forward.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isKey() const = 0;
    virtual void close() = 0;

    // Escape reached the window itself.
    std::function<void()> onCancel;
    // The window lost the keyboard to another application after it had it.
    std::function<void()> onResignKey;
    // The window's size changed by something other than setFrame/animateFrame.
    std::function<void()> onResize;
};

}  // namespace corvane
