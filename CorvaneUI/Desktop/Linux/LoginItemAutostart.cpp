#include "CorvaneUI/Desktop/Linux/LoginItemAutostart.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <system_error>

#include <QCoreApplication>
#include <QFile>

#include "CorvaneKit/Model/ApplicationDirectory.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneUI/Desktop/Linux/DesktopEntryExec.h"

namespace corvane {

namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The keys of the [Desktop Entry] group, or none when the file has no such group.
std::optional<std::map<std::string, std::string>> mainGroup(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::optional<std::map<std::string, std::string>> keys;
    bool inside = false;
    while (std::getline(lines, line)) {
        const std::string content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        if (content.front() == '[') {
            inside = content == "[Desktop Entry]";
            if (inside && !keys) keys.emplace();
            continue;
        }
        const auto equals = content.find('=');
        if (!inside || equals == std::string::npos) continue;
        // The first of a repeated key counts, as launchers read it.
        keys->emplace(trimmed(std::string_view(content).substr(0, equals)),
                      trimmed(std::string_view(content).substr(equals + 1)));
    }
    return keys;
}

std::string reason(const std::error_code& error) { return error.message(); }

}  // namespace

LoginItemAutostart::LoginItemAutostart(std::filesystem::path folder, std::string program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

std::filesystem::path LoginItemAutostart::defaultFolder() {
    // Beside the settings' own folder, so both follow the same configuration home.
    return applicationDirectory().parent_path() / "autostart";
}

std::string LoginItemAutostart::currentProgram() {
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

Expected<std::string> LoginItemAutostart::entryText(const std::string& program) {
    const Expected<std::string> exec = DesktopEntryExec::forProgram(program);
    if (!exec) return exec.error();
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Rezavodi\n"
           "Comment=Processor, memory, disks, network, power and temperatures at a glance\n"
           "Exec=" +
           *exec +
           "\n"
           "Icon=rezavodi\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItemService::Status LoginItemAutostart::statusOf(const std::string& text, const std::string& program) {
    const auto keys = mainGroup(text);
    if (!keys) return Status::notFound;
    const auto value = [&](const char* key) -> std::string {
        const auto found = keys->find(key);
        return found == keys->end() ? std::string() : found->second;
    };
    // The user's "off" comes first: it holds whatever program the entry names
    // (an older build folder's, an installed copy's), so that a start from
    // another place does not take it for a stale entry and switch it on again.
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false") return Status::requiresApproval;
    const auto exec = DesktopEntryExec::arguments(value("Exec"));
    if (value("Type") != "Application" || !exec || exec->empty() || exec->front() != program) return Status::notFound;
    return Status::enabled;
}

LoginItemService::Status LoginItemAutostart::status() const {
    std::error_code error;
    const auto path = entryPath();
    // Also when the folder is missing or is no folder at all.
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
        return Status::notRegistered;
    const Expected<std::string> text = SettingsFiles::read(path);
    if (!text) return Status::notFound;
    return statusOf(*text, program_);
}

std::optional<std::string> LoginItemAutostart::registerItem() {
    const Expected<std::string> text = entryText(program_);
    if (!text) return text.error().message;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) return "cannot create the folder " + folder_.string() + ": " + reason(error);
    // An entry linked to another file (often the installed application entry) is
    // replaced by a file of its own: writing through the link would change that file.
    if (std::filesystem::is_symlink(entryPath(), error)) {
        std::filesystem::remove(entryPath(), error);
        if (error) return "cannot replace " + entryPath().string() + ": " + reason(error);
    }
    const corvane::Status written = SettingsFiles::writeAtomically(entryPath(), *text);
    if (!written) return written.error().message;
    return std::nullopt;
}

std::optional<std::string> LoginItemAutostart::unregisterItem() {
    std::error_code error;
    std::filesystem::remove(entryPath(), error);
    // No folder, or a file where it should be: there is no entry to remove.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        return "cannot remove " + entryPath().string() + ": " + reason(error);
    return std::nullopt;
}

}  // namespace corvane
