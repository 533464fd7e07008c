/*
 * Holds one pending pick at a time; answer() completes it once.
 */
#include "CorvaneUI/Desktop/Fake/ScreenColorSamplerFake.h"

#include <utility>

namespace corvane {

void ScreenColorSamplerFake::sample(Completion done) {
    ++requests_;
    // A new pick cancels the earlier one with no colour before replacing it.
    if (auto earlier = std::exchange(pending_, nullptr)) earlier(std::nullopt);
    pending_ = std::move(done);
}

bool ScreenColorSamplerFake::answer(std::optional<ThemeColor> color) {
    auto done = std::exchange(pending_, nullptr);
    if (!done) return false;
    done(color);
    return true;
}

}  // namespace corvane
