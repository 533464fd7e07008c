#pragma once

#include <functional>

#include <QAbstractButton>
#include <QRectF>

namespace corvane {

class PanelHoverFade;

// A footer button: a symbol in the caption size and secondary colour, the title in
// the label style and primary colour, padded 8 left and right and 4 top and
// bottom. Behind it a rounded rectangle (radius 6) takes the track fill while the
// pointer is over it; that same rectangle is what takes clicks. Its accessible
// name is the title.
class PanelFooterButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qreal horizontalPadding = 8;
    static constexpr qreal verticalPadding = 4;
    static constexpr qreal spacing = 6;
    static constexpr qreal cornerRadius = 6;

    PanelFooterButton(QString title, QString symbol, std::function<void()> action, QWidget* parent = nullptr);

    const QString& symbolName() const { return symbol_; }
    qreal hoverLevel() const;

    // Where the symbol and the title go inside a button of the size hint.
    struct Layout {
        QRectF symbol;
        QRectF title;
        QSizeF size;
    };
    static Layout layout(qreal titleWidth, qreal titleHeight, qreal symbolSide);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    Layout currentLayout() const;

    QString title_;
    QString symbol_;
    PanelHoverFade* hover_;
};

}  // namespace corvane
