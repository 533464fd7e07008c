#pragma once

#include <functional>

#include <QWidget>

namespace corvane {

// Hosts a view whose natural size changes (a panel section expands) in a window
// that follows it. Its size hint is the content's; whenever the content asks for
// a new size, the host settles its own layout first and then calls
// `onContentSizeChange` once, so the owner can resize and re-anchor its window to
// the new sizeHint(). It imposes no minimum or maximum size of its own.
class ContentSizedHostingView : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `content`.
    explicit ContentSizedHostingView(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

    // Empty after construction; the owner may set, replace or clear it at any time.
    std::function<void()> onContentSizeChange;

    // The base invalidation (the layout takes note of the content's new size),
    // then the callback. Called for every layout request of the content.
    void invalidateContentSize();

protected:
    bool event(QEvent* event) override;

private:
    QWidget* content_;
};

}  // namespace corvane
