/*
 * Draws the range picker and handles its clicks, using the model's segments, which are rebuilt
 * from the two font weights on each call. Each setter changes the model and calls refresh, which
 * updates the accessible description, fixes the widget to sizeHint and repaints. A click is tested
 * against the segment capsules, selects the segment hit and emits rangePicked. The context affects
 * only colours.
 */
#include "CorvaneUI/Charts/HistoryRangePicker.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

namespace {

QFont segmentFont(bool selected) {
    return Design::Text::font(Design::Text::Style{
        Design::Text::microStyle.size, selected ? Design::Text::Weight::semibold : Design::Text::Weight::regular,
        false});
}

}  // namespace

HistoryRangePicker::HistoryRangePicker(std::string recentLabel, HistoryRange selected, ViewContext context,
                                       QWidget* parent)
    : QWidget(parent), model_{std::move(recentLabel), selected}, context_(std::move(context)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString::fromUtf8(HistoryRangePickerModel::accessibilityLabel));
    setCursor(Qt::PointingHandCursor);
    // Runs once here so the size and description are set before the widget is first shown.
    refresh();
}

void HistoryRangePicker::setSelected(HistoryRange range) {
    // Reselecting the same range skips the resize and repaint.
    if (range == model_.selected) return;
    model_.selected = range;
    refresh();
}

void HistoryRangePicker::setRecentLabel(std::string label) {
    if (label == model_.recentLabel) return;
    model_.recentLabel = std::move(label);
    refresh();
}

void HistoryRangePicker::setContext(const ViewContext& context) {
    context_ = context;
    // The context changes only colours, not text widths, so a repaint is enough and no resize is
    // needed.
    update();
}

std::vector<HistoryRangePickerModel::Segment> HistoryRangePicker::segments() const {
    // The selected segment is measured in the semibold face, so a change of selection changes the
    // widths.
    return model_.segments(FontTextMeasure(segmentFont(false)), FontTextMeasure(segmentFont(true)));
}

QSize HistoryRangePicker::sizeHint() const {
    const QSizeF size = HistoryRangePickerModel::size(segments());
    // Rounding up keeps fractional text widths from clipping the last capsule.
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

void HistoryRangePicker::refresh() {
    setAccessibleDescription(QString::fromStdString(model_.selected == HistoryRange::day
                                                        ? std::string(HistoryRangePickerModel::dayLabel)
                                                        : model_.recentLabel));
    // The width depends on the label and the selection, so it is fixed again after every change.
    setFixedSize(sizeHint());
    update();
}

void HistoryRangePicker::mousePressEvent(QMouseEvent* event) {
    const auto range = HistoryRangePickerModel::rangeAt(segments(), event->position());
    if (!range) {
        // A press outside every capsule goes on to the base class, and so on up to the parent
        // widget.
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    setSelected(*range);
    // The signal is emitted even when the segment pressed was already selected.
    emit rangePicked(*range);
}

void HistoryRangePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& segment : segments()) {
        if (segment.isSelected) {
            QPainterPath capsule;
            // A radius of half the height gives fully round ends, the same shape rangeAt tests.
            const qreal radius = segment.rect.height() / 2;
            capsule.addRoundedRect(segment.rect, radius, radius);
            painter.fillPath(capsule, Design::Palette::track(context_.appearance));
        }
        painter.setFont(segmentFont(segment.isSelected));
        painter.setPen(segment.isSelected ? Design::Palette::primaryText(context_.appearance)
                                          : Design::Palette::tertiaryText(context_.appearance));
        painter.drawText(segment.rect, Qt::AlignCenter | Qt::TextDontClip, QString::fromStdString(segment.label));
    }
}

}  // namespace corvane
