#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

class QVBoxLayout;

namespace corvane {

// One row of a SettingsListBox: its content padded 8 × 6 over the full width,
// leading-aligned, under the row's top edge: a divider between rows, nothing above
// the first, and a 2-point accent bar while a dragged row would drop here (on the
// first row too, in place of the divider). The whole row takes the pointer, so a
// drop anywhere on it lands. Its key names the item it shows (a readout's
// identifier, a module's raw name), so that a list made anew finds it again.
class SettingsListRow : public QWidget {
    Q_OBJECT
public:
    // The row takes `content` as its child.
    SettingsListRow(QWidget* content, bool isFirst, bool isDropTarget = false, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    const QString& key() const { return key_; }
    void setKey(const QString& key) { key_ = key; }
    // The row's controls that Tab reaches, in the order it reaches them.
    std::vector<QWidget*> focusableControls() const;
    bool isFirst() const { return isFirst_; }
    bool isDropTarget() const { return isDropTarget_; }
    void setFirst(bool isFirst);
    void setDropTarget(bool isDropTarget);

    SettingsControlsModel::RowEdge edge() const;
    // The edge's rectangle in the row; empty when there is none.
    QRectF edgeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyEdge();

    QWidget* content_;
    QString key_;
    QVBoxLayout* stack_;
    bool isFirst_;
    bool isDropTarget_;
};

}  // namespace corvane
