#include "CorvaneUI/SettingsWindow/Controls/SettingsListBox.h"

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
    explicit Border(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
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
    stack_->addWidget(row);
    border_->raise();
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

void SettingsListBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), M::controlRadius, M::controlRadius);
    painter.fillPath(shape, M::listBoxBackground(appearanceOf(palette())));
}

void SettingsListBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    border_->setGeometry(rect());
    border_->raise();
}

}  // namespace corvane
