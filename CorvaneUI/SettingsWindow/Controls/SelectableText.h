#pragma once

#include <vector>

#include <QTextEdit>

namespace corvane {

// A value the user may select and copy (a path), shown as a label shows text:
// plain, without frame, background or scroll bars, in the secondary text colour
// kept through appearance changes, trailing-aligned, and as tall as all the
// lines it wraps onto at the width it is given. Lines break between words and,
// where a word alone is wider than that, inside it, so a long path never makes
// the pane wider; what is copied is the text as it is, without the breaks.
// A screen reader hears one element, static text, with the text as its value
// (its name is given by whoever places it), not a field to edit.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit SelectableText(const QString& text, QWidget* parent = nullptr);

    // The text as it was given, which toPlainText() is not: that turns a no-break
    // space into a space and a line separator into a line feed.
    QString text() const { return text_; }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // One line high and a few characters wide.
    QSize minimumSizeHint() const override;

protected:
    // Every copy (Ctrl+C, the context menu's Copy, the selection a middle click
    // pastes) takes the selected part of the text as it was given.
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Scrolling goes to the pane, and Ctrl with the wheel zooms nothing.
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyColours();
    // Where a place in the document stands in the text given.
    qsizetype textIndex(int position) const;

    QString text_;
    // Where each of the document's blocks starts in the text given: a block
    // ends at each line break, "\r\n" being one.
    std::vector<qsizetype> blockStarts_{0};
    bool tinting_ = false;
    int laidOutHeight_ = -1;
};

}  // namespace corvane
