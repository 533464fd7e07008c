#pragma once

// What the fuzz targets share: a scratch folder per process, whole-file reads and
// writes, and a check that aborts with a message, so libFuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::fuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz property violated: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(condition)                         \
    do {                                              \
        if (!(condition)) ::corvane::fuzz::fail(#condition); \
    } while (false)

// An empty folder of this process's own, emptied again by reset().
class ScratchFolder {
public:
    ScratchFolder() {
        // Memory-backed when the machine has it: the store syncs every file it
        // writes, which on a disk would bound the fuzzer at a few dozen runs a second.
        std::error_code error;
        const bool inMemory = !std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", error);
        const std::filesystem::path base = inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "rezavodi-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot create a scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void reset() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry.path());
    }

    // The names in the folder, sorted, one per line.
    std::string listing() const {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) names += entry.path().filename().string() + "\n";
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write a scratch file");
}

inline std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace corvane::fuzz
