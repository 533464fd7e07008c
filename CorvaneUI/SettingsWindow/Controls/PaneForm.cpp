#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/SettingsWindow/Controls/SelectableText.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/Controls/WrappingLabel.h"

namespace corvane::PaneForm {

namespace {

constexpr int pageMargin = 20;
constexpr int sectionSpacing = 18;
constexpr int headerSpacing = 6;
constexpr int rowHorizontal = 10;
constexpr int rowVertical = 7;
constexpr qreal boxRadius = 6;

// Rows one under another, with a hairline on the top edge of every row on show
// but the first.
class RowStack : public QWidget {
public:
    RowStack() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(Design::Palette::separator(appearanceOf(palette())), 1));
        bool first = true;
        for (int i = 0; i < layout()->count(); ++i) {
            const QWidget* child = layout()->itemAt(i)->widget();
            if (!child || child->isHidden()) continue;
            if (!first) painter.drawLine(0, child->y(), width(), child->y());
            first = false;
        }
    }
};

// The rounded box behind a section's rows.
class SectionBox : public QWidget {
public:
    SectionBox() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(rowHorizontal, 0, rowHorizontal, 0);
        layout->setSpacing(0);
        stack_ = new RowStack;
        layout->addWidget(stack_);
    }

    RowStack* stack() const { return stack_; }

protected:
    void paintEvent(QPaintEvent*) override {
        const Appearance appearance = appearanceOf(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Design::Palette::primaryText(appearance);
        fill.setAlphaF(appearance == Appearance::dark ? 0.06 : 0.035);
        painter.setPen(QPen(Design::Palette::separator(appearance), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), boxRadius, boxRadius);
    }

private:
    RowStack* stack_;
};

// A label of plain text kept in the secondary text colour through appearance
// changes: one line (headers, the version), or wrapping (values).
template <typename Label>
class Secondary : public Label {
public:
    explicit Secondary(const QString& text) : Label(text) {
        this->setTextFormat(Qt::PlainText);
        tint();
    }

protected:
    void changeEvent(QEvent* event) override {
        Label::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !tinting_) tint();
    }

private:
    void tint() {
        // The tint is a palette change of our own: do not answer it again.
        tinting_ = true;
        QPalette p = this->palette();
        WidgetPalette::setColour(p, QPalette::WindowText, Design::Palette::secondaryText(appearanceOf(p)));
        this->setPalette(p);
        tinting_ = false;
    }

    bool tinting_ = false;
};
using SecondaryLabel = Secondary<QLabel>;

QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QHBoxLayout* line(QWidget* holder) {
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QVBoxLayout* page(QWidget* pane) {
    SettingsControlsAccessibility::install();
    auto* outer = new QVBoxLayout(pane);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page is no stop of its own (nameless, drawn with no focus): Tab goes
    // from control to control, and the page scrolls to show the one reached.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    scroll->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget() turned it on: the backdrop shows through
    outer->addWidget(scroll);

    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    sections->setSpacing(sectionSpacing);
    sections->addStretch(1);
    return sections;
}

Section section(QVBoxLayout* page, std::string_view header) {
    auto* group = new QWidget;
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(headerSpacing);
    if (!header.empty()) {
        auto* title = new SecondaryLabel(text(header));
        title->setFont(Design::Text::sectionHeader());
        title->setContentsMargins(rowHorizontal, 0, 0, 0);
        stack->addWidget(title);
    }
    auto* box = new SectionBox;
    stack->addWidget(box);
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(rowHorizontal, 0, rowHorizontal, 0);
    stack->addLayout(footer);
    // Before the page's closing stretch, so the sections stay at the top.
    page->insertWidget(page->count() - 1, group);
    return Section{rowsOf(box->stack()), footer, group};
}

QWidget* rowStack() { return new RowStack; }

QVBoxLayout* rowsOf(QWidget* stack) { return static_cast<QVBoxLayout*>(stack->layout()); }

QWidget* noteRow(QVBoxLayout* rows, QVBoxLayout*& notes) {
    auto* slot = new QWidget;
    notes = new QVBoxLayout(slot);
    notes->setContentsMargins(0, 0, 0, 0);
    QWidget* shown = row(slot);
    rows->addWidget(shown);
    shown->hide();
    return shown;
}

void clear(QVBoxLayout* slot) {
    while (QLayoutItem* item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QWidget* row(QWidget* content) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, rowVertical, 0, rowVertical);
    layout->addWidget(content);
    return holder;
}

QCheckBox* toggle(QVBoxLayout* rows, std::string_view title, const char* objectName) {
    auto* holder = new QWidget;
    auto* layout = line(holder);
    auto* box = new QCheckBox(LabelText::of(title));
    box->setObjectName(objectName);
    box->setAccessibleName(text(title));
    layout->addWidget(box);
    layout->addStretch(1);  // the switch answers clicks on itself and its title only
    rows->addWidget(row(holder));
    return box;
}

QComboBox* picker(QVBoxLayout* rows, std::string_view title, const char* objectName) {
    auto* holder = new QWidget;
    auto* layout = line(holder);
    // Its buddy makes the label read a mnemonic too.
    auto* label = plainLabel(LabelText::of(title));
    auto* menu = new QComboBox;
    menu->setObjectName(objectName);
    menu->setAccessibleName(text(title));
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(menu);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(menu);
    rows->addWidget(row(holder));
    return menu;
}

namespace {

// The title on the left, at the top, and the value filling the rest of the row.
void addLabelled(QVBoxLayout* rows, std::string_view title, QWidget* value) {
    auto* holder = new QWidget;
    auto* layout = line(holder);
    layout->addWidget(plainLabel(text(title)), 0, Qt::AlignTop);
    layout->addSpacing(12);
    layout->addWidget(value, 1);
    rows->addWidget(row(holder));
}

}  // namespace

QLabel* labelledValue(QVBoxLayout* rows, std::string_view title, const QString& value) {
    // Valued before anything else: the first accessibility event about it fixes
    // which interface reads it. A value too long for the row wraps, within it.
    auto* shown = new Secondary<WrappingLabel>(QString());
    setValue(shown, value);
    shown->setAccessibleName(text(title));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addLabelled(rows, title, shown);
    return shown;
}

SelectableText* labelledSelectableValue(QVBoxLayout* rows, std::string_view title, const QString& value) {
    auto* shown = new SelectableText(value);
    shown->setAccessibleName(text(title));
    addLabelled(rows, title, shown);
    return shown;
}

void setValue(QLabel* labelledValue, const QString& value) {
    AccessibleValue::set(labelledValue, value);
    labelledValue->setText(value);
}

QWidget* labelledContent(QVBoxLayout* rows, std::string_view title, QWidget* content) {
    auto* holder = new QWidget;
    auto* layout = line(holder);
    layout->addWidget(plainLabel(text(title)), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(content);
    QWidget* shown = row(holder);
    rows->addWidget(shown);
    return shown;
}

QLabel* secondaryLabel(const QString& value) { return new SecondaryLabel(value); }

QPushButton* button(std::string_view title, const char* objectName, std::string_view hint) {
    auto* push = new QPushButton(LabelText::of(title));
    push->setObjectName(objectName);
    if (!hint.empty()) push->setAccessibleDescription(text(hint));
    return push;
}

}  // namespace corvane::PaneForm
