#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QRectF>

#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneKit/Settings/UUID.h"
#include "CorvaneUI/Desktop/StatusHost.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"
#include "CorvaneUI/MenuBar/MenuBarItemLayout.h"

class QMenu;
class QScreen;

namespace corvane {

// The program's status items. From the menu-bar settings it decides whether there
// is no item, one combined item or one item per enabled readout, makes them in the
// status host with a content view in each, redraws them from a fresh render model
// whenever the engine publishes a snapshot or the settings change, routes clicks
// to two callbacks and says where the clicked item sits, so the panel can open
// under it. Main thread only.
class StatusItemController {
public:
    struct Options {
        NumberLocale locale;  // the user's separators, for every readout's text
        MenuBarContentView::ShaperFactory shaperFactory;  // default: Qt's text shaping
    };

    // What one live item is: the readout a separate item shows (none for the
    // combined item), its item in the host and its content view.
    struct Hosted {
        std::optional<UUID> readout;
        StatusHost::ItemID item = 0;
        QPointer<MenuBarContentView> content;
        std::string accessibilityLabel;  // as last handed to the host
    };

    static constexpr const char* combinedAutosaveName = "RezavodiStatusItem";
    static constexpr const char* separateAutosavePrefix = "RezavodiStatusItem-";
    static constexpr const char* combinedLabel = "Rezavodi system statistics";
    static constexpr const char* separateLabelPrefix = "Rezavodi ";

    // Keeps the engine, the store, the queue its loop wakes on and the host; makes
    // no item. All four must outlive the controller.
    StatusItemController(MetricsEngine& engine, SettingsStore& settings, MainQueue& mainQueue, StatusHost& host,
                         Options options = {});
    // Leaves the items where they are and ends the loop; later clicks reach nobody.
    ~StatusItemController();
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    // A primary click of any item (a left click, or a press without a pointer).
    std::function<void()> onPrimaryAction;
    // A right click, or a left click with Control held.
    std::function<void()> onSecondaryAction;
    // True when the controller comes to host at least one item, false when none;
    // first at the first synchronisation, then on every change of that answer.
    std::function<void(bool)> onVisibilityChange;

    // Makes the items for the current settings, follows the engine and the store
    // from now on, and draws at once.
    void install();
    // Stops following, removes every item and forgets the layout. Reports no visibility.
    void remove();

    // The anchor item's rectangle on screen in bottom-up screen coordinates (origin
    // at the bottom left of the primary screen, y growing up); none without an
    // item on screen. The anchor is the last clicked item, else the first.
    std::optional<QRectF> anchorRect() const;
    // The same rectangle in Qt's global coordinates.
    std::optional<QRectF> anchorGeometry() const;
    // The screen of the anchor item; the primary screen when that cannot be found.
    QScreen* anchorScreen() const;
    // Pops `menu` up under the anchor item; nothing without an item. The caller
    // keeps the menu alive while it shows.
    void presentMenu(QMenu& menu);

    const std::optional<MenuBarItemLayout>& layout() const { return layout_; }
    const std::vector<Hosted>& hosted() const { return hosted_; }
    const std::optional<StatusHost::ItemID>& activeItem() const { return activeItem_; }
    bool isFollowing() const { return renderTask_.has_value(); }

private:
    void syncLayout();
    void beginRendering();
    void render();
    void tearDownItems();
    std::optional<Hosted> makeItem(std::optional<UUID> readout, const std::string& autosaveName,
                                   const std::string& label);
    void followReadoutLabel(Hosted& entry, const MenuBarSettings& menuBar);
    void publish(const Hosted& entry, const MenuBarRenderModel& model);
    void reportVisibility();
    std::optional<StatusHost::ItemID> anchorItem() const;
    void handleClick(const StatusHost::Click& click);
    void handleHighlight(StatusHost::ItemID item, bool highlighted);

    MetricsEngine& engine_;
    SettingsStore& settings_;
    MainQueue& mainQueue_;
    StatusHost& host_;
    Options options_;
    std::vector<Hosted> hosted_;  // in readout order, left to right
    std::optional<MenuBarItemLayout> layout_;
    std::optional<StatusHost::ItemID> activeItem_;
    std::optional<ChangeLoop> renderTask_;
    std::optional<bool> lastReportedVisibility_;
    bool firstReadingsLogged_ = false;
    uint64_t syncedRevision_ = 0;    // the settings revision the layout was last compared with
    std::optional<uint64_t> renderedRevision_;  // the settings revision of the last render

    // Declared last, so expired first: the callbacks handed out check it.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace corvane
