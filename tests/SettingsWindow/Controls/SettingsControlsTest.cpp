// The shared settings controls offscreen: Restore Defaults asks first and resets
// exactly its sections in order; the slider's texts and what it reports; reorder
// buttons at the ends of a list; list rows' edges; the row menu's face; and how a
// screen reader hears each control.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QKeySequence>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControls.h"
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/Support/MessageBoxProbe.h"

namespace corvane {
namespace {

using testing::SettingsStoreRig;
using Section = SettingsStore::SettingsSection;
namespace M = SettingsControlsModel;

// The widget is drawn offscreen at the given scale onto white, with a device pixel ratio to match,
// so logical coordinates still apply. Only DrawChildren is passed, so a widget paints its
// background only if it sets autoFillBackground, as the section in the dimming test does.
QImage render(QWidget& widget, qreal scale) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Logical coordinates are multiplied by the scale and floored, so at scale 2 the point (150, 0.5)
// reads pixel (300, 1).
QColor pixelAt(const QImage& image, qreal x, qreal y, qreal scale) {
    return image.pixelColor(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

// Any channel above 250 counts as white, which leaves room for antialiasing near shapes.
bool isWhite(const QColor& c) { return c.red() > 250 && c.green() > 250 && c.blue() > 250; }

// Each channel may be off by up to 3, which allows for rounding when a drawn colour is blended and
// read back.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

// Motion reduced for one scope, so hover highlights apply at once.
class ReducedMotion {
public:
    // The current setting is saved, then reduce motion is turned on. The destructor restores the
    // saved setting, even when an ASSERT leaves the test early.
    ReducedMotion() : saved_(Design::Motion::reduceMotion()) { Design::Motion::setReduceMotion(true); }
    ~ReducedMotion() { Design::Motion::setReduceMotion(saved_); }

private:
    bool saved_;
};

void hover(QWidget& widget) {
    // The enter event goes straight to the widget, because offscreen no pointer ever crosses it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&widget, &enter);
}

class SettingsControls : public ::testing::Test {
protected:
    // Every test in the fixture gets the shared Qt application before it builds any widget.
    void SetUp() override { qtTestApplication(); }
};

// MARK: Restore Defaults

bool sameSection(const Settings& a, const Settings& b, Section section) {
    // Only the section's own part of Settings is compared. The panel has no case here, so the test
    // checks it separately.
    switch (section) {
    case Section::general: return a.general == b.general;
    case Section::menuBar: return a.menuBar == b.menuBar;
    case Section::charts: return a.charts == b.charts;
    case Section::desktopWidget: return a.desktopWidget == b.desktopWidget;
    case Section::notifications: return a.notifications == b.notifications;
    case Section::shortcuts: return a.shortcuts == b.shortcuts;
    case Section::theme: return a.theme == b.theme;
    }
    // Reached only for a value outside the listed sections, which then counts as unequal.
    return false;
}

// Every section away from its default.
void editEverything(SettingsStore& store) {
    // One field in each section, and in the panel, is moved off its default in a single update.
    // This lets a test tell which sections a reset touched.
    store.update([](Settings& s) {
        s.general.updateInterval = 5;
        s.menuBar.usesCombinedItem = !s.menuBar.usesCombinedItem;
        s.panel.showsHistoryChart = !s.panel.showsHistoryChart;
        s.charts.historyDuration = 60;
        s.charts.style = ChartStyle::bars;
        s.desktopWidget.width = 300;
        s.notifications.isEnabled = !s.notifications.isEnabled;
        s.shortcuts.bindings[ShortcutAction::togglePanel] = KeyboardShortcut{12, 1u << 20, "q"};
        s.theme.setColor(ThemeColor(1, 0, 0), CollectorID::cpu);
    });
}

TEST_F(SettingsControls, RestoreDefaultsAsksThenResetsExactlyItsSectionsInOrder) {
    struct Case {
        std::vector<Section> sections;
        QString title;
    };
    // Theme comes before charts in the first case, against the enum's order, so the check on
    // change order follows the button's list and not the enum.
    const Case cases[] = {
        {{Section::theme, Section::charts}, QStringLiteral("Appearance")},
        {{Section::desktopWidget}, QStringLiteral("Desktop Widget")},
        {{Section::general, Section::shortcuts}, QStringLiteral("General")},
    };
    // Reset sections are compared with Settings{} after SettingsStore::sanitize, not with the raw
    // struct.
    const Settings defaults = SettingsStore::sanitize(Settings{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        SettingsStoreRig rig;
        SettingsStore& store = *rig.store;
        editEverything(store);
        // The edited snapshot is taken before subscribing. The test requires changes to still be
        // empty when the question is asked, so subscribing records nothing by itself.
        const Settings edited = store.settings();

        std::vector<Settings> changes;
        const ObservationToken watch = store.observableSettings().subscribe([&](const Settings& s) {
            changes.push_back(s);
        });
        RestoreDefaultsButton button(store, c.sections, c.title);
        std::optional<M::RestoreDefaultsTexts> asked;
        bool confirmingWhileAsked = false;
        // The hook replaces the message box. It checks that the button is the parent, that the
        // button reports confirming while it asks, and that nothing is reset before the answer.
        // Returning true confirms.
        button.setConfirmation([&](QWidget* parent, const M::RestoreDefaultsTexts& texts) {
            EXPECT_EQ(parent, &button);
            asked = texts;
            confirmingWhileAsked = button.isConfirming();
            EXPECT_TRUE(changes.empty()) << "nothing is reset before the answer";
            return true;
        });
        QSignalSpy restored(&button, &RestoreDefaultsButton::restored);
        // The click runs the confirmation and the resets before it returns, since the results are
        // checked at once with no event loop.
        button.click();

        ASSERT_TRUE(asked);
        // Both texts are built around the title, so "Appearance" gives "Restore Appearance
        // settings to their defaults?".
        EXPECT_EQ(asked->question, QStringLiteral("Restore ") + c.title + QStringLiteral(" settings to their defaults?"));
        EXPECT_EQ(asked->message,
                  QStringLiteral("Only ") + c.title + QStringLiteral(" is affected. Other settings are left alone."));
        EXPECT_EQ(asked->confirm, QStringLiteral("Restore Defaults"));
        EXPECT_EQ(asked->cancel, QStringLiteral("Cancel"));
        EXPECT_TRUE(confirmingWhileAsked);
        EXPECT_FALSE(button.isConfirming());
        EXPECT_EQ(restored.count(), 1);

        // One change per section, each resetting one more of them, in list order.
        ASSERT_EQ(changes.size(), c.sections.size());
        // Change k must have sections 0 through k at their defaults and the rest still edited.
        // With theme then charts, change 0 has theme at default and charts edited, and change 1
        // has both at default.
        for (size_t k = 0; k < changes.size(); ++k) {
            for (size_t i = 0; i < c.sections.size(); ++i) {
                const Settings& expected = i <= k ? defaults : edited;
                EXPECT_TRUE(sameSection(changes[k], expected, c.sections[i])) << "change " << k << " section " << i;
            }
        }
        // The other sections, the panel's included, are as they were.
        for (const Section section : allCases<Section>()) {
            // A listed section must end at its default and an unlisted one must keep its edit.
            const bool listed = std::find(c.sections.begin(), c.sections.end(), section) != c.sections.end();
            EXPECT_TRUE(sameSection(store.settings(), listed ? defaults : edited, section)) << rawValue(section);
        }
        // The panel is not a Section value, so it is compared directly and must keep its edit.
        EXPECT_EQ(store.settings().panel, edited.panel);
    }
}

// When the answer is no, the unchanged revision shows nothing was written at all, beyond the
// settings merely comparing equal.
TEST_F(SettingsControls, RestoreDefaultsCancelledChangesNothing) {
    SettingsStoreRig rig;
    SettingsStore& store = *rig.store;
    editEverything(store);
    const Settings edited = store.settings();
    const uint64_t revision = store.revision();
    RestoreDefaultsButton button(store, {Section::theme, Section::charts}, QStringLiteral("Appearance"));
    int asked = 0;
    button.setConfirmation([&](QWidget*, const M::RestoreDefaultsTexts&) {
        ++asked;
        return false;
    });
    QSignalSpy restored(&button, &RestoreDefaultsButton::restored);
    button.click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(store.settings(), edited);
    EXPECT_EQ(store.revision(), revision);
    EXPECT_EQ(restored.count(), 0);
    EXPECT_FALSE(button.isConfirming());
}

TEST_F(SettingsControls, RestoreDefaultsButtonReadsAsItsTitleWithAHint) {
    SettingsStoreRig rig;
    // The button always reads "Restore Defaults". The hint names the section, so a screen reader
    // can tell apart several such buttons.
    RestoreDefaultsButton button(*rig.store, {Section::notifications}, QStringLiteral("Notifications"));
    EXPECT_EQ(button.text(), QStringLiteral("Restore Defaults"));
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("Restores Notifications to its default values"));
}

TEST_F(SettingsControls, TheMessageBoxIsPlainTextAndEscapeCancels) {
    // The title carries link markup, so each check below proves it is shown as written rather than
    // as a link.
    const M::RestoreDefaultsTexts texts =
        M::restoreDefaultsTexts(QStringLiteral("<a href=https://example.invalid>Colors</a>"));
    struct Case {
        bool pressRestore;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.pressRestore);
        // Answers the box once it is up: exec() runs this zero timer in its own loop.
        QTimer::singleShot(0, [&] {
            // The box is found as the visible QMessageBox among the top-level widgets.
            QMessageBox* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<QMessageBox*>(w); candidate && candidate->isVisible()) box = candidate;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->text(), texts.question);
            EXPECT_EQ(box->informativeText(), texts.message);
            // Only the box's own answer may end it: checks below never leave it open.
            auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
            EXPECT_TRUE(informative && informative->textFormat() == Qt::PlainText);
            testing::expectPlainTexts(*box);
            QPushButton* restore = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (b->text() == texts.confirm) restore = qobject_cast<QPushButton*>(b);
            // The confirm button must carry the destructive role.
            EXPECT_TRUE(restore && box->buttonRole(restore) == QMessageBox::DestructiveRole);
            if (c.pressRestore && restore) {
                restore->click();
            } else {
                // Escape must count as a cancel, so confirmWithMessageBox then returns false.
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        // confirmWithMessageBox blocks in the box's exec() until the timer above answers. It
        // returns true only for the Restore press.
        EXPECT_EQ(RestoreDefaultsButton::confirmWithMessageBox(nullptr, texts), c.pressRestore);
    }
}

// MARK: slider

TEST_F(SettingsControls, SliderShowsFormattedEndsAndValueAndReportsOnlyTheUsersMoves) {
    // The range is 160 to 480 with pixel labels. The end labels show the range's ends in that
    // format.
    SettingsSlider slider(QStringLiteral("Width"), {160, 480}, SettingsLabels::pixels);
    QSignalSpy edited(&slider, &SettingsSlider::edited);
    QSignalSpy stepped(&slider, &SettingsSlider::stepped);
    EXPECT_EQ(slider.minimumLabel()->text(), QStringLiteral("160 px"));
    EXPECT_EQ(slider.maximumLabel()->text(), QStringLiteral("480 px"));

    struct Case {
        double value;
        QString text;
    };
    // value() keeps what was set, such as 219.5, while the text rounds to a whole pixel: 219.5
    // shows "220 px" and 301.2 shows "301 px".
    for (const Case& c : {Case{219.5, "220 px"}, Case{160, "160 px"}, Case{480, "480 px"}, Case{301.2, "301 px"}}) {
        slider.setValue(c.value);
        EXPECT_EQ(slider.value(), c.value);
        EXPECT_EQ(slider.valueText(), c.text);
        EXPECT_EQ(slider.valueLabel()->text(), c.text);
    }
    // setValue emits neither signal, so only changes that come from the track are reported.
    EXPECT_EQ(edited.count() + stepped.count(), 0) << "showing a value is not an edit";

    // The handle held and moved is a drag; the track moved otherwise is a step.
    slider.track()->setSliderDown(true);
    // Moving the position while the handle is down reports edited with 480. setValue on the track
    // once it is released reports stepped with 160. Each fires once.
    slider.track()->setSliderPosition(slider.track()->maximum());
    slider.track()->setSliderDown(false);
    slider.track()->setValue(slider.track()->minimum());
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toDouble(), 480);
    ASSERT_EQ(stepped.count(), 1);
    EXPECT_EQ(stepped.at(0).at(0).toDouble(), 160);
    EXPECT_EQ(slider.valueText(), QStringLiteral("160 px"));

    // The value label has a fixed width of 52 and is right-aligned, so a longer or shorter text
    // never changes the track's width.
    EXPECT_EQ(slider.valueLabel()->width(), 52);
    EXPECT_EQ(slider.valueLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(slider.track()->minimumWidth(), 150);
}

TEST_F(SettingsControls, SliderReadsAsOneElementWithTheFormattedValue) {
    // Values are fractions from 0.2 to 1, scaled by percentScale for display, so 0.55 is heard as
    // "55%".
    SettingsSlider slider(QStringLiteral("Opacity"), {0.2, 1}, SettingsLabels::percent);
    slider.setScale(SettingsLabels::percentScale);
    slider.setValue(0.55);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Slider);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Opacity"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("55%"));
    // The end labels and the value label are not read, so the track is the row's only accessible
    // child.
    ASSERT_EQ(face->childCount(), 1) << "only the track; the end labels and value text are not read";
    EXPECT_EQ(face->child(0)->object(), slider.track());

    // With a spoken format, the value shown and the value heard part, however it is set.
    SettingsSlider width(QStringLiteral("Width"), {160, 480}, SettingsLabels::pixels);
    width.setValue(219.5);
    // The spoken format, set after the value, still applies to it. The reader hears "220 pixels"
    // while the label shows "220 px", and moving the track updates both the value and the
    // description.
    width.setSpokenFormat(SettingsLabels::spokenPixels);
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&width);
    EXPECT_EQ(heard->text(QAccessible::Value), QStringLiteral("220 pixels"));
    EXPECT_EQ(width.valueLabel()->text(), QStringLiteral("220 px"));
    width.track()->setValue(width.track()->maximum());
    EXPECT_EQ(heard->text(QAccessible::Value), QStringLiteral("480 pixels"));
    EXPECT_EQ(heard->text(QAccessible::Description), QStringLiteral("480 pixels"));
    EXPECT_EQ(width.valueText(), QStringLiteral("480 px"));
}

TEST(SettingsControlModels, ASliderRunsOverTheWholeNumbersItShows) {
    // Each case gives a range and scale and the whole-number track they should give. The range is
    // multiplied by the scale, so 0.2 to 1 at 100 runs 20 to 100. Ends between two numbers land on
    // whole ones: 15.5 becomes 16 and 99.5 becomes 100. A scale of 0 or NaN is treated as 1.
    const ClosedRange width{160, 480};
    const ClosedRange opacity{0.2, 1};
    const ClosedRange faded{0.15, 1};
    struct Track {
        const char* name;
        ClosedRange range;
        double scale;
        M::SliderTrack track;
    };
    const Track tracks[] = {
        {"pixels", width, 1, {160, 480}},
        {"percent", opacity, 100, {20, 100}},
        {"faded percent", faded, 100, {15, 100}},
        {"ends between two numbers", {0.155, 0.995}, 100, {16, 100}},
        {"no scale counts as one", width, 0, {160, 480}},
        {"a scale that is no number", width, std::nan(""), {160, 480}},
    };
    for (const Track& t : tracks) EXPECT_EQ(M::sliderTrack(t.range, t.scale), t.track) << t.name;

    // From a value to its place on the track and back: whole numbers as shown,
    // the ends exactly the range's.
    struct Place {
        double value;
        ClosedRange range;
        double scale;
        int position;
        double back;  // the value at that place
    };
    // A value is scaled, rounded and clamped to a position, and the position maps back to a value.
    // 219.5 goes to 220 and 221.4 to 221. Values out of range clamp, so 100 goes to 160 and 900 to
    // 480. 0.875 goes to 88 and back to 0.88. NaN lands on the minimum. At the track's ends the
    // value is exactly the range's end, so 16 maps back to 0.155 and not 0.16.
    const Place places[] = {
        {220, width, 1, 220, 220},
        {219.5, width, 1, 220, 220},
        {221.4, width, 1, 221, 221},
        {100, width, 1, 160, 160},
        {900, width, 1, 480, 480},
        {0.9, opacity, 100, 90, 0.9},
        {0.875, faded, 100, 88, 0.88},
        {0.56, opacity, 100, 56, 0.56},
        {0.2, opacity, 100, 20, 0.2},
        {1, opacity, 100, 100, 1},
        {0.05, opacity, 100, 20, 0.2},
        {std::nan(""), opacity, 100, 20, 0.2},
        {0.155, {0.155, 0.995}, 100, 16, 0.155},
        {0.99, {0.155, 0.995}, 100, 99, 0.99},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.value);
        EXPECT_EQ(M::sliderPosition(p.value, p.range, p.scale), p.position);
        EXPECT_DOUBLE_EQ(M::sliderValue(p.position, p.range, p.scale), p.back);
    }
}

TEST(SettingsControlModels, ASliderIsReadInTheUnitItShowsWithTheStepOfItsKeys) {
    // A speech pairs a spoken formatter with the scale its numbers are read in: 1 for pixels,
    // percentScale for percents.
    const M::SliderSpeech pixels{SettingsLabels::spokenPixels, 1};
    const M::SliderSpeech percent{SettingsLabels::spokenPercent, SettingsLabels::percentScale};
    const ClosedRange width{160, 480};
    const ClosedRange opacity{0.2, 1};
    const ClosedRange faded{0.15, 1};
    struct Case {
        const char* name;
        double value;
        ClosedRange range;
        M::SliderSpeech speech;
        M::SliderReading reading;
    };
    // The step is the keys': one pixel, one percent.
    const Case cases[] = {
        {"width", 220, width, pixels, {"220 pixels", 220, 160, 480, 1}},
        {"width between steps", 219.5, width, pixels, {"220 pixels", 220, 160, 480, 1}},
        {"width at its end", 480, width, pixels, {"480 pixels", 480, 160, 480, 1}},
        {"opacity as stored", 0.05 * 18, opacity, percent, {"90 percent", 90, 20, 100, 1}},
        {"opacity at its start", 0.2, opacity, percent, {"20 percent", 20, 20, 100, 1}},
        {"faded opacity", 0.55, faded, percent, {"55 percent", 55, 15, 100, 1}},
        {"faded opacity, half a percent", 0.875, faded, percent, {"88 percent", 88, 15, 100, 1}},
    };
    // A reading gives words rounded as shown, plus current, minimum and maximum in the shown unit,
    // and a step of 1. A product such as 0.05 × 18 still reads as "90 percent", and 0.875 reads as
    // "88 percent".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const M::SliderReading r = M::sliderReading(c.value, c.range, c.speech);
        EXPECT_EQ(r.words, c.reading.words);
        EXPECT_EQ(r.current, c.reading.current);
        EXPECT_EQ(r.minimum, c.reading.minimum);
        EXPECT_EQ(r.maximum, c.reading.maximum);
        EXPECT_EQ(r.step, c.reading.step);
    }

