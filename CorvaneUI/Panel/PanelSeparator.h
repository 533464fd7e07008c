#pragma once

#include <QWidget>

namespace corvane {

// The line between the panel's parts: 1 pixel high, as wide as offered minus 14
// on each side, in the separator colour when visible and clear otherwise. An
// invisible separator keeps its height. Hidden from accessibility.
class PanelSeparator : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal inset = 14;

    explicit PanelSeparator(bool isVisible = true, QWidget* parent = nullptr);

    bool isLineVisible() const { return lineVisible_; }
    void setLineVisible(bool visible);
    // The rectangle the line fills within a width.
    static QRectF lineRect(qreal width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool lineVisible_;
};

}  // namespace corvane
