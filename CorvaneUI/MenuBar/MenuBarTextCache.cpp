/*
 * Returns shaped lines per text and role, shaping only on a miss; the map empties when full or
 * when a new shaper arrives.
 */
#include "CorvaneUI/MenuBar/MenuBarTextCache.h"

namespace corvane {

MenuBarTextCache::MenuBarTextCache(std::unique_ptr<MenuBarTextShaper> shaper) : shaper_(std::move(shaper)) {}

const MenuBarText& MenuBarTextCache::text(std::string_view text, MenuBarFontRole role) {
    probe_.text.assign(text);
    probe_.role = role;
    if (const auto found = lines_.find(probe_); found != lines_.end()) return found->second;
    // Clearing drops every earlier line, so a returned reference lasts only until the next miss.
    if (lines_.size() >= capacity) lines_.clear();
    auto shaped = shaper_->shape(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), role);
    return lines_.emplace(probe_, std::move(shaped)).first->second;
}

void MenuBarTextCache::reset(std::unique_ptr<MenuBarTextShaper> shaper) {
    shaper_ = std::move(shaper);
    lines_.clear();
}

}  // namespace corvane