    // A number a reader sets is a value again, whole as a key leaves it, within
    // the range; a number that is none changes nothing.
    struct Set {
        double number;
        ClosedRange range;
        M::SliderSpeech speech;
        std::optional<double> value;
    };
    // The reader's number is in the shown unit. It is rounded and clamped, then divided by the
    // scale. 224.4 gives 224, 55.5 percent rounds to 56 and gives 0.56, 5 percent clamps to 0.2,
    // and 150 percent to 1. NaN and infinity give no value.
    const Set sets[] = {
        {224, width, pixels, 224},
        {224.4, width, pixels, 224},
        {90, opacity, percent, 0.9},
        {55.5, opacity, percent, 0.56},
        {15, faded, percent, 0.15},
        {5, opacity, percent, 0.2},
        {150, opacity, percent, 1},
        {1000, width, pixels, 480},
        {std::nan(""), width, pixels, std::nullopt},
        {INFINITY, opacity, percent, std::nullopt},
    };
    for (const Set& s : sets) {
        const std::optional<double> value = M::sliderValueForNumber(s.number, s.range, s.speech);
        ASSERT_EQ(value.has_value(), s.value.has_value()) << s.number;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *s.value) << s.number;
        }
    }
}

// The keys on a slider of its own: each moves it by the unit it shows and is
// reported as a step to that value as shown; a drag of the handle is reported as
// a drag, to be put on the binding's grid.
TEST_F(SettingsControls, KeysStepASliderByTheUnitItShowsAndADragStaysADrag) {
    struct Press {
        Qt::Key key;
        double value;
    };
    struct Case {
        const char* name;
        ClosedRange range;
        double scale;
        double start;
        std::vector<Press> presses;
    };
    // Arrows move one shown unit, Page keys ten, and Home and End jump to the ends. At percent
    // scale, one unit is 0.01.
    const Case cases[] = {
        {"pixels", {160, 480}, 1, 220,
         {{Qt::Key_Right, 221}, {Qt::Key_Up, 222}, {Qt::Key_Left, 221}, {Qt::Key_Down, 220}, {Qt::Key_PageUp, 230},
          {Qt::Key_PageDown, 220}, {Qt::Key_End, 480}, {Qt::Key_Home, 160}}},
        {"percent", {0.2, 1}, 100, 0.9,
         {{Qt::Key_Left, 0.89}, {Qt::Key_Right, 0.9}, {Qt::Key_PageDown, 0.8}, {Qt::Key_PageUp, 0.9},
          {Qt::Key_Home, 0.2}, {Qt::Key_End, 1}}},
        // A stored value between two shown ones steps from the one shown.
        {"percent between two", {0.15, 1}, 100, 0.875, {{Qt::Key_Right, 0.89}}},
        {"percent between two, down", {0.15, 1}, 100, 0.875, {{Qt::Key_Left, 0.87}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the percent label formatter, even the pixel case. Stepping depends only
        // on the range and the scale.
        SettingsSlider slider(QStringLiteral("Slider"), c.range, SettingsLabels::percent);
        slider.setScale(c.scale);
        slider.setValue(c.start);
        QSignalSpy edited(&slider, &SettingsSlider::edited);
        QSignalSpy stepped(&slider, &SettingsSlider::stepped);
        for (const Press& press : c.presses) {
            SCOPED_TRACE(QKeySequence(press.key).toString().toStdString());
            // Clearing before each press means each key must report exactly one step of its own.
            stepped.clear();
            QTest::keyClick(slider.track(), press.key);
            ASSERT_EQ(stepped.count(), 1);
            EXPECT_DOUBLE_EQ(stepped.at(0).at(0).toDouble(), press.value);
            EXPECT_DOUBLE_EQ(slider.value(), press.value);
            EXPECT_EQ(slider.reading().step, 1);
        }
        EXPECT_EQ(edited.count(), 0) << "a key is no drag";
        // At an end, a key beyond it reports nothing.
        QTest::keyClick(slider.track(), Qt::Key_End);
        // This clears the step the End key made, so only the following Right is counted. At the
        // maximum, Right moves nothing and emits nothing.
        stepped.clear();
        QTest::keyClick(slider.track(), Qt::Key_Right);
        EXPECT_EQ(stepped.count(), 0);
    }

    // The handle dragged with the pointer, a whole shown unit at a time, is a drag.
    SettingsSlider width(QStringLiteral("Width"), {160, 480}, SettingsLabels::pixels);
    width.setValue(160);
    // The slider is given a size and shown offscreen so the style can place the handle on a
    // laid-out track.
    width.resize(420, 30);
    width.setAttribute(Qt::WA_DontShowOnScreen);
    width.show();
    QSignalSpy edited(&width, &SettingsSlider::edited);
    QSignalSpy stepped(&width, &SettingsSlider::stepped);
    QSlider* track = width.track();
    // The option is filled from the track's orientation, range, position and value, so
    // subControlRect returns the handle's current rectangle for the mouse to press.
    QStyleOptionSlider option;
    option.initFrom(track);
    option.orientation = Qt::Horizontal;
    option.minimum = track->minimum();
    option.maximum = track->maximum();
    option.sliderPosition = track->sliderPosition();
    option.sliderValue = track->value();
    option.subControls = QStyle::SC_All;
    const QRect handle = track->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, track);
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, handle.center());
    // The mouse presses the handle, moves half the track's width to the right and releases.
    // Starting from 160, the value lands between 250 and 400.
    QTest::mouseMove(track, handle.center() + QPoint(track->width() / 2, 0));
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, handle.center() + QPoint(track->width() / 2, 0));
    ASSERT_GE(edited.count(), 1);
    EXPECT_EQ(stepped.count(), 0) << "a drag is no step";
    const double dragged = edited.last().at(0).toDouble();
    EXPECT_GT(dragged, 250);
    EXPECT_LT(dragged, 400);
    // The dragged value must be a whole pixel, since the track's positions are whole numbers at
    // scale 1.
    EXPECT_EQ(dragged, std::round(dragged)) << "the track runs over whole pixels";
}

