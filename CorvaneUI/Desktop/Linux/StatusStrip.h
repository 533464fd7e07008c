#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "CorvaneUI/Desktop/StatusHost.h"

namespace corvane {

class StatusStripButton;
class StatusStripWorkAreaWatch;
class WindowPlacementKeeper;

// The status items on an X11 desktop: our own frameless dock window at the top
// right of the primary screen's visible frame, as high as the status-bar
// thickness, reserving that band with a strut. It holds the items side by side
// at their own widths, right-aligned, and shows itself (from the event loop,
// after the changes that gave it its first item) while it holds any. It
// follows the work area and the screens, placing itself again once per burst of
// changes. Without X11 (the offscreen platform) it is the same window, laid out
// at the same place, with no window-manager properties.
class StatusStrip : public QWidget, public StatusHost {
    Q_OBJECT

public:
    explicit StatusStrip(QWidget* parent = nullptr);
    ~StatusStrip() override;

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

    // The item's button, for tests and the accessibility bridge; null when unknown.
    StatusStripButton* button(ItemID item) const;
    // The strip's rectangle on screen while it is shown (Qt's global coordinates).
    std::optional<QRectF> stripRect() const;

    static constexpr qreal thickness = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRelayout();
    void relayout();
    void followScreen(QScreen* screen);
    std::optional<QRectF> logicalWorkArea() const;
    void workAreaChanged();

    std::map<ItemID, QPointer<StatusStripButton>> buttons_;
    std::vector<ItemID> order_;  // left to right
    ItemID nextID_ = 1;
    std::optional<QRectF> reserved_;  // the band our strut holds, from its placement until it hides
    bool relayoutPending_ = false;
    bool showPending_ = false;
    bool dockMarked_ = false;
    std::unique_ptr<StatusStripWorkAreaWatch> workAreaWatch_;
    // The work area as last read from the root window (in device pixels; none
    // without one), kept while the watch reports no change of it: the open panel
    // places itself against it at every change of its content.
    mutable std::optional<std::optional<QRect>> workArea_;
    WindowPlacementKeeper* placement_ = nullptr;  // a child of the strip
    std::function<void(const Click&)> onClick_;
    std::function<void(ItemID, bool)> onHighlight_;
};

}  // namespace corvane
