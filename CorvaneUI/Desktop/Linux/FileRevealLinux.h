#pragma once

#include <functional>

#include <QDBusConnection>
#include <QUrl>

#include "CorvaneUI/Desktop/FileReveal.h"

namespace corvane {

// Reveals a file through the file manager's org.freedesktop.FileManager1
// interface (ShowItems selects it in a window of its folder), waiting at most half
// a second for the answer. Without a bus, without a file manager that answers, or
// for a file that does not exist, the folder that holds it is opened instead, by
// the desktop's handler of folder addresses.
class FileRevealLinux final : public FileReveal {
public:
    using OpenFolder = std::function<void(const QUrl& folder)>;

    // The session bus and the desktop's URL handler; tests pass a bus of their
    // own (or none) and record the folder.
    FileRevealLinux();
    FileRevealLinux(QDBusConnection bus, OpenFolder openFolder);

    void reveal(const std::filesystem::path& file) override;

private:
    bool showItem(const std::filesystem::path& file);

    QDBusConnection bus_;
    OpenFolder openFolder_;
};

}  // namespace corvane