TEST_F(SettingsControls, TheFocusedTrackReportsTheValueAsShownAndTheStepOfItsKeys) {
    SettingsSlider width(QStringLiteral("Width"), {160, 480}, SettingsLabels::pixels);
    width.setSpokenFormat(SettingsLabels::spokenPixels);
    width.setValue(220);
    QSignalSpy stepped(&width, &SettingsSlider::stepped);
    // The track takes the keyboard focus, so the track, not the row, is what a reader reports
    // while focused.
    ASSERT_EQ(width.track()->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "the track is what takes the focus";
    QAccessibleInterface* track = QAccessible::queryAccessibleInterface(width.track());
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->valueInterface(), nullptr);
    EXPECT_EQ(track->role(), QAccessible::Slider);
    // The row's accessible face has the track as its one child, and the track names the row as its
    // parent.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&width)->child(0), track) << "the row's one child";
    EXPECT_EQ(track->parent()->object(), &width);

    // heard(WORDS, CURRENT): what the track says, whatever moved it.
    const auto heard = [&](const QString& words, double current) {
        EXPECT_EQ(track->text(QAccessible::Name), QStringLiteral("Width"));
        EXPECT_EQ(track->text(QAccessible::Value), words);
        EXPECT_EQ(track->text(QAccessible::Description), words);
        EXPECT_EQ(track->valueInterface()->currentValue().toDouble(), current);
        EXPECT_EQ(track->valueInterface()->minimumValue().toDouble(), 160);
        EXPECT_EQ(track->valueInterface()->maximumValue().toDouble(), 480);
        EXPECT_EQ(track->valueInterface()->minimumStepSize().toDouble(), 1);
    };
    heard("220 pixels", 220);
    width.setValue(300);
    heard("300 pixels", 300);
    width.track()->setValue(width.track()->maximum());
    heard("480 pixels", 480);

    // A reader sets the number it reads: the slider steps there, whole, as a key
    // would, and the move is reported as the user's.
    stepped.clear();
    // Setting the reader's value to 224 moves the track there and reports one step, as a key
    // would.
    track->valueInterface()->setCurrentValue(224);
    ASSERT_EQ(stepped.count(), 1);
    EXPECT_EQ(stepped.at(0).at(0).toDouble(), 224);
    EXPECT_EQ(width.track()->value(), 224);
    heard("224 pixels", 224);
    // 224.4 rounds to the current 224, so nothing is reported. 230.6 rounds to 231 and is reported
    // as a second step.
    track->valueInterface()->setCurrentValue(224.4);
    EXPECT_EQ(stepped.count(), 1) << "the same whole number, no move";
    track->valueInterface()->setCurrentValue(230.6);
    ASSERT_EQ(stepped.count(), 2);
    EXPECT_EQ(stepped.at(1).at(0).toDouble(), 231);
    track->valueInterface()->setCurrentValue(std::nan(""));
    EXPECT_EQ(stepped.count(), 2) << "no number, no move";
    // Once the row is disabled, the reader's value is ignored.
    width.setEnabled(false);
    track->valueInterface()->setCurrentValue(300);
    EXPECT_EQ(stepped.count(), 2) << "a greyed slider is not moved";

    // A percentage: the reader's number is a percent.
    SettingsSlider opacity(QStringLiteral("Opacity"), {0.2, 1}, SettingsLabels::percent);
    opacity.setScale(SettingsLabels::percentScale);
    opacity.setValue(0.9);
    QSignalSpy opacitySteps(&opacity, &SettingsSlider::stepped);
    // The reader's number is in percent, so 56 becomes 0.56.
    QAccessible::queryAccessibleInterface(opacity.track())->valueInterface()->setCurrentValue(56);
    ASSERT_EQ(opacitySteps.count(), 1);
    EXPECT_DOUBLE_EQ(opacitySteps.at(0).at(0).toDouble(), 0.56);

    // A slider told nothing more says its shown text; a toolkit slider of no row of ours keeps its own reading.
    SettingsSlider plain(QStringLiteral("Opacity"), {0.2, 1}, SettingsLabels::percent);
    // With no spoken format, the description falls back to the shown text, "55%". A plain QSlider
    // outside these rows keeps its own value interface and reports 188.
    plain.setValue(0.55);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(plain.track())->text(QAccessible::Description), QStringLiteral("55%"));
    QSlider other(Qt::Horizontal);
    other.setRange(0, 1000);
    other.setValue(188);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&other)->valueInterface()->currentValue().toInt(), 188);
}

