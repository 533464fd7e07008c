#include "CorvaneUI/SettingsWindow/Controls/SelectableText.h"

#include <cmath>
#include <memory>

#include <QEvent>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QWheelEvent>

#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"

namespace corvane {

namespace {

constexpr int minimumCharacters = 4;
constexpr int preferredCharacters = 80;

}  // namespace

SelectableText::SelectableText(const QString& text, QWidget* parent) : QTextEdit(parent) {
    SettingsControlsAccessibility::install();
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    applyColours();
    setText(text);
}

void SelectableText::setText(const QString& text) {
    // What a reader hears as its value; its name is the row's title.
    AccessibleValue::set(this, text);
    if (text == toPlainText()) return;
    setPlainText(text);
    laidOutHeight_ = -1;
    updateGeometry();
}

int SelectableText::heightForWidth(int width) const {
    // Laid out apart, so asking changes nothing on show.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(std::max(width, 0));
    return static_cast<int>(std::ceil(copy->size().height()));
}

QSize SelectableText::sizeHint() const {
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(-1);  // its own lines
    const qreal comfortable = QFontMetricsF(font(), this).averageCharWidth() * preferredCharacters;
    const int width = static_cast<int>(std::ceil(std::min(copy->idealWidth(), comfortable)));
    return {width, heightForWidth(width)};
}

QSize SelectableText::minimumSizeHint() const {
    const QFontMetricsF metrics(font(), this);
    return {static_cast<int>(std::ceil(metrics.averageCharWidth() * minimumCharacters)),
            static_cast<int>(std::ceil(metrics.height()))};
}

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A new width may need another number of lines: the layout asks again.
    const int needed = heightForWidth(width());
    if (needed != laidOutHeight_) {
        laidOutHeight_ = needed;
        updateGeometry();
    }
}

void SelectableText::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !tinting_) applyColours();
    if (event->type() == QEvent::FontChange) {
        laidOutHeight_ = -1;
        updateGeometry();
    }
}

void SelectableText::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SelectableText::applyColours() {
    // The tint is a palette change of our own: do not answer it again.
    tinting_ = true;
    QPalette p = palette();
    WidgetPalette::setColour(p, QPalette::Text, Design::Palette::secondaryText(appearanceOf(p)));
    WidgetPalette::setColour(p, QPalette::Base, Qt::transparent);
    setPalette(p);
    tinting_ = false;
}

}  // namespace corvane
