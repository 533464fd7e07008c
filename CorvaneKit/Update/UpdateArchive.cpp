/*
 * Unpacks an update archive held in memory into its program and module bytes. The archive must be
 * an uncompressed tar holding exactly programMember and moduleMember, each once and each a plain
 * file. Any other member, any link, sparse entry or short read, or a missing member ends the whole
 * unpack with a message for the user.
 */
#include "CorvaneKit/Update/UpdateArchive.h"

#include <memory>

#include "CorvaneKit/Update/ArchiveLibrary.h"

namespace corvane::UpdateArchive {

namespace {

// A member's name as a message shows it: printable, and not endless.
std::string shown(std::string_view name) {
    constexpr size_t longest = 80;
    std::string text;
    // Non-printable bytes become '?', and names longer than 80 bytes are cut and end in an
    // ellipsis.
    for (const char c : name.substr(0, longest)) text += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (name.size() > longest) text += "…";
    return "\"" + text + "\"";
}

std::string libraryError(const ArchiveLibrary& library, archive* reader) {
    const char* why = library.error_string(reader);
    // The library can return no text, so a fallback keeps the message readable.
    return why ? why : "an unreadable entry";
}

}  // namespace

Expected<Contents> unpack(std::string_view bytes) {
    std::string missing;
    const ArchiveLibrary* library = ArchiveLibrary::load(&missing);
    if (library == nullptr) return Error{"The update archive could not be read: " + missing + "."};
    const ArchiveLibrary& a = *library;
    // Only the tar formats, and no decompression: nothing but a plain tar is read.
    const std::unique_ptr<archive, decltype(a.read_free)> reader(a.read_new(), a.read_free);
    if (!reader || a.read_support_format_tar(reader.get()) != ARCHIVE_OK)
        return Error{"The update archive could not be read: the archive library did not start."};
    if (a.read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
        return Error{"The update archive is not a tar archive."};

    Contents contents;
    bool haveProgram = false, haveModule = false;
    // The first flag tells apart a buffer that is not a tar at all, which fails on its first
    // header, from one that is damaged later on.
    for (bool first = true;; first = false) {
        archive_entry* entry = nullptr;
        const int read = a.read_next_header(reader.get(), &entry);
        if (read == ARCHIVE_EOF) break;
        if (read != ARCHIVE_OK) {
            if (first) return Error{"The update archive is not a tar archive."};
            return Error{"The update archive is damaged: " + libraryError(a, reader.get()) + "."};
        }
        const char* rawName = a.entry_pathname(entry);
        const std::string_view name = rawName ? rawName : "";
        const bool isProgram = name == programMember, isModule = name == moduleMember;
        if (!isProgram && !isModule)
            return Error{"The update archive holds " + shown(name) + ", which is neither " +
                         shown(programMember) + " nor " + shown(moduleMember) + "."};
        // Directories, symbolic links, hard links and sparse files are refused; only regular file
        // data is read.
        if (a.entry_filetype(entry) != AE_IFREG || a.entry_hardlink(entry) != nullptr ||
            a.entry_sparse_count(entry) > 0)
            return Error{"The update archive's " + shown(name) + " is not a plain file."};
        bool& seen = isProgram ? haveProgram : haveModule;
        if (seen) return Error{"The update archive holds " + shown(name) + " twice."};
        seen = true;
        // The size a header claims is believed only as far as the archive could hold it.
        const la_int64_t size = a.entry_size_is_set(entry) ? a.entry_size(entry) : -1;
        // A member cannot hold more than the whole archive, so this bounds the resize below. An
        // unset size counts as -1 and is refused.
        if (size < 0 || static_cast<uint64_t>(size) > bytes.size())
            return Error{"The update archive's " + shown(name) + " claims more bytes than the archive holds."};
        std::string& data = isProgram ? contents.program : contents.module;
        data.resize(static_cast<size_t>(size));
        size_t filled = 0;
        while (filled < data.size()) {
            const la_ssize_t got = a.read_data(reader.get(), data.data() + filled, data.size() - filled);
            // Zero from read_data means the member ended before its claimed size; a negative value
            // carries the library's error.
            if (got <= 0)
                return Error{"The update archive is damaged: " + shown(name) + " ends early" +
                             (got < 0 ? " (" + libraryError(a, reader.get()) + ")" : std::string()) + "."};
            filled += static_cast<size_t>(got);
        }
    }
    // Both members must appear, in either order.
    if (!haveProgram) return Error{"The update archive does not hold " + shown(programMember) + "."};
    if (!haveModule) return Error{"The update archive does not hold " + shown(moduleMember) + "."};
    return contents;
}

}  // namespace corvane::UpdateArchive
