#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include "CorvaneKit/Settings/DesktopWidgetSettings.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetMenu.h"

namespace corvane {

// The widget's window as its controller drives it: a borderless window that never
// takes the keyboard, whose frames are y-up screen geometry (the window converts
// at its edge). It hands every left press, drag and release to the controller
// before its content sees them, and asks for the context menu on a right press.
// Main thread only.
class DesktopWidgetWindowHost {
public:
    struct PointerEvent {
        double windowX = 0;    // from the window's left edge
        QPointF screenPoint;   // y-up
    };
    using MenuChoice = std::function<void(DesktopWidgetMenu::Action, const std::string& representedObject)>;

    virtual ~DesktopWidgetWindowHost() = default;

    // The content's natural size.
    virtual QSizeF fittingSize() = 0;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;

    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void animateAlpha(double alpha, double duration) = 0;  // ease-out

    virtual void setDepth(DesktopWidgetDepth depth) = 0;
    virtual void setOnAllDesktops(bool all) = 0;
    virtual void setIgnoresMouse(bool ignores) = 0;
    virtual bool ignoresMouse() const = 0;
    virtual void setCursorShape(Qt::CursorShape shape) = 0;

    // Shows the window without giving it the keyboard, in front at its level.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    virtual void close() = 0;

    // Pops the menu up at `windowPoint` (from the window's top left); `choose`
    // runs for the item picked, if any.
    virtual void popUpMenu(const std::vector<DesktopWidgetMenu::Entry>& entries, QPointF windowPoint,
                           MenuChoice choose) = 0;

    // Set by the controller. A handler returning true swallows the event.
    std::function<bool(const PointerEvent&)> onMouseDown;
    std::function<bool(const PointerEvent&)> onMouseDragged;
    std::function<bool(const PointerEvent&)> onMouseUp;
    // The menu for a right press, or none when there is nothing to show it for.
    std::function<std::vector<DesktopWidgetMenu::Entry>()> contextMenu;
    MenuChoice onMenuChoice;
    std::function<void()> onPointerEntered;
    std::function<void()> onPointerExited;
    std::function<void(double windowX)> onPointerMoved;
    // The window moved (by us or by the window manager).
    std::function<void()> onMove;
    // The content's natural size changed.
    std::function<void()> onContentSizeChange;
};

}  // namespace corvane
