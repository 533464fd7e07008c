#include "Rezavodi/InterfaceModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Rezavodi/InterfaceModuleEntry.h"

namespace corvane::InterfaceModule {

namespace {

namespace fs = std::filesystem;
namespace entry = InterfaceModuleEntry;

void say(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

// Where the module may be, in order: beside the program (a build tree), then
// where an installation puts it relative to the program's folder. Only these
// two places: the module runs with the program's rights, so no variable or
// search path chooses it.
std::vector<fs::path> candidates() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const fs::path folder = program.parent_path();
    return {folder / REZAVODI_INTERFACE_MODULE_FILE,
            (folder / REZAVODI_INTERFACE_MODULE_INSTALLED / REZAVODI_INTERFACE_MODULE_FILE).lexically_normal()};
}

struct Loaded {
    entry::ApplicationFunction application = nullptr;
    entry::RenderFunction render = nullptr;
};

// The module's entry points; on failure says why and ends the process with status 2.
Loaded load(const char* what) {
    std::string reasons;
    for (const fs::path& path : candidates()) {
        std::error_code error;
        if (!fs::exists(path, error)) continue;
        // RTLD_LOCAL: the module keeps its own copy of the core library to itself.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            reasons += std::string("; ") + (why ? why : path.string() + " cannot be loaded");
            continue;
        }
        const auto version = reinterpret_cast<entry::VersionFunction>(::dlsym(handle, entry::versionSymbol));
        Loaded loaded{reinterpret_cast<entry::ApplicationFunction>(::dlsym(handle, entry::applicationSymbol)),
                      reinterpret_cast<entry::RenderFunction>(::dlsym(handle, entry::renderSymbol))};
        if (version && version() == entry::version && loaded.application && loaded.render) return loaded;
        reasons += "; " + path.string() + " belongs to another version of Rezavodi";
        ::dlclose(handle);
    }
    if (reasons.empty()) reasons = "; " REZAVODI_INTERFACE_MODULE_FILE " is not installed beside the program";
    say(std::string("Rezavodi: ") + what + " needs the interface module, which could not be loaded" + reasons +
        ". 'Rezavodi --probe' works without it.");
    std::exit(2);
}

}  // namespace

int runApplication(int argc, char** argv) { return load("the monitor").application(argc, argv); }

void runRender(const std::vector<std::string>& words) {
    const Loaded loaded = load("--render");
    std::vector<const char*> pointers;
    pointers.reserve(words.size());
    for (const std::string& word : words) pointers.push_back(word.c_str());
    loaded.render(pointers.data(), pointers.size());
}

}  // namespace corvane::InterfaceModule
