#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"

#include <cmath>
#include <utility>

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetAccessibility.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetCard.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetLayout.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetModuleView.h"
#include "CorvaneUI/Design/GlassBackdropModel.h"
#include "CorvaneUI/Design/GlassSheen.h"

namespace corvane {

namespace {

// The platform's regular material has no exact painted twin here; the popover's
// fill is the translucent one of middle weight, as under the panel.
constexpr GlassBackdropModel::Material regularMaterial = GlassBackdropModel::Material::popover;

}  // namespace

// The top layer of the card: the sheen over the modules, then the border inside
// the outline. A sheen, so readers pass over it and clicks go through it.
class DesktopWidgetCardFinish : public GlassSheen {
public:
    explicit DesktopWidgetCardFinish(QWidget* parent)
        : GlassSheen(GlassSheen::roundedRectangle(DesktopWidgetCard::cornerRadius), parent) {}

    QColor borderColor() const { return border_; }
    void setBorderColor(const QColor& color) {
        if (color == border_) return;
        border_ = color;
        update();
    }

protected:
    // Drawn once for its size, scale and border colour, then copied: every value
    // that changes under the finish repaints the finish over it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (painted_.isNull() || painted_.size() != pixels || painted_.devicePixelRatio() != ratio ||
            paintedBorder_ != border_) {
            // The old picture goes before the new one is made, so a resize under
            // the pointer never holds the two at once.
            painted_ = QImage();
            painted_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            painted_.setDevicePixelRatio(ratio);
            painted_.fill(Qt::transparent);
            QPainter layer(&painted_);
            paintFinish(layer, QRectF(rect()));
            paintedBorder_ = border_;
        }
        painter.drawImage(QPointF(0, 0), painted_);
    }

private:
    void paintFinish(QPainter& painter, const QRectF& bounds) const {
        GlassSheen::paint(painter, GlassSheen::roundedRectangle(DesktopWidgetCard::cornerRadius), bounds);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(border_, DesktopWidgetCard::borderWidth);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(DesktopWidgetCard::border(bounds));
    }

    QColor border_;
    QImage painted_;
    QColor paintedBorder_;
};

struct DesktopWidgetRootView::State {
    const MetricsEngine& engine;
    SettingsStore& settings;
    DesktopWidgetLayout* layout;

    QVBoxLayout* stack = nullptr;
    DesktopWidgetCardFinish* finish = nullptr;
    QVariantAnimation* borderFade = nullptr;
    std::vector<PanelModule> modules;
    std::vector<DesktopWidgetModuleView*> views;
    int width = 0;
    Appearance shownAppearance = Appearance::light;  // the one the modules were last given
    bool refreshScheduled = false;
    std::vector<ObservationToken> tokens;
};

DesktopWidgetRootView::DesktopWidgetRootView(const MetricsEngine& engine, SettingsStore& settings,
                                             DesktopWidgetLayout* layout, QWidget* parent)
    : QWidget(parent), state_(new State{engine, settings, layout}) {
    DesktopWidgetAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget's window never takes focus, and Qt shows tooltips only over an
    // active window unless told otherwise: the failure help must show regardless.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAccessibleName(DesktopWidgetCard::accessibilityName());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* stack = new QVBoxLayout(this);
    const auto h = static_cast<int>(DesktopWidgetCard::horizontalPadding);
    const auto v = static_cast<int>(DesktopWidgetCard::verticalPadding);
    stack->setContentsMargins(h, v, h, v);
    stack->setSpacing(static_cast<int>(DesktopWidgetCard::moduleSpacing));
    stack->setAlignment(Qt::AlignTop);
    state_->stack = stack;

    state_->finish = new DesktopWidgetCardFinish(this);
    state_->borderFade = new QVariantAnimation(this);
    connect(state_->borderFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { state_->finish->setBorderColor(value.value<QColor>()); });

    // Readings, the day history and the settings each come in bursts: one queued
    // refresh takes a whole burst.
    auto& tokens = state_->tokens;
    tokens.push_back(engine.observableSnapshot().subscribe([this](const SystemSnapshot&) { scheduleRefresh(); }));
    tokens.push_back(engine.observableDayHistory().subscribe([this](const MinuteHistory&) { scheduleRefresh(); }));
    tokens.push_back(settings.observableRevision().subscribe([this](const uint64_t&) { scheduleRefresh(); }));
    if (layout) {
        // An edge drag is followed at every step, not at the next refresh.
        connect(layout, &DesktopWidgetLayout::widthChanged, this, [this] { applyWidth(); });
        connect(layout, &DesktopWidgetLayout::grabbableChanged, this, [this] { showBorder(true); });
    }
    refreshNow();
    showBorder(false);
}

