#include "CorvaneUI/SettingsWindow/Controls/WrappingLabel.h"

namespace corvane {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The toolkit's word wrap marks the label as having a height for its width;
    // a policy set after it must keep the mark, or the form lays the label out
    // at the height of its preferred width, one line in a pane that scrolls. No
    // maximum height either, which would hold it to those lines: at a narrower
    // width it needs more. As a new text is set the toolkit marks it again.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

}  // namespace corvane
