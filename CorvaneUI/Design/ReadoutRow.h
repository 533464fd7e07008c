#pragma once

#include <QString>
#include <QWidget>

#include "CorvaneUI/Design/RollingText.h"

namespace corvane {

// One label/value line of a detail section: the label in the label style and
// secondary colour, the value in the value style and primary colour, the whole row
// at half opacity when dimmed. A new value rolls its changed digits in. A screen
// reader hears one element: the label as its name and the value as its description
// (and Qt's value text), the new value at once, whatever the roll shows.
class ReadoutRow : public QWidget {
    Q_OBJECT
public:
    ReadoutRow(QString label, QString value, bool isDimmed = false, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    const QString& value() const { return value_; }
    bool isDimmed() const { return isDimmed_; }
    // The value as it is drawn, rolling or at rest.
    const RollingText& valueText() const { return valueText_; }

    void setValue(QString value);
    void setDimmed(bool dimmed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibility();

    QString label_;
    QString value_;
    bool isDimmed_;
    RollingText valueText_;
};

}  // namespace corvane
