#include "CorvaneUI/SettingsWindow/Controls/SelectableText.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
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
    if (text == text_) return;
    text_ = text;
    setPlainText(text);
    // A block holds the characters between two line breaks as they were given;
    // each break ("\n", "\r", "\r\n", U+2029) stands in the document as one
    // place of its own.
    blockStarts_.clear();
    qsizetype start = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        blockStarts_.push_back(start);
        start += block.text().size();
        start += QStringView(text).mid(start, 2) == u"\r\n" ? 2 : 1;
    }
    laidOutHeight_ = -1;
    updateGeometry();
}

qsizetype SelectableText::textIndex(int position) const {
    const QTextBlock block = document()->findBlock(position);
    const int number = block.blockNumber();
    if (!block.isValid() || number < 0 || static_cast<std::size_t>(number) >= blockStarts_.size()) return text_.size();
    return std::min(blockStarts_[static_cast<std::size_t>(number)] + (position - block.position()), text_.size());
}

QMimeData* SelectableText::createMimeDataFromSelection() const {
    // Not the document's plain text: that has a space for a no-break space and
    // a line feed for a line or paragraph separator, so a copied path would name
    // another folder. Plain text only; it is a path, not a passage to format.
    const QTextCursor cursor = textCursor();
    const qsizetype from = textIndex(cursor.selectionStart());
    const qsizetype to = textIndex(cursor.selectionEnd());
    auto* data = new QMimeData;
    data->setText(text_.mid(from, to - from));
    return data;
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
