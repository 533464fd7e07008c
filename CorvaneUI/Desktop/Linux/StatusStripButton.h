#pragma once

#include <QWidget>

#include "CorvaneUI/Desktop/StatusHost.h"

namespace corvane {

// One item of the status strip: a button that holds the item's content, fills
// its whole rectangle with it, highlights while pressed or while its menu is open
// and reports a click when a mouse button goes up over it after going down there.
// Screen readers see a button named by its accessible name, whose description is
// the item's value, and can press it.
class StatusStripButton : public QWidget {
    Q_OBJECT

public:
    StatusStripButton(StatusHost::ItemID id, QWidget* parent);

    StatusHost::ItemID id() const { return id_; }

    // The item's content, deleting the previous one.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    qreal length() const { return length_; }
    void setLength(qreal length) { length_ = length; }

    bool isHighlighted() const { return highlighted_; }
    // Held highlighted while the item's menu is open, whatever the mouse does.
    void setMenuOpen(bool open);

    // A press without a pointer (an assistive technology's press action).
    void press();

    // Registers the accessibility interface of these buttons once per process.
    static void installAccessibility();

signals:
    void clicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void highlightChanged(bool highlighted);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHighlight();

    StatusHost::ItemID id_;
    QWidget* content_ = nullptr;
    qreal length_ = 0;
    Qt::MouseButton pressed_ = Qt::NoButton;
    bool menuOpen_ = false;
    bool highlighted_ = false;
};

}  // namespace corvane
