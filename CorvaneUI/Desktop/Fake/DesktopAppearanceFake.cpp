/*
 * Lets a test change the desktop's answers, calling the change callback only when either answer
 * actually differs.
 */
#include "CorvaneUI/Desktop/Fake/DesktopAppearanceFake.h"

namespace corvane {

void DesktopAppearanceFake::set(std::optional<Appearance> scheme, bool reducesMotion) {
    const bool changed = scheme != scheme_ || reducesMotion != reducesMotion_;
    scheme_ = scheme;
    reducesMotion_ = reducesMotion;
    if (changed && onChange_) onChange_();
}

}  // namespace corvane
