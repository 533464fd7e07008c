#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "CorvaneUI/Desktop/StatusHost.h"

namespace corvane {

// A status host for tests: items are plain widgets that are never shown, their
// rectangles laid out side by side along the top right of a given screen frame
// (or set by the test), and every call is recorded. Clicks come from the test.
class StatusHostFake : public StatusHost {
public:
    struct Item {
        ItemID id = 0;
        std::string autosaveName;
        std::string accessibleLabel;
        std::string accessibleValue;
        qreal length = minimumLength;
        int lengthCalls = 0;  // setLength calls, equal lengths included
        int valueCalls = 0;   // setAccessibleValue calls, equal values included
        std::unique_ptr<QWidget> button;  // holds the content
        QPointer<QWidget> content;
        std::optional<QRectF> rectOverride;
        bool highlighted = false;
    };
    struct ShownMenu {
        ItemID item = 0;
        QMenu* menu = nullptr;
    };

    static constexpr qreal minimumLength = 24;

    StatusHostFake();
    ~StatusHostFake() override;

    std::optional<ItemID> createItem(const std::string& autosaveName) override;
    void removeItem(ItemID item) override;
    void setOrder(const std::vector<ItemID>& leftToRight) override;
    std::vector<ItemID> order() const override { return order_; }
    void setLength(ItemID item, qreal length) override;
    void setContent(ItemID item, QWidget* content) override;
    void setAccessibleLabel(ItemID item, const std::string& label) override;
    void setAccessibleValue(ItemID item, const std::string& value) override;
    std::optional<QRectF> itemRect(ItemID item) const override;
    QScreen* itemScreen(ItemID item) const override;
    QRectF visibleFrame(const QScreen& screen) const override;
    void showMenu(ItemID item, QMenu& menu) override;
    void setOnClick(std::function<void(const Click&)> callback) override { onClick_ = std::move(callback); }
    void setOnHighlight(std::function<void(ItemID, bool)> callback) override { onHighlight_ = std::move(callback); }

    // The test's side.
    // The next `count` calls of createItem fail.
    void failNextCreations(int count) { failures_ = count; }
    // Every creation of an item of this name fails.
    void refuse(const std::string& autosaveName) { refused_.insert(autosaveName); }
    // No item has a rectangle (no window on screen) while true.
    void setOffScreen(bool offScreen) { offScreen_ = offScreen; }
    // The frame the items are laid out in, right-aligned along its top edge.
    void setScreenFrame(const QRectF& frame) { screenFrame_ = frame; }
    void setItemRect(ItemID item, const QRectF& rect);
    // Reports a click on the item, as the strip would.
    void click(ItemID item, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Highlights the item or ends it, as the strip does on a press.
    void highlight(ItemID item, bool on);

    const Item* item(ItemID id) const;
    const Item* itemNamed(const std::string& autosaveName) const;
    // Autosave names of created items in creation order, and of removed ones.
    const std::vector<std::string>& created() const { return created_; }
    const std::vector<std::string>& removed() const { return removed_; }
    const std::vector<ShownMenu>& shownMenus() const { return menus_; }
    int orderCalls() const { return orderCalls_; }

private:
    std::map<ItemID, Item> items_;
    std::vector<ItemID> order_;
    std::vector<std::string> created_;
    std::vector<std::string> removed_;
    std::vector<ShownMenu> menus_;
    std::function<void(const Click&)> onClick_;
    std::function<void(ItemID, bool)> onHighlight_;
    ItemID nextID_ = 1;
    std::set<std::string> refused_;
    int failures_ = 0;
    int orderCalls_ = 0;
    bool offScreen_ = false;
    QRectF screenFrame_{0, 0, 1280, 800};
};

}  // namespace corvane
