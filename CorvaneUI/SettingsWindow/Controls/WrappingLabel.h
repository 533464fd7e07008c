#pragma once

#include <QLabel>

class QTextLayout;

namespace corvane {

// Plain text (it may carry what a user or a file wrote) that wraps onto as many
// lines as the width it is given needs, and is as tall as all of those lines:
// the running text of footnotes and cautions, and values that may be anyone's
// names. Lines break between words, and inside a word only where the word alone
// is wider than the label, so a long file name or path without a space never
// makes the label, and the pane around it, wider than it was given: it goes on
// over the next lines instead. Leading- and top-aligned unless told otherwise.
//
// Its height follows its width, in a pane that scrolls too, where a height taken
// from its preferred width would cut it to its first line.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // One line high and a few characters wide: the label never asks for the width
    // of its longest word.
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at `width`, each line placed under the one before;
    // returns the height of all the lines.
    qreal layOut(QTextLayout& layout, qreal width) const;
};

}  // namespace corvane
