// The seven tabs as values: their names, symbols, the sections their Restore
// Defaults resets, the sidebar's groups and texts, and the tab an environment
// value names.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"
#include "CorvaneUI/SettingsWindow/SettingsTab.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowController.h"
#include "tests/Support/EnvironmentVariable.h"

namespace corvane {
namespace {

using testing::EnvironmentVariable;

using Section = SettingsStore::SettingsSection;

// One table row per tab, in sidebar order. A single loop can then match `allCases`, the raw-value
// round trip, the label, symbol, sections and divider against both the tab helpers and the sidebar
// row at the same index.
TEST(SettingsTab, EveryTabInSidebarOrderWithItsNamesSymbolSectionsAndGroup) {
    struct Case {
        SettingsTab tab;
        const char* raw;
        const char* label;
        const char* symbol;
        // The whole vector is compared, so order counts: Appearance resets theme before charts,
        // and About resets nothing.
        std::vector<Section> sections;
        // True on Menu Bar, Appearance and About, which splits the seven tabs into four sidebar
        // groups.
        bool dividerAbove;
    };
    const Case cases[] = {
        {SettingsTab::general, "general", "General", "gearshape", {Section::general}, false},
        {SettingsTab::menuBar, "menuBar", "Menu Bar", "menubar.rectangle", {Section::menuBar}, true},
        {SettingsTab::desktopWidget, "desktopWidget", "Desktop Widget", "macwindow.on.rectangle",
         {Section::desktopWidget}, false},
        {SettingsTab::notifications, "notifications", "Notifications", "bell.badge", {Section::notifications}, false},
        {SettingsTab::appearance, "appearance", "Appearance", "paintpalette", {Section::theme, Section::charts}, true},
        {SettingsTab::shortcuts, "shortcuts", "Shortcuts", "keyboard", {Section::shortcuts}, false},
        {SettingsTab::about, "about", "About", "info.circle", {}, true},
    };
    const auto tabs = allCases<SettingsTab>();
    // Both sizes are asserted before the loop, because `tabs[i]` or `rows[i]` on a shorter list
    // would read out of range rather than fail cleanly.
    ASSERT_EQ(tabs.size(), std::size(cases));
    const auto rows = SettingsSidebar::rows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Every failure in this pass is tagged with the tab's raw value, so a mismatch names its
        // tab.
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(tabs[i], c.tab) << "sidebar order";
        EXPECT_EQ(rawValue(c.tab), c.raw);
        // The same string is parsed back, so `rawValue` and `fromRawValue` must be inverses for
        // each tab.
        EXPECT_EQ(fromRawValue<SettingsTab>(c.raw), c.tab);
        EXPECT_EQ(label(c.tab), c.label);
        EXPECT_EQ(SettingsTabs::symbolName(c.tab), c.symbol);
        // The symbol-name check above could pass with a name the provider does not have, so the
        // provider is asked directly.
        EXPECT_TRUE(SymbolProvider::contains(QString::fromLatin1(c.symbol))) << "the sidebar would show no symbol";
        EXPECT_EQ(SettingsTabs::sections(c.tab), c.sections);
        EXPECT_EQ(SettingsTabs::hasDividerAbove(c.tab), c.dividerAbove);

        // The sidebar's row says the same, and what a screen reader hears.
        const SettingsSidebar::Row& row = rows[i];
        EXPECT_EQ(row.tab, c.tab);
        EXPECT_EQ(row.label, QString::fromUtf8(c.label));
        EXPECT_EQ(row.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(row.dividerAbove, c.dividerAbove);
        // The hint is built from the label; for the Menu Bar row it must read "Show Menu Bar
        // settings".
        EXPECT_EQ(row.hint, QStringLiteral("Show %1 settings").arg(QString::fromUtf8(c.label)));
    }
}

TEST(SettingsTab, OnlyTheSelectedRowIsFilledAndItsTextStandsOnTheFill) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        // Only the alpha is checked, so an unselected row may have any colour as long as it draws
        // nothing.
        EXPECT_EQ(SettingsSidebar::rowFill(false, appearance).alpha(), 0);
        EXPECT_EQ(SettingsSidebar::rowFill(true, appearance), Design::Palette::accent(appearance));
        EXPECT_EQ(SettingsSidebar::rowText(false, appearance), Design::Palette::primaryText(appearance));
        // White on the accent in both appearances, so it reads on the fill.
        EXPECT_EQ(SettingsSidebar::rowText(true, appearance), QColor(Qt::white));
    }
}

// Restores an environment variable as it was, whatever the test did with it.
TEST(SettingsTab, TheEnvironmentNamesATabByItsExactRawValue) {
    struct Case {
        const char* value;  // none: unset
        std::optional<SettingsTab> named;
    };
    // Only an exact, case-sensitive raw value names a tab; every near miss, the empty string and
    // an unset variable expect none.
    const Case cases[] = {
        {"notifications", SettingsTab::notifications},
        {"appearance", SettingsTab::appearance},
        {"about", SettingsTab::about},
        {"Notifications", std::nullopt},   // case matters
        {"panel", std::nullopt},           // not a tab
        {"menu-bar", std::nullopt},        // a label-like spelling is not the raw value
        {" general", std::nullopt},        // no trimming
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    // Set anew on each pass, so each case starts from the value the table gives.
    EnvironmentVariable variable(SettingsWindowController::tabVariable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : std::string("unset"));
        // The string is first parsed directly, then set in the real environment for `firstTab` to
        // read, so both paths must agree.
        EXPECT_EQ(SettingsTabs::fromEnvironment(c.value), c.named);
        variable.set(c.value);
        // Any value that names no tab falls back to General: "panel" gives none, and `value_or`
        // yields `general`.
        EXPECT_EQ(SettingsWindowController::firstTab(), c.named.value_or(SettingsTab::general));
    }
}

}  // namespace
}  // namespace corvane
