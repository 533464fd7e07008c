#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "CorvaneUI/MenuBar/MenuBarTextShaper.h"

namespace corvane {

// Shaped lines per text and role, shared by layout and drawing, so an unchanged
// value is neither shaped nor measured again. Emptied wholesale when it is full.
class MenuBarTextCache {
public:
    static constexpr std::size_t capacity = 512;

    explicit MenuBarTextCache(std::unique_ptr<MenuBarTextShaper> shaper);

    // The line of `text` in `role`; valid until the next call that misses.
    const MenuBarText& text(std::string_view text, MenuBarFontRole role);
    qreal width(std::string_view text, MenuBarFontRole role) { return this->text(text, role).width; }
    qreal capHeight(MenuBarFontRole role) const { return shaper_->capHeight(role); }

    // Forgets every line and measures with a new shaper from now on.
    void reset(std::unique_ptr<MenuBarTextShaper> shaper);
    std::size_t size() const { return lines_.size(); }
    const MenuBarTextShaper& shaper() const { return *shaper_; }

private:
    struct Key {
        std::string text;
        MenuBarFontRole role;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            return std::hash<std::string>{}(key.text) * 7u + static_cast<std::size_t>(key.role);
        }
    };

    std::unique_ptr<MenuBarTextShaper> shaper_;
    std::unordered_map<Key, MenuBarText, KeyHash> lines_;
    Key probe_;  // reused for lookups, so a hit allocates nothing
};

}  // namespace corvane
