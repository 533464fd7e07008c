#pragma once

#include <functional>
#include <optional>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// What the desktop says about how our windows should look: its colour-scheme
// preference (followed when the user's appearance setting is "system") and
// whether it asks for reduced motion. A desktop that says nothing, or cannot be
// asked, is a normal case: no preference and full motion. Main thread only.
class DesktopAppearance {
public:
    virtual ~DesktopAppearance() = default;

    // Dark or light as the desktop prefers; none when it states no preference.
    virtual std::optional<Appearance> preferredScheme() const = 0;
    // True when the desktop has turned its animations off.
    virtual bool reducesMotion() const = 0;
    // Called on the main thread after either answer changed; replaces the last one.
    virtual void setOnChange(std::function<void()> callback) = 0;
};

}  // namespace corvane
