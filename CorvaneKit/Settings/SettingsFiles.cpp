#include "CorvaneKit/Settings/SettingsFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace corvane::SettingsFiles {

namespace fs = std::filesystem;

namespace {

Error systemError(const std::string& what, const fs::path& path, int error) {
    return Error{what + " " + path.string() + ": " + std::strerror(error)};
}

// Closes the descriptor when leaving scope unless released.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

// Makes "." + name + ".XXXXXX" beside `target`, locked while it is written, so
// that the next start's clean-up of what a killed write left (removeLeftovers)
// passes it by. Should that clean-up have taken it in the moment between its
// making and its lock, it is made anew. Its descriptor, or -1 with errno set.
int makeLockedTemporary(const fs::path& target, std::string& temporary) {
    const std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    for (int attempt = 0;; ++attempt) {
        temporary = pattern;
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) return -1;
        // Where the file system has no such locks, the clean-up takes none either.
        (void)::flock(fd, LOCK_EX);
        struct stat made {};
        if (attempt < 9 && ::fstat(fd, &made) == 0 && made.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return fd;
    }
}

// Makes a rename into `target`'s folder durable; a failure here leaves a
// complete file either way.
void syncFolderOf(const fs::path& target) {
    Descriptor folder{::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
}

}  // namespace

Expected<std::string> read(const fs::path& path, std::size_t maximumBytes) {
    // Opened without waiting, so a FIFO in its place cannot hold the caller up;
    // only a plain file holds a document.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) return systemError("cannot open", path, errno);
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) return systemError("cannot read", path, errno);
    if (!S_ISREG(status.st_mode)) return Error{"cannot read " + path.string() + ": not a regular file"};
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemError("cannot read", path, errno);
        }
        if (n == 0) break;
        // A file that keeps growing (or never ends) is no settings document.
        if (content.size() + static_cast<size_t>(n) > maximumBytes)
            return Error{"cannot read " + path.string() + ": longer than any settings document"};
        content.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

fs::path finalTarget(const fs::path& path) {
    fs::path current = path;
    // As many links as the system itself follows; a longer chain is taken as it stands.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) break;
        const fs::path next = fs::read_symlink(current, error);
        if (error) break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

Status writeAtomically(const fs::path& path, std::string_view bytes) {
    // A settings file that is a link (a dotfile manager's) keeps being one: the
    // document goes to the file it points to, replaced in that file's folder.
    const fs::path target = finalTarget(path);
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0;
    if (replaces && !S_ISREG(existing.st_mode)) return Error{"cannot replace " + target.string() + ": not a regular file"};

    std::string temporary;
    Descriptor file{makeLockedTemporary(target, temporary)};
    if (file.fd < 0) return systemError("cannot create a temporary file for", target, errno);

    const auto abandon = [&](const char* what) {
        const int error = errno;
        if (file.fd >= 0) ::close(file.release());
        ::unlink(temporary.c_str());
        return Status(systemError(what, target, error));
    };

    // The replacement keeps the permissions the user gave the file it replaces.
    if (replaces && ::fchmod(file.fd, existing.st_mode & 07777) != 0) return abandon("cannot set the mode of");

    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(file.fd) != 0) return abandon("cannot sync");
    // Renamed while still locked and open: until it has its new name it is a
    // write in progress. Synced, its content is safe whatever closing it says.
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("cannot replace");
    ::close(file.release());
    syncFolderOf(target);
    return Ok{};
}

std::error_code replaceName(const fs::path& file, std::string_view bytes, unsigned mode) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temporary;
    Descriptor made;
    // O_EXCL: the name must be new, so nothing that already stands there (a link
    // above all) is opened.
    for (int attempt = 0; made.fd < 0; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        temporary = (file.parent_path() / ("." + file.filename().string() + "." + suffix)).string();
        made.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (made.fd < 0 && (errno != EEXIST || attempt == 99)) return {errno, std::system_category()};
    }

    int code = 0;
    for (size_t offset = 0; offset < bytes.size() && code == 0;) {
        const ssize_t count = ::write(made.fd, bytes.data() + offset, bytes.size() - offset);
        if (count > 0)
            offset += static_cast<size_t>(count);
        else if (count == 0 || errno != EINTR)
            code = count == 0 ? EIO : errno;
    }
    if (::close(made.release()) != 0 && code == 0 && errno != EINTR) code = errno;
    if (code == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temporary.c_str());
        return {code, std::system_category()};
    }
    return {};
}

