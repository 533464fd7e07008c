/*
 * Builds a colour row: a label of symbol, title and optional caption, beside a SwatchButton chip.
 * setFacts on the row hands the same facts to both. The label redoes its texts and colours on
 * every call. Colours come from the widget palette's appearance and are applied again on each
 * palette change.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "CorvaneUI/Design/StdText.h"
#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"

namespace corvane {

namespace {

}  // namespace

ColorRowLabel::ColorRowLabel(const ColorRowFacts& facts, bool showsCaption, QWidget* parent)
    : QWidget(parent), facts_(facts), showsCaption_(showsCaption) {
    SettingsControlsAccessibility::install();
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ColorRowModel::labelSpacing);
    // The starting tint is worked out here; applyColours sets it again from the facts later.
    symbol_ = new SymbolView(qs(facts.symbol), ColorRowModel::symbolColumn, ColorRowModel::symbolTint(facts, appearanceOf(palette())));
    line->addWidget(symbol_, 0, Qt::AlignCenter);
    title_ = new QLabel;
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName("title");
    line->addWidget(title_);
    // The caption exists only when asked for; caption_ stays null otherwise, and every use checks
    // it.
    if (showsCaption_) {
        caption_ = new QLabel;
        caption_->setTextFormat(Qt::PlainText);
        caption_->setObjectName("caption");
        caption_->setFont(Design::Text::font(12, Design::Text::Weight::regular));
        line->addWidget(caption_);
    }
    // This fills the title, caption and colours from the facts.
    setFacts(facts);
}

void ColorRowLabel::setFacts(const ColorRowFacts& facts) {
    facts_ = facts;
    title_->setText(qs(facts_.label));
    setAccessibleName(qs(facts_.label));
    if (caption_) {
        const auto text = ColorRowModel::caption(facts_);
        // With no status and no stored colour of the user's, the caption is emptied and hidden.
        caption_->setText(text ? qs(*text) : QString());
        caption_->setVisible(text.has_value());
    }
    applyColours();
}

void ColorRowLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The flag skips palette changes raised while the caption's own palette is being set.
    if (event->type() == QEvent::PaletteChange && !tinting_) applyColours();
}

void ColorRowLabel::applyColours() {
    const Appearance appearance = appearanceOf(palette());
    symbol_->setTint(ColorRowModel::symbolTint(facts_, appearance));
    if (caption_) {
        tinting_ = true;
        QPalette p = caption_->palette();
        // The caption is drawn in the tertiary text colour of the current appearance.
        p.setColor(QPalette::WindowText, Design::Palette::tertiaryText(appearance));
        caption_->setPalette(p);
        tinting_ = false;
    }
}

ColorRow::ColorRow(Kind kind, ColorRowFacts facts, SwatchButton::Setter set, ScreenColorSampler* sampler,
                   QWidget* parent)
    : QWidget(parent) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ColorRowModel::labelSpacing);
    // Only Kind::row shows the caption; a grid cell shows only the symbol and title.
    label_ = new ColorRowLabel(facts, kind == Kind::row);
    line->addWidget(label_);
    // The stretch pushes the chip to the right edge.
    line->addStretch(1);
    // The label copied the facts first, so they can now be moved into the chip.
    button_ = new SwatchButton(std::move(facts), std::move(set), sampler);
    line->addWidget(button_);
}

void ColorRow::setFacts(const ColorRowFacts& facts) {
    label_->setFacts(facts);
    button_->setFacts(facts);
}

}  // namespace corvane
