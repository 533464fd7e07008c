/*
 * Row drag and drop for settings lists. ListRowDrag filters a row's events, starts a QDrag once a
 * press moves far enough, and turns drag enter, leave and drop into Handlers calls. QDrag::exec
 * runs a nested event loop, so a shared counter and a queue let list rebuilds wait until the drag
 * ends. Queued actions run on a later event-loop turn and are skipped if their context object has
 * gone. ListRowContent gets a grouping accessibility element through a factory installed once.
 */
#include "CorvaneUI/SettingsWindow/Controls/ListRowDrag.h"

#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include "CorvaneUI/Design/AccessibleFactory.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsListRow.h"

namespace corvane {

namespace {

// Above zero while any row's QDrag::exec is running; shared by every row.
int runningDrags = 0;

class RowElement : public AccessibleValue::Element {
public:
    explicit RowElement(QWidget* widget) : Element(widget, QAccessible::Grouping) {}
};

// Matches the class name string exactly. Returning null for anything else leaves other classes to
// Qt's other factories.
QAccessibleInterface* rowFactory(const QString& className, QObject* object) {
    if (object && object->isWidgetType() && className == QLatin1String("corvane::ListRowContent"))
        return new RowElement(static_cast<QWidget*>(object));
    return nullptr;
}

struct Pending {
    // Becomes null when the context object is deleted, and its action is then skipped.
    QPointer<QObject> context;
    std::function<void()> action;
};
std::vector<Pending>& pending() {
    static std::vector<Pending> actions;
    return actions;
}

// The label as plain text with 4 points around it.
QPixmap dragImage(const QString& text, const QWidget* source) {
    // With 60 pixels of text at device ratio 2, the pixmap is (60 + 8) × 2 = 136 device pixels
    // wide. Scaling by the ratio keeps the image sharp on high-density screens.
    constexpr int padding = 4;
    const QFontMetrics metrics(source->font());
    const QSize size(metrics.horizontalAdvance(text) + 2 * padding, metrics.height() + 2 * padding);
    const qreal scale = source->devicePixelRatioF();
    QPixmap image(size * scale);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(source->font());
    painter.setPen(Design::Palette::primaryText(appearanceOf(source->palette())));
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return image;
}

}  // namespace

ListRowContent::ListRowContent(const QString& name, const QString& value, QWidget* parent) : QWidget(parent) {
    AccessibleFactory::installOnce(rowFactory);
    setAccessibleName(name);
    setValue(value);
}

void ListRowContent::setValue(const QString& value) { AccessibleValue::set(this, value); }

// A leave only clears a matching key. If the drag enters B and then A reports leaving, is("A") is
// false and B keeps the highlight.
void RowDropTarget::targeted(const std::string& key, bool isOver) {
    if (isOver) {
        key_ = key;
    } else if (is(key)) {
        key_.reset();
    }
}

ListRowDrag* ListRowDrag::attach(SettingsListRow* row, Handlers handlers) {
    return new ListRowDrag(row, std::move(handlers));
}

// Parented to the row, so it dies with the row. Filtering the row's events lets it handle presses
// and drags without subclassing.
ListRowDrag::ListRowDrag(SettingsListRow* row, Handlers handlers)
    : QObject(row), row_(row), handlers_(std::move(handlers)) {
    row_->setAcceptDrops(true);
    row_->installEventFilter(this);
}

bool ListRowDrag::inProgress() { return runningDrags > 0; }

// With no drag running, the action runs at once and the context is not checked.
void ListRowDrag::afterDrag(QObject* context, std::function<void()> action) {
    if (!inProgress()) {
        action();
        return;
    }
    pending().push_back({QPointer<QObject>(context), std::move(action)});
}

QMimeData* ListRowDrag::mimeData() const {
    auto* data = new QMimeData;
    data->setText(handlers_.payload);
    return data;
}

// exec blocks until a drop or cancel, bracketed by the counter. An outer drag still running, or an
// empty queue, means there is nothing to flush yet.
void ListRowDrag::startDrag() {
    auto* drag = new QDrag(row_);
    drag->setMimeData(mimeData());
    drag->setPixmap(dragImage(handlers_.previewText, row_));
    ++runningDrags;
    drag->exec(Qt::MoveAction);
    --runningDrags;
    if (runningDrags > 0 || pending().empty()) return;
    // On the next turn of the event loop, once the press that started the drag
    // has left this row: a rebuild may delete the row.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // A drag started before this queued call keeps the actions waiting, and its own end
            // schedules them again.
            if (inProgress()) return;
            std::vector<Pending> actions;
            actions.swap(pending());
            // The swap empties the shared list first. An action that calls afterDrag therefore
            // runs at once and does not touch the vector being walked.
            for (Pending& p : actions)
                if (p.context) p.action();
        },
        Qt::QueuedConnection);
}

bool ListRowDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != row_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Returning false lets the row still see its own clicks.
        if (mouse->button() == Qt::LeftButton) pressedAt_ = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        return false;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // With a start distance of 10, a move of (6, 5) is 11 and starts the drag. Resetting
        // pressedAt_ first stops a stale press from starting another drag after exec returns, and
        // the move is consumed.
        if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        if ((mouse->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        pressedAt_.reset();
        startDrag();  // the lists rebuild no row while it runs (afterDrag)
        return true;
    }
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Only text drags are accepted, always as a move. targeted(true) fires on enter only, not
        // on every move.
        if (!drag->mimeData()->hasText()) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        if (handlers_.targeted) handlers_.targeted(true);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasText()) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        if (handlers_.targeted) handlers_.targeted(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        // A refused or unhandled drop is marked IgnoreAction, so the drag's source sees it fail.
        const bool taken = data->hasText() && handlers_.dropped && handlers_.dropped(data->text());
        if (!data->hasText() && handlers_.dropped) handlers_.dropped(QString());  // clears the highlight
        if (taken) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace corvane
