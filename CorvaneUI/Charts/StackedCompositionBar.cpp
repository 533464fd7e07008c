/*
 * Draws one composition bar from its CompositionBarModel. The constructor and both setters store
 * their input and call refresh, which republishes the accessible name and description, tells the
 * layout the height may have changed and schedules a repaint. The height follows the width:
 * heightForWidth adds the legend's height for the form the model picks at that width, resizeEvent
 * fixes the widget to that height, and paintEvent draws the bar shapes, then each legend entry in
 * that same form below the bar. Every call that measures builds its own LegendFaces, so layout and
 * painting measure with the fonts the text is drawn in.
 */
#include "CorvaneUI/Charts/StackedCompositionBar.h"

#include <cmath>

#include <QPainter>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

namespace {

// The font of legend values, used both to measure them and to paint them, so the measured widths
// match the drawn text.
QFont valueFont() { return Design::Text::font(Design::Text::Style{9, Design::Text::Weight::regular, true}); }

// Text measures for the two legend fonts, made fresh wherever a legend form or height is worked
// out; measures() hands both to the model as one value.
struct LegendFaces {
    FontTextMeasure caption{Design::Text::caption()};
    FontTextMeasure micro{valueFont()};
    CompositionBarModel::Measures measures() const { return {caption, micro}; }
};

}  // namespace

StackedCompositionBar::StackedCompositionBar(std::vector<CompositionSegment> segments, ChartValueFormat format,
                                             std::string title, qreal barHeight, bool showsLegend,
                                             ViewContext context, QWidget* parent)
    : QWidget(parent),
      model_{std::move(segments), format, std::move(title)},
      barHeight_(barHeight),
      showsLegend_(showsLegend),
      context_(std::move(context)) {
    // The parent shows through around the bar and the legend chips.
    setAttribute(Qt::WA_TranslucentBackground);
    // Width stretches with the layout while height is fixed, and the height-for-width flag makes
    // layouts ask heightForWidth.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Sets the accessibility texts from the first model before the widget is ever shown.
    refresh();
}

void StackedCompositionBar::setSegments(std::vector<CompositionSegment> segments) {
    model_.segments = std::move(segments);
    refresh();
}

void StackedCompositionBar::setContext(const ViewContext& context) {
    context_ = context;
    refresh();
}

// Called after any change to segments or context, because both can change the spoken value and the
// legend's height.
void StackedCompositionBar::refresh() {
    setAccessibleName(QString::fromStdString(model_.accessibilityTitle));
    setAccessibleDescription(QString::fromStdString(model_.accessibilityValue(context_.metricFormatter)));
    updateGeometry();
    update();
}

// The form depends on the current width, the fonts and the context's formatter, so it is worked
// out on each call.
CompositionBarModel::LegendForm StackedCompositionBar::legendForm() const {
    const LegendFaces faces;
    return model_.legendForm(width(), faces.measures(), context_.metricFormatter);
}

qreal StackedCompositionBar::legendTop() const { return barHeight_ + CompositionBarModel::legendGap; }

// Example: with a bar of 8, a legend gap of 6 and a legend 20.3 high, h is 34.3 and the widget
// asks for 35; without a legend it stays 8.
int StackedCompositionBar::heightForWidth(int w) const {
    qreal h = barHeight_;
    if (showsLegend_) {
        const LegendFaces faces;
        const auto form = model_.legendForm(w, faces.measures(), context_.metricFormatter);
        h += CompositionBarModel::legendGap + model_.legendHeight(form, faces.measures());
    }
    return static_cast<int>(std::ceil(h));
}

// Before the first layout the width is 0, so 300 stands in both as the preferred width and as the
// width the height is worked out for.
QSize StackedCompositionBar::sizeHint() const { return QSize(300, heightForWidth(width() > 0 ? width() : 300)); }

void StackedCompositionBar::resizeEvent(QResizeEvent*) {
    // The legend form, and so the height, follows the width.
    const int wanted = heightForWidth(width());
    // Only a real change calls setFixedHeight, so a resize that already has the right height does
    // not start another one.
    if (wanted != height()) setFixedHeight(wanted);
}

void StackedCompositionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = context_.appearance;
    // Bar shapes fill the full width across the top barHeight_ pixels.
    for (const PlotShape& shape : model_.barShapes(QSizeF(width(), barHeight_), appearance)) shape.paint(painter);
    if (!showsLegend_) return;
    const LegendFaces faces;
    // The form is recomputed at this width so the painted legend matches the height heightForWidth
    // reserved for it.
    const auto form = model_.legendForm(width(), faces.measures(), context_.metricFormatter);
    // Entry rectangles from the model are relative to the legend's top, hence the shift.
    painter.translate(0, legendTop());
    for (const auto& entry : model_.legend(form, width(), faces.measures(), context_.metricFormatter, appearance)) {
        QPainterPath chip;
        chip.addRoundedRect(entry.chip, CompositionBarModel::chipRadius, CompositionBarModel::chipRadius);
        painter.fillPath(chip, entry.chipFill);
        if (entry.chipBorder) {
            // A border of width 1 inside the chip's edge.
            QPainterPath inner;
            // Inset by half a pixel with a radius half a pixel smaller, so the 1-pixel stroke,
            // centred on the path, falls inside the filled chip.
            inner.addRoundedRect(entry.chip.adjusted(0.5, 0.5, -0.5, -0.5), CompositionBarModel::chipRadius - 0.5,
                                 CompositionBarModel::chipRadius - 0.5);
            painter.strokePath(inner, QPen(Design::Palette::separator(appearance), 1));
        }
        // TextDontClip lets a label or value wider than its rectangle still draw in full.
        const auto flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
        painter.setFont(Design::Text::caption());
        painter.setPen(Design::Palette::secondaryText(appearance));
        painter.drawText(entry.labelRect, flags, QString::fromStdString(entry.label));
        painter.setFont(valueFont());
        painter.setPen(Design::Palette::primaryText(appearance));
        painter.drawText(entry.valueRect, flags, QString::fromStdString(entry.value));
    }
}

}  // namespace corvane
