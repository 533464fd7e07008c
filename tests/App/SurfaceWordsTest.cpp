// The words on this desktop, on every surface but the settings panes (their own
// test walks those): the status strip and its context menu, every panel section
// open with its header, footer and update row, the desktop widget with its
// modules and context menu, the threshold alerts, the update announcement and
// the hot-key refusal alert show, tip and speak no word for a place or a part
// this desktop does not have. The panel and the widget are walked over every
// sample scenario and over what the Linux collectors report on a machine where
// they find nothing; the sample machine's own names (a Mac's, on purpose) are
// swapped for a Linux machine's first, so only the program's words are judged.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Desktop/GlobalInputMonitor.h"
#include "CorvaneUI/Desktop/HotKeyRegistrar.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetLayout.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetMenu.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetWindow.h"
#include "CorvaneUI/Panel/PanelModuleDetails.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Services/GlobalHotKeyCenter.h"
#include "CorvaneUI/Services/ThresholdAlert.h"
#include "CorvaneUI/Services/UpdateAnnouncer.h"
#include "tests/App/CoordinatorRig.h"
#include "tests/Panel/PanelRig.h"
#include "tests/Support/EmptyRootSources.h"
#include "tests/Support/MacOnlyWords.h"
#include "tests/Support/TemporaryDirectory.h"
#include "tests/Support/WidgetTexts.h"