// How far the pixels of `area` (in `widget`'s coordinates) stand from `ground`:
// the strongest difference of any pixel, summed over the three channels.
int ink(const QImage& image, const QRect& area, const QColor& ground, qreal scale) {
    // The test rect is converted to image pixels: its origin is floored after scaling and its size
    // scaled. A black pixel on white scores 765, and a pixel matching the ground scores 0.
    int strongest = 0;
    const QRect pixels(QPoint(qFloor(area.left() * scale), qFloor(area.top() * scale)), area.size() * scale);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            strongest = std::max(strongest, std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                                                std::abs(c.blue() - ground.blue()));
        }
    return strongest;
}

// How coloured a pixel is: 0 for a grey.
int chroma(const QColor& c) {
    // Chroma is the largest channel minus the smallest, so (0, 122, 255) gives 255 and any grey
    // gives 0.
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
}

TEST_F(SettingsControls, ADisabledSliderAndItsTextsAreDimmedInBothAppearances) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << (appearance == Appearance::dark ? "dark" : "light") << " @" << scale);
            // A section of a pane on the window's colour: a slider and a unit suffix.
            QWidget section;
            // The section uses the appearance's palette and fills its own background. Only then
            // does the render show the Window colour that the ground is compared against.
            section.setPalette(WidgetPalette::make(appearance));
            section.setAutoFillBackground(true);
            auto* slider = new SettingsSlider(QStringLiteral("Width"), {160, 480}, SettingsLabels::pixels, &section);
            slider->setValue(320);
            QLabel* suffix = PaneForm::secondaryLabel(QStringLiteral("GB"));
            suffix->setParent(&section);
            slider->setGeometry(0, 0, 520, 30);
            suffix->setGeometry(0, 36, 40, 20);
            section.resize(520, 60);
            const QColor ground = section.palette().color(QPalette::Window);
            const QImage enabled = render(section, scale);  // laid out from here on

            // The track's filled part: left of the value, halfway to it, on the groove's middle line.
            const QRect track(slider->track()->mapTo(&section, QPoint(0, 0)), slider->track()->size());
            const M::SliderTrack whole = M::sliderTrack({160, 480}, 1);
            // 320 sits halfway along 160 to 480, so filled is 0.5. The point sampled is half of
            // that, a quarter of the track's width from its left, on the groove's middle line.
            const double filled =
                double(M::sliderPosition(320, {160, 480}, 1) - whole.minimum) / (whole.maximum - whole.minimum);
            const QPointF fill(track.left() + track.width() * filled / 2, track.center().y());
            const auto texts = [&](const QImage& image) {
                std::vector<int> found;
                // The texts checked are the value label, the minimum label and the suffix, each
                // measured against the window colour.
                for (const QWidget* text : {static_cast<QWidget*>(slider->valueLabel()),
                                            static_cast<QWidget*>(slider->minimumLabel()), static_cast<QWidget*>(suffix)})
                    found.push_back(ink(image, QRect(text->mapTo(&section, QPoint(0, 0)), text->size()), ground, scale));
                return found;
            };

            // Disabling the section also disables the slider and the suffix inside it.
            section.setEnabled(false);
            const QImage disabled = render(section, scale);

            // Enabled, the accent gives the fill a chroma above 60. Disabled, it must fall below
            // 20.
            EXPECT_GT(chroma(pixelAt(enabled, fill.x(), fill.y(), scale)), 60) << "the accent fills the track";
            EXPECT_LT(chroma(pixelAt(disabled, fill.x(), fill.y(), scale)), 20) << "a grey, not the accent";
            const std::vector<int> bright = texts(enabled);
            const std::vector<int> dim = texts(disabled);
            for (size_t i = 0; i < bright.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_GT(bright[i], 60) << "the text shows";
                // Each text must show clearly when enabled and lose at least 30% of its contrast
                // when disabled.
                EXPECT_LT(dim[i], bright[i] * 0.7) << "and is fainter while disabled";
            }
        }
    }
}

