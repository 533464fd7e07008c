#pragma once

#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace corvane::testing {

// The message box on show among the top-level windows (the last one made), or none.
inline QMessageBox* shownMessageBox() {
    QMessageBox* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) shown = box;
    }
    return shown;
}

// True when a document draws a link: a fragment formatted as an anchor.
inline bool holdsLink(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block != document.end(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor()) return true;
        }
    }
    return false;
}

// True when the label draws a link. A label reading its text as rich text lays it
// out in a document of its own, made when it is first measured.
inline bool showsLink(QLabel& label) {
    label.sizeHint();
    for (const QTextDocument* document : label.findChildren<QTextDocument*>()) {
        if (holdsLink(*document)) return true;
    }
    return false;
}

// Adds a failure for each text of the box that Qt does not show as plain text:
// the labels of the text and the informative text (read as rich text, a link in
// them opens in the browser), and the details.
inline void expectPlainTexts(QMessageBox& box) {
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        SCOPED_TRACE(name);
        auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        if (!label) continue;  // no such text
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(showsLink(*label)) << label->text().toStdString();
    }
    if (!box.detailedText().isEmpty()) {
        // No ASSERT here: a caller inside the box's own loop must still close it.
        const auto editors = box.findChildren<QTextEdit*>();
        EXPECT_EQ(editors.size(), 1);
        for (QTextEdit* editor : editors) {
            EXPECT_EQ(editor->toPlainText(), box.detailedText()) << "the details are read as written";
            EXPECT_FALSE(holdsLink(*editor->document()));
        }
    }
}

}  // namespace corvane::testing
