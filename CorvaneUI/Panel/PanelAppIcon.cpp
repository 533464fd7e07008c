/*
 * Resolves process-row icons: finds the enclosing .app bundle, asks the replaceable file system
 * whether it exists and for its icon, and keeps the answer per executable path.
 */
#include "CorvaneUI/Panel/PanelAppIcon.h"

#include <filesystem>
#include <map>

#include <QFileIconProvider>
#include <QFileInfo>

namespace corvane::PanelAppIcon {

namespace {

FileSystem defaultFileSystem() {
    FileSystem fs;
    fs.exists = [](const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(path, error);
    };
    fs.iconForFile = [](const std::string& path) {
        static QFileIconProvider provider;
        return provider.icon(QFileInfo(QString::fromStdString(path)));
    };
    return fs;
}

FileSystem& fileSystem() {
    static FileSystem fs = defaultFileSystem();
    return fs;
}

std::map<std::string, PanelProcessIcon>& cache() {
    static std::map<std::string, PanelProcessIcon> c;
    return c;
}

}  // namespace

std::optional<std::string> bundlePath(const std::string& path) {
    static const std::string marker = ".app/";
    // Example: /Applications/Foo.app/Contents/MacOS/Foo becomes /Applications/Foo.app, and a
    // nested bundle yields the outer one.
    if (const auto at = path.find(marker); at != std::string::npos) return path.substr(0, at) + ".app";
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".app") == 0) return path;
    return std::nullopt;
}

PanelProcessIcon icon(const ProcessRow& row) {
    // Rows without a path get the executable icon and are not cached.
    if (!row.executablePath) return PanelProcessIcon::executable();
    const std::string& path = *row.executablePath;
    auto& c = cache();
    if (const auto found = c.find(path); found != c.end()) return found->second;
    // A miss at the limit empties the whole cache rather than dropping one entry, then adds the
    // new answer.
    if (c.size() >= cacheLimit) c.clear();
    PanelProcessIcon answer = PanelProcessIcon::executable();
    if (const auto bundle = bundlePath(path)) {
        // A bundle path that does not exist falls back to the executable icon, and that answer is
        // cached too.
        if (fileSystem().exists(*bundle)) answer = PanelProcessIcon::bundle(fileSystem().iconForFile(*bundle));
    }
    c.emplace(path, answer);
    return answer;
}

void setFileSystem(FileSystem fs) { fileSystem() = std::move(fs); }
void resetFileSystem() { fileSystem() = defaultFileSystem(); }
size_t cacheSize() { return cache().size(); }
void clearCache() { cache().clear(); }

}  // namespace corvane::PanelAppIcon
