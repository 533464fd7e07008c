/*
 * Builds a row of a small symbol and a wrapping caption label for a metric failure, with symbol
 * and message chosen by UnavailableNoteText. Both are kept in the tertiary text colour of the
 * current appearance and recoloured when the palette changes.
 */
#include "CorvaneUI/Design/UnavailableNote.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/Design/UnavailableNoteText.h"

namespace corvane {

UnavailableNote::UnavailableNote(MetricFailure failure, QWidget* parent)
    : QWidget(parent), failure_(std::move(failure)) {
    const Appearance appearance = appearanceOf(palette());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(Design::Space::s));
    symbol_ = new SymbolView(UnavailableNoteText::symbolName(failure_), 10, Design::Palette::tertiaryText(appearance));
    label_ = new QLabel(UnavailableNoteText::text(failure_));
    label_->setTextFormat(Qt::PlainText);  // messages come from the system, never markup
    label_->setWordWrap(true);
    label_->setFont(Design::Text::caption());
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 1, Qt::AlignVCenter);
    setAccessibleName(UnavailableNoteText::accessibilityLabel(failure_));
    // The label repeats the note's spoken label, so reading the label alone still says the metric
    // is unavailable.
    label_->setAccessibleName(UnavailableNoteText::accessibilityLabel(failure_));
    applyColours();
}

QString UnavailableNote::text() const { return label_->text(); }

void UnavailableNote::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette change, such as a switch between light and dark, derives the colour again.
    if (event->type() == QEvent::PaletteChange) applyColours();
}

void UnavailableNote::applyColours() {
    const QColor colour = Design::Palette::tertiaryText(appearanceOf(palette()));
    symbol_->setTint(colour);
    // The colour goes into the label's own palette, leaving the note's palette untouched.
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, colour);
    label_->setPalette(p);
}

}  // namespace corvane
