#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CorvaneUI/Design/SymbolView.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"
#include "CorvaneUI/SettingsWindow/Controls/WrappingLabel.h"

namespace corvane {

namespace M = SettingsControlsModel;

SettingsCaution::SettingsCaution(const QString& text, QWidget* parent) : SettingsCaution(text, text, parent) {}

SettingsCaution::SettingsCaution(const QString& text, const QString& spokenText, QWidget* parent) : QWidget(parent) {
    SettingsControlsAccessibility::install();
    setAccessibleName(M::cautionAccessibilityLabel(spokenText));

    const QFont font = M::calloutFont();
    const qreal side = M::calloutStyle.size;
    symbol_ = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), side, QColor(), this);
    label_ = new WrappingLabel(text, this);
    label_->setFont(font);

    // The symbol sits on the first line: centred in that line's height.
    const qreal lineHeight = QFontMetricsF(font).height();
    auto* symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, static_cast<int>(std::max(0.0, std::round((lineHeight - side) / 2))), 0, 0);
    symbolColumn->setSpacing(0);
    symbolColumn->addWidget(symbol_);
    symbolColumn->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(M::cautionSpacing));
    row->addLayout(symbolColumn);
    // Top-aligned, the label gets the height of its lines at the width it was
    // given, never more.
    row->addWidget(label_, 1, Qt::AlignTop);
    // As tall as its wrapped lines at the width it is given (its layout answers
    // for its height at a width), so no maximum height here either.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    applyColours();
}

QString SettingsCaution::text() const { return label_->text(); }

void SettingsCaution::applyColours() { symbol_->setTint(M::cautionColor(appearanceOf(palette()))); }

void SettingsCaution::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
}

}  // namespace corvane
