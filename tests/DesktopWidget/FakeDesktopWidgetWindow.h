/*
 * Test double for the desktop widget window host: each setter stores its argument in a public
 * field, and each getter answers from those fields. setFrame, animateAlpha and setOnAllDesktops
 * also append to history vectors, so tests can check the order of calls. popUpMenu ignores its
 * arguments and never calls the choice.
 */
#pragma once

#include <string>
#include <vector>

#include "CorvaneUI/DesktopWidget/DesktopWidgetWindowHost.h"

namespace corvane::testing {

// The widget window as the controller sees it, recording what was asked of it.
class FakeDesktopWidgetWindow : public DesktopWidgetWindowHost {
public:
    struct AlphaAnimation {
        double target;
        double duration;
    };

    QSizeF content{220, 120};  // what fittingSize() answers
    QRectF currentFrame{0, 0, 220, 120};
    double currentAlpha = 1;
    std::vector<AlphaAnimation> alphaAnimations;
    std::vector<QRectF> frames;  // every setFrame
    // Stays empty until setDepth is first called, so a test can tell an unset depth from any set
    // value.
    std::optional<DesktopWidgetDepth> depth;
    std::vector<bool> allDesktops;
    bool ignores = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool visible = false;
    int ordersFront = 0;
    bool closed = false;

    QSizeF fittingSize() override { return content; }
    QRectF frame() const override { return currentFrame; }
    void setFrame(const QRectF& frame) override {
        currentFrame = frame;
        frames.push_back(frame);
    }
    double alpha() const override { return currentAlpha; }
    void setAlpha(double alpha) override { currentAlpha = alpha; }
    void animateAlpha(double alpha, double duration) override {
        alphaAnimations.push_back({alpha, duration});
        // Jumps to the target at once, so alpha() reports the end value without any animation
        // running.
        currentAlpha = alpha;
    }
    void setDepth(DesktopWidgetDepth d) override { depth = d; }
    void setOnAllDesktops(bool all) override { allDesktops.push_back(all); }
    void setIgnoresMouse(bool i) override { ignores = i; }
    bool ignoresMouse() const override { return ignores; }
    void setCursorShape(Qt::CursorShape shape) override { cursor = shape; }
    // ordersFront counts every call; orderOut and close do not reset it.
    void orderFront() override {
        visible = true;
        ++ordersFront;
    }
    void orderOut() override { visible = false; }
    bool isVisible() const override { return visible; }
    void close() override {
        visible = false;
        closed = true;
    }
    void popUpMenu(const std::vector<DesktopWidgetMenu::Entry>&, QPointF, MenuChoice) override {}
};

}  // namespace corvane::testing
