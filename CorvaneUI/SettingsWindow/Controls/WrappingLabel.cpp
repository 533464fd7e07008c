#include "CorvaneUI/SettingsWindow/Controls/WrappingLabel.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace corvane {

namespace {

// The preferred width of a long text, as the toolkit's own labels take it: some
// eighty characters.
constexpr int preferredCharacters = 80;
constexpr int minimumCharacters = 4;
// Wider than any line of a label: the text's own lines.
constexpr qreal unbounded = 1e7;

QTextOption wrappingOption(Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

}  // namespace

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The toolkit's word wrap marks the label as having a height for its width;
    // a policy set after it must keep the mark, or the form lays the label out
    // at the height of its preferred width, one line in a pane that scrolls. No
    // maximum height either, which would hold it to those lines: at a narrower
    // width it needs more. As a new text is set the toolkit marks it again.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal WrappingLabel::layOut(QTextLayout& layout, qreal width) const {
    // A line feed in the text starts a new line, as in the toolkit's labels.
    QString shown = text();
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    layout.setTextOption(wrappingOption(alignment()));
    // Lines spaced as the toolkit spaces a label's lines.
    const qreal leading = std::max<qreal>(0, QFontMetricsF(font(), this).leading());
    qreal height = 0;
    bool first = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 0));
        if (!first) height += leading;
        first = false;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int WrappingLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    const qreal lines = layOut(layout, width - margins.left() - margins.right());
    return static_cast<int>(std::ceil(lines)) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    layOut(layout, unbounded);
    // Its natural width, where that is not longer than a comfortable line.
    qreal natural = 0;
    for (int i = 0; i < layout.lineCount(); ++i) natural = std::max(natural, layout.lineAt(i).naturalTextWidth());
    const qreal comfortable = QFontMetricsF(font(), this).averageCharWidth() * preferredCharacters;
    const int width = static_cast<int>(std::ceil(std::min(natural, comfortable))) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    const QFontMetricsF metrics(font(), this);
    return {static_cast<int>(std::ceil(metrics.averageCharWidth() * minimumCharacters)) + margins.left() +
                margins.right(),
            static_cast<int>(std::ceil(metrics.height())) + margins.top() + margins.bottom()};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    const QRect contents = contentsRect();
    QTextLayout layout;
    const qreal height = layOut(layout, contents.width());
    // Given more height than its lines take (beside a taller neighbour), the
    // lines go where the vertical alignment puts them.
    QPointF origin = contents.topLeft();
    if (alignment() & Qt::AlignVCenter) origin.ry() += std::max<qreal>(0, (contents.height() - height) / 2);
    if (alignment() & Qt::AlignBottom) origin.ry() += std::max<qreal>(0, contents.height() - height);
    QPainter painter(this);
    const QPalette::ColorGroup group = !isEnabled()        ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                           : QPalette::Inactive;
    painter.setPen(palette().color(group, foregroundRole()));
    layout.draw(&painter, origin);
}

}  // namespace corvane
