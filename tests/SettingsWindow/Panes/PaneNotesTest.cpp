// The footnotes and cautions of every settings pane, in each state that shows
// them, in a pane that scrolls (shorter than its sections, as in the settings
// window) and in one tall enough not to, drawn at scale 1 and 2: each note is as
// tall as all the lines its text wraps onto at the width it got, inside the
// pane and inside every box around it, and its last line is drawn.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneKit/Update/UserDefaults.h"
#include "CorvaneUI/Desktop/Fake/FileDialogsFake.h"
#include "CorvaneUI/Desktop/Fake/LoginItemServiceFake.h"
#include "CorvaneUI/Desktop/Fake/NotificationCenterFake.h"
#include "CorvaneUI/Services/NotificationAuthority.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Panes/About/AboutPane.h"
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/NotificationsPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPanes.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPaneModel.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"
#include "tests/Services/FakeUpdateFramework.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

// What the panes are built over: a store (or a second one over a damaged
// file), the desktop's login item, a notification server, file dialogs and an
// updater, all answered by the test.
struct NotesRig {
    NotesRig() : rig(SnapshotFixtures::nominal()) {}

    SettingsStore& store() { return damaged ? *damaged : *rig.store; }

    // Runs what the store, the authority and the panes queued.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            rig.deliver();
            QCoreApplication::processEvents();
        }
    }

    SettingsPaneContext context() {
        return {.settings = &store(),
                .engine = rig.engine.get(),
                .updater = updater ? &*updater : nullptr,
                .authority = &authority,
                .dialogs = &dialogs,
                .loginItem = &loginItem};
    }

    testing::SettingsStoreRig rig;
    std::unique_ptr<SettingsStore> damaged;  // read from a damaged file, after the rig's own store
    LoginItemServiceFake loginItem;
    NotificationCenterFake center;
    NotificationAuthority authority{center};
    FileDialogsFake dialogs;
    testing::TemporaryDirectory elsewhere;
    UserDefaults defaults{elsewhere.path() / "defaults.json"};
    std::optional<SoftwareUpdater> updater;
};

// A file name longer than a line of a note.
std::string longFileName() {
    std::string name;
    for (int i = 0; i < 6; ++i) name += (i ? " " : "") + std::string("a-rather-long-file-name");
    return name + ".json";
}

// A pane in a state that shows notes. `before` readies the rig before the pane
// is made; `after` acts on the made pane and returns the texts it made appear.
struct PaneState {
    const char* name;
    SettingsTab tab;
    std::function<void(NotesRig&)> before;
    std::function<std::vector<std::string>(NotesRig&, QWidget&)> after;
    std::vector<std::string> notes;  // shown from the start
};