// MARK: reorder controls and icon buttons

TEST_F(SettingsControls, ReorderButtonsAreDisabledEachAtItsEndAndMoveByOne) {
    struct Case {
        bool canMoveUp;
        bool canMoveDown;
        std::vector<int> moves;  // after clicking up, then down
    };
    // In each case both buttons are clicked, up then down. An enabled button adds its offset (-1
    // for up, 1 for down), and a disabled one adds nothing.
    const Case cases[] = {{true, true, {-1, 1}}, {false, true, {1}}, {true, false, {-1}}, {false, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.canMoveUp << c.canMoveDown);
        std::vector<int> moves;
        ReorderControls controls(c.canMoveUp, c.canMoveDown, QStringLiteral("CPU Usage"),
                                 [&](int offset) { moves.push_back(offset); });
        controls.setAttribute(Qt::WA_DontShowOnScreen);
        controls.show();
        EXPECT_EQ(controls.upButton()->isEnabled(), c.canMoveUp);
        EXPECT_EQ(controls.downButton()->isEnabled(), c.canMoveDown);
        // (11, 11) is the centre of the 22×22 button.
        QTest::mouseClick(controls.upButton(), Qt::LeftButton, {}, QPoint(11, 11));
        QTest::mouseClick(controls.downButton(), Qt::LeftButton, {}, QPoint(11, 11));
        EXPECT_EQ(moves, c.moves);
    }
    // No button is clicked, so the missing callback is never called.
    ReorderControls controls(true, true, QStringLiteral("Memory"), nullptr);
    EXPECT_EQ(controls.upButton()->systemName(), QStringLiteral("chevron.up"));
    EXPECT_EQ(controls.upButton()->toolTip(), QStringLiteral("Move Memory up"));
    EXPECT_EQ(controls.upButton()->accessibleName(), QStringLiteral("Move Memory up"));
    EXPECT_EQ(controls.downButton()->systemName(), QStringLiteral("chevron.down"));
    EXPECT_EQ(controls.downButton()->toolTip(), QStringLiteral("Move Memory down"));
    EXPECT_EQ(controls.upButton()->size(), QSize(22, 22));
    // setCanMoveUp changes only the up button.
    controls.setCanMoveUp(false);
    EXPECT_FALSE(controls.upButton()->isEnabled());
    EXPECT_TRUE(controls.downButton()->isEnabled());
}

