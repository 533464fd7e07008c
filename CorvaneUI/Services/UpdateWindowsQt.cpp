/*
 * Shows the update framework's windows as non-modal QMessageBoxes, one at a time. open() closes
 * any current box, makes a new one that deletes itself on close, and tracks it in the QPointer
 * box_, which becomes null once Qt deletes the box. offer() adds three buttons and turns the box's
 * finished signal into exactly one UpdateChoice for the framework. activate() brings the current
 * box, if any, to the front.
 */
#include "CorvaneUI/Services/UpdateWindowsQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "CorvaneUI/Design/PlainMessageBox.h"
#include "CorvaneUI/Design/StdText.h"

namespace corvane {

namespace {

}  // namespace

UpdateWindowsQt::~UpdateWindowsQt() {
    // box_ is null when the box has already closed and been deleted. deleteLater defers the
    // deletion to the event loop.
    if (box_) box_->deleteLater();
}

std::string UpdateWindowsQt::offerText(const UpdateItem& item) {
    return "Rezavodi " + item.displayVersion + " is available.";
}

std::string UpdateWindowsQt::offerDetail(UserUpdateState state) {
    // Stage 0 is the not-yet-downloaded case, which GentleReminders also maps to "available". Any
    // other stage reads as downloaded.
    return state.stage == 0 ? "Install it now? Rezavodi downloads it, checks its signature and relaunches."
                            : "It is downloaded and checked. Install it now? Rezavodi relaunches.";
}

void UpdateWindowsQt::activate() {
    if (box_) {
        box_->raise();
        box_->activateWindow();
    }
}

QMessageBox* UpdateWindowsQt::open(const std::string& text, const std::string& detail) {
    // Closing the previous box keeps only one box on screen. With WA_DeleteOnClose, that box then
    // deletes itself.
    if (box_) box_->close();
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Software Update"));
    PlainMessageBox::setTexts(*box, qs(text), qs(detail));
    box_ = box;
    return box;
}

void UpdateWindowsQt::offer(const UpdateItem& item, UserUpdateState state, std::function<void(UpdateChoice)> choose) {
    QMessageBox* box = open(offerText(item), offerDetail(state));
    box->setIcon(QMessageBox::Information);
    QPushButton* install = box->addButton(QStringLiteral("Install Update"), QMessageBox::AcceptRole);
    QPushButton* skip = box->addButton(QStringLiteral("Skip This Version"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Remind Me Later"), QMessageBox::RejectRole);
    box->setDefaultButton(install);
    // Every way the box closes is one answer: the buttons, Escape, the close button.
    auto answered = std::make_shared<bool>(false);
    // The connection's context is the box, so the lambda is dropped with the box. The shared flag
    // makes a repeated finished signal report nothing more.
    QObject::connect(box, &QMessageBox::finished, box, [box, install, skip, choose, answered] {
        if (*answered) return;
        *answered = true;
        const auto* clicked = box->clickedButton();
        // Any close that is not install or skip, including Remind Me Later, Escape and the
        // title-bar close, becomes dismiss.
        choose(clicked == install ? UpdateChoice::install : clicked == skip ? UpdateChoice::skip : UpdateChoice::dismiss);
    });
    // show() rather than exec(), so the event loop keeps running while the box is open.
    box->show();
    box->raise();
    box->activateWindow();
}

void UpdateWindowsQt::showUpToDate(const std::string& runningVersion) {
    // An empty running version falls back to a sentence that names no version.
    QMessageBox* box = open("You're up to date.", runningVersion.empty()
                                                      ? "This is the newest version of Rezavodi."
                                                      : "Rezavodi " + runningVersion + " is the newest version.");
    box->setIcon(QMessageBox::Information);
    box->show();
}

void UpdateWindowsQt::showFailure(const std::string& text) {
    QMessageBox* box = open("The update did not succeed.", text);
    box->setIcon(QMessageBox::Warning);
    box->show();
}

}  // namespace corvane
