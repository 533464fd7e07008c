/*
 * Builds the legend grid once from the composition segments and afterwards only rewrites its value
 * texts. rows() drops remainder segments and pairs the rest, so the constructor and setSegments
 * walk the same order. values_ holds the value labels in that order, and setSegments and
 * valueTexts index it. Each cell holds a colour chip, the short label, an expanding gap and the
 * formatted value.
 */
#include "CorvaneUI/Panel/PanelSegmentLegend.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Panel/PanelTextItem.h"

namespace corvane {

namespace {

// A rounded 6 × 6 square filled with the segment's tint.
class ColourChip : public QWidget {
public:
    explicit ColourChip(QColor tint) : tint_(tint) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 1, 1);
        painter.fillPath(shape, tint_);
    }

private:
    QColor tint_;
};

// The caption font with monospaced digits, so changing values keep their width.
QFont monospacedCaption() {
    Design::Text::Style style = Design::Text::captionStyle;
    style.monospacedDigits = true;
    return Design::Text::font(style);
}

}  // namespace

std::vector<std::vector<CompositionSegment>> PanelSegmentLegend::rows(const std::vector<CompositionSegment>& segments) {
    std::vector<std::vector<CompositionSegment>> result;
    for (const auto& s : segments) {
        if (s.isRemainder) continue;
        // A new row starts when there is none yet or the last one already holds two: five named
        // segments give rows of 2, 2 and 1.
        if (result.empty() || result.back().size() == 2) result.emplace_back();
        result.back().push_back(s);
    }
    return result;
}

PanelSegmentLegend::PanelSegmentLegend(std::vector<CompositionSegment> segments, ChartValueFormat format,
                                       const MetricFormatter& formatter, QWidget* parent)
    : QWidget(parent), format_(format) {
    PanelAccessibility::install();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    const auto pairs = rows(segments);
    // rowCount_ counts rows, not segments: three named segments give 2.
    rowCount_ = static_cast<int>(pairs.size());
    for (int r = 0; r < rowCount_; ++r) {
        for (int c = 0; c < static_cast<int>(pairs[r].size()); ++c) {
            const auto& segment = pairs[r][c];
            auto* cell = new QWidget;
            auto* line = new QHBoxLayout(cell);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            line->addWidget(new ColourChip(segment.tint), 0, Qt::AlignVCenter);
            line->addWidget(new PanelTextItem(QString::fromStdString(segment.shortLabel), Design::Text::caption(),
                                              Design::Palette::secondaryText),
                            0, Qt::AlignVCenter);
            // The expanding gap pushes the value to the cell's right edge.
            line->addSpacerItem(new QSpacerItem(4, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
            auto* value = new PanelTextItem(QString::fromStdString(format.string(segment.value, formatter)),
                                            monospacedCaption(), Design::Palette::primaryText);
            values_.push_back(value);
            line->addWidget(value, 0, Qt::AlignVCenter);
            grid->addWidget(cell, r, c);
        }
        // A one-segment row gets a zero-height filler in column 1.
        if (pairs[r].size() == 1) {
            auto* filler = new QWidget;
            filler->setFixedHeight(0);
            grid->addWidget(filler, r, 1);
        }
    }
    // Equal stretch splits the width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void PanelSegmentLegend::setSegments(const std::vector<CompositionSegment>& segments,
                                     const MetricFormatter& formatter) {
    // Walks the segments in the constructor's order. Segments beyond the built labels are ignored,
    // and labels beyond the given segments keep their old text.
    size_t i = 0;
    for (const auto& row : rows(segments))
        for (const auto& segment : row) {
            if (i == values_.size()) return;
            values_[i++]->setText(QString::fromStdString(format_.string(segment.value, formatter)));
        }
}

QStringList PanelSegmentLegend::valueTexts() const {
    QStringList texts;
    for (const PanelTextItem* value : values_) texts.push_back(value->text());
    return texts;
}

}  // namespace corvane