// The expected looks for icon buttons and row menus, by enabled and hovered.
TEST(SettingsControlModels, IconButtonAndMenuLooks) {
    const Appearance a = Appearance::light;
    const QColor clear(Qt::transparent);
    // A hovered icon button's background is primary text at a tenth of its alpha. A hovered row
    // menu's is at 0.08. Disabled controls ignore hover: quaternary text on clear.
    QColor faint = Design::Palette::primaryText(a);
    faint.setAlphaF(static_cast<float>(faint.alphaF() * 0.1));
    QColor fainter = Design::Palette::primaryText(a);
    fainter.setAlphaF(static_cast<float>(fainter.alphaF() * 0.08));
    struct Case {
        bool enabled;
        bool hovered;
        M::ControlLook button;
        M::ControlLook menu;
    };
    const Case cases[] = {
        {true, false, {Design::Palette::secondaryText(a), clear}, {Design::Palette::tertiaryText(a), clear}},
        {true, true, {Design::Palette::primaryText(a), faint}, {Design::Palette::tertiaryText(a), fainter}},
        {false, false, {Design::Palette::quaternaryText(a), clear}, {Design::Palette::quaternaryText(a), clear}},
        {false, true, {Design::Palette::quaternaryText(a), clear}, {Design::Palette::quaternaryText(a), clear}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::iconButtonLook(c.enabled, c.hovered, a), c.button) << c.enabled << c.hovered;
        EXPECT_EQ(M::rowMenuLook(c.enabled, c.hovered, a), c.menu) << c.enabled << c.hovered;
    }
}

