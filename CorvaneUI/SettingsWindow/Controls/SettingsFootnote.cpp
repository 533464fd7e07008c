/*
 * Sets a wrapping label in the callout font and tints its text with the secondary text colour of
 * its palette's appearance. It tints again whenever the palette changes from outside, so the note
 * follows a switch between light and dark.
 */
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"

#include <QEvent>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

SettingsFootnote::SettingsFootnote(const QString& text, QWidget* parent) : WrappingLabel(text, parent) {
    setFont(SettingsControlsModel::calloutFont());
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
    WrappingLabel::changeEvent(event);
    // The base handling runs first; only a palette change that did not come from applyColours
    // itself leads to a new tint.
    if (event->type() == QEvent::PaletteChange && !tinting_) applyColours();
}

}  // namespace corvane