namespace corvane {
namespace surface_words {
namespace {

using testing::PanelData;
using testing::standardStrings;
using testing::textsUnder;

// The sample machine with a Linux machine's names: its identity, graphics
// device, volumes, power adapter, accessories and processes. The readings stay.
SystemSnapshot onLinuxMachine(SystemSnapshot snapshot) {
    if (auto* system = snapshot.system.value()) {
        system->hostName = "workstation";
        system->computerName = "workstation";
        system->modelIdentifier = "OptiPlex 7010";
        system->modelName = "OptiPlex 7010";
        system->chipName = "Intel(R) Core(TM) i7-12700";
        system->osName = "Debian GNU/Linux";
        system->osVersion = "12";
        system->osBuild = "";
        system->isAppleSilicon = false;
    }
    if (auto* gpu = snapshot.gpu.value())
        for (GPUDevice& device : gpu->devices) device.name = "Intel UHD Graphics 770";
    if (auto* disk = snapshot.disk.value()) {
        for (VolumeInfo& volume : disk->volumes) {
            volume.name = volume.isRoot ? "debian-root" : "backup";
            volume.path = volume.isRoot ? "/" : "/media/backup";
            volume.fileSystem = "ext4";
            volume.bsdName = volume.isRoot ? "nvme0n1p2" : "sdb1";
        }
    }
    if (auto* power = snapshot.power.value()) {
        if (power->adapterName) power->adapterName = "AC adapter";
        for (AccessoryBattery& accessory : power->accessories)
            accessory.name = accessory.category.value_or("Accessory");
    }
    if (auto* processes = snapshot.processes.value()) {
        const char* names[] = {"firefox", "Xorg", "code", "gnome-shell", "cc1plus", "pipewire", "tracker-miner"};
        size_t k = 0;
        for (ProcessRow& process : processes->processes) {
            process.name = names[k++ % std::size(names)];
            process.executablePath = "/usr/bin/" + process.name;
        }
    }
    return snapshot;
}

struct Scenario {
    const char* name;
    SystemSnapshot snapshot;
};

// Every sample scenario, and what the Linux collectors report with nothing to read.
std::vector<Scenario> scenarios(const std::string& emptyRoot) {
    return {
        {"nominal", SnapshotFixtures::nominal()},
        {"underLoad", SnapshotFixtures::underLoad()},
        {"charging", SnapshotFixtures::charging()},
        {"degraded", SnapshotFixtures::degraded()},
        {"pending", SnapshotFixtures::pending()},
        {"fullyPopulated", SnapshotFixtures::fullyPopulated()},
        {"nothing to read", testing::emptyRootSnapshot(emptyRoot)},
    };
}

// The panel with every section open, its footer, and the update row of `update`.
std::vector<std::string> panelTexts(const SystemSnapshot& snapshot, const PanelPendingUpdate& update) {
    PanelData data(onLinuxMachine(snapshot));
    data.store->update([](Settings& s) { s.panel.collapsedModules.clear(); });
    testing::StaticUpdates updates(update);
    const PanelDetailHook previous = PanelDetailHook::current();
    PanelModuleDetails::install();
    std::vector<std::string> texts;
    {
        PanelRootView root(*data.engine, *data.store, &updates);
        root.refreshNow();
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.show();
        root.resize(380, root.sizeHint().height());
        QCoreApplication::processEvents();
        texts = standardStrings(textsUnder(&root));
    }
    PanelDetailHook::install(previous);
    return texts;
}

// The desktop widget showing every module in full, with its context menu open.
std::vector<std::string> desktopWidgetTexts(const SystemSnapshot& snapshot, bool compact) {
    PanelData data(onLinuxMachine(snapshot));
    const auto modules = allCases<PanelModule>();
    data.store->update([&](Settings& s) {
        s.desktopWidget.modules = std::vector<PanelModule>(modules.begin(), modules.end());
        s.desktopWidget.isCompact = compact;
        s.desktopWidget.showsHistoryChart = !compact;
    });
    DesktopWidgetLayout layout(data.store->settings().desktopWidget.width);
    DesktopWidgetWindow window(*data.engine, *data.store, layout);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents();
    window.popUpMenu(DesktopWidgetMenu::entries(data.store->settings().desktopWidget, true), QPointF(10, 10),
                     [](DesktopWidgetMenu::Action, const std::string&) {});
    std::vector<std::string> texts = standardStrings(textsUnder(&window));
    for (QMenu* menu : window.findChildren<QMenu*>()) menu->close();
    return texts;
}

// The status strip's items as a screen reader meets them, and its context menu.
std::vector<std::string> statusStripTexts() {
    testing::CoordinatorRig rig;
    rig.writeSettings([](Settings& s) {
        s.menuBar.usesCombinedItem = false;
        s.menuBar.items.clear();
        uint8_t n = 0;
        for (const MenuBarMetric metric : allCases<MenuBarMetric>()) {
            MenuBarItemConfig item{.metric = metric, .isEnabled = true, .showsCaption = true};
            item.id.bytes[15] = ++n;
            s.menuBar.items.push_back(item);
        }
    });
    rig.started();
    std::vector<std::string> texts;
    for (const auto& hosted : rig.coordinator->statusItem().hosted()) {
        const StatusHostFake::Item* item = rig.host.item(hosted.item);
        if (!item) continue;
        texts.push_back(item->accessibleLabel);
        texts.push_back(item->accessibleValue);
    }
    rig.click(0, Qt::RightButton);
    if (QMenu* menu = rig.coordinator->contextMenu()) {
        std::vector<QString> menuTexts;
        testing::addMenuTexts(menu, menuTexts);
        for (const std::string& text : standardStrings(menuTexts)) texts.push_back(text);
    }
    return texts;
}

// Every metric's notification, its threshold passed (thermal pressure: critical
// past serious).
std::vector<std::string> thresholdAlertTexts() {
    std::vector<std::string> texts;
    for (const ThresholdMetric metric : allCases<ThresholdMetric>()) {
        const bool level = metric == ThresholdMetric::thermalPressure;
        const ThresholdAlert alert{UUID::random(), metric, level ? 3.0 : 96.0, level ? 2.0 : 90.0};
        texts.emplace_back(alert.title());
        texts.push_back(alert.body());
    }
    return texts;
}

std::vector<std::string> updateAnnouncementTexts() {
    return {UpdateAnnouncer::title("2.4"), UpdateAnnouncer::body(std::string("2.3")),
            UpdateAnnouncer::body(std::nullopt)};
}

// The alert the desktop's refusal of each action's combination brings, as its
// message box shows it.
std::vector<std::string> hotKeyAlertTexts() {
    std::vector<std::string> texts;
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        PanelData data;
        data.store->update([&](Settings& s) {
            s.shortcuts.bindings = {{action, KeyboardShortcut{40, ModifierFlag::control | ModifierFlag::option, "k"}}};
        });
        HotKeyRegistrarFake keys;
        keys.refusals[{40, 0x1800}] = HotKeyStatus::hotKeyExists;
        GlobalHotKeyCenter::Services services;
        services.keys = &keys;
        services.isApplicationActive = [] { return true; };
        GlobalHotKeyCenter center(*data.store, std::move(services));
        // Answers the modal box once it shows; gone with this pass when it never does.
        bool shown = false;
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = true;
                texts.push_back(box->windowTitle().toStdString());
                for (const std::string& text : standardStrings(textsUnder(box))) texts.push_back(text);
                box->accept();
            }
        });
        answer.start(0);
        center.start();
        center.stop();
        EXPECT_TRUE(shown) << "no alert for " << label(action);
    }
    return texts;
}

