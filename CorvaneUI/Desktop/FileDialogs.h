#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace corvane {

// The desktop's save and open panels, so that tests can answer for the user. Each
// runs modally on the main thread and returns the chosen file, or none when the
// user cancelled. Both offer JSON files only: the settings document is the one
// thing the program saves and opens.
class FileDialogs {
public:
    static constexpr std::string_view jsonFilter = "JSON (*.json)";

    virtual ~FileDialogs() = default;

    // Asks where to save, proposing `defaultName` (the user may make folders);
    // `parent` is the window the panel belongs to, or null.
    virtual std::optional<std::filesystem::path> saveFile(QWidget* parent, const std::string& title,
                                                          const std::string& defaultName) = 0;
    // Asks for one existing file to open.
    virtual std::optional<std::filesystem::path> openFile(QWidget* parent, const std::string& title) = 0;
};

}  // namespace corvane
