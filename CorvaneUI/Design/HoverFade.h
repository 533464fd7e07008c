#pragma once

#include <functional>

#include <QObject>

class QVariantAnimation;

namespace corvane {

// The hover level of a control (a panel header, a settings row button), from 0 (clear) to 1 (full highlight),
// following the pointer under the hover animation, or jumping when the desktop
// asks to reduce motion (read at each change). `onChange` repaints.
class HoverFade : public QObject {
    Q_OBJECT
public:
    explicit HoverFade(std::function<void()> onChange, QObject* parent = nullptr);

    bool isHovering() const { return hovering_; }
    qreal level() const { return level_; }
    void setHovering(bool hovering);

private:
    std::function<void()> onChange_;
    bool hovering_ = false;
    qreal level_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace corvane
