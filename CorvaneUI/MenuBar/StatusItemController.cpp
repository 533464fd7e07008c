#include "CorvaneUI/MenuBar/StatusItemController.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "CorvaneUI/Desktop/ScreenFrames.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

namespace {

std::string separateLabel(MenuBarMetric metric) {
    return std::string(StatusItemController::separateLabelPrefix) + std::string(label(metric));
}

// Whether a readout shows a reading that sampling had to wait for: a level (CPU,
// memory, pressure and GPU usage have one exactly when they have a reading, in
// every style), a battery charge or a network status.
bool showsFirstReading(const MenuBarItemRender& item, MenuBarMetric metric) {
    if (item.batteryCharge || item.networkStatus) return true;
    switch (metric) {
    case MenuBarMetric::cpuUsage:
    case MenuBarMetric::memoryUsage:
    case MenuBarMetric::memoryPressure:
    case MenuBarMetric::gpuUsage: return !item.isUnavailable;
    default: return false;
    }
}

}  // namespace

StatusItemController::StatusItemController(MetricsEngine& engine, SettingsStore& settings, MainQueue& mainQueue,
                                           StatusHost& host, Options options)
    : engine_(engine), settings_(settings), mainQueue_(mainQueue), host_(host), options_(std::move(options)) {
    std::weak_ptr<const int> alive = lifetime_;
    host_.setOnClick([this, alive](const StatusHost::Click& click) {
        if (alive.lock()) handleClick(click);
    });
    host_.setOnHighlight([this, alive](StatusHost::ItemID item, bool highlighted) {
        if (alive.lock()) handleHighlight(item, highlighted);
    });
}

StatusItemController::~StatusItemController() = default;

void StatusItemController::install() {
    syncLayout();
    beginRendering();
    render();
}

void StatusItemController::remove() {
    renderTask_.reset();  // cancels the loop
    tearDownItems();
    layout_.reset();
}

void StatusItemController::syncLayout() {
    // The layout follows the menu-bar settings alone: while they stay as they
    // were (a new snapshot), there is nothing to compare.
    const uint64_t revision = settings_.revision();
    if (layout_ && syncedRevision_ == revision) return;
    syncedRevision_ = revision;
    const MenuBarSettings& menuBar = settings_.settings().menuBar;
    const MenuBarItemLayout wanted = MenuBarItemLayout::make(menuBar);
    if (layout_ && *layout_ == wanted) return;

    tearDownItems();
    layout_ = wanted;
    switch (wanted.kind) {
        case MenuBarItemLayout::Kind::hidden:
            break;
        case MenuBarItemLayout::Kind::combined:
            if (auto item = makeItem(std::nullopt, combinedAutosaveName, combinedLabel)) {
                hosted_.push_back(std::move(*item));
            }
            break;
        case MenuBarItemLayout::Kind::separate: {
            // Made from the last readout to the first: each new item arrives at the
            // left of those already there, so the row reads in readout order.
            const auto enabled = menuBar.enabledItems();
            std::vector<Hosted> made;
            for (auto it = enabled.rbegin(); it != enabled.rend(); ++it) {
                if (auto item = makeItem(it->id, separateAutosavePrefix + it->id.uuidString(),
                                         separateLabel(it->metric))) {
                    made.push_back(std::move(*item));
                }
            }
            std::reverse(made.begin(), made.end());
            hosted_ = std::move(made);
            // Stated outright as well, so the order never rests on the host's habit.
            std::vector<StatusHost::ItemID> order;
            for (const auto& entry : hosted_) order.push_back(entry.item);
            host_.setOrder(order);
            break;
        }
    }
    reportVisibility();
}

void StatusItemController::tearDownItems() {
    for (const auto& entry : hosted_) host_.removeItem(entry.item);
    hosted_.clear();
    activeItem_.reset();
}

std::optional<StatusItemController::Hosted> StatusItemController::makeItem(std::optional<UUID> readout,
                                                                           const std::string& autosaveName,
                                                                           const std::string& label) {
    const auto item = host_.createItem(autosaveName);
    if (!item) return std::nullopt;
    host_.setAccessibleLabel(*item, label);
    auto* content = new MenuBarContentView(nullptr, options_.shaperFactory);
    host_.setContent(*item, content);
    // Dark or light with the desktop's colours, from now on at their change.
    content->followPaletteAppearance();
    return Hosted{readout, *item, content, label};
}

void StatusItemController::beginRendering() {
    renderTask_.reset();
    ObservedChanges changes(mainQueue_, [&engine = engine_, &store = settings_](ChangeTracker& tracker) {
        tracker.read(engine.observableSnapshot());
        tracker.read(store.observableRevision());
    });
    std::weak_ptr<const int> alive = lifetime_;
    renderTask_ = changes.forEach([this, alive] {
        if (alive.lock()) render();
    });
}

