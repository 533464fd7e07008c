#pragma once

#include <functional>

#include <QAbstractButton>

#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

namespace corvane {

class HoverFade;

// A small borderless button in a list row: a symbol at 11 points, semibold, in a
// 22 × 22 square with a faint rounded highlight while the pointer is over it. The
// tooltip is `help` and a screen reader hears `label`. A disabled button stays in
// the quaternary colour, shows no highlight and runs nothing. Tab reaches it (a
// click does not take the keyboard), it shows the focus with a ring in the accent
// colour, and Space or Return runs it.
class RowIconButton : public QAbstractButton {
    Q_OBJECT
public:
    RowIconButton(QString systemName, QString help, QString label, std::function<void()> action,
                  QWidget* parent = nullptr);

    const QString& systemName() const { return systemName_; }
    bool isHovering() const;
    qreal hoverLevel() const;
    // The colours drawn now, the highlight at the current hover level.
    SettingsControlsModel::ControlLook currentLook() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString systemName_;
    HoverFade* hover_;
};

}  // namespace corvane
