#pragma once

#include <optional>

#include <QRectF>
#include <QString>

#include "CorvaneKit/Model/MetricFailure.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetReadout.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// The header row of a widget module: the module's symbol in a column 12 wide,
// its title, a spacer of at least 8 and, at the trailing edge, the headline value
// or the failure's short label. An invisible strut one headline line high keeps
// the row that high whatever it shows, so a module does not change height when
// its reading fails or arrives. A screen reader hears one element: the title,
// and the value or "Unavailable. " and the failure's message.
struct DesktopWidgetHeaderRowModel {
    enum class Trailing { none, value, failureLabel };

    static constexpr qreal spacing = 6;
    static constexpr qreal symbolColumnWidth = 12;
    static constexpr qreal symbolSize = 10;
    static constexpr qreal minimumSpacer = 8;

    QString symbol;
    QString title;
    Trailing trailing = Trailing::none;
    QString trailingText;  // empty without a trailing text
    QString toolTip;       // the failure's help; empty with a reading
    QString accessibilityLabel;
    QString accessibilityValue;

    // With a failure the readout is the placeholder of the module, and the
    // failure decides the trailing text; without one the readout's value does.
    static DesktopWidgetHeaderRowModel make(const DesktopWidgetReadout& readout,
                                            const std::optional<MetricFailure>& failure);

    // The texts' measures: the title's, the headline value's (which is also the
    // strut's) and the caption's (the failure label).
    struct Measures {
        const TextMeasure& title;
        const TextMeasure& value;
        const TextMeasure& caption;
    };

    struct Layout {
        QRectF symbol;      // the symbol's square, centred in its column
        QRectF title;       // as high as the row
        QString titleText;  // elided at its end to fit
        QRectF trailing;    // as high as the row, at the trailing edge; empty without a text
        qreal height = 0;

        bool operator==(const Layout&) const = default;
    };

    Layout layout(qreal width, const Measures& measures) const;
    // The strut: one line of the headline value.
    static qreal strutHeight(const Measures& measures) { return measures.value.lineHeight(); }

    bool operator==(const DesktopWidgetHeaderRowModel&) const = default;
};

}  // namespace corvane
