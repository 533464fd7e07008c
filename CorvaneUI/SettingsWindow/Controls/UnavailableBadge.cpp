/*
 * Builds a fixed-size badge of a symbol and a plain-text label side by side, with the reason as
 * its tooltip and accessible value. The tint of both comes only from applyColours, run once after
 * both children exist and again on every palette change, so it follows the appearance.
 */
#include "CorvaneUI/SettingsWindow/Controls/UnavailableBadge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

namespace M = SettingsControlsModel;

UnavailableBadge::UnavailableBadge(QString reason, QWidget* parent) : QWidget(parent), reason_(std::move(reason)) {
    SettingsControlsAccessibility::install();
    setToolTip(reason_);
    setAccessibleName(M::unavailableAccessibilityLabel());
    SettingsControlsAccessibility::setValue(this, reason_);

    // Made with an invalid colour; applyColours below gives the symbol its real tint.
    symbol_ = new SymbolView(QStringLiteral("minus.circle"), M::calloutStyle.size, QColor(), this);
    label_ = new QLabel(M::unavailableText(), this);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(M::calloutFont());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(M::badgeSpacing));
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    // Fixed both ways, so a row never stretches the badge past its hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyColours();
}

void UnavailableBadge::applyColours() {
    const QColor tint = Design::Palette::tertiaryText(appearanceOf(palette()));
    symbol_->setTint(tint);
    // A copy of the label's own palette with only WindowText changed, so its other roles stay as
    // they were.
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, tint);
    label_->setPalette(p);
}

void UnavailableBadge::changeEvent(QEvent* event) {
    // The base handling runs first; the label's palette set here changes the label, not the badge,
    // so this does not come back round.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
}

}  // namespace corvane
