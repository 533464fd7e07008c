#pragma once

#include <functional>

#include <QWidget>

namespace corvane {

class RowIconButton;

// Up and down buttons for a list row, 2 points apart: "Move <item> up" runs
// move(-1), "Move <item> down" runs move(1); each is disabled on its own at its
// end of the list.
class ReorderControls : public QWidget {
    Q_OBJECT
public:
    ReorderControls(bool canMoveUp, bool canMoveDown, QString itemLabel, std::function<void(int)> move,
                    QWidget* parent = nullptr);

    void setCanMoveUp(bool canMoveUp);
    void setCanMoveDown(bool canMoveDown);

    RowIconButton* upButton() const { return up_; }
    RowIconButton* downButton() const { return down_; }

private:
    RowIconButton* up_;
    RowIconButton* down_;
};

}  // namespace corvane