DesktopWidgetRootView::~DesktopWidgetRootView() {
    // The fade goes first: it reaches into the state while it runs.
    delete state_->borderFade;
    delete state_;
}

void DesktopWidgetRootView::scheduleRefresh() {
    if (state_->refreshScheduled) return;
    state_->refreshScheduled = true;
    QTimer::singleShot(0, this, [this] {
        state_->refreshScheduled = false;
        refreshNow();
    });
}

void DesktopWidgetRootView::rebuildModules(const std::vector<PanelModule>& modules) {
    for (DesktopWidgetModuleView* view : state_->views) delete view;
    state_->views.clear();
    for (PanelModule module : modules) {
        auto* view = new DesktopWidgetModuleView(module, state_->engine);
        state_->stack->addWidget(view);
        state_->views.push_back(view);
    }
    state_->modules = modules;
    // New children stack above the finish: it goes back on top.
    state_->finish->raise();
}

void DesktopWidgetRootView::refreshNow() {
    const Settings& s = state_->settings.settings();
    const std::vector<PanelModule> modules = DesktopWidgetCard::modules(s.desktopWidget);
    if (modules != state_->modules) rebuildModules(modules);

    DesktopWidgetModuleView::Options options;
    options.isCompact = s.desktopWidget.isCompact;
    options.showsHistory = s.desktopWidget.showsHistoryChart;
    options.chartStyle = s.charts.style;
    options.theme = s.theme;
    options.context.appearance = appearanceOf(palette());
    options.context.metricFormatter = MetricFormatter(s.general);
    options.context.reduceMotion = Design::Motion::reduceMotion();
    const bool appearanceChanged = std::exchange(state_->shownAppearance, options.context.appearance) !=
                                   options.context.appearance;
    for (DesktopWidgetModuleView* view : state_->views) view->refresh(options);

    applyWidth();
    // The new arrangement is measurable at once. A host that sizes itself to the
    // content hears of a change through the activation's updateGeometry(), and
    // of nothing when a reading changed only texts.
    state_->stack->activate();
    // Each row repaints what changed in it, a rolling value only its own
    // columns; the glass under them changes with the appearance alone.
    if (appearanceChanged) {
        showBorder(false);
        update();
    }
}

void DesktopWidgetRootView::applyWidth() {
    const double width = DesktopWidgetCard::width(state_->layout, state_->settings.settings().desktopWidget);
    const auto w = static_cast<int>(std::lround(width));
    if (w == state_->width) return;
    state_->width = w;
    setFixedWidth(w);
    updateGeometry();
}

void DesktopWidgetRootView::showBorder(bool animated) {
    const bool grabbable = state_->layout && state_->layout->isGrabbable();
    const QColor target = DesktopWidgetCard::borderColor(grabbable, state_->shownAppearance);
    const auto animation =
        animated ? DesktopWidgetCard::borderAnimation(Design::Motion::reduceMotion()) : std::nullopt;
    QVariantAnimation* fade = state_->borderFade;
    fade->stop();
    if (!animation || !isVisible()) {
        state_->finish->setBorderColor(target);
        return;
    }
    fade->setStartValue(state_->finish->borderColor());
    fade->setEndValue(target);
    fade->setDuration(static_cast<int>(std::lround(animation->duration * 1000)));
    fade->setEasingCurve(animation->curve);
    fade->start();
}

QSize DesktopWidgetRootView::sizeHint() const {
    // The width is fixed; the height is the content's, padding included.
    return QSize(state_->width, state_->stack->sizeHint().height());
}

void DesktopWidgetRootView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const auto fill = GlassBackdropModel::materialFill(regularMaterial, state_->shownAppearance);
    // Away from the rounded corners the glass is the fill alone: the repaint of
    // a rolling value there rasterises no outline.
    const int radius = static_cast<int>(std::ceil(DesktopWidgetCard::cornerRadius));
    const QRegion interior =
        QRegion(rect().adjusted(radius, 0, -radius, 0)) + QRegion(rect().adjusted(0, radius, 0, -radius));
    if ((event->region() - interior).isEmpty()) {
        for (const QRect& part : event->region()) painter.fillRect(part, fill);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(DesktopWidgetCard::outline(QRectF(rect())), fill);
}

void DesktopWidgetRootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    state_->finish->setGeometry(rect());
}

void DesktopWidgetRootView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends this for our palette, the parent's and the application's; the
    // refresh is queued, so a burst of them is taken in one.
    if (event->type() == QEvent::PaletteChange && appearanceOf(palette()) != state_->shownAppearance) scheduleRefresh();
}

void DesktopWidgetRootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt reads the tooltip attribute from the top-level window, so the window
    // that hosts the card needs it as well.
    if (QWidget* w = window(); w != this) w->setAttribute(Qt::WA_AlwaysShowToolTips);
}

}  // namespace corvane
