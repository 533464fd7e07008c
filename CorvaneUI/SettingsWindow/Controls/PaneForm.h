#pragma once

#include <string_view>

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace corvane {

class SelectableText;

// The grouped form the settings panes are laid out in: a transparent scrolling
// page (the window's backdrop shows through) of sections, each a plain header
// over a rounded box of rows with a hairline between rows on show, and a footer
// under the box. The controls themselves are the toolkit's.
namespace PaneForm {

QString text(std::string_view utf8);

// Fills `pane` with the scrolling page; sections go into the returned layout.
QVBoxLayout* page(QWidget* pane);

// A section at the end of `page`: the header (none when empty) over the box.
// Rows go into `rows`; `footer` is under the box.
struct Section {
    QVBoxLayout* rows = nullptr;
    QVBoxLayout* footer = nullptr;
    QWidget* group = nullptr;  // the whole section, for one that comes and goes
};
Section section(QVBoxLayout* page, std::string_view header);

// A column of rows with hairlines between those on show, for rows that come and
// go together (one row of a section, itself made of rows).
QWidget* rowStack();
QVBoxLayout* rowsOf(QWidget* stack);

// A row holding `content`, padded so the hairlines fall between rows.
QWidget* row(QWidget* content);
// A row for notes that come and go (cautions, footnotes): hidden until shown,
// so no hairline is drawn for it while empty. The notes go into `notes`.
QWidget* noteRow(QVBoxLayout* rows, QVBoxLayout*& notes);
// Deletes every widget in `slot` (the notes of a note row, rows made anew).
void clear(QVBoxLayout* slot);
// A switch with its title; the title is its accessible name.
QCheckBox* toggle(QVBoxLayout* rows, std::string_view title, const char* objectName);
// The title on the left, a pop-up menu on the right.
QComboBox* picker(QVBoxLayout* rows, std::string_view title, const char* objectName);
// The title on the left, a value on the right in the secondary text colour, as
// plain text (values may be anyone's names) that wraps within the row, inside a
// word too where the word alone is wider. Returns the value's label.
// A reader hears one element named by the title, with the value as its value.
QLabel* labelledValue(QVBoxLayout* rows, std::string_view title, const QString& value);
// The same with a value the user can select and copy (a path).
SelectableText* labelledSelectableValue(QVBoxLayout* rows, std::string_view title, const QString& value);
// A new value for a labelled value, shown and spoken.
void setValue(QLabel* labelledValue, const QString& value);
// The title on the left, `content` on the right.
QWidget* labelledContent(QVBoxLayout* rows, std::string_view title, QWidget* content);
// Plain text in the secondary text colour, kept so through appearance changes.
QLabel* secondaryLabel(const QString& text);
// A push button; the hint is its accessible description.
QPushButton* button(std::string_view title, const char* objectName, std::string_view hint = {});

}  // namespace PaneForm

}  // namespace corvane
