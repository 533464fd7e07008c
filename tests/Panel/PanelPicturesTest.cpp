// The panel surface drawn offscreen in both appearances, as the window shows it
// (root view on the glass backdrop). The pictures go to the folder named by
// CORVANE_PANEL_PICTURES when it is set, for a person to look at; the checks
// here hold either way.
#include <QDir>
#include <QPalette>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/GlassBackdropView.h"
#include "CorvaneUI/Panel/PanelModuleView.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Panel/PanelUpdateSource.h"
#include "PanelRig.h"

namespace corvane {
namespace {

using testing::PanelData;

// The dark appearance sets window, window-text, base and text colours. The light one sets only
// window and window text, so its base and text keep the default palette's values.
QPalette picturePalette(Appearance appearance) {
    QPalette p;
    if (appearance == Appearance::dark) {
        p.setColor(QPalette::Window, QColor(30, 30, 32));
        p.setColor(QPalette::WindowText, QColor(235, 235, 235));
        p.setColor(QPalette::Base, QColor(20, 20, 22));
        p.setColor(QPalette::Text, QColor(235, 235, 235));
    } else {
        p.setColor(QPalette::Window, QColor(240, 240, 240));
        p.setColor(QPalette::WindowText, Qt::black);
    }
    return p;
}

using testing::StaticUpdates;

// One row of the picture table. It holds the PNG name stem, the appearance, the single module left
// open (nullopt keeps the default collapsed set), whether an update waits, and the snapshot
// fixture shown.
struct Picture {
    const char* name;
    Appearance appearance;
    std::optional<PanelModule> expanded;
    bool withUpdate;
    SystemSnapshot snapshot;
};

TEST(PanelPictures, BothAppearancesDrawTheWholePanel) {
    const Picture pictures[] = {
        {"panel-light", Appearance::light, PanelModule::memory, true, SnapshotFixtures::nominal()},
        {"panel-dark", Appearance::dark, PanelModule::memory, true, SnapshotFixtures::nominal()},
        {"panel-collapsed-light", Appearance::light, std::nullopt, false, SnapshotFixtures::underLoad()},
        {"panel-degraded-dark", Appearance::dark, PanelModule::gpu, false, SnapshotFixtures::degraded()},
        {"panel-pending-light", Appearance::light, std::nullopt, false, SnapshotFixtures::pending()},
    };
    // Read once before the loop. An unset or empty variable means every picture is still rendered
    // and checked but never written.
    const QString folder = qEnvironmentVariable("CORVANE_PANEL_PICTURES");
    for (const auto& p : pictures) {
        // All five pictures run in one test, so each failure is tagged with the picture it came
        // from.
        SCOPED_TRACE(p.name);
        PanelData data(p.snapshot);
        data.expandOnly(p.expanded);
        // Only rows with withUpdate get a ready update; the others pass nullopt. The updateRow
        // check below relies on exactly this pairing.
        StaticUpdates updates(p.withUpdate ? std::optional<PanelPendingUpdate>(PanelPendingUpdate{
                                                 "2.4", "240", PanelPendingUpdate::Stage::ready})
                                           : std::nullopt);
        GlassBackdropView backdrop(GlassBackdropModel::Material::hudWindow, 12);
        backdrop.setPalette(picturePalette(p.appearance));
        // The layout is owned by the backdrop and has zero margins, so the root view fills the
        // glass edge to edge, as the window arranges it.
        auto* layout = new QVBoxLayout(&backdrop);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* root = new PanelRootView(*data.engine, *data.store, &updates);
        layout->addWidget(root);
        // Pulls the store and engine state into the views now, so the sizeHint read next reflects
        // the open module rather than an unfilled view.
        root->refreshNow();
        backdrop.resize(root->sizeHint());
        // A transparent fill lets the saved PNG keep the backdrop's own translucency. Scale 2
        // doubles the pixel size: a 380-wide root becomes a 760-pixel-wide image.
        const QImage image = testing::renderWidget(backdrop, 2, Qt::transparent);
        EXPECT_EQ(root->width(), 380);
        EXPECT_GT(root->height(), 200);
        // Every module has its header; the update row leads when an update waits.
        for (PanelModule m : allCases<PanelModule>()) EXPECT_NE(root->moduleView(m), nullptr);
        EXPECT_EQ(root->updateRow() != nullptr, p.withUpdate);
        if (!folder.isEmpty()) {
            // mkpath creates any missing parents and succeeds when the folder already exists, so
            // repeated runs write into the same place.
            QDir().mkpath(folder);
            EXPECT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(p.name) + QStringLiteral(".png")));
        }
    }
}

}  // namespace
}  // namespace corvane
