/*
 * Builds a section header's model from a module and its summary, and places that model's parts at
 * a given width. make() copies the summary's optional texts across and derives the chevron angle,
 * the accessibility strings and the caption's accessibility flag from the collapsed flag and from
 * what the summary holds. layout() places the chevron, icon and title from the left, and the
 * caption, value and symbol from the right, so the title gets only the room the value group
 * leaves.
 */
#include "CorvaneUI/Panel/PanelModuleHeaderModel.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

PanelModuleHeaderModel PanelModuleHeaderModel::make(PanelModule module, const PanelSummary& summary, bool isCollapsed,
                                                    qreal captionColumnWidth) {
    PanelModuleHeaderModel m;
    m.title = QString::fromUtf8(label(module).data(), static_cast<qsizetype>(label(module).size()));
    // The summary's own icon wins; otherwise the module's symbol name is used.
    const std::string iconName = summary.icon ? *summary.icon : std::string(symbolName(module));
    m.icon = QString::fromStdString(iconName);
    m.isExpanded = !isCollapsed;
    m.chevronAngle = isCollapsed ? 0 : 90;
    if (summary.value) m.value = QString::fromStdString(*summary.value);
    m.emphasis = summary.emphasis;
    if (summary.symbol) m.symbol = QString::fromStdString(*summary.symbol);
    m.captionColumnWidth = captionColumnWidth;
    if (summary.caption) m.caption = QString::fromStdString(*summary.caption);
    // A summary without a caption leaves the caption empty and hides it from accessibility; any
    // caption, even an empty string, stays visible to it.
    m.captionHiddenFromAccessibility = !summary.caption.has_value();
    m.accessibilityLabel = m.title;
    m.accessibilityValue = m.value.value_or(QString());
    m.accessibilityHint = isCollapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse");
    return m;
}

PanelModuleHeaderModel::Layout PanelModuleHeaderModel::layout(qreal width, const Measures& measures) const {
    Layout l;
    // A measurement emphasis sets the value in the headline style and any other emphasis in the
    // value style, so both the value's width and the header's height depend on it.
    const TextMeasure& valueMeasure = emphasis == PanelSummary::Emphasis::measurement ? measures.headline : measures.value;
    const qreal titleHeight = measures.title.lineHeight();
    qreal height = titleHeight;
    if (value) height = std::max(height, valueMeasure.lineHeight());
    // The header is as tall as the taller of the title and value lines, rounded up: a title line
    // of 15.2 and a value line of 17.4 give 18.
    l.height = std::ceil(height);
    const auto centred = [&](qreal x, qreal w, qreal h) { return QRectF(x, (l.height - h) / 2, w, h); };

    // Padding 14, chevron 8 and spacing 8 put the icon column at 30; its 16 plus 8 more start the
    // title at 54.
    qreal x = horizontalPadding;
    l.chevron = centred(x, chevronWidth, chevronWidth);
    x += chevronWidth + spacing;
    const qreal iconSide = Design::Text::sectionHeaderStyle.size;
    l.icon = QRectF(x + (iconWidth - iconSide) / 2, (l.height - iconSide) / 2, iconSide, iconSide);
    x += iconWidth + spacing;
    const qreal titleLeft = x;

    // The value group, from the right edge inwards.
    qreal right = width - horizontalPadding;
    qreal groupLeft = right;
    if (value) {
        // The caption column is reserved whenever its width is positive and there is a value,
        // whether or not this header has caption text.
        if (captionColumnWidth > 0) {
            l.caption = centred(right - captionColumnWidth, captionColumnWidth, measures.caption.lineHeight());
            right -= captionColumnWidth + valueSpacing;
        }
        // At width 300 with a caption column of 40, right is 286, then 242 after the caption and
        // its 4; a 37.3-wide value rounds to 38 and spans 204 to 242.
        const qreal valueWidth = std::ceil(valueMeasure.width(*value));
        l.value = centred(right - valueWidth, valueWidth, valueMeasure.lineHeight());
        groupLeft = l.value.left();
        if (symbol) {
            const qreal side = Design::Text::captionSize;
            l.symbol = centred(groupLeft - valueSpacing - side, side, side);
            groupLeft = l.symbol.left();
        }
    }
    // The title takes what is left before the spacer (at least 6, plus the stack's 8
    // on each side of it when a value follows).
    const qreal titleRight = value ? groupLeft - spacing - minimumGap - spacing : right - spacing - minimumGap;
    // The title keeps its natural width, rounded up, when it fits, and is cut down otherwise,
    // never below 0: with the group at 204 it may end at 182, so at most 128 wide.
    const qreal titleWidth = std::min(std::ceil(measures.title.width(title)), std::max<qreal>(0, titleRight - titleLeft));
    l.title = centred(titleLeft, titleWidth, titleHeight);
    // The highlight is inset 6 on each side over the full height, and is clamped to 0 wide in a
    // header narrower than 12.
    l.highlight = QRectF(highlightInset, 0, std::max<qreal>(0, width - 2 * highlightInset), l.height);
    return l;
}

}  // namespace corvane
