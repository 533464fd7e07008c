// The Appearance pane: what the "All Metrics" row and each family's cell show for
// a theme (Default, Custom, Mixed) as a table, then the pane offscreen over a real
// store: its pickers and switch write their settings, opening a palette stores
// nothing, a colour chosen in a palette (a preset, the editor, the eyedropper after
// the palette closed) is stored for the right families, the resets remove what
// they should, edits made elsewhere show, and pictures of the pane.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Fake/ScreenColorSamplerFake.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditor.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorRow.h"
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePane.h"
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPanes.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"

namespace corvane {
namespace {

using Design::Palette::SystemColor;

// The custom colour most cases store, so a check that finds it can tell a stored colour from a
// family's built-in one.
const ThemeColor plum(0.5, 0.2, 0.6);

// Starts from a default ThemeSettings and sets only the listed families through setColor, so every
// family not listed keeps what a fresh theme holds; the model table treats that fresh theme as "no
// colours".
ThemeSettings themeOf(std::initializer_list<std::pair<CollectorID, ThemeColor>> colors) {
    ThemeSettings theme;
    for (const auto& [id, color] : colors) theme.setColor(color, id);
    return theme;
}

// Sets every family at once through setAllColors; the table uses this as its "all nine alike"
// theme.
ThemeSettings allOf(ThemeColor color) {
    ThemeSettings theme;
    theme.setAllColors(color);
    return theme;
}

// MARK: the model

TEST(AppearancePaneModelTest, TheAllMetricsRowIsDefaultCustomOrMixed) {
    const Appearance light = Appearance::light;
    ThemeSettings eightOfNine = allOf(plum);
    // Clearing one family after setting all nine must be enough to turn the row to Mixed.
    eightOfNine.setColor(std::nullopt, CollectorID::system);
    ThemeSettings oneBlueApart = allOf(plum);
    // Blue differs by 0.0000001 and the table still expects Mixed, so the row tells apart colours
    // that close.
    oneBlueApart.setColor(ThemeColor(0.5, 0.2, 0.6000001), CollectorID::disk);
    ThemeSettings foreignKey = allOf(plum);
    // A key that is no CollectorID must not break uniformity: the table expects plain Custom in
    // plum for this theme.
    foreignKey.metrics["sparkles"] = ThemeColor(1, 1, 0);

    // The facts are label, symbol, current colour, showsSpectrum, isOverridden, status and
    // defaultTitle. The spectrum shows and the current colour stays primaryText whenever the
    // families don't share one colour. isOverridden is true once any family has a stored colour.
    // Only a partial or uneven theme gets the "Mixed" status.
    const struct {
        const char* name;
        ThemeSettings theme;
        ColorRowFacts facts;
    } cases[] = {
        {"no colours", {}, {"All Metrics", "circle.hexagongrid.fill", Design::Palette::primaryText(light), true, false, std::nullopt, "Use Defaults"}},
        {"one family", themeOf({{CollectorID::gpu, plum}}),
         {"All Metrics", "circle.hexagongrid.fill", Design::Palette::primaryText(light), true, true, "Mixed", "Use Defaults"}},
        {"eight of nine", eightOfNine,
         {"All Metrics", "circle.hexagongrid.fill", Design::Palette::primaryText(light), true, true, "Mixed", "Use Defaults"}},
        {"one blue apart", oneBlueApart,
         {"All Metrics", "circle.hexagongrid.fill", Design::Palette::primaryText(light), true, true, "Mixed", "Use Defaults"}},
        {"all nine alike", allOf(plum),
         {"All Metrics", "circle.hexagongrid.fill", toQColor(plum), false, true, std::nullopt, "Use Defaults"}},
        {"all nine and a stranger", foreignKey,
         {"All Metrics", "circle.hexagongrid.fill", toQColor(plum), false, true, std::nullopt, "Use Defaults"}},
    };
    // Each whole ColorRowFacts is compared, and the case name is streamed so a failure says which
    // row broke.
    for (const auto& c : cases) EXPECT_EQ(AppearancePaneModel::allMetrics(c.theme, light), c.facts) << c.name;

    // chipValue follows from the facts: nothing stored gives Default, one shared colour gives
    // Custom, anything partial gives Mixed. With nothing stored there is no caption.
    EXPECT_EQ(ColorRowModel::chipValue(AppearancePaneModel::allMetrics({}, light)), "Default");
    EXPECT_EQ(ColorRowModel::caption(AppearancePaneModel::allMetrics({}, light)), std::nullopt);
    EXPECT_EQ(ColorRowModel::chipValue(AppearancePaneModel::allMetrics(allOf(plum), light)), "Custom");
    EXPECT_EQ(ColorRowModel::chipValue(AppearancePaneModel::allMetrics(themeOf({{CollectorID::cpu, plum}}), light)), "Mixed");
    EXPECT_EQ(ColorRowModel::chipLabel(AppearancePaneModel::allMetrics({}, light)), "All Metrics colour");
    // With nothing stored, the current colour follows the appearance it is asked for.
    EXPECT_EQ(AppearancePaneModel::allMetrics({}, Appearance::dark).current, Design::Palette::primaryText(Appearance::dark));
}

TEST(AppearancePaneModelTest, AFamilysCellShowsItsOwnColourOrItsBuiltInOne) {
    // Only network is stored, so every other family must fall back to its built-in colour for each
    // appearance.
    const ThemeSettings theme = themeOf({{CollectorID::network, plum}});
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        for (const CollectorID id : allCases<CollectorID>()) {
            const ColorRowFacts facts = AppearancePaneModel::family(id, theme, appearance);
            const bool custom = id == CollectorID::network;
            EXPECT_EQ(facts.label, label(id));
            EXPECT_EQ(facts.symbol, symbolName(id));
            EXPECT_EQ(facts.current, custom ? toQColor(plum) : Design::Palette::defaultMetric(id, appearance)) << rawValue(id);
            EXPECT_FALSE(facts.showsSpectrum);
            EXPECT_EQ(facts.isOverridden, custom);
            EXPECT_EQ(facts.status, std::nullopt);
            EXPECT_EQ(facts.defaultTitle, "Use Default");
            EXPECT_EQ(ColorRowModel::chipValue(facts), custom ? "Custom" : "Default");
            EXPECT_EQ(ColorRowModel::chipLabel(facts), std::string(label(id)) + " colour");
        }
    }
    // The label need not match the id's name: power shows as "Battery".
    EXPECT_EQ(AppearancePaneModel::family(CollectorID::power, {}, Appearance::light).label, "Battery");
}

TEST(AppearancePaneModelTest, TheHistoryPickerOffersFiveDurations) {
    // Seconds with their labels; the vectors are compared whole, so the order of the choices
    // counts too.
    const std::vector<AppearancePaneModel::DurationChoice> expected{
        {60, "1 minute"}, {300, "5 minutes"}, {600, "10 minutes"}, {1800, "30 minutes"}, {3600, "1 hour"}};
    EXPECT_EQ(AppearancePaneModel::durationChoices(), expected);
}

// MARK: the pane

class AppearancePaneTest : public ::testing::Test {
protected:
    // Every pane test gets a fresh pane over the fixture's own store.
    void SetUp() override { build(); }

