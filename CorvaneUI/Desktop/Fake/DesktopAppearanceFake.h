#pragma once

#include "CorvaneUI/Desktop/DesktopAppearance.h"

namespace corvane {

// Answers set by the test; set() reports a change as the real desktop would.
class DesktopAppearanceFake : public DesktopAppearance {
public:
    std::optional<Appearance> preferredScheme() const override { return scheme_; }
    bool reducesMotion() const override { return reducesMotion_; }
    void setOnChange(std::function<void()> callback) override { onChange_ = std::move(callback); }

    void set(std::optional<Appearance> scheme, bool reducesMotion);

private:
    std::optional<Appearance> scheme_;
    bool reducesMotion_ = false;
    std::function<void()> onChange_;
};

}  // namespace corvane
