/*
 * An interactive widget that holds a chart's inputs and rebuilds a HistoryChartModel from them
 * whenever any input changes. Each rebuild refreshes the picker, the accessibility text, the
 * layout and the paint. Layout comes from HistoryChartLayout::make, recomputed on every call from
 * the current width and statistics tiers. Pointer moves over the plot strip ask the model for a
 * scrub; painting draws the model's shapes and labels, then the axis, then the fitting statistics
 * tier. The plot's opacity is fixed at first show and then fades when the disclosure flag in the
 * context changes.
 */
#include "CorvaneUI/Charts/HistoryChart.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "CorvaneUI/Charts/HistoryChartText.h"
#include "CorvaneUI/Charts/HistoryRangePicker.h"
#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

namespace {

// TextDontClip lets a label draw past its measured rectangle instead of being cut at its edge.
constexpr auto kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;

}  // namespace

HistoryChart::HistoryChart(ModuleHistory module, const MetricHistory& history, const MinuteHistory& day,
                           ChartSettings settings, QColor tint, QColor band, qreal height,
                           std::optional<HistoryRange> range, ViewContext context, QWidget* parent)
    : QWidget(parent),
      module_(std::move(module)),
      history_(history),
      day_(day),
      settings_(settings),
      lineTint_(tint),
      bandTint_(band),
      plotHeight_(height),
      chosenRange_(range),
      context_(std::move(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    // The picker is parented to the chart, so Qt deletes it with the chart. Its selection is set
    // on each rebuild.
    picker_ = new HistoryRangePicker("", HistoryRange::recent, context_, this);
    // chosenRange_ is set before rebuild() so the new model resolves to the picked range. Only
    // then is the pick reported to the owner.
    connect(picker_, &HistoryRangePicker::rangePicked, this, [this](HistoryRange picked) {
        // From now on the choice is explicit.
        chosenRange_ = picked;
        rebuild();
        emit rangeChosen(picked);
    });
    fade_ = new QVariantAnimation(this);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        plotOpacity_ = value.toReal();
        update();
    });
    // The constructor ends with a rebuild, so model_ is set before any accessor or event
    // dereferences it.
    rebuild();
}

HistoryChart::~HistoryChart() = default;

void HistoryChart::setHistories(const MetricHistory& history, const MinuteHistory& day) {
    history_ = history;
    day_ = day;
    rebuild();
}

void HistoryChart::setSettings(const ChartSettings& settings) {
    settings_ = settings;
    rebuild();
}

void HistoryChart::setChosenRange(std::optional<HistoryRange> range) {
    chosenRange_ = range;
    rebuild();
}

void HistoryChart::setContext(const ViewContext& context) {
    // Compared before context_ is overwritten, since afterwards both sides would be equal.
    const bool disclosureChanged = context.isDisclosureInProgress != context_.isDisclosureInProgress;
    context_ = context;
    picker_->setContext(context_);
    // Before the first show there is nothing to fade; showEvent sets the starting opacity instead.
    if (disclosureChanged && hasAppeared_)
        fadeTo(HistoryChartModel::plotOpacity(context_.isDisclosureInProgress, appearedWhileDisclosing_));
    rebuild();
}

void HistoryChart::fadeTo(qreal opacity) {
    // Stopping first lets a new fade start from the opacity reached so far.
    fade_->stop();
    const auto animation = Design::Motion::respectingAccessibility(Design::Motion::chartReveal(), context_.reduceMotion);
    // With no animation (for example under reduced motion), a zero duration, or the opacity
    // already at the target, the value is set at once.
    if (!animation || animation->duration <= 0 || opacity == plotOpacity_) {
        plotOpacity_ = opacity;
        update();
        return;
    }
    fade_->setStartValue(plotOpacity_);
    fade_->setEndValue(opacity);
    // The animation's duration is in seconds; the QVariantAnimation takes milliseconds.
    fade_->setDuration(static_cast<int>(std::lround(animation->duration * 1000)));
    fade_->setEasingCurve(animation->curve);
    fade_->start();
}

void HistoryChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (hasAppeared_) return;
    // Set once, when the chart first comes on screen, and never reset.
    hasAppeared_ = true;
    // Captured once. A chart that appears during a disclosure starts at 0 and fades to 1 when the
    // disclosure ends.
    appearedWhileDisclosing_ = context_.isDisclosureInProgress;
    plotOpacity_ = HistoryChartModel::plotOpacity(context_.isDisclosureInProgress, appearedWhileDisclosing_);
}

void HistoryChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The null check skips a locale change that arrives before the first rebuild has built the
    // model.
    if (event->type() == QEvent::LocaleChange && model_) rebuild();
}

