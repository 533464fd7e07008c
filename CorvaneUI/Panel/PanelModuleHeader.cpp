/*
 * Paints a section header as a button: the hover highlight, the turned chevron, the icon, the
 * title and, when present, a value with an optional symbol and a caption on its baseline. setModel
 * takes a new PanelModuleHeaderModel and keeps a RollingText for the value, so changed digits can
 * roll. It also decides whether to repaint the whole header or to let the rolling value repaint
 * only its own line. The geometry comes from the model's layout, measured with four fonts and
 * cached per width, and paintEvent skips any piece outside the dirty rect.
 */
#include "CorvaneUI/Panel/PanelModuleHeader.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Panel/PanelHoverFade.h"
#include "CorvaneUI/Design/LabelText.h"

namespace corvane {

namespace {

// Measurement emphasis uses the headline font, otherwise the value font; changing the emphasis
// changes the font and so the height.
const QFont& valueFont(PanelSummary::Emphasis emphasis) {
    return emphasis == PanelSummary::Emphasis::measurement ? Design::Text::headline() : Design::Text::value();
}

// The measures use the same fonts that paintEvent draws with, so the layout matches the painting.
PanelModuleHeaderModel::Layout layoutFor(const PanelModuleHeaderModel& model, qreal width) {
    const FontTextMeasure title(Design::Text::sectionHeader());
    const FontTextMeasure headline(Design::Text::headline());
    const FontTextMeasure value(Design::Text::value());
    const FontTextMeasure caption(Design::Text::caption());
    return model.layout(width, {title, headline, value, caption});
}

}  // namespace

// The hover fade calls update() on each step of its level.
PanelModuleHeader::PanelModuleHeader(QWidget* parent)
    : QAbstractButton(parent),
      hover_(new PanelHoverFade([this] { update(); }, this)),
      captionGlyphs_(Design::Text::caption()) {
    PanelAccessibility::install();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelModuleHeader::setModel(const PanelModuleHeaderModel& model) {
    // An equal model changes nothing and triggers no repaint.
    if (model == model_) return;
    // The height depends only on whether there is a value and on the emphasis; other changes keep
    // the current geometry.
    const bool heightChanges = model.value.has_value() != model_.value.has_value() || model.emphasis != model_.emphasis;
    PanelModuleHeaderModel rest = model;
    rest.value = model_.value;
    rest.accessibilityValue = model_.accessibilityValue;
    // The new model with the old value copied in equals the old model only when the value is all
    // that changed. For example, "23%" becoming "24%" under the same title counts; a new title
    // does not, and neither does a value appearing for the first time.
    const bool valueOnly = rest == model_ && model.value && model_.value;
    // The layout is taken under the old model so it can be compared once the new model is in
    // place.
    const PanelModuleHeaderModel::Layout before = currentLayout();
    model_ = model;
    layoutCache_.reset();
    const QFont& font = valueFont(model_.emphasis);
    const QString value = model_.value.value_or(QString());
    // A new font (from an emphasis change) needs a new RollingText, which starts at the new value;
    // otherwise the existing one is handed the new text.
    if (!value_ || value_->font() != font) value_ = std::make_unique<RollingText>(font, this, value);
    else value_->setText(value);
    setText(LabelText::of(model_.title));
    setAccessibleName(model_.accessibilityLabel);
    setAccessibleDescription(model_.accessibilityHint);
    PanelAccessibility::setValue(this, model_.accessibilityValue);
    if (heightChanges) updateGeometry();
    // A new value that leaves everything else in place repaints only its own
    // line, frame by frame, as it rolls.
    if (valueOnly && value_->isRolling() && currentLayout() == before) return;
    update();
}

void PanelModuleHeader::setDisclosureInProgress(bool inProgress) {
    if (inProgress == disclosureInProgress_) return;
    disclosureInProgress_ = inProgress;
    update();
}

bool PanelModuleHeader::isHovering() const { return hover_->isHovering(); }

// The highlight is held off while a disclosure is in progress.
qreal PanelModuleHeader::highlightLevel() const { return disclosureInProgress_ ? 0 : hover_->level(); }

PanelModuleHeaderModel::Layout PanelModuleHeader::currentLayout() const {
    const qreal w = width();
    // The cache is keyed on the width, so a resize recomputes the layout, and setModel clears the
    // cache.
    if (!layoutCache_ || layoutCache_->first != w) layoutCache_.emplace(w, layoutFor(model_, w));
    return layoutCache_->second;
}

QSize PanelModuleHeader::sizeHint() const {
    // The height is the layout's at a width of 380; the width hint is just the padding, since the
    // header expands horizontally.
    const auto l = layoutFor(model_, 380);
    return QSize(static_cast<int>(2 * PanelModuleHeaderModel::horizontalPadding), static_cast<int>(l.height));
}

QSize PanelModuleHeader::minimumSizeHint() const { return sizeHint(); }

void PanelModuleHeader::paintEvent(QPaintEvent* event) {
    const Appearance appearance = appearanceOf(palette());
    const auto l = currentLayout();
    // A rolling value repaints only its own stretch: the parts outside it stay as drawn.
    const QRectF dirty(event->rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight is painted with no dirty-rect check.
    PanelHoverFade::paint(painter, l.highlight, PanelModuleHeaderModel::highlightRadius, highlightLevel(), appearance);
    if (dirty.intersects(l.chevron)) {
        // The chevron, turned about its centre.
        painter.save();
        painter.translate(l.chevron.center());
        painter.rotate(model_.chevronAngle);
        // The chevron is drawn in a square the size of the micro text style, centred on the
        // rotation point.
        const qreal side = Design::Text::microStyle.size;
        SymbolProvider::paint(painter, QStringLiteral("chevron.right"), QRectF(-side / 2, -side / 2, side, side),
                              Design::Palette::tertiaryText(appearance));
        painter.restore();
    }
    if (dirty.intersects(l.icon))
        SymbolProvider::paint(painter, model_.icon, l.icon, Design::Palette::secondaryText(appearance));
    if (dirty.intersects(l.title)) {
        const FontTextMeasure titleMeasure(Design::Text::sectionHeader());
        painter.setFont(Design::Text::sectionHeader());
        painter.setPen(Design::Palette::secondaryText(appearance));
        painter.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter, titleMeasure.elided(model_.title, l.title.width()));
    }
    // Without a value, painting ends after the title.
    if (!model_.value) return;

    // The value group shares the value's baseline.
    const QFontMetricsF valueMetrics(valueFont(model_.emphasis));
    // The symbol, the value and the caption all use this baseline.
    const qreal baseline = l.value.top() + valueMetrics.ascent();
    if (model_.symbol) {
        // The symbol stands on the value's baseline, as a glyph of the caption size would.
        const qreal symbolSide = l.symbol.width();
        // The symbol's bottom edge sits on the baseline.
        const QRectF symbolRect(l.symbol.left(), baseline - symbolSide, symbolSide, symbolSide);
        SymbolProvider::paint(painter, *model_.symbol, symbolRect, Design::Palette::secondaryText(appearance));
    }
    painter.setPen(Design::Palette::primaryText(appearance));
    value_->paint(painter, l.value, Qt::AlignRight);
    // A caption needs both a positive column width and some text.
    if (model_.captionColumnWidth <= 0 || model_.caption.isEmpty()) return;
    // The caption stands on the value's baseline; its ink may reach a little past its column.
    const QFontMetricsF captionMetrics(captionGlyphs_.font());
    // For example, a caption height of 13 gives a reach of ceil(3.25) = 4 pixels on each side.
    const qreal reach = std::ceil(captionMetrics.height() / 4);
    const QRectF captionInk(l.caption.left() - reach, baseline - captionMetrics.ascent() - reach,
                            model_.captionColumnWidth + 2 * reach, captionMetrics.height() + 2 * reach);
    if (dirty.intersects(captionInk)) {
        const FontTextMeasure captionMeasure(captionGlyphs_.font());
        painter.setPen(Design::Palette::tertiaryText(appearance));
        captionGlyphs_.draw(painter, QPointF(l.caption.left(), baseline),
                            captionMeasure.elided(model_.caption, model_.captionColumnWidth));
    }
}

void PanelModuleHeader::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // The fade animates towards the hovered state and repaints as it goes.
    hover_->setHovering(true);
}

void PanelModuleHeader::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hover_->setHovering(false);
}

}  // namespace corvane
