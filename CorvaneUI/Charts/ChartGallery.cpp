/*
 * Builds a showcase sheet of chart components from one fixed snapshot and history. The constructor
 * stores a ChartGalleryModel, paints a backdrop that follows the appearance, then calls build,
 * which stacks eleven titled sections from top to bottom. addSection puts a small heading over
 * each section's content and records both widgets in titles_ and sections_ in step. The
 * snapshot-backed sections go through MetricContent::setState with lambdas that build the chart
 * from the snapshot's value. Widgets are created with new and reparented by the layouts they join.
 */
#include "CorvaneUI/Charts/ChartGallery.h"

#include <functional>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneUI/Charts/CoreGrid.h"
#include "CorvaneUI/Charts/DetailChart.h"
#include "CorvaneUI/Charts/MetricGauge.h"
#include "CorvaneUI/Charts/Sparkline.h"
#include "CorvaneUI/Charts/StackedCompositionBar.h"
#include "CorvaneUI/Design/MetricContent.h"

namespace corvane {

namespace {

// Heights shared by every sparkline and detail chart on the sheet.
constexpr qreal sparkline = Design::Chart::sparklineHeight;
constexpr qreal detail = Design::Chart::detailHeight;

// Stacks children with no margins; a null child is skipped.
QWidget* column(std::initializer_list<QWidget*> children, qreal spacing) {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    for (QWidget* child : children)
        if (child) layout->addWidget(child);
    return widget;
}

// A dark appearance gets a grey of 0.13 on every channel; any other appearance gets 0.96.
QColor backdrop(Appearance appearance) {
    return QColor::fromRgbF(appearance == Appearance::dark ? 0.13f : 0.96f, appearance == Appearance::dark ? 0.13f : 0.96f,
                            appearance == Appearance::dark ? 0.13f : 0.96f);
}

}  // namespace

ChartGallery::ChartGallery(SystemSnapshot snapshot, MetricHistory history, ChartSettings settings,
                           ViewContext context, QWidget* parent)
    : QWidget(parent),
      model_{std::move(snapshot), std::move(history), settings, context.appearance},
      context_(std::move(context)) {
    // A sheet of its own: its backdrop follows the appearance it is drawn in.
    QPalette p = palette();
    p.setColor(QPalette::Window, backdrop(context_.appearance));
    p.setColor(QPalette::WindowText, Design::Palette::primaryText(context_.appearance));
    setPalette(p);
    // With auto-fill on, Qt paints the palette's Window colour behind the gallery.
    setAutoFillBackground(true);
    // build reads model_ and context_, which the initialiser list has already set.
    build();
}

QLabel* ChartGallery::text(const QString& value, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(value);
    // Plain-text format keeps Qt from reading the value as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

void ChartGallery::addSection(const char* title, QWidget* content) {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(contentSpacing));
    QLabel* heading = text(QString::fromStdString(ChartGalleryModel::shownTitle(title)), Design::Text::micro(),
                           Design::Palette::tertiaryText(context_.appearance));
    layout->addWidget(heading);
    layout->addWidget(content);
    // titles_ and sections_ grow together, so the same index names the heading and the content of
    // one section.
    titles_.push_back(heading);
    sections_.push_back(content);
    // this->layout() is the vertical layout that build installs, so sections can only be added
    // after build has created it.
    this->layout()->addWidget(section);
}

QWidget* ChartGallery::labelled(const char* label, QWidget* content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(rowSpacing));
    QLabel* caption = text(QString::fromUtf8(label), Design::Text::label(),
                           Design::Palette::secondaryText(context_.appearance));
    // A fixed caption width lines up the content of every labelled row.
    caption->setFixedWidth(static_cast<int>(ChartGalleryModel::labelWidth));
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    // A stretch factor of 1 gives the content all the remaining width.
    layout->addWidget(content, 1, Qt::AlignVCenter);
    return row;
}

