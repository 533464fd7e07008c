#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

// One member of a tar archive a test builds: a regular file unless `type` says
// otherwise (AE_IFDIR, AE_IFLNK with `link` its target), or a hard link to `hardlink`.
struct TarMember {
    std::string name;
    std::string bytes;
    unsigned type = AE_IFREG;
    std::string link = {};
    std::string hardlink = {};
};

// The bytes of a pax tar archive holding `members` in this order.
inline std::string tarArchive(const std::vector<TarMember>& members) {
    std::string out;
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), &archive_write_free);
    archive_write_set_format_pax_restricted(writer.get());
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    archive_write_open(
        writer.get(), &out, nullptr,
        [](archive*, void* target, const void* buffer, size_t length) -> la_ssize_t {
            static_cast<std::string*>(target)->append(static_cast<const char*>(buffer), length);
            return static_cast<la_ssize_t>(length);
        },
        nullptr);
    for (const TarMember& member : members) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
        archive_entry_set_pathname(entry.get(), member.name.c_str());
        archive_entry_set_filetype(entry.get(), member.type);
        archive_entry_set_perm(entry.get(), 0755);
        if (!member.link.empty()) archive_entry_set_symlink(entry.get(), member.link.c_str());
        if (!member.hardlink.empty()) archive_entry_set_hardlink(entry.get(), member.hardlink.c_str());
        const bool hasData = member.type == AE_IFREG && member.hardlink.empty();
        archive_entry_set_size(entry.get(), hasData ? static_cast<la_int64_t>(member.bytes.size()) : 0);
        archive_write_header(writer.get(), entry.get());
        if (hasData) archive_write_data(writer.get(), member.bytes.data(), member.bytes.size());
    }
    archive_write_close(writer.get());
    return out;
}

// An update archive: the program and the interface module.
inline std::string updateArchive(const std::string& program, const std::string& module) {
    return tarArchive({{"Rezavodi", program}, {"rezavodi-interface.so", module}});
}

}  // namespace corvane::testing
