#pragma once

#include <QLabel>

namespace corvane {

// Plain text (it may carry what a user or a file wrote) that wraps onto as many
// lines as the width it is given needs, leading- and top-aligned, and is as tall
// as all of those lines: the running text of footnotes and cautions. Its height
// follows its width, in a pane that scrolls too, where a height taken from its
// preferred width would cut it to its first line.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace corvane