    void build() {
        // The fake sampler goes in the context, so the eyedropper answers from the test and not
        // from the screen.
        pane = std::make_unique<AppearancePane>(SettingsPaneContext{.settings = rig.store.get(), .colorSampler = &sampler});
        // Lets show() lay the pane out without a visible window; the fixed size keeps the chip
        // positions the picture test reads independent of the screen.
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        pane->resize(560, 620);
        pane->show();
    }

    // Runs the store's deliveries and Qt's own deferred work (closed palettes go).
    void settle() {
        rig.deliver();
        // A closed palette is only destroyed by its deferred delete. Without this flush,
        // button()->palette() would still point at it after close().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename W>
    W* control(const char* name) {
        // The child is found by object name. The failure is only reported, and nullptr is
        // returned, so callers must stop on it themselves.
        W* found = pane->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Returns a reference into the store, so each call sees the theme as of the last delivery.
    const ThemeSettings& theme() const { return rig.store->settings().theme; }

    testing::SettingsStoreRig rig;
    ScreenColorSamplerFake sampler;
    std::unique_ptr<AppearancePane> pane;
};

TEST_F(AppearancePaneTest, TheFactoryBuildsThisPaneForItsTab) {
    // This context has no colour sampler; only the type of the built pane is checked.
    auto built = SettingsPanes::make(SettingsTab::appearance, SettingsPaneContext{.settings = rig.store.get()});
    EXPECT_NE(dynamic_cast<AppearancePane*>(built.get()), nullptr);
}

TEST_F(AppearancePaneTest, ThePickersAndTheSwitchWriteTheirSettings) {
    auto* themePicker = control<QComboBox>("appearance");
    auto* style = control<QComboBox>("chartStyle");
    auto* history = control<QComboBox>("historyDuration");
    auto* daily = control<QCheckBox>("showsHistoryChart");
    // control() only records a missing child, so the test stops here before it dereferences one.
    ASSERT_TRUE(themePicker && style && history && daily);

    EXPECT_EQ(themePicker->count(), 3);
    EXPECT_EQ(themePicker->itemText(0), QStringLiteral("Match System"));
    // Index 2 is dark. The store is read with no settle in between, so the combo's change reaches
    // the store at once.
    themePicker->setCurrentIndex(2);
    EXPECT_EQ(rig.store->settings().general.appearance, AppearanceMode::dark);

    EXPECT_EQ(style->itemText(2), QStringLiteral("Bars"));
    style->setCurrentIndex(2);
    EXPECT_EQ(rig.store->settings().charts.style, ChartStyle::bars);

    ASSERT_EQ(history->count(), 5);
    EXPECT_EQ(history->itemText(4), QStringLiteral("1 hour"));
    history->setCurrentIndex(4);
    EXPECT_EQ(rig.store->settings().charts.historyDuration, 3600);

    // The switch is compared with its starting value, so the test holds whatever the default is.
    const bool before = rig.store->settings().panel.showsHistoryChart;
    daily->click();
    EXPECT_EQ(rig.store->settings().panel.showsHistoryChart, !before);

    // A stored duration the picker does not offer matches no row.
    rig.store->update([](Settings& s) { s.charts.historyDuration = 120; });
    settle();
    // The combo shows no selection (-1), and the stored 120 is left as it is, not replaced by an
    // offered value.
    EXPECT_EQ(history->currentIndex(), -1);
    EXPECT_EQ(rig.store->settings().charts.historyDuration, 120);
}

TEST_F(AppearancePaneTest, OpeningAPaletteAndClosingItStoresNothing) {
    // Memory gets a stored colour, so rows both with and without one are opened below.
    rig.store->update([](Settings& s) { s.theme.setColor(ThemeColor(0.3, 0.7, 0.1), CollectorID::memory); });
    settle();
    // Any write to the store would raise the revision, so an equal revision at the end shows
    // nothing was stored.
    const uint64_t revision = rig.store->revision();
    // The shared row, a family with its own colour and a family without one.
    for (ColorRow* row : {pane->allMetricsRow(), pane->familyCell(CollectorID::memory), pane->familyCell(CollectorID::cpu)}) {
        ColorPalette* palette = row->button()->openPalette();
        ASSERT_NE(palette, nullptr);
        palette->close();
        settle();
        // After settle destroys the palette, the button no longer holds it.
        EXPECT_EQ(row->button()->palette(), nullptr);
    }
    EXPECT_EQ(rig.store->revision(), revision);
}

TEST_F(AppearancePaneTest, AllMetricsStoresOneColourForEveryFamilyAndItsResetEmptiesTheMap) {
    ColorRow* all = pane->allMetricsRow();
    EXPECT_TRUE(all->facts().showsSpectrum);
    EXPECT_EQ(all->button()->accessibleName(), QStringLiteral("All Metrics colour"));

    ColorPalette* palette = all->button()->openPalette();
    ASSERT_EQ(palette->resetButton(), nullptr);  // nothing stored yet
    palette->presetButtons().at(1)->click();      // Orange
    settle();
    // The light orange, matching the appearance the other checks use; the optional is compared
    // directly and dereferenced for the cells below.
    const auto orange = toThemeColor(Design::Palette::systemColor(SystemColor::orange, Appearance::light));
    EXPECT_EQ(theme().uniformColor(), orange);
    EXPECT_EQ(all->button()->palette(), nullptr);  // a preset closes the palette
    EXPECT_FALSE(all->facts().showsSpectrum);
    EXPECT_EQ(all->label()->caption()->text(), QStringLiteral("Custom"));
    QAccessibleInterface* chip = QAccessible::queryAccessibleInterface(all->button());
    EXPECT_EQ(chip->text(QAccessible::Value), QStringLiteral("Custom"));
    // The one colour is shown in every family's cell.
    for (const CollectorID id : allCases<CollectorID>()) EXPECT_EQ(pane->familyCell(id)->facts().current, toQColor(*orange));

    // One family apart: mixed.
    pane->familyCell(CollectorID::disk)->button()->openPalette()->presetButtons().at(0)->click();
    settle();
    EXPECT_TRUE(all->facts().showsSpectrum);
    EXPECT_EQ(all->label()->caption()->text(), QStringLiteral("Mixed"));
    EXPECT_EQ(chip->text(QAccessible::Value), QStringLiteral("Mixed"));

    ColorPalette* again = all->button()->openPalette();
    // A reset button appears once anything is stored, with the plural title from the model.
    ASSERT_NE(again->resetButton(), nullptr);
    EXPECT_EQ(again->resetButton()->text(), QStringLiteral("Use Defaults"));
    again->resetButton()->click();
    settle();
    // The shared reset clears the whole map, not only the family that differs.
    EXPECT_TRUE(theme().metrics.empty());
    // With no status left, the caption is hidden rather than left showing an old word.
    EXPECT_FALSE(all->label()->caption()->isVisible());
    EXPECT_EQ(chip->text(QAccessible::Value), QStringLiteral("Default"));
}

TEST_F(AppearancePaneTest, AFamilysResetRemovesOnlyItsOwnColour) {
    // Two families are stored, so resetting one can be seen to spare the other.
    rig.store->update([](Settings& s) {
        s.theme.setColor(plum, CollectorID::cpu);
        s.theme.setColor(plum, CollectorID::gpu);
    });
    settle();
    ColorRow* cpu = pane->familyCell(CollectorID::cpu);
    EXPECT_EQ(cpu->facts().current, toQColor(plum));
    ColorPalette* palette = cpu->button()->openPalette();
    ASSERT_NE(palette->resetButton(), nullptr);
    EXPECT_EQ(palette->resetButton()->text(), QStringLiteral("Use Default"));
    palette->resetButton()->click();
    settle();
    EXPECT_EQ(theme().color(CollectorID::cpu), std::nullopt);
    EXPECT_EQ(theme().color(CollectorID::gpu), plum);
    // With its colour removed, the cell falls back to the light built-in cpu colour.
    EXPECT_EQ(cpu->facts().current, Design::Palette::defaultMetric(CollectorID::cpu, Appearance::light));
}

TEST_F(AppearancePaneTest, TheEditorStoresForItsFamilyAndAnOpenPaletteFollowsTheStore) {
    ColorRow* thermal = pane->familyCell(CollectorID::thermal);
    ColorPalette* palette = thermal->button()->openPalette();
    QLineEdit* hex = palette->editor()->hexField();
    hex->setText(QStringLiteral("#336699"));
    // Typing alone stores nothing; commitHex is what writes the field's value.
    palette->editor()->commitHex();
    settle();
    EXPECT_EQ(hexString(*theme().color(CollectorID::thermal)), "#336699");
    // Only thermal gained a colour.
    EXPECT_EQ(theme().metrics.size(), 1u);
    EXPECT_EQ(thermal->button()->palette(), palette);  // the editor leaves it open

    // Stored elsewhere while open: the editor moves there.
    rig.store->update([](Settings& s) { s.theme.setColor(ThemeColor(1, 0, 0), CollectorID::thermal); });
    settle();
    // The field shows the stored red as upper-case hex.
    EXPECT_EQ(hex->text(), QStringLiteral("#FF0000"));
    palette->close();
    settle();
}

TEST_F(AppearancePaneTest, AColourPickedAfterThePaletteClosedIsStoredForItsFamily) {
    ColorRow* gpu = pane->familyCell(CollectorID::gpu);
    ColorPalette* palette = gpu->button()->openPalette();
    palette->editor()->sampleButton()->click();
    settle();
    EXPECT_EQ(gpu->button()->palette(), nullptr);  // closed for the screen to be free
    ASSERT_TRUE(sampler.isSampling());
    // Hands the pending sample its colour; the test stops if the fake does not take the answer.
    ASSERT_TRUE(sampler.answer(ThemeColor(0.1, 0.8, 0.3)));
    settle();
    ASSERT_TRUE(theme().color(CollectorID::gpu).has_value());
    // Compared through ColorPaletteModel::differs instead of ==, so a stored colour within that
    // model's tolerance passes.
    EXPECT_FALSE(ColorPaletteModel::differs(*theme().color(CollectorID::gpu), ThemeColor(0.1, 0.8, 0.3)));
    EXPECT_EQ(theme().metrics.size(), 1u);
    EXPECT_EQ(gpu->facts().isOverridden, true);
}

TEST_F(AppearancePaneTest, ThePaneIsDrawnWithTheStoredAndBuiltInColours) {
    // Magenta on disk, so a pixel can be told from any built-in colour the test also checks.
    rig.store->update([](Settings& s) { s.theme.setColor(ThemeColor(1, 0, 1), CollectorID::disk); });
    settle();
    for (const qreal scale : {1.0, 2.0}) {
        // The image is sized in device pixels. The pixel ratio makes render() draw in logical
        // coordinates, so the pane looks the same at 1x and 2x, only finer.
        QImage image(pane->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        // A white fill gives the premultiplied image known pixels wherever the pane draws nothing.
        image.fill(Qt::white);
        pane->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // A picture is written only when the variable names a folder, one file per scale.
        if (const char* folder = std::getenv("CORVANE_SETTINGS_PICTURES"))
            image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/appearance-pane@%1x.png").arg(int(scale)));
        // The disk chip's swatch shows magenta at its centre.
        SwatchButton* chip = pane->familyCell(CollectorID::disk)->button();
        // The point lies 10 logical pixels inside the chip's swatch, mapped into pane coordinates,
        // then multiplied by the scale. At 2x a logical (100, 50) is read at pixel (200, 100).
        const QPoint centre = chip->mapTo(pane.get(), QPoint(int(ColorRowModel::chipHorizontal + 10), int(ColorRowModel::chipVertical + 10)));
        EXPECT_EQ(image.pixelColor(QPointF(centre * scale).toPoint()), QColor(255, 0, 255));
        // The cpu chip shows its built-in blue.
        SwatchButton* cpu = pane->familyCell(CollectorID::cpu)->button();
        const QPoint blue = cpu->mapTo(pane.get(), QPoint(int(ColorRowModel::chipHorizontal + 10), int(ColorRowModel::chipVertical + 10)));
        // cpu has nothing stored, so its swatch shows the light built-in colour.
        EXPECT_EQ(image.pixelColor(QPointF(blue * scale).toPoint()), Design::Palette::defaultMetric(CollectorID::cpu, Appearance::light));
    }
}

}  // namespace
}  // namespace corvane