std::vector<PaneState> paneStates() {
    const auto nothing = [](NotesRig&) {};
    const auto noMore = [](NotesRig&, QWidget&) { return std::vector<std::string>{}; };
    const std::string refusal = "cannot create the folder /home/someone/.config/autostart: Read-only file system";
    constexpr uint64_t control = 1ULL << 18, option = 1ULL << 19, super = 1ULL << 20;
    const KeyboardShortcut shared{35, control | option, "p"};
    const KeyboardShortcut other{40, super, "k"};
    const std::map<ShortcutAction, KeyboardShortcut> conflicting{
        {ShortcutAction::togglePanel, shared}, {ShortcutAction::toggleMenuBarItem, shared},
        {ShortcutAction::toggleDesktopWidget, other}, {ShortcutAction::openSettings, other}};
    return {
        {"General: the privacy note, no update feed and a refused login item", SettingsTab::general,
         [refusal](NotesRig& r) {
             auto framework = std::make_unique<testing::FakeUpdateFramework>();
             framework->feed.clear();
             r.updater.emplace(r.defaults, std::move(framework), "200", nullptr);
             r.updater->start();
             r.loginItem.setStatus(LoginItemService::Status::enabled);
             r.loginItem.unregisterRefusal = refusal;
         },
         [refusal](NotesRig&, QWidget& pane) {
             QTest::mouseClick(pane.findChild<QCheckBox*>("launchAtLogin"), Qt::LeftButton);
             return std::vector<std::string>{GeneralPaneModel::loginItemRefusal(false, refusal)};
         },
         {std::string(GeneralPaneModel::privacyFootnote), std::string(GeneralPaneModel::noFeedNote)}},
        {"Status strip: the layout note under nine readouts", SettingsTab::menuBar,
         [](NotesRig& r) {
             r.rig.store->update([](Settings& s) {
                 s.menuBar.items.resize(1);
                 for (const MenuBarMetric metric : allCases<MenuBarMetric>())
                     if (s.menuBar.items.size() < 9 && metric != s.menuBar.items.front().metric)
                         s.menuBar.items.push_back(MenuBarItemConfig{.id = UUID::random(), .metric = metric});
             });
         },
         noMore, {std::string(MenuBarPaneModel::layoutFootnote)}},
        {"Desktop widget: the layer's description", SettingsTab::desktopWidget, nothing, noMore,
         {std::string(detail(DesktopWidgetSettings{}.depth))}},
        {"Notifications: waiting for the notification server, with the rules' summaries", SettingsTab::notifications,
         [](NotesRig& r) {
             r.rig.store->update([](Settings& s) {
                 s.notifications.isEnabled = true;
                 for (ThresholdRule& rule : s.notifications.rules) rule.isEnabled = true;
             });
             r.authority.request(std::string("a test"));
         },
         noMore, {std::string(NotificationsPaneModel::waitingNotice)}},
        {"Notifications: refused by the notification server", SettingsTab::notifications,
         [](NotesRig& r) {
             r.rig.store->update([](Settings& s) { s.notifications.isEnabled = true; });
             r.authority.request(std::string("a test"));
             r.center.answer(false);
         },
         noMore, {std::string(NotificationsPaneModel::refusedCaution)}},
        {"Appearance: the note on every metric's colour", SettingsTab::appearance, nothing, noMore,
         {std::string(AppearancePaneModel::allMetricsFootnote)}},
        {"Shortcuts: two conflicts", SettingsTab::shortcuts,
         [conflicting](NotesRig& r) { r.rig.store->update([&](Settings& s) { s.shortcuts.bindings = conflicting; }); },
         noMore,
         [&conflicting] {
             std::vector<std::string> lines;
             for (const auto& conflict : ShortcutsPaneModel::conflicts(conflicting)) lines.push_back(conflict.line);
             return lines;
         }()},
        {"About: a damaged file and a refused import", SettingsTab::about,
         [](NotesRig& r) {
             std::ofstream(r.rig.store->settingsFileURL()) << "{ damaged";
             r.damaged = r.rig.reopen();
         },
         [](NotesRig& r, QWidget& pane) {
             const auto bad = r.elsewhere.path() / longFileName();
             std::ofstream(bad) << "not a settings document";
             r.dialogs.openAnswer = bad;
             QTest::mouseClick(pane.findChild<QPushButton*>("import"), Qt::LeftButton);
             r.settle();  // the file is read off the main thread
             const auto result = static_cast<AboutPane&>(pane).transferResult();
             return std::vector<std::string>{*r.store().loadDiagnostic(), result ? result->sentence : "no sentence"};
         },
         {}},
        {"About: an export", SettingsTab::about, nothing,
         [](NotesRig& r, QWidget& pane) {
             r.dialogs.saveAnswer = r.elsewhere.path() / longFileName();
             QTest::mouseClick(pane.findChild<QPushButton*>("export"), Qt::LeftButton);
             const auto result = static_cast<AboutPane&>(pane).transferResult();
             return std::vector<std::string>{result ? result->sentence : "no sentence"};
         },
         {}},
    };
}

// The notes on show: each footnote, and the text of each caution.
std::vector<QLabel*> shownNotes(QWidget& pane) {
    std::vector<QLabel*> notes;
    for (SettingsFootnote* note : pane.findChildren<SettingsFootnote*>())
        if (note->isVisibleTo(&pane)) notes.push_back(note);
    for (SettingsCaution* caution : pane.findChildren<SettingsCaution*>())
        if (caution->isVisibleTo(&pane)) notes.push_back(caution->label());
    return notes;
}

