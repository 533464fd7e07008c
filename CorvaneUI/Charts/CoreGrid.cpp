/*
 * A widget that owns a `CoreGridModel` and paints its bar shapes at a fixed bar height, with the
 * cluster captions below when enabled and available. Every change to cores or context goes through
 * `refresh`, which keeps the accessible description and fixed height in step with the model.
 */
#include "CorvaneUI/Charts/CoreGrid.h"

#include <cmath>

#include <QPainter>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

CoreGrid::CoreGrid(std::vector<CPULoad> cores, std::vector<CoreKind> kinds, QColor tint, qreal height,
                   bool showsClusterLabels, ViewContext context, QWidget* parent)
    : QWidget(parent),
      model_(std::move(cores), std::move(kinds)),
      tint_(tint),
      height_(height),
      showsClusterLabels_(showsClusterLabels),
      context_(std::move(context)) {
    // Only the bar shapes and captions are painted, so the parent shows through everywhere else.
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget takes any width it is offered, while `refresh` pins its height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromUtf8(CoreGridModel::accessibilityLabel));
    // Runs once here, so the description and height are set before the widget is first shown.
    refresh();
}

CoreGrid::CoreGrid(const CPUSnapshot& cpu, QColor tint, qreal height, bool showsClusterLabels, ViewContext context,
                   QWidget* parent)
    : CoreGrid(cpu.perCore, cpu.coreKinds, tint, height, showsClusterLabels, std::move(context), parent) {}

void CoreGrid::setCores(std::vector<CPULoad> cores, std::vector<CoreKind> kinds) {
    // The model is replaced whole, and the caption row can appear or vanish with the new clusters,
    // so the height is recomputed.
    model_ = CoreGridModel(std::move(cores), std::move(kinds));
    refresh();
}

void CoreGrid::setContext(const ViewContext& context) {
    context_ = context;
    refresh();
}

bool CoreGrid::showsCaptions() const { return showsClusterLabels_ && !model_.clusters().empty(); }

QSize CoreGrid::sizeHint() const {
    qreal h = height_;
    // Captions add their spacing plus one micro line below the bars.
    if (showsCaptions()) h += CoreGridModel::captionSpacing + FontTextMeasure(Design::Text::micro()).lineHeight();
    // The height is rounded up to a whole pixel so the caption line is not cut. The width is only
    // a nominal hint.
    return QSize(200, static_cast<int>(std::ceil(h)));
}

void CoreGrid::refresh() {
    setAccessibleDescription(QString::fromStdString(model_.accessibilityValue(context_.metricFormatter)));
    // The fixed height follows `sizeHint`, so the widget grows or shrinks as captions come and go.
    setFixedHeight(sizeHint().height());
    update();
}

void CoreGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bars are sized to `height_` rather than the widget's height, leaving the caption row
    // below them empty for text.
    for (const PlotShape& shape : model_.shapes(QSizeF(width(), height_), tint_, context_.appearance))
        shape.paint(painter);
    if (!showsCaptions()) return;
    const FontTextMeasure measure(Design::Text::micro());
    painter.setFont(Design::Text::micro());
    painter.setPen(Design::Palette::tertiaryText(context_.appearance));
    // Captions start at the same offset that `sizeHint` reserves. `TextDontClip` keeps text drawn
    // past its measured rect.
    for (const CoreGridModel::Caption& caption : model_.captionLayout(height_ + CoreGridModel::captionSpacing, measure))
        painter.drawText(caption.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         QString::fromStdString(caption.text));
}

}  // namespace corvane
