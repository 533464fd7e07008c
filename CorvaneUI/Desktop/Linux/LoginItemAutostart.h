#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "CorvaneKit/Model/Expected.h"
#include "CorvaneUI/Desktop/LoginItemService.h"

namespace corvane {

// The login item as an XDG autostart entry: "rezavodi.desktop" in the autostart
// folder, which the desktop session reads at login. Registering writes the entry
// atomically (creating the folder when needed; an entry that is a link to
// another file becomes a file of its own, the other file untouched); removing
// deletes it (a link, never what it leads to). The status is read back from the
// file each time, as the desktop's key-file reader reads it: none is
// notRegistered; one the user switched off (Hidden true, or
// X-GNOME-Autostart-enabled false) is requiresApproval, whatever program it
// names; one that does not run this program (another path, a file the desktop
// cannot read) is notFound. A folder that cannot be made or written is a
// refusal, with the system's reason.
class LoginItemAutostart final : public LoginItemService {
public:
    static constexpr const char* fileName = "rezavodi.desktop";

    // `folder`: where the entry goes; `program`: the absolute path it starts.
    LoginItemAutostart(std::filesystem::path folder, std::string program);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when that is unset,
    // empty or relative (the base-directory rules ignore a relative one).
    static std::filesystem::path defaultFolder();
    // This process's program, as the running executable's absolute path.
    static std::string currentProgram();

    Status status() const override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;

    std::filesystem::path entryPath() const { return folder_ / fileName; }

    // The whole entry that starts `program`; an error for a path no Exec can name.
    static Expected<std::string> entryText(const std::string& program);
    // The status a file holding `text` gives for `program`.
    static Status statusOf(const std::string& text, const std::string& program);

private:
    std::filesystem::path folder_;
    std::string program_;
};

}  // namespace corvane
