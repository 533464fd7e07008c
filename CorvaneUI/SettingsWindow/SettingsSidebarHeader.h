#pragma once

#include <QWidget>

namespace corvane {

// The top of the settings sidebar: the logo mark and "REZAVODI" in the tertiary
// text colour, with a rule under them. Decorative (the window's title names the
// application): hidden from screen readers.
class SettingsSidebarHeader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSidebarHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont font_;
};

}  // namespace corvane
