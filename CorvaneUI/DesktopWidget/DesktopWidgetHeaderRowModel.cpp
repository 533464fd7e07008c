/*
 * Builds a header row model from a module's readout and optional failure, and lays the row out for
 * a width. The layout sets the row's height from the symbol, the title and the value strut, places
 * the symbol in its column, pins the trailing text to the right edge and elides the title into
 * whatever room remains.
 */
#include "CorvaneUI/DesktopWidget/DesktopWidgetHeaderRowModel.h"

#include <algorithm>
#include <string_view>

#include "CorvaneUI/DesktopWidget/FailureHelp.h"
#include "CorvaneUI/Design/UnavailableNoteText.h"

namespace corvane {

DesktopWidgetHeaderRowModel DesktopWidgetHeaderRowModel::make(const DesktopWidgetReadout& readout,
                                                              const std::optional<MetricFailure>& failure) {
    DesktopWidgetHeaderRowModel m;
    m.symbol = QString::fromStdString(readout.symbol);
    m.title = QString::fromStdString(readout.title);
    m.accessibilityLabel = m.title;
    // The tooltip comes from FailureHelp for the optional failure, with or without one.
    m.toolTip = FailureHelp::toolTip(failure);
    // A failure wins even when the readout also carries a value.
    if (failure) {
        m.trailing = Trailing::failureLabel;
        const std::string_view label = failure->shortLabel();
        m.trailingText = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
        m.accessibilityValue = UnavailableNoteText::accessibilityLabel(*failure);
    } else if (readout.value) {
        m.trailing = Trailing::value;
        m.trailingText = QString::fromStdString(*readout.value);
        m.accessibilityValue = m.trailingText;
    }
    // With neither a failure nor a value the trailing kind stays none and the trailing text empty.
    return m;
}

DesktopWidgetHeaderRowModel::Layout DesktopWidgetHeaderRowModel::layout(qreal width, const Measures& measures) const {
    Layout l;
    // The strut keeps the height at least one headline line whatever is shown; a failure label can
    // only raise it further.
    l.height = std::max({symbolSize, measures.title.lineHeight(), strutHeight(measures)});
    if (trailing == Trailing::failureLabel) l.height = std::max(l.height, measures.caption.lineHeight());

    // Centred vertically in the row: a row 16 high puts the 10-high symbol at y 3.
    l.symbol = QRectF(0, (l.height - symbolSize) / 2, symbolColumnWidth, symbolSize);
    const qreal titleLeft = symbolColumnWidth + spacing;
    // After the title: the spacer and the zero-wide strut, each with the row's
    // spacing before it, and one more spacing before a trailing text.
    qreal trailingWidth = 0;
    // With spacing 6 and spacer 8 the gap is 20, and 26 once a trailing text follows.
    qreal gap = spacing + minimumSpacer + spacing;
    if (trailing != Trailing::none) {
        const TextMeasure& measure = trailing == Trailing::value ? measures.value : measures.caption;
        trailingWidth = measure.width(trailingText);
        gap += spacing;
        l.trailing = QRectF(width - trailingWidth, 0, trailingWidth, l.height);
    }
    // At width 200 with a trailing text 40 wide: 200 - 18 - 26 - 40 leaves 116 for the title,
    // never less than 0.
    const qreal titleRoom = std::max<qreal>(0, width - titleLeft - gap - trailingWidth);
    l.titleText = measures.title.elided(title, titleRoom);
    l.title = QRectF(titleLeft, 0, std::min(measures.title.width(l.titleText), titleRoom), l.height);
    return l;
}

}  // namespace corvane
