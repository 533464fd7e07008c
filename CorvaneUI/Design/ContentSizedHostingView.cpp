#include "CorvaneUI/Design/ContentSizedHostingView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace corvane {

ContentSizedHostingView::ContentSizedHostingView(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content_);
}

void ContentSizedHostingView::invalidateContentSize() {
    // Settle our own layout on the content's new size hint (activation does nothing
    // when the layout is already current, and posts no new request).
    if (QLayout* l = layout()) l->activate();
    if (!isWindow()) updateGeometry();
    // Copied first: the callback may replace or clear itself.
    if (const auto callback = onContentSizeChange) callback();
}

bool ContentSizedHostingView::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        const bool handled = QWidget::event(event);
        invalidateContentSize();
        return handled;
    }
    return QWidget::event(event);
}

}  // namespace corvane
