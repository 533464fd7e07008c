#pragma once

#include <functional>

#include <QVBoxLayout>
#include <QWidget>

#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneUI/Design/UnavailableNote.h"

namespace corvane {

// Shows the content for a metric's value, or the unavailable note for its
// failure. Each new state replaces the shown subtree as a whole.
class MetricContent : public QWidget {
    Q_OBJECT
public:
    explicit MetricContent(QWidget* parent = nullptr) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    template <typename T>
    MetricContent(const MetricState<T>& state, const std::function<QWidget*(const T&)>& content,
                  QWidget* parent = nullptr)
        : MetricContent(parent) {
        setState(state, content);
    }

    // `content` builds the widget for a value; the widget becomes a child of this one.
    template <typename T>
    void setState(const MetricState<T>& state, const std::function<QWidget*(const T&)>& content) {
        if (const T* value = state.value())
            replace(content(*value));
        else
            replace(new UnavailableNote(*state.failure()));
    }

    QWidget* current() const { return current_; }

private:
    void replace(QWidget* widget) {
        if (current_) {
            layout()->removeWidget(current_);
            delete current_;
        }
        current_ = widget;
        if (current_) layout()->addWidget(current_);
    }

    QWidget* current_ = nullptr;
};

}  // namespace corvane
