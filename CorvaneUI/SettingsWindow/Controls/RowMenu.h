#pragma once

#include <optional>

#include <QToolButton>

#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

class QMenu;

namespace corvane {

class HoverFade;

// A compact pull-down in a list row: the title (one line, cut at the tail) and a
// small chevron, with a faint rounded highlight while hovered and enabled. Its
// items are the actions of menu(). Without a width it takes the title's width;
// with one it keeps it. A screen reader hears `label`, not the title. The title
// takes the text colour of its surroundings. Tab reaches it (a click does not take
// the keyboard), it shows the focus with a ring in the accent colour, and Space,
// Return and Down open the menu.
class RowMenu : public QToolButton {
    Q_OBJECT
public:
    RowMenu(QString title, std::optional<qreal> width, QString label, QWidget* parent = nullptr);

    // The menu to fill with the items.
    QMenu* itemMenu() const { return menu_; }

    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    std::optional<qreal> fixedWidth() const { return width_; }

    SettingsControlsModel::RowMenuLayout currentLayout() const;
    bool isHovering() const;
    qreal hoverLevel() const;
    // The chevron's colour and the highlight at the current hover level.
    SettingsControlsModel::ControlLook currentLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void applyWidth();

    QString title_;
    std::optional<qreal> width_;
    QMenu* menu_;
    HoverFade* hover_;
};

}  // namespace corvane
