#include "CorvaneUI/Desktop/Linux/LoginItemAutostart.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <system_error>

#include <QCoreApplication>
#include <QFile>

#include "CorvaneKit/Model/ApplicationDirectory.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneUI/Desktop/Linux/DesktopEntryExec.h"

namespace corvane {

namespace {

// Desktop sessions read the entry with GLib's key file or by its rules, and
// what that reading makes of a file decides whether anything starts at login; so
// the entry is read the same way, not by a looser guess. White space there is
// ASCII space, tab, line feed, carriage return and form feed (a vertical tab is
// none).
bool isKeyFileSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view withoutLeadingSpace(std::string_view text) {
    while (!text.empty() && isKeyFileSpace(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view withoutTrailingSpace(std::string_view text) {
    while (!text.empty() && isKeyFileSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool isLocaleCharacter(char c) {
    // Every byte of a non-ASCII character passes, letter or not: a locale never
    // names one of our keys, it only decides whether the file loads at all.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '@' || static_cast<unsigned char>(c) >= 0x80;
}

// A key the key file accepts: a name without brackets, optionally followed by
// one bracketed locale ("Name[de_DE.UTF-8@euro]").
bool isKeyName(std::string_view key) {
    const auto stop = key.find_first_of("[]");
    if (stop == 0 || key.empty()) return false;
    if (stop == std::string_view::npos) return true;
    if (key[stop] == ']' || key.back() != ']') return false;
    const std::string_view locale = key.substr(stop + 1, key.size() - stop - 2);
    return std::all_of(locale.begin(), locale.end(), isLocaleCharacter);
}

bool isGroupName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == '[' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// The keys of the [Desktop Entry] group as the desktop sees them, or none when
// it would start nothing from this file: a line that is no group, key or
// comment, a key before the first group or a malformed name makes the whole
// file unreadable, and only a file whose first group is [Desktop Entry] is an
// application entry. A repeated group adds to the first, and of a key written
// twice the last counts.
std::optional<std::map<std::string, std::string>> desktopEntryKeys(std::string_view text) {
    constexpr std::string_view mainGroup = "Desktop Entry";
    std::map<std::string, std::map<std::string, std::string>> groups;
    std::optional<std::string> firstGroup;
    std::map<std::string, std::string>* current = nullptr;
    while (!text.empty()) {
        // Lines end at a line feed only; one carriage return before it belongs to the line end.
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = withoutLeadingSpace(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close != std::string_view::npos &&
                line.find_first_not_of(" \t", close + 1) == std::string_view::npos) {
                const std::string name(line.substr(1, close - 1));
                if (!isGroupName(name)) return std::nullopt;
                if (!firstGroup) firstGroup = name;
                current = &groups[name];
                continue;
            }
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || !current) return std::nullopt;
        const std::string_view key = withoutTrailingSpace(line.substr(0, equals));
        if (!isKeyName(key)) return std::nullopt;
        // Space after the value is part of it: "Application " is no application.
        (*current)[std::string(key)] = std::string(withoutLeadingSpace(line.substr(equals + 1)));
    }
    if (firstGroup != mainGroup) return std::nullopt;
    return groups[std::string(mainGroup)];
}

// A switch's value: "true" or "1" is on, "false" or "0" off, exactly so, with
// space after it ignored; anything else the key file cannot read, which its
// readers take as off.
bool isOn(std::string_view value) {
    value = withoutTrailingSpace(value);
    return value == "true" || value == "1";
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
    const auto keys = desktopEntryKeys(text);
    if (!keys) return Status::notFound;
    const auto value = [&](const char* key) -> std::optional<std::string> {
        const auto found = keys->find(key);
        if (found == keys->end()) return std::nullopt;
        return found->second;
    };
    // The user's "off" comes first: it holds whatever program the entry names
    // (an older build folder's, an installed copy's), so that a start from
    // another place does not take it for a stale entry and switch it on again.
    const auto hidden = value("Hidden");
    const auto enabled = value("X-GNOME-Autostart-enabled");
    if ((hidden && isOn(*hidden)) || (enabled && !isOn(*enabled))) return Status::requiresApproval;
    const auto exec = DesktopEntryExec::arguments(value("Exec").value_or(""));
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
