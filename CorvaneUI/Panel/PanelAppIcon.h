#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "CorvaneKit/Model/ProcessSnapshot.h"
#include "CorvaneUI/Panel/PanelProcessIcon.h"

namespace corvane {

// The icons of process rows, looked up once per executable path and kept for the
// life of the process (emptied whenever it reaches 512 entries at a miss). Main
// thread only.
namespace PanelAppIcon {

inline constexpr size_t cacheLimit = 512;

// The outermost application bundle that holds a path: the text before the first
// ".app/" plus ".app", or the path itself when it ends in ".app"; none otherwise.
std::optional<std::string> bundlePath(const std::string& executablePath);

PanelProcessIcon icon(const ProcessRow& row);

// The file system as the lookup sees it; tests replace it. The defaults ask the
// real file system and the desktop's icon for the file.
struct FileSystem {
    std::function<bool(const std::string& path)> exists;
    std::function<QIcon(const std::string& path)> iconForFile;
};
void setFileSystem(FileSystem fileSystem);
void resetFileSystem();

size_t cacheSize();
void clearCache();

}  // namespace PanelAppIcon

}  // namespace corvane
