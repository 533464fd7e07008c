#pragma once

#include <QObject>

namespace corvane {

// What the widget's controller tells its views that is not a setting: the width
// to draw at (the live width while an edge is dragged) and whether click-through
// is held open by the escape hatch. Each setter notifies only on a real change.
class DesktopWidgetLayout : public QObject {
    Q_OBJECT
public:
    explicit DesktopWidgetLayout(double width, QObject* parent = nullptr) : QObject(parent), width_(width) {}

    double width() const { return width_; }
    bool isGrabbable() const { return isGrabbable_; }

    void setWidth(double width) {
        if (width == width_) return;
        width_ = width;
        emit widthChanged(width);
    }
    void setGrabbable(bool grabbable) {
        if (grabbable == isGrabbable_) return;
        isGrabbable_ = grabbable;
        emit grabbableChanged(grabbable);
    }

signals:
    void widthChanged(double width);
    void grabbableChanged(bool grabbable);

private:
    double width_;
    bool isGrabbable_ = false;
};

}  // namespace corvane
