#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <Qt>

class QMenu;
class QScreen;
class QWidget;

namespace corvane {

// Where the program's status items live on the desktop: a row of items, each a
// button that shows a widget of ours, reports its clicks and can pop a menu up
// under itself. The Linux backend is the status strip (a dock window at the top
// right of the primary screen); tests use the fake. Main thread only.
class StatusHost {
public:
    using ItemID = uint64_t;

    // A click on an item: the mouse button that went up over it, Qt::NoButton for
    // a press that came without a pointer (an assistive technology's press action),
    // and the keyboard modifiers held at that moment.
    struct Click {
        ItemID item = 0;
        Qt::MouseButton button = Qt::NoButton;
        Qt::KeyboardModifiers modifiers;

        bool operator==(const Click&) const = default;
    };

    virtual ~StatusHost() = default;

    // A new, empty item of the minimum length, placed to the left of the items
    // already there, as a menu bar places a newly arrived item; none when no item
    // can be made. `autosaveName` names the item for as long as it lives.
    virtual std::optional<ItemID> createItem(const std::string& autosaveName) = 0;
    // Removes the item with its content; an unknown id is ignored.
    virtual void removeItem(ItemID item) = 0;
    // Puts the listed items left to right in this order; items not listed follow
    // them in their present order, unknown ids are ignored.
    virtual void setOrder(const std::vector<ItemID>& leftToRight) = 0;
    // The items, left to right.
    virtual std::vector<ItemID> order() const = 0;

    // The item's width in device-independent pixels (at least the minimum length,
    // the strip's thickness); its height is the strip's thickness.
    virtual void setLength(ItemID item, qreal length) = 0;
    // Puts `content` into the item, filling it. The item owns the widget from now
    // on and deletes it with itself. The content takes no input: clicks on it
    // reach the item.
    virtual void setContent(ItemID item, QWidget* content) = 0;

    // What a screen reader says of the item: its name (the item is a button) and
    // its current value, given as the accessible description.
    virtual void setAccessibleLabel(ItemID item, const std::string& label) = 0;
    virtual void setAccessibleValue(ItemID item, const std::string& value) = 0;

    // The item's rectangle on screen, in Qt's global coordinates (origin at the
    // top left, y growing down); none when the item is unknown or not on screen.
    virtual std::optional<QRectF> itemRect(ItemID item) const = 0;
    // The screen the item is on; null when that cannot be said.
    virtual QScreen* itemScreen(ItemID item) const = 0;
    // The part of `screen` that other windows may use: the desktop's work area on
    // that screen, without the strip. Qt's global coordinates.
    virtual QRectF visibleFrame(const QScreen& screen) const = 0;

    // Pops `menu` up under the item without waiting for it to close; the caller
    // keeps the menu alive while it shows. Nothing happens for an unknown item.
    virtual void showMenu(ItemID item, QMenu& menu) = 0;

    // Called for every click on an item; replaces the previous callback.
    virtual void setOnClick(std::function<void(const Click&)> callback) = 0;
    // Called when an item's button starts or stops being highlighted (pressed, or
    // its menu open), so its content can draw in the highlighted colours.
    virtual void setOnHighlight(std::function<void(ItemID, bool)> callback) = 0;
};

}  // namespace corvane
