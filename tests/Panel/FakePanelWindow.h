#pragma once

#include <functional>
#include <vector>

#include "CorvaneUI/Panel/PanelWindowHost.h"

namespace corvane::testing {

// A panel window that records what the controller asks of it. Animations with a
// duration wait until the test completes them; their completions then run, even
// for an animation that a later one replaced (the controller must cope).
class FakePanelWindow : public PanelWindowHost {
public:
    struct Animation {
        double target = 0;  // alpha
        QRectF frame;       // frame animations
        double duration = 0;
        std::function<void()> completion;
    };

    explicit FakePanelWindow(std::function<qreal()> contentHeight) : contentHeight_(std::move(contentHeight)) {}

    QSizeF fittingSize() override { return QSizeF(380, contentHeight_()); }
    void layoutNow() override { ++layouts; }
    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& f) override {
        frame_ = f;
        ++frameSets;
    }
    void animateFrame(const QRectF& f, double duration, const QEasingCurve&, std::function<void()> completion) override {
        if (duration <= 0) {
            frame_ = f;
            if (completion) completion();
            return;
        }
        frameAnimations.push_back({0, f, duration, std::move(completion)});
    }
    void setAlpha(double a) override { alpha = a; }
    void animateAlpha(double a, double duration, const QEasingCurve&, std::function<void()> completion) override {
        if (duration <= 0) {
            alpha = a;
            if (completion) completion();
            return;
        }
        alphaAnimations.push_back({a, {}, duration, std::move(completion)});
    }
    void orderFront() override {
        front = true;
        ++frontCount;
    }
    void orderOut() override { front = false; }
    bool isKey() const override { return key; }
    void close() override {
        closed = true;
        front = false;
    }

    // Ends every running animation, in the order they began.
    void completeAlpha() {
        auto running = std::move(alphaAnimations);
        alphaAnimations.clear();
        for (auto& a : running) {
            alpha = a.target;
            if (a.completion) a.completion();
        }
    }
    void completeFrame() {
        auto running = std::move(frameAnimations);
        frameAnimations.clear();
        for (auto& a : running) {
            frame_ = a.frame;
            if (a.completion) a.completion();
        }
    }

    double alpha = 1;
    bool front = false;
    bool key = false;
    bool closed = false;
    int frontCount = 0;
    int frameSets = 0;
    int layouts = 0;
    std::vector<Animation> alphaAnimations;
    std::vector<Animation> frameAnimations;

private:
    std::function<qreal()> contentHeight_;
    QRectF frame_{0, 0, 340, 400};
};

}  // namespace corvane::testing