TEST_F(SettingsControls, HoverHighlightsAnEnabledIconButtonOnlyAndADisabledOneNeverChanges) {
    const ReducedMotion reduced;
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        int runs = 0;
        RowIconButton enabled(QStringLiteral("trash"), QStringLiteral("Remove"), QStringLiteral("Remove CPU"),
                              [&] { ++runs; });
        // The resting render is taken before the hover, so the two images differ only by the hover
        // background.
        const QImage resting = render(enabled, scale);
        hover(enabled);
        EXPECT_TRUE(enabled.isHovering());
        EXPECT_EQ(enabled.currentLook(), M::iconButtonLook(true, true, appearanceOf(enabled.palette())));
        const QImage hovered = render(enabled, scale);
        // Inside the rounded square, clear of the 11-point symbol in its middle.
        EXPECT_TRUE(isWhite(pixelAt(resting, 3, 11, scale)));
        // (3, 11) lies inside the rounded square but left of the symbol centred in it, so only the
        // background can change the pixel.
        EXPECT_FALSE(isWhite(pixelAt(hovered, 3, 11, scale)));

        RowIconButton disabled(QStringLiteral("trash"), QStringLiteral("Remove"), QStringLiteral("Remove CPU"),
                               [&] { ++runs; });
        disabled.setEnabled(false);
        const QImage before = render(disabled, scale);
        hover(disabled);
        // Hovering a disabled button leaves it in the plain disabled look, and its render is
        // identical before and after.
        EXPECT_EQ(disabled.currentLook(), M::iconButtonLook(false, false, appearanceOf(disabled.palette())));
        EXPECT_EQ(render(disabled, scale), before);
        // A click on the disabled button runs nothing. The enabled one runs its action once.
        QTest::mouseClick(&disabled, Qt::LeftButton, {}, QPoint(11, 11));
        EXPECT_EQ(runs, 0);
        QTest::mouseClick(&enabled, Qt::LeftButton, {}, QPoint(11, 11));
        EXPECT_EQ(runs, 1);
    }
}

// MARK: list box and rows

TEST_F(SettingsControls, ListRowsDrawTheirEdgeAboveThePaddedContent) {
    struct Case {
        bool isFirst;
        bool isDropTarget;
        M::RowEdge edge;
    };
    // A first row has no edge and later rows have a divider. A drop target has the drop bar, even
    // as the first row.
    const Case cases[] = {
        {true, false, M::RowEdge::none},
        {false, false, M::RowEdge::divider},
        {true, true, M::RowEdge::dropBar},  // the bar shows on the first row too
        {false, true, M::RowEdge::dropBar},
    };
    for (const qreal scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " first " << c.isFirst << " drop " << c.isDropTarget);
            auto* content = new QWidget;
            content->setFixedSize(100, 20);
            SettingsListRow row(content, c.isFirst, c.isDropTarget);
            row.resize(200, row.sizeHint().height());
            const QImage image = render(row, scale);
            EXPECT_EQ(row.edge(), c.edge);
            const M::RowEdge edge = c.edge;
            const qreal edgeHeight = M::rowEdgeHeight(edge);
            // The content starts 8 in, at the edge's height plus 6. The row is that plus 20 of
            // content plus 6 below. With the drop bar's 2 points, the content sits at y 8 and the
            // row is 34 high.
            EXPECT_EQ(content->geometry().topLeft(), QPoint(8, static_cast<int>(edgeHeight + 6)));
            EXPECT_EQ(row.height(), static_cast<int>(edgeHeight + 6 + 20 + 6));

            // The samples at y 0.5, 1.5 and 2.5 are the first three points. A divider fills only
            // the first. The drop bar fills two in the accent, with white below.
            const QColor top = pixelAt(image, 150, 0.5, scale);
            const QColor second = pixelAt(image, 150, 1.5, scale);
            const QColor below = pixelAt(image, 150, 2.5, scale);
            switch (edge) {
            case M::RowEdge::none: EXPECT_TRUE(isWhite(top)); break;
            case M::RowEdge::divider:
                EXPECT_FALSE(isWhite(top));
                EXPECT_TRUE(isWhite(second));
                break;
            case M::RowEdge::dropBar: {
                const QColor accent = Design::Palette::accent(appearanceOf(row.palette()));
                EXPECT_TRUE(near(top, accent)) << top.name().toStdString();
                EXPECT_TRUE(near(second, accent)) << second.name().toStdString();
                EXPECT_TRUE(isWhite(below));
                break;
            }
            }
        }
    }
}

TEST_F(SettingsControls, ARowBecomesADropTargetAndBackAndTheBoxKeepsItsRows) {
    SettingsListBox box;
    auto* first = new SettingsListRow(new QLabel(QStringLiteral("CPU")), true);
    auto* second = new SettingsListRow(new QLabel(QStringLiteral("Memory")), false);
    box.addRow(first);
    box.addRow(second);
    // rows() returns the rows in the order they were added.
    EXPECT_EQ(box.rows(), (std::vector<SettingsListRow*>{first, second}));
    EXPECT_EQ(first->edge(), M::RowEdge::none);

    second->setDropTarget(true);
    EXPECT_EQ(second->edge(), M::RowEdge::dropBar);
    // The drop bar's edge rectangle is 2 high.
    EXPECT_EQ(second->edgeRect().height(), 2);
    second->setDropTarget(false);
    // Clearing the drop target puts a later row back on its divider.
    EXPECT_EQ(second->edge(), M::RowEdge::divider);
    first->setDropTarget(true);
    EXPECT_EQ(first->edge(), M::RowEdge::dropBar);

    box.clear();
    EXPECT_TRUE(box.rows().empty());
}

