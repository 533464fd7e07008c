#pragma once

#include <optional>
#include <string>

namespace corvane {

// A shared library opened when it is first needed instead of when the program
// starts, so a run that never uses it maps none of it (nor what it links).
// Functions are looked up by name; the first that is missing names itself in
// why(). Once every function resolved, keep() holds the library for the rest of
// the process, as a linked library would be; otherwise it closes on destruction.
class RuntimeLibrary {
public:
    explicit RuntimeLibrary(const char* soname);
    ~RuntimeLibrary();
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    bool isOpen() const { return handle_ != nullptr; }

    // Sets `function` to the library's symbol `name`; false (and why() says so)
    // when the library is not open or has no such symbol.
    template <typename Function>
    bool resolve(const char* name, Function& function) {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

    void keep() { handle_ = nullptr; }
    // Why the library or one of its functions could not be had; empty when all could.
    const std::string& why() const { return why_; }

private:
    void* symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string why_;
};

// The outcome of loading a library's functions once: the table of them, or why
// there is none.
template <typename Functions>
struct LoadedFunctions {
    std::optional<Functions> functions;
    std::string why;

    // The table, or null with the reason in `reason` (when given).
    const Functions* get(std::string* reason) const {
        if (!functions && reason != nullptr) *reason = why;
        return functions ? &*functions : nullptr;
    }
};

}  // namespace corvane
