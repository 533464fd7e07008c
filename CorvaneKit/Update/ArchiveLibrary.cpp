/*
 * Loads libarchive's tar-reading functions on first use and shares one resolved table for the rest
 * of the run.
 */
#include "CorvaneKit/Update/ArchiveLibrary.h"

#include "CorvaneKit/Platform/Linux/RuntimeLibrary.h"

namespace corvane {

namespace {

LoadedFunctions<ArchiveLibrary> openArchive() {
    LoadedFunctions<ArchiveLibrary> loaded;
    // The soname the development package's headers belong to.
    RuntimeLibrary handle("libarchive.so.13");
    ArchiveLibrary a{};
    // Bitwise & is used rather than && so that every name is looked up even after one fails; the
    // table counts only when all thirteen resolve.
    const bool complete =
        handle.resolve("archive_read_new", a.read_new) & handle.resolve("archive_read_free", a.read_free) &
        handle.resolve("archive_read_support_format_tar", a.read_support_format_tar) &
        handle.resolve("archive_read_open_memory", a.read_open_memory) &
        handle.resolve("archive_read_next_header", a.read_next_header) &
        handle.resolve("archive_read_data", a.read_data) & handle.resolve("archive_error_string", a.error_string) &
        handle.resolve("archive_entry_pathname", a.entry_pathname) &
        handle.resolve("archive_entry_filetype", a.entry_filetype) &
        handle.resolve("archive_entry_hardlink", a.entry_hardlink) &
        handle.resolve("archive_entry_sparse_count", a.entry_sparse_count) &
        handle.resolve("archive_entry_size_is_set", a.entry_size_is_set) &
        handle.resolve("archive_entry_size", a.entry_size);
    if (!complete) {
        loaded.why = handle.why();
        return loaded;
    }
    // The handle is kept only once every function has resolved; on failure only the reason is
    // stored.
    handle.keep();
    loaded.functions = a;
    return loaded;
}

}  // namespace

const ArchiveLibrary* ArchiveLibrary::load(std::string* why) {
    // The outcome, loaded or failed, is fixed on the first call; later calls neither retry nor
    // reload.
    static const LoadedFunctions<ArchiveLibrary> loaded = openArchive();  // thread-safe, once
    return loaded.get(why);
}

}  // namespace corvane
