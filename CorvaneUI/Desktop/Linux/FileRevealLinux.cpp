/*
 * Reveals a file by making its path absolute and asking the FileManager1 service to select it.
 * When that fails, it hands the parent folder's URL to openFolder_. The default constructor uses
 * the session bus and QDesktopServices, and tests can inject their own bus and folder opener.
 */
#include "CorvaneUI/Desktop/Linux/FileRevealLinux.h"

#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QStringList>

namespace corvane {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
constexpr int replyTimeout = 500;  // milliseconds: a file manager that starts slowly must not freeze the window

QUrl urlOf(const std::filesystem::path& path) {
    // Qt's decodeName is the inverse of the encodeName used for the dialogs' paths, so bytes that
    // are not text still round-trip.
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path.string())));
}

}  // namespace

FileRevealLinux::FileRevealLinux()
    : FileRevealLinux(QDBusConnection::sessionBus(), [](const QUrl& folder) { QDesktopServices::openUrl(folder); }) {}

FileRevealLinux::FileRevealLinux(QDBusConnection bus, OpenFolder openFolder)
    : bus_(std::move(bus)), openFolder_(std::move(openFolder)) {}

bool FileRevealLinux::showItem(const std::filesystem::path& file) {
    if (!bus_.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerService,
                                                       QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, and the id is sent empty.
    call << QStringList{urlOf(file).toString(QUrl::FullyEncoded)} << QString();
    // The call blocks for at most replyTimeout. An error reply, no service, or a timeout all count
    // as failure.
    return bus_.call(call, QDBus::Block, replyTimeout).type() == QDBusMessage::ReplyMessage;
}

void FileRevealLinux::reveal(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    // If absolute() fails, the path is used as it was given.
    const std::filesystem::path& target = error ? file : absolute;
    // A file manager asked to select a missing file shows an error of its own.
    if (std::filesystem::exists(target, error) && showItem(target)) return;
    // For example, "/a/b.json" opens "/a". An empty OpenFolder does nothing.
    if (openFolder_) openFolder_(urlOf(target.parent_path()));
}

}  // namespace corvane
