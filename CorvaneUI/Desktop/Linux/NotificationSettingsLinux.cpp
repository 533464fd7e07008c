/*
 * Opens the current desktop's notification settings program by matching XDG_CURRENT_DESKTOP
 * against a fixed table of desktops and their settings programs. The default constructor uses the
 * real environment, a PATH search through QStandardPaths and a detached QProcess start. The other
 * constructor takes these as functions, so command can be exercised without a desktop.
 * openNotificationSettings does nothing when no command is found.
 */
#include "CorvaneUI/Desktop/Linux/NotificationSettingsLinux.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace corvane {

namespace {

struct Known {
    std::string_view desktop;  // as XDG_CURRENT_DESKTOP names it, compared without case
    std::string_view program;
    std::string_view argument;  // none when empty
};

// Each desktop's own settings program, opened on its notifications page.
constexpr std::array<Known, 9> known{{
    {"GNOME", "gnome-control-center", "notifications"},
    {"Unity", "gnome-control-center", "notifications"},
    {"Budgie", "budgie-control-center", "notifications"},
    {"KDE", "systemsettings", "kcm_notifications"},
    {"X-Cinnamon", "cinnamon-settings", "notifications"},
    {"Cinnamon", "cinnamon-settings", "notifications"},
    {"XFCE", "xfce4-notifyd-config", ""},
    {"MATE", "mate-notification-properties", ""},
    {"LXQt", "lxqt-config-notificationd", ""},
}};

// An ASCII case-insensitive comparison; the unsigned char cast keeps tolower defined for bytes
// above 127.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

NotificationSettingsLinux::NotificationSettingsLinux()
    : NotificationSettingsLinux(
          [] {
              const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
              // An unset variable becomes the empty string, which command treats as no desktop at
              // all.
              return std::string(desktop ? desktop : "");
          }(),
          [](const std::string& program) -> std::optional<std::string> {
              const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
              if (found.isEmpty()) return std::nullopt;
              return found.toStdString();
          },
          [](const Command& command) {
              QStringList arguments;
              for (const std::string& argument : command.arguments) arguments << QString::fromStdString(argument);
              // The program and its arguments are passed separately, so no shell parses them; the
              // start result is not checked.
              QProcess::startDetached(QString::fromStdString(command.program), arguments);
          }) {}

NotificationSettingsLinux::NotificationSettingsLinux(std::string currentDesktop, Find find, Start start)
    : currentDesktop_(std::move(currentDesktop)), find_(std::move(find)), start_(std::move(start)) {}

std::optional<NotificationSettingsLinux::Command> NotificationSettingsLinux::command(std::string_view currentDesktop,
                                                                                     const Find& find) {
    // Names are tried in list order: for "ubuntu:GNOME", ubuntu has no table row, so GNOME yields
    // gnome-control-center with the argument notifications, if that program is installed.
    while (!currentDesktop.empty()) {
        const size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        // Without a colon the last name is taken and the loop ends; an empty segment, as in "::",
        // matches no row.
        currentDesktop = colon == std::string_view::npos ? std::string_view() : currentDesktop.substr(colon + 1);
        for (const Known& entry : known) {
            if (!sameName(name, entry.desktop)) continue;
            // If a known desktop's program is not installed, the search moves on to the next name
            // in the list.
            if (const auto path = find(std::string(entry.program))) {
                Command command{*path, {}};
                // An empty argument means the program is started with no arguments.
                if (!entry.argument.empty()) command.arguments.emplace_back(entry.argument);
                return command;
            }
        }
    }
    return std::nullopt;
}

void NotificationSettingsLinux::openNotificationSettings() {
    if (const auto found = command(currentDesktop_, find_)) start_(*found);
}

}  // namespace corvane
