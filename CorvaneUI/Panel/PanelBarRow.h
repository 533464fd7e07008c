#pragma once

#include <QColor>
#include <QWidget>

namespace corvane {

class CapacityBar;
class PanelTextItem;

// A labelled fill bar: the caption in a fixed column (its tail elided), a bar 5
// high filled to the fraction (clamped to 0...1) and the value text as given. One
// accessibility element with the caption as label and the value text as value.
class PanelBarRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal barHeight = 5;

    PanelBarRow(QString label, QString value, double fraction, QColor tint, qreal labelWidth, QWidget* parent = nullptr);

    // A new reading for the same caption: the value text at once, the bar moving
    // to the fraction as a capacity bar does.
    void setValue(const QString& value, double fraction);

    CapacityBar* bar() const { return bar_; }
    PanelTextItem* labelItem() const { return label_; }
    PanelTextItem* valueItem() const { return value_; }

private:
    PanelTextItem* label_;
    CapacityBar* bar_;
    PanelTextItem* value_;
};

}  // namespace corvane
