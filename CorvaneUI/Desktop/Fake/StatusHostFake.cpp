/*
 * Keeps items in a map by ID and their left-to-right order in a separate list, and derives each
 * rectangle from that order, the items' lengths and the screen frame. Each item owns a hidden
 * button widget whose zero-margin layout holds its content. Calls on unknown IDs are ignored; the
 * test's scripted failures, refusals, rectangles and clicks act on the same map.
 */
#include "CorvaneUI/Desktop/Fake/StatusHostFake.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>

namespace corvane {

StatusHostFake::StatusHostFake() = default;

StatusHostFake::~StatusHostFake() = default;

std::optional<StatusHost::ItemID> StatusHostFake::createItem(const std::string& autosaveName) {
    // Scripted failures are used up one per call before name refusals are checked.
    if (failures_ > 0) {
        --failures_;
        return std::nullopt;
    }
    if (refused_.contains(autosaveName)) return std::nullopt;
    const ItemID id = nextID_++;
    Item item;
    item.id = id;
    item.autosaveName = autosaveName;
    item.button = std::make_unique<QWidget>();
    // The layout is parented to the button, which deletes it; content added later is laid out
    // inside.
    auto* layout = new QHBoxLayout(item.button.get());
    layout->setContentsMargins(0, 0, 0, 0);
    items_.emplace(id, std::move(item));
    // New items go leftmost, so the first one created stays at the right edge.
    order_.insert(order_.begin(), id);
    created_.push_back(autosaveName);
    return id;
}

void StatusHostFake::removeItem(ItemID id) {
    const auto found = items_.find(id);
    if (found == items_.end()) return;
    removed_.push_back(found->second.autosaveName);
    items_.erase(found);
    std::erase(order_, id);
}

void StatusHostFake::setOrder(const std::vector<ItemID>& leftToRight) {
    ++orderCalls_;
    std::vector<ItemID> order;
    for (const ItemID id : leftToRight) {
        // Unknown and repeated IDs are dropped: with order 1,2,3 and request 3,9,3 the result is
        // 3, then the unnamed 1,2 in their previous order, giving 3,1,2.
        if (items_.contains(id) && std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    }
    for (const ItemID id : order_) {
        if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    }
    order_ = std::move(order);
}

void StatusHostFake::setLength(ItemID id, qreal length) {
    if (const auto found = items_.find(id); found != items_.end()) {
        // Lengths below the minimum are raised to it: setLength(id, 10) stores 24.
        found->second.length = std::max(length, minimumLength);
        ++found->second.lengthCalls;
    }
}

void StatusHostFake::setContent(ItemID id, QWidget* content) {
    const auto found = items_.find(id);
    if (found == items_.end()) {
        // Content for an unknown item is deleted, since no item would hold it.
        delete content;
        return;
    }
    Item& item = found->second;
    // The old content is deleted; QPointer reads null if it was destroyed elsewhere, and deleting
    // null does nothing.
    delete item.content.data();
    item.content = content;
    if (content) item.button->layout()->addWidget(content);
}

void StatusHostFake::setAccessibleLabel(ItemID id, const std::string& label) {
    if (const auto found = items_.find(id); found != items_.end()) found->second.accessibleLabel = label;
}

void StatusHostFake::setAccessibleValue(ItemID id, const std::string& value) {
    if (const auto found = items_.find(id); found != items_.end()) {
        found->second.accessibleValue = value;
        ++found->second.valueCalls;
    }
}

std::optional<QRectF> StatusHostFake::itemRect(ItemID id) const {
    const auto found = items_.find(id);
    if (found == items_.end() || offScreen_) return std::nullopt;
    // A rectangle set by the test takes precedence over the layout.
    if (found->second.rectOverride) return found->second.rectOverride;
    // Right-aligned: the last item ends at the frame's right edge.
    qreal x = screenFrame_.right();
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Item& item = items_.at(*it);
        x -= item.length;
        // Walks from the right: in a frame from x 0 to 1280 with lengths 24 then 30 left to right,
        // the right item spans 1250–1280 and the left one 1226–1250.
        if (*it == id) return QRectF(x, screenFrame_.top(), item.length, minimumLength);
    }
    return std::nullopt;
}

QScreen* StatusHostFake::itemScreen(ItemID id) const {
    if (!items_.contains(id) || offScreen_) return nullptr;
    return QGuiApplication::primaryScreen();
}

QRectF StatusHostFake::visibleFrame(const QScreen&) const {
    QRectF frame = screenFrame_;
    // Any item occupies a strip of minimumLength along the top, which is taken off the visible
    // frame.
    if (!items_.empty()) frame.setTop(frame.top() + minimumLength);
    return frame;
}

void StatusHostFake::showMenu(ItemID id, QMenu& menu) {
    if (!items_.contains(id)) return;
    // The menu is only recorded, never shown; its pointer is kept, not owned.
    menus_.push_back({id, &menu});
}

void StatusHostFake::setItemRect(ItemID id, const QRectF& rect) {
    if (const auto found = items_.find(id); found != items_.end()) found->second.rectOverride = rect;
}

void StatusHostFake::click(ItemID id, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (!items_.contains(id)) return;
    if (onClick_) onClick_(Click{id, button, modifiers});
}

void StatusHostFake::highlight(ItemID id, bool on) {
    const auto found = items_.find(id);
    // Repeating the current state does nothing, so the callback fires only on a real change.
    if (found == items_.end() || found->second.highlighted == on) return;
    found->second.highlighted = on;
    if (onHighlight_) onHighlight_(id, on);
}

const StatusHostFake::Item* StatusHostFake::item(ItemID id) const {
    const auto found = items_.find(id);
    return found == items_.end() ? nullptr : &found->second;
}

const StatusHostFake::Item* StatusHostFake::itemNamed(const std::string& autosaveName) const {
    for (const auto& [id, item] : items_) {
        if (item.autosaveName == autosaveName) return &item;
    }
    return nullptr;
}

}  // namespace corvane
