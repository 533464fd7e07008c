#pragma once

#include <cmath>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Panel/PanelUpdateSource.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane::testing {

// The panel tests' application: the one every interface test program shares.
inline QApplication& panelTestApplication() { return qtTestApplication(); }

// A settings store in a folder of its own and an engine that is never started,
// showing a fixture snapshot; both on virtual time.
class PanelData {
public:
    explicit PanelData(SystemSnapshot snapshot = SnapshotFixtures::nominal()) {
        panelTestApplication();
        store = std::make_unique<SettingsStore>(*mainQueue, *saveQueue, folder.path());
        MetricsEngine::Services services;
        services.mainQueue = mainQueue;
        engine = std::make_unique<MetricsEngine>(*store, std::move(services));
        engine->loadFixture(std::move(snapshot), SnapshotFixtures::history(60, 1), SnapshotFixtures::dayHistory(60));
    }
    ~PanelData() {
        engine.reset();
        store.reset();
    }

    void expandOnly(std::optional<PanelModule> module) {
        store->update([&](Settings& s) {
            s.panel.collapsedModules = PanelSettings::defaultCollapsed();
            if (module) s.panel.collapsedModules.erase(*module);
        });
    }

    VirtualTime time;
    std::shared_ptr<MainQueue> mainQueue = time.makeMainQueue();
    std::unique_ptr<Executor> saveQueue = time.makeExecutor();
    TemporaryDirectory folder;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<MetricsEngine> engine;
};

// An update that waits, or none, for as long as the source lives; installs nothing.
class StaticUpdates : public PanelUpdateSource {
public:
    explicit StaticUpdates(std::optional<PanelPendingUpdate> update) : pending_(std::move(update)) {}
    const Observable<std::optional<PanelPendingUpdate>>& pending() const override { return pending_; }
    void installPending() override {}

private:
    Observable<std::optional<PanelPendingUpdate>> pending_;
};

// A widget drawn offscreen at a scale over a white (or given) background.
inline QImage renderWidget(QWidget& widget, qreal scale, QColor background = Qt::white) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The regions of the paint events a widget receives.
class PaintRegions : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

inline QColor pixelAt(const QImage& image, qreal x, qreal y, qreal scale) {
    return image.pixelColor(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

}  // namespace corvane::testing
