#pragma once

#include <functional>
#include <utility>

namespace corvane {

// A hold on the global hot keys, given by the hot-key centre: while it lives
// the centre lets its keys go, so that a shortcut recorder receives every
// combination, the ones bound to hot keys too. Dropping it (reset, or the end
// of its life) gives them back. An empty hold holds nothing. Moved, not copied.
class HotKeySuspension {
public:
    HotKeySuspension() = default;
    explicit HotKeySuspension(std::function<void()> release) : release_(std::move(release)) {}
    HotKeySuspension(HotKeySuspension&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
    HotKeySuspension& operator=(HotKeySuspension&& other) noexcept {
        if (this != &other) {
            reset();
            release_ = std::exchange(other.release_, nullptr);
        }
        return *this;
    }
    HotKeySuspension(const HotKeySuspension&) = delete;
    HotKeySuspension& operator=(const HotKeySuspension&) = delete;
    ~HotKeySuspension() { reset(); }

    void reset() {
        if (std::function<void()> release = std::exchange(release_, nullptr)) release();
    }
    explicit operator bool() const { return static_cast<bool>(release_); }

private:
    std::function<void()> release_;
};

}  // namespace corvane