struct Surface {
    std::string name;
    std::function<std::vector<std::string>()> texts;
    std::vector<std::string> meets;  // texts that must be among what is met: the walk reached the surface
};

std::vector<Surface> surfaces(const std::string& emptyRoot) {
    std::vector<Surface> rows{
        {"status strip and its context menu", statusStripTexts, {"Rezavodi CPU Usage", "Quit Rezavodi"}},
        {"threshold alerts", thresholdAlertTexts, {"This computer is under thermal pressure"}},
        {"update announcement", updateAnnouncementTexts, {"Rezavodi 2.4 is available"}},
        {"hot-key refusal alert", hotKeyAlertTexts, {"Shortcut Unavailable"}},
    };
    for (const Scenario& scenario : scenarios(emptyRoot)) {
        const std::string name = scenario.name;
        // Failure notes the walk must meet, both in the panel and in the widget.
        std::vector<std::string> failures;
        if (name == "degraded")
            failures = {"No GPU utilisation source on this computer",
                        "no temperature sensors or fans under /sys/class/hwmon"};
        if (name == "nothing to read")
            failures = {"No graphics device under /sys/class/drm", "processor ticks unreadable (/proc/stat)"};
        const bool ready = name == "nominal";
        using Stage = PanelPendingUpdate::Stage;
        const PanelPendingUpdate update{"2.4", "240", ready ? Stage::ready : Stage::available};
        std::vector<std::string> panelMeets = failures;
        panelMeets.push_back(ready ? "Rezavodi 2.4 is ready" : "Rezavodi 2.4 is available");
        rows.push_back({"panel, " + name,
                        [snapshot = scenario.snapshot, update] { return panelTexts(snapshot, update); },
                        panelMeets});
        std::vector<std::string> widgetMeets = failures;
        widgetMeets.push_back("Behind every window, on the wallpaper.");
        for (const bool compact : {false, true})
            rows.push_back({"desktop widget, " + std::string(compact ? "compact, " : "") + name,
                            [snapshot = scenario.snapshot, compact] { return desktopWidgetTexts(snapshot, compact); },
                            widgetMeets});
    }
    return rows;
}

bool isAmong(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& seen : texts)
        if (seen == text) return true;
    return false;
}

TEST(SurfaceWords, NoSurfaceNamesWhatOnlyAMacHas) {
    qtTestApplication();
    const testing::TemporaryDirectory emptyRoot;
    for (const Surface& surface : surfaces(emptyRoot.path().string())) {
        SCOPED_TRACE(surface.name);
        const std::vector<std::string> texts = surface.texts();
        EXPECT_FALSE(texts.empty());
        EXPECT_EQ(testing::textsNamingMacOnlyThings(texts), std::vector<std::string>());
        for (const std::string& text : surface.meets) EXPECT_TRUE(isAmong(texts, text)) << "not met: " << text;
    }
}

}  // namespace
}  // namespace surface_words
}  // namespace corvane
