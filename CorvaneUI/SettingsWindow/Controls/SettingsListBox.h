#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace corvane {

class SettingsListRow;

// The bordered box of an editable list: its rows stacked without spacing on the
// text background at half opacity, rounded to 6 points, with a 1-point separator
// line drawn over the rows' edge.
//
// The lists make their rows anew after every edit. So that a keyboard user who
// moved, removed or restyled an item through one of its row's controls goes on
// from there, the list keeps where the focus was and gives it back to the same
// control of the same item in the new rows.
class SettingsListBox : public QWidget {
    Q_OBJECT
public:
    explicit SettingsListBox(QWidget* parent = nullptr);

    // Appends a row (the box takes it as its child); Tab reaches its controls
    // after those of the rows above, where the box stands among the controls
    // around it.
    void addRow(SettingsListRow* row);
    // Removes and deletes every row.
    void clear();
    std::vector<SettingsListRow*> rows() const;

    // Where the window's keyboard focus is among the rows' controls (also while a
    // menu has the keyboard): the row's key and place, the control's place among
    // those of the row that Tab reaches, and what it does (its object name:
    // "remove", "moveDown"…), which the same control of another row shares.
    struct FocusPlace {
        QString key;
        int row = 0;
        int control = 0;
        QString role;

        bool operator==(const FocusPlace&) const = default;
    };
    std::optional<FocusPlace> focusPlace() const;
    // Gives the focus to the control that does the same in the row with that key,
    // or, when the item is gone, in the row now in its place (the last row when it
    // was the last); to the one at the same place where none does. Where that
    // control cannot take it (a button disabled at the end of the list) the next
    // one in the row that can takes it, else the one before.
    void restoreFocus(const FocusPlace& place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Border;

    // Where a new row's controls go in the Tab order: after the last control of
    // the rows above, or of the window before the box.
    QWidget* lastControlAbove() const;

    QVBoxLayout* stack_;
    Border* border_;
};

}  // namespace corvane