// MARK: row menu

TEST(SettingsControlModels, RowMenuSizesToItsTitleOrKeepsItsWidth) {
    const FixedTextMeasure measure(6, 14);
    struct Case {
        QString title;
        std::optional<qreal> width;
        M::RowMenuLayout expected;
    };
    // At a fixed width of 100, the chevron sits at 100 − 4 − 9 = 87 and the title keeps its own
    // 24. At 60, the room for the title is 60 − 24 = 31, the chevron sits at 47, and "Text…" takes
    // 5 × 6 = 30. The chevron's y of 5.5 centres its 9 in the 20-point height.
    const Case cases[] = {
        // 4 + title + 4 + 4 + 4 + 9 + 4 wide, 3 + 14 + 3 high.
        {QStringLiteral("Bars"), std::nullopt,
         {QSizeF(53, 20), QRectF(4, 3, 24, 14), QRectF(40, 5.5, 9, 9), QStringLiteral("Bars")}},
        {QStringLiteral("Bars"), 100.0,
         {QSizeF(100, 20), QRectF(4, 3, 24, 14), QRectF(87, 5.5, 9, 9), QStringLiteral("Bars")}},
        // 31 points of room: four characters and the ellipsis.
        {QStringLiteral("Text & Graph"), 60.0,
         {QSizeF(60, 20), QRectF(4, 3, 31, 14), QRectF(47, 5.5, 9, 9), QStringLiteral("Text…")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::rowMenuLayout(c.title, c.width, measure), c.expected) << c.title.toStdString();
    }
}

TEST_F(SettingsControls, RowMenuReadsAsItsLabelAndHighlightsOnlyWhenEnabled) {
    const ReducedMotion reduced;
    RowMenu free(QStringLiteral("Text & Graph"), std::nullopt, QStringLiteral("Display style"));
    RowMenu fixed(QStringLiteral("Text & Graph with a caption"), 60.0, QStringLiteral("Display style"));
    // With no width given, the menu is the layout's width rounded up. A fixed 60 shortens a longer
    // title with an ellipsis.
    EXPECT_EQ(free.width(), static_cast<int>(std::ceil(free.currentLayout().size.width())));
    EXPECT_EQ(fixed.width(), 60);
    EXPECT_TRUE(fixed.currentLayout().shownTitle.endsWith(QStringLiteral("…")));
    EXPECT_EQ(free.accessibleName(), QStringLiteral("Display style"));
    // The menu attached to the button is the item menu, and it shows its items' tooltips.
    EXPECT_EQ(free.menu(), free.itemMenu());
    EXPECT_TRUE(free.itemMenu()->toolTipsVisible());

    const Appearance appearance = appearanceOf(free.palette());
    hover(free);
    EXPECT_EQ(free.currentLook(), M::rowMenuLook(true, true, appearance));
    // Hovering a disabled menu leaves its background transparent and its text quaternary.
    fixed.setEnabled(false);
    hover(fixed);
    EXPECT_EQ(fixed.currentLook().background.alpha(), 0);
    EXPECT_EQ(fixed.currentLook().foreground, Design::Palette::quaternaryText(appearance));
}

// MARK: badge, caution, footnote, module label, backdrop

TEST_F(SettingsControls, BadgeAndCautionReadAsOneElement) {
    // The badge shows "Unavailable" and gives the reason as a tooltip. A reader hears a fuller
    // name with the reason as its value, as one element with no children.
    UnavailableBadge badge(QStringLiteral("No GPU statistics on this machine."));
    EXPECT_EQ(badge.label()->text(), QStringLiteral("Unavailable"));
    EXPECT_EQ(badge.toolTip(), QStringLiteral("No GPU statistics on this machine."));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&badge);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Not available on this computer"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("No GPU statistics on this machine."));
    EXPECT_EQ(face->childCount(), 0);

    // The caution's markup stays literal because its label is plain text. A reader hears it
    // prefixed with "Warning. ", as one element.
    SettingsCaution caution(QStringLiteral("Login item <b>refused</b>."));
    EXPECT_EQ(caution.label()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(caution.label()->wordWrap());
    EXPECT_EQ(caution.symbol()->name(), QStringLiteral("exclamationmark.triangle.fill"));
    face = QAccessible::queryAccessibleInterface(&caution);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Warning. Login item <b>refused</b>."));
    EXPECT_EQ(face->childCount(), 0);

    // The footnote wraps, shows its markup as written, and uses the secondary text colour of its
    // palette's appearance.
    SettingsFootnote footnote(QStringLiteral("Shown <i>as written</i>."));
    EXPECT_EQ(footnote.textFormat(), Qt::PlainText);
    EXPECT_TRUE(footnote.wordWrap());
    EXPECT_EQ(footnote.palette().color(QPalette::WindowText),
              Design::Palette::secondaryText(appearanceOf(footnote.palette())));
}

TEST_F(SettingsControls, ModuleLabelsShowTheModulesSymbolInItsMetricColour) {
    // For every panel module, the label shows its name and symbol, tinted with the metric colour
    // of the source it requires. A reader hears only the name.
    for (const PanelModule module : allCases<PanelModule>()) {
        SCOPED_TRACE(rawValue(module));
        ModuleLabel moduleLabel(module);
        const std::string_view text = label(module);
        EXPECT_EQ(moduleLabel.label()->text().toStdString(), text);
        EXPECT_EQ(moduleLabel.symbol()->name().toStdString(), symbolName(module));
        EXPECT_EQ(moduleLabel.tint(),
                  Design::Palette::metric(requiredSource(module), appearanceOf(moduleLabel.palette())));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&moduleLabel);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name).toStdString(), text);
        EXPECT_EQ(face->childCount(), 0);
    }
}

TEST_F(SettingsControls, GlassBackdropHasSquareCorners) {
    // A popover backdrop keeps its material and has a corner radius of 0.
    GlassBackdrop backdrop(GlassBackdropModel::Material::popover);
    EXPECT_EQ(backdrop.cornerRadius(), 0);
    EXPECT_EQ(backdrop.material(), GlassBackdropModel::Material::popover);
}

}  // namespace
}  // namespace corvane
