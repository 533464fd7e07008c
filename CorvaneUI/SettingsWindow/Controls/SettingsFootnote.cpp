#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"

#include <QEvent>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

SettingsFootnote::SettingsFootnote(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);  // texts may carry what a user or a file wrote
    setText(text);
    setFont(SettingsControlsModel::calloutFont());
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As tall as its wrapped lines, never taller: spare height in a form is not ours.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    applyColours();
}

void SettingsFootnote::applyColours() {
    // The tint is a palette change of our own: do not answer it again.
    tinting_ = true;
    QPalette p = palette();
    WidgetPalette::setColour(p, QPalette::WindowText, Design::Palette::secondaryText(appearanceOf(p)));
    setPalette(p);
    tinting_ = false;
}

void SettingsFootnote::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !tinting_) applyColours();
}

}  // namespace corvane