void HistoryChart::rebuild() {
    // The model is replaced wholesale. With no chosen range it may resolve to the day range, and
    // the picker then shows that resolved range.
    model_ = std::make_unique<HistoryChartModel>(module_, history_, day_, settings_, lineTint_, bandTint_,
                                                 chosenRange_);
    picker_->setRecentLabel(model_->recentLabel());
    picker_->setSelected(model_->window().range);
    updateAccessibility();
    // Layout comes after the new model, because the footer's statistics tiers are measured from
    // its window.
    relayout();
    update();
}

std::vector<std::string> HistoryChart::statisticsTiers() const {
    return HistoryChartText::statisticsTiers(model_->window(), module_, scrub_, context_.metricFormatter, locale());
}

std::vector<std::string> HistoryChart::axisLabels() const { return model_->axisLabels(locale()); }

HistoryChartLayout HistoryChart::layoutNow() const {
    return HistoryChartLayout::make(width(), plotHeight_, picker_->sizeHint(), statisticsTiers(),
                                    FontTextMeasure(Design::Text::micro()));
}

void HistoryChart::relayout() {
    const HistoryChartLayout layout = layoutNow();
    picker_->move(static_cast<int>(std::lround(layout.picker.left())),
                  static_cast<int>(std::lround(layout.picker.top())));
    const int h = static_cast<int>(std::ceil(layout.height));
    // The height is fixed to the layout's, so the widget never stretches vertically. It is set
    // only when it differs.
    if (h != height() || minimumHeight() != h) setFixedHeight(h);
}

QSize HistoryChart::sizeHint() const {
    // Only the height matters here; the width is a nominal hint, as the size policy expands
    // horizontally.
    return QSize(300, static_cast<int>(std::ceil(layoutNow().height)));
}

void HistoryChart::resizeEvent(QResizeEvent*) { relayout(); }

void HistoryChart::updateAccessibility() {
    setAccessibleName(QString::fromStdString(model_->accessibilityLabel()));
    setAccessibleDescription(
        QString::fromStdString(HistoryChartText::summary(model_->window(), module_, context_.metricFormatter)));
}

void HistoryChart::setScrub(std::optional<HistoryScrub> scrub) {
    // Every pointer move calls this, so an unchanged scrub skips the repaint.
    if (scrub == scrub_) return;
    scrub_ = std::move(scrub);
    update();
}

void HistoryChart::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    const QSizeF plotSize(width(), plotHeight_);
    // The pointer over the axis or footer, outside the plot strip, clears the scrub.
    if (p.y() < 0 || p.y() >= plotHeight_ || p.x() < 0 || p.x() >= width()) {
        setScrub(std::nullopt);
    } else {
        // The model gives no scrub when the plot is too small to draw or has no data.
        setScrub(model_->scrubAt(plotSize, p.x()));
    }
    QWidget::mouseMoveEvent(event);
}

void HistoryChart::leaveEvent(QEvent* event) {
    setScrub(std::nullopt);
    QWidget::leaveEvent(event);
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = context_.appearance;
    const MetricFormatter& formatter = context_.metricFormatter;
    const FontTextMeasure micro(Design::Text::micro());
    const HistoryChartLayout layout = layoutNow();
    const QSizeF plotSize(width(), plotHeight_);

    // The plot, with its labels, at the disclosure opacity.
    painter.save();
    painter.setOpacity(plotOpacity_);
    // Clipping to the plot keeps shapes and plot labels off the axis and footer.
    painter.setClipRect(layout.plot);
    for (const PlotShape& shape : model_->shapes(plotSize, scrub_, appearance)) shape.paint(painter);
    painter.setFont(Design::Text::micro());
    painter.setPen(Design::Palette::tertiaryText(appearance));
    for (const auto& label : model_->plotLabels(plotSize, micro, formatter))
        painter.drawText(label.rect, kTextFlags, QString::fromStdString(label.text));
    painter.restore();

    // The time axis.
    painter.setFont(Design::Text::micro());
    painter.setPen(Design::Palette::tertiaryText(appearance));
    // Axis labels come in axis-local coordinates and are shifted down to the axis top.
    for (const auto& label : model_->axisLayout(width(), micro, locale()))
        painter.drawText(label.rect.translated(0, layout.axis.top()), kTextFlags, QString::fromStdString(label.text));

    // The statistics line that fits beside the picker.
    const std::vector<std::string> tiers = statisticsTiers();
    // No tier fits when the footer is too narrow; then no statistics text is drawn.
    if (layout.tier) painter.drawText(layout.statistics, kTextFlags, QString::fromStdString(tiers[*layout.tier]));
}

}  // namespace corvane
