#pragma once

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

    QString text() const { return toPlainText(); }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // One line high and a few characters wide.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Scrolling goes to the pane, and Ctrl with the wheel zooms nothing.
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyColours();

    bool tinting_ = false;
    int laidOutHeight_ = -1;
};

}  // namespace corvane
