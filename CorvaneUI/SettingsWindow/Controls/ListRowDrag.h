#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QWidget>

class QMimeData;

namespace corvane {

class SettingsListRow;

// The content of an editable list's row: one element for a screen reader, named
// after the row's item, with a spoken value (AccessibleValue), whose controls are
// still reached one by one.
class ListRowContent : public QWidget {
    Q_OBJECT
public:
    ListRowContent(const QString& name, const QString& value = {}, QWidget* parent = nullptr);
    void setValue(const QString& value);
};

// Which row of a list a dragged row would land on, by the row's key (a readout's
// identifier, a module's raw name). A row reports a drag coming over it and going
// off it; when the drag has moved on to another row before the first reports
// leaving, the newer row keeps the highlight. A drop clears it.
class RowDropTarget {
public:
    const std::optional<std::string>& key() const { return key_; }
    bool is(const std::string& key) const { return key_ && *key_ == key; }
    void targeted(const std::string& key, bool isOver);
    void clear() { key_.reset(); }

private:
    std::optional<std::string> key_;
};

// Drag and drop of a settings list's rows: the row starts a drag of plain text
// (its payload) with its label as the drag image; it accepts a drag of text and
// tells whether one is over it; a drop hands the dropped text to `dropped`, which
// says whether it took it (a text from another program that names none of our
// rows is refused, and the drop then fails where it came from).
class ListRowDrag : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        QString payload;       // what a drag of this row carries
        QString previewText;   // drawn as the drag image
        std::function<void(bool isOver)> targeted;
        std::function<bool(const QString& text)> dropped;
    };

    // Attaches to the row, which owns the result.
    static ListRowDrag* attach(SettingsListRow* row, Handlers handlers);

    // While a drag of one of our rows runs (its event loop nests inside the
    // press), the lists must not rebuild the row under it.
    static bool inProgress();
    // Runs once the running drag is over (at once when none runs).
    static void afterDrag(QObject* context, std::function<void()> action);

    const Handlers& handlers() const { return handlers_; }
    // The data a drag of the row carries.
    QMimeData* mimeData() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListRowDrag(SettingsListRow* row, Handlers handlers);
    void startDrag();

    SettingsListRow* row_;
    Handlers handlers_;
    std::optional<QPoint> pressedAt_;
};

}  // namespace corvane
