/*
 * Shows a modal QFileDialog for saving or opening a JSON file, starting in startFolder. When the
 * user accepts, chosen remembers the file's folder in lastFolder_, so the next panel of either
 * kind starts there. Cancelling leaves lastFolder_ unchanged and returns none.
 */
#include "CorvaneUI/Desktop/Linux/FileDialogsQt.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace corvane {

namespace {

QString filter() { return QString::fromUtf8(FileDialogs::jsonFilter.data(), FileDialogs::jsonFilter.size()); }

}  // namespace

QString FileDialogsQt::startFolder() const { return lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_; }

// An empty name means nothing was chosen, and the remembered folder stays as it is.
std::optional<std::filesystem::path> FileDialogsQt::chosen(const QString& file) {
    if (file.isEmpty()) return std::nullopt;
    lastFolder_ = QFileInfo(file).absolutePath();
    // The file system's own bytes for the name, as Qt would pass them to open().
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

std::optional<std::filesystem::path> FileDialogsQt::saveFile(QWidget* parent, const std::string& title,
                                                             const std::string& defaultName) {
    QFileDialog dialog(parent, QString::fromStdString(title), startFolder(), filter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A typed "settings" with no extension comes back as "settings.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(QString::fromStdString(defaultName));
    // An accepted dialog with no selected file is treated like a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}

std::optional<std::filesystem::path> FileDialogsQt::openFile(QWidget* parent, const std::string& title) {
    QFileDialog dialog(parent, QString::fromStdString(title), startFolder(), filter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}

}  // namespace corvane