void StatusItemController::render() {
    syncLayout();
    if (hosted_.empty()) return;

    const Settings& settings = settings_.settings();
    // What the readouts show, built without what none of them draws. After most
    // snapshots it equals what the items hold already, and nothing more happens.
    const MenuBarRenderModel drawn = MenuBarRenderModel::makeDrawn(engine_.snapshot(), engine_.history(), settings,
                                                                   engine_.isStale(), options_.locale);
    // Once per run: the moment the readouts stop being placeholders, for timing the start.
    if (!firstReadingsLogged_) {
        std::size_t index = 0;  // the readouts are the enabled configurations, in order
        for (const auto& config : settings.menuBar.items) {
            if (!config.isEnabled) continue;
            if (index < drawn.items.size() && showsFirstReading(drawn.items[index], config.metric)) {
                firstReadingsLogged_ = true;
                WindowLog::log([] { return std::string("status items show first readings"); });
                break;
            }
            ++index;
        }
    }
    const bool settingsChanged = renderedRevision_ != settings_.revision();
    renderedRevision_ = settings_.revision();
    for (auto& entry : hosted_) {
        if (entry.readout && settingsChanged) followReadoutLabel(entry, settings.menuBar);
        if (!entry.content) continue;
        if (!entry.readout) {
            if (entry.content->update(drawn)) publish(entry, drawn);
            continue;
        }
        MenuBarRenderModel model;
        model.spacing = drawn.spacing;
        model.usesMonospacedDigits = drawn.usesMonospacedDigits;
        model.usesFixedWidth = drawn.usesFixedWidth;
        model.isStale = drawn.isStale;
        for (const auto& readout : drawn.items) {
            if (readout.id == *entry.readout) model.items.push_back(readout);
        }
        if (entry.content->update(model)) publish(entry, model);
    }
}

// The spoken name of a separate item follows its readout's metric, which the
// user may change without the item being made again.
void StatusItemController::followReadoutLabel(Hosted& entry, const MenuBarSettings& menuBar) {
    const auto config = std::find_if(menuBar.items.begin(), menuBar.items.end(), [&](const MenuBarItemConfig& c) {
        return c.isEnabled && c.id == *entry.readout;
    });
    if (config == menuBar.items.end()) return;
    const std::string label = separateLabel(config->metric);
    if (label == entry.accessibilityLabel) return;
    host_.setAccessibleLabel(entry.item, label);
    entry.accessibilityLabel = label;
}

// A model the item's content took: its width and spoken value go to the host.
// Both follow from the model alone, so an unchanged model leaves them as they are.
void StatusItemController::publish(const Hosted& entry, const MenuBarRenderModel& model) {
    host_.setLength(entry.item, entry.content->sizeHint().width());
    host_.setAccessibleValue(entry.item, model.accessibilityDescription());
}

void StatusItemController::reportVisibility() {
    const bool visible = !hosted_.empty();
    if (lastReportedVisibility_ && *lastReportedVisibility_ == visible) return;
    lastReportedVisibility_ = visible;
    if (onVisibilityChange) onVisibilityChange(visible);
}

std::optional<StatusHost::ItemID> StatusItemController::anchorItem() const {
    if (activeItem_) {
        const bool hostedStill = std::any_of(hosted_.begin(), hosted_.end(),
                                             [&](const Hosted& entry) { return entry.item == *activeItem_; });
        if (hostedStill) return activeItem_;
    }
    if (!hosted_.empty()) return hosted_.front().item;
    return std::nullopt;
}

std::optional<QRectF> StatusItemController::anchorGeometry() const {
    const auto item = anchorItem();
    if (!item) return std::nullopt;
    return host_.itemRect(*item);
}

std::optional<QRectF> StatusItemController::anchorRect() const {
    const auto rect = anchorGeometry();
    if (!rect) return std::nullopt;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return rect;
    return ScreenFrames::toBottomUp(*rect, QRectF(primary->geometry()));
}

QScreen* StatusItemController::anchorScreen() const {
    if (const auto item = anchorItem()) {
        if (QScreen* screen = host_.itemScreen(*item)) return screen;
    }
    return QGuiApplication::primaryScreen();
}

void StatusItemController::presentMenu(QMenu& menu) {
    if (const auto item = anchorItem()) host_.showMenu(*item, menu);
}

void StatusItemController::handleClick(const StatusHost::Click& click) {
    // Only the two buttons a status item answers; other buttons do nothing.
    if (click.button != Qt::LeftButton && click.button != Qt::RightButton && click.button != Qt::NoButton) return;
    const bool known = std::any_of(hosted_.begin(), hosted_.end(),
                                   [&](const Hosted& entry) { return entry.item == click.item; });
    activeItem_ = known ? std::optional(click.item) : std::nullopt;
    if (click.button == Qt::RightButton || click.modifiers.testFlag(Qt::ControlModifier)) {
        if (onSecondaryAction) onSecondaryAction();
    } else if (onPrimaryAction) {
        onPrimaryAction();
    }
}

void StatusItemController::handleHighlight(StatusHost::ItemID item, bool highlighted) {
    for (auto& entry : hosted_) {
        if (entry.item == item && entry.content) entry.content->setHighlighted(highlighted);
    }
}

}  // namespace corvane