namespace {

constexpr std::string_view recoveryPrefixes[] = {"settings.corrupt-", "settings.backup.corrupt-"};
constexpr std::string_view recoveryExtension = ".json";

// The seconds of a recovery name with the prefix given, if it is one.
std::optional<int64_t> recoverySeconds(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(recoveryExtension)) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - recoveryExtension.size());
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return seconds;
}

// The prefix of the kind of recovery name `name` is, if it is one.
std::optional<std::string_view> recoveryPrefixOf(std::string_view name) {
    for (const std::string_view prefix : recoveryPrefixes)
        if (recoverySeconds(name, prefix)) return prefix;
    return std::nullopt;
}

// "." + name + "." + six letters or digits: what mkstemp makes of the writers' pattern.
bool isTemporaryName(std::string_view candidate) {
    constexpr std::size_t suffix = 6;
    if (candidate.size() < 2 + suffix + 1 || candidate.front() != '.' || candidate[candidate.size() - suffix - 1] != '.')
        return false;
    for (const char c : candidate.substr(candidate.size() - suffix))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The name a temporary file of that pattern was made for.
std::string_view temporaryFor(std::string_view candidate) { return candidate.substr(1, candidate.size() - 8); }

bool isTemporaryOf(std::string_view candidate, std::string_view name) {
    return isTemporaryName(candidate) && temporaryFor(candidate) == name;
}

// Removes one leftover when it is still the plain file that was looked at and
// no write holds it.
bool removeUnheld(const fs::path& path) {
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) return false;
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) return false;
    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) return false;
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) return false;  // a write in progress
    // Removed while locked: a writer that made it meanwhile finds it gone once it
    // has the lock, and makes another.
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_ino != seen.st_ino || now.st_dev != seen.st_dev) return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace

std::vector<std::string> removeLeftovers(const fs::path& folder, std::initializer_list<std::string> names) {
    std::vector<std::string> removed;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string candidate = entry->path().filename().string();
        bool ours = isTemporaryName(candidate) && recoveryPrefixOf(temporaryFor(candidate));
        for (const std::string& name : names) ours = ours || isTemporaryOf(candidate, name);
        if (ours && removeUnheld(entry->path())) removed.push_back(candidate);
    }
    return removed;
}

std::string recoveryName(int64_t unixSeconds) {
    return "settings.corrupt-" + std::to_string(unixSeconds) + ".json";
}

std::string backupRecoveryName(int64_t unixSeconds) {
    return "settings.backup.corrupt-" + std::to_string(unixSeconds) + ".json";
}

std::error_code move(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // An earlier recovery file of the same second is kept rather than replaced.
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found)
        return error ? error : std::make_error_code(std::errc::file_exists);
    fs::rename(from, to, error);
    return error;
}

namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

// Reads up to `size` bytes, fewer only at the end of the file.
ssize_t readFully(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Gives the finished temporary file the name `to`, never over anything that
// stands there.
int renameWithoutReplacing(const std::string& temporary, const fs::path& to) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system without that flag: a second name is made only where none is,
    // and where it has no such names either, the name is looked at first.
    if (::link(temporary.c_str(), to.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) return EEXIST;
    return ::rename(temporary.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Whether two open plain files hold the same bytes, read from where they stand.
bool sameContent(int first, int second) {
    static constexpr std::size_t chunk = 64 * 1024;
    std::string a(chunk, '\0'), b(chunk, '\0');
    for (;;) {
        const ssize_t n = readFully(first, a.data(), chunk);
        const ssize_t m = readFully(second, b.data(), chunk);
        if (n < 0 || m < 0 || n != m) return false;
        if (n == 0) return true;
        if (std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0) return false;
    }
}

// Opens a plain file to read, without waiting on anything else in its place
// and, with `noFollow`, not through a link; its status alongside. -1 with
// errno set when it is no plain file or cannot be opened.
int openPlain(const fs::path& path, bool noFollow, struct stat& status) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (noFollow ? O_NOFOLLOW : 0))};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) return -1;
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    return file.release();
}

}  // namespace

