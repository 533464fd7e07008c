/*
 * Stacks list rows in a layout without margins or spacing, fills a rounded background behind them
 * and keeps a separate border child raised above them. Each added row's controls are threaded into
 * the Tab order where the box stands. focusPlace records the focused control by row key, row
 * index, control index and object name. After the rows are made anew, restoreFocus maps that
 * record onto the new rows.
 */
#include "CorvaneUI/SettingsWindow/Controls/SettingsListBox.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsListRow.h"

namespace corvane {

namespace M = SettingsControlsModel;

// The stroke lies over the rows, so it is a child of its own, kept on top.
class SettingsListBox::Border : public QWidget {
public:
    // Clicks and hovers pass through to the rows beneath, and only the stroke is painted over
    // them.
    explicit Border(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stroke is inset by half the pen width, so the whole 1-point line falls inside the
        // box instead of half of it being clipped. The radius shrinks by the same 0.5, to 5.5, so
        // the line follows the background's 6-point curve.
        const qreal inset = M::listBoxBorderWidth / 2;
        const QRectF line = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(Design::Palette::separator(appearanceOf(palette())), M::listBoxBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(line, M::controlRadius - inset, M::controlRadius - inset);
    }
};

SettingsListBox::SettingsListBox(QWidget* parent) : QWidget(parent) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    border_ = new Border(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsListBox::addRow(SettingsListRow* row) {
    // This is taken before the row joins the layout, since afterwards rows() would count it and
    // return the new row's own last control.
    QWidget* before = lastControlAbove();
    stack_->addWidget(row);
    // A widget added later stacks above earlier siblings, so the border is lifted back over the
    // new row.
    border_->raise();
    // A row made after the controls around the box would come after all of them
    // in the Tab order: its controls go where the box stands, after the rows above.
    for (QWidget* control : row->focusableControls()) {
        // Each control follows the one before it. With nothing before it, because the box comes
        // first, the first control keeps the place Qt gave it.
        if (before) QWidget::setTabOrder(before, control);
        before = control;
    }
    // Shown now rather than on the layout's next turn, so it can take the focus at once.
    if (isVisible()) row->show();
}

QWidget* SettingsListBox::lastControlAbove() const {
    const std::vector<SettingsListRow*> above = rows();
    for (auto row = above.rbegin(); row != above.rend(); ++row) {
        const std::vector<QWidget*> controls = (*row)->focusableControls();
        if (!controls.empty()) return controls.back();
    }
    // The last control before the box in the window's order; none when the box comes first.
    for (QWidget* w = previousInFocusChain(); w && w != this && w != window(); w = w->previousInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !isAncestorOf(w)) return w;
    return nullptr;
}

void SettingsListBox::clear() {
    for (SettingsListRow* row : rows()) {
        stack_->removeWidget(row);
        delete row;
    }
}

std::vector<SettingsListRow*> SettingsListBox::rows() const {
    std::vector<SettingsListRow*> result;
    for (int i = 0; i < stack_->count(); ++i)
        if (auto* row = qobject_cast<SettingsListRow*>(stack_->itemAt(i)->widget())) result.push_back(row);
    return result;
}

std::optional<SettingsListBox::FocusPlace> SettingsListBox::focusPlace() const {
    // The window's own focus, which stays while a row's menu holds the keyboard.
    const QWidget* focused = window()->focusWidget();
    if (!focused || !isAncestorOf(focused)) return std::nullopt;
    const std::vector<SettingsListRow*> all = rows();
    for (size_t r = 0; r < all.size(); ++r) {
        const std::vector<QWidget*> controls = all[r]->focusableControls();
        for (size_t c = 0; c < controls.size(); ++c)
            if (controls[c] == focused)
                return FocusPlace{all[r]->key(), static_cast<int>(r), static_cast<int>(c), focused->objectName()};
    }
    return std::nullopt;
}

void SettingsListBox::restoreFocus(const FocusPlace& place) {
    const std::vector<SettingsListRow*> all = rows();
    if (all.empty()) return;
    SettingsListRow* row = nullptr;
    // If two rows share a key, the later one is chosen.
    for (SettingsListRow* candidate : all)
        if (candidate->key() == place.key) row = candidate;
    // The old index is clamped to the new rows: focus at index 4, the last of five rows, whose
    // item was removed, lands on index 3, the last of four.
    if (!row) row = all[static_cast<size_t>(std::clamp(place.row, 0, static_cast<int>(all.size()) - 1))];
    const std::vector<QWidget*> controls = row->focusableControls();
    if (controls.empty()) return;
    int at = std::clamp(place.control, 0, static_cast<int>(controls.size()) - 1);
    // A recorded object name outranks the index, so a row with fewer controls still finds its
    // "remove" button.
    if (!place.role.isEmpty())
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i]->objectName() == place.role) at = static_cast<int>(i);
    // Uses isVisibleTo the window rather than isVisible, so a control counts even while the window
    // itself is hidden.
    const auto takes = [](const QWidget* control) { return control->isEnabled() && control->isVisibleTo(control->window()); };
    // The search runs from that control onwards, then backwards. If no control of the row can take
    // the focus, it stays where it was.
    for (int i = at; i < static_cast<int>(controls.size()); ++i)
        if (takes(controls[static_cast<size_t>(i)])) return controls[static_cast<size_t>(i)]->setFocus(Qt::OtherFocusReason);
    for (int i = at - 1; i >= 0; --i)
        if (takes(controls[static_cast<size_t>(i)])) return controls[static_cast<size_t>(i)]->setFocus(Qt::OtherFocusReason);
}

void SettingsListBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), M::controlRadius, M::controlRadius);
    painter.fillPath(shape, M::listBoxBackground(appearanceOf(palette())));
}

void SettingsListBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The border is resized with the box and lifted over the rows again.
    border_->setGeometry(rect());
    border_->raise();
}

}  // namespace corvane
