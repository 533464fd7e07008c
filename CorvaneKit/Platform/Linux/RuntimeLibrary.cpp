/*
 * Opens a shared library with every symbol bound at load and kept local, recording the loader's
 * error text, or a fallback naming the library, when it fails. Lookups on an unopened library
 * return null.
 */
#include "CorvaneKit/Platform/Linux/RuntimeLibrary.h"

#include <dlfcn.h>

namespace corvane {

RuntimeLibrary::RuntimeLibrary(const char* soname) : soname_(soname) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* error = ::dlerror();
        why_ = error != nullptr ? error : soname_ + " cannot be loaded";
    }
}

RuntimeLibrary::~RuntimeLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
}

void* RuntimeLibrary::symbol(const char* name) {
    if (handle_ == nullptr) return nullptr;
    void* found = ::dlsym(handle_, name);
    // Only the first missing symbol is recorded, and never over a load failure.
    if (found == nullptr && why_.empty()) why_ = soname_ + " has no " + name;
    return found;
}

}  // namespace corvane
