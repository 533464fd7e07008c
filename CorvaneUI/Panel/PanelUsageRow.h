#pragma once

#include <optional>

#include <QColor>
#include <QRectF>
#include <QWidget>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

class CapacityBar;

// A named thing with a fill level: a volume ("400 GB of 500 GB", with the eject
// mark when it can be ejected) or an accessory's battery. The name, cut short at
// the tail, with the value at the right on one line, and a capacity bar 5 high
// under it. One accessibility element: the name with the value.
class PanelUsageRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal spacing = 4;
    static constexpr qreal spacerMinimum = 8;
    static constexpr qreal barHeight = 5;
    static constexpr qreal symbolSide = 9;  // the micro size
    static constexpr const char* ejectSymbol = "eject.fill";

    struct Layout {
        QRectF name;
        QString nameText;
        std::optional<QRectF> symbol;
        QRectF value;
        qreal lineHeight = 0;
        bool operator==(const Layout&) const = default;
    };
    // The first line in `width`: the value at its ideal width at the right.
    static Layout layout(const QString& name, bool ejectable, const QString& value, qreal width,
                         const TextMeasure& label, const TextMeasure& caption);

    PanelUsageRow(QString name, bool ejectable, QString value, double fraction, QColor tint,
                  QWidget* parent = nullptr);

    // A new reading for the same name: the value text at once, the bar moving to
    // the fraction as a capacity bar does.
    void setValue(QString value, double fraction);

    const QString& name() const { return name_; }
    const QString& value() const { return value_; }
    bool isEjectable() const { return ejectable_; }
    CapacityBar* bar() const { return bar_; }
    Layout currentLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    bool ejectable_;
    QString value_;
    CapacityBar* bar_;
};

}  // namespace corvane
