#include "CorvaneKit/Platform/Linux/CurlLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace corvane {

namespace {

// The soname the development package's headers belong to.
constexpr const char* libraryName = "libcurl.so.4";

struct Loaded {
    std::optional<CurlLibrary> library;
    std::string why;
};

template <typename Function>
bool resolve(void* handle, const char* name, Function& function, std::string& why) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (function == nullptr && why.empty()) why = std::string(libraryName) + " has no " + name;
    return function != nullptr;
}

Loaded open() {
    Loaded loaded;
    void* handle = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        loaded.why = error != nullptr ? error : std::string(libraryName) + " cannot be loaded";
        return loaded;
    }
    CurlLibrary c{};
    std::string& why = loaded.why;
    const bool complete =
        resolve(handle, "curl_global_init", c.global_init, why) & resolve(handle, "curl_easy_init", c.easy_init, why) &
        resolve(handle, "curl_easy_cleanup", c.easy_cleanup, why) &
        resolve(handle, "curl_easy_setopt", c.easy_setopt, why) &
        resolve(handle, "curl_easy_getinfo", c.easy_getinfo, why) &
        resolve(handle, "curl_easy_strerror", c.easy_strerror, why) &
        resolve(handle, "curl_slist_append", c.slist_append, why) &
        resolve(handle, "curl_slist_free_all", c.slist_free_all, why) &
        resolve(handle, "curl_multi_init", c.multi_init, why) &
        resolve(handle, "curl_multi_cleanup", c.multi_cleanup, why) &
        resolve(handle, "curl_multi_wakeup", c.multi_wakeup, why) &
        resolve(handle, "curl_multi_add_handle", c.multi_add_handle, why) &
        resolve(handle, "curl_multi_remove_handle", c.multi_remove_handle, why) &
        resolve(handle, "curl_multi_perform", c.multi_perform, why) &
        resolve(handle, "curl_multi_info_read", c.multi_info_read, why) &
        resolve(handle, "curl_multi_poll", c.multi_poll, why);
    if (!complete) {
        ::dlclose(handle);
        return loaded;
    }
    // Kept loaded for the rest of the process, as a linked library would be.
    c.global_init(CURL_GLOBAL_DEFAULT);
    loaded.library = c;
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string* why) {
    static const Loaded loaded = open();  // thread-safe, once
    if (!loaded.library && why != nullptr) *why = loaded.why;
    return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace corvane
