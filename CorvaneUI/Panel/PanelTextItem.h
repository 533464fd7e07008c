#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QWidget>

#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

// One line of text of the panel's building blocks, in a font and a colour picked
// for the appearance of its palette: at its ideal width, or in a fixed width with
// the tail elided.
class PanelTextItem : public QWidget {
    Q_OBJECT
public:
    using Colour = std::function<QColor(Appearance)>;

    PanelTextItem(QString text, QFont font, Colour colour, std::optional<qreal> fixedWidth = std::nullopt,
                  QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(QString text);
    // The text as drawn in the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    Colour colour_;
    std::optional<qreal> fixedWidth_;
};

}  // namespace corvane
