/*
 * Builds the preview band as one horizontal line. Expanding spacers at both ends centre an
 * empty-text label, a scroll area holding a MenuBarContentView, an ellipsis, two decorative
 * symbols and a clock. setModel stores the model, and refresh shows either the label or the
 * readouts. refresh then sizes the content, caps the scroll area at the measured width and
 * compares that width with slotWidth_ to show the ellipsis and set the spoken value. slotWidth_
 * comes from an event filter on the scroll area's resizes, and each new width queues another
 * refresh. A palette change recolours every part through applyColours.
 */
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPreviewStrip.h"

#include <cmath>

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "CorvaneUI/Charts/HistoryAxis.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"
#include "CorvaneUI/SettingsWindow/Controls/PreviewWell.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPreviewMetrics.h"

namespace corvane {

namespace {

// The minimum width of the two end spacers; both expand, so the contents stay centred.
constexpr int outerSpacer = 16;
constexpr int verticalPadding = 8;
constexpr qreal symbolSide = 14;
// The strip's thickness truncated to whole pixels; it is the readouts' minimum and starting
// preferred width and their base height.
constexpr int thickness = static_cast<int>(Design::MenuBar::statusBarThickness);

// A widget behind `leading` points of empty space.
QWidget* padded(QWidget* widget, int leading) {
    // The holder has no parent until the caller adds it to a layout.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(leading, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(widget, 0, Qt::AlignVCenter);
    return holder;
}

// The scrolling readouts. A scroll area works out its preferred size once, from
// the first size of its content, and keeps it; this one asks for the readouts'
// width as last measured, so the band gives them room again whenever they grow.
class ReadoutScroller : public QScrollArea {
public:
    // An unchanged width returns early, so updateGeometry, and with it a relayout, happens only
    // when the readouts' width really changes.
    void setPreferredWidth(int width) {
        if (width == preferredWidth_) return;
        preferredWidth_ = width;
        updateGeometry();
    }
    QSize sizeHint() const override { return {preferredWidth_, height()}; }

private:
    // Starts at the thickness, the same as the scroll area's minimum width.
    int preferredWidth_ = thickness;
};

// The locale's abbreviated day name, a space, then the time in HistoryAxis's clock format for the
// same locale.
QString clockText() {
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return locale.toString(now.date(), QStringLiteral("ddd")) + QLatin1Char(' ') +
           locale.toString(now.time(), HistoryAxis::clockFormat(locale));
}

}  // namespace

MenuBarPreviewStrip::MenuBarPreviewStrip(QWidget* parent) : QWidget(parent) {
    // Nothing fills the widget's background, so the band that paintEvent draws through PreviewWell
    // is the only one.
    setAttribute(Qt::WA_TranslucentBackground);
    PreviewWell::makeSingleElement(this, QString::fromUtf8(MenuBarPreviewMetrics::accessibilityLabel));

    auto* line = new QHBoxLayout(this);
    // The strip's height is the readouts' fixed height plus verticalPadding above and below.
    line->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    line->setSpacing(0);
    line->addSpacerItem(new QSpacerItem(outerSpacer, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    emptyLabel_ = new QLabel(QString::fromUtf8(MenuBarPreviewMetrics::emptyText));
    emptyLabel_->setTextFormat(Qt::PlainText);
    emptyLabel_->setFont(SettingsControlsModel::calloutFont());
    line->addWidget(emptyLabel_, 0, Qt::AlignVCenter);

    // readouts_ is declared as a plain QScrollArea; refresh casts it back to ReadoutScroller,
    // which holds because this is the only object assigned to it.
    auto* readouts = new ReadoutScroller;
    readouts_ = readouts;
    readouts_->setFrameShape(QFrame::NoFrame);
    // A picture like the desktop widget's preview, no Tab stop: it would take the
    // focus without a name (a reader hears the strip as one element) or a ring.
    readouts_->setFocusPolicy(Qt::NoFocus);
    // The content keeps its own size, which refresh sets, so readouts wider than the slot scroll
    // instead of being squeezed.
    readouts_->setWidgetResizable(false);
    readouts_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    readouts_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    readouts_->setAutoFillBackground(false);
    readouts_->viewport()->setAutoFillBackground(false);
    readouts_->setMinimumWidth(thickness);
    // Preferred horizontally, so the layout may shrink the slot below its preferred width down to
    // the thickness; that shortfall is what overflows measures. The height is fixed and set in
    // refresh.
    readouts_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    content_ = new MenuBarContentView;
    readouts_->setWidget(content_);
    content_->setAutoFillBackground(false);
    // Resizes of the scroll area are what feed slotWidth_.
    readouts_->installEventFilter(this);
    line->addWidget(readouts_, 0, Qt::AlignVCenter);

    ellipsis_ = new SymbolView(QStringLiteral("ellipsis"), symbolSide, QColor());
    // The ellipsis sits in its own holder, so hiding ellipsisSlot_ hides its leading space too.
    ellipsisSlot_ = padded(ellipsis_, 6);
    line->addWidget(ellipsisSlot_);

    wifi_ = new SymbolView(QStringLiteral("wifi"), symbolSide, QColor());
    // The Wi-Fi, battery and clock holders are never hidden.
    line->addWidget(padded(wifi_, 12));
    battery_ = new SymbolView(QStringLiteral("battery.75"), symbolSide, QColor());
    line->addWidget(padded(battery_, 8));

    clock_ = new QLabel;
    clock_->setTextFormat(Qt::PlainText);
    clock_->setFont(Design::Text::font(12, Design::Text::Weight::regular));
    clock_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(padded(clock_, 12));

    line->addSpacerItem(new QSpacerItem(outerSpacer, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // applyColours touches every child made above, so it must run after all of them exist.
    applyColours();
    refresh();
}

// The caller decides isEmpty; it is not derived from the model.
void MenuBarPreviewStrip::setModel(const MenuBarRenderModel& model, bool isEmpty) {
    model_ = model;
    isEmpty_ = isEmpty;
    refresh();
}

double MenuBarPreviewStrip::measuredWidth() const { return MenuBarPreviewMetrics::measuredWidth(model_); }

// An empty strip never overflows, although measuredWidth would still report at least the thickness
// for it.
bool MenuBarPreviewStrip::overflows() const {
    return !isEmpty_ && MenuBarPreviewMetrics::overflows(measuredWidth(), slotWidth_);
}

QString MenuBarPreviewStrip::accessibilityValue() const {
    return QString::fromStdString(MenuBarPreviewMetrics::accessibilityValue(isEmpty_, model_, overflows()));
}

// Runs from the constructor, from setModel and, queued, after each change of the slot's width.
void MenuBarPreviewStrip::refresh() {
    // The clock is read whenever the strip is rebuilt; it keeps no timer.
    clock_->setText(clockText());
    emptyLabel_->setVisible(isEmpty_);
    readouts_->setVisible(!isEmpty_);
    // While empty, the content view and the scroll area's widths stay as last set.
    if (!isEmpty_) {
        content_->update(model_);
        // Needed because the scroll area does not resize its widget; the content takes its own
        // preferred size.
        content_->resize(content_->sizeHint());
        // Rounded up so the cap never cuts off a fraction of the readouts; for example, 101.2
        // becomes 102.
        const int width = static_cast<int>(std::ceil(measuredWidth()));
        // The cap keeps the slot from growing past the readouts, and the same preferred width asks
        // the band for exactly that room.
        readouts_->setMaximumWidth(width);
        static_cast<ReadoutScroller*>(readouts_)->setPreferredWidth(width);
    }
    // Uses the width from the last resize. If the limits set above change the slot, the event
    // filter queues a refresh that decides this again.
    const bool overflowing = overflows();
    ellipsisSlot_->setVisible(overflowing);
    // The strip keeps the bar's thickness; a scroll bar, while one shows, goes under it.
    const int bar = overflowing ? readouts_->horizontalScrollBar()->sizeHint().height() : 0;
    readouts_->setFixedHeight(thickness + bar);
    // The spoken value follows every rebuild, including the overflow sentence.
    AccessibleValue::set(this, accessibilityValue());
}

// Colours follow the palette's appearance. The ellipsis, Wi-Fi, battery and clock take the
// tertiary text colour, the empty text takes the secondary one, and the content view gets the
// appearance itself.
void MenuBarPreviewStrip::applyColours() {
    const Appearance appearance = appearanceOf(palette());
    const QColor tertiary = Design::Palette::tertiaryText(appearance);
    for (SymbolView* symbol : {ellipsis_, wifi_, battery_}) symbol->setTint(tertiary);
    QPalette clockPalette = clock_->palette();
    clockPalette.setColor(QPalette::WindowText, tertiary);
    clock_->setPalette(clockPalette);
    QPalette emptyPalette = emptyLabel_->palette();
    emptyPalette.setColor(QPalette::WindowText, Design::Palette::secondaryText(appearance));
    emptyLabel_->setPalette(emptyPalette);
    content_->setAppearance(appearance);
}

void MenuBarPreviewStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole rectangle is painted as the preview band on every paint.
    PreviewWell::paint(painter, QRectF(rect()), appearanceOf(palette()));
}

void MenuBarPreviewStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The flag keeps a palette change raised while applyColours runs from re-entering
    // applyColours.
    if (event->type() == QEvent::PaletteChange && !applyingColours_) {
        applyingColours_ = true;
        applyColours();
        applyingColours_ = false;
    }
}

bool MenuBarPreviewStrip::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the scroll area count, and its new width is compared exactly with the stored
    // one.
    if (watched == readouts_ && event->type() == QEvent::Resize) {
        const double width = static_cast<QResizeEvent*>(event)->size().width();
        // An equal width queues nothing, so repeated resizes to the same size cost no refresh.
        if (width != slotWidth_) {
            slotWidth_ = width;
            // After this resize is done: the overflow changes the strip's own layout.
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        }
    }
    // Events are always passed on, never swallowed.
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
