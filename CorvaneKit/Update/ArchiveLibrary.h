#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace corvane {

// The parts of libarchive that read an update archive, loaded with the first
// archive rather than at start: with the compression and XML libraries it links,
// a run that installs no update maps none of it.
struct ArchiveLibrary {
    decltype(&archive_read_new) read_new;
    decltype(&archive_read_free) read_free;
    decltype(&archive_read_support_format_tar) read_support_format_tar;
    decltype(&archive_read_open_memory) read_open_memory;
    decltype(&archive_read_next_header) read_next_header;
    decltype(&archive_read_data) read_data;
    decltype(&archive_error_string) error_string;
    decltype(&archive_entry_pathname) entry_pathname;
    decltype(&archive_entry_filetype) entry_filetype;
    decltype(&archive_entry_hardlink) entry_hardlink;
    decltype(&archive_entry_sparse_count) entry_sparse_count;
    decltype(&archive_entry_size_is_set) entry_size_is_set;
    decltype(&archive_entry_size) entry_size;

    // The library, loaded on the first call (from any thread); null when it cannot
    // be loaded, with the reason in `why`.
    static const ArchiveLibrary* load(std::string* why = nullptr);
};

}  // namespace corvane
