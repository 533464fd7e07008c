#include "CorvaneKit/Settings/SettingsFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

Expected<std::string> read(const fs::path& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return systemError("cannot open", path, errno);
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemError("cannot read", path, errno);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

Status writeAtomically(const fs::path& target, std::string_view bytes) {
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file{::mkstemp(temporary.data())};
    if (file.fd < 0) return systemError("cannot create a temporary file for", target, errno);

    const auto abandon = [&](const char* what) {
        const int error = errno;
        if (file.fd >= 0) ::close(file.release());
        ::unlink(temporary.c_str());
        return Status(systemError(what, target, error));
    };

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
    if (::close(file.release()) != 0) return abandon("cannot close");
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon("cannot replace");

    // Make the rename itself durable; a failure here leaves a complete file either way.
    Descriptor folder{::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) ::fsync(folder.fd);
    return Ok{};
}

std::string recoveryName(int64_t unixSeconds) {
    return "settings.corrupt-" + std::to_string(unixSeconds) + ".json";
}

std::error_code move(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // An earlier recovery file of the same second is kept rather than replaced.
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found)
        return error ? error : std::make_error_code(std::errc::file_exists);
    fs::rename(from, to, error);
    return error;
}

std::error_code copy(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found)
        return error ? error : std::make_error_code(std::errc::file_exists);
    fs::copy_file(from, to, fs::copy_options::none, error);
    if (error) {
        std::error_code ignored;
        fs::remove(to, ignored);  // no partial copy left behind under the recovery name
    }
    return error;
}

std::optional<std::string> setAside(const fs::path& file, int64_t unixSeconds, const Transfer& moveFile,
                                    const Transfer& copyFile) {
    const std::string name = recoveryName(unixSeconds);
    const fs::path target = file.parent_path() / name;
    if (!moveFile(file, target)) return name;
    if (!copyFile(file, target)) return name;
    return std::nullopt;
}

}  // namespace corvane::SettingsFiles
