#pragma once

#include <QString>

class QMessageBox;

namespace corvane {

// Every text of a message box as plain text, since texts may come from outside
// (an imported settings file, the update feed, the system). QMessageBox makes
// its informative label only when that text is first set, in automatic format
// and opening links, so its format can be set only after that: here, once for
// every box.
namespace PlainMessageBox {

// Sets the box's text, informative text and detailed text (an empty one is left
// out), each shown as plain text.
void setTexts(QMessageBox& box, const QString& text, const QString& informativeText,
              const QString& detailedText = {});

}  // namespace PlainMessageBox

}  // namespace corvane
