/*
 * A row showing a panel module's symbol and name. The symbol's tint is the metric colour of the
 * module's required source for the current appearance, and it is reapplied on palette changes and
 * whenever the label is shown.
 */
#include "CorvaneUI/SettingsWindow/Controls/ModuleLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

namespace M = SettingsControlsModel;

// The fixed-width frame centres symbols of differing widths in one column so the names line up.
// The symbol starts with an invalid QColor and gets its real tint from applyColours at the end.
// Plain text keeps the name from being read as markup, and the stretch keeps the content
// left-aligned.
ModuleLabel::ModuleLabel(PanelModule module, QWidget* parent) : QWidget(parent), module_(module) {
    SettingsControlsAccessibility::install();
    const std::string_view moduleLabel = corvane::label(module);
    const QString text = QString::fromUtf8(moduleLabel.data(), static_cast<qsizetype>(moduleLabel.size()));
    setAccessibleName(text);

    auto* frame = new QWidget(this);
    frame->setFixedWidth(static_cast<int>(M::moduleSymbolFrame));
    const std::string_view name = symbolName(module);
    symbol_ = new SymbolView(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), M::moduleSymbolSide,
                             QColor(), frame);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(symbol_, 0, Qt::AlignCenter);

    label_ = new QLabel(text, this);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(Design::Text::body());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(M::moduleLabelSpacing));
    row->addWidget(frame, 0, Qt::AlignVCenter);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    applyColours();
}

// Follows the palette's light or dark appearance, so it must be recomputed when that changes.
QColor ModuleLabel::tint() const {
    return Design::Palette::metric(requiredSource(module_), appearanceOf(palette()));
}

void ModuleLabel::applyColours() { symbol_->setTint(tint()); }

void ModuleLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A palette change covers switching between light and dark.
    if (event->type() == QEvent::PaletteChange) applyColours();
}

void ModuleLabel::showEvent(QShowEvent* event) {
    // The user's colours may have changed while the label was hidden.
    QWidget::showEvent(event);
    applyColours();
}

}  // namespace corvane