std::error_code copy(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found)
        return error ? error : std::make_error_code(std::errc::file_exists);
    struct stat status {};
    Descriptor source{openPlain(from, false, status)};
    if (source.fd < 0) return lastError();

    // Made under a temporary name, as writeAtomically's are, so that a copy cut
    // short is never taken for what was kept.
    std::string temporary;
    Descriptor made{makeLockedTemporary(to, temporary)};
    if (made.fd < 0) return lastError();
    const auto abandon = [&](int code) {
        ::close(made.release());
        ::unlink(temporary.c_str());
        return std::error_code(code, std::system_category());
    };
    if (::fchmod(made.fd, status.st_mode & 07777) != 0) return abandon(errno);
    std::string buffer(64 * 1024, '\0');
    for (;;) {
        const ssize_t n = readFully(source.fd, buffer.data(), buffer.size());
        if (n < 0) return abandon(errno);
        if (n == 0) break;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(made.fd, buffer.data() + written, static_cast<std::size_t>(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return abandon(w < 0 ? errno : EIO);
            written += w;
        }
    }
    if (::fsync(made.fd) != 0) return abandon(errno);
    if (const int code = renameWithoutReplacing(temporary, to); code != 0) return abandon(code);
    ::close(made.release());
    syncFolderOf(to);
    return {};
}

std::optional<std::string> alreadyKept(const fs::path& file, const std::string& name) {
    const auto prefix = recoveryPrefixOf(name);
    if (!prefix) return std::nullopt;
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    std::optional<std::pair<int64_t, std::string>> earliest;
    std::error_code error;
    for (fs::directory_iterator entry(file.parent_path().empty() ? "." : file.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string candidate = entry->path().filename().string();
        const auto seconds = recoverySeconds(candidate, *prefix);
        if (!seconds || (earliest && earliest->first <= *seconds)) continue;
        struct stat seen {};
        if (::lstat(entry->path().c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_size != status.st_size)
            continue;
        struct stat opened {};
        Descriptor source{openPlain(file, false, opened)};
        Descriptor kept{openPlain(entry->path(), true, seen)};
        if (source.fd < 0 || kept.fd < 0 || !sameContent(source.fd, kept.fd)) continue;
        earliest.emplace(*seconds, candidate);
    }
    if (!earliest) return std::nullopt;
    return earliest->second;
}

Replaced keepAsideAndReplace(const fs::path& file, const std::string& name, const std::string* text,
                             const Transfer& moveFile, const Transfer& copyFile) {
    const fs::path target = file.parent_path() / name;
    const auto write = [&]() -> Status {
        if (!text) return Error{"nothing to write"};
        return writeAtomically(file, *text);
    };
    struct stat status {};
    const bool plain = ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    // What an earlier start kept and then did not live to replace is not kept again.
    if (plain)
        if (auto kept = alreadyKept(file, name)) return {std::move(kept), write()};
    if (plain && !copyFile(file, target)) return {name, write()};
    if (moveFile(file, target)) return {};
    Status written = write();
    if (written) return {name, std::move(written)};
    struct stat moved {};
    // Only a file goes back: a folder or a FIFO in its place would hold every save.
    if (::lstat(target.c_str(), &moved) == 0 && S_ISREG(moved.st_mode) && !moveFile(target, file)) return {};
    return {name, std::move(written)};
}

}  // namespace corvane::SettingsFiles
