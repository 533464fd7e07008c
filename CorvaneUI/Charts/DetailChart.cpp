/*
 * Connects a DetailChartModel to a Qt widget. The constructors and setters change the model's
 * series or the view context and then call refresh, which keeps one RollingText per header
 * callout, updates the accessible name and description, and fixes the widget's height. The layout
 * queries headerLayout, plotArea, footerArea and statisticsText are recomputed from the current
 * width and fresh font measures on every call. paintEvent uses them to draw the header, then the
 * plot with its labels, then the footer.
 */
#include "CorvaneUI/Charts/DetailChart.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "CorvaneUI/Design/StdText.h"

namespace corvane {

namespace {

// Measures holds references into these FontTextMeasure members, so a Measures value must not
// outlive the Faces it came from. Each caller here keeps the Faces on its own stack for the whole
// call.
struct Faces {
    FontTextMeasure title{Design::Text::sectionHeader()};
    FontTextMeasure micro{Design::Text::micro()};
    FontTextMeasure value{Design::Text::value()};
    DetailChartModel::Measures measures() const { return {title, micro, value}; }
};

// The values are in the order of the Metrics fields: ascent and descent for the title, micro and
// value fonts.
DetailChartModel::Metrics headerMetrics() {
    const QFontMetricsF t(Design::Text::sectionHeader());
    const QFontMetricsF m(Design::Text::micro());
    const QFontMetricsF v(Design::Text::value());
    return {t.ascent(), t.descent(), m.ascent(), m.descent(), v.ascent(), v.descent()};
}

// The height of one micro-font line. It sets the footer's height and the height of the bound and
// floor label rows.
qreal microLine() { return QFontMetricsF(Design::Text::micro()).height(); }

}  // namespace

// A single series is wrapped in a one-element vector, so both constructors share one path.
DetailChart::DetailChart(ChartSeries series, ChartSettings settings, qreal height, std::optional<std::string> title,
                         ViewContext context, QWidget* parent)
    : DetailChart(std::vector<ChartSeries>{std::move(series)}, settings, height, std::move(title), std::move(context),
                  parent) {}

DetailChart::DetailChart(std::vector<ChartSeries> series, ChartSettings settings, qreal height,
                         std::optional<std::string> title, ViewContext context, QWidget* parent)
    : QWidget(parent), model_{std::move(series), settings, height, std::move(title)}, context_(std::move(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget takes any offered width, but its height is fixed from the model. The refresh call
    // below builds the callout texts and sets that height before the first paint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

void DetailChart::setSeries(std::vector<ChartSeries> series) {
    model_.series = std::move(series);
    refresh();
}

void DetailChart::setContext(const ViewContext& context) {
    context_ = context;
    refresh();
}

void DetailChart::refresh() {
    // Each callout keeps its rolling text by position; a callout that appears shows
    // its value at once.
    const auto callouts = model_.callouts(context_.metricFormatter);
    // Resizing keeps the RollingText already at each index, destroys the ones past a shorter list,
    // and adds empty slots that the loop then fills.
    calloutValues_.resize(callouts.size());
    for (size_t i = 0; i < callouts.size(); ++i) {
        const QString value = qs(callouts[i].value);
        if (!calloutValues_[i]) calloutValues_[i] = std::make_unique<RollingText>(Design::Text::value(), this, value);
        else calloutValues_[i]->setText(value, context_.reduceMotion);
    }
    setAccessibleName(qs(model_.accessibilityLabel()));
    setAccessibleDescription(qs(model_.accessibilityValue(context_.metricFormatter)));
    // The height comes from sizeHint, which lays out the header at a fixed width of 300, so the
    // current width does not change it.
    setFixedHeight(sizeHint().height());
    updateGeometry();
    update();
}

// Recomputed on every call at the current width, with font measures and metrics taken fresh from
// the design fonts.
DetailChartModel::HeaderLayout DetailChart::headerLayout() const {
    const Faces faces;
    return model_.header(width(), faces.measures(), headerMetrics(), context_.metricFormatter);
}

// The plot spans the full width, starts one spacing below the header and is model_.height tall.
QRectF DetailChart::plotArea() const {
    return QRectF(0, headerLayout().height + DetailChartModel::spacing, width(), model_.height);
}

// The footer is one micro line high and sits one spacing below the plot's bottom.
QRectF DetailChart::footerArea() const {
    const QRectF plot = plotArea();
    return QRectF(0, plot.bottom() + DetailChartModel::spacing, width(), microLine());
}

std::string DetailChart::statisticsText() const {
    const Faces faces;
    return model_.statistics(width(), faces.micro, context_.metricFormatter);
}

QSize DetailChart::sizeHint() const {
    const Faces faces;
    const auto header = model_.header(300, faces.measures(), headerMetrics(), context_.metricFormatter);
    const qreal h = model_.totalHeight(header.height, microLine());
    // ceil rounds a fractional height up so the whole chart fits; for example, 87.3 becomes 88.
    return QSize(300, static_cast<int>(std::ceil(h)));
}

QSize DetailChart::minimumSizeHint() const { return QSize(40, sizeHint().height()); }

void DetailChart::paintEvent(QPaintEvent*) {
    const Appearance appearance = context_.appearance;
    const MetricFormatter& formatter = context_.metricFormatter;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Header.
    const auto header = headerLayout();
    if (header.titleRect) {
        painter.setFont(Design::Text::sectionHeader());
        painter.setPen(Design::Palette::secondaryText(appearance));
        painter.drawText(*header.titleRect, Qt::AlignLeft | Qt::AlignVCenter, header.titleText);
    }
    // Header callouts and calloutValues_ are paired by index. The guard skips drawing a value when
    // no RollingText exists at that index.
    for (size_t i = 0; i < header.callouts.size(); ++i) {
        const auto& placed = header.callouts[i];
        if (placed.dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(placed.callout.tint);
            painter.drawEllipse(*placed.dot);
        }
        if (placed.name) {
            painter.setFont(Design::Text::micro());
            painter.setPen(Design::Palette::secondaryText(appearance));
            painter.drawText(*placed.name, Qt::AlignLeft | Qt::AlignVCenter, qs(placed.callout.name));
        }
        painter.setPen(Design::Palette::primaryText(appearance));
        if (i < calloutValues_.size()) calloutValues_[i]->paint(painter, placed.value, Qt::AlignLeft);
    }

    // Plot with its overlays.
    const QRectF plot = plotArea();
    // The marks are computed in plot-local coordinates for plot.size(), so the painter is moved to
    // the plot's corner. It is restored before the labels, which use widget coordinates.
    painter.save();
    painter.translate(plot.topLeft());
    for (const PlotShape& shape : model_.marks(plot.size(), appearance)) shape.paint(painter);
    painter.restore();
    const qreal line = microLine();
    painter.setFont(Design::Text::micro());
    painter.setPen(Design::Palette::tertiaryText(appearance));
    if (const auto bound = model_.boundLabel(formatter)) {
        // The bound label sits boundLeading in from the plot's left edge and boundTop below its
        // top.
        const QRectF r(plot.left() + DetailChartModel::boundLeading, plot.top() + DetailChartModel::boundTop,
                       plot.width(), line);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, qs(*bound));
    }
    if (const auto floor = model_.floorLabel(formatter)) {
        // The floor label's row ends floorBottom above the plot's bottom edge.
        const QRectF r(plot.left() + DetailChartModel::boundLeading, plot.bottom() - DetailChartModel::floorBottom - line,
                       plot.width(), line);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, qs(*floor));
    }
    // With no samples in any series, the note is centred over the empty baseline.
    if (!model_.hasSamples()) painter.drawText(plot, Qt::AlignCenter, QString::fromUtf8(DetailChartModel::emptyNote));

    // Footer.
    const QRectF footer = footerArea();
    // The same footer rectangle is drawn twice: the window caption on the left and the statistics
    // on the right. statisticsText picks the tier that fits beside the caption.
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, qs(model_.windowCaption()));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, qs(statisticsText()));
}

}  // namespace corvane
