/*
 * Builds a fixed-size pair of row icon buttons whose clicks call one move function with -1 or 1.
 * Both texts come from the settings controls model, and each button is enabled on its own through
 * setCanMoveUp and setCanMoveDown.
 */
#include "CorvaneUI/SettingsWindow/Controls/ReorderControls.h"

#include <QHBoxLayout>

#include "CorvaneUI/SettingsWindow/Controls/RowIconButton.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

namespace M = SettingsControlsModel;

ReorderControls::ReorderControls(bool canMoveUp, bool canMoveDown, QString itemLabel, std::function<void(int)> move,
                                 QWidget* parent)
    : QWidget(parent) {
    const QString upText = M::moveUpLabel(itemLabel);
    const QString downText = M::moveDownLabel(itemLabel);
    // move is copied into each lambda and checked there, so an empty function leaves both buttons
    // doing nothing. The same text serves as tooltip and accessible name.
    up_ = new RowIconButton(QStringLiteral("chevron.up"), upText, upText, [move] { if (move) move(-1); }, this);
    down_ = new RowIconButton(QStringLiteral("chevron.down"), downText, downText, [move] { if (move) move(1); }, this);
    up_->setObjectName(QStringLiteral("moveUp"));
    down_->setObjectName(QStringLiteral("moveDown"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(M::reorderSpacing));
    row->addWidget(up_, 0, Qt::AlignVCenter);
    row->addWidget(down_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Applied last, once both buttons exist.
    setCanMoveUp(canMoveUp);
    setCanMoveDown(canMoveDown);
}

void ReorderControls::setCanMoveUp(bool canMoveUp) { up_->setEnabled(canMoveUp); }

void ReorderControls::setCanMoveDown(bool canMoveDown) { down_->setEnabled(canMoveDown); }

}  // namespace corvane
