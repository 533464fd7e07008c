#include "CorvaneUI/Design/PlainMessageBox.h"

#include <QLabel>
#include <QMessageBox>

namespace corvane::PlainMessageBox {

void setTexts(QMessageBox& box, const QString& text, const QString& informativeText, const QString& detailedText) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informativeText);
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    // The details are shown in a plain-text editor of Qt's own.
    box.setDetailedText(detailedText);
}

}  // namespace corvane::PlainMessageBox