void ChartGallery::build() {
    auto* layout = new QVBoxLayout(this);
    const int pad = static_cast<int>(padding);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(static_cast<int>(sectionSpacing));
    const ChartSettings& settings = model_.settings;
    // titles is indexed 0 to 10 in the order in which the sections below are added.
    const auto titles = ChartGalleryModel::sectionTitles();
    // Each call builds a new sparkline at the shared height and in the gallery's context.
    auto spark = [&](ChartSeries series, ChartSettings s) { return new Sparkline(std::move(series), s, sparkline, context_); };

    // 1: the three styles.
    {
        auto* rows = new QWidget;
        auto* v = new QVBoxLayout(rows);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(static_cast<int>(contentSpacing));
        // One row per ChartStyle, each plotting the same CPU series with settings for that style,
        // so only the drawing style differs from row to row.
        for (const ChartStyle style : allCases<ChartStyle>())
            v->addWidget(labelled(std::string(label(style)).c_str(), spark(model_.cpuSeries(), model_.styleSettings(style))));
        addSection(titles[0], rows);
    }
    // 2: scales that adapt to a rate.
    addSection(titles[1], column({labelled("Download", spark(model_.downloadSeries(), settings)),
                                  labelled("Disk read", spark(model_.diskReadSeries(), settings))},
                                 contentSpacing));
    // 3: narrow widths.
    {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(static_cast<int>(rowSpacing));
        // Each constrained width gets its own fixed-width download sparkline; the trailing stretch
        // keeps them packed at the left.
        for (const qreal width : ChartGalleryModel::constrainedWidths) {
            Sparkline* line = spark(model_.downloadSeries(), settings);
            line->setFixedWidth(static_cast<int>(width));
            h->addWidget(line, 0, Qt::AlignVCenter);
        }
        h->addStretch(1);
        addSection(titles[2], row);
    }
    // 4, 5: few samples and the edges of the domain.
    addSection(titles[3], column({labelled("2 samples", spark(model_.sparseSeries(), settings)),
                                  labelled("no history", spark(model_.emptySeries(), settings))},
                                 contentSpacing));
    addSection(titles[4], column({labelled("pegged", spark(model_.peggedSeries(), settings)),
                                  labelled("near zero", spark(model_.floorSeries(), settings))},
                                 contentSpacing));
    // 6, 7: detail charts.
    addSection(titles[5], new DetailChart(std::vector<ChartSeries>{model_.peggedSeries()}, settings, detail,
                                          std::string("Pegged"), context_));
    addSection(titles[6],
               column({new DetailChart(std::vector<ChartSeries>{model_.cpuSeries()}, settings, detail,
                                       std::string("CPU"), context_),
                       new DetailChart(model_.networkSeries(), settings, detail, std::string("Network"), context_),
                       new DetailChart(std::vector<ChartSeries>{model_.emptySeries()}, settings, detail,
                                       std::string("Pending"), context_)},
                      contentSpacing));
    // 8: the composition bars.
    {
        auto* memory = new MetricContent;
        // The memory factory dereferences memorySegments directly, while the disk factory below
        // checks for segments and returns null without them.
        memory->setState<MemorySnapshot>(model_.snapshot.memory, [&](const MemorySnapshot&) -> QWidget* {
            return new StackedCompositionBar(*model_.memorySegments(), ChartValueFormat(ChartValueFormat::Kind::memoryBytes),
                                             "Memory composition", 10, true, context_);
        });
        auto* disk = new MetricContent;
        disk->setState<DiskSnapshot>(model_.snapshot.disk, [&](const DiskSnapshot&) -> QWidget* {
            const auto segments = model_.diskSegments();
            if (!segments) return nullptr;
            return new StackedCompositionBar(*segments, ChartValueFormat(ChartValueFormat::Kind::storageBytes),
                                             "Disk composition", 10, true, context_);
        });
        addSection(titles[7], column({memory, disk}, contentSpacing));
    }
    // 9: a temperature from zero and within a stated band.
    addSection(titles[8],
               column({labelled("0…peak", spark(model_.temperatureSeries(), settings)),
                       labelled("30…100°", spark(model_.bandedTemperature(), settings)),
                       new DetailChart(std::vector<ChartSeries>{model_.bandedTemperature()}, settings, detail,
                                       std::string("CPU temperature"), context_)},
                      contentSpacing));
    // 10: the per-core grids.
    {
        auto* cores = new MetricContent;
        // One grid at full width and one fixed at 170 and aligned left show the same snapshot at
        // two widths.
        cores->setState<CPUSnapshot>(model_.snapshot.cpu, [&](const CPUSnapshot& cpu) -> QWidget* {
            const QColor tint = Design::Palette::metric(CollectorID::cpu, context_.appearance);
            auto* narrow = new CoreGrid(cpu, tint, 26, true, context_);
            narrow->setFixedWidth(170);
            auto* box = new QWidget;
            auto* v = new QVBoxLayout(box);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(static_cast<int>(contentSpacing));
            v->addWidget(new CoreGrid(cpu, tint, 26, true, context_));
            v->addWidget(narrow, 0, Qt::AlignLeft);
            return box;
        });
        addSection(titles[9], cores);
    }
    // 11: the gauges.
    {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(static_cast<int>(Design::Space::xl));
        // Each gauge copies context_ and swaps in this formatter, so gauge text follows
        // gaugeFormatter rather than the gallery's context.
        const MetricFormatter fixed = ChartGalleryModel::gaugeFormatter();
        for (const ChartGalleryModel::GaugeSlot& slot : model_.gauges()) {
            if (!slot.failure && !slot.gauge) continue;  // a machine without a battery percentage
            auto* content = new MetricContent;
            // A failing slot gets a state built from its failure and a factory that returns null;
            // a working slot gets a placeholder state of 0 whose factory builds the gauge from the
            // slot's model.
            if (slot.failure) {
                content->setState<int>(MetricState<int>(*slot.failure), [](const int&) -> QWidget* { return nullptr; });
            } else {
                const MetricGaugeModel& g = *slot.gauge;
                ViewContext gaugeContext = context_;
                gaugeContext.metricFormatter = fixed;
                content->setState<int>(MetricState<int>(0), [&](const int&) -> QWidget* {
                    return new MetricGauge(g.fraction, g.tint, g.label, g.caption, g.style, g.diameter, g.lineWidth,
                                           gaugeContext);
                });
            }
            h->addWidget(content, 0, Qt::AlignVCenter);
        }
        h->addStretch(1);
        addSection(titles[10], row);
    }
    // The closing stretch keeps the sections at the top when the sheet is taller than its content.
    layout->addStretch(1);
}

}  // namespace corvane
