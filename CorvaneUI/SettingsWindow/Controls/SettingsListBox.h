#pragma once

#include <vector>

#include <QWidget>

class QVBoxLayout;

namespace corvane {

class SettingsListRow;

// The bordered box of an editable list: its rows stacked without spacing on the
// text background at half opacity, rounded to 6 points, with a 1-point separator
// line drawn over the rows' edge.
class SettingsListBox : public QWidget {
    Q_OBJECT
public:
    explicit SettingsListBox(QWidget* parent = nullptr);

    // Appends a row (the box takes it as its child).
    void addRow(SettingsListRow* row);
    // Removes and deletes every row.
    void clear();
    std::vector<SettingsListRow*> rows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Border;

    QVBoxLayout* stack_;
    Border* border_;
};

}  // namespace corvane
