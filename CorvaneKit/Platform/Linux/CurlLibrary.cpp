/*
 * Loads libcurl at run time and fills CurlLibrary's function pointers from it. The first call to
 * CurlLibrary::load does this once, and every later call gets the same outcome: the table, or the
 * reason it could not be loaded.
 */
#include "CorvaneKit/Platform/Linux/CurlLibrary.h"

#include "CorvaneKit/Platform/Linux/RuntimeLibrary.h"

namespace corvane {

namespace {

// The soname the development package's headers belong to.
constexpr const char* libraryName = "libcurl.so.4";

LoadedFunctions<CurlLibrary> open() {
    LoadedFunctions<CurlLibrary> loaded;
    RuntimeLibrary handle(libraryName);
    CurlLibrary c{};
    // Bitwise & rather than && runs every resolve even after one fails.
    const bool complete =
        handle.resolve("curl_global_init", c.global_init) & handle.resolve("curl_easy_init", c.easy_init) &
        handle.resolve("curl_easy_cleanup", c.easy_cleanup) & handle.resolve("curl_easy_setopt", c.easy_setopt) &
        handle.resolve("curl_easy_getinfo", c.easy_getinfo) &
        handle.resolve("curl_easy_strerror", c.easy_strerror) &
        handle.resolve("curl_slist_append", c.slist_append) &
        handle.resolve("curl_slist_free_all", c.slist_free_all) & handle.resolve("curl_multi_init", c.multi_init) &
        handle.resolve("curl_multi_cleanup", c.multi_cleanup) &
        handle.resolve("curl_multi_wakeup", c.multi_wakeup) &
        handle.resolve("curl_multi_add_handle", c.multi_add_handle) &
        handle.resolve("curl_multi_remove_handle", c.multi_remove_handle) &
        handle.resolve("curl_multi_perform", c.multi_perform) &
        handle.resolve("curl_multi_info_read", c.multi_info_read) & handle.resolve("curl_multi_poll", c.multi_poll);
    if (!complete) {
        loaded.why = handle.why();
        return loaded;
    }
    // Reached only when every function resolved; curl's global initialisation runs here, once,
    // before the table is handed to any caller.
    handle.keep();
    c.global_init(CURL_GLOBAL_DEFAULT);
    loaded.functions = c;
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string* why) {
    // A function-local static is initialised once even when first calls race, so open never runs
    // twice.
    static const LoadedFunctions<CurlLibrary> loaded = open();  // thread-safe, once
    return loaded.get(why);
}

}  // namespace corvane
