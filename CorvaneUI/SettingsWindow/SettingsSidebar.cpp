/*
 * Turns each tab's metadata into the values a sidebar row shows. Each Row combines the label, the
 * symbol name, the divider flag and the screen-reader hint. rows() builds one Row per tab, in the
 * order allCases yields. The colour helpers choose by selection state and appearance.
 */
#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"

namespace corvane::SettingsSidebar {

namespace {

QString text(std::string_view value) {
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

}  // namespace

QString label(SettingsTab tab) { return text(corvane::label(tab)); }

// For the Menu Bar tab this gives "Show Menu Bar settings".
QString hint(SettingsTab tab) { return QStringLiteral("Show %1 settings").arg(label(tab)); }

Row row(SettingsTab tab) {
    return Row{.tab = tab,
               .dividerAbove = SettingsTabs::hasDividerAbove(tab),
               .label = label(tab),
               .symbol = text(SettingsTabs::symbolName(tab)),
               .hint = hint(tab)};
}

std::vector<Row> rows() {
    std::vector<Row> result;
    for (const SettingsTab tab : allCases<SettingsTab>()) result.push_back(row(tab));
    return result;
}

QColor rowText(bool selected, Appearance appearance) {
    // On the selection fill the text is white in both appearances, as the
    // desktop's highlighted text is.
    return selected ? QColor(Qt::white) : Design::Palette::primaryText(appearance);
}

QColor rowFill(bool selected, Appearance appearance) {
    // Transparent when not selected, so a fill leaves the background visible.
    return selected ? Design::Palette::accent(appearance) : QColor(Qt::transparent);
}

}  // namespace corvane::SettingsSidebar
