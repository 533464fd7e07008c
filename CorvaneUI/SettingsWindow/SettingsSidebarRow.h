#pragma once

#include <QAbstractButton>

#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"

namespace corvane {

// One tab in the settings sidebar: its symbol in a frame 22 wide and its label,
// on the selection colour while its tab is shown. The whole row is the button.
// A screen reader hears the label, the hint "Show <label> settings", the button
// role and, on the shown tab, the selected state.
class SettingsSidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsSidebarRow(SettingsSidebar::Row row, QWidget* parent = nullptr);

    SettingsTab tab() const { return row_.tab; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SettingsSidebar::Row row_;
    QFont font_;
    bool selected_ = false;
};

}  // namespace corvane