// Pixels with any ink in a band of the picture, in logical pixels.
int inkIn(const QImage& image, int top, int bottom, qreal scale) {
    int ink = 0;
    const int from = static_cast<int>(top * scale);
    const int to = std::min(image.height(), static_cast<int>(bottom * scale));
    for (int y = std::max(0, from); y < to; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++ink;
    return ink;
}

TEST(PaneNotesTest, EveryFootnoteAndCautionShowsAllItsLinesScrolledOrNotAtScaleOneAndTwo) {
    // As wide as in the settings window, whose size is fixed: all of it but the
    // sidebar and the rule beside it.
    constexpr int width = SettingsSidebar::rootWidth - SettingsSidebar::width - 1;
    const struct {
        const char* name;
        QSize size;
        bool scrolls;
    } sizes[] = {
        {"a pane that scrolls", {width, 200}, true},
        {"a pane that holds it all", {width, 2400}, false},
    };
    for (const PaneState& state : paneStates()) {
        for (const auto& size : sizes) {
            for (const qreal scale : {1.0, 2.0}) {
                SCOPED_TRACE(::testing::Message() << state.name << ", " << size.name << ", @" << scale);
                NotesRig r;
                state.before(r);
                std::unique_ptr<QWidget> pane = SettingsPanes::make(state.tab, r.context());
                pane->setAttribute(Qt::WA_DontShowOnScreen);
                pane->resize(size.size);
                pane->show();
                r.settle();
                std::vector<std::string> expected = state.notes;
                for (std::string& more : state.after(r, *pane)) expected.push_back(std::move(more));
                r.settle();

                auto* scroll = pane->findChild<QScrollArea*>();
                ASSERT_NE(scroll, nullptr);
                EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, size.scrolls);

                const std::vector<QLabel*> notes = shownNotes(*pane);
                std::vector<std::string> texts;
                for (const QLabel* note : notes) texts.push_back(note->text().toStdString());
                for (const std::string& text : expected)
                    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "not on show: " << text;

                for (QLabel* note : notes) {
                    SCOPED_TRACE(note->text().toStdString());
                    // The lines the text wraps onto at the label's width, as the
                    // label itself breaks and draws them.
                    const QRect contents = note->contentsRect();
                    const QFontMetrics metrics = note->fontMetrics();
                    const int needed =
                        metrics.boundingRect(QRect(0, 0, contents.width(), 100000), note->alignment() | Qt::TextWordWrap,
                                             note->text())
                            .height();
                    EXPECT_GE(contents.height(), needed);
                    if (state.tab == SettingsTab::menuBar) {
                        EXPECT_GE(needed, 2 * metrics.height()) << "the fixture's note needs more than one line";
                    }

                    // Inside the pane's page and inside every box around it, so no
                    // line is cut off by what holds it.
                    for (QWidget* holder = note->parentWidget(); holder && holder != scroll->viewport();
                         holder = holder->parentWidget()) {
                        const QRect inHolder(note->mapTo(holder, QPoint(0, 0)), note->size());
                        EXPECT_TRUE(holder->rect().contains(inHolder))
                            << holder->metaObject()->className() << " " << holder->objectName().toStdString();
                    }
                    EXPECT_LE(note->mapTo(scroll->viewport(), QPoint(note->width(), 0)).x(), scroll->viewport()->width());

                    // Its last line is drawn.
                    QImage image(note->size() * scale, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(scale);
                    image.fill(Qt::transparent);
                    note->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                    const int top = contents.top();
                    EXPECT_GT(inkIn(image, top + needed - metrics.height(), top + needed, scale), 0);
                }
                if (state.tab == SettingsTab::menuBar) {
                    EXPECT_EQ(r.store().settings().menuBar.items.size(), 9u) << "the fixture's nine readouts";
                }
            }
        }
    }
}

}  // namespace
}  // namespace corvane
