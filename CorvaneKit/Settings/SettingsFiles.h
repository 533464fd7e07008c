#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CorvaneKit/Model/Expected.h"

namespace corvane {

// The file work behind the settings store: whole-file reads, atomic replacement
// and setting an unreadable settings file aside.
namespace SettingsFiles {

// Far more than any settings document takes; a longer file is not read.
inline constexpr std::size_t maximumReadBytes = 16 * 1024 * 1024;

// The whole content of the plain file at `path` (a symbolic link is followed).
// Anything else in its place (a folder, a FIFO, a device) and a file longer
// than `maximumBytes` are errors; the read never waits for a writer.
Expected<std::string> read(const std::filesystem::path& path, std::size_t maximumBytes = maximumReadBytes);

// `path` with its symbolic links followed to the last one's target (which need
// not exist); `path` itself when it is no link.
std::filesystem::path finalTarget(const std::filesystem::path& path);

// Replaces `target` with `bytes` so that it always holds either the old or the
// new content: a temporary file in the same folder is written in full and synced,
// then renamed over `target`. On any error the temporary file is removed and
// `target` is left as it was. When `target` is a symbolic link, the file it leads
// to is replaced (in that file's folder) and the link stays. The new file keeps
// the permission bits of the one it replaces; a new file is private (0600).
// Something other than a plain file in the target's place is not replaced.
// The temporary file is named "." + the target's name + "." + six letters or
// digits, and stays locked (flock) for as long as it is being written.
Status writeAtomically(const std::filesystem::path& target, std::string_view bytes);

// Removes from `folder` the temporary files writeAtomically made for the files
// `names` there, and those copy() made for recovery files (see recoveryName),
// left behind when their process ended mid-write (a power cut, a kill): plain
// files of exactly that name pattern that no write holds locked. Anything else,
// a link or folder of such a name included, stays. Returns the names it
// removed.
std::vector<std::string> removeLeftovers(const std::filesystem::path& folder,
                                         std::initializer_list<std::string> names);

// Writes `bytes` to a new file beside `file` and renames it over `file`. The new
// file is created exclusively under a name of its own, so nothing that already
// stands at a name is opened, a symbolic link above all: whatever held `file`
// (an earlier file, a read-only one, a link) is replaced as a whole and never
// written through, and a folder of that name makes the rename fail and stays.
// On any failure only the file made here is removed. The new file has `mode`
// less the umask. No error when it worked.
std::error_code replaceName(const std::filesystem::path& file, std::string_view bytes, unsigned mode);

// "settings.corrupt-" + whole Unix seconds + ".json".
std::string recoveryName(int64_t unixSeconds);
// "settings.backup.corrupt-" + whole Unix seconds + ".json": where a backup is
// kept whole when the settings had to be restored from it without some of it.
std::string backupRecoveryName(int64_t unixSeconds);

using Transfer = std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;
// Renames `from` to `to`; fails rather than replace an existing `to`.
std::error_code move(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies the plain file `from` to a new file `to`; fails rather than replace an
// existing `to`. `to` appears only whole: the copy is written and synced under
// "." + the name of `to` + "." + six letters or digits in its folder, locked
// (flock) while it is written, and then given its name. Whatever ends the
// process, nothing partial stands under `to`; a temporary left by a kill is
// removeLeftovers' to clear when `to` is a recovery file's name.
std::error_code copy(const std::filesystem::path& from, const std::filesystem::path& to);

// A recovery file in the folder of `file` that holds exactly the bytes of the
// plain file `file`, under a name of the same kind as `name` (recoveryName or
// backupRecoveryName, whatever its seconds): the earliest such, if any. Only
// files of the same length are read.
std::optional<std::string> alreadyKept(const std::filesystem::path& file, const std::string& name);

// What keepAsideAndReplace() did: the name the file was kept under, if any,
// and how writing its replacement went.
struct Replaced {
    std::optional<std::string> keptAt;
    Status written = Error{"nothing to write"};
};

// Keeps what stands at `file` under `name` in its own folder, then writes `text`
// (when there is one) in its place. A plain file already kept with the same
// bytes (see alreadyKept) is not kept again: it is said to be kept under that
// earlier name. Otherwise a plain file is copied and then replaced
// atomically, so the folder never lacks it, whatever ends the process;
// anything else, or a file that cannot be copied, is moved. A plain file moved
// for a text that could then not be written goes back, and is not said to be
// kept: whoever holds it leaves it alone until it can be. A name already taken
// is never replaced.
Replaced keepAsideAndReplace(const std::filesystem::path& file, const std::string& name, const std::string* text,
                             const Transfer& moveFile = move, const Transfer& copyFile = copy);

}  // namespace SettingsFiles
}  // namespace corvane
