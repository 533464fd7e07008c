#pragma once

#include <QWidget>

namespace corvane {

// A one-pixel line in the separator colour of the palette's appearance, across
// the width (horizontal) or the height (vertical) it is given. Decorative:
// hidden from screen readers.
class SettingsRule : public QWidget {
    Q_OBJECT
public:
    explicit SettingsRule(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Qt::Orientation orientation_;
};

}  // namespace corvane
